#include "ui/ListGridView.h"

#include "gate/Yield.h"
#include "ui/CustomControls.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScopedValueRollback>

#include <utility>

void ListGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus() && isVisible())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // all of the table's own but the reader's event
}

void ListGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool keysInEditor = editor && editor->hasFocus();
    const QPointer<QWidget> closing(editor);
    {
        // The editor going drops its selection as the focus leaves it: no news to readers.
        const AccessibleControls::QuietText quiet(editor);
        QTableView::closeEditor(editor, hint);
    }
    keepForReaders(closing);
    if (keysInEditor)
        tellCurrentCell();
}

void ListGridView::keepForReaders(QWidget* editor)
{
    // A reader takes the events of the user's typing some time after the keys, later still on
    // a busy machine. Asking about an editor already gone, it forgets where the user is and
    // reads the whole window before the next focus. The list keeps its last closed editor,
    // hidden, until the next one closes (Qt would delete it at once).
    if (!editor || editor->isVisible() || !QAccessible::isActive() || !viewport()->isAncestorOf(editor))
        return;
    QCoreApplication::removePostedEvents(editor, QEvent::DeferredDelete);
    // Deleted here rather than later: Qt asked for its deletion as it closed, and from Qt 6.7
    // on takes no second such request of an object, which would keep every closed editor.
    if (m_closedEditor && m_closedEditor != editor)
        delete m_closedEditor.data();
    m_closedEditor = editor;
}

void ListGridView::commitData(QWidget* editor)
{
    const AccessibleControls::QuietText quiet(editor);
    QTableView::commitData(editor);
}

void ListGridView::tellCurrentCell()
{
    if (isVisible() && state() != EditingState && currentIndex().isValid())
        AccessibleControls::TellFocus(this);
}

bool ListGridView::OnlyEdits(const QAbstractItemView* list)
{
    const auto* grid = qobject_cast<const ListGridView*>(list);
    return grid && grid->onlyEdits();
}

bool ListGridView::ByKeys(const QAbstractItemView* list)
{
    const auto* grid = qobject_cast<const ListGridView*>(list);
    return grid && grid->byKeys();
}

bool ListGridView::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QScopedValueRollback keys(m_byKeys, true);
        const QModelIndex row = currentIndex();
        if (!row.isValid())
            return QTableView::event(event);
        // The Menu key works on the row the user is on, whose cell the reader named: the menus
        // act on the selected rows, so a row the keys left unselected (Ctrl and an arrow, or a
        // fill that chose none) becomes the selected one, as a right click on it would make it.
        if (selectionModel() && selectionMode() != NoSelection && !selectionModel()->isRowSelected(row.row(), row.parent()))
            selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Qt places the keyboard's menu at the current cell's rectangle, which is the
        // viewport's, as if it were the list's own: over the header, a row above the user's.
        // The menu opens at the cell itself, in the viewport's terms, as a right click does.
        const auto* menuKey = static_cast<QContextMenuEvent*>(event);
        const QPoint at = visualRect(row).center();
        QContextMenuEvent placed(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), menuKey->modifiers());
        placed.setAccepted(false);
        const bool done = QTableView::event(&placed);
        event->setAccepted(placed.isAccepted());
        return done;
    }
    return QTableView::event(event);
}

void ListGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Qt gives a list its first row as the current one only the first time the focus comes;
    // a list whose rows were taken away and filled again meanwhile would be entered on no
    // row, where the arrows, the Menu key and the reader have nothing to work on.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && selectionModel() && model() &&
        model()->rowCount(rootIndex()) > 0) {
        const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
        if (first.isValid())
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    // Reached by the keys or back from a window, the list tells readers of the cell it is on
    // once Qt has told them of the list itself: the user hears the row the keys go on from,
    // not only the list (Down would go on to the second row unheard). (Back from a menu,
    // every control tells of its focus: see AccessibleControls.)
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason && QAccessible::isActive())
        Yield::later(this, [this] { tellCurrentCell(); });
}

