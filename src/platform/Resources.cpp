/*
 * Finds the folder beside the program file, loads pictures from it through a cache that lasts as
 * long as the program runs, and puts an icon from a given path on a window and its owner.
 */
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QWidget>

namespace Resources {

QString FolderNameFor(const QString& programFile)
{
    QString name = QFileInfo(programFile).fileName() + QStringLiteral(" Resources");
    const qsizetype at = name.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.remove(at, 4);
    return name;
}

QString Folder()
{
    const QString program = QCoreApplication::applicationFilePath();
    return QDir(QFileInfo(program).absolutePath()).filePath(FolderNameFor(program));
}

QString File(const QString& name)
{
    return QDir(Folder()).filePath(name);
}

QPixmap Picture(const QString& name)
{
    // Several windows show the same pictures; read each file once.
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QPixmap p;
    p.load(File(name));
    // A picture that failed to load is kept too, as a null pixmap, so a missing file is not tried
    // again.
    cache.insert(name, p);
    return p;
}

} // namespace Resources

namespace Globals {

void SetApplicationIcon(QWidget* window, const QString& iconFile)
{
    if (!window)
        return;
    const QIcon icon(iconFile);
    // A QIcon need not be null for a file it cannot draw, so a trial pixmap is asked for as well.
    if (icon.isNull() || icon.pixmap(32, 32).isNull())
        return;
    window->setWindowIcon(icon);
    if (QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        owner->setWindowIcon(icon);
}

} // namespace Globals
