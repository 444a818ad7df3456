/*
 * Measures what a merge through the Relative page costs over the SQL beneath it, with both sides
 * run in one process on one database. main brings the page to its full list, picks relatives by
 * segment count, has a duplicate made of each and deals the pairs into two lists. The first list
 * goes through the merge panel while a trace sums the time of each statement; the second goes
 * through bareMerge, which sends its SQL through a cache of prepared statements. The sides share
 * the application's connection, so the trace must be off before the bare side starts, and a pair
 * belongs to one list only since a merge uses it up.
 */
#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"
#include "LikeRelatives.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// The unattended merge of the clean-up on the heavy database, headless: AutoMerge folds 200
// duplicates of 50 to 300 segments into their like relatives, timed beside the bare SQL a
// merge needs (the same statements, prepared once, one transaction per pair) on 200 other
// pairs of the same make, in the same run on the same connection. The Relative page lists
// all the profile's relatives meanwhile, as the merge panel copies that list.
//
//     bench_merge [--small | --scale=X] [--pairs=N]
//
// --pairs sets how many pairs each side merges (200 by default), for a profiler.

namespace {

// Ends the process at once; std::exit does not unwind main, so a transaction open at that point is
// never committed.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_merge: %s\n", what);
    std::exit(1);
}

struct Pair
{
    qint64 dup = -1;
    qint64 kept = -1;
    // Counted on the kept relative before its duplicate is made; the sums over both lists later
    // scale the bare time.
    qint64 segments = 0;
};

