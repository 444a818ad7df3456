#pragma once

#include "ui/ListGridView.h"

#include <QColor>
#include <QFont>
#include <QAbstractItemView>
#include <QString>

class QAbstractItemModel;
class QDialog;
class QLabel;
class QLineEdit;
class QTableView;
class QRect;
class QWidget;

// The program's fonts and the few colours that the application object does not carry.
namespace Look {

// "Georgia" and "Calibri" at the toolkit's default size; where a family is missing, Qt's
// font matching picks the nearest installed one.
QFont georgia();
QFont calibri();

// A label of the program's windows placed at its design place: plain text in black, in
// the given font. Readers hear its current text.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& place, const QString& text,
                   const QFont& font = georgia(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// The same for a label already made in its parent (a label of a kind of its own).
QLabel* PlaceLabel(QLabel* label, const char* name, const QRect& place, const QString& text,
                   const QFont& font = georgia(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A list grid of the program's windows placed at its design place: Georgia, whole rows
// selected in the given mode, no cell editing, no row headers, rows of the given height,
// the last column taking the rest of the width, and the keys of every list grid
// (WindowRules::ListKeys).
ListGridView* PlaceList(QWidget* parent, const char* name, const QRect& place, QAbstractItemModel* model,
                      QAbstractItemView::SelectionMode mode, int rowHeight);
// A dialog of the program's windows set up at its design size: named, titled, modal, with
// a title bar that holds only the system menu and the close button, and resizable from
// 64 by 64 up to 32000 by 32000; it opens centred on the main window.
void SetUpDialog(QDialog* dialog, const char* name, const QString& title, int width, int height);
// A plain text field of the program's windows placed at its design place: Georgia, the
// hint as placeholder and accessible name, the given background.
QLineEdit* PlaceField(QWidget* parent, const char* name, const QRect& place, const QString& hint,
                      const QColor& background, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// The Georgia font, bold and italic as asked.
QFont georgia(bool bold, bool italic);
// Gives `control` the focus while it shows. A load that runs while its page is hidden
// leaves the focus where the user is: a hidden control given the focus would take the keys
// and be announced to readers though nobody sees it.
void FocusIfShown(QWidget* control);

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
// Puts the idle text back into the status line: after a secondary window closed under the
// pointer, its buttons' hover help never saw the pointer leave.
void showIdle();

} // namespace HoverHelp
