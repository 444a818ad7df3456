/*
 * Measures clean-up routines against plain SQL by timing both on copies of one prepared SQLite
 * file. The main function reshapes an opened database once with prepare(), closes it and sets it
 * aside; fresh() then replaces the working copy from it and reopens it. The listings run first,
 * because the rows they return become the input of the two "Apply" cases. Each writing case in the
 * table then gets one copy for its bare statements and another for its work. A failed statement or
 * check ends the process with status 1, so no ratio is printed from a broken run.
 */
#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/options/CleanupWork.h"
#include "rules/FalsePositiveSnapshot.h"
#include "shared/OneTransaction.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

// The clean-up routines on the heavy user's database, each beside the bare SQL it needs, in
// the same run, every writing case on a fresh copy of the prepared file:
//
//     bench_cleanup [--small | --scale=X] [--repeat=N]
//
// Aims (work / bare): listings 4, applying a list 2, routines 5, 15 and 20 3, the set-form
// routines 2. The rows the shared generator does not make in these shapes (30 % of sides
// "?", 2 % of segments with MRCA names of generations 3 to 10, keys with blanks, 15,000
// trees, 33 regions per profile) are made here on the prepared copy.

namespace {

// Looks the database up on each call, so callers needn't hold a reference across fresh(), which
// closes the current database and opens another file. app().db must be set.
Database& db()
{
    return *app().db;
}

// For set-up statements with no way to recover: prints the SQL with the error and exits, so later
// steps can rely on the rows being there.
void run(const QString& sql, const QVariantList& params = {})
{
    const DbError e = db().exec(sql, params);
    if (e.failed()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(e.message));
        std::exit(1);
    }
}

// Takes the first column of the first row. A query that gives no rows counts as 0, which makes
// prepare() fill the whole target.
qint64 count(const QString& sql)
{
    QueryResult r = db().query(sql);
    return r.hasRows() ? r.rows->value(0).toLongLong() : 0;
}

void check(const DbError& e, const char* what)
{
    if (e.failed()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(e.message));
        std::exit(1);
    }
}