QModelIndex ListGridView::keyCell() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || m_keyColumn < 0 || !model() || m_keyColumn >= model()->columnCount(current.parent()))
        return current;
    return current.siblingAtColumn(m_keyColumn);
}

bool ListGridView::click(const QModelIndex& cell, bool onlyEdits, const QKeyEvent* typed)
{
    if (!cell.isValid() || state() == EditingState)
        return false;
    const QPersistentModelIndex at(cell);
    const bool wasOnlyEdits = std::exchange(m_onlyEdits, onlyEdits);
    const QKeyEvent* wasTyped = std::exchange(m_typed, typed);
    const QVariant before = cell.data();
    if (clickCell)
        clickCell(cell);
    else
        Q_EMIT clicked(cell);
    m_onlyEdits = wasOnlyEdits;
    m_typed = wasTyped;
    const bool editing = state() == EditingState;
    // Readers hear no change of a cell's text: a value the key turned in place (True to
    // False) becomes the user's cell, so that readers hear it, and is told anew once it is.
    if (!editing && at.isValid() && at.data() != before && hasFocus() && isVisible()) {
        if (at != currentIndex() && selectionModel())
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        else
            AccessibleControls::TellCellChanged(this, at);
    }
    return editing;
}

bool ListGridView::returnOnRow()
{
    const QModelIndex cell = keyCell();
    if (!cell.isValid())
        return false;
    if (click(cell, true, nullptr))
        return true;
    if (isSignalConnected(QMetaMethod::fromSignal(&QAbstractItemView::doubleClicked)))
        return false;
    click(cell, false, nullptr);
    return true;
}

namespace {

bool typesText(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier || key->text().isEmpty())
        return false;
    const QChar first = key->text().at(0);
    return first.isPrint() && !first.isSpace();
}

bool isMove(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

void ListGridView::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback keys(m_byKeys, true);
    // A key the open editor left alone is no key for the cells.
    if (state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier && keyCell().isValid()) {
        if (!event->isAutoRepeat())
            click(keyCell(), false, nullptr);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier && keyCell().isValid()) {
        // The row is selected first, as the click's press selects it (Qt's own Space would
        // also search the rows for a space and move the user off theirs).
        const QModelIndex current = currentIndex();
        if (selectionModel() && selectionMode() != NoSelection)
            selectionModel()->select(current, selectionCommand(current, event));
        if (!event->isAutoRepeat())
            click(keyCell(), false, nullptr);
        event->accept();
        return;
    }
    if (typesText(event) && click(keyCell(), true, event)) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    {
        const QScopedValueRollback moving(m_moveFrom, isMove(event->key()) ? QPersistentModelIndex(before)
                                                                          : QPersistentModelIndex());
        QTableView::keyPressEvent(event);
    }
    // A move that stays (the one row, the first or the last) still selects the row the user
    // is on, so its menu and its double click have a row to work on.
    const QModelIndex now = currentIndex();
    if (isMove(event->key()) && modifiers == Qt::NoModifier && now.isValid() && now == before && selectionModel() &&
        selectionMode() != NoSelection && !selectionModel()->isSelected(now)) {
        selectionModel()->select(now, selectionCommand(now, event));
        tellCurrentCell(); // readers hear the row the move stayed on
    }
}

void ListGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (m_moveFrom.isValid() && currentIndex() == m_moveFrom)
        return;
    QTableView::setSelection(rect, command);
}

int ListGridView::searchColumn() const
{
    const QAbstractItemModel* m = model();
    if (!m)
        return -1;
    const int rows = m->rowCount(rootIndex());
    const auto showsText = [&](int column) {
        for (int r = 0; r < rows; ++r)
            if (!isRowHidden(r) && !m->index(r, column, rootIndex()).data(Qt::DisplayRole).toString().isEmpty())
                return true;
        return false;
    };
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != m_keyColumn && showsText(current.column()))
        return current.column();
    for (int c = 0; c < m->columnCount(rootIndex()); ++c)
        if (c != m_keyColumn && !isColumnHidden(c) && showsText(c))
            return c;
    return current.isValid() ? current.column() : -1;
}

