/*
 * Runs a caller's work between begin and commit, and counts per thread the save and change runs in
 * progress, which running() reports.
 */
#include "shared/OneTransaction.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

namespace Globals {

namespace {
// Counters rather than flags, so that an inner run's end leaves the outer one running.
thread_local int saveRuns = 0;
thread_local int changeRuns = 0;
} // namespace

SaveRun::SaveRun()
{
    ++saveRuns;
}

SaveRun::~SaveRun()
{
    --saveRuns;
}

bool SaveRun::running()
{
    return saveRuns > 0;
}

ChangeRun::ChangeRun()
{
    ++changeRuns;
}

ChangeRun::~ChangeRun()
{
    --changeRuns;
}

bool ChangeRun::running()
{
    return changeRuns > 0;
}

bool InOneTransaction(const QString& tag, const std::function<DbError(Database&)>& work)
{
    App& a = app();
    if (!a.db || !a.isConnected) {
        myDatabaseException(tag, DbError{21, QStringLiteral("no database is open")}, false);
        return false;
    }
    // Lives until the function returns, so the report below still finds a save running.
    const SaveRun saving;
    const DbError failure = RunInOneTransaction(*a.db, work);
    if (failure.failed()) {
        myDatabaseException(tag, failure, false);
        return false;
    }
    return true;
}

DbError RunInOneTransaction(Database& db, const std::function<DbError(Database&)>& work)
{
    Transaction t(db);
    DbError failure = t.beginError();
    // The work is not called when the begin failed, and its own error skips the commit, leaving
    // the rollback to the Transaction's end.
    if (!failure.failed())
        failure = work(db);
    if (!failure.failed())
        failure = t.commit();
    return failure;
}

} // namespace Globals
