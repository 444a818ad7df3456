/*
 * Times three operations of the relative's page against hand-written SQL that does comparable
 * database work, and prints the pairs together. main opens a copy of the heavy database and a
 * window on it; each wanted section then adds the rows it needs, runs the page's own call, and
 * runs the matching bare function. The rows must be added before either side is timed, since both
 * read them. The added rows stay in the copy, so a later section sees what an earlier one left. A
 * missing precondition ends the program through fail, so no time is printed for work that did not
 * happen.
 */
#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/ahnentafel/AhnentafelListModel.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <sqlcipher/sqlite3.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The relative's tree work on the heavy database, headless, each timed beside the bare SQL
// it needs, measured in the same run on the same connection:
// - "Set Relative Lists to Ahnentafel Values" for every relative of the listed profile,
//   with trees for 8,000 of them (20 to 500 entries): the reads per relative and the
//   prepared updates in one transaction;
// - the segment export of a relative with 2,000 segments and 5,000 triangulations: its
//   reads and the same lines written to a file;
// - the list of a 5,000-entry tree loaded and reduced to the X path: its reads.
//
//     bench_relative_tree [--small | --scale=X] [--repeat=N] [--only=lists|export|xlist]
//
// Every time is the best of N runs (3 by default).

namespace {

// Because it never returns, callers can test a condition and carry on below without a return or an
// else.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_relative_tree: %s\n", what);
    std::exit(1);
}

// A NULL column gives a null pointer and a length of 0, which becomes an empty QString, so callers
// need no NULL test before reading text. Numbers arrive as their text form.
QString columnText(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}

// Returns the first column of the last row stepped. No row at all and a NULL both give 0, which is
// why callers that look for an id treat 0 or less as "nothing found".
qint64 scalar(const QString& sql, const std::vector<BareSql::Bind>& binds = {})
{
    qint64 v = 0;
    BareSql::Step(sql, binds, [&](sqlite3_stmt* s) { v = sqlite3_column_int64(s, 0); });
    return v;
}

// --- the extra data ---

// Gives relatives of the listed profile trees copied from the stored ones (20 to 500
// entries) until `wanted` of them have one.
void addTrees(qint64 wanted)
{
    // Donors may belong to any profile; the relatives to fill are only those of the listed profile
    // that have no entry yet, so no existing tree gets a second set of entries.
    std::vector<qint64> donors, bare;
    BareSql::Step(QStringLiteral("SELECT RelativeId, count(*) AS c FROM Ahnentafel GROUP BY RelativeId "
                                 "HAVING c BETWEEN 20 AND 500 ORDER BY RelativeId"),
                  {}, [&](sqlite3_stmt* s) { donors.push_back(sqlite3_column_int64(s, 0)); });
    BareSql::Step(QStringLiteral("SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId NOT IN "
                                 "(SELECT RelativeId FROM Ahnentafel) ORDER BY RelativeId"),
                  {BareSql::Int(HeavyDatabase::ListedProfile)},
                  [&](sqlite3_stmt* s) { bare.push_back(sqlite3_column_int64(s, 0)); });
    // Trees the listed profile already has count towards the goal: with 8,000 wanted and 3,000
    // present, up to 5,000 are added. If enough exist the loop below makes no pair, and if too few
    // relatives lack a tree it stops at the end of that list.
    const qint64 have = scalar(QStringLiteral("SELECT count(DISTINCT RelativeId) FROM Ahnentafel WHERE RelativeId IN "
                                              "(SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ?)"),
                               {BareSql::Int(HeavyDatabase::ListedProfile)});
    if (donors.empty())
        fail("no tree to copy");
    // A temporary table belongs to this connection alone, and lets one INSERT ... SELECT copy all
    // the trees instead of one statement per relative.
    BareSql::Exec(QStringLiteral("CREATE TEMP TABLE TreePairs (RelativeId INTEGER, Donor INTEGER)"));
    // Donors are reused in turn through the remainder: with 3 donors the relatives at positions 0
    // to 6 get donors 0, 1, 2, 0, 1, 2, 0. The check for an empty donor list above also keeps this
    // remainder from dividing by zero.
    std::vector<std::vector<BareSql::Bind>> pairs;
    for (qint64 i = 0; i < wanted - have && i < static_cast<qint64>(bare.size()); ++i)
        pairs.push_back({BareSql::Int(bare[static_cast<size_t>(i)]), BareSql::Int(donors[static_cast<size_t>(i) % donors.size()])});
    BareSql::Write(QStringLiteral("INSERT INTO temp.TreePairs (RelativeId, Donor) VALUES (?, ?)"), pairs);
    // The statement reads the table it inserts into; SQLite gathers such a result before
    // inserting, so new rows are not copied again. One transaction spares a commit for each tree,
    // and the pairs are dropped once it has ended.
    BareSql::Exec(QStringLiteral("BEGIN; INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, BirthPlace, "
                                 "DeathYear, DeathPlace, isBold, GrpName, StdSurname) SELECT p.RelativeId, a.Sequence, "
                                 "a.Name, a.Surname, a.BirthYear, a.BirthPlace, a.DeathYear, a.DeathPlace, a.isBold, "
                                 "a.GrpName, a.StdSurname FROM temp.TreePairs p JOIN Ahnentafel a ON a.RelativeId = p.Donor; "
                                 "COMMIT; DROP TABLE temp.TreePairs"));
}

