#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "shared/SelectBy.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"


#include <vector>

// The segment grid's reload on the heavy database, timed beside the bare SQL it needs in the
// same run: chromosome 1 of the listed profile (notes off and on, right after a write, which
// makes the grid read the relatives' facts again, and the display of relatives unique to the
// profile) against the plain chromosome query, and the overlap display against the overlap
// query, each prepared and stepped to the end on the same connection.
//
//     bench_segment_grid [--small | --scale=X] [--repeat=N]

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 5);
    const int repeat = session.repeat;
    App& application = session.application();
    // The schema step of the open adds the program's newest indexes: a private copy.
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    MatchGridContainer* grid = window.MatchPage();
    grid->btnChr()->SetListIndex(0); // chromosome 1, and a first reload that warms the cache
    MatchListBox* list = grid->MatchListBox();
    UserOptions& o = *application.Options;
    namespace Mode = Globals::eSelectBy;

    const QString chromosome =
        QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? ORDER BY Chr, Start_Point, End_Point");
    const std::vector<BareSql::Bind> chromosomeBinds{BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(1)};
    qint64 read = 0;
    const double bareChr = BareSql::Best(repeat, {}, [&] { read = BareSql::Step(chromosome, chromosomeBinds); });

    std::vector<BareSql::Result> results;
    const auto reload = [&](const char* name, qint64 mode, bool notes, const std::function<void()>& prepare,
                            double bare, qint64 bareRows) {
        o.DisplayNotes = notes;
        grid->DisplayOption = mode;
        const double t = BareSql::Best(repeat, prepare, [&] { grid->AddMatches(); });
        Q_UNUSED(bareRows);
        results.push_back({QLatin1String(name), list->RowCount(), t, bare});
    };
    reload("chromosome 1, notes off", Mode::FullDisplay, false, {}, bareChr, read);
    reload("chromosome 1, notes on", Mode::FullDisplay, true, {}, bareChr, read);
    // After any write the relatives' names, statuses and tree roots are read again.
    reload("chromosome 1, notes off, after a write", Mode::FullDisplay, false,
           [&] { application.db->exec(QStringLiteral("UPDATE Settings SET Id = Id")); }, bareChr, read);
    reload("chromosome 1, relatives unique to the profile", Mode::UniqueToProfile, false, {}, bareChr, read);

    // The overlap display of a long stretch in the middle of chromosome 1, against the
    // statement of the overlap lookup.
    grid->Chr = 1;
    grid->StartPoint = 60.0;
    grid->EndPoint = 160.0;
    grid->RelativeId = -1;
    const QString overlap =
        QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? AND Start_Point < ? AND End_Point > ?");
    const std::vector<BareSql::Bind> overlapBinds{BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(1),
                                                  BareSql::Real(160.0), BareSql::Real(60.0)};
    const double bareOverlap = BareSql::Best(repeat, {}, [&] { read = BareSql::Step(overlap, overlapBinds); });
    reload("overlap 60.0-160.0 on chromosome 1", Mode::Overlapping, false, {}, bareOverlap, read);

    BareSql::PrintResults(results);
    return 0;
}
