#include "shared/RowStream.h"

#include "app/App.h"
#include "shared/Globals.h"

namespace Globals {

qint64 StreamRows(const QString& sql, const QVariantList& params, const std::function<void(const StreamRow&)>& row)
{
    App& a = app();
    if (!a.isConnected || a.isClosing || !a.db || !a.db->handle())
        return -1;
    qint64 rows = 0;
    // The stream releases the connection before it returns, so the report below (a message
    // box that waits for the user) never holds it.
    const DbError failure = a.db->stream(sql, params, [&](const StreamRow& r) {
        ++rows;
        row(r);
        return true;
    });
    if (failure.failed()) {
        myDatabaseException(QStringLiteral("App.GetData"), failure, false);
        return -1;
    }
    return rows;
}

} // namespace Globals
