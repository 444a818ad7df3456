#include "shared/Yield.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QAction>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sqlcipher/sqlite3.h>

namespace Yield {

namespace {
QElapsedTimer& clock()
{
    static QElapsedTimer t;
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
// Read by a step aside as well.
std::atomic<int> g_everyTime = 0;

// Drops the user's input while a command runs. Events the program sends itself (a close
// from code, a key a test sends without a press) are not the user's and pass.
class InputGate : public QObject
{
public:
    InputGate() : m_modalAtStart(QApplication::activeModalWidget()) {}

    // The modal window that was up when the command began, if any.
    QWidget* modalAtStart() const { return m_modalAtStart; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            break;
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        // A window the work opened (its message or question) is answered as usual; Qt's
        // own modality keeps the input from every other window meanwhile.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_modalAtStart)
            return false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            unlight(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        event->ignore();
        return true;
    }

private:
    // The control pressed loses its hover look (a tab, a button of the program's own): lit,
    // it would look as if the dropped click were being taken, and on some window systems no
    // leave follows a press the program did not take.
    static void unlight(const QPoint& global)
    {
        if (QWidget* pressed = QApplication::widgetAt(global); pressed && pressed->underMouse()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(pressed, &leave);
        }
    }

    QPointer<QWidget> m_modalAtStart;
};

struct Command
{
    QString caption;
    InputGate gate;
    QElapsedTimer posted;
    QElapsedTimer started;
    QElapsedTimer painted;
    int reportsUnpainted = 0;
};
Command* g_command = nullptr;

// A step of the running command on a thread of its own (`aside`): what it reports for the
// status line, and, under `EveryTime`, the reports it waits on until the loop has painted
// them, so a test sees each of them on the screen.
struct Aside
{
    QAbstractEventDispatcher* dispatcher = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    QString caption;
    qint64 done = -1, total = 0;
    bool progressed = false; // the work reports its progress rather than a running statement
    quint64 asked = 0, served = 0;
    int statementReports = 0;
    bool looping = false;         // the loop below waits on the work, and wants waking
    std::atomic<bool> over = false; // finished, for a look without the lock
};
Aside* g_aside = nullptr;
thread_local bool t_aside = false;
// Inside SQLite's report on a statement the user-interface thread is stepping.
int g_reporting = 0;

bool onAside()
{
    return t_aside && g_aside;
}

// Work of the program that arrived while a command ran, in the order it was posted.
struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> work;
};
QList<Deferred> g_deferred;
bool g_runningDeferred = false;

bool commandRuns()
{
    return g_command || g_aside;
}

void runDeferred();

void postDeferredRun()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { runDeferred(); }, Qt::QueuedConnection);
}

void runDeferred()
{
    // Each runs outside every command; one that starts a command (or a modal window whose
    // loop lets another arrive) leaves the rest waiting behind it.
    if (g_runningDeferred)
        return;
    g_runningDeferred = true;
    struct Done
    {
        ~Done() { g_runningDeferred = false; }
    } done;
    while (!g_deferred.isEmpty() && !commandRuns()) {
        Deferred next = g_deferred.takeFirst();
        if (next.context)
            next.work();
    }
}


// Called on the step's thread with the lock held: waits until the loop has painted what the
// step reports, under `EveryTime` only.
void awaitPaint(std::unique_lock<std::mutex>& held)
{
    if (g_everyTime == 0)
        return;
    const quint64 id = ++g_aside->asked;
    g_aside->dispatcher->wakeUp();
    g_aside->changed.wait(held, [id] { return g_aside->served >= id; });
}
// The connections whose statements report, with the reporters alive on each: an inner one
// on the same connection leaves the handler to the outer.
QHash<sqlite3*, int> g_reported;

// The running command's caption with the seconds it has taken so far.
QString runningText(const QString& caption)
{
    QString text = caption + QStringLiteral(" \u2026");
    if (const qint64 seconds = g_command->started.elapsed() / 1000; seconds > 0)
        text += QStringLiteral(" ") + QLocale().toString(seconds) + QStringLiteral(" s");
    return text;
}

// The caption with done of total, as a percentage when the total is known.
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
    if (MainWindowSeam* seam = app().mainSeam()) {
        seam->setStatus(text);
        seam->repaintNow();
    }
}

