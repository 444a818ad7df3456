#pragma once

#include <QString>

#include <functional>

class Database;
struct DbError;

namespace Globals {

// Runs the work in one transaction on the open database: a failure anywhere (the work's
// returned error, the begin or the commit) rolls all of it back and is reported with the
// tag. False when nothing is open or anything failed.
bool InOneTransaction(const QString& tag, const std::function<DbError(Database&)>& work);
// The same on the given database, reporting nothing: the first failure of the begin, the
// work or the commit, returned after the rollback; none when all of it is committed.
DbError RunInOneTransaction(Database& db, const std::function<DbError(Database&)>& work);

} // namespace Globals