void prepare(double scale)
{
    // Rounds to the nearest whole number but never below 1, so a tiny scale still makes rows. With
    // scale 0.1, 300000 becomes 30000; with 0.00001, 15000 gives 0.15, which rounds to 0 and is
    // raised to 1.
    auto scaled = [scale](double n) { return std::max<qint64>(1, static_cast<qint64>(n * scale + 0.5)); };
    Transaction t(db());
    // Sides and MRCA names in the shapes the routines work on.
    run(QStringLiteral("UPDATE Matches SET Maternal_MRCA = NULL, Paternal_MRCA = NULL"));
    // Ids ending in 0, 1 or 2 lose their side. The next statement picks Ids ending in 7, so it
    // never overwrites one of these.
    run(QStringLiteral("UPDATE Matches SET Side = '?' WHERE Id % 10 < 3"));
    // Needs the names cleared above, so that these are the only segments with an MRCA name. Id 57,
    // for example, gets side P, "Ancestor 57 (4)" because 3 + 57 % 8 is 4, and group
    // "Bench57-Group".
    run(QStringLiteral("UPDATE Matches SET Side = CASE WHEN Id % 2 = 0 THEN 'M' ELSE 'P' END, Maternal_MRCA = "
                       "'Ancestor ' || (Id % 97) || ' (' || (3 + Id % 8) || ')', Grp = 'Bench' || (Id % 500) || "
                       "'-Group' WHERE Id % 50 = 7"));
    // Triangulation rows up to 300,000, keys up to 40,000 (2 % with a blank).
    const qint64 tri = count(QStringLiteral("SELECT count(*) FROM Triangulations"));
    // Only the shortfall is added; a larger table is left as it is. The test also matters because
    // the recursive query yields i = 1 before it looks at its limit, so a shortfall of 0 would
    // still insert a row. Row i = 100 links relatives 101 and 701 on Chr 8 from 100.0 to 103.25
    // with 8.0 cMs. The cMs values run from 4.0 to 9.9, which puts rows on both sides of the limit
    // of 7 that Routine 18 uses.
    if (tri < scaled(300000))
        run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                           "End_Point, cMs) SELECT 1 + i % 20000, 1 + (i * 7) % 20000, 1 + i % 3, i % 23, (i % 200) * 1.0, "
                           "(i % 200) * 1.0 + 3.25, 4 + (i % 60) * 0.1 FROM n")
                .arg(scaled(300000) - tri));
    const qint64 keys = count(QStringLiteral("SELECT count(*) FROM MatchKeys"));
    if (keys < scaled(40000))
        run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey, MatchName) "
                           "SELECT 1 + i % 3, 'BK' || i, (SELECT min(Id) FROM Relatives) + i % 1000, 0, 1, '' FROM n")
                .arg(scaled(40000) - keys));
    // Runs after the top-up so that existing and added keys alike can get a blank. Key "BK100"
    // would become "BK100 Name", the shape Routine 25 searches for.
    run(QStringLiteral("UPDATE MatchKeys SET MatchKey = MatchKey || ' Name' WHERE Id % 50 = 3"));
    // 15,000 trees of 40 persons, a tenth of them without parents; group names all stale.
    run(QStringLiteral("DELETE FROM Ahnentafel"));
    // Ranks relatives as k and gives each the sequence numbers 1 to 40. In an Ahnentafel 2 and 3
    // are the father and mother, so leaving them out for every tenth k makes the trees Routine 22
    // must remove, with 38 rows each. For k = 10 and q = 5 the surname is "Surname75", from (70 +
    // 5) % 900. GrpName starts as NULL, leaving Routine 20 a name to assign.
    run(QStringLiteral("WITH RECURSIVE s(q) AS (SELECT 1 UNION ALL SELECT q + 1 FROM s WHERE q < 40), "
                       "r(Id, k) AS (SELECT Id, row_number() OVER (ORDER BY Id) FROM Relatives LIMIT %1) "
                       "INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, GrpName, StdSurname) "
                       "SELECT r.Id, s.q, 'Given ' || s.q || ' Surname' || ((r.k * 7 + s.q) % 900), "
                       "'Surname' || ((r.k * 7 + s.q) % 900), 1700 + s.q, NULL, 'Surname' || ((r.k * 7 + s.q) % 900) "
                       "FROM r JOIN s WHERE NOT (r.k % 10 = 0 AND s.q IN (2, 3))")
            .arg(scaled(15000)));
    // 33 regions per profile, and 500 groups of which a fifth are unused.
    run(QStringLiteral("DELETE FROM FalsePositiveSegments"));
    // The join has no condition, so every profile is paired with all 33 values of i. The division
    // i / 23 is an integer one: 0 up to i = 22, then 1. So i = 2 gives Chr 3 from 20 to 26, and i
    // = 25 gives Chr 3 again from 60 to 66.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 32) "
                       "INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) SELECT p.Id, "
                       "1 + n.i % 23, 20 + (n.i / 23) * 40, 26 + (n.i / 23) * 40 FROM Profiles p JOIN n"));
    run(QStringLiteral("DELETE FROM GroupNames"));
    // Every fifth name starts with "Unused"; the others follow the pattern written to Matches.Grp
    // above, so group 57 here is the "Bench57-Group" of segment 57.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
                       "INSERT INTO GroupNames (GroupName, ColorMe) SELECT CASE WHEN i % 5 = 0 THEN 'Unused' || i "
                       "ELSE 'Bench' || i || '-Group' END, '#336699' FROM n"));
    if (t.commit().failed())
        std::exit(1);
    // Gathers planner statistics after the commit, when the row counts are final. SQLite stores
    // them in the database file, so each copy made by fresh() carries the same statistics for work
    // and bare SQL.
    run(QStringLiteral("ANALYZE"));
}

// Source path for fresh(); main must set it, with the file closed, before the first call.
QString g_prepared;
// Directory that holds both the prepared file and the working copy.
QString g_home;

// Opens a fresh copy of the prepared file.
void fresh()
{
    const QString copy = g_home + QStringLiteral("/case.sqlite");
    // The old copy is closed before its file is removed, so no connection stays open on a file
    // that is being replaced.
    if (app().db)
        app().db->close();
    // QFile::copy does not overwrite, so a leftover from the previous case would make the copy
    // below fail.
    QFile::remove(copy);
    if (!QFile::copy(g_prepared, copy)) {
        std::fprintf(stderr, "cannot copy the prepared file\n");
        std::exit(1);
    }
    // QFile::copy carries over the source's permissions; the writing cases need the owner to be
    // able to write.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    HeavyDatabase::Open(copy);
    // Loaded again for each copy, after the open, so the regions in memory come from the file now
    // in use.
    app().LoadFalsePositives();
}

