#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentMapContainer.h"
#include "shared/SelectSegments.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The Segments page's full rebuild (23 strip selections with their bars, the group list and
// the sorted list) and the segment grid's single-chromosome map on chromosome 1, each
// timed beside the bare SQL it needs: per chromosome the indexed selects of the stored map
// segments and of the DNA segments that give derived ones (relative joined), read to the
// end. Both on the heavy user's database, in the same process. Then the whole window
// painted (grabbed) over the Segments page and over the Chromosomes page as they are shown.
//
//     bench_segments [--small | --scale=X] [runs]      (5 runs by default)

namespace {

// The best of the runs, in milliseconds.
double best(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

qint64 bareSelects(qint64 profile, qint64 chr)
{
    Database& db = *app().db;
    qint64 rows = 0;
    for (const QString& sql : {Globals::StoredMapSegmentsQuery(true), Globals::DerivedMapSegmentsQuery(true)}) {
        QueryResult r = db.query(sql, {profile, chr});
        if (r.rows)
            for (; !r.rows->eof(); r.rows->next())
                ++rows;
    }
    return rows;
}

void report(const char* what, double work, double bare)
{
    std::printf("%-34s %10.1f ms   bare SQL %10.1f ms   ratio %5.2f\n", what, work, bare, bare > 0 ? work / bare : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    App& application = session.application();
    session.openHeavyCopy();

    // The shared database gives the listed profile about half a million DNA segments; the
    // copy here gets a million, the extra ones beside the relatives' own (shifted by 0.05
    // Mb), and a tenth of the relatives the status "MRCA".
    {
        Database& db = *application.db;
        Transaction t(db);
        QueryResult n = db.query(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = ?"),
                                 {HeavyDatabase::ListedProfile});
        qint64 have = n.hasRows() ? n.rows->value(0).toLongLong() : 0;
        const QString copy = QStringLiteral(
            "INSERT INTO Matches (ProfileId, RelativeId, Profile_Name, Relative_Name, Match_Source, Side, Grp, Chr, "
            "Start_Point, End_Point, cMs, SNPs, Notes, Maternal_MRCA, Paternal_MRCA, isHidden, Date_Added) "
            "SELECT ProfileId, RelativeId, Profile_Name, Relative_Name, Match_Source, Side, Grp, Chr, Start_Point + ?, "
            "End_Point + ?, cMs, SNPs, Notes, Maternal_MRCA, Paternal_MRCA, isHidden, Date_Added FROM Matches "
            "WHERE ProfileId = ? ORDER BY Id LIMIT ?");
        for (double shift = 0.05; have > 0 && have < 1000000; shift += 0.05) {
            db.exec(copy, {shift, shift, HeavyDatabase::ListedProfile, 1000000 - have});
            QueryResult again = db.query(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = ?"),
                                         {HeavyDatabase::ListedProfile});
            have = again.hasRows() ? again.rows->value(0).toLongLong() : 1000000;
        }
        db.exec(QStringLiteral("UPDATE Relatives SET Status = 5 WHERE Id % 10 = 0"));
        t.commit();
    }

    Main& main = session.window();
    main.LoadProfileNames();
    main.SetProfile(HeavyDatabase::ListedProfile);
    const qint64 profile = HeavyDatabase::ListedProfile;
    SegmentContainer* page = main.SegmentPage();
    for (const char* table : {"Matches", "Segments"}) {
        QueryResult n = application.db->query(QStringLiteral("SELECT count(*) FROM %1 WHERE ProfileId = ?").arg(QLatin1String(table)),
                                              {profile});
        std::printf("%s rows of profile %lld: %lld\n", table, static_cast<long long>(profile),
                    n.hasRows() ? static_cast<long long>(n.rows->value(0).toLongLong()) : 0LL);
    }

    // The first rebuild widens stored map segments that derived ones reach; later ones write
    // nothing, as every rebuild after the first in a user's session.
    page->LoadSegmentMap();
    std::printf("map segments of profile %lld: %lld, listed %d\n", static_cast<long long>(profile),
                static_cast<long long>(page->MapSegments.size()), page->SegmentList()->model()->rowCount());

    qint64 rows = 0;
    const double bareMap = best(runs, [&] {
        rows = 0;
        for (qint64 chr = 1; chr <= 23; ++chr)
            rows += bareSelects(profile, chr);
    });
    const double pageMap = best(runs, [&] { page->LoadSegmentMap(); });
    std::printf("rows read by the bare selects: %lld\n", static_cast<long long>(rows));
    report("LoadSegmentMap", pageMap, bareMap);
    // A visit that finds nothing the map shows changed since it was drawn keeps it.
    const double unchanged = best(runs, [&] { page->OnPageChange(); });
    std::printf("%-34s %10.1f ms\n", "visit with nothing changed", unchanged);

    CustomPopupMenu* chr = main.MatchPage()->btnChr();
    {
        const QSignalBlocker block(chr);
        chr->setCurrentIndex(0);
    }
    SegmentMapContainer* map = main.ChrMap();
    const double bareChr = best(runs * 4, [&] { bareSelects(profile, 1); });
    const double chrMap = best(runs * 4, [&] { map->AddMapSegments(); });
    report("ChrMap on chromosome 1", chrMap, bareChr);

    // The whole window painted over each segment page as shown, as a long command repaints
    // it twice a second: drawn from what the page has read, with no query.
    main.resize(1280, 800);
    main.show();
    QApplication::processEvents();
    for (const auto& [index, name] : {std::pair{int(Main::SegmentsIndex), "Segment Map"},
                                      std::pair{int(Main::MatchIndex), "Chromosomes"}}) {
        main.myPagePanel()->SetValue(index);
        QApplication::processEvents();
        const double paint = best(runs, [&] { main.grab(); });
        std::printf("%-34s %10.1f ms\n", (std::string("window painted over ") + name).c_str(), paint);
    }
    return 0;
}
