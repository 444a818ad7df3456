/*
 * Prepares one database state, then takes three measurements in a row, each adding a label, a row
 * count, a program time and a bare SQL time to one result list that is printed at the end. The
 * preparation has a fixed order because later steps read what earlier ones wrote: the statuses
 * decide the group, the group decides the pedigree entry, and both decide the relative for the
 * segment list. The first measurement builds windows of its own, while the other two share one
 * window and drive it by changing the selection in its relative list. A missing precondition ends
 * the process before any result is printed.
 */
#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

// The DNA confirmation window on the heavy database, headless: filling it for a couple of a
// large group, the segment list of a relative with about 40 segments and the mutual-ICW list
// of three relatives, each timed beside the bare SQL that reads the same rows, in the same
// run on the same connection. The pedigree's group names, the statuses, three family-group
// relatives with their ICW partners and "Archived" keys are added to a fresh copy here.
//
//     bench_confirm [--small | --scale=X] [--repeat=N]

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_confirm: %s\n", what);
    std::exit(1);
}

// Reads column 0 of each row as a 64-bit integer and keeps the order of the query, so callers that
// need sorted ids must ask for ORDER BY.
std::vector<qint64> ids(const QString& sql, const std::vector<BareSql::Bind>& binds = {})
{
    std::vector<qint64> out;
    BareSql::Step(sql, binds, [&](sqlite3_stmt* s) { out.push_back(sqlite3_column_int64(s, 0)); });
    return out;
}