// Work that lets no event run repaints the windows itself, about twice a second; under
// `EveryTime` at the first report and then at every nth.
void paintWindowsWhenDue(int nth)
{
    if (g_everyTime > 0 ? g_command->reportsUnpainted++ % nth != 0
                        : g_command->painted.isValid() && g_command->painted.elapsed() < 500)
        return;
    g_command->painted.start();
    paintWindows();
}

bool g_painting = false;

// A window on the screen that Qt has not drawn since it was shown: it cannot be painted
// before the window system has mapped it, and that takes a turn of the event loop.
bool anyUnmapped()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
        return w->isVisible() && !w->isMinimized() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
               !w->testAttribute(Qt::WA_Mapped);
    });
}

// Called by SQLite from inside a statement's step. It only paints (the status line, and now
// and then every window): processing events here could run a timer or a queued call that
// uses the connection while it is in the middle of the statement.
int reportStatement(void*)
{
    if (onAside()) {
        // The loop on the user-interface thread shows the statement going on its own.
        std::unique_lock held(g_aside->lock);
        if (g_everyTime > 0 && g_aside->statementReports++ % 10 == 0)
            awaitPaint(held);
        return 0;
    }
    if (!onGuiThread() || !g_command)
        return 0;
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100)
        return 0;
    // What it paints must not call into the connection, which is inside this statement.
    ++g_reporting;
    struct Reported
    {
        ~Reported() { --g_reporting; }
    } reported;
    g_command->posted.restart();
    post(runningText(g_command->caption));
    // A statement reports every few steps under `EveryTime`: thousands of times in a test.
    paintWindowsWhenDue(10);
    return 0; // never interrupts the statement
}

void attach(sqlite3* handle, int steps)
{
    // A test's statements are short: under `EveryTime` they report every few steps.
    if (g_reported[handle]++ == 0)
        sqlite3_progress_handler(handle, g_everyTime > 0 ? 50 : std::max(1, steps), reportStatement, nullptr);
}

void detach(sqlite3* handle, bool open)
{
    const auto it = g_reported.find(handle);
    if (it == g_reported.end() || --*it > 0)
        return;
    g_reported.erase(it);
    if (open)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}
} // namespace

Hold::Hold()
{
    if (onGuiThread())
        ++g_holds;
}

Hold::~Hold()
{
    if (onGuiThread())
        --g_holds;
}

bool Hold::active()
{
    return onGuiThread() && g_holds > 0;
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
    if (!onGuiThread() || g_holds > 0 || g_aside)
        return;
    if (g_everyTime == 0 && clock().elapsed() < 50)
        return;
    clock().restart();
    QCoreApplication::processEvents();
    // A command's loop paints what changed as it yields; the whole window is put on the
    // screen again now and then, as during its long statements.
    if (g_command && g_everyTime == 0)
        paintWindowsWhenDue(1);
}

