#pragma once

#include "app/App.h"
#include "app/Database.h"

#include <sqlcipher/sqlite3.h>

#include <strings.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The thread each statement on the connection was stepped on, from its start.
class StatementThreads
{
public:
    StatementThreads()
    {
        sqlite3_trace_v2(app().db->handle(), SQLITE_TRACE_STMT, &StatementThreads::traced, this);
    }
    ~StatementThreads() { sqlite3_trace_v2(app().db->handle(), 0, nullptr, nullptr); }

    // Of the statements whose text starts with the prefix (in any case): how many ran here,
    // how many elsewhere.
    std::pair<int, int> of(const char* prefix) const
    {
        const std::lock_guard held(m_lock);
        int here = 0, elsewhere = 0;
        for (const auto& [text, on] : m_seen)
            if (text.size() >= std::strlen(prefix) && strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0)
                ++(on == m_here ? here : elsewhere);
        return {here, elsewhere};
    }

private:
    static int traced(unsigned, void* self, void*, void* sql)
    {
        auto* me = static_cast<StatementThreads*>(self);
        const std::lock_guard held(me->m_lock);
        me->m_seen.emplace_back(static_cast<const char*>(sql), std::this_thread::get_id());
        return 0;
    }

    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, std::thread::id>> m_seen;
    const std::thread::id m_here = std::this_thread::get_id();
};