// Keeps the first non-empty value of column 0. No row, or NULL, gives an empty string, which
// callers either test with isEmpty or turn into 0 through toLongLong.
QString text(const QString& sql, const std::vector<BareSql::Bind>& binds = {})
{
    QString out;
    BareSql::Step(sql, binds, [&](sqlite3_stmt* s) {
        if (out.isEmpty())
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    return out;
}

// Select-list fragment put in place of %1 in two bare queries. The query around it must call
// Relatives "r" and bind the profile id as ?1. Each subquery takes the entry with the lowest Id,
// so a relative with several profile entries still gives one row.
const char* kNoteColumns =
    "r.Short_Note, (SELECT p.Specific_Note FROM RelativeToProfile p WHERE p.ProfileId = ?1 AND p.RelativeId = r.Id "
    "ORDER BY p.Id LIMIT 1), (SELECT p.MRCA_Note FROM RelativeToProfile p WHERE p.ProfileId = ?1 AND p.RelativeId = "
    "r.Id ORDER BY p.Id LIMIT 1)";

// Collects the rows into one selection and applies it in a single call, so the list reacts once to
// the complete set and not once per row. Each range runs from the first to the last column. Rows
// must be valid: callers rule out the -1 of rowOf first.
void select(QTableView* list, const QVector<int>& rows)
{
    QItemSelection s;
    for (int r : rows)
        s.select(list->model()->index(r, 0), list->model()->index(r, list->model()->columnCount() - 1));
    list->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

int rowOf(const AnalysisListModel* m, qint64 tag)
{
    for (int r = 0; r < m->RowCount(); ++r)
        if (m->Tag(r) == tag)
            return r;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const double scale = session.scale;
    const int repeat = session.repeat;
    // The changes below go into this copy before the first ConfirmAncestors is built, so the
    // window and the bare SQL read the same rows.
    session.openHeavyCopy();
    session.window(HeavyDatabase::ListedProfile);
    const qint64 profile = HeavyDatabase::ListedProfile;
    const auto P = BareSql::Int(profile);

    // ---- the extra data ------------------------------------------------------------------
    // 5 % of the relatives "MRCA", every twentieth.
    BareSql::Exec(QStringLiteral("UPDATE Relatives SET Status = CASE WHEN Id % 20 = 0 THEN 5 WHEN Status = 5 THEN 0 "
                                 "ELSE Status END"));
    // The group with the most "MRCA" segments of the profile names its couple.
    const QString group = text(QStringLiteral("SELECT lower(m.Grp) FROM Matches m JOIN Relatives r ON r.Id = m.RelativeId "
                                              "WHERE m.ProfileId = ?1 AND m.Grp <> '' AND r.Status = 5 GROUP BY "
                                              "lower(m.Grp) ORDER BY count(*) DESC LIMIT 1"),
                               {P});
    // The name was read through lower(), so later comparisons with Matches.Grp apply lower() to
    // the column as well.
    if (group.isEmpty())
        fail("no group with MRCA segments");
    // The 500 groups on the pedigree, that group on entry 2 (the couple 4 and 5), the others
    // over the following entries in number order.
    QStringList groups;
    // The couple's group is left out here whatever its case, because it is put in front of the
    // list afterwards and would otherwise name two entries.
    BareSql::Step(QStringLiteral("SELECT GroupName FROM GroupNames WHERE lower(GroupName) <> ?1 ORDER BY Id"),
                  {BareSql::Text(group)}, [&](sqlite3_stmt* s) {
                      groups << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                  });
    groups.prepend(group);
    const std::vector<qint64> entries =
        ids(QStringLiteral("SELECT Id FROM ProfileAhnentafel WHERE ProfileId = ?1 AND Seq > 1 ORDER BY Seq"), {P});
    BareSql::Exec(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = '' WHERE ProfileId = 1"));
    std::vector<std::vector<BareSql::Bind>> named;
    // Pairs names and entries by index and stops at the shorter list: 500 names and 30 entries
    // give 30 updates. Index 0 joins the couple's group to the lowest Seq above 1. Each pair holds
    // name, then id, in the order of the placeholders.
    for (size_t i = 0; i < entries.size() && i < size_t(groups.size()); ++i)
        named.push_back({BareSql::Text(groups.at(int(i))), BareSql::Int(entries[i])});
    BareSql::Write(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = ? WHERE Id = ?"), named);
    // The entry number is read back from the table, so AddGroups gets the Seq on which the name
    // was really stored.
    const qint64 n = text(QStringLiteral("SELECT Seq FROM ProfileAhnentafel WHERE ProfileId = ?1 AND GrpName = ?2"),
                          {P, BareSql::Text(group)})
                         .toLongLong();

    // Three keyed relatives of the profile in the couple's family group, each ICW with a
    // band of the profile's relatives (the bands overlap by half), a third of whom hold a
    // key of "Archived".
    const QVector<qint64> listed = Globals::GetProfileRelatives(profile, false);
    // The join gives one row per key, so DISTINCT is needed to get three different relatives. The
    // choice is made before the "Archived" keys go in and so rests on the keys the copy already
    // had.
    const std::vector<qint64> keyed = ids(QStringLiteral("SELECT DISTINCT p.RelativeId FROM RelativeToProfile p JOIN "
                                                         "MatchKeys k ON k.RelativeId = p.RelativeId WHERE p.ProfileId = ?1 "
                                                         "AND p.RelativeId > 3 ORDER BY p.RelativeId LIMIT 3"),
                                          {P});
    if (keyed.size() < 3)
        fail("too few keyed relatives");
    for (qint64 id : keyed)
        BareSql::Write(QStringLiteral("UPDATE Relatives SET Status = 5, FamilyGroup = ? WHERE Id = ?"),
                       {{BareSql::Text(group), BareSql::Int(id)}});
    // At scale 1 the band is 2000 and the bands start at 0, 500 and 1000, covering positions
    // 0-1999, 500-2499 and 1000-2999 of the list. Positions 1000-1999 are thus shared by the
    // three. At scale 0.01 the product is 20 and the minimum of 40 applies.
    const int band = std::max(40, static_cast<int>(2000 * scale));
    std::vector<std::vector<BareSql::Bind>> links;
    std::vector<std::vector<BareSql::Bind>> archived;
    // A relative is not linked to itself, and a band that runs past the end of the list is cut
    // short there.
    for (int k = 0; k < 3; ++k)
        for (int i = k * band / 4; i < k * band / 4 + band && i < listed.size(); ++i)
            if (listed.at(i) != keyed[size_t(k)])
                links.push_back({BareSql::Int(keyed[size_t(k)]), BareSql::Int(listed.at(i))});
    // Twice the band reaches beyond the end of the third band, which lies at one and a half times
    // the band, so the keys spread over the three bands. The id in the key text makes it different
    // for each relative.
    for (int i = 0; i < 2 * band && i < listed.size(); i += 3)
        archived.push_back({BareSql::Int(listed.at(i)), BareSql::Text(QStringLiteral("A%1").arg(listed.at(i)))});
    BareSql::Write(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr) VALUES (?, ?, 2, 0)"),
                   links);
    BareSql::Write(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (?, 5, ?)"), archived);

    // The relative of the group whose segment count on the profile comes nearest 40.
    const qint64 forty = text(QStringLiteral("SELECT m.RelativeId FROM Matches m JOIN Relatives r ON r.Id = m.RelativeId "
                                             "WHERE m.ProfileId = ?1 AND r.Status = 5 AND m.RelativeId IN (SELECT RelativeId "
                                             "FROM Matches WHERE ProfileId = ?1 AND lower(Grp) = ?2) GROUP BY m.RelativeId "
                                             "ORDER BY abs(count(*) - 40), m.RelativeId LIMIT 1"),
                             {P, BareSql::Text(group)})
                            .toLongLong();
    std::printf("group %s on entry %lld, %lld pedigree groups; relative %lld for the segment list\n", qPrintable(group),
                static_cast<long long>(n), static_cast<long long>(named.size()), static_cast<long long>(forty));

    std::vector<BareSql::Result> results;

    // ---- AddGroups -----------------------------------------------------------------------
    {
        // Declared outside the timing call so that the window of the last run is still there for
        // the row count. Each run gets a new window, so AddGroups does not start from a list that
        // is already filled.
        std::unique_ptr<ConfirmAncestors> w;
        const double t = BareSql::Best(repeat, [&] { w = std::make_unique<ConfirmAncestors>(); },
                                       [&] { w->AddGroups(n); });
        const double b = BareSql::Best(repeat, {}, [&] {
            BareSql::Step(QStringLiteral("SELECT Seq, GrpName FROM ProfileAhnentafel WHERE ProfileId = ?1 ORDER BY Id"), {P});
            std::vector<qint64> members;
            QSet<qint64> seen;
            BareSql::Step(QStringLiteral("SELECT m.RelativeId, r.Relative_Name FROM Matches m JOIN Relatives r ON r.Id = "
                                         "m.RelativeId WHERE m.ProfileId = ?1 AND lower(m.Grp) = ?2 AND r.Status = 5"),
                          {P, BareSql::Text(group)}, [&](sqlite3_stmt* s) {
                              const qint64 id = sqlite3_column_int64(s, 0);
                              // A relative comes back once per segment in the group. The set drops
                              // repeats while the vector keeps the order of first appearance: 7,
                              // 9, 7 becomes 7, 9.
                              if (!seen.contains(id)) {
                                  seen.insert(id);
                                  members.push_back(id);
                              }
                          });
            BareSql::PutIds(QStringLiteral("BareIds"), members);
            BareSql::Step(QStringLiteral("SELECT t.Pos, %1 FROM temp.BareIds t JOIN Relatives r ON r.Id = t.Id ORDER BY "
                                         "t.Pos")
                              .arg(QLatin1String(kNoteColumns)),
                          {P});
        });
        results.push_back({QStringLiteral("AddGroups(%1) \"%2\"").arg(n).arg(group), w->RelativeRows()->RowCount(), t, b});
    }

    // ---- the segment list of one relative ----------------------------------------------
    ConfirmAncestors report;
    report.AddGroups(n);
    // The selection works by row number, so the id is first looked up among the rows that
    // AddGroups has listed.
    const int fortyRow = rowOf(report.RelativeRows(), forty);
    if (fortyRow < 0)
        fail("the relative is not listed");
    {
        QTableView* list = report.RelativeListBox();
        // Clearing first makes each run a real change. Selecting the row that is already selected
        // would raise no selection change, and later runs would measure nothing.
        const double t = BareSql::Best(repeat, [&] { list->selectionModel()->clearSelection(); },
                                       [&] { select(list, {fortyRow}); });
        const double b = BareSql::Best(repeat, {}, [&] {
            std::vector<std::vector<double>> own;
            BareSql::Step(QStringLiteral("SELECT Chr, Start_Point, End_Point FROM Matches WHERE ProfileId = ?1 AND "
                                         "RelativeId = ?2"),
                          {P, BareSql::Int(forty)}, [&](sqlite3_stmt* s) {
                              own.push_back({sqlite3_column_double(s, 0), sqlite3_column_double(s, 1),
                                             sqlite3_column_double(s, 2)});
                          });
            // Two segments overlap when each starts before the other ends, so the end is bound to
            // ?3 and the start to ?4. For an own segment 100-200, one at 150-300 matches (150 <
            // 200 and 300 > 100), while one at 200-300 does not, as the comparison is strict.
            for (const auto& s : own)
                BareSql::Step(QStringLiteral("SELECT r.Relative_Name, m.Grp, m.Side, m.Chr, m.Start_Point, m.End_Point, "
                                             "m.cMs, m.RelativeId FROM Matches m JOIN Relatives r ON r.Id = m.RelativeId "
                                             "WHERE m.ProfileId = ?1 AND m.Chr = ?2 AND m.Start_Point < ?3 AND "
                                             "m.End_Point > ?4 AND r.Status = 5"),
                              {P, BareSql::Int(qint64(s[0])), BareSql::Real(s[2]), BareSql::Real(s[1])});
        });
        // The label shows the real count, since the chosen relative is merely the nearest to 40.
        const qint64 segments = ids(QStringLiteral("SELECT Id FROM Matches WHERE ProfileId = ?1 AND RelativeId = ?2"),
                                    {P, BareSql::Int(forty)})
                                    .size();
        results.push_back({QStringLiteral("segment list of a %1-segment relative").arg(segments),
                           report.SegmentRows()->RowCount(), t, b});
    }

    // ---- DisplayICWRelatives for three relatives ------------------------------------------
    report.btnFamilyGroup_Action();
    // Rows are looked up after the family-group action, not carried over from the earlier list,
    // because row numbers hold only for the list as it stands.
    QVector<int> three;
    for (qint64 id : keyed)
        three << rowOf(report.RelativeRows(), id);
    if (three.contains(-1))
        fail("a family-group relative is not listed");
    report.MRCAOnly()->setChecked(false);
    {
        QTableView* list = report.RelativeListBox();
        const double t = BareSql::Best(repeat, [&] { list->selectionModel()->clearSelection(); },
                                       [&] { select(list, three); });
        const double b = BareSql::Best(repeat, {}, [&] {
            std::vector<qint64> common;
            for (size_t k = 0; k < keyed.size(); ++k) {
                // The relative itself joins its partners, so it stays in the common list when the
                // other two are linked to it.
                std::vector<qint64> partners{keyed[k]};
                // A pair may be stored with the relative on either side, so both directions are
                // read.
                for (const char* sql : {"SELECT RelativeId2 FROM Triangulations WHERE RelativeId1 = ?1",
                                        "SELECT RelativeId1 FROM Triangulations WHERE RelativeId2 = ?1"}) {
                    const std::vector<qint64> more = ids(QLatin1String(sql), {BareSql::Int(keyed[k])});
                    partners.insert(partners.end(), more.begin(), more.end());
                }
                // set_intersection needs sorted input, and a partner found in both directions must
                // count once.
                std::sort(partners.begin(), partners.end());
                partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
                // The first list is the starting point; intersecting with the empty initial list
                // would leave nothing. With 1, 2, 3 and then 2, 3, 4 the common list becomes 2, 3.
                if (k == 0) {
                    common = partners;
                } else {
                    // The result goes to a separate vector because the output of set_intersection
                    // must not overlap its inputs.
                    std::vector<qint64> both;
                    std::set_intersection(common.begin(), common.end(), partners.begin(), partners.end(),
                                          std::back_inserter(both));
                    common = both;
                }
            }
            BareSql::PutIds(QStringLiteral("BareIds"), common);
            // EXISTS yields 0 or 1 per relative, so several "Archived" keys do not multiply the
            // rows as a join would.
            BareSql::Step(QStringLiteral("SELECT r.Id, r.Relative_Name, r.FamilyGroup, r.Status, EXISTS (SELECT 1 FROM "
                                         "MatchKeys k WHERE k.RelativeId = r.Id AND k.MatchSource = 5), %1 FROM "
                                         "temp.BareIds t JOIN Relatives r ON r.Id = t.Id ORDER BY t.Pos")
                              .arg(QLatin1String(kNoteColumns)),
                          {P});
        });
        results.push_back({QStringLiteral("DisplayICWRelatives, three relatives"), report.SegmentRows()->RowCount(), t, b});
    }

    BareSql::PrintResults(results);
    return 0;
}
