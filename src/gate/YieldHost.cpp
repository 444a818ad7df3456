/*
 * Forwards the gate's requests to callbacks the program installed, answering with empty text, a
 * null pointer or a fallback lock where one is unset.
 */
#include "gate/YieldHost.h"
#include "gate/YieldPrivate.h"

#include <utility>

namespace Yield {
namespace {
Host g_host;
} // namespace

void setHost(Host host)
{
    g_host = std::move(host);
}

namespace detail {
void showStatus(const QString& text)
{
    if (g_host.showStatus)
        g_host.showStatus(text);
}

void showWait(bool wait)
{
    if (g_host.showWait)
        g_host.showWait(wait);
}

QString idleStatus()
{
    return g_host.idleStatus ? g_host.idleStatus() : QString();
}

QWidget* mainWindow()
{
    return g_host.mainWindow ? g_host.mainWindow() : nullptr;
}

Database* database()
{
    return g_host.database ? g_host.database() : nullptr;
}

sqlite3* handleOf(const Database* db)
{
    // Null is answered here, because the callback takes a reference.
    return db && g_host.handle ? g_host.handle(*db) : nullptr;
}

std::recursive_mutex& connectionLock()
{
    // Static, so callers without a host lock still exclude one another, though not holders of the
    // host's lock.
    static std::recursive_mutex none;
    return g_host.connectionLock ? g_host.connectionLock() : none;
}
} // namespace detail
} // namespace Yield
