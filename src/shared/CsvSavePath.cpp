/*
 * Builds a save request from the program's CSV file type and completes the chosen path, so that a
 * non-empty result ends in ".csv".
 */
#include "shared/CsvSavePath.h"

#include "app/App.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"

#include <QFileInfo>

namespace Globals {

QString GetCsvSavePath(const QString& title, const QString& suggestedName, QWidget* parent)
{
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = title;
    request.suggestedName = suggestedName;
    request.filterName = app().csvType.Name;
    request.extension = app().csvType.Extension;
    request.parent = parent;
    QString path = GetFile(request);
    // An empty path must leave here, or it would become a file named just ".csv".
    if (path.isEmpty() || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return path;
    // Appended, not swapped: "kin.txt" becomes "kin.txt.csv", while "KIN.CSV" has already returned
    // unchanged.
    path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) &&
        !YesNo(parent, QStringLiteral("Replace File?"),
               QFileInfo(path).fileName() + QStringLiteral(" already exists.  Do you want to replace it?"), QString()))
        return {};
    return path;
}

} // namespace Globals
