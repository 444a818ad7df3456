/*
 * Moves the colours kept in SegmentColors over to GroupNames and strips double quotes from stored
 * group names. Both repairs look first and do nothing when that query fails or finds no row, so a
 * run with nothing to mend costs one read. The list of table and column pairs drives the quote
 * clean-up and also limits which names may enter its SQL.
 */
#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "shared/Globals.h"

#include <array>

namespace {

struct GroupColumn
{
    const char* table;
    const char* column;
};

// Every place the database stores a group name, in the order they are cleaned.
constexpr std::array<GroupColumn, 8> kGroupColumns = {{
    {"GroupNames", "GroupName"},
    {"Matches", "Grp"},
    {"ProfileAhnentafel", "GrpName"},
    {"AncestrySegments", "Grp"},
    {"Segments", "SegmentName"},
    {"Ahnentafel", "GrpName"},
    {"Relatives", "FamilyGroup"},
    {"SegmentColors", "Grp"},
}};

} // namespace

void App::FixColors()
{
    QueryResult colours = Query(QStringLiteral("Select * from SegmentColors Order By Id"));
    if (colours.failed() || !colours.hasRows())
        return;
    // The old table is emptied only once every colour has reached GroupNames.
    Transaction t(*db);
    if (!t.ok())
        throw DbException(t.beginError());
    for (RowSet& rows = *colours.rows; !rows.eof(); rows.next()) {
        const QString grp = rows.text(QStringLiteral("Grp"));
        QueryResult existing = Query(QStringLiteral("Select Id from GroupNames where GroupName = ?"), {grp});
        // Leaving here, or after a failed update below, skips the delete, so SegmentColors keeps
        // its rows.
        if (existing.failed())
            return;
        if (existing.hasRows())
            continue; // the colour GroupNames already has wins
        if (!Globals::UpdateGroup(grp, Globals::TextToColor(rows.text(QStringLiteral("ColorMe"))), QString(), QString(),
                                  QString()))
            return;
    }
    db->execOrThrow(QStringLiteral("Delete from SegmentColors"));
    const DbError e = t.commit();
    if (e.failed())
        throw DbException(e);
}

void App::FixGrpQuotes()
{
    // GroupNames alone decides whether the clean-up runs for the whole list.
    QueryResult quoted = Query(QStringLiteral("Select Id from GroupNames where GroupName LIKE ('%\"%')"));
    if (quoted.failed() || !quoted.hasRows())
        return;
    for (const GroupColumn& c : kGroupColumns)
        RemoveQuotes(QLatin1String(c.table), QLatin1String(c.column));
}

void App::RemoveQuotes(const QString& table, const QString& column)
{
    bool known = false;
    for (const GroupColumn& c : kGroupColumns)
        known = known || (table == QLatin1String(c.table) && column == QLatin1String(c.column));
    // SQL cannot bind a table or column name as a parameter, so both are put into the statement as
    // text. A pair that is not on the list is ignored without an error.
    if (!known)
        return;
    db->execOrThrow(QStringLiteral("UPDATE %1 SET %2 = replace(%2, '\"', '') WHERE %2 LIKE ('%\"%')").arg(table, column));
}
