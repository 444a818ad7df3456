#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MatchListBox.h"
#include "shared/SelectBy.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <cstdio>
#include <cstdlib>
#include <vector>

// The DNA Comparison tab's overlapping list on the heavy database, headless, each fill
// timed beside the bare SQL it needs in the same run on the same connection: the segment
// displays (overlapping, triangulations, ICW) of a 40 Mb stretch of chromosome 1 with the
// relationship column on, against the overlap lookup's statement and the shown relative's
// Triangulations rows, which every mode reads for that column; the all-ICW view of a relative with
// about 2,000 partners against those rows and the partners' summary rows; one mutual step
// against the selected relative's rows.
//
//     bench_overlap [--small | --scale=X] [--repeat=N]

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_overlap: %s\n", what);
    std::exit(1);
}

qint64 integer(const QString& sql, const QVariantList& params = {})
{
    auto r = app().GetData(sql, params);
    return r ? r->value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 5);
    const int repeat = session.repeat;
    // This benchmark adds triangulations: a private copy.
    session.openHeavyCopy();

    const qint64 profile = HeavyDatabase::ListedProfile;
    const double start = 60.0, end = 100.0;
    // The relative of the profile with the most ICW partners (the generator's hubs have
    // about 2,000), shown on the Relative page.
    const qint64 hub = integer(QStringLiteral(
        "SELECT t.RelativeId1 FROM Triangulations t JOIN RelativeToProfile p ON p.RelativeId = t.RelativeId1 AND "
        "p.ProfileId = ? GROUP BY t.RelativeId1 ORDER BY count(*) DESC LIMIT 1"),
                               {profile});
    if (hub < 0)
        fail("no relative with ICW partners");

    // Extra data: the hub triangulates on the stretch with every third relative listed on it,
    // so the triangulation display lists hundreds of rows and the relationship column sums.
    std::vector<std::vector<BareSql::Bind>> rows;
    {
        auto r = app().GetData(QStringLiteral("SELECT DISTINCT RelativeId FROM Matches WHERE ProfileId = ? AND Chr = 1 "
                                              "AND Start_Point < ? AND End_Point > ?"),
                               {profile, end, start});
        for (int i = 0; r && !r->eof(); r->next(), ++i)
            if (i % 3 == 0)
                rows.push_back({BareSql::Int(hub), BareSql::Int(r->value(0).toLongLong()), BareSql::Int(1), BareSql::Real(55.0),
                                BareSql::Real(105.0), BareSql::Real(25.0)});
    }
    BareSql::Write(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point, "
                                  "cMs, MatchSource) VALUES (?, ?, ?, ?, ?, ?, 2)"),
                   rows);

    Main& window = session.window(profile);
    RelativeContainer* page = window.RelativePage();
    MRCAContainer* panel = page->AssignMRCAs();
    page->RelativeId = hub;
    page->RelativeName()->setText(QStringLiteral("Hub"));
    session.application().Options->CalcRelationship = true;
    MatchListBox* list = panel->OverlappingSegmentList();
    namespace Mode = Globals::eSelectBy;

    std::vector<BareSql::Result> results;
    const QString overlap =
        QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? AND Start_Point < ? AND End_Point > ?");
    const std::vector<BareSql::Bind> overlapBinds{BareSql::Int(profile), BareSql::Int(1), BareSql::Real(end),
                                                  BareSql::Real(start)};
    const QString hubRows = QStringLiteral("SELECT * FROM Triangulations WHERE RelativeId1 = ? OR RelativeId2 = ?");
    const auto bareRowsOf = [&](qint64 id) { return BareSql::Step(hubRows, {BareSql::Int(id), BareSql::Int(id)}); };
    const double bareOverlapAndRows = BareSql::Best(repeat, {}, [&] {
        BareSql::Step(overlap, overlapBinds);
        bareRowsOf(hub);
    });
    const auto segments = [&](const char* name, qint64 mode, double bare) {
        panel->SelectBy = mode;
        const double t =
            BareSql::Best(repeat, {}, [&] { panel->LoadOverlappingSegments(profile, 1, start, end, mode); });
        results.push_back({QLatin1String(name), list->RowCount(), t, bare});
    };
    // The relationship column is on: the overlapping display reads the shown relative's rows too.
    segments("overlapping 60.0-100.0 on chromosome 1", Mode::Overlapping, bareOverlapAndRows);
    segments("triangulations 60.0-100.0 on chromosome 1", Mode::Triangulations, bareOverlapAndRows);
    segments("ICW 60.0-100.0 on chromosome 1", Mode::ICW, bareOverlapAndRows);

    // The all-ICW view: the hub's rows and its partners' summary rows.
    QJsonArray partners;
    {
        auto r = app().GetData(QStringLiteral("SELECT RelativeId2 FROM Triangulations WHERE RelativeId1 = ? UNION "
                                              "SELECT RelativeId1 FROM Triangulations WHERE RelativeId2 = ?"),
                               {hub, hub});
        for (; r && !r->eof(); r->next())
            partners.append(r->value(0).toLongLong());
    }
    const QString json = QString::fromUtf8(QJsonDocument(partners).toJson(QJsonDocument::Compact));
    const double bareAll = BareSql::Best(repeat, {}, [&] {
        bareRowsOf(hub);
        BareSql::Step(QStringLiteral("SELECT * FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId IN "
                                     "(SELECT value FROM json_each(?))"),
                      {BareSql::Int(profile), BareSql::Text(json)});
    });
    const auto allICW = [&] {
        panel->SelectBy = Mode::AllICW;
        panel->MutuallyICW = false;
        panel->ShowAllICWs();
    };
    const double all = BareSql::Best(repeat, {}, allICW);
    results.push_back({QStringLiteral("all ICW relatives"), list->RowCount(), all, bareAll});

    // One mutual step on the listed partner with the most rows of its own.
    int chosen = -1;
    qint64 chosenRows = -1;
    for (int r = 0; r < list->RowCount(); ++r) {
        const qint64 id = list->RowTag(r).toLongLong();
        if (id == hub)
            continue;
        const qint64 n = integer(QStringLiteral("SELECT count(*) FROM Triangulations WHERE RelativeId1 = ? OR "
                                                "RelativeId2 = ?"),
                                 {id, id});
        if (n > chosenRows) {
            chosenRows = n;
            chosen = r;
        }
        if (r > 200)
            break;
    }
    if (chosen < 0) {
        std::fprintf(stderr, "hub %lld: %d rows listed\n", static_cast<long long>(hub), list->RowCount());
        fail("no partner listed");
    }
    const qint64 selected = list->RowTag(chosen).toLongLong();
    const double bareStep = BareSql::Best(repeat, {}, [&] { bareRowsOf(selected); });
    const double step = BareSql::Best(
        repeat,
        [&] {
            allICW();
            for (int r = 0; r < list->RowCount(); ++r)
                if (list->RowTag(r).toLongLong() == selected)
                    list->SetListIndex(r);
            panel->MutuallyICW = true;
        },
        [&] { panel->ShowAllICWs(); });
    results.push_back({QStringLiteral("one mutual ICW step"), list->RowCount(), step, bareStep});

    BareSql::PrintResults(results);
    return 0;
}
