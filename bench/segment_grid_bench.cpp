#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "shared/SelectBy.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The segment grid's reload on the heavy database, timed beside the bare SQL it needs in the
// same run: chromosome 1 of the listed profile (notes off and on, right after a write, which
// makes the grid read the relatives' facts again, and the display of relatives unique to the
// profile) against the plain chromosome query, and the overlap display against the overlap
// query, each prepared and stepped to the end on the same connection. The best of several
// runs of each is printed with the ratio.
//
//     bench_segment_grid [--small | --scale=X] [runs]

namespace {

// Steps the statement to its end and returns the rows it gave.
qint64 bareSelect(const char* sql, const std::vector<double>& values)
{
    std::lock_guard guard(Database::lock());
    sqlite3* db = app().db->handle();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_double(stmt, static_cast<int>(i + 1), values[i]);
    qint64 rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    return rows;
}

double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void report(const char* name, double grid, qint64 shown, double bare, qint64 read)
{
    std::printf("%-44s grid %8.1f ms (%6lld rows)   bare SQL %8.1f ms (%6lld rows)   ratio %.2f\n", name, grid,
                static_cast<long long>(shown), bare, static_cast<long long>(read), grid / bare);
}

} // namespace

int main(int argc, char** argv)
{
    const double scale = HeavyDatabase::ScaleFromArguments(&argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir home;
    HeavyDatabase::UseHome(home.path());
    App application(argc, argv);
    application.InitializeApp();
    const QString file = HeavyDatabase::Ensure(scale);
    // The schema step of the open adds the program's newest indexes: a private copy.
    HeavyDatabase::Open(HeavyDatabase::FreshCopy(file, home.path()));

    Main window;
    application.setMainSeam(&window);
    window.SetCurrentProfile(HeavyDatabase::ListedProfile);
    MatchGridContainer* grid = window.MatchPage();
    grid->btnChr()->SetListIndex(0); // chromosome 1, and a first reload that warms the cache
    MatchListBox* list = grid->MatchListBox();
    UserOptions& o = *application.Options;
    const double profile = static_cast<double>(HeavyDatabase::ListedProfile);

    const char* chromosome = "SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? ORDER BY Chr, Start_Point, End_Point";
    qint64 read = 0;
    const double bareChr = bestOf(runs, [&] { read = bareSelect(chromosome, {profile, 1}); });

    const auto reload = [&](qint64 mode, bool notes) {
        o.DisplayNotes = notes;
        grid->DisplayOption = mode;
        return bestOf(runs, [&] { grid->AddMatches(); });
    };
    namespace Mode = Globals::eSelectBy;
    double t = reload(Mode::FullDisplay, false);
    report("chromosome 1, notes off", t, list->RowCount(), bareChr, read);
    t = reload(Mode::FullDisplay, true);
    report("chromosome 1, notes on", t, list->RowCount(), bareChr, read);
    // After any write the relatives' names, statuses and tree roots are read again.
    o.DisplayNotes = false;
    grid->DisplayOption = Mode::FullDisplay;
    t = bestOf(runs, [&] {
        application.db->exec(QStringLiteral("UPDATE Settings SET Id = Id"));
        grid->AddMatches();
    });
    report("chromosome 1, notes off, after a write", t, list->RowCount(), bareChr, read);
    t = reload(Mode::UniqueToProfile, false);
    report("chromosome 1, relatives unique to the profile", t, list->RowCount(), bareChr, read);

    // The overlap display of a long stretch in the middle of chromosome 1.
    grid->Chr = 1;
    grid->StartPoint = 60.0;
    grid->EndPoint = 160.0;
    grid->RelativeId = -1;
    const char* overlap = "SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? AND Start_Point < ? AND End_Point > ?";
    const double bareOverlap = bestOf(runs, [&] { read = bareSelect(overlap, {profile, 1, 160.0, 60.0}); });
    t = reload(Mode::Overlapping, false);
    report("overlap 60.0-160.0 on chromosome 1", t, list->RowCount(), bareOverlap, read);

    application.setMainSeam(nullptr);
    return 0;
}
