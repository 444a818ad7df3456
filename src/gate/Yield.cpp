#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

namespace Yield {

namespace detail {
namespace {
qint64 steadyNow()
{
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin).count();
}
// While a manual clock lives its time stands still but for its moves; once the last one has
// gone the steady clock goes on from the latest time it showed, so no stamp lies ahead.
std::atomic<int> g_manualClocks = 0;
std::atomic<qint64> g_manualNow = 0;
std::atomic<qint64> g_steadyAhead = 0;
} // namespace

qint64 cadenceNow()
{
    return g_manualClocks > 0 ? g_manualNow.load() : steadyNow() + g_steadyAhead;
}

Stamp& clock()
{
    static Stamp t;
    if (!t.isValid())
        t.start();
    return t;
}
bool onGuiThread()
{
    auto* a = QCoreApplication::instance();
    return a && QThread::currentThread() == a->thread();
}
int g_holds = 0;
int g_stills = 0;
std::atomic<int> g_everyTime = 0;

Command* g_command = nullptr;

bool commandRuns()
{
    return g_command || g_aside;
}

// A benchmark that drives the program from outside needs the moment a command begins and
// ends on the clock of what it hears: with KINLOOM_BENCH_MARKS naming a file, each outer
// command appends a line there (seconds since the epoch, a tab, "begin" or "end", a tab, its
// caption). Without the variable nothing is written.
namespace {
void benchMark(const char* what, const QString& caption)
{
    static const QString file = qEnvironmentVariable("KINLOOM_BENCH_MARKS");
    if (file.isEmpty())
        return;
    QFile marks(file);
    if (!marks.open(QIODevice::Append | QIODevice::Text))
        return;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    marks.write(QStringLiteral("%1.%2\t%3\t%4\n")
                    .arg(ms / 1000)
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                    .arg(QLatin1String(what), caption)
                    .toUtf8());
}
} // namespace

QString runningText(const QString& caption)
{
    QString text = caption + QStringLiteral(" \u2026");
    if (const qint64 seconds = g_command->started.elapsed() / 1000; seconds > 0)
        text += QStringLiteral(" ") + QLocale().toString(seconds) + QStringLiteral(" s");
    return text;
}

QString progressText(const QString& caption, qint64 done, qint64 total)
{
    QString text = caption;
    if (total > 0)
        text += QStringLiteral(": %1%").arg(std::min<qint64>(100, done * 100 / total));
    else if (done >= 0)
        text += QStringLiteral(": ") + QLocale().toString(done);
    return text;
}

void post(const QString& text)
{
    showStatus(text);
}
} // namespace detail

using namespace detail;

namespace {
// The scopes below count on the window's thread only: work on another thread neither
// yields nor paints, so it has nothing to hold off.
void count(int& scopes, int by)
{
    if (onGuiThread())
        scopes += by;
}

bool counted(int scopes)
{
    return onGuiThread() && scopes > 0;
}
} // namespace

Hold::Hold()
{
    count(g_holds, 1);
}

Hold::~Hold()
{
    count(g_holds, -1);
}

bool Hold::active()
{
    return counted(g_holds);
}

Still::Still()
{
    count(g_stills, 1);
}

Still::~Still()
{
    count(g_stills, -1);
}

bool Still::active()
{
    return counted(g_stills);
}

ManualClock::ManualClock()
{
    if (g_manualClocks == 0)
        g_manualNow = cadenceNow();
    ++g_manualClocks;
}

ManualClock::~ManualClock()
{
    if (--g_manualClocks == 0)
        g_steadyAhead = std::max<qint64>(g_steadyAhead, g_manualNow - steadyNow());
}

void ManualClock::advance(qint64 msecs)
{
    g_manualNow += msecs;
}

EveryTime::EveryTime()
{
    ++g_everyTime;
}

EveryTime::~EveryTime()
{
    --g_everyTime;
}

