/*
 * Takes the pages through one chain of steps, each choosing its input from what the data or the
 * step before gave: search terms from trial counts, the commonest surname from the loaded
 * surnames, the largest group from the group list, and that group's members for the segment list.
 * Every timed page call is paired with a lambda of plain statements, most of which first put their
 * ids in temp.BareIds and then join against it. The order of the blocks therefore matters, as
 * later ones read what earlier ones left in the containers and in members. Timings gather in two
 * vectors and are printed only at the end.
 */
#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/analysis/AnalysisData.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/GroupCompareContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <vector>

// The advanced search, the surname analysis and the family-group analysis on the heavy
// database, headless: each step timed beside the bare SQL reading the same rows, in the
// same run on the same connection.
//
//     bench_analysis [--small | --scale=X] [--repeat=N]

namespace {

// std::exit does not unwind main, so its locals, the session among them, are not destroyed, and
// the results gathered so far are not printed.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_analysis: %s\n", what);
    std::exit(1);
}

// The rows a Relatives list row shows, for the ids in temp.BareIds.
qint64 bareListRows()
{
    // temp.BareIds must be filled just before, as the ids and their order (Pos) come from there.
    // An id without a relative drops out at the inner join; one without a RelativeToProfile row
    // for the profile stays, with its d columns NULL.
    return BareSql::Step(
        QStringLiteral("SELECT r.Id, r.Relative_Name, r.FamilyGroup, r.Maternal_Haplogroup, r.Status, r.Status_Date, "
                       "r.Data_Source, r.hasAncestryHint, r.Short_Note, d.Side, d.Relationship, d.DNA_Shared, "
                       "d.Largest_Segment, d.Segments, d.MRCA_Note, d.Specific_Note, "
                       "(SELECT group_concat(i, ', ') FROM (SELECT coalesce(p.Profile_Initials, '') AS i FROM "
                       "RelativeToProfile o LEFT JOIN Profiles p ON p.Id = o.ProfileId WHERE o.RelativeId = r.Id ORDER "
                       "BY i)), EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = r.Id AND a.Sequence = 1) "
                       "FROM temp.BareIds f JOIN Relatives r ON r.Id = f.Id LEFT JOIN RelativeToProfile d ON "
                       "d.RelativeId = r.Id AND d.ProfileId = ?1 ORDER BY f.Pos"),
        {BareSql::Int(HeavyDatabase::ListedProfile)});
}

// The name search of one term, its ids in order.
std::vector<qint64> bareNameTerm(const QString& term)
{
    // The term matches anywhere in the name, without regard to case: "an" is bound as "%an%".
    // Ascending ids are part of the contract, because the search for two terms hands these vectors
    // straight to std::set_intersection, which needs sorted input.
    std::vector<qint64> ids;
    BareSql::Step(QStringLiteral("Select Id, Relative_Name from Relatives where Lower(Relative_Name) LIKE ? Order By Id"),
                  {BareSql::Text(QLatin1Char('%') + term.toLower() + QLatin1Char('%'))},
                  [&](sqlite3_stmt* s) { ids.push_back(sqlite3_column_int64(s, 0)); });
    return ids;
}

qint64 countName(const QString& term)
{
    // Runs the whole search to get a number, so it belongs in the choice of terms and not inside a
    // timed step.
    return static_cast<qint64>(bareNameTerm(term).size());
}

