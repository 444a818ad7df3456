#include "shared/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace Paths {

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString c = info.canonicalFilePath();
    if (!c.isEmpty())
        return c;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool same(const QString& a, const QString& b)
{
    return !a.isEmpty() && canonical(a) == canonical(b);
}

} // namespace Paths

namespace Paths {

QString existingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo info(QDir::fromNativeSeparators(folder));
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

} // namespace Paths