// A relative of the listed profile with a GedMatch key, with copies of its segments up to
// `segments` and triangulations with other GedMatch relatives up to `triangulations`.
qint64 exportRelative(qint64 segments, qint64 triangulations)
{
    // Takes the relative with the most segments, so the fewest copies are needed. The EXISTS test
    // is also what lets the doubling loop below end: starting from no segments, it would double 0
    // forever.
    const qint64 relative = scalar(QStringLiteral(
        "SELECT k.RelativeId FROM MatchKeys k JOIN RelativeToProfile t ON t.RelativeId = k.RelativeId AND t.ProfileId = ? "
        "WHERE k.MatchSource = ? AND k.RelativeId > ? AND EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId = k.RelativeId) "
        "ORDER BY (SELECT count(*) FROM Matches m WHERE m.RelativeId = k.RelativeId) DESC LIMIT 1"),
        {BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(HeavyDatabase::SourceGedMatch),
         BareSql::Int(HeavyDatabase::ProfileCount)});
    if (relative <= 0)
        fail("no relative to export");
    // The column names are read from the table itself, so the copies carry whatever columns it
    // has. Id is left out so that a copy does not claim the Id of its source row.
    QStringList columns;
    BareSql::Step(QStringLiteral("PRAGMA table_info(Matches)"), {}, [&](sqlite3_stmt* s) {
        const QString column = columnText(s, 1);
        if (column.compare(QLatin1String("Id"), Qt::CaseInsensitive) != 0)
            columns << column;
    });
    const QString list = columns.join(QStringLiteral(", "));
    // Each pass copies the rows present, at most doubling them, and LIMIT cuts the last pass to
    // fit. From 300 towards 2,000 the passes add 300, 600 and 800; the counter then stands at
    // 2,400, which ends the loop although exactly 2,000 rows exist.
    for (qint64 have = scalar(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = ?"), {BareSql::Int(relative)});
         have < segments; have *= 2)
        BareSql::Exec(QStringLiteral("INSERT INTO Matches (%1) SELECT %1 FROM Matches WHERE RelativeId = %2 LIMIT %3")
                          .arg(list)
                          .arg(relative)
                          .arg(segments - have));
    // The relative can stand on either side of a triangulation, so both columns are searched; rows
    // added below put it on the first side.
    const qint64 tri = scalar(QStringLiteral("SELECT count(*) FROM Triangulations WHERE RelativeId1 = ? OR RelativeId2 = ?"),
                              {BareSql::Int(relative), BareSql::Int(relative)});
    // Sorting by c.i first uses every other relative once before any gets a second segment.
    // Positions and sizes follow from k.Id and c.i, so the same data gives the same rows: k.Id 100
    // with c.i 2 gives Chr 15, from 24.5 to 36.25, with 7.5 cMs.
    if (tri < triangulations)
        // Up to ten segments with each other GedMatch relative, so a small database reaches the count too.
        BareSql::Exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                                     "End_Point, cMs) WITH c(i) AS (VALUES(0) UNION ALL SELECT i + 1 FROM c WHERE i < 9) "
                                     "SELECT %1, k.RelativeId, %2, 1 + ((k.Id + c.i) % 22), ((k.Id + 7 * c.i) % 90) + 0.5, "
                                     "((k.Id + 7 * c.i) % 90) + 12.25, 7.5 + (k.Id % 20) FROM MatchKeys k, c WHERE "
                                     "k.MatchSource = %2 AND k.RelativeId != %1 ORDER BY c.i, k.Id LIMIT %3")
                          .arg(relative)
                          .arg(HeavyDatabase::SourceGedMatch)
                          .arg(triangulations - tri));
    return relative;
}

