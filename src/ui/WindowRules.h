#pragma once

#include <QString>

#include <functional>

class CustomButton;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Behaviours that many windows share, each written once.
namespace WindowRules {

// The double-quote rule of text fields: when the released key is a double quote, every
// double quote leaves the field's text at once (also those pasted in before); any other
// key leaves the field alone. `key` is the released key as text.
void DoubleQuoteKeyUp(QLineEdit* field, const QString& key);
void DoubleQuoteKeyUp(QPlainTextEdit* field, const QString& key);
// The same rule for the text of an editable combo box (the group boxes).
void DoubleQuoteKeyUp(QComboBox* box, const QString& key);
// Applies the rule to the field on every key release.
void WatchDoubleQuote(QLineEdit* field);
void WatchDoubleQuote(QPlainTextEdit* field);

// The close action: releasing the button closes the window that owns it, asking, saving
// and reporting nothing.
void CloseOnRelease(CustomButton* button);
void CloseOnRelease(QPushButton* button);

// A multi-line field that takes Tab as text (a narrative, pasted columns, a letter) is left
// by Ctrl+Tab for the next control of its window and Ctrl+Shift+Tab for the one before, so
// the keyboard can go on past it.
void LeaveByControlTab(QWidget* field);

// Escape closes a window that is not a dialog as it closes a dialog: `close` is the
// window's own way out (its Close button's question when it has unsaved changes).
void CloseByEscape(QWidget* window, std::function<void()> close);

// The keys of a list grid: arrows move inside it, Tab, Shift+Tab and Ctrl+Tab move on to
// the next control or back (never from cell to cell); Return or Enter on a row does what a
// double click on it does (the row is selected, then the list's doubleClicked is raised; on
// a cell a click edits, the edit starts, see ListGridView::returnOnRow), while Return that
// ends a cell editor's edit only ends it; Shift+F10 opens the list's menu as the Menu key
// does, and either selects the current row first when none is selected. Every list grid of
// the program is given them once, where it is made.
void ListKeys(QAbstractItemView* list);

// Whether `focus` is the editor a list grid has open in one of its cells. Escape there is
// the editor's: it ends the edit and leaves the list with the focus on that cell.
bool EditsACell(const QWidget* focus);

} // namespace WindowRules
