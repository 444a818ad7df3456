#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;
struct DbError;
struct FileRequest;

// Stateless helpers shared by every part of the program.
namespace Globals {

// A modal message with the one button "Okay"; "~" in the message starts a new line.
void ShowMsg(QWidget* window, const QString& message, const QString& explanation);
// A modal question with "Yes" and "No"; True for "Yes".
bool YesNo(const QString& title, const QString& question, const QString& explanation);
// Shows an open or save dialog; empty when cancelled. Open dialogs hide the main window.
QString GetFile(const FileRequest& request);

// True exactly when the text is "TRUE" in any letter case.
bool StringToBoolean(const QString& text);
bool isEven(qint64 n);
bool isOdd(qint64 n);

// One CSV cell of the import log: line ends become ";", enclosed in double quotes
// (inner quotes doubled), followed by "," unless it is the last cell.
QString toCSV(const QString& value, bool last);

// The one reporter of database errors: a line in the import log while an import runs,
// otherwise a message box with the tag. Rolls the open transaction back when asked.
void myDatabaseException(const QString& tag, const DbError& error, bool rollback);

// Colours are stored as "#RRGGBB".
QString ColorToText(const QColor& color);
QColor TextToColor(const QString& text);

// Split at the separator, trim, drop empty pieces, sort, drop case-insensitive repeats.
QStringList ToUniqueSortedList(const QString& text, const QString& separator);

// "~" in a message or letter text stands for a line break.
QString TildeToLineBreaks(const QString& text);

} // namespace Globals
