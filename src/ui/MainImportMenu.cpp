#include "ui/Main.h"

#include "app/App.h"

#include <QMenu>

// --- Import menu and the start of an import ---

void Main::AddImportMenu()
{
    // The Import menu's commands come with the import pipeline, which replaces the
    // placeholder menu here after every open.
}

void Main::AddMenuSubItems(QMenu* importMenu, const QString& provider) {}

void Main::ImportNewData(const QString& provider, const QString& description, bool flag) {}

bool Main::ImportLines(const QString& title)
{
    return false;
}

bool Main::isLogFileAvailable()
{
    return true;
}