void ListGridView::keyboardSearch(const QString& search)
{
    QAbstractItemModel* m = model();
    if (!m || search.isEmpty() || !selectionModel())
        return;
    // Qt's rule: the letters typed within the keyboard's interval make one text, which may
    // stay on the row it already names; a first letter, or the same letter again, goes on
    // to the next row that starts with it.
    if (!m_searchTyped.isValid() || m_searchTyped.elapsed() > QApplication::keyboardInputInterval())
        m_searched.clear();
    m_searchTyped.start();
    m_searched += search;
    QString text = m_searched;
    const bool repeated = text.count(text.at(0)) == text.size();
    if (repeated)
        text.truncate(1);
    const int column = searchColumn();
    const int rows = m->rowCount(rootIndex());
    if (column < 0 || rows == 0)
        return;
    const QModelIndex current = currentIndex();
    const int start = !current.isValid() ? 0 : repeated ? current.row() + 1 : current.row();
    for (int i = 0; i < rows; ++i) {
        const int r = (start + i) % rows;
        const QModelIndex cell = m->index(r, column, rootIndex());
        if (isRowHidden(r) || !(m->flags(cell) & Qt::ItemIsEnabled) ||
            !cell.data(Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive))
            continue;
        const QModelIndex found = current.isValid() ? cell.siblingAtColumn(current.column()) : cell;
        if (found != current || !selectionModel()->isSelected(found))
            setCurrentIndex(found);
        return;
    }
}

bool ListGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt calls this at every move of the current cell as well (CurrentChanged), mostly to open
    // nothing: only an edit the trigger opens moves the keyboard and the highlight, or a
    // Shift+arrow selection would be cleared at each key.
    const bool triggered = trigger == AllEditTriggers || (editTriggers() & trigger);
    const bool opens = triggered && index.isValid() && model() && state() != EditingState &&
                       (model()->flags(index) & Qt::ItemIsEditable);
    if (opens && index != currentIndex() && selectionModel())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The row edited is the highlighted one too, as Qt's click makes it: the menu after the
    // edit works on the row the keys and the reader are on.
    if (opens && selectionModel() && selectionMode() != NoSelection &&
        !selectionModel()->isRowSelected(index.row(), index.parent()))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QPersistentModelIndex naming = std::exchange(m_naming, QPersistentModelIndex(index));
    const bool opened = QTableView::edit(index, trigger, event);
    m_naming = naming;
    if (!opened)
        return false;
    QWidget* editor = state() == EditingState ? indexWidget(index) : nullptr;
    if (editor)
        nameEditor(editor, index);
    // The character that started the edit is its first.
    if (const QKeyEvent* typed = std::exchange(m_typed, nullptr); typed && editor) {
        QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
        QKeyEvent copy(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        QCoreApplication::sendEvent(target, &copy);
    }
    return true;
}

bool ListGridView::viewportEvent(QEvent* event)
{
    // Named as it is first shown, so the name is there when the reader hears of its focus.
    if (event->type() == QEvent::ChildPolished && m_naming.isValid())
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            nameEditor(static_cast<QWidget*>(child), m_naming);
    return QTableView::viewportEvent(event);
}

void ListGridView::nameEditor(QWidget* editor, const QModelIndex& index)
{
    if (!editor->accessibleName().isEmpty())
        return;
    // A reader names the open editor by its column, as it named the cell; a list without
    // headings names it by the row's first cell, what the user walks the rows by.
    QString name;
    if (horizontalHeader()->isVisibleTo(this))
        name = model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    if (name == QString::number(index.column() + 1))
        name.clear(); // a model's own numbering, no heading
    if (name.isEmpty() && index.column() != 0)
        name = index.siblingAtColumn(0).data(Qt::DisplayRole).toString().trimmed();
    if (name.isEmpty())
        return;
    editor->setAccessibleName(name);
    if (QWidget* proxy = editor->focusProxy(); proxy && proxy->accessibleName().isEmpty())
        proxy->setAccessibleName(name);
}

void ListGridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (isVisible())
        QTableView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected); // the repaint without the reader's events
}