// A relative of the listed profile with no tree, given a full tree numbered 1 to `entries`.
qint64 bigTreeRelative(qint64 entries)
{
    // Picks the highest id, while addTrees fills from the lowest, so a relative without a tree can
    // still be left when both sections run. Having no tree matters: existing entries would
    // duplicate numbers from 1 up.
    const qint64 relative = scalar(QStringLiteral("SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ? AND "
                                                  "RelativeId > ? AND RelativeId NOT IN (SELECT RelativeId FROM Ahnentafel) "
                                                  "ORDER BY RelativeId DESC LIMIT 1"),
                                   {BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(HeavyDatabase::ProfileCount)});
    if (relative <= 0)
        fail("no relative for the large tree");
    // Numbers without gaps mean that every entry n above 1 has its child n / 2 in the tree, so no
    // line of descent is broken. With 5,000 entries, 1 to 4,095 fill twelve generations and the
    // other 905 begin the thirteenth. Every third entry has death year 0: entry 3 has birth year
    // 1703 and death year 0, entry 4 has 1704 and 1784.
    std::vector<std::vector<BareSql::Bind>> rows;
    for (qint64 n = 1; n <= entries; ++n)
        rows.push_back({BareSql::Int(relative), BareSql::Int(n), BareSql::Text(QStringLiteral("Person %1 Haugen").arg(n)),
                        BareSql::Text(QStringLiteral("Haugen")), BareSql::Int(1700 + n % 250),
                        BareSql::Text(QStringLiteral("Bergen, Norway")), BareSql::Int(n % 3 ? 1780 + n % 250 : 0),
                        BareSql::Text(QString()), BareSql::Int(n % 7 == 0)});
    BareSql::Write(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, BirthPlace, "
                                  "DeathYear, DeathPlace, isBold) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   rows);
    return relative;
}

// --- the bare SQL ---

// Per relative the record's read and its entries; an update per relative with entries,
// all updates prepared once in one transaction.
qint64 bareLists(const std::vector<qint64>& ids)
{
    // Updates are gathered during the reads and written afterwards, so the single write
    // transaction does not span the reads.
    std::vector<std::vector<BareSql::Bind>> updates;
    for (qint64 id : ids) {
        // The row is not used; the step is here for its cost, as part of the work being compared.
        BareSql::Step(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {BareSql::Int(id)});
        QString first;
        const qint64 n = BareSql::Step(
            QStringLiteral("SELECT Surname, Name, BirthYear, BirthPlace, DeathYear, DeathPlace FROM Ahnentafel "
                           "WHERE RelativeId = ?"),
            {BareSql::Int(id)}, [&](sqlite3_stmt* s) {
                // Keeps the first surname that is not empty, in whatever order the rows come,
                // since the query asks for none.
                if (first.isEmpty())
                    first = columnText(s, 0);
            });
        // The same surname goes into all three columns, so the stored lists are no longer the
        // page's after this runs. That is why main times UpdateLists first. Relatives without
        // entries get no update.
        if (n > 0)
            updates.push_back({BareSql::Text(first), BareSql::Text(first), BareSql::Text(first), BareSql::Int(id)});
    }
    BareSql::Write(QStringLiteral("UPDATE Relatives SET Surname_List = ?, Ancestor_List = ?, Family_Locations = ? "
                                  "WHERE Id = ?"),
                   updates);
    return static_cast<qint64>(updates.size());
}

// The export's reads, each once (the segments, the profiles' keys, the triangulations with
// the other relatives' keys), and its lines written to a file.
qint64 bareExport(qint64 relative, const QString& relativeKey, const QString& path)
{
    // Source names are looked up from memory for each line, instead of by a query per segment. An
    // unknown code gives an empty name.
    QHash<qint64, QString> sources;
    BareSql::Step(QStringLiteral("SELECT SourceCode, SourceName FROM Sources"), {},
                  [&](sqlite3_stmt* s) { sources.insert(sqlite3_column_int64(s, 0), columnText(s, 1)); });
    const QString sourceName = sources.value(HeavyDatabase::SourceGedMatch);
    QHash<qint64, QString> profileKeys;
    BareSql::Step(QStringLiteral("SELECT ProfileId, ProfileKey FROM ProfileKeys WHERE lower(SourceName) = lower(?)"),
                  {BareSql::Text(sourceName)}, [&](sqlite3_stmt* s) {
                      // Without this test a later key of the same profile would replace the
                      // earlier one, as insert overwrites; the first row read wins.
                      if (!profileKeys.contains(sqlite3_column_int64(s, 0)))
                          profileKeys.insert(sqlite3_column_int64(s, 0), columnText(s, 1));
                  });
    QFile out(path);
    // Truncating makes each repeated run write the whole file anew, so its line count does not
    // grow with the number of runs.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("the bare export file");
    const auto q = [](const QString& v) { return QLatin1Char('"') + v + QLatin1Char('"'); };
    const auto line = [&](const QString& profileKey, const QString& name, qint64 source, qint64 chr, double start,
                          double end, double cms, qint64 snps) {
        // Positions are stored in millions and written as whole numbers, rounded: 24.5 becomes
        // 24500000. The cMs keep one decimal.
        const QStringList fields{q(profileKey), q(relativeKey), q(name), q(sources.value(source)), q(QString::number(chr)),
                                 q(QString::number(qRound64(start * 1000000))), q(QString::number(qRound64(end * 1000000))),
                                 q(QString::number(cms, 'f', 1)), q(QString::number(snps))};
        out.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    };
    out.write("ProfileKey,RelativeKey,RelativeName,Source,Chr,Start_Point,End_Point,cMs,SNPs\r\n");
    qint64 lines = 0;
    // Filled by the segment read and used again for the triangulation lines, whose query returns
    // no name, so the segments must be read first.
    QString relativeName;
    BareSql::Step(QStringLiteral("SELECT ProfileId, Relative_Name, Match_Source, Chr, Start_Point, End_Point, cMs, SNPs "
                                 "FROM Matches WHERE RelativeId = ?"),
                  {BareSql::Int(relative)}, [&](sqlite3_stmt* s) {
                      const auto key = profileKeys.constFind(sqlite3_column_int64(s, 0));
                      // Taken before the key test, so the name is known even if every segment is
                      // skipped for want of a profile key.
                      relativeName = columnText(s, 1);
                      if (key == profileKeys.cend())
                          return;
                      line(*key, relativeName, sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3),
                           sqlite3_column_double(s, 4), sqlite3_column_double(s, 5), sqlite3_column_double(s, 6),
                           sqlite3_column_int64(s, 7));
                      ++lines;
                  });
    // The CASE yields whichever of the two relatives is not the exported one, and the subquery
    // gives that relative's key with the lowest Id, or NULL if it has none. The numbered
    // parameters let one bound id serve every place it appears.
    BareSql::Step(QStringLiteral("SELECT (SELECT MatchKey FROM MatchKeys k WHERE k.RelativeId = CASE WHEN t.RelativeId1 = ?1 "
                                 "THEN t.RelativeId2 ELSE t.RelativeId1 END AND k.MatchSource = ?2 ORDER BY k.Id LIMIT 1), "
                                 "t.MatchSource, t.Chr, t.Start_Point, t.End_Point, t.cMs FROM Triangulations t WHERE "
                                 "t.RelativeId1 = ?1 OR t.RelativeId2 = ?1 ORDER BY t.Chr, t.Start_Point, t.End_Point"),
                  {BareSql::Int(relative), BareSql::Int(HeavyDatabase::SourceGedMatch)}, [&](sqlite3_stmt* s) {
                      // Skips triangulations whose other relative has no key for this source, and
                      // those without a positive cMs value.
                      if (sqlite3_column_type(s, 0) == SQLITE_NULL || sqlite3_column_double(s, 5) <= 0)
                          return;
                      // The other relative's key takes the profile key's place in the line. The
                      // query supplies no SNP count, so a fixed one is written.
                      line(columnText(s, 0), relativeName, sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                           sqlite3_column_double(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5), 500);
                      ++lines;
                  });
    // Closing flushes what QFile still buffers, so that cost falls inside the timed run.
    out.close();
    return lines;
}

