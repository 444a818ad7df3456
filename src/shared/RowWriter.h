#pragma once

#include "app/Database.h"

#include <QPair>
#include <QVector>

// Column name and value of one row to insert or change.
using ColumnValues = QVector<QPair<QString, QVariant>>;

// Row insertion and in-place editing by column name for the record writers. Table and
// column names are checked against the schema, and every value is bound, never pasted.
namespace Rows {

// A query whose failure is not reported: the caller takes it over.
QueryResult quietQuery(const QString& sql, const QVariantList& params = {});
// With error given, a failure is stored there and not reported; otherwise the query layer
// reports it. Either way a failure is never mistaken for "no rows".
QueryResult query(const QString& sql, const QVariantList& params, DbError* error);

// The new row's id, or -1 with the failure in error. Nothing is reported.
qint64 insert(const QString& table, const ColumnValues& values, DbError* error);
// changed, when given, gets the rows written: 0 when no row has the id (any longer).
DbError update(const QString& table, qint64 id, const ColumnValues& values, qint64* changed = nullptr);
DbError remove(const QString& table, qint64 id);
// Changes each row by its id, in order, as update does, all in one batch of the connection:
// a recomputation over thousands of rows. Stops at the first failure.
DbError updateEach(const QString& table, const QVector<QPair<qint64, ColumnValues>>& rows);

// A failure goes to the caller when it asked for it (error given), else to the reporter.
void report(const QString& tag, const DbError& failure, DbError* error);

} // namespace Rows
