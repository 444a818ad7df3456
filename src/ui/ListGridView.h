#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>

#include <functional>

class QKeyEvent;

// The program's list grid. Qt's table tells screen readers that the focus went to its
// current cell whenever that cell changes, also while the list is hidden or another control
// has the focus (a record that loads sets the current rows of lists on panels nobody sees),
// and the reader then names a cell where no key goes. This one tells it only while the
// focus is in it. Its selection changes reach readers only while it shows: the fills of
// the pages nobody sees would otherwise flood the reader with rows it cannot go to.
//
// The keys do on the current cell what a click on it does, so every cell a click edits or
// changes can be reached without a mouse: F2 and Space act as the click (Space selects the
// row first, as the press does), a typed character starts the edit a click would open and
// goes into it, and Return starts that edit too (WindowRules::ListKeys). A page tells which
// cells a click edits only through its click handler: the keys run that handler.
class ListGridView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    // Qt's edit of a cell, which the override below would hide.
    using QTableView::edit;

    // The page's answer to a left click on a cell where the click never reaches the list's
    // clicked signal (a page that takes the press itself). Unset, a key's click raises clicked.
    std::function<void(const QModelIndex&)> clickCell;

    // The column whose cell the keys work on in every row, for a list the user walks by rows
    // (names and their values: the value is what changes); -1, the current cell's column.
    void setKeyColumn(int column) { m_keyColumn = column; }

    // While a key's click runs that asks for an edit only (a typed character, Return): a click
    // that would act on the cell at once (a toggle, a colour dialog) leaves it alone then.
    bool onlyEdits() const { return m_onlyEdits; }
    static bool OnlyEdits(const QAbstractItemView* list);

    // While the list answers a key of the user's (an arrow, the Menu key): a page that moves
    // the focus on to a field when a row is chosen leaves it on the list then, so the keys
    // can go on from row to row.
    bool byKeys() const { return m_byKeys; }
    static bool ByKeys(const QAbstractItemView* list);

    // Return on the current row: starts the edit a click on the key cell starts; where that
    // click starts none and nothing answers the list's double click, acts as the click.
    // False when the key is left to the double click.
    bool returnOnRow();

    // A typed text that starts no edit finds the next row whose cell starts with it, as Qt's
    // search by typing does, in the column the user walks the rows by: the current cell's,
    // unless that is the key column of a list of names and values or a column whose cells
    // show no text (a colour swatch); then the first shown column with text. The user stays
    // in the column they were on.
    void keyboardSearch(const QString& search) override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    // An edit makes its cell the current one, as Qt's own click does, also where the page
    // took the press itself: the keys after the edit go on from the cell that was edited.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Qt selects the row a key moves to twice, with the move and then by the row's place: a
    // change handler that took the list back to the row it was on in between (the user chose
    // to stay, in answer to its question) is not overruled by the second.
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    // Back from its editor by Escape or Return, the list tells readers of the cell it is on,
    // not only of itself: the user hears where the next keys go. The editor's last text news
    // (its value back from the model, its selection dropped) does not reach readers, who would
    // ask the editor gone about it and read the whole window again.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Tells readers of the cell the list is on, as a focus of the list's own.
    void tellCurrentCell();
    QModelIndex keyCell() const;
    // Runs the click on the cell; true when it opened an editor.
    bool click(const QModelIndex& cell, bool onlyEdits, const QKeyEvent* typed);
    void nameEditor(QWidget* editor, const QModelIndex& index);
    void keepForReaders(QWidget* editor);

    // The column a typed text is looked for in.
    int searchColumn() const;

    int m_keyColumn = -1;
    QString m_searched;           // the text typed so far, letter by letter
    QElapsedTimer m_searchTyped;  // since its last letter
    bool m_onlyEdits = false;
    bool m_byKeys = false;
    const QKeyEvent* m_typed = nullptr;
    QPersistentModelIndex m_moveFrom; // the cell a key's move started from, while it moves
    QPersistentModelIndex m_naming; // the cell whose editor is being opened
    QPointer<QWidget> m_closedEditor; // the last editor closed, kept hidden for readers
};
