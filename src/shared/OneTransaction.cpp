#include "shared/OneTransaction.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

namespace Globals {

bool InOneTransaction(const QString& tag, const std::function<DbError(Database&)>& work)
{
    App& a = app();
    if (!a.db || !a.isConnected) {
        myDatabaseException(tag, DbError{21, QStringLiteral("no database is open")}, false);
        return false;
    }
    DbError failure;
    {
        Transaction t(*a.db);
        failure = t.beginError();
        if (!failure.failed())
            failure = work(*a.db);
        if (!failure.failed())
            failure = t.commit();
    }
    if (failure.failed()) {
        myDatabaseException(tag, failure, false);
        return false;
    }
    return true;
}

} // namespace Globals
