#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QHelpEvent;
class QModelIndex;
class QWidget;

// Tool tips that show stored names, notes and paths as the text they are. QToolTip takes
// any text that looks like markup ("Erik <br><b>the Red") as rich text: the tags vanish,
// the rest is formatted and a screen reader hears the broken text. The program's tool tips
// are all plain text, so whatever reaches one goes through here.
namespace PlainToolTip {

// The text in the form QToolTip shows as the text itself: unchanged when Qt would read it
// as plain text, else escaped markup that keeps its blanks and line breaks and wraps at
// blanks. With a screen, a text whose tip would be taller than the screen is cut at a blank
// and ends with "…", so that the tip opens whole on the screen, its start at the top.
QString shown(const QString& text, const QRect& screen = {});

// QToolTip::showText with the text shown as plain text, bounded to the screen under the
// point; an empty text hides the tool tip.
void show(const QPoint& globalPos, const QString& text, QWidget* over, const QRect& rect = {});

// The tool tip of the item under a help event's point in a view, shown as plain text; false
// when the event is no tool tip request or the item has none (the caller goes on then).
bool showItem(QHelpEvent* event, QWidget* over, const QModelIndex& index);

// The widget's own tool tip shown as plain text from now on, while toolTip() keeps the
// stored text for whoever else reads it. On an item view the items' tool tips are shown so
// as well.
void keep(QWidget* widget);

} // namespace PlainToolTip
