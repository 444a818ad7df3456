#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3_stmt;
struct DbError;

// A query read row by row straight from the statement, for the few lists whose reload must
// cost little more than the query itself (the segment grid lists tens of thousands of rows):
// no row set of values is built in between. The whole result is read while the connection's
// lock is held, as with every other read, so the rows come from one state of the database.
class RowCursor
{
public:
    explicit RowCursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    bool boolean(int column) const { return integer(column) != 0; }
    // The text of the column; "" for NULL.
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next row.
    QByteArrayView bytes(int column) const;

private:
    sqlite3_stmt* m_stmt;
};

namespace Globals {

// Runs the query with its values bound and hands each row to the callback, in order.
// Returns the number of rows, or -1 when nothing is connected, the program is closing or the
// query failed; a failure is reported under the tag "App.GetData".
qint64 StreamRows(const QString& sql, const QVariantList& params, const std::function<void(const RowCursor&)>& row);

} // namespace Globals
