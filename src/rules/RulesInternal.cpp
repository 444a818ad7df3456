/*
 * Routes a database error to a message or to the Outcome log.
 */
#include "rules/RulesInternal.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

#include <QThread>

namespace Globals::detail {

void showDatabaseError(const DbError& error)
{
    App& a = app();
    const QString message = QStringLiteral("Database Error: ") + error.message;
    // Widgets belong to the application's thread; during an import even that thread logs.
    if (QThread::currentThread() == a.thread() && !a.ImportThreadActive())
        ShowMsg(a.mainWidget(), message, QString());
    else
        a.AddToLog(message, QString(), App::eLogFile::Outcome);
}

} // namespace Globals::detail