void maybe()
{
    if (!onGuiThread() || g_holds > 0 || g_stills > 0 || g_aside)
        return;
    if (g_everyTime == 0 && clock().elapsed() < 50)
        return;
    clock().restart();
    if (!g_command && pageReads()) {
        // A page's read outside a command: what the user gives meanwhile is kept for its end.
        InputGate gate;
        QCoreApplication::instance()->installEventFilter(&gate);
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(&gate);
    } else {
        QCoreApplication::processEvents();
    }
    // A command's loop paints what changed as it yields; the whole window is put on the
    // screen again now and then, as during its long statements.
    if (g_command && g_everyTime == 0)
        answerWindowSystemWhenDue();
}

void now()
{
    if (!onGuiThread() || g_holds > 0 || g_stills > 0 || g_aside)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

Busy::Busy(const QString& caption)
{
    if (!onGuiThread() || g_command || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_outer = true;
    g_command = new Command{caption};
    g_command->started.start();
    // The whole window is put on the screen again half a second into the command, not at its
    // first long statement: a shorter command (a list's fill) pays for no whole repaint, and
    // what it changed is painted as its loop turns.
    g_command->painted.start();
    benchMark("begin", caption);
    QCoreApplication::instance()->installEventFilter(&g_command->gate);
    // The user's place, taken as the event that started the command came; one begun by
    // no such event takes it here.
    m_place = !placeBegins() && openOwnPlace();
    showWait(true);
    post(caption);
    g_command->posted.start();
}

Busy::~Busy()
{
    if (!m_outer)
        return;
    // Input that queued up while a long statement held the event loop off is dropped as
    // well, rather than run as a new command the moment this one ends. Not while an error
    // unwinds the command, which is no place to run events.
    // Every event the window system has queued is taken, not one pass of them: a close the
    // window manager sent during a step is noted by the gate and answered once the command
    // has ended (see answerAsked), never in the middle of it.
    if (std::uncaught_exceptions() == 0 && !g_holds && !g_aside) {
        clock().restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    QCoreApplication::instance()->removeEventFilter(&g_command->gate);
    const QString caption = g_command->caption;
    delete g_command;
    g_command = nullptr;
    showWait(false);
    post(idleStatus());
    // What other commands posted meanwhile runs now, from the event loop, not from here.
    if (!g_deferred.isEmpty())
        postDeferredRun();
    if (m_place)
        closePlace();
    // A close asked meanwhile, and what the user gave a page's read that the command was
    // part of, are answered now.
    answerAsked();
    benchMark("end", caption);
}

bool Busy::running()
{
    return (onGuiThread() || onAside()) && g_command;
}

void progress(qint64 done, qint64 total)
{
    if (onAside()) {
        std::unique_lock held(g_aside->lock);
        g_aside->done = done;
        g_aside->total = total;
        g_aside->progressed = true;
        awaitPaint(held);
        return;
    }
    if (!onGuiThread() || !g_command)
        return;
    // Kept for the status line that the steps between put up as well.
    g_command->done = done;
    g_command->total = total;
    g_command->progressed = true;
    // Progress is posted at most about ten times a second, never per row. Under a hold the
    // window system is answered on its own cadence, whenever the status line was put up last.
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100) {
        if (g_holds > 0)
            answerWindowSystemWhenDue();
        return;
    }
    g_command->posted.restart();
    post(progressText(g_command->caption, done, total));
    if (g_holds == 0)
        maybe();
    else
        answerWindowSystemWhenDue();
}

void stage(const QString& caption)
{
    if (onAside()) {
        std::unique_lock held(g_aside->lock);
        g_aside->caption = caption;
        g_aside->progressed = false;
        awaitPaint(held);
        return;
    }
    if (!onGuiThread() || !g_command)
        return;
    g_command->caption = caption;
    g_command->progressed = false;
    post(caption);
}

} // namespace Yield
