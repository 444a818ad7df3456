#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QRect;
class QWidget;

// The program's fonts and the few colours that the application object does not carry.
namespace Look {

// "Georgia" and "Calibri" at the toolkit's default size; where a family is missing, Qt's
// font matching picks the nearest installed one.
QFont georgia();
QFont calibri();

// A label of the program's windows placed at its design place: plain text in black, in
// the given font, with its text as accessible name.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& place, const QString& text,
                   const QFont& font = georgia(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// The Georgia font, bold and italic as asked.
QFont georgia(bool bold, bool italic);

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
