#pragma once

#include "app/App.h"
#include "app/Database.h"

#include <QByteArray>
#include <QFile>

#include <sqlcipher/sqlite3.h>

// Refuses every read of one column on the program's connection while it lives, as a policy
// on the file may: a statement that reads it fails with "access to <table>.<column> is
// prohibited".
class RefusedColumn
{
public:
    RefusedColumn(const char* table, const char* column) : m_table(table), m_column(column)
    {
        sqlite3_set_authorizer(app().db->handle(), &RefusedColumn::decide, this);
    }
    ~RefusedColumn() { sqlite3_set_authorizer(app().db->handle(), nullptr, nullptr); }
    RefusedColumn(const RefusedColumn&) = delete;
    RefusedColumn& operator=(const RefusedColumn&) = delete;

private:
    static int decide(void* self, int action, const char* table, const char* column, const char*, const char*)
    {
        const auto* r = static_cast<RefusedColumn*>(self);
        return action == SQLITE_READ && table && column && qstricmp(table, r->m_table) == 0
                       && qstricmp(column, r->m_column) == 0
                   ? SQLITE_DENY
                   : SQLITE_OK;
    }
    const char* m_table;
    const char* m_column;
};

// Commits one statement through a connection of its own to the file, as another copy of
// the program or a tool on the same file does; false when it failed.
inline bool CommitElsewhere(const QString& file, const char* sql)
{
    sqlite3* other = nullptr;
    const QByteArray key = App::DatabaseKey();
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_key(other, key.constData(), int(key.size())) == SQLITE_OK
              && sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return ok;
}
