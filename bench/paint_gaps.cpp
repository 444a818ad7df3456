#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "ui/Main.h"
#include "ui/MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// How long the main window goes unpainted while a long command runs on the heavy user's
// database, each command taken through the program's own path (the menu, the clean-up
// routine with its question answered):
//
//     bench_paint_gaps [--small | --scale=X]
//
// A paint counts when the window itself gets a paint event (a whole-window repaint paints
// the window and puts all of it on the screen; a repaint of the status line alone paints
// only the line and the panel under it), or when one pass of paint events over its parts
// covers all of its area. The gap runs from the command's start to the first paint, between
// paints, and from the last paint to the command's end. Aim: no gap over 2 s. The window
// shows the list of the listed profile, the page a user looks at most.

namespace {

constexpr double TargetSeconds = 2.0;
// Paint events closer than this belong to one pass over the window; a pass with a part
// slower to paint counts for nothing, so the gaps err long.
constexpr double PassSeconds = 0.05;

class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget* window) : m_window(window) { m_clock.start(); }

    // Watches the window and every part it has now (a command may make pages of its own).
    void watch()
    {
        m_window->installEventFilter(this);
        for (QWidget* w : m_window->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }
    void clear() { m_paints.clear(); }
    const std::vector<double>& paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        if (w->window() != m_window)
            return false;
        // A repaint of the whole window paints the window itself: only its ground where no
        // opaque part covers it, the parts Qt holds as still good being put on the screen
        // from what it keeps. A pass of the parts alone counts when it covers the window.
        const double t = now();
        if (t - m_lastEvent > PassSeconds)
            m_pass = QRegion();
        m_lastEvent = t;
        m_pass += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(m_window, QPoint(0, 0)));
        if (w == m_window || (QRegion(m_window->rect()) - m_pass).isEmpty()) {
            m_paints.push_back(t);
            m_pass = QRegion();
        }
        return false;
    }

private:
    QWidget* m_window;
    QElapsedTimer m_clock;
    std::vector<double> m_paints;
    QRegion m_pass;
    double m_lastEvent = -1;
};

struct Gaps
{
    double seconds = 0;
    int paints = 0;
    double longest = 0;
    double at = 0; // where the longest gap begins, from the command's start
};

Gaps timed(PaintClock& clock, const char* name, const std::function<void()>& command)
{
    // Starts over a window that is drawn and idle.
    QApplication::processEvents();
    clock.watch();
    clock.clear();
    const double start = clock.now();
    command();
    const double end = clock.now();
    Gaps g;
    g.seconds = end - start;
    double last = start;
    for (double t : clock.paints()) {
        if (t - last > g.longest) {
            g.longest = t - last;
            g.at = last - start;
        }
        last = t;
        ++g.paints;
    }
    if (end - last > g.longest) {
        g.longest = end - last;
        g.at = last - start;
    }
    std::printf("%-44s %.2f s, %d paints; longest unpainted gap %.2f s (from %.2f s), target %.1f s%s\n", name,
                g.seconds, g.paints, g.longest, g.at, TargetSeconds, g.longest > TargetSeconds ? "  OVER" : "");
    return g;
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

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 1);
    BenchAnswers& answers = session.answers;
    answers.quiet = true;
    answers.answer(QStringLiteral("Delete All Relative and Segment Data"), QStringLiteral("Yes"));
    answers.answer(QStringLiteral("Do you want to permanently remove ALL"), QStringLiteral("Yes"));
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

    std::vector<Gaps> all;
    // The copy and its check, with the connection closed meanwhile.
    answers.fileAnswer = session.home() + QStringLiteral("/Backup.sqlite");
    int before = answers.messages;
    all.push_back(timed(clock, "File > Backup Database", [] { fileCommand("BackupDatabase")->trigger(); }));
    expectMessage(answers, before, QFileInfo(file).fileName() + QStringLiteral(" backed up"));
    QFile::remove(answers.fileAnswer);

    // Whole-table deletes and a defrag: single long statements.
    before = answers.messages;
    all.push_back(timed(clock, "Routine 12 (segments, triangulations, ICW)", [&] { cleanup->RunRoutine(12); }));
    expectMessage(answers, before, QStringLiteral("DNA Segments, Triangulation and ICW data removed."));

    // On a new copy, so it has the segments to delete as well.
    app().db->close();
    session.openHeavyCopy();
    window.SetCurrentProfile(HeavyDatabase::ListedProfile);
    window.btnRelativeList_MouseUp(0, 0);
    before = answers.messages;
    all.push_back(timed(clock, "Routine 8 (all relative and segment data)", [&] { cleanup->RunRoutine(8); }));
    expectMessage(answers, before, QStringLiteral("All Relative and DNA Segments data deleted."));

    double longest = 0;
    for (const Gaps& g : all)
        longest = std::max(longest, g.longest);
    std::printf("longest unpainted gap of all %.2f s, target %.1f s: %s\n", longest, TargetSeconds,
                longest > TargetSeconds ? "over" : "met");
    return 0;
}
