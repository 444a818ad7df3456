/*
 * Runs one import body at a time on a worker that is asked, not forced: callers set flags under
 * m_mutex and notify m_wake, and the body reads them when it calls CheckPoint or WaitForWake. Run
 * clears the flags the previous import left before it starts the thread. Each state change passes
 * through setState, which also copies it to App.
 */
#include "ui/ImportThread.h"

#include "app/App.h"

#include <chrono>

ImportThread::ImportThread(QObject* parent) : QThread(parent)
{
    setObjectName(QStringLiteral("ImportData"));
}

ImportThread::~ImportThread()
{
    // Without the stop first, a paused body would sit in CheckPoint and wait() would not return.
    Stop();
    wait();
}

// Takes no lock itself: Pause, Resume and SetWaiting call it holding m_mutex, which is not
// recursive.
void ImportThread::setState(State s)
{
    m_state = s;
    App::ImportThreadState core = App::ImportThreadState::Running;
    switch (s) {
    case Running:
    case Sleeping: core = App::ImportThreadState::Running; break;
    case Waiting: core = App::ImportThreadState::Waiting; break;
    case Paused: core = App::ImportThreadState::Paused; break;
    case NotRunning: core = App::ImportThreadState::NotRunning; break;
    }
    app().ImportState = core;
}

bool ImportThread::Run()
{
    // run() sets NotRunning shortly before the thread itself finishes; isRunning() covers that
    // gap.
    if (isActive() || isRunning())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_paused = false;
        m_woken = false;
    }
    // The state says "running" before the worker exists, so no reader sees a gap.
    setState(Running);
    start(QThread::NormalPriority);
    return true;
}

void ImportThread::run()
{
    // The body runs even when a stop came before it began, so every import ends through
    // its own end handling exactly once.
    if (Body)
        Body(*this);
    setState(NotRunning);
}

void ImportThread::Pause()
{
    std::lock_guard lock(m_mutex);
    if (!isActive())
        return;
    m_paused = true;
    setState(Paused);
}

void ImportThread::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
        m_woken = true;
        if (isActive())
            setState(Running);
    }
    m_wake.notify_all();
}

void ImportThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_paused = false;
        m_woken = true;
    }
    m_wake.notify_all();
}

bool ImportThread::CheckPoint()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_paused || m_stop.load(); });
    return !m_stop.load();
}

void ImportThread::SetWaiting(bool waiting)
{
    std::lock_guard lock(m_mutex);
    if (isActive() && !m_paused)
        setState(waiting ? Waiting : Running);
}

bool ImportThread::WaitForWake(int ms)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_woken || m_stop.load(); });
    // Used up here: a Resume that came before the wait ends this one at once, not the next.
    m_woken = false;
    return !m_stop.load();
}

void ImportThread::Post(const QVariantMap& record)
{
    Q_EMIT UserInterfaceUpdate(record);
}
