#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/options/GroupCascade.h"
#include "pages/options/TableExport.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

// The Options page's whole-table exports and its group rename and delete on the heavy
// user's database, each timed beside the bare SQL it needs, in the same run:
//
//     bench_options [--small | --scale=X] [--repeat=N]
//
// An export is set beside its SELECT stepped to the end (aim: at most three times it); a
// cascade beside its UPDATE and DELETE statements run plainly in one transaction (aim: at
// most 1.5 times). The rows the shared generator does not make (triangulation and ICW rows,
// keys, trees and groups up to the sizes below) are added here first.

namespace {

Database& db()
{
    return *app().db;
}

qint64 count(const QString& sql)
{
    QueryResult r = db().query(sql);
    return r.hasRows() ? r.rows->value(0).toLongLong() : 0;
}

qint64 countOf(const QString& table)
{
    return count(QStringLiteral("SELECT count(*) FROM ") + table);
}

void run(const QString& sql, const QVariantList& params = {})
{
    const DbError e = db().exec(sql, params);
    if (e.failed()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(e.message));
        std::exit(1);
    }
}

// Tops a table up to the target with rows made from the ones it has.
void topUp(const QString& table, qint64 target, const QString& insertSelect)
{
    const qint64 have = countOf(table);
    if (have >= target)
        return;
    run(insertSelect.arg(target - have));
    std::printf("%-16s topped up from %lld to %lld rows\n", qPrintable(table), static_cast<long long>(have),
                static_cast<long long>(countOf(table)));
}

// Row i of a top-up takes an existing relative (the keys and trees refer to one).
#define RELATIVE_BY_NUMBER                                                                                          \
    "(SELECT Id, row_number() OVER (ORDER BY Id) - 1 AS k FROM Relatives LIMIT 20000) r "                         \
    "ON r.k = n.i % (SELECT min(20000, count(*)) FROM Relatives)"

void prepare(double scale)
{
    auto scaled = [scale](double n) { return std::max<qint64>(1, static_cast<qint64>(n * scale + 0.5)); };
    Transaction t(db());
    topUp(QStringLiteral("Triangulations"), scaled(300000),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
                         "SELECT 1 + i % 20000, 1 + (i * 7) % 20000, 1 + i % 3, i % 23, (i % 200) * 1.0, "
                         "(i % 200) * 1.0 + 3.25, 7.5 FROM n"));
    topUp(QStringLiteral("MatchKeys"), scaled(40000),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey, MatchName) "
                         "SELECT 1 + i % 3, 'BK' || i, r.Id, 0, 1, '' FROM n JOIN " RELATIVE_BY_NUMBER));
    topUp(QStringLiteral("Ahnentafel"), scaled(600000),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, BirthPlace, DeathYear, "
                         "DeathPlace, GrpName, StdSurname) SELECT r.Id, 2 + i % 500, "
                         "'Given ' || i, 'Surname' || (i % 900), 1700 + i % 250, 'Town, County', 1760 + i % 250, "
                         "'Place', CASE WHEN i % 3 = 0 THEN 'Moss-Reed' ELSE '' END, 'Surname' || (i % 900) FROM n "
                         "JOIN " RELATIVE_BY_NUMBER));
    topUp(QStringLiteral("GroupNames"), scaled(500),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, Paternal_MRCA) "
                         "SELECT 'Bench' || i || '-Group', '#336699', '', '', '' FROM n"));
    // Six groups of equal size for the deletes (half cascade, half bare statements).
    for (int g = 1; g <= 6; ++g) {
        const QString name = QStringLiteral("BenchDelete%1").arg(g);
        run(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, Paternal_MRCA) "
                           "VALUES (?, '#112233', '', '', '')"),
            {name});
        run(QStringLiteral("UPDATE Matches SET Grp = ? WHERE Id % 97 = ?"), {name, g});
        run(QStringLiteral("UPDATE Segments SET SegmentName = ? WHERE Id % 97 = ?"), {name, g});
        run(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = ? WHERE Id % 97 = ?"), {name, g});
    }
    run(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, Paternal_MRCA) "
                       "VALUES ('BenchRename', '#445566', '', '', '')"));
    run(QStringLiteral("UPDATE Matches SET Grp = 'BenchRename' WHERE Id % 89 = 7"));
    run(QStringLiteral("UPDATE Segments SET SegmentName = 'BenchRename' WHERE Id % 89 = 7"));
    if (t.commit().failed())
        std::exit(1);
    run(QStringLiteral("ANALYZE"));
}

qint64 groupId(const QString& name)
{
    QueryResult r = db().query(QStringLiteral("SELECT Id FROM GroupNames WHERE GroupName = ?"), {name});
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}

