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

} // namespace Globals