void now()
{
    if (!onGuiThread() || g_holds > 0 || g_aside)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

Busy::Busy(const QString& caption)
{
    if (!onGuiThread() || g_command || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_outer = true;
    g_command = new Command{caption, {}, {}, {}, {}, 0};
    g_command->started.start();
    QCoreApplication::instance()->installEventFilter(&g_command->gate);
    app().SetPointer(App::Pointer::Wait);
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
    // window manager sent during a step waits as input, and one let through after the gate
    // is gone would end the program.
    if (std::uncaught_exceptions() == 0 && !g_holds && !g_aside) {
        clock().restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    QCoreApplication::instance()->removeEventFilter(&g_command->gate);
    delete g_command;
    g_command = nullptr;
    app().SetPointer(App::Pointer::Finger);
    post(App::NoticeText());
    // What other commands posted meanwhile runs now, from the event loop, not from here.
    if (!g_deferred.isEmpty())
        postDeferredRun();
}

bool Busy::running()
{
    return (onGuiThread() || onAside()) && g_command;
}

StatementProgress::StatementProgress(Database& db, const QString& caption, int steps)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    attachTo(&db, steps);
}

StatementProgress::StatementProgress(const QString& caption)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    attachTo(app().db.get(), 20000);
}

void StatementProgress::attachTo(Database* db, int steps)
{
    // A statement of a step aside is shown going by the loop that waits on the step.
    if (!onGuiThread() || !Busy::running() || !db || !db->handle())
        return;
    m_db = db;
    m_handle = db->handle();
    // Under the connection's lock, so the handler never changes under a statement the
    // import thread is stepping.
    const std::lock_guard lock(Database::lock());
    attach(m_handle, steps);
}

StatementProgress::StatementProgress(sqlite3* handle, const QString& caption, int steps)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    if (!onGuiThread() || !Busy::running() || !handle)
        return;
    m_handle = handle;
    attach(m_handle, steps);
}

StatementProgress::~StatementProgress()
{
    end();
    if (!m_handle)
        return;
    if (!m_db) {
        detach(m_handle, true);
        return;
    }
    // A connection closed or opened anew meanwhile has no handler of ours to take off.
    const std::lock_guard lock(Database::lock());
    detach(m_handle, m_db->handle() == m_handle);
}

void StatementProgress::begin(const QString& caption)
{
    if (!m_inner || !g_command || caption.isEmpty())
        return;
    if (onAside()) {
        const std::lock_guard held(g_aside->lock);
        m_outerCaption = g_aside->caption;
    } else {
        m_outerCaption = g_command->caption;
    }
    stage(caption);
}

void StatementProgress::end()
{
    if (m_inner && g_command && !m_outerCaption.isNull())
        stage(m_outerCaption);
}

bool StatementProgress::active()
{
    return onGuiThread() && !g_reported.isEmpty();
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
    // Progress is posted at most about ten times a second, never per row.
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100)
        return;
    g_command->posted.restart();
    post(progressText(g_command->caption, done, total));
    if (g_holds > 0)
        paintWindowsWhenDue(1);
    else
        maybe();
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
    post(caption);
}

void paintWindows()
{
    if (!onGuiThread() || g_painting || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A paint that ran a statement would report from inside itself: that report paints nothing.
    g_painting = true;
    struct Done
    {
        ~Done() { g_painting = false; }
    } done;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || !w->testAttribute(Qt::WA_Mapped))
            continue;
        // Paints what changed and the window's own ground; the parts Qt holds as still good
        // (whole panels that did not change) it leaves out, so the whole window is then put
        // on the screen again from what Qt holds: a window system that keeps no copy of a
        // covered window has lost them when it is uncovered.
        w->repaint();
        if (QBackingStore* store = w->backingStore(); store && w->windowHandle())
            store->flush(QRegion(w->rect()), w->windowHandle());
    }
}

