/*
 * Duplicates one row of Relatives, then the rows of the tables that refer to it, with INSERT ...
 * SELECT statements inside the open database. Column lists come from the schema at run time, and
 * copyRows swaps the owner's id and any shifted column into the SELECT. The Relatives row goes
 * first, since the other inserts need its new id.
 */
#include "LikeRelatives.h"

#include "BareSql.h"

#include "app/App.h"
#include "app/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QString>
#include <QStringList>

namespace LikeRelatives {

namespace {

// Leaves out Id, so that SQLite numbers each copied row itself instead of colliding with the
// source row.
QStringList columnsOf(const QString& table)
{
    QStringList columns;
    BareSql::Step(QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, [&](sqlite3_stmt* s) {
        const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        if (column.compare(QLatin1String("Id"), Qt::CaseInsensitive) != 0)
            columns << column;
    });
    return columns;
}

// Copies the rows of a table that hang on `from` to `to`; `shift` rewrites selected columns.
void copyRows(const QString& table, const QString& owner, qint64 from, qint64 to,
              const QHash<QString, QString>& shift = {})
{
    const QStringList columns = columnsOf(table);
    QStringList values;
    // Values stay in step with the columns: with `to` = 7, RelativeId selects 7 and cMs selects
    // cMs + 0.5. Both lookups are case-sensitive, so names must be spelled as in the schema.
    for (const QString& c : columns)
        values << (c == owner ? QString::number(to) : shift.value(c, c));
    BareSql::Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = %5")
                      .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), owner)
                      .arg(from));
}

} // namespace

qint64 Make(qint64 kept, bool farOff)
{
    // Tests the source segment's own Id: of 10, 11 and 12 only 12 moves by 400, the others by 0.3.
    const QString third = farOff ? QStringLiteral("Id % 3 = 0") : QStringLiteral("0");
    const QStringList columns = columnsOf(QStringLiteral("Relatives"));
    BareSql::Exec(QStringLiteral("INSERT INTO Relatives (%1) SELECT %1 FROM Relatives WHERE Id = %2")
                      .arg(columns.join(QLatin1Char(',')))
                      .arg(kept));
    // Read before copyRows runs, as its inserts change the last rowid.
    const qint64 dup = sqlite3_last_insert_rowid(app().db->handle());
    copyRows(QStringLiteral("Matches"), QStringLiteral("RelativeId"), kept, dup,
             {{QStringLiteral("Start_Point"),
               QStringLiteral("CASE WHEN %1 THEN Start_Point + 400 ELSE Start_Point + 0.3 END").arg(third)},
              {QStringLiteral("End_Point"),
               QStringLiteral("CASE WHEN %1 THEN End_Point + 400 ELSE End_Point + 0.3 END").arg(third)},
              {QStringLiteral("cMs"), QStringLiteral("cMs + 0.5")}});
    copyRows(QStringLiteral("MatchKeys"), QStringLiteral("RelativeId"), kept, dup,
             {{QStringLiteral("MatchKey"), QStringLiteral("MatchKey || '-like'")}});
    copyRows(QStringLiteral("RelativeToProfile"), QStringLiteral("RelativeId"), kept, dup);
    copyRows(QStringLiteral("RelativeLinks"), QStringLiteral("RelativeId"), kept, dup);
    // The relative can stand in either column, so each gets its own pass; the partner's id is
    // kept.
    copyRows(QStringLiteral("Triangulations"), QStringLiteral("RelativeId1"), kept, dup);
    copyRows(QStringLiteral("Triangulations"), QStringLiteral("RelativeId2"), kept, dup);
    BareSql::Exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) "
                                 "VALUES (%1, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 'a page of the like record')")
                      .arg(dup));
    return dup;
}

} // namespace LikeRelatives
