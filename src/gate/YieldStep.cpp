#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <thread>

namespace Yield {

namespace detail {
Aside* g_aside = nullptr;
thread_local bool t_aside = false;

bool onAside()
{
    return t_aside && g_aside;
}

void awaitPaint(std::unique_lock<std::mutex>& held)
{
    if (g_everyTime == 0)
        return;
    const quint64 id = ++g_aside->asked;
    g_aside->dispatcher->wakeUp();
    g_aside->changed.wait(held, [id] { return g_aside->served >= id; });
}
} // namespace detail

using namespace detail;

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
    if (!application || !dispatcher || !onGuiThread() || g_aside || g_stills > 0) {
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
            answerAsked();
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

    Stamp painted;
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
        Stamp& last = g_command ? g_command->painted : painted;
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
        readWindowSystem(true, pageReads());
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
    if ((!g_command && g_readsAside == 0) || !onGuiThread() || g_aside || g_stills > 0) {
        work();
        return;
    }
    runAside(work, true);
    // A command of many short statements turns no loop of its own between them: the status
    // line counts its seconds (or shows the work's progress), and the window system is
    // answered and the window painted whole as during a long one, under a hold as well.
    if (g_command && g_everyTime == 0) {
        if (g_command->posted.elapsed() >= 100) {
            g_command->posted.restart();
            post(g_command->progressed ? progressText(g_command->caption, g_command->done, g_command->total)
                                       : runningText(g_command->caption));
        }
        answerWindowSystemWhenDue();
    }
}

} // namespace Yield
