/*
 * Passes each row change SQLite reports to the registered listeners: listen() installs
 * onRowWritten on the open connection, and that callback walks the array addListener() appends to.
 */
#include "rules/RowWrites.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/ConnectionStamp.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int kMaxListeners = 8;
std::atomic<RowWrites::Listener> g_listeners[kMaxListeners];
std::atomic<int> g_count{0};
std::mutex g_addLock;

// The connection the hook listens on (the program sets no other update hook).
ConnectionStamp g_hooked;

void onRowWritten(void*, int op, const char*, const char* table, sqlite3_int64 rowid)
{
    const int n = g_count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (RowWrites::Listener l = g_listeners[i].load(std::memory_order_relaxed))
            l(op, table, rowid);
}

} // namespace

namespace RowWrites {

void addListener(Listener listener)
{
    std::lock_guard guard(g_addLock);
    // Relaxed is enough here, since g_addLock already orders the writers.
    const int n = g_count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (g_listeners[i].load(std::memory_order_relaxed) == listener)
            return;
    Q_ASSERT(n < kMaxListeners);
    if (n >= kMaxListeners)
        return;
    g_listeners[n].store(listener, std::memory_order_relaxed);
    // Published after the slot is filled: the hook's acquire load of the count then sees every
    // slot below it, so it needs no lock inside the statement.
    g_count.store(n + 1, std::memory_order_release);
}

bool listen()
{
    const ConnectionStamp now = ConnectionStamp::now();
    if (!now.isValid())
        return false;
    // SQLite keeps the hook per connection, so after a reopen the stamp differs and the hook is
    // installed again.
    if (g_hooked.isValid() && g_hooked.sameConnection(now))
        return true;
    std::lock_guard guard(Database::lock());
    sqlite3* handle = app().db ? app().db->handle() : nullptr;
    if (!handle)
        return false;
    sqlite3_update_hook(handle, onRowWritten, nullptr);
    g_hooked = now;
    return true;
}

} // namespace RowWrites
