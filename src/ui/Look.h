#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The program's fonts and the few colours that the application object does not carry.
namespace Look {

// "Georgia" and "Calibri" at the toolkit's default size; where a family is missing, Qt's
// font matching picks the nearest installed one.
QFont georgia();
QFont calibri();

// The light bottom-right border of the tab frames.
inline QColor ColorBottomRight()
{
    return QColor(165, 214, 198);
}

} // namespace Look

// The hover help of the program's own controls: a non-empty help text goes into the main
// window's status line while the pointer is over the control, and the idle text comes
// back when it leaves. An empty help text leaves the status line alone.
namespace HoverHelp {

void enter(const QString& help);
void leave(const QString& help);
// The status line's text when nothing else is to be said.
QString idleText();

} // namespace HoverHelp