// The statements of the rename cascade, run plainly.
void bareRename(qint64 id, const QString& from, const QString& to)
{
    Transaction t(db());
    for (const char* target : {"Matches SET Grp = ? WHERE lower(Grp)", "AncestrySegments SET Grp = ? WHERE lower(Grp)",
                               "Segments SET SegmentName = ? WHERE lower(SegmentName)",
                               "Narratives SET GrpName = ? WHERE lower(GrpName)",
                               "ProfileAhnentafel SET GrpName = ? WHERE lower(GrpName)"})
        run(QStringLiteral("UPDATE %1 = lower(?)").arg(QLatin1String(target)), {to, from});
    run(QStringLiteral("DELETE FROM GroupNames WHERE Id = (SELECT Id FROM GroupNames WHERE lower(GroupName) = lower(?) "
                       "AND Id <> ? ORDER BY Id LIMIT 1)"),
        {to, id});
    run(QStringLiteral("UPDATE GroupNames SET GroupName = ? WHERE Id = ?"), {to, id});
    t.commit();
}

void bareDelete(qint64 id, const QString& name)
{
    Transaction t(db());
    run(QStringLiteral("UPDATE Matches SET Grp = ? WHERE lower(Grp) = lower(?)"), {QString(), name});
    run(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = ? WHERE lower(GrpName) = lower(?)"), {QString(), name});
    run(QStringLiteral("DELETE FROM AncestrySegments WHERE Grp = ?"), {name});
    run(QStringLiteral("DELETE FROM Segments WHERE SegmentName = ?"), {name});
    run(QStringLiteral("DELETE FROM GroupNames WHERE Id = ?"), {id});
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const double scale = session.scale;
    const int repeat = session.repeat;
    session.openHeavyCopy();
    prepare(scale);
    HeavyDatabase::PrintCounts();

    std::vector<BareSql::Result> results;
    const std::pair<TableExport::Kind, const char*> exports[] = {
        {TableExport::Kind::Matches, "Export Chromosome Data"},
        {TableExport::Kind::Relatives, "Export Relative Data"},
        {TableExport::Kind::MapSegments, "Export Map Segment Data"},
        {TableExport::Kind::Triangulations, "Export Triangulation Data"},
        {TableExport::Kind::Keys, "Export Relative Keys"},
        {TableExport::Kind::Ahnentafel, "Export Ahnentafel Data"},
    };
    for (const auto& [kind, caption] : exports) {
        BareSql::Result r;
        r.name = QLatin1String(caption);
        const QString sql = TableExport::query(kind);
        // The export's own query, every column of every row read.
        r.bare = BareSql::Best(repeat, {}, [&] { r.rows = BareSql::Step(sql); });
        const QString out = session.home() + QLatin1Char('/') + TableExport::spec(kind).fileName;
        TableExport::Result written = TableExport::Result::Failed;
        r.work = BareSql::Best(repeat, {}, [&] { written = TableExport::Write(kind, out); });
        if (written == TableExport::Result::Failed) {
            std::fprintf(stderr, "%s failed\n", caption);
            return 1;
        }
        // Also beside the bare steps alone, no column read: the strictest measure.
        const double steps = BareSql::Best(repeat, {}, [&] {
            db().stream(sql, {}, [](const StreamRow&) { return true; });
        });
        std::printf("%-28s %lld rows, %lld bytes; steps alone %.4f s, ratio to them %.2f\n", caption,
                    static_cast<long long>(r.rows), static_cast<long long>(QFileInfo(out).size()), steps,
                    steps > 0 ? r.work / steps : 0.0);
        results.push_back(r);
    }

    // Renamed there and back: the cascade one way, its statements run plainly the other.
    const qint64 renameId = groupId(QStringLiteral("BenchRename"));
    BareSql::Result rename;
    rename.name = QStringLiteral("Group rename");
    rename.rows = count(QStringLiteral("SELECT count(*) FROM Matches WHERE Grp = 'BenchRename'"));
    rename.bare = 1e300;
    rename.work = 1e300;
    for (int i = 0; i < repeat; ++i) {
        rename.bare = std::min(rename.bare, BareSql::Seconds([&] {
            bareRename(renameId, QStringLiteral("BenchRename"), QStringLiteral("BenchRenamed"));
        }));
        rename.work = std::min(rename.work, BareSql::Seconds([&] {
            GroupCascade::Rename(renameId, QStringLiteral("BenchRenamed"), QStringLiteral("BenchRename"));
        }));
    }
    results.push_back(rename);

    // Each delete takes a group of its own: pairs of groups of the same size.
    BareSql::Result del;
    del.name = QStringLiteral("Group delete");
    del.rows = count(QStringLiteral("SELECT count(*) FROM Matches WHERE Grp = 'BenchDelete1'"));
    del.bare = 1e300;
    del.work = 1e300;
    for (int g = 1; g <= 6; g += 2) {
        const QString bareName = QStringLiteral("BenchDelete%1").arg(g);
        const QString name = QStringLiteral("BenchDelete%1").arg(g + 1);
        const qint64 bareId = groupId(bareName);
        const qint64 id = groupId(name);
        del.bare = std::min(del.bare, BareSql::Seconds([&] { bareDelete(bareId, bareName); }));
        del.work = std::min(del.work, BareSql::Seconds([&] { GroupCascade::Delete(id, name); }));
    }
    results.push_back(del);

    BareSql::PrintResults(results);
    return 0;
}