void afterModal()
{
    if (!onGuiThread() || g_aside || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (g_holds == 0 && anyUnmapped()) {
        // The window system maps a window shown again only through the event loop; the wait
        // is bounded, as a window may stay unmapped (another desktop, no window manager).
        QTimer wake; // each tick ends one wait below, so none blocks for long
        wake.start(10);
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        while (anyUnmapped() && waited.elapsed() < 500);
    }
    paintWindows();
}

namespace {

// The thread that runs the steps aside. It stays for the program's life: a command of many
// short statements hands each one over, and starting a thread for each would cost more
// than most of them take.
class StepThread
{
public:
    ~StepThread()
    {
        {
            const std::lock_guard held(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Hands the job over; it runs once the thread is free (a step aside never waits on
    // another, so at once).
    void run(std::function<void()> job)
    {
        {
            const std::lock_guard held(m_lock);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { loop(); });
            m_job = std::move(job);
            m_pending.store(true, std::memory_order_release);
        }
        m_changed.notify_one();
    }

private:
    void loop()
    {
        t_aside = true;
        for (;;) {
            // A command's statements come one after another: a short look before sleeping
            // takes the next one without a wake-up.
            for (int spins = 0; spins < 2000 && !m_pending.load(std::memory_order_acquire); ++spins)
                std::this_thread::yield();
            std::function<void()> job;
            {
                std::unique_lock held(m_lock);
                m_changed.wait(held, [this] { return m_stop || m_pending.load(std::memory_order_relaxed); });
                if (m_stop)
                    return;
                job = std::move(m_job);
                m_job = nullptr;
                m_pending.store(false, std::memory_order_relaxed);
            }
            job();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    std::atomic<bool> m_pending = false;
    bool m_stop = false;
    std::thread m_thread;
};

StepThread& stepThread()
{
    static StepThread thread;
    return thread;
}

// How long a step may take before the loop turns: a statement of a few milliseconds leaves
// the window as it was.
constexpr std::chrono::milliseconds QuickStep{15};

void runAside(const std::function<void()>& work, bool quick)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!application || !dispatcher || !onGuiThread() || g_aside) {
        work();
        return;
    }
    Aside state;
    state.dispatcher = dispatcher;
    state.caption = g_command ? g_command->caption : QString();
    // Outside a command (the backup made on closing) the step takes no input either.
    std::optional<InputGate> gate;
    if (!g_command) {
        gate.emplace();
        application->installEventFilter(&*gate);
    }
    g_aside = &state;
    std::exception_ptr failure;
    stepThread().run([&state, &work, &failure, dispatcher] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // All under the lock: once it is let go, the waiting thread may return and the state
        // be gone.
        const std::lock_guard held(state.lock);
        state.finished = true;
        state.over.store(true, std::memory_order_release);
        state.changed.notify_all();
        if (state.looping)
            dispatcher->wakeUp();
    });
    auto end = [&] {
        {
            // The job's last touch of the state is under its lock.
            std::unique_lock held(state.lock);
            state.changed.wait(held, [&] { return state.finished; });
        }
        g_aside = nullptr;
        if (g_command)
            g_command->caption = state.caption;
        if (gate) {
            application->removeEventFilter(&*gate);
            if (!g_deferred.isEmpty())
                postDeferredRun();
        }
        if (failure)
            std::rethrow_exception(failure);
    };
    // A short step ends before the window could miss anything. Under `EveryTime` the loop
    // turns at once, as the step waits on it to paint each report.
    if (quick && g_everyTime == 0) {
        // Most statements end within microseconds: a look at the flag in a short spin
        // costs less than a sleep and a wake-up.
        QElapsedTimer spun;
        spun.start();
        while (!state.over.load(std::memory_order_acquire) && spun.nsecsElapsed() < 200'000)
            std::this_thread::yield();
        std::unique_lock held(state.lock);
        if (state.changed.wait_for(held, QuickStep, [&] { return state.finished; })) {
            held.unlock();
            end();
            return;
        }
    }
    {
        const std::lock_guard held(state.lock);
        state.looping = true;
    }
    // The loop sleeps until the window system has something for it; a tick wakes it for the
    // status line and the whole repaints.
    std::thread ticker([&] {
        std::unique_lock held(state.lock);
        while (!state.finished) {
            state.changed.wait_for(held, std::chrono::milliseconds(100));
            dispatcher->wakeUp();
        }
    });

    QElapsedTimer painted;
    painted.start();
    quint64 served = 0;
    for (;;) {
        quint64 asked = 0;
        QString text;
        {
            const std::lock_guard held(state.lock);
            if (state.finished)
                break;
            asked = state.asked;
            if (g_command) {
                g_command->caption = state.caption;
                text = state.progressed ? progressText(state.caption, state.done, state.total)
                                        : runningText(state.caption);
            }
        }
        const bool report = asked > served;
        if (g_command && (report || g_command->posted.elapsed() >= 100)) {
            g_command->posted.restart();
            post(text);
        }
        // Twice a second, counted over the command's steps and what lies between them, so
        // a run of steps of a few hundred milliseconds each is painted as well.
        QElapsedTimer& last = g_command ? g_command->painted : painted;
        if (report || !last.isValid() || last.elapsed() >= 500) {
            last.start();
            paintWindows();
        }
        if (report) {
            {
                const std::lock_guard held(state.lock);
                state.served = served = asked;
            }
            state.changed.notify_all();
        }
        // Window-system events: input stays queued and no timer fires. Events posted to this
        // thread are delivered as well, as Qt gives no way to hold them back; the program's
        // own work posted meanwhile waits for the command's end (`later`).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents);
    }
    ticker.join();
    end();
}
} // namespace

void aside(const std::function<void()>& work)
{
    runAside(work, false);
}

void step(const std::function<void()>& work)
{
    if (!g_command || !onGuiThread() || g_aside) {
        work();
        return;
    }
    runAside(work, true);
    // A command of many short statements turns no loop of its own between them: the status
    // line counts its seconds and the window is painted whole as during a long one.
    if (g_command && g_everyTime == 0) {
        if (g_command->posted.elapsed() >= 100) {
            g_command->posted.restart();
            post(runningText(g_command->caption));
        }
        paintWindowsWhenDue(1);
    }
}

void later(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context,
        [context = QPointer<QObject>(context), work = std::move(work)]() mutable {
            if (!commandRuns() && g_deferred.isEmpty()) {
                work();
                return;
            }
            g_deferred.append({context, std::move(work)});
            if (!commandRuns() && !g_runningDeferred)
                postDeferredRun();
        },
        Qt::QueuedConnection);
}

namespace {

int g_paints = 0;
bool g_silencing = false;

// The modal window the running work opened itself (its message or question), if one is up.
QWidget* workModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && g_command && modal != g_command->gate.modalAtStart() ? modal : nullptr;
}

bool within(const QObject* object, const QWidget* window)
{
    for (; object; object = object->parent())
        if (object == window)
            return true;
    return false;
}

// A timer of the program's own: its timeout runs the program's work.
bool programTimer(QObject* receiver)
{
    return qobject_cast<QTimer*>(receiver) || receiver->inherits("QSingleShotTimer");
}

} // namespace

struct Delivery::Silenced
{
    std::vector<QPointer<QObject>> objects;
};

Delivery::Delivery(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
        if (onGuiThread()) {
            ++g_paints;
            m_paint = true;
        }
        return;
    }
    if ((type != QEvent::MetaCall && type != QEvent::Timer) || !commandRuns() || g_silencing || !onGuiThread())
        return;
    QWidget* modal = workModal();
    if (modal && within(receiver, modal))
        return;
    if (type == QEvent::Timer && !modal && programTimer(receiver)) {
        m_dropped = true;
        return;
    }
    // Whatever the call does, no control emits its press and no menu item its trigger, so
    // no handler starts a command; a control that was silent already stays so afterwards.
    g_silencing = true;
    m_silenced = new Silenced;
    const auto silence = [this](QObject* object) {
        if (object->signalsBlocked())
            return;
        object->blockSignals(true);
        m_silenced->objects.emplace_back(object);
    };
    const QWidgetList widgets = QApplication::allWidgets();
    m_silenced->objects.reserve(widgets.size());
    for (QWidget* w : widgets) {
        if (modal && within(w, modal))
            continue;
        silence(w);
        for (QAction* action : w->actions())
            silence(action);
    }
}

Delivery::~Delivery()
{
    if (m_paint)
        --g_paints;
    if (!m_silenced)
        return;
    for (const QPointer<QObject>& object : m_silenced->objects)
        if (object)
            object->blockSignals(false);
    delete m_silenced;
    g_silencing = false;
}

bool painting()
{
    return g_paints > 0 && onGuiThread();
}

bool connectionFree()
{
    return !onGuiThread() || (!g_aside && g_reporting == 0);
}

} // namespace Yield