// The tree's reads as the list and the X path make them: the root test and the entries,
// once for each of the two loads.
qint64 bareTree(qint64 relative)
{
    // Overwritten by each load rather than summed, so a tree of 5,000 entries is reported as 5,000
    // rows and not 10,000.
    qint64 rows = 0;
    for (int load = 0; load < 2; ++load) {
        BareSql::Step(QStringLiteral("SELECT Id FROM Ahnentafel WHERE RelativeId = ? AND Sequence = 1 LIMIT 1"),
                      {BareSql::Int(relative)});
        rows = BareSql::Step(QStringLiteral("SELECT Sequence, Name, Surname, BirthYear, BirthPlace, DeathYear, DeathPlace, "
                                            "GrpName, Id, isBold FROM Ahnentafel WHERE RelativeId = ? ORDER BY Sequence, Id"),
                             {BareSql::Int(relative)});
    }
    return rows;
}

// Counts line ends, including the header's, so the caller subtracts one. A file that cannot be
// opened counts as 0, which the caller keeps from turning into -1.
qint64 lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().count('\n');
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const double scale = session.scale;
    const int repeat = session.repeat;
    BenchAnswers& answers = session.answers;
    // The export's message is read at its end, not printed.
    answers.quiet = true;
    // The last --only= given wins. An empty value runs every section, and a name that matches none
    // runs no section and leaves the results empty.
    QString only;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7);
    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    // Never goes below 1: at scale 0.1, 8,000 becomes 800, while at 0.0001 it would be cut to 0
    // and is raised to 1.
    const auto scaled = [&](qint64 n) { return std::max<qint64>(1, static_cast<qint64>(n * scale)); };

    // A copy is opened because the sections insert and update rows, and it must be open before the
    // window or any SQL uses it.
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    window.myPagePanel()->SetValue(Main::RelativeIndex);
    RelativeContainer* page = window.RelativePage();
    AhnentafelContainer* tab = page->AhnentafelPage();

    std::vector<BareSql::Result> results;
    if (wanted("lists")) {
        addTrees(scaled(8000));
        // The same ids in two containers: the vector for the bare run, the QVector for the page's
        // call. Both are filled here so that neither timing includes the query.
        std::vector<qint64> ids;
        QVector<qint64> listed;
        BareSql::Step(QStringLiteral("SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ? ORDER BY RelativeId"),
                      {BareSql::Int(HeavyDatabase::ListedProfile)}, [&](sqlite3_stmt* s) {
                          ids.push_back(sqlite3_column_int64(s, 0));
                          listed << sqlite3_column_int64(s, 0);
                      });
        const qint64 trees = scalar(QStringLiteral("SELECT count(DISTINCT RelativeId) FROM Ahnentafel WHERE RelativeId IN "
                                                   "(SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ?)"),
                                    {BareSql::Int(HeavyDatabase::ListedProfile)});
        std::printf("lists: %lld relatives, %lld with trees\n", static_cast<long long>(ids.size()),
                    static_cast<long long>(trees));
        const double t = BareSql::Best(repeat, {}, [&] { tab->UpdateLists(listed); });
        const double b = BareSql::Best(repeat, {}, [&] { bareLists(ids); });
        results.push_back({"UpdateLists for every relative", static_cast<qint64>(ids.size()), t, b});
    }
    if (wanted("export")) {
        const qint64 relative = exportRelative(2000, 5000);
        // Opened only after the rows were added, so the page loads the enlarged data. The check
        // after it guards against timing some other relative.
        page->LoadRelativeRecord(relative, -1);
        if (page->RelativeId != relative)
            fail("the export relative did not open");
        // Finds the first row whose column 1 holds the GedMatch source code; column 2 of that row
        // is the key. ExportSegments takes the row, the bare export takes the key, so both work
        // for the same one.
        const QAbstractItemModel* keys = page->SourceList()->model();
        int row = -1;
        for (int r = 0; r < keys->rowCount() && row < 0; ++r)
            if (keys->index(r, 1).data().toString() == QString::number(HeavyDatabase::SourceGedMatch))
                row = r;
        if (row < 0)
            fail("the export relative has no GedMatch key row");
        const QString key = keys->index(row, 2).data().toString();
        // Must be set before the export runs; the lines are counted from this same path
        // afterwards, outside the timing.
        answers.fileAnswer = session.home() + QStringLiteral("/Segments.csv");
        const double t = BareSql::Best(repeat, {}, [&] { page->ExportSegments(row); });
        const qint64 written = std::max<qint64>(0, lineCount(answers.fileAnswer) - 1);
        const QString bareFile = session.home() + QStringLiteral("/BareSegments.csv");
        qint64 lines = 0;
        const double b = BareSql::Best(repeat, {}, [&] { lines = bareExport(relative, key, bareFile); });
        std::printf("export: relative %lld, %lld segments, %lld triangulations; %lld lines written, %lld by the bare "
                    "export (%s)\n",
                    static_cast<long long>(relative),
                    static_cast<long long>(scalar(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = ?"),
                                                  {BareSql::Int(relative)})),
                    static_cast<long long>(scalar(QStringLiteral("SELECT count(*) FROM Triangulations WHERE "
                                                                 "RelativeId1 = ?1 OR RelativeId2 = ?1"),
                                                  {BareSql::Int(relative)})),
                    static_cast<long long>(written), static_cast<long long>(lines), qPrintable(answers.lastMessage));
        // The size shown is the bare export's line count; the message above prints both counts, so
        // a difference between the two is visible.
        results.push_back({"ExportSegments", lines, t, b});
    }
    if (wanted("xlist")) {
        const qint64 relative = bigTreeRelative(5000);
        page->LoadRelativeRecord(relative, -1);
        if (page->RelativeId != relative)
            fail("the tree relative did not open");
        // Each run loads the full list before reducing it, so a repeat does not start from the
        // already reduced list. These are the two loads that bareTree imitates.
        const double t = BareSql::Best(repeat, {}, [&] {
            tab->LoadListBox();
            tab->ShowXList();
        });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareTree(relative); });
        // Read after the last ShowXList, so the model's row count is that of the reduced list.
        std::printf("x list: %lld entries, %d on the X path\n", static_cast<long long>(rows), tab->RelativeRows()->rowCount());
        results.push_back({"LoadListBox and ShowXList", rows, t, b});
    }

    BareSql::PrintResults(results);
    return 0;
}
