#pragma once

#include <QString>

#include <functional>

class Database;
struct DbError;

namespace Globals {

// While one lives on a thread, what runs there is a save the user asked for, the reads it
// needs first included: a statement of it that the damaged file refuses is a save that
// failed, and is told as such (see myDatabaseException). A transaction of
// InOneTransaction is one too.
class SaveRun
{
public:
    SaveRun();
    ~SaveRun();
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;
    static bool running();
};

// The same for a change of the file the user asked for that is no save of theirs (an import, a
// clean-up routine): a statement of it that the damaged file refuses, a read it needs first
// included, is told "Nothing was changed: <file> is damaged.", so a change never ends in
// silence where the damage stopped it before it wrote.
class ChangeRun
{
public:
    ChangeRun();
    ~ChangeRun();
    ChangeRun(const ChangeRun&) = delete;
    ChangeRun& operator=(const ChangeRun&) = delete;
    static bool running();
};

// Runs the work in one transaction on the open database: a failure anywhere (the work's
// returned error, the begin or the commit) rolls all of it back and is reported with the
// tag. False when nothing is open or anything failed.
bool InOneTransaction(const QString& tag, const std::function<DbError(Database&)>& work);
// The same on the given database, reporting nothing: the first failure of the begin, the
// work or the commit, returned after the rollback; none when all of it is committed.
DbError RunInOneTransaction(Database& db, const std::function<DbError(Database&)>& work);

} // namespace Globals