// The bare statements, each prepared once and reset after every run.
class Statements
{
public:
    // Finalizing needs the connection still open: main declares its Statements after the session,
    // so they are destroyed before it.
    ~Statements()
    {
        for (sqlite3_stmt* s : std::as_const(m_cache))
            sqlite3_finalize(s);
    }
    // Runs the statement with the values; `each` sees every row.
    void run(const char* sql, const std::vector<BareSql::Bind>& binds,
             const std::function<void(sqlite3_stmt*)>& each = {})
    {
        // The key is the address of the text, not its characters, so callers pass string literals
        // or another pointer that stays valid and unchanged. The reference points into the hash,
        // so a row callback must not call run again: a new entry could move the slot.
        sqlite3_stmt*& s = m_cache[sql];
        if (!s && sqlite3_prepare_v2(app().db->handle(), sql, -1, &s, nullptr) != SQLITE_OK)
            fail(sql);
        // SQLite numbers parameters from 1 while the vector starts at 0, hence i + 1 in each bind.
        for (int i = 0; i < static_cast<int>(binds.size()); ++i) {
            const BareSql::Bind& b = binds[static_cast<size_t>(i)];
            switch (b.kind) {
            case BareSql::Bind::Kind::Int:
                sqlite3_bind_int64(s, i + 1, b.i);
                break;
            case BareSql::Bind::Kind::Real:
                sqlite3_bind_double(s, i + 1, b.d);
                break;
            case BareSql::Bind::Kind::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on
                // how long the vector lives.
                sqlite3_bind_text(s, i + 1, b.text.constData(), static_cast<int>(b.text.size()), SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(s, i + 1);
            }
        }
        int rc;
        // Rows are stepped to the end even without a callback, so a read whose result nobody needs
        // still costs its full time.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (each)
                each(s);
        if (rc != SQLITE_DONE)
            fail(sqlite3_errmsg(app().db->handle()));
        // The reset ends the statement, so it holds no read open at COMMIT and can be bound again.
        // It keeps the old values, which is why the bindings are cleared separately.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

private:
    QHash<const char*, sqlite3_stmt*> m_cache;
};

using BareSql::Int;
using BareSql::Real;

// One merge as bare SQL: the reads and writes the merge makes for the pair.
void bareMerge(Statements& st, const Pair& p)
{
    const auto I = [](qint64 v) { return Int(v); };
    // Held from BEGIN to COMMIT, so no other thread that takes this lock can slip a statement into
    // the transaction on the shared connection.
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    st.run("BEGIN", {});
    st.run("SELECT * FROM Relatives WHERE Id = ?", {I(p.kept)});
    st.run("SELECT * FROM Relatives WHERE Id = ?", {I(p.dup)});
    st.run("UPDATE Relatives SET Contact_Email = ? WHERE Id = ?", {BareSql::Text(QStringLiteral("x")), I(p.kept)});
    // Ids are gathered first and the rows updated afterwards, because the update changes
    // RelativeId, the very column the query selects by.
    std::vector<qint64> pages;
    st.run("Select Id, Research_Notes from RelativeNotes where RelativeId = ? Order By DateCreated DESC, DateUpdated DESC",
           {I(p.dup)}, [&](sqlite3_stmt* s) { pages.push_back(sqlite3_column_int64(s, 0)); });
    for (qint64 id : pages)
        st.run("UPDATE RelativeNotes SET RelativeId = ?, Research_Notes = ? WHERE Id = ?",
               {I(p.kept), BareSql::Text(QStringLiteral("merged")), I(id)});
    std::vector<std::pair<qint64, qint64>> summaries;
    // The callback takes columns by position, so it relies on Id and ProfileId being the first two
    // columns of the table.
    st.run("Select * from RelativeToProfile where RelativeId = ? Order By ProfileId, Id", {I(p.dup)},
           [&](sqlite3_stmt* s) { summaries.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)}); });
    for (const auto& [id, profile] : summaries)
        st.run("Select * from RelativeToProfile where RelativeId = ? and ProfileId = ? Order By Id LIMIT 1",
               {I(p.kept), I(profile)});
    struct Seg
    {
        qint64 id, profile, chr;
        double start, end;
    };
    std::vector<Seg> segs;
    st.run("SELECT Id, ProfileId, Chr, Start_Point, End_Point, cMs, SNPs, Match_Source FROM Matches WHERE "
           "RelativeId = ? Order By Chr, Start_Point, End_Point",
           {I(p.dup)}, [&](sqlite3_stmt* s) {
               segs.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                               sqlite3_column_double(s, 3), sqlite3_column_double(s, 4)});
           });
    for (const Seg& s : segs) {
        qint64 target = -1;
        // Finds the first segment of the kept relative that overlaps this one; the strict
        // comparisons leave out segments that only touch. For a duplicate segment 15 to 25, a kept
        // one of 10 to 20 matches (10 < 25 and 20 > 15), while one of 5 to 15 does not, as 15 > 15
        // is false.
        st.run("SELECT Id, Start_Point, End_Point, cMs, SNPs, Match_Source FROM Matches WHERE RelativeId = ? AND "
               "ProfileId = ? AND Chr = ? AND Start_Point < ? AND End_Point > ? ORDER BY Chr, Start_Point, End_Point "
               "ASC LIMIT 1",
               {I(p.kept), I(s.profile), I(s.chr), Real(s.end), Real(s.start)},
               [&](sqlite3_stmt* r) { target = sqlite3_column_int64(r, 0); });
        // With an overlap the kept row is updated and the duplicate's row goes; without one target
        // is still -1 and the row just changes its owner. Either way the duplicate has no segments
        // left after the loop.
        if (target >= 0) {
            st.run("UPDATE Matches SET End_Point = ?, cMs = ? WHERE Id = ?", {Real(s.end), Real(1), I(target)});
            st.run("DELETE FROM Matches WHERE Id = ?", {I(s.id)});
        } else {
            st.run("UPDATE Matches SET RelativeId = ? WHERE Id = ?", {I(p.kept), I(s.id)});
        }
    }
    st.run("UPDATE MatchKeys SET RelativeId = ?, isPrimaryKey = ? WHERE RelativeId = ?", {I(p.kept), I(1), I(p.dup)});
    const char* links = "Select Id, RelativeId1, RelativeId2, Chr, Start_Point, End_Point from Triangulations where "
                        "RelativeId1 = ? or RelativeId2 = ? Order By Chr, Start_Point, End_Point";
    st.run(links, {I(p.kept), I(p.kept)});
    std::vector<qint64> dupLinks;
    st.run(links, {I(p.dup), I(p.dup)}, [&](sqlite3_stmt* s) { dupLinks.push_back(sqlite3_column_int64(s, 0)); });
    for (qint64 id : dupLinks)
        st.run("DELETE FROM Triangulations WHERE Id = ?", {I(id)});
    st.run("Select Id from Ahnentafel where RelativeId = ? LIMIT 1", {I(p.kept)});
    st.run("Delete from Ahnentafel where RelativeId = ?", {I(p.dup)});
    st.run("Select Data_Source, The_URL from RelativeLinks where RelativeId = ? and Type_URL = 'Tree' Order By Id",
           {I(p.dup)});
    st.run("Select l.ProfileId, l.Data_Source, l.The_URL from RelativeLinks l join Profiles p on p.Id = l.ProfileId "
           "where l.RelativeId = ? and l.Type_URL = 'Profile' Order By p.Id, l.Id",
           {I(p.dup)});
    // Segments, notes and keys have moved by now, so their deletes find nothing but are still run
    // for their cost. The Relatives row goes last, after the rows that refer to it.
    for (const char* sql : {"Select Id from Relatives where Id = ?", "Delete from RelativeToProfile where RelativeId = ?",
                            "Delete from MatchKeys where RelativeId = ?", "Delete from Matches where RelativeId = ?",
                            "Delete from Triangulations where RelativeId1 = ?",
                            "Delete from Triangulations where RelativeId2 = ?",
                            "Delete from Ahnentafel where RelativeId = ?", "Delete from RelativeLinks where RelativeId = ?",
                            "Delete from RelativeNotes where RelativeId = ?", "Delete from Relatives where Id = ?"})
        st.run(sql, {I(p.dup)});
    st.run("COMMIT", {});
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    BenchAnswers& answers = session.answers;
    int pairs = 200;
    // The number starts after the 8 characters of the option. Zero, a negative number or text that
    // is no number gives 1 pair.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pairs=", 8) == 0)
            pairs = std::max(1, std::atoi(argv[i] + 8));
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    window.myPagePanel()->SetValue(Main::RelativeIndex);
    RelativeContainer* page = window.RelativePage();
    page->LoadRelativeListOptions();
    CustomPopupMenu* criteria = page->ShowRelativeList();
    const int showAll = criteria->findText(QStringLiteral("Show All Relatives"));
    if (showAll < 0)
        fail("no \"Show All Relatives\" criterion");
    criteria->SetListIndex(showAll);

    // Twice the pairs' count of relatives of the listed profile with 50 to 300 segments, dealt in turn to the
    // program's pairs and to the bare pairs, so both get the same mix.
    std::vector<std::pair<qint64, qint64>> kept;
    // The fixed order and the limit pick the same relatives on each run over the same data; both
    // bounds of the segment count are included.
    BareSql::Step(QStringLiteral("SELECT RelativeId, count(*) AS c FROM Matches WHERE RelativeId > ? AND RelativeId IN "
                                 "(SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ?) GROUP BY RelativeId "
                                 "HAVING c BETWEEN 50 AND 300 ORDER BY RelativeId LIMIT ?"),
                  {Int(HeavyDatabase::ProfileCount), Int(HeavyDatabase::ListedProfile), Int(2 * pairs)},
                  [&](sqlite3_stmt* s) { kept.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)}); });
    // Each side needs at least one pair. With fewer relatives than asked for the run goes on with
    // what there is, and an odd count gives the merge one pair more: 5 relatives make 3 and 2.
    if (kept.size() < 2)
        fail("too few relatives with 50 to 300 segments");
    std::vector<Pair> work;
    std::vector<Pair> bare;
    // One transaction around all the duplicates spares a commit for each, and the work stays
    // outside both timings.
    BareSql::Exec(QStringLiteral("BEGIN"));
    for (size_t i = 0; i < kept.size(); ++i)
        (i % 2 == 0 ? work : bare).push_back({LikeRelatives::Make(kept[i].first), kept[i].first, kept[i].second});
    BareSql::Exec(QStringLiteral("COMMIT"));
    std::printf("%zu like pairs for the merge, %zu for the bare SQL\n", work.size(), bare.size());

    MergeContainer* merge = page->MergeRelatives();
    // The record sets are loaded before the clock starts and owned here, so they outlive the
    // AutoMerge calls that take them by reference.
    std::vector<std::pair<std::unique_ptr<RowSet>, std::unique_ptr<RowSet>>> rows;
    qint64 workSegments = 0;
    for (const Pair& p : work) {
        rows.push_back({Globals::ToRelative(p.dup), Globals::ToRelative(p.kept)});
        workSegments += p.segments;
    }
    int merged = 0;
    // The statements the merge's work runs, by their summed time, so a reload or refresh
    // that dwarfs the merge's own SQL shows by name.
    static QHash<QString, QPair<double, int>> spent;
    // SQLite calls back as each statement finishes, with the statement and a pointer to its run
    // time in nanoseconds. A C callback cannot capture, which is why the hash it fills is static.
    sqlite3_trace_v2(
        app().db->handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void*, void* statement, void* nanoseconds) -> int {
            // sqlite3_sql returns the text with its placeholders, so runs that differ only in
            // bound values add up under one entry.
            auto& e = spent[QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))];
            e.first += static_cast<double>(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e9;
            ++e.second;
            return 0;
        },
        nullptr);
    const double t = BareSql::Seconds([&] {
        for (const auto& [from, to] : rows)
            merged += merge->AutoMerge(*from, *to) ? 1 : 0;
    });
    // A merge that was not committed is only reported; its pair and segments still count in the
    // results below.
    if (merged != static_cast<int>(work.size()))
        std::printf("  note: %d of %zu merges committed\n", merged, work.size());

    // An empty mask with no callback removes the trace, so the bare statements are neither slowed
    // by it nor added to the sums.
    sqlite3_trace_v2(app().db->handle(), 0, nullptr, nullptr);
    {
        std::vector<std::pair<double, QString>> costliest;
        double sql = 0;
        for (auto it = spent.cbegin(); it != spent.cend(); ++it) {
            sql += it.value().first;
            costliest.push_back({it.value().first, QStringLiteral("%1x %2").arg(it.value().second).arg(it.key())});
        }
        std::sort(costliest.begin(), costliest.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        std::printf("SQL of the merge's work %.3f s; costliest statements:\n", sql);
        for (size_t i = 0; i < std::min<size_t>(5, costliest.size()); ++i)
            std::printf("  %.3f s %s\n", costliest[i].first, qPrintable(costliest[i].second.left(160)));
    }
    // The cache starts empty, so the bare time includes preparing each statement once, during the
    // first pairs that need it.
    Statements statements;
    qint64 bareSegments = 0;
    for (const Pair& p : bare)
        bareSegments += p.segments;
    const double b = BareSql::Seconds([&] {
        for (const Pair& p : bare)
            bareMerge(statements, p);
    });
    std::printf("segments of the duplicates: %lld merged, %lld bare\n", static_cast<long long>(workSegments),
                static_cast<long long>(bareSegments));
    // The bare time is scaled to the merge's segment count, as the two lists rarely hold equally
    // many. With 30000 segments merged, 25000 bare and 2.0 s measured, the bare figure becomes 2.4
    // s. The max keeps the division away from zero.
    BareSql::PrintResults({{QStringLiteral("AutoMerge of like pairs"), static_cast<qint64>(work.size()), t,
                            b * static_cast<double>(workSegments) / static_cast<double>(std::max<qint64>(bareSegments, 1))}});
    if (answers.messages + answers.questions > 0)
        std::printf("(%d messages and %d questions were shown)\n", answers.messages, answers.questions);
    return 0;
}
