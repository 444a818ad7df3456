#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include <QHash>

#include <algorithm>
#include <mutex>

#include <sqlcipher/sqlite3.h>

namespace Yield {

using namespace detail;

namespace {
// The connections whose statements report, with the reporters alive on each: an inner one
// on the same connection leaves the handler to the outer.
QHash<sqlite3*, int> g_reported;

// Called by SQLite from inside a statement's step. It puts up the status line, and now and
// then reads the window system's events and paints every window, as a step's loop does: no
// input, no timer and no posted work of the program runs here, and a statement of what the
// window system's events run is refused, as the connection is in the middle of this one.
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
    answerWindowSystemWhenDue(10);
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
    attachTo(database(), 20000);
}

void StatementProgress::attachTo(Database* db, int steps)
{
    // A statement of a step aside is shown going by the loop that waits on the step.
    if (!onGuiThread() || !Busy::running() || !db || !handleOf(db))
        return;
    m_db = db;
    m_handle = handleOf(db);
    // Under the connection's lock, so the handler never changes under a statement the
    // import thread is stepping.
    const std::lock_guard lock(connectionLock());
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
    const std::lock_guard lock(connectionLock());
    detach(m_handle, handleOf(m_db) == m_handle);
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

} // namespace Yield
