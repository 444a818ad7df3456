/*
 * Menu entry that starts an import for one provider. Triggering it runs Action(), which gives up
 * while an import is running or no profile is current, asks before going on without a log file,
 * then hands over to the main window.
 */
#include "import/pipeline/widgets/ImportMenuItem.h"

#include "app/App.h"
#include "shared/Globals.h"
#include "ui/Main.h"

#include <QDir>

ImportMenuItem::ImportMenuItem(const QString& description, const QString& provider, QObject* parent)
    : QAction(parent), m_provider(provider)
{
    QString shown = description;
    // Qt takes a single & in action text as a mnemonic mark, so "A & B" is set as "A && B" to show
    // as "A & B".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(shown);
    setData(description);
    setObjectName(description);
    connect(this, &QAction::triggered, this, [this] { Action(); });
}

namespace {
QString named(const QString& path)
{
    return path.isEmpty() ? QString() : QLatin1Char(' ') + QDir::toNativeSeparators(path);
}
} // namespace

bool ImportMenuItem::Action()
{
    Main& main = mainWindow();
    App& a = app();
    if (main.isImportRunning())
        return false;
    if (!main.CurrentProfile) {
        Globals::ShowMsg(&main, QStringLiteral("Add Profiles first"), QString());
        return false;
    }
    // Set afresh on every attempt, so a false left by an earlier one does not persist.
    a.LogFileAvailable = true;
    if (QString reason; !main.isLogFileAvailable(&reason)) {
        a.LogFileAvailable = false;
        if (!Globals::YesNo(&main, QStringLiteral("Log file not available"),
                            QStringLiteral("KLN cannot open the log file") + named(App::LogFilePath()) +
                                QStringLiteral(": ") + reason + QStringLiteral(".  Do you want to continue?"),
                            QStringLiteral("If yes, KLN will NOT log individual errors but will provide an error "
                                           "summary at the end of the import.")))
            return false;
    }
    // Comes after the last early return: declining the prompt leaves an existing summary open.
    if (a.Summary)
        Globals::ShutDown(a.Summary);
    // Copies: the menu may be rebuilt, and this entry deleted, while the import starts.
    const QString provider = m_provider;
    const QString description = Description();
    main.ImportNewData(provider, description, false);
    // True means the import was handed over, not that it succeeded.
    return true;
}
