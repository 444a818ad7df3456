#include "ui/Main.h"

#include "app/App.h"
#include "import/pipeline/ImportLoops.h"
#include "shared/Globals.h"
#include "ui/ImportRun.h"
#include "ui/ImportThread.h"

// --- import thread and progress ---

void Main::ProgressSetup(qint64 n) {}

bool Main::StartImport()
{
    return false;
}

void Main::ImportData_Run() {}

void Main::ImportData_UserInterfaceUpdate(const QVariantMap& record)
{
    const QString status = record.value(QStringLiteral("Status")).toString();
    if (!status.isEmpty())
        setStatus(status);
}

void Main::ProgressEnd(const QString& outcome, const QString& typeText) {}

bool Main::isImportRunning()
{
    if (!m_ImportData->isActive() && !app().ImportThreadActive())
        return false;
    Globals::ShowMsg(this, QStringLiteral("An import is already running, try again when it finishes"), QString());
    return true;
}