// The candidate term whose finds come nearest the goal.
QString termNear(const QStringList& candidates, qint64 goal)
{
    QString best;
    // -1 means no candidate has been measured yet, so the first one is taken whatever its
    // distance. After that only a strictly smaller distance wins: with a goal of 5000 and counts
    // of 4200, 5600 and 5800 the distances are 800, 600 and 800, and the second term is returned.
    // An empty list gives an empty string.
    qint64 bestDistance = -1;
    for (const QString& c : candidates) {
        const qint64 d = std::llabs(countName(c) - goal);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// Spliced into a statement through arg(), so that statement must call Relatives r and bind the
// profile as ?1; its other parameters start at ?2. Where a relative has several rows for the
// profile, the one with the lowest Id supplies both notes, and where it has none they are NULL.
const char* kNoteColumns =
    "(SELECT p.Specific_Note FROM RelativeToProfile p WHERE p.ProfileId = ?1 AND p.RelativeId = r.Id ORDER BY p.Id "
    "LIMIT 1), (SELECT p.MRCA_Note FROM RelativeToProfile p WHERE p.ProfileId = ?1 AND p.RelativeId = r.Id ORDER BY "
    "p.Id LIMIT 1)";

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const double scale = session.scale;
    const int repeat = session.repeat;
    // The surname collection stores missing standard surnames: a copy.
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    RelativeListContainer* page = window.DetailedList();
    page->ClearList();
    const qint64 profile = HeavyDatabase::ListedProfile;
    // Each entry is a label, a row count, the page's time and the bare time, in that order. The
    // spans are parts of one entry of results, so they are kept apart and not listed as steps of
    // their own.
    std::vector<BareSql::Result> results;
    std::vector<BareSql::Result> spans;

    // ---- advanced search -----------------------------------------------------------------
    const qint64 goal = static_cast<qint64>(5000 * scale);
    // The order matters for the search of two terms below: it pairs each of the first ten with
    // each of the other fourteen.
    const QStringList candidates = {"an", "en", "er", "ar", "el", "in", "ol", "ri", "ma", "jo", "ha", "st", "son", "sen",
                                    "ie", "la", "li", "ne", "ra", "or", "al", "is", "on", "ti"};
    // Chosen before any clock runs; the 24 trial searches are in neither time.
    const QString anyTerm = termNear(candidates, goal);
    {
        AdvanceSearch search;
        search.NameList()->setText(anyTerm);
        search.btnAny()->setChecked(true);
        const double t = BareSql::Best(repeat, {}, [&] { search.LoadSearchResults(); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] {
            // The search is repeated inside the lambda, so the bare time covers finding the ids,
            // writing them and reading the list rows, the same span of work as the filled list.
            BareSql::PutIds(QStringLiteral("BareIds"), bareNameTerm(anyTerm));
            rows = bareListRows();
        });
        results.push_back({QStringLiteral("any search \"%1\", list filled").arg(anyTerm), page->RowCount(), t, b});
        (void)rows;
    }
    {
        // Two terms both found: the pair whose intersection comes nearest the goal.
        QString a;
        QString c;
        qint64 bestDistance = -1;
        // Two separate slices of the list, so no term is paired with itself and no pair is tried
        // twice, in either order.
        for (const QString& x : candidates.mid(0, 10))
            for (const QString& y : candidates.mid(10)) {
                // Both searches run anew for each of the 140 pairs. This is slow but untimed.
                const std::vector<qint64> ix = bareNameTerm(x);
                const std::vector<qint64> iy = bareNameTerm(y);
                std::vector<qint64> both;
                // Both inputs ascend by Id, as the call requires, and so does the result.
                std::set_intersection(ix.begin(), ix.end(), iy.begin(), iy.end(), std::back_inserter(both));
                const qint64 d = std::llabs(static_cast<qint64>(both.size()) - goal);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    a = x;
                    c = y;
                }
            }
        AdvanceSearch search;
        // The semicolon separates the two terms in the one name field.
        search.NameList()->setText(a + QLatin1Char(';') + c);
        search.btnAll()->setChecked(true);
        const double t = BareSql::Best(repeat, {}, [&] { search.LoadSearchResults(); });
        const double b = BareSql::Best(repeat, {}, [&] {
            // The bare form also runs two searches and intersects them in memory; only the ids
            // common to both reach the temporary table.
            const std::vector<qint64> ix = bareNameTerm(a);
            const std::vector<qint64> iy = bareNameTerm(c);
            std::vector<qint64> both;
            std::set_intersection(ix.begin(), ix.end(), iy.begin(), iy.end(), std::back_inserter(both));
            BareSql::PutIds(QStringLiteral("BareIds"), both);
            bareListRows();
        });
        results.push_back({QStringLiteral("all search \"%1;%2\", list filled").arg(a, c), page->RowCount(), t, b});
    }

    // ---- surname analysis ----------------------------------------------------------------
    const QVector<qint64> listed = Globals::GetProfileRelatives(profile, false);
    // Copied once here, so the bare runs do not pay for the change of container.
    const std::vector<qint64> listedStd(listed.cbegin(), listed.cend());
    std::printf("analysed relatives: %lld\n", static_cast<long long>(listed.size()));
    SurnameAnalysisContainer* surnames = page->SurnameAnalysis();
    // The first run stores the missing standard surnames; the timed runs find them stored.
    surnames->LoadSurnames(listed);
    {
        const double t = BareSql::Best(repeat, {}, [&] { surnames->LoadSurnames(listed); });
        const double b = BareSql::Best(repeat, {}, [&] {
            BareSql::PutIds(QStringLiteral("BareIds"), listedStd);
            // length() of NULL is NULL, so the test on Name drops missing names as well as empty
            // ones, while ifnull makes a missing standard surname count as an empty one. This read
            // looks for entries still lacking a surname; the next one fetches those that have it.
            BareSql::Step(QStringLiteral("SELECT a.Id, a.Surname FROM Ahnentafel a WHERE a.RelativeId IN (SELECT Id FROM "
                                         "temp.BareIds) AND length(a.Name) > 0 AND ifnull(a.StdSurname, '') = ''"));
            BareSql::Step(QStringLiteral("SELECT t.Id, a.StdSurname FROM temp.BareIds t JOIN Ahnentafel a ON "
                                         "a.RelativeId = t.Id WHERE length(a.Name) > 0 AND length(a.StdSurname) > 0"));
        });
        results.push_back({QStringLiteral("LoadSurnames"), surnames->Surnames.size(), t, b});
    }
    // Stays empty when no surname was loaded.
    QString commonest;
    {
        // Counts runs of neighbouring equal surnames, so it relies on the list keeping equal ones
        // together. For Berg, berg, Dahl the first run ends at 2 and sets best to 2; the second,
        // of length 1, does not beat it. An entry always equals itself, so end passes i and the
        // loop moves on. On a tie the earlier surname stays.
        qint64 best = 0;
        for (qsizetype i = 0; i < surnames->Surnames.size();) {
            qsizetype end = i;
            while (end < surnames->Surnames.size() &&
                   surnames->Surnames.at(end).compare(surnames->Surnames.at(i), Qt::CaseInsensitive) == 0)
                ++end;
            if (end - i > best) {
                best = end - i;
                commonest = surnames->Surnames.at(i);
            }
            i = end;
        }
        const double t = BareSql::Best(repeat, {}, [&] { surnames->GetSurnameRelatives(commonest); });
        std::vector<qint64> ids;
        // Surnames and SurnameIds run in parallel: the same index names one pedigree entry's
        // surname and its relative.
        for (qsizetype i = 0; i < surnames->Surnames.size(); ++i)
            if (surnames->Surnames.at(i).compare(commonest, Qt::CaseInsensitive) == 0)
                ids.push_back(surnames->SurnameIds.at(i));
        // A relative can carry the surname on several entries, and a repeated id would join all of
        // its entries again. unique() removes only neighbours, hence the sort first: 7, 3, 7
        // becomes 3, 7, 7 and then 3, 7.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        const double b = BareSql::Best(repeat, {}, [&] {
            BareSql::PutIds(QStringLiteral("BareIds"), ids);
            // Gives one row per pedigree entry with the surname, not one per relative. The profile
            // has to be bound first, for the note columns, and the surname second.
            BareSql::Step(QStringLiteral("SELECT a.Id, a.RelativeId, a.Name, a.BirthYear, a.BirthPlace, a.DeathYear, "
                                         "a.DeathPlace, a.GrpName, r.Relative_Name, r.Data_Source, r.FamilyGroup, "
                                         "r.Short_Note, %1 FROM temp.BareIds t JOIN Ahnentafel a ON a.RelativeId = t.Id "
                                         "JOIN Relatives r ON r.Id = a.RelativeId WHERE lower(a.StdSurname) = lower(?2) "
                                         "ORDER BY a.Id")
                              .arg(QLatin1String(kNoteColumns)),
                          {BareSql::Int(profile), BareSql::Text(commonest)});
        });
        results.push_back({QStringLiteral("GetSurnameRelatives \"%1\"").arg(commonest),
                           surnames->RelativeListModel()->RowCount(), t, b});
    }

    // ---- family groups -------------------------------------------------------------------
    GroupAnalysisContainer* groups = page->GroupAnalysis();
    groups->LoadRelatives(listed, false); // creates the lookup index once
    // In this numbering the father of entry n is 2n and the mother 2n + 1, so the entry at 5 looks
    // up 10 and 11. A parent that is not recorded gives NULL; of duplicates the lowest Id is
    // taken.
    const QString bareGroups = QStringLiteral(
        "SELECT a.RelativeId, a.Sequence, a.GrpName, (SELECT f.Name FROM Ahnentafel f WHERE f.RelativeId = "
        "a.RelativeId AND f.Sequence = 2 * a.Sequence ORDER BY f.Id LIMIT 1), (SELECT m.Name FROM Ahnentafel m WHERE "
        "m.RelativeId = a.RelativeId AND m.Sequence = 2 * a.Sequence + 1 ORDER BY m.Id LIMIT 1) FROM temp.BareIds t "
        "JOIN Ahnentafel a ON a.RelativeId = t.Id WHERE length(a.GrpName) > 0");
    for (bool profileOnly : {false, true}) {
        const double t = BareSql::Best(repeat, {}, [&] { groups->LoadRelatives(listed, profileOnly); });
        const double b = BareSql::Best(repeat, {}, [&] {
            // Both passes read the groups of all the listed relatives; the profile pass adds only
            // the read of the profile's own group names.
            BareSql::PutIds(QStringLiteral("BareIds"), listedStd);
            if (profileOnly)
                BareSql::Step(QStringLiteral("SELECT GrpName FROM ProfileAhnentafel WHERE ProfileId = ?"),
                              {BareSql::Int(profile)});
            BareSql::Step(bareGroups);
        });
        results.push_back({profileOnly ? QStringLiteral("LoadRelatives, profile groups")
                                       : QStringLiteral("LoadRelatives, common groups"),
                           groups->GroupListModel()->RowCount(), t, b});
    }
    // The loop ended on the profile's groups. The common groups are loaded again because the
    // choice of the largest, and the ids gathered from Grp and GrpData, read what the container
    // holds now.
    groups->LoadRelatives(listed, false);
    QString largest;
    {
        // Starts below zero so that even a group counted as 0 can be chosen; column 0 holds the
        // name and column 1 the count.
        qint64 most = -1;
        const AnalysisListModel* g = groups->GroupListModel();
        for (int r = 0; r < g->RowCount(); ++r)
            if (g->Cell(r, 1).toLongLong() > most) {
                most = g->Cell(r, 1).toLongLong();
                largest = g->Cell(r, 0);
            }
        // Everything from here on works on this group, so without one the run stops.
        if (largest.isEmpty())
            fail("no common group");
        const double t = BareSql::Best(repeat, {}, [&] { groups->GetGrpRelatives(largest); });
        std::vector<qint64> ids;
        // Grp and GrpData are parallel too. The ids stay in the order of the list, and the
        // statement below keeps it through Pos.
        for (qsizetype i = 0; i < groups->Grp.size(); ++i)
            if (groups->Grp.at(i).compare(largest, Qt::CaseInsensitive) == 0)
                ids.push_back(groups->GrpData.at(i).relativeId);
        const double b = BareSql::Best(repeat, {}, [&] {
            BareSql::PutIds(QStringLiteral("BareIds"), ids);
            BareSql::Step(QStringLiteral("SELECT t.Pos, r.Id, r.Relative_Name, r.Status, r.Data_Source, r.FamilyGroup, "
                                         "r.Short_Note, %1 FROM temp.BareIds t LEFT JOIN Relatives r ON r.Id = t.Id "
                                         "ORDER BY t.Pos")
                              .arg(QLatin1String(kNoteColumns)),
                          {BareSql::Int(profile)});
        });
        results.push_back({QStringLiteral("GetGrpRelatives \"%1\"").arg(largest),
                           groups->RelativeListModel()->RowCount(), t, b});
    }

    GroupCompareContainer* compare = page->GroupCompare();
    // The group and the mode are set once, outside the timed call that follows.
    compare->GrpName()->setText(largest);
    compare->btnSegment()->setChecked(true);
    std::vector<qint64> members;
    {
        const double t = BareSql::Best(repeat, {}, [&] { compare->AddRelatives(); });
        const double b = BareSql::Best(repeat, {}, [&] {
            // The lambda may run several times and the callback appends, so without this the
            // members would pile up. What the last run leaves is the input of the segment list
            // below.
            members.clear();
            // One row per relative, ordered by its first entry in the group. The test on Matches
            // names no profile, so a relative whose segments belong to another profile still
            // becomes a member; it then adds no rows to the segment statements, which join on the
            // profile.
            BareSql::Step(QStringLiteral("SELECT a.RelativeId, min(a.Id) AS First FROM Ahnentafel a WHERE lower(a.GrpName) "
                                         "= lower(?1) AND EXISTS (SELECT 1 FROM RelativeToProfile p WHERE p.RelativeId = "
                                         "a.RelativeId AND p.ProfileId = ?2) AND EXISTS (SELECT 1 FROM Matches m WHERE "
                                         "m.RelativeId = a.RelativeId) GROUP BY a.RelativeId ORDER BY First"),
                          {BareSql::Text(largest), BareSql::Int(profile)},
                          [&](sqlite3_stmt* s) { members.push_back(sqlite3_column_int64(s, 0)); });
            BareSql::PutIds(QStringLiteral("BareIds"), members);
            BareSql::Step(QStringLiteral("SELECT t.Pos, r.Id, r.Relative_Name, r.Short_Note, %1 FROM temp.BareIds t "
                                         "LEFT JOIN Relatives r ON r.Id = t.Id ORDER BY t.Pos")
                              .arg(QLatin1String(kNoteColumns)),
                          {BareSql::Int(profile)});
        });
        results.push_back({QStringLiteral("AddRelatives \"%1\"").arg(largest), compare->RelativeListModel()->RowCount(),
                           t, b});
    }
    {
        QTableView* list = compare->RelativeListBox();
        // Selecting everything fills the segment list. The selection is cleared before it because
        // selectAll() on a full selection changes nothing, and Qt then signals no change of
        // selection.
        const double t = BareSql::Best(repeat, [&] { list->selectionModel()->clearSelection(); }, [&] { list->selectAll(); });
        const double b = BareSql::Best(repeat, {}, [&] {
            BareSql::PutIds(QStringLiteral("BareIds"), members);
            BareSql::Step(QStringLiteral("SELECT m.RelativeId, m.Grp, m.Side, m.Chr, m.Start_Point, m.End_Point, m.cMs, "
                                         "r.Relative_Name FROM temp.BareIds t JOIN Matches m ON m.RelativeId = t.Id AND "
                                         "m.ProfileId = ?1 LEFT JOIN Relatives r ON r.Id = m.RelativeId ORDER BY t.Pos, "
                                         "m.Id"),
                          {BareSql::Int(profile)});
        });
        results.push_back({QStringLiteral("segment list of the group"), compare->SegmentListModel()->RowCount(), t, b});

        // Where the segment list's time goes, each step beside its bare form: the ids
        // written, and the rows read and made into cells beside the statement stepped.
        const QVector<qint64> ids(members.cbegin(), members.cend());
        // Must come before the next entry: its page form fills temp.CompareIds, which the bare
        // statement there reads.
        spans.push_back({QStringLiteral("ids into the temporary table"), ids.size(),
                         BareSql::Best(repeat, {}, [&] { Analysis::PutIds("CompareIds", ids); }),
                         BareSql::Best(repeat, {}, [&] { BareSql::PutIds(QStringLiteral("BareIds"), members); })});
        spans.push_back({QStringLiteral("segments read into cells"), compare->SegmentListModel()->RowCount(),
                         BareSql::Best(repeat, {}, [&] { Analysis::ProfileSegments(ids, profile); }),
                         BareSql::Best(repeat, {}, [&] {
                             // SQLite does not reorder a CROSS JOIN, so the ids stay the outer
                             // loop and Matches is looked up once for each of them. The bare
                             // statement of the whole step above leaves that choice to the
                             // planner.
                             BareSql::Step(QStringLiteral("SELECT m.RelativeId, m.Grp, m.Side, m.Chr, m.Start_Point, "
                                                          "m.End_Point, m.cMs, r.Relative_Name FROM temp.CompareIds t "
                                                          "CROSS JOIN Matches m ON m.RelativeId = t.Id AND m.ProfileId "
                                                          "= ?1 LEFT JOIN Relatives r ON r.Id = m.RelativeId ORDER BY "
                                                          "t.Pos, m.Id"),
                                           {BareSql::Int(profile)});
                         })});
    }

    BareSql::PrintResults(results);
    // A table of its own, because these times are already contained in the segment list's entry
    // above.
    std::printf("\nsteps of the segment list\n");
    BareSql::PrintResults(spans);
    return 0;
}
