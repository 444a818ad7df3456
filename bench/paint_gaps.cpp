#include "BenchSession.h"
#include "BareSql.h"
#include "HeavyDatabase.h"
#include "LikeRelatives.h"
#include "ListSelection.h"
#include "WindowWatch.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/options/CleanupWork.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "import/sources/SourceStore.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "records/Sources.h"
#include "shared/SelectSegments.h"
#include "shared/ListGrid.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/MainMenuBar.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sqlcipher/sqlite3.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// How long the main window goes unpainted, and how long a window manager waits for the
// answer to its ping, while a long command runs on the heavy user's database, each command
// taken through the program's own path (the menu, the clean-up routine with its question
// answered, the review list's button, the Profiles page's button):
//
//     bench/run-paint-gaps [--openbox] [--bridge | --reader | --orca] [--small | --scale=X]
//
// brings the Release build (build/release) up to date, runs it on a virtual X display of
// its own (Xvfb on a free display) with the xcb platform, and stops the display again;
// --openbox runs the window manager there too, --bridge the accessibility bus with Qt's
// bridge on, as a screen reader's user has it, --reader a listener there that asks about
// each event as a reader does, --orca the Orca screen reader itself. By hand, on an X display:
//
//     QT_QPA_PLATFORM=xcb DISPLAY=:N build/release/bench/bench_paint_gaps [--small | --scale=X]
//
// On the offscreen platform (no QT_QPA_PLATFORM) the paints are counted, the pings are not.
// KINLOOM_BENCH_ONLY (a comma-separated list of copies, routines, listing, profile, source,
// merge, select, visits, slow, pages, or of the pages profiles, chromosomes and map) runs
// only those groups of commands. The group slow (run with --slow-reads, which puts a stall
// of each read of the database file before the C library; KINLOOM_SLOW_READ_MICROS sets it,
// 2 ms by default) is the Segment Map page's first visit on a disk that stalls.
//
// A paint counts when the window itself gets a paint event (a whole-window repaint paints
// the window and puts all of it on the screen; a repaint of the status line alone paints
// only the line and the panel under it), or when one pass of paint events over its parts
// covers all of its area. The gap runs from the command's start to the first paint, between
// paints, and from the last paint to the command's end.
//
// The pings come from a thread of the benchmark with an X connection of its own: every
// 100 ms a _NET_WM_PING to the main window, as a window manager sends it. The window answers
// by sending the message on to the root window, which the X server hands to the client that
// redirects the root's children, the window manager, and to every client that watches them.
// Where no window manager runs, that thread takes its part (it grants every map and
// configure request as asked, as a plain window manager would); where one runs, it watches
// the root window for the answers. A ping's wait runs from its send to its answer, or to
// the command's end when it is still unanswered then; a window manager takes a window that
// leaves its pings unanswered for some seconds for hung.
//
// A command's time runs from its start until the user is back on the page: the command has
// returned and its closing message is answered. Aim: neither an unpainted gap nor a ping's
// wait over 1 s. The window shows the list of the listed profile, the page a user looks at
// most, for the File commands and the routines that act at once; the clean-up page for the
// review list, the Profiles page for the profile's delete, the import templates' page for
// the removal of a source. Backup, Restore and the decrypted export run again with the
// Profiles page, the Chromosomes page and the Segment Map page on screen, the last two the
// pages that draw the most; a copy with the Segment Map page shown is held to 1.2 times the
// same copy with the Profiles page shown. With the accessibility bridge on, Delete Selected
// Relatives runs with it told that no reader listens and then on, held to 1.2 times; the
// list has the keyboard on a selected row, and the window idles a few seconds before each
// (untimed), as a user who chose the rows pauses, so a reader listening has taken in the
// list's focus when the command starts, as it has on a user's desktop.
//
// The visits: ten times from the Profiles page to the Segment Map page and back, each until
// the page is painted, with the resident memory after each visit; the first visit and the
// fifth are held to twice the map's selection run bare (its two queries read to the end for
// each chromosome, warm), the fifth, where nothing changed since the last, to 0.5 s as well,
// the memory after ten visits to 5% over the first.

