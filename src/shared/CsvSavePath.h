#pragma once

#include <QString>

class QWidget;

namespace Globals {

// Asks for the file a CSV export writes: the save dialog for CSV files, then ".csv" appended to a name
// that lacks it (in any case). The dialog asked about the chosen name only, so an existing
// file under the appended name is a question of its own. Empty when the user cancelled or
// would not replace the file.
QString GetCsvSavePath(const QString& title, const QString& suggestedName, QWidget* parent);

} // namespace Globals
