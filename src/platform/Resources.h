#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// The program's pictures and icon live in a folder beside the program file, named after
// the program file with " Resources" appended (the build installs them there).
namespace Resources {

// The folder's name for a program file: its file name with " Resources" appended and the
// first ".exe" (in any letter case) removed, so "Tool.exe" gives "Tool Resources".
QString FolderNameFor(const QString& programFile);
// The folder beside the running program.
QString Folder();
// A file of that folder.
QString File(const QString& name);
// A picture of that folder; a null pixmap when it is missing or unreadable.
QPixmap Picture(const QString& name);

} // namespace Resources

namespace Globals {

// Gives the window (and the window that owns it) the icon in the file. A missing or
// unreadable file leaves the window without an icon and reports nothing.
void SetApplicationIcon(QWidget* window, const QString& iconFile);

} // namespace Globals
