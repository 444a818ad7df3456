#pragma once

// How long the window system waits for a command to read its events (the window manager's
// ping waits as long), counted on a clock of the test's: while one lives, every statement on
// the program's connection takes `msecs` of a `Yield::ManualClock`, and at each one the
// window system queues an expose for a small window of the test's, when none is waiting,
// as a window manager queues its pings. An expose waits until a read of the window system
// hands it over.

#include "app/App.h"
#include "app/Database.h"
#include "gate/Yield.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>

class WindowSystemWaits : public QObject
{
public:
    explicit WindowSystemWaits(qint64 msecs) : m_msecs(msecs)
    {
        m_window.setGeometry(0, 0, 20, 20);
        m_window.show();
        m_window.windowHandle()->installEventFilter(this);
        sqlite3_trace_v2(app().db->handle(), SQLITE_TRACE_STMT, &WindowSystemWaits::statement, this);
    }
    ~WindowSystemWaits() override { sqlite3_trace_v2(app().db->handle(), 0, nullptr, nullptr); }

    // The test clock's time.
    qint64 now() const { return m_now; }
    // How many exposes were handed over, and the longest wait of one; one still queued
    // counts until now.
    int reads() const { return m_reads; }
    qint64 longest() const { return std::max<qint64>(m_longest, m_queued ? m_now - m_queuedAt : 0); }

    // Another `msecs` gone on whichever thread does the work (a row of a statement, through
    // a function of the test's), as at the start of a statement.
    void elapse()
    {
        if (!m_queued.exchange(true)) {
            m_queuedAt = m_now.load();
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::AsynchronousDelivery>(
                m_window.windowHandle(), QRegion(0, 0, 20, 20));
        }
        m_now += m_msecs;
        m_clock.advance(m_msecs);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_queued) {
            ++m_reads;
            m_longest = std::max<qint64>(m_longest, m_now - m_queuedAt);
            m_queued = false;
        }
        return false;
    }

private:
    // On the thread that steps the statement.
    static int statement(unsigned, void* self, void*, void*)
    {
        static_cast<WindowSystemWaits*>(self)->elapse();
        return 0;
    }

    const qint64 m_msecs;
    Yield::ManualClock m_clock;
    QWidget m_window;
    std::atomic<qint64> m_now = 0, m_queuedAt = 0;
    std::atomic<bool> m_queued = false;
    int m_reads = 0;
    qint64 m_longest = 0;
};
