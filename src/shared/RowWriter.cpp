/*
 * Builds INSERT, UPDATE and DELETE statements from a table name and column values and runs them on
 * the application's connection. Names become part of the SQL text, so a write first looks them up
 * in the schema and only then asks for the connection, while values travel apart as bound
 * parameters. A refused name or a closed database comes back as a DbError, just like a failure of
 * the statement itself. The read functions take finished SQL and check no names.
 */
#include "shared/RowWriter.h"

#include "app/App.h"
#include "app/Schema.h"
#include "shared/Globals.h"

#include <QSet>

#include <mutex>

namespace Rows {

namespace {

// The code of failures found here before a statement runs: an unknown name, an empty column list
// or no open database.
constexpr int kMisuse = 21;

// Lower-cased table name -> its lower-cased column names, from the one schema.
const QHash<QString, QSet<QString>>& knownColumns()
{
    // Built on the first call and kept, so later checks are only hash lookups.
    static const QHash<QString, QSet<QString>> known = [] {
        QHash<QString, QSet<QString>> m;
        for (const Schema::Table& t : Schema::tables()) {
            QSet<QString> cols;
            // The first word of each comma-separated piece is the column name: "Id INTEGER, Name
            // TEXT" gives "id" and "name". This relies on definitions that hold no comma of their
            // own.
            for (const QString& def : t.columns.split(QLatin1Char(',')))
                cols.insert(def.trimmed().section(QLatin1Char(' '), 0, 0).toLower());
            m.insert(t.name.toLower(), cols);
        }
        return m;
    }();
    return known;
}

DbError checkNames(const QString& table, const ColumnValues& values)
{
    const auto it = knownColumns().constFind(table.toLower());
    if (it == knownColumns().cend())
        return DbError{kMisuse, QStringLiteral("unknown table ") + table};
    // Without columns the statement would read "UPDATE t SET  WHERE Id = ?", which is not valid
    // SQL.
    if (values.isEmpty())
        return DbError{kMisuse, QStringLiteral("no columns for ") + table};
    for (const auto& v : values)
        if (!it->contains(v.first.toLower()))
            return DbError{kMisuse, QStringLiteral("unknown column %1 of %2").arg(v.first, table)};
    return {};
}

Database* connection(DbError* e)
{
    App& a = app();
    // Closing is not tested here, so unlike quietQuery this does not turn a call away for that
    // reason.
    if (!a.db || !a.isConnected || !a.db->isOpen()) {
        *e = DbError{kMisuse, QStringLiteral("no database is open")};
        return nullptr;
    }
    return a.db.get();
}

} // namespace

QueryResult quietQuery(const QString& sql, const QVariantList& params)
{
    App& a = app();
    if (!a.isConnected || a.isClosing || !a.db) {
        QueryResult r;
        r.error = DbError{kMisuse, QStringLiteral("no database is open")};
        return r;
    }
    return a.db->query(sql, params);
}

QueryResult query(const QString& sql, const QVariantList& params, DbError* error)
{
    if (!error)
        return app().Query(sql, params);
    QueryResult r = quietQuery(sql, params);
    // Written on failure only; after a success the caller's variable keeps what it held before.
    if (r.failed())
        *error = r.error;
    return r;
}

qint64 insert(const QString& table, const ColumnValues& values, DbError* error)
{
    DbError e = checkNames(table, values);
    // The connection is not asked for after a failed name check, so that the first failure is the
    // one returned.
    Database* db = e.failed() ? nullptr : connection(&e);
    qint64 id = -1;
    if (db) {
        QStringList names, marks;
        QVariantList params;
        for (const auto& v : values) {
            names << v.first;
            marks << QStringLiteral("?");
            params << v.second;
        }
        id = db->insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1String(", ")),
                                                                            marks.join(QLatin1String(", "))),
                        params, &e);
    }
    // Stored on success too, which clears an older failure in the caller's variable.
    if (error)
        *error = e;
    return e.failed() ? -1 : id;
}

namespace {
// The statement that writes the values over the row of the id.
Database::Statement updateOf(const QString& table, qint64 id, const ColumnValues& values)
{
    QStringList sets;
    QVariantList params;
    for (const auto& v : values) {
        sets << v.first + QStringLiteral(" = ?");
        params << v.second;
    }
    // The id is bound last because its "?" stands last: A = 1 and B = 2 for id 7 give "SET A = ?,
    // B = ? WHERE Id = ?" with 1, 2, 7.
    params << id;
    return {QStringLiteral("UPDATE %1 SET %2 WHERE Id = ?").arg(table, sets.join(QLatin1String(", "))), params};
}
} // namespace

DbError update(const QString& table, qint64 id, const ColumnValues& values, qint64* changed)
{
    DbError e = checkNames(table, values);
    if (e.failed())
        return e;
    Database* db = connection(&e);
    if (!db)
        return e;
    const Database::Statement s = updateOf(table, id, values);
    // Held over both calls, since the change count belongs to the connection's latest write and
    // another thread's write in between would replace it.
    std::lock_guard guard(Database::lock());
    e = db->exec(s.sql, s.params);
    if (changed)
        *changed = e.failed() ? 0 : db->changes();
    return e;
}

DbError updateEach(const QString& table, const QVector<QPair<qint64, ColumnValues>>& rows)
{
    DbError e;
    QVector<Database::Statement> batch;
    batch.reserve(rows.size());
    // Names of all rows are checked before the batch starts, so a bad name in a late row leaves
    // nothing written.
    for (const auto& row : rows) {
        if (e = checkNames(table, row.second); e.failed())
            return e;
        batch << updateOf(table, row.first, row.second);
    }
    Database* db = connection(&e);
    return db ? db->execEach(batch) : e;
}

DbError remove(const QString& table, qint64 id)
{
    DbError e;
    if (!knownColumns().contains(table.toLower()))
        return DbError{kMisuse, QStringLiteral("unknown table ") + table};
    Database* db = connection(&e);
    if (!db)
        return e;
    return db->exec(QStringLiteral("DELETE FROM %1 WHERE Id = ?").arg(table), {id});
}

void report(const QString& tag, const DbError& failure, DbError* error)
{
    // Callers may pass any outcome without testing it first; a success changes nothing.
    if (!failure.failed())
        return;
    if (error)
        *error = failure;
    else
        Globals::myDatabaseException(tag, failure, false);
}

} // namespace Rows
