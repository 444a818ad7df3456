#pragma once

#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The one worker thread of the imports. Its state is read by the database layer and the
// error reporter (through App::ImportState, kept in step here) and by the main window.
// The body runs on the worker; it never touches a widget and posts its updates, which
// arrive on the user-interface thread through UserInterfaceUpdate.
class ImportThread : public QThread
{
    Q_OBJECT

public:
    enum State { Running = 0, Waiting = 1, Paused = 2, Sleeping = 3, NotRunning = 4 };

    explicit ImportThread(QObject* parent = nullptr);
    // Asks a running body to stop and waits for it.
    ~ImportThread() override;

    State ThreadState() const { return static_cast<State>(m_state.load()); }
    bool isActive() const { return ThreadState() != NotRunning; }

    // The work of one import; set by the import set-up before Run.
    std::function<void(ImportThread&)> Body;

    // Starts the body on the worker; nothing happens while an import is active.
    bool Run();
    // Between two lines the body stops at CheckPoint until Resume (or Stop).
    void Pause();
    void Resume();
    // Asks the body to end at its next CheckPoint and wakes it when it is paused.
    void Stop();
    bool StopRequested() const { return m_stop.load(); }

    // Called by the body between lines: waits while paused; false once a stop was asked
    // for, and the body then ends.
    bool CheckPoint();
    // Marks the worker as waiting for an answer of the user-interface thread, or back at
    // work. The close of the program wakes such a wait with Stop.
    void SetWaiting(bool waiting);
    // Waits (on the worker) until woken by Resume or Stop or until the time has passed;
    // false once a stop was asked for.
    bool WaitForWake(int ms);

    // Posts one update to the user-interface thread.
    void Post(const QVariantMap& record);

Q_SIGNALS:
    void UserInterfaceUpdate(const QVariantMap& record);

protected:
    void run() override;

private:
    void setState(State s);

    std::atomic<int> m_state{NotRunning};
    std::atomic<bool> m_stop{false};
    bool m_paused = false;
    bool m_woken = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
