#pragma once

#include "app/Database.h"

#include <QString>
#include <QVariantList>

#include <functional>

// A query read row by row straight from the statement, for the few lists whose reload must
// cost little more than the query itself (the segment grid lists tens of thousands of rows):
// no row set of values is built in between. The whole result is read while the connection's
// lock is held, as with every other read, so the rows come from one state of the database.
namespace Globals {

// Runs the query with its values bound and hands each row to the callback, in order.
// Returns the number of rows, or -1 when nothing is connected, the program is closing or the
// query failed; a failure is reported under the tag "App.GetData".
qint64 StreamRows(const QString& sql, const QVariantList& params, const std::function<void(const StreamRow&)>& row);

} // namespace Globals