namespace {

using namespace WindowWatch;

constexpr double TargetSeconds = 1.0;
struct Figures
{
    const char* name = "";
    double seconds = 0; // until the user is back on the page
    int paints = 0;
    double unpainted = 0; // the longest gap
    double at = 0;        // where it begins, from the command's start
    double ping = -1;     // the longest wait for a ping's answer; -1 when not measured
};

const char* over(double seconds)
{
    return seconds > TargetSeconds ? " OVER" : "";
}

// Once a command that shows a page has returned: the events run until what it left to
// paint is painted, a pass of paint events ended. Returns when the last paint ended; the
// time of the return when nothing was left to paint.
double paintedAfter(const PaintClock& clock, double returned)
{
    constexpr double Idle = 0.2, Longest = 60;
    for (;;) {
        QApplication::processEvents();
        const double t = now(), painted = clock.lastPaintEvent();
        if (painted >= returned ? t - painted > PassSeconds : t - returned > Idle)
            return std::max(returned, painted);
        if (t - returned > Longest) {
            std::fprintf(stderr, "the window still paints %.0f s after the command\n", Longest);
            return t;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs the command and prints its line. With untilPainted the command lasts until the
// window has painted what it showed, as for a page's visit.
Figures timed(PaintClock& clock, WmPings& pings, const char* name, const std::function<void()>& command,
              bool untilPainted = false)
{
    // Starts over a window that is drawn and idle, with every ping so far answered.
    QApplication::processEvents();
    if (pings.running() && !pings.allAnswered(10))
        std::fprintf(stderr, "%s: the window left pings unanswered before it began\n", name);
    clock.watch();
    clock.clear();
    // With KINLOOM_BENCH_MARKS set, a line on standard error when each command begins, for a
    // script that acts on the window meanwhile (a close request under a window manager).
    if (!qEnvironmentVariableIsEmpty("KINLOOM_BENCH_MARKS")) {
        std::fprintf(stderr, "begins: %s\n", name);
        std::fflush(stderr);
    }
    const double start = now();
    command();
    const double end = untilPainted ? paintedAfter(clock, now()) : now();
    Figures f;
    f.name = name;
    f.seconds = end - start;
    const Gap gap = longestGap(clock.paints(), start, end);
    f.paints = gap.paints;
    f.unpainted = gap.longest;
    f.at = gap.at;
    char ping[64] = "pings not measured";
    if (pings.running()) {
        f.ping = pings.longestWait(start, end);
        std::snprintf(ping, sizeof ping, "longest ping wait %.2f s%s", f.ping, over(f.ping));
    }
    std::printf("%-44s back after %6.2f s; %4d paints, longest unpainted gap %.2f s (from %.2f s)%s; %s; "
                "target %.0f s\n",
                name, f.seconds, f.paints, f.unpainted, f.at, over(f.unpainted), ping, TargetSeconds);
    // Line by line, so what ran before a command that never ends is there to read.
    std::fflush(stdout);
    return f;
}

QAction* fileCommand(const char* name)
{
    for (QAction* a : MainMenuBar::Shared()->FileMenu()->actions())
        if (a->data().toString() == QLatin1String(name))
            return a;
    std::fprintf(stderr, "no File command %s\n", name);
    std::exit(1);
}

void expectMessage(BenchAnswers& answers, int before, const QString& text)
{
    if (answers.messages <= before || answers.lastMessage != text) {
        std::fprintf(stderr, "expected the message \"%s\", got %d messages, last \"%s\"\n", qPrintable(text),
                     answers.messages - before, qPrintable(answers.lastMessage));
        std::exit(1);
    }
}

qint64 count(const QString& sql)
{
    QueryResult r = app().db->query(sql);
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}

void expectCount(const char* what, const QString& sql, qint64 expected)
{
    const qint64 n = count(sql);
    if (n != expected) {
        std::fprintf(stderr, "%s: %lld rows, expected %lld\n", what, n, expected);
        std::exit(1);
    }
}

// A source of the user's own, as if their kits of one site had been imported under it: the
// first of the GedMatch relatives moved to it with their segments and keys. Returns its
// name; the segments it holds are put in `segments`.
QString ownSource(qint64 relatives, qint64* segments)
{
    const QString name = QStringLiteral("Own Kits");
    if (!SourceStore::SaveSource(Sources(-1, name, QStringLiteral("OK"), QColor(40, 90, 160), QStringLiteral(".csv"),
                                         QStringLiteral("Relatives;DNA Segments"), QStringLiteral("Not Applicable"), true,
                                         false, false))) {
        std::fprintf(stderr, "the source could not be made\n");
        std::exit(1);
    }
    const qsizetype index = SourceStore::FindSource(name);
    const qint64 code = index < 0 ? -1 : app().SourceList.at(index).SourceCode;
    Database& db = *app().db;
    const QString moved = QStringLiteral(" IN (SELECT Id FROM temp.Moved)");
    const DbError failed = [&] {
        DbError e = db.exec(QStringLiteral("CREATE TEMP TABLE Moved AS SELECT Id FROM Relatives WHERE Data_Source = ? "
                                           "ORDER BY Id LIMIT ?"),
                            {HeavyDatabase::SourceGedMatch, relatives});
        if (!e.failed())
            e = db.exec(QStringLiteral("UPDATE Relatives SET Data_Source = ? WHERE Id") + moved, {code});
        if (!e.failed())
            e = db.exec(QStringLiteral("UPDATE Matches SET Match_Source = ? WHERE RelativeId") + moved, {code});
        if (!e.failed())
            e = db.exec(QStringLiteral("UPDATE MatchKeys SET MatchSource = ? WHERE RelativeId") + moved, {code});
        if (!e.failed())
            e = db.exec(QStringLiteral("DROP TABLE temp.Moved"));
        return e;
    }();
    if (code < 0 || failed.failed()) {
        std::fprintf(stderr, "the source's relatives could not be moved: %s\n", qPrintable(failed.message));
        std::exit(1);
    }
    *segments = count(QStringLiteral("SELECT count(*) FROM Matches WHERE Match_Source = %1").arg(code));
    return name;
}

// A line of a figure set beside the one it is held to: "what: 1.23 s against 1.00 s, 1.23x,
// target 1.2x: OVER".
std::string ratioLine(const char* what, double seconds, double against, double target)
{
    const double ratio = against > 0 ? seconds / against : 0;
    char line[256];
    std::snprintf(line, sizeof line, "%s: %.2f s against %.2f s, %.2fx, target %.1fx: %s", what, seconds, against, ratio,
                  target, ratio <= target ? "met" : "OVER");
    return line;
}

// Runs the query and reads its rows to the end, as a bare selection.
void readAll(const QString& sql, const QVariantList& values)
{
    QueryResult r = app().db->query(sql, values);
    if (r.rows)
        for (; !r.rows->eof(); r.rows->next()) {
        }
}

// The program's resident memory in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? static_cast<double>(pages.at(1).toLongLong()) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6
                            : -1;
}

// The events that a page's showing left, run: what the window does idle afterwards.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double until = now() + 0.3;
    while (now() < until) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 1, true);
    BenchAnswers& answers = session.answers;
    answers.quiet = true;
    answers.answer(QStringLiteral("Delete All Relative and Segment Data"), QStringLiteral("Yes"));
    answers.answer(QStringLiteral("Do you want to permanently remove ALL"), QStringLiteral("Yes"));
    answers.answer(QStringLiteral("Delete All DNA segments for"), QStringLiteral("Yes"));
    answers.answer(QStringLiteral("Delete Profile and DNA Segments"), QStringLiteral("Yes"));
    const QString file = session.openHeavyCopy();
    std::printf("database %s, %.0f MB%s\n", qPrintable(QFileInfo(file).fileName()),
                static_cast<double>(QFileInfo(file).size()) / 1e6, session.scale < 1 ? " (scaled down)" : "");

    Main& window = session.window(HeavyDatabase::ListedProfile);
    window.resize(1280, 800);
    window.show();
    window.btnRelativeList_MouseUp(0, 0);
    QApplication::processEvents();
    PaintClock clock(&window);
    DatabaseCleanup* cleanup = window.OptionsPage()->DatabaseCleanupPage();

    WmPings pings;
    if (!startPings(pings, window))
        return 1;
    std::printf("accessibility bridge %s\n", QAccessible::isActive() ? "on" : "off");

    // Each writing command after the first on a new copy of the heavy file, shown as it was.
    const auto freshCopy = [&](const std::function<void()>& page) {
        app().db->close();
        session.openHeavyCopy();
        window.SetCurrentProfile(HeavyDatabase::ListedProfile);
        page();
    };
    const auto listPage = [&] { window.btnRelativeList_MouseUp(0, 0); };

    // The groups of commands asked for (all of them when none is named).
    const QStringList only = qEnvironmentVariable("KINLOOM_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto runs = [&](const char* group) { return only.isEmpty() || only.contains(QLatin1String(group)); };

    std::vector<Figures> all;
    // The targets that set one figure beside another, printed at the end.
    std::vector<std::string> verdicts;
    // The copy and its check, with the connection closed meanwhile; kept for the restore.
    const QString backup = session.home() + QStringLiteral("/Backup.sqlite");
    int before = 0;
    if (runs("copies")) {
        answers.fileAnswer = backup;
        before = answers.messages;
        all.push_back(timed(clock, pings, "File > Backup Database", [] { fileCommand("BackupDatabase")->trigger(); }));
        expectMessage(answers, before, QFileInfo(file).fileName() + QStringLiteral(" backed up"));

        // The copy, then the copy opened in place of the original.
        const QString copy = session.home() + QStringLiteral("/SavedAs.sqlite");
        answers.fileAnswer = copy;
        before = answers.messages;
        all.push_back(timed(clock, pings, "File > Save As", [] { fileCommand("SaveAs")->trigger(); }));
        expectMessage(answers, before, QFileInfo(copy).fileName() + QStringLiteral(" opened"));
        listPage();

        // The backup copied over the open database (now the saved copy), which opens again.
        answers.fileAnswer = backup;
        before = answers.messages;
        all.push_back(timed(clock, pings, "File > Restore Database", [] { fileCommand("RestoreDatabase")->trigger(); }));
        expectMessage(answers, before, QStringLiteral("Database restored"));
        QFile::remove(backup);
        QFile::remove(copy);
    }
    if (runs("routines")) {
        // Whole-table deletes and a defrag: single long statements.
        freshCopy(listPage);
        before = answers.messages;
        all.push_back(timed(clock, pings, "Routine 12 (segments, triangulations, ICW)", [&] { cleanup->RunRoutine(12); }));
        expectMessage(answers, before, QStringLiteral("DNA Segments, Triangulation and ICW data removed."));

        // On a new copy, so it has the segments to delete as well.
        freshCopy(listPage);
        before = answers.messages;
        all.push_back(timed(clock, pings, "Routine 8 (all relative and segment data)", [&] { cleanup->RunRoutine(8); }));
        expectMessage(answers, before, QStringLiteral("All Relative and DNA Segments data deleted."));
    }

    if (runs("listing")) {
        // Routine 4 over every profile and source lists every segment; its list's Delete All
        // deletes them in slices, then defrags.
        freshCopy([&] {
            window.btnOptions_MouseUp(0, 0);
            window.OptionsPage()->TabCaption_MouseUp(OptionsContainer::CleanupTab);
        });
        const qint64 segments = count(QStringLiteral("SELECT count(*) FROM Matches"));
        all.push_back(timed(clock, pings, "Routine 4 listing (every segment)", [&] { cleanup->RunRoutine(4); }));
        const int listed = cleanup->ReviewList()->rowCount();
        if (listed != segments) {
            std::fprintf(stderr, "routine 4 listed %d of %lld segments\n", listed, segments);
            return 1;
        }
        char deleteAll[64];
        std::snprintf(deleteAll, sizeof deleteAll, "Review list > Delete All (%d segments)", listed);
        all.push_back(timed(clock, pings, deleteAll, [&] { Q_EMIT cleanup->btnCleanUp()->MouseUp(0, 0); }));
        expectCount("segments left after Delete All", QStringLiteral("SELECT count(*) FROM Matches"), 0);
    }

    if (runs("profile")) {
        // The listed profile, the one with the most segments, from the Profiles page.
        freshCopy([&] { window.btnProfiles_MouseUp(0, 0); });
        ProfileContainer* profiles = window.ProfilePage();
        QTableView* profileList = profiles->Profile_Listbox();
        int row = -1;
        for (int r = 0; r < profileList->model()->rowCount(); ++r)
            if (profileList->model()->index(r, 0).data(Globals::RowTagRole).toLongLong() == HeavyDatabase::ListedProfile)
                row = r;
        if (row < 0) {
            std::fprintf(stderr, "the Profiles page does not list profile %lld\n", HeavyDatabase::ListedProfile);
            return 1;
        }
        profileList->selectRow(row);
        QApplication::processEvents();
        const QString ofProfile = QStringLiteral(" WHERE ProfileId = %1").arg(HeavyDatabase::ListedProfile);
        const qint64 profileSegments = count(QStringLiteral("SELECT count(*) FROM Matches") + ofProfile);
        char deleteProfile[64];
        std::snprintf(deleteProfile, sizeof deleteProfile, "Delete Profile (%lld segments)", profileSegments);
        all.push_back(timed(clock, pings, deleteProfile, [&] { Q_EMIT profiles->btnDelete()->MouseUp(0, 0); }));
        expectCount("segments left of the deleted profile", QStringLiteral("SELECT count(*) FROM Matches") + ofProfile, 0);
    }

    // The names of the commands below, kept while their figures are.
    std::deque<std::string> names;
    const auto named = [&](const QString& name) { return names.emplace_back(name.toStdString()).c_str(); };

    if (runs("source")) {
        // A source of the user's own, removed from the import templates' page: each relative's
        // delete is a run of short statements.
        freshCopy([&] {
            window.btnOptions_MouseUp(0, 0);
            window.OptionsPage()->TabCaption_MouseUp(OptionsContainer::TemplateTab);
        });
        qint64 sourceSegments = 0;
        const qint64 ownRelatives = std::max<qint64>(1, static_cast<qint64>(9000 * session.scale));
        const QString ownName = ownSource(ownRelatives, &sourceSegments);
        SourceSetup* sources = window.OptionsPage()->DataTemplates()->AdvancedBox();
        sources->LoadSources();
        const int sourceRow = sources->DeleteSource()->findText(ownName);
        if (sourceRow <= 0) {
            std::fprintf(stderr, "the source is not offered for removal\n");
            return 1;
        }
        answers.answer(QStringLiteral("Are you sure you want to remove the"), QStringLiteral("Yes"));
        before = answers.messages;
        all.push_back(timed(clock, pings,
                            named(QStringLiteral("Remove a source (%1 relatives, %2 segments)")
                                      .arg(ownRelatives)
                                      .arg(sourceSegments)),
                            [&] { sources->DeleteSource()->setCurrentIndex(sourceRow); }));
        expectMessage(answers, before, QStringLiteral("Source and associated data removed"));
    }

    if (runs("merge")) {
        // Routine 16's pass over shared e-mail addresses, with 400 like pairs (800 like records)
        // among them, of relatives with few segments, as the pass merges only those whose
        // segments all meet: every merge is a run of short statements under a hold of the event
        // loop. The pass over names is declined.
        freshCopy(listPage);
        const int likePairs = std::max(1, static_cast<int>(400 * session.scale));
        {
            std::vector<qint64> kept;
            BareSql::Step(QStringLiteral("SELECT RelativeId, count(*) AS c FROM Matches WHERE RelativeId > ? GROUP BY "
                                         "RelativeId HAVING c BETWEEN 1 AND 5 ORDER BY RelativeId LIMIT ?"),
                          {BareSql::Int(HeavyDatabase::ProfileCount), BareSql::Int(likePairs)},
                          [&](sqlite3_stmt* s) { kept.push_back(sqlite3_column_int64(s, 0)); });
            BareSql::Exec(QStringLiteral("BEGIN"));
            for (qint64 id : kept) {
                const qint64 like = LikeRelatives::Make(id, false);
                BareSql::Exec(QStringLiteral("UPDATE Relatives SET Contact_Email = 'like%1@example.org' WHERE Id IN (%1, %2)")
                                  .arg(id)
                                  .arg(like));
            }
            BareSql::Exec(QStringLiteral("COMMIT"));
        }
        answers.answer(QStringLiteral("Merge Like Relatives?"), QStringLiteral("Yes"));
        answers.answer(QStringLiteral("Identical Emails?"), QStringLiteral("Yes"));
        answers.answer(QStringLiteral("Identical Names?"), QStringLiteral("No"));
        const qint64 relativesBefore = count(QStringLiteral("SELECT count(*) FROM Relatives"));
        before = answers.messages;
        all.push_back(timed(clock, pings, named(QStringLiteral("Routine 16 (%1 like pairs by e-mail)").arg(likePairs)),
                            [&] { cleanup->RunRoutine(16); }));
        if (answers.messages <= before || !answers.lastMessage.startsWith(QStringLiteral("Common Emails Found"))) {
            std::fprintf(stderr, "routine 16 ended with \"%s\"\n", qPrintable(answers.lastMessage));
            return 1;
        }
        std::printf("    %s; %lld relatives merged away\n", qPrintable(answers.lastMessage.simplified()),
                    relativesBefore - count(QStringLiteral("SELECT count(*) FROM Relatives")));
    }

    if (runs("select")) {
        // Delete Selected Relatives of the list: a relative's delete at a time, each in a
        // transaction of its own. With the accessibility bridge on, first with the bridge
        // told no reader listens (as it runs without one), then on another copy with it on.
        const bool bridge = QAccessible::isActive();
        std::vector<Figures> deletes;
        for (const bool reader : bridge ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
            freshCopy(listPage);
            if (bridge)
                BenchSession::setAccessibility(reader);
            RelativeListContainer* list = window.DetailedList();
            const int selected = static_cast<int>(
                ListSelection::SelectSpread(list, std::max(1, static_cast<int>(2000 * session.scale))).size());
            // The keyboard on the list, on a selected row, as the user who chose the rows and
            // pressed the Menu key has it: a reader follows the list's news from its focus.
            ListSelection::FocusOnSelection(list);
            const qint64 listedBefore = count(QStringLiteral("SELECT count(*) FROM Relatives"));
            answers.answer(QStringLiteral("Delete Selected Relatives"), QStringLiteral("Yes"));
            deletes.push_back(timed(clock, pings,
                                    named(QStringLiteral("Delete Selected Relatives (%1)%2")
                                              .arg(selected)
                                              .arg(!bridge ? QString() : reader ? QStringLiteral(", bridge on")
                                                                                : QStringLiteral(", bridge off"))),
                                    [&] { list->RelativeListBox_ContextualMenuAction(QStringLiteral("Delete Selected Relatives")); }));
            expectCount("relatives left after Delete Selected Relatives", QStringLiteral("SELECT count(*) FROM Relatives"),
                        listedBefore - selected);
            if (!reader && bridge)
                BenchSession::setAccessibility(true);
        }
        if (bridge) {
            // Untimed: the user's pause after the command, in which a reader listening speaks
            // what it was told at the end (bench/orca-listens writes it down).
            QEventLoop pause;
            QTimer::singleShot(3000, &pause, &QEventLoop::quit);
            pause.exec();
        }
        all.insert(all.end(), deletes.begin(), deletes.end());
        if (deletes.size() == 2)
            verdicts.push_back(ratioLine("Delete Selected Relatives, bridge on against off", deletes[1].seconds,
                                         deletes[0].seconds, 1.2));
        else
            verdicts.push_back("Delete Selected Relatives: no accessibility bridge, so nothing to set it against "
                               "(bench/run-paint-gaps --bridge runs with one)");
    }

    if (runs("visits")) {
        // From the Profiles page to the Segment Map page and back, ten times over, nothing
        // changed between two visits; beside the map's selection run bare, warm.
        freshCopy([&] { window.btnProfiles_MouseUp(0, 0); });
        QApplication::processEvents();
        const qint64 profile = HeavyDatabase::ListedProfile;
        double bareSelection = 0, bareDerived = 0;
        for (int warm = 0; warm < 2; ++warm) {
            double stored = 0, derived = 0;
            for (qint64 chr = 1; chr <= 23; ++chr) {
                stored += BareSql::Seconds([&] { readAll(Globals::StoredMapSegmentsQuery(true), {profile, chr}); });
                derived += BareSql::Seconds([&] { readAll(Globals::DerivedMapSegmentsQuery(true), {profile, chr}); });
            }
            bareSelection = stored + derived;
            bareDerived = derived;
        }
        std::printf("    the map's selection run bare (stored and derived map segments, 23 chromosomes): %.2f s, "
                    "the derived ones' query %.2f s of it\n",
                    bareSelection, bareDerived);
        std::vector<Figures> visits, returns;
        double firstMemory = 0, lastMemory = 0;
        constexpr int Visits = 10;
        for (int i = 1; i <= Visits; ++i) {
            visits.push_back(timed(clock, pings, named(QStringLiteral("Segment Map page, visit %1").arg(i)),
                                   [&] { window.btnSegmentMap_MouseUp(0, 0); }, true));
            settle();
            const double memory = residentMb();
            std::printf("    memory after visit %d: %.1f MB resident\n", i, memory);
            (i == 1 ? firstMemory : lastMemory) = memory;
            returns.push_back(timed(clock, pings, named(QStringLiteral("back to the Profiles page after visit %1").arg(i)),
                                    [&] { window.btnProfiles_MouseUp(0, 0); }, true));
        }
        all.insert(all.end(), visits.begin(), visits.end());
        all.insert(all.end(), returns.begin(), returns.end());
        // The map drawn for another profile, then for the listed one again: each first
        // visit draws, the visit after it reuses what it drew.
        std::vector<Figures> switched;
        for (const qint64 shown : {qint64(2), profile}) {
            window.SetCurrentProfile(shown);
            QApplication::processEvents();
            for (const char* which : {"first", "second"}) {
                switched.push_back(timed(clock, pings,
                                         named(QStringLiteral("Segment Map page, %1 visit for profile %2")
                                                   .arg(QLatin1String(which))
                                                   .arg(shown)),
                                         [&] { window.btnSegmentMap_MouseUp(0, 0); }, true));
                settle();
                all.push_back(timed(clock, pings, named(QStringLiteral("back to the Profiles page")),
                                    [&] { window.btnProfiles_MouseUp(0, 0); }, true));
            }
        }
        all.insert(all.end(), switched.begin(), switched.end());
        // The selection as the program runs it, off the page (it writes nothing by now).
        const double selectOnly = BareSql::Seconds([&] {
            for (qint64 chr = 1; chr <= 23; ++chr)
                Globals::SelectSegments(profile, chr);
        });
        std::printf("    the program's selection of the 23 chromosomes off the page: %.2f s\n", selectOnly);
        verdicts.push_back(ratioLine("Segment Map visit 1 against its selection run bare", visits[0].seconds,
                                     bareSelection, 2.0));
        verdicts.push_back(ratioLine("Segment Map visit 5 against its selection run bare", visits[4].seconds,
                                     bareSelection, 2.0));
        char line[160];
        double slowest = 0;
        for (int i = 1; i <= 4; ++i)
            slowest = std::max(slowest, visits[i].seconds);
        std::snprintf(line, sizeof line,
                      "Segment Map visits 2 to 5, nothing changed: %.2f %.2f %.2f %.2f s, target 0.5 s each: %s",
                      visits[1].seconds, visits[2].seconds, visits[3].seconds, visits[4].seconds,
                      slowest <= 0.5 ? "met" : "OVER");
        verdicts.push_back(line);
        std::snprintf(line, sizeof line,
                      "Segment Map second visit after another profile's map: %.2f s (profile 2), %.2f s (back on "
                      "profile %lld), target 0.5 s: %s",
                      switched[1].seconds, switched[3].seconds, static_cast<long long>(profile),
                      std::max(switched[1].seconds, switched[3].seconds) <= 0.5 ? "met" : "OVER");
        verdicts.push_back(line);
        std::snprintf(line, sizeof line, "back to the Profiles page after visits 1 and 5: %.2f s and %.2f s",
                      returns[0].seconds, returns[4].seconds);
        verdicts.push_back(line);
        std::snprintf(line, sizeof line,
                      "memory after %d visits %.1f MB against %.1f MB after one: %+.1f%%, target within 5%%: %s", Visits,
                      lastMemory, firstMemory, 100 * (lastMemory / firstMemory - 1),
                      lastMemory <= 1.05 * firstMemory ? "met" : "OVER");
        verdicts.push_back(line);
    }

    if (runs("slow")) {
        // The Segment Map page's first visit after the file was opened, each read of the file
        // held up as on a disk that stalls (bench/run-paint-gaps --slow-reads puts the stall
        // before the C library); the window is to paint and answer the pings throughout.
        using SlowReads = void (*)(const char*, long);
        const auto slowReads = reinterpret_cast<SlowReads>(dlsym(RTLD_DEFAULT, "kinloom_slow_reads"));
        if (!slowReads) {
            verdicts.push_back("Segment Map visit on a stalling disk: not run (bench/run-paint-gaps --slow-reads runs it)");
        } else {
            const long micros = qEnvironmentVariableIntValue("KINLOOM_SLOW_READ_MICROS") > 0
                                    ? qEnvironmentVariableIntValue("KINLOOM_SLOW_READ_MICROS")
                                    : 2000;
            freshCopy([&] { window.btnProfiles_MouseUp(0, 0); });
            QApplication::processEvents();
            const QByteArray name = QFileInfo(app().db->path()).fileName().toLocal8Bit();
            slowReads(name.constData(), micros);
            const Figures visit = timed(clock, pings, "Segment Map page, stalling disk",
                                        [&] { window.btnSegmentMap_MouseUp(0, 0); }, true);
            slowReads("", 0);
            settle();
            all.push_back(visit);
            all.push_back(timed(clock, pings, "back to the Profiles page", [&] { window.btnProfiles_MouseUp(0, 0); }, true));
            char line[200];
            std::snprintf(line, sizeof line,
                          "Segment Map visit, each read of the file held %.1f ms: %.1f s, longest unpainted gap %.2f s, "
                          "longest ping wait %.2f s, target %.0f s each: %s",
                          micros / 1000.0, visit.seconds, visit.unpainted, visit.ping, TargetSeconds,
                          std::max(visit.unpainted, visit.ping) <= TargetSeconds ? "met" : "OVER");
            verdicts.push_back(line);
        }
    }

    // The copies again with the pages that draw the most on screen.
    answers.answer(QStringLiteral("export a decrypted copy"), QStringLiteral("Yes"));
    const QString decrypted = session.home() + QStringLiteral("/Decrypted.sqlite");
    const struct
    {
        const char* name;
        const char* group;
        std::function<void()> show;
    } pages[] = {{"Profiles", "profiles", [&] { window.btnProfiles_MouseUp(0, 0); }},
                 {"Chromosomes", "chromosomes", [&] { window.btnChrBrowser_MouseUp(0, 0); }},
                 {"Segment Map", "map", [&] { window.btnSegmentMap_MouseUp(0, 0); }}};
    // Each copy's time per page, to set the Segment Map page's beside the Profiles page's.
    std::vector<std::pair<std::string, double>> copies;
    for (const auto& page : pages) {
        if (!runs("pages") && !runs(page.group))
            continue;
        freshCopy(page.show);
        QApplication::processEvents();
        const QString on = QStringLiteral(" (%1 page)").arg(QLatin1String(page.name));
        const QString open = QFileInfo(file).fileName();
        answers.fileAnswer = backup;
        before = answers.messages;
        all.push_back(timed(clock, pings, named(QStringLiteral("File > Backup Database") + on),
                            [] { fileCommand("BackupDatabase")->trigger(); }));
        copies.emplace_back(all.back().name, all.back().seconds);
        expectMessage(answers, before, open + QStringLiteral(" backed up"));
        answers.fileAnswer = decrypted;
        before = answers.messages;
        all.push_back(timed(clock, pings, named(QStringLiteral("File > Export a Decrypted Database") + on),
                            [] { fileCommand("DecryptDatabase")->trigger(); }));
        copies.emplace_back(all.back().name, all.back().seconds);
        if (answers.messages <= before || !answers.lastMessage.startsWith(QStringLiteral("A decrypted copy"))) {
            std::fprintf(stderr, "the export ended with \"%s\"\n", qPrintable(answers.lastMessage));
            return 1;
        }
        answers.fileAnswer = backup;
        before = answers.messages;
        all.push_back(timed(clock, pings, named(QStringLiteral("File > Restore Database") + on),
                            [] { fileCommand("RestoreDatabase")->trigger(); }));
        copies.emplace_back(all.back().name, all.back().seconds);
        expectMessage(answers, before, QStringLiteral("Database restored"));
        // The page drawn again on the restored file, and a visit after it with nothing changed.
        for (const char* which : {"first", "second"}) {
            window.btnProfiles_MouseUp(0, 0);
            QApplication::processEvents();
            all.push_back(timed(clock, pings,
                                named(QStringLiteral("%1 page, %2 visit after the Restore")
                                          .arg(QLatin1String(page.name), QLatin1String(which))),
                                page.show, true));
            settle();
        }
        QFile::remove(backup);
        QFile::remove(decrypted);
    }
    for (const char* copy : {"File > Backup Database", "File > Export a Decrypted Database", "File > Restore Database"}) {
        const auto on = [&](const char* page) {
            const std::string name = std::string(copy) + " (" + page + " page)";
            for (const auto& [named, seconds] : copies)
                if (named == name)
                    return seconds;
            return -1.0;
        };
        if (on("Segment Map") >= 0 && on("Profiles") > 0)
            verdicts.push_back(ratioLine((std::string(copy) + ", Segment Map page against Profiles page").c_str(),
                                         on("Segment Map"), on("Profiles"), 1.2));
    }
    pings.stop();
    if (all.empty()) {
        std::fprintf(stderr, "KINLOOM_BENCH_ONLY names no group of commands\n");
        return 1;
    }

    const auto worst = [&](double Figures::*figure) {
        return *std::max_element(all.begin(), all.end(),
                                 [figure](const Figures& a, const Figures& b) { return a.*figure < b.*figure; });
    };
    const Figures paint = worst(&Figures::unpainted), ping = worst(&Figures::ping), longest = worst(&Figures::seconds);
    std::printf("longest unpainted gap of all %.2f s (%s), target %.0f s: %s\n", paint.unpainted, paint.name,
                TargetSeconds, paint.unpainted > TargetSeconds ? "over" : "met");
    if (ping.ping >= 0)
        std::printf("longest ping wait of all %.2f s (%s), target %.0f s: %s\n", ping.ping, ping.name, TargetSeconds,
                    ping.ping > TargetSeconds ? "over" : "met");
    else
        std::printf("longest ping wait of all: not measured\n");
    std::printf("longest until back on the page %.2f s (%s)\n", longest.seconds, longest.name);
    for (const std::string& verdict : verdicts)
        std::printf("%s\n", verdict.c_str());
    return 0;
}
