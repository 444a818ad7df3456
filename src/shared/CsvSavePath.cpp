#include "shared/CsvSavePath.h"

#include "shared/DialogSeam.h"
#include "shared/Globals.h"

#include <QFileInfo>

namespace Globals {

QString GetCsvSavePath(const FileRequest& request)
{
    QString path = GetFile(request);
    if (path.isEmpty() || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return path;
    path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) &&
        !YesNo(request.parent, QStringLiteral("Replace File?"),
               QFileInfo(path).fileName() + QStringLiteral(" already exists.  Do you want to replace it?"), QString()))
        return {};
    return path;
}

} // namespace Globals
