#include "rules/ConnectionStamp.h"

#include "app/App.h"
#include "app/Database.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <mutex>

namespace {
constexpr const char* kTag = "kinloom.connection.number";
std::atomic<quintptr> lastNumber{0};
} // namespace

ConnectionStamp ConnectionStamp::now()
{
    ConnectionStamp s;
    App& a = app();
    if (!a.db || !a.isConnected || a.isClosing)
        return s;
    std::lock_guard guard(Database::lock());
    sqlite3* handle = a.db->handle();
    if (!handle)
        return s;
    // The address of a closed connection can come back for the next one, so each
    // connection is marked with a number of its own the first time it is seen.
    void* mark = sqlite3_get_clientdata(handle, kTag);
    if (!mark) {
        mark = reinterpret_cast<void*>(++lastNumber);
        if (sqlite3_set_clientdata(handle, kTag, mark, nullptr) != SQLITE_OK)
            return s;
    }
    s.m_connection = reinterpret_cast<quintptr>(mark);
    s.m_changes = sqlite3_total_changes64(handle);
    return s;
}
