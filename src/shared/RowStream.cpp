#include "shared/RowStream.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

#include <sqlcipher/sqlite3.h>

#include <memory>
#include <mutex>

namespace {

struct Finalize
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

bool bind(sqlite3_stmt* stmt, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

bool RowCursor::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 RowCursor::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double RowCursor::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString RowCursor::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!p)
        return {};
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView RowCursor::bytes(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

namespace Globals {

qint64 StreamRows(const QString& sql, const QVariantList& params, const std::function<void(const RowCursor&)>& row)
{
    App& a = app();
    if (!a.isConnected || a.isClosing || !a.db || !a.db->handle())
        return -1;
    DbError failure;
    qint64 rows = 0;
    {
        std::lock_guard guard(Database::lock());
        sqlite3* db = a.db->handle();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
        std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
        if (rc == SQLITE_OK && !bind(raw, params))
            rc = sqlite3_errcode(db);
        if (rc == SQLITE_OK) {
            const RowCursor cursor(raw);
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                ++rows;
                row(cursor);
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK)
            failure = DbError{rc, QString::fromUtf8(sqlite3_errmsg(db))};
    }
    // Reported once the connection is free again: the message box waits for the user.
    if (failure.failed()) {
        myDatabaseException(QStringLiteral("App.GetData"), failure, false);
        return -1;
    }
    return rows;
}

} // namespace Globals