// Called inside the timed lambdas, so the cost of the transaction counts as work. The bare side
// pays for its own, by BEGIN and COMMIT or by the implicit transaction of a single statement.
void inOne(const std::function<DbError(Database&)>& work, const char* what)
{
    check(Globals::RunInOneTransaction(db(), work), what);
}

// Keeps only the Ids, in list order, for the bare statements; the work side is given the full
// review rows.
std::vector<qint64> idsOf(const QVector<Cleanup::ReviewRow>& rows)
{
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const Cleanup::ReviewRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

// Ends in WHERE, so a filter condition must always follow, even when every segment is wanted.
const char* kListColumns = "SELECT Id, Profile_Name, Relative_Name, Chr, Start_Point, End_Point, cMs, SNPs, ProfileId "
                           "FROM Matches WHERE ";

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const double scale = session.scale;
    const int repeat = session.repeat;
    g_home = session.home();
    session.openHeavyCopy();
    prepare(scale);
    HeavyDatabase::PrintCounts();
    // The path is read while the database is still open; it is then closed so that the file can be
    // renamed.
    g_prepared = app().db->path();
    app().db->close();
    {
        // A name of its own keeps the prepared file apart from case.sqlite, which fresh() deletes
        // on each call.
        const QString kept = g_home + QStringLiteral("/prepared.sqlite");
        QFile::rename(g_prepared, kept);
        g_prepared = kept;
    }

    std::vector<BareSql::Result> results;
    Cleanup::ReviewModel model;

    // Listings 0 to 4, on one copy (they only read).
    fresh();
    // Taken after fresh() has loaded the regions. The shared pointer must outlive the loop below,
    // which passes only the raw pointer to ListSegments.
    const std::shared_ptr<const FalsePositiveSnapshot> regions = FalsePositiveSnapshot::take();
    QVector<Cleanup::ReviewRow> allSegments, hideRows;
    const struct
    {
        const char* name;
        Cleanup::SegmentFilter filter;
        Cleanup::ReviewKind kind;
        // Values for the placeholders in the filter's condition, used by the bare query; the list
        // is empty where the filter takes no limit.
        std::vector<BareSql::Bind> binds;
    } listings[] = {
        {"Listing 0 (cMs < 7)", Cleanup::CmsFilter(7), Cleanup::ReviewKind::Segment, {BareSql::Real(7)}},
        {"Listing 1 (SNPs < 500)", Cleanup::SnpsFilter(500), Cleanup::ReviewKind::Segment, {BareSql::Real(500)}},
        {"Listing 2 (length < 2)", Cleanup::LengthFilter(2), Cleanup::ReviewKind::Segment, {BareSql::Real(2)}},
        {"Listing 3 (false positive)", Cleanup::AllSegmentsFilter(), Cleanup::ReviewKind::HideFalsePositive, {}},
        {"Listing 4 (every segment)", Cleanup::AllSegmentsFilter(), Cleanup::ReviewKind::Segment, {}},
    };
    for (const auto& l : listings) {
        BareSql::Result r;
        r.name = QLatin1String(l.name);
        // The bare query applies just the filter's condition. For Listing 3 that means all
        // segments, so the time spent comparing them with the regions shows up in the ratio.
        r.bare = BareSql::Best(repeat, {}, [&] {
            r.rows = BareSql::Step(QLatin1String(kListColumns) + l.filter.condition, l.binds);
        });
        QVector<Cleanup::ReviewRow> rows;
        // Handing the rows to the model is part of the measured work, not just the reading.
        r.work = BareSql::Best(repeat, [&] { model.clear(); }, [&] {
            check(Cleanup::ListSegments(db(), l.filter, l.kind, regions.get(), &rows), l.name);
            model.setRows(rows);
        });
        std::printf("%-30s %lld rows listed of %lld; work %.3f s, bare %.3f s, ratio %.2f\n", l.name,
                    static_cast<long long>(rows.size()), static_cast<long long>(r.rows), r.work, r.bare,
                    r.bare > 0 ? r.work / r.bare : 0.0);
        // Each ordinary listing overwrites allSegments, so the order of the table matters: Listing
        // 4 comes last and leaves every segment for the "Segment" list case.
        if (l.kind == Cleanup::ReviewKind::HideFalsePositive)
            hideRows = rows;
        else
            allSegments = rows;
        results.push_back(r);
    }
    model.clear();

    // Routines 7 and 25: listings too.
    {
        BareSql::Result r;
        r.name = QStringLiteral("Routine 7 (listing)");
        r.bare = BareSql::Best(repeat, {}, [&] {
            r.rows = BareSql::Step(QStringLiteral(
                "SELECT Id, Relative_Name FROM Relatives r WHERE NOT EXISTS (SELECT 1 FROM RelativeToProfile t WHERE "
                "t.RelativeId = r.Id) AND NOT EXISTS (SELECT 1 FROM Profiles p WHERE p.RelativeId = r.Id)"));
        });
        QVector<Cleanup::ReviewRow> rows;
        r.work = BareSql::Best(repeat, {}, [&] {
            check(Cleanup::ListRelativesWithoutProfile(db(), &rows), "routine 7");
            model.setRows(rows);
        });
        results.push_back(r);
        BareSql::Result k;
        k.name = QStringLiteral("Routine 25 (listing)");
        k.bare = BareSql::Best(repeat, {}, [&] {
            k.rows = BareSql::Step(QStringLiteral("SELECT Id, MatchKey FROM MatchKeys WHERE MatchKey LIKE '% %'"));
        });
        k.work = BareSql::Best(repeat, {}, [&] {
            check(Cleanup::ListKeysWithBlanks(db(), &rows), "routine 25");
            model.setRows(rows);
        });
        results.push_back(k);
        model.clear();
    }

    // Routines 5 and 15 read before they write: the bare read on the same copy, first.
    {
        BareSql::Result r;
        r.name = QStringLiteral("Routine 5 (totals)");
        r.bare = BareSql::Best(repeat, {}, [&] {
            r.rows = BareSql::Step(QStringLiteral("SELECT ProfileId, RelativeId, count(*), sum(cMs), max(cMs) FROM "
                                                  "Matches GROUP BY ProfileId, RelativeId"));
        });
        qint64 pairs = 0;
        // Timed once, without repeats, because it writes: a second run would start from totals
        // already recalculated. The changed copy is dropped by the next fresh().
        r.work = BareSql::Seconds([&] { inOne([&](Database& d) { return Cleanup::RecalculateTotals(d, false, &pairs); }, "routine 5"); });
        std::printf("Routine 5: work %.3f s, bare %.3f s, ratio %.2f\n", r.work, r.bare, r.bare > 0 ? r.work / r.bare : 0.0);
        results.push_back(r);
    }
    // The writing cases: the bare statements on one fresh copy, the work on another.
    struct Writing
    {
        const char* name;
        // Returns the row count for the results, or 0 where the case does not track one.
        std::function<qint64()> bare;
        std::function<void()> work;
    };
    // Ids listed on one copy hold on the later ones, since all are copied from the same prepared
    // file. The lambdas below capture these vectors and the row lists by reference, so they must
    // live until the loop over the cases ends.
    const std::vector<qint64> segmentIds = idsOf(allSegments), hideIds = idsOf(hideRows);
    const std::vector<Writing> writing = {
        {"Apply \"Segment\" list",
         [&] {
             // Filling the Id table counts as bare time. A temp table belongs to its connection,
             // so it has to be filled again after each fresh().
             BareSql::PutIds(QStringLiteral("BenchIds"), segmentIds);
             // Triangulations go first because finding them needs the Matches rows. Only those
             // wholly inside a segment go: one from 10 to 30 removes a triangulation of the same
             // relative and Chr at 12 to 15.25, but not one at 29 to 32.25.
             BareSql::Exec(QStringLiteral(
                 "BEGIN; DELETE FROM Triangulations WHERE rowid IN (SELECT t.rowid FROM temp.BenchIds i JOIN Matches m ON "
                 "m.Id = i.Id JOIN Triangulations t ON t.Chr = m.Chr AND (t.RelativeId1 = m.RelativeId OR t.RelativeId2 = "
                 "m.RelativeId) WHERE t.Chr <> 0 AND t.Start_Point >= m.Start_Point AND t.End_Point <= m.End_Point); "
                 "DELETE FROM Matches WHERE Id IN (SELECT Id FROM temp.BenchIds); COMMIT"));
             return static_cast<qint64>(segmentIds.size());
         },
         [&] { inOne([&](Database& d) { return Cleanup::ApplyReview(d, allSegments); }, "apply"); }},
        {"Apply \"Hide False Positive\"",
         [&] {
             BareSql::PutIds(QStringLiteral("BenchIds"), hideIds);
             BareSql::Exec(QStringLiteral("UPDATE Matches SET isHidden = 1 WHERE Id IN (SELECT Id FROM temp.BenchIds)"));
             return static_cast<qint64>(hideIds.size());
         },
         [&] { inOne([&](Database& d) { return Cleanup::ApplyReview(d, hideRows); }, "apply hide"); }},
        {"Routine 20 (tree groups)",
         [&] {
             std::vector<std::vector<BareSql::Bind>> updates;
             // The empty row handler leaves only the cost of reading every tree in order. A
             // constant name is then written row by row, so no name is worked out on the bare
             // side.
             BareSql::Step(QStringLiteral("SELECT Id, RelativeId, Sequence, StdSurname, Name, GrpName FROM Ahnentafel "
                                          "ORDER BY RelativeId, Sequence"),
                           {}, [&](sqlite3_stmt*) {});
             QueryResult ids = db().query(QStringLiteral("SELECT Id FROM Ahnentafel"));
             for (RowSet* s = ids.rows.get(); s && !s->eof(); s->next())
                 updates.push_back({BareSql::Text(QStringLiteral("Surname1-Surname2")), BareSql::Int(s->integer(QStringLiteral("Id")))});
             BareSql::Write(QStringLiteral("UPDATE Ahnentafel SET GrpName = ? WHERE Id = ?"), updates);
             return static_cast<qint64>(updates.size());
         },
         [&] { inOne([&](Database& d) { return Cleanup::AssignTreeGroupNames(d, true); }, "routine 20"); }},
        {"Routine 8 (all relative data)",
         [&] {
             // Tables whose rows refer to a relative are emptied before Relatives itself.
             BareSql::Exec(QStringLiteral("BEGIN; Delete from Ahnentafel; Delete from MatchKeys; Delete from Matches; "
                                          "Delete from RelativeNotes; Delete from RelativeLinks; Delete from "
                                          "RelativeToProfile; Delete from Triangulations; Delete from Relatives; COMMIT"));
             return qint64(0);
         },
         [&] { inOne(Cleanup::DeleteAllRelativeData, "routine 8"); }},
        {"Routine 10 (unused groups)",
         [&] {
             // The NULL test is essential: with one NULL in the list, NOT IN is never true and no
             // group would be deleted.
             BareSql::Exec(QStringLiteral("DELETE FROM GroupNames WHERE GroupName NOT IN (SELECT Grp FROM Matches WHERE "
                                          "Grp IS NOT NULL)"));
             return qint64(0);
         },
         [&] {
             qint64 n = 0;
             inOne([&](Database& d) { return Cleanup::RemoveUnusedGroupNames(d, &n); }, "routine 10");
         }},
        {"Routine 12 (segments, triangulations)",
         [&] {
             BareSql::Exec(QStringLiteral("BEGIN; Delete from Triangulations; Delete from Matches; COMMIT"));
             return qint64(0);
         },
         [&] { inOne(Cleanup::RemoveSegmentsAndTriangulations, "routine 12"); }},
        {"Routine 17 (relatives without segments)",
         [&] {
             // The temp table fixes the set of relatives once, before any delete, and Relatives
             // goes last. The coalesce lets a NULL Data_Source count as "not 5"; a plain
             // comparison would give NULL and skip the row. The NULL test on Profiles keeps NOT IN
             // working, as in Routine 10.
             BareSql::Exec(QStringLiteral(
                 "BEGIN; CREATE TEMP TABLE Gone AS SELECT Id FROM Relatives r WHERE coalesce(Data_Source, 0) <> 5 AND NOT "
                 "EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId = r.Id) AND Id NOT IN (SELECT RelativeId FROM "
                 "Profiles WHERE RelativeId IS NOT NULL); DELETE FROM RelativeToProfile WHERE RelativeId IN temp.Gone; "
                 "DELETE FROM MatchKeys WHERE RelativeId IN temp.Gone; DELETE FROM Triangulations WHERE RelativeId1 IN "
                 "temp.Gone OR RelativeId2 IN temp.Gone; DELETE FROM Ahnentafel WHERE RelativeId IN temp.Gone; DELETE "
                 "FROM RelativeLinks WHERE RelativeId IN temp.Gone; DELETE FROM RelativeNotes WHERE RelativeId IN "
                 "temp.Gone; DELETE FROM Relatives WHERE Id IN temp.Gone; COMMIT"));
             return qint64(0);
         },
         [&] {
             qint64 n = 0;
             inOne([&](Database& d) { return Cleanup::DeleteRelativesWithoutSegments(d, &n); }, "routine 17");
         }},
        {"Routine 18 (weak triangulations)",
         [&] {
             // The limit of 7 must equal the one passed to the work below. Rows with Chr 0 stay,
             // however small their cMs.
             BareSql::Exec(QStringLiteral("DELETE FROM Triangulations WHERE Chr > 0 AND cMs < 7"));
             return qint64(0);
         },
         [&] {
             qint64 n = 0;
             inOne([&](Database& d) { return Cleanup::DeleteWeakTriangulations(d, 7, &n); }, "routine 18");
         }},
        {"Routine 19 (names on segments)",
         [&] {
             // Touches every segment, changed or not; one whose relative does not exist gets a
             // NULL name.
             BareSql::Exec(QStringLiteral("UPDATE Matches SET Relative_Name = (SELECT r.Relative_Name FROM Relatives r "
                                          "WHERE r.Id = Matches.RelativeId)"));
             return qint64(0);
         },
         [&] { inOne(Cleanup::ResetRelativeNames, "routine 19"); }},
        {"Routine 22 (trees without parents)",
         [&] {
             // EXCEPT also removes duplicates, leaving one row per tree that has neither 2 nor 3;
             // a tree with just one parent stays. The set is saved first because the UPDATE needs
             // it after the tree rows are gone.
             BareSql::Exec(QStringLiteral(
                 "BEGIN; CREATE TEMP TABLE Bare AS SELECT RelativeId FROM Ahnentafel EXCEPT SELECT RelativeId FROM "
                 "Ahnentafel WHERE Sequence IN (2, 3); DELETE FROM Ahnentafel WHERE RelativeId IN temp.Bare; UPDATE "
                 "Relatives SET Ahnentafel_is_Locked = 0 WHERE Id IN temp.Bare; COMMIT"));
             return qint64(0);
         },
         [&] {
             qint64 n = 0;
             inOne([&](Database& d) { return Cleanup::RemoveTreesWithoutParents(d, &n); }, "routine 22");
         }},
    };
    // Both calls to fresh() stay outside the timers. Each side runs once, as a repeat would find
    // its rows already deleted or updated.
    for (const Writing& w : writing) {
        BareSql::Result r;
        r.name = QLatin1String(w.name);
        fresh();
        r.bare = BareSql::Seconds([&] { r.rows = w.bare(); });
        fresh();
        r.work = BareSql::Seconds(w.work);
        std::printf("%-40s work %.3f s, bare %.3f s, ratio %.2f\n", w.name, r.work, r.bare, r.bare > 0 ? r.work / r.bare : 0.0);
        results.push_back(r);
    }
    // Last, as its bare join is the longest of all.
    fresh();
    {
        BareSql::Result r;
        r.name = QStringLiteral("Routine 15 (MRCA groups)");
        // Overlap is strict: 10 to 20 and 19 to 30 pair up, 10 to 20 and 20 to 30 do not. Either
        // order of the two relatives in a triangulation counts, and a NULL name fails the LENGTH
        // test. The query only reads, so the work can follow on the same copy.
        r.bare = BareSql::Seconds([&] {
            r.rows = BareSql::Step(QStringLiteral(
                "SELECT k.Id, c.Id, t.Id FROM Matches k JOIN Matches c ON c.ProfileId = k.ProfileId AND c.Chr = k.Chr "
                "AND c.Start_Point < k.End_Point AND c.End_Point > k.Start_Point AND c.Side = '?' JOIN Triangulations t "
                "ON (t.RelativeId1 = k.RelativeId AND t.RelativeId2 = c.RelativeId) OR (t.RelativeId1 = c.RelativeId "
                "AND t.RelativeId2 = k.RelativeId) WHERE LENGTH(k.Maternal_MRCA) > 0 OR LENGTH(k.Paternal_MRCA) > 0"));
        });
        bool found = false;
        Cleanup::MrcaCounts counts;
        r.work = BareSql::Seconds([&] {
            inOne([&](Database& d) { return Cleanup::AssignMrcaGroups(d, 1, true, &found, &counts); }, "routine 15");
        });
        // A bare time of 0 prints a ratio of 0.00 instead of dividing by zero.
        std::printf("Routine 15: %lld triangulation and %lld ICW assignments; work %.3f s, bare %.3f s, ratio %.2f\n",
                    static_cast<long long>(counts.triangulation), static_cast<long long>(counts.icw), r.work, r.bare,
                    r.bare > 0 ? r.work / r.bare : 0.0);
        results.push_back(r);
    }

    app().db->close();
    BareSql::PrintResults(results);
    return 0;
}
