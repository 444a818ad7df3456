/*
 * Shows rows of segment data in a table whose look and behaviour the owner supplies through hooks.
 * The model answers the view from the rows its subclass keeps, sorts them, and lets at most one
 * cell at a time be editable. A mouse press goes to the owner's hooks before the table sees it, so
 * the owner can open an editor with EditCell instead of changing the selection. A finished edit
 * comes back through setData and cellEdited to the cellAction hook, and the owner decides what to
 * store. The delegate paints each cell from the hooks and the model's text, and makes the editors
 * and tooltips.
 */
#include "pages/segments/MatchListBox.h"
#include "pages/segments/MatchGridRules.h"

#include "platform/PlainToolTip.h"
#include "shared/ListGrid.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <numeric>

// --- MatchListModel ---

MatchListModel::MatchListModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns)
{
    // One empty heading per column, so setHeading and headerData can index the list for every
    // valid column.
    for (int c = 0; c < columns; ++c)
        m_headings << QString();
}

void MatchListModel::setHeadings(const QStringList& headings)
{
    // A short list leaves the remaining headings empty, and extra headings are ignored.
    for (int c = 0; c < m_columns; ++c)
        m_headings[c] = c < headings.size() ? headings.at(c) : QString();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void MatchListModel::setHeading(int column, const QString& heading)
{
    if (column < 0 || column >= m_columns || m_headings.at(column) == heading)
        return;
    m_headings[column] = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// Emits no signal, so a change made while the list is on screen shows only when the cells are next
// painted.
void MatchListModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
}

void MatchListModel::setCell(int r, int c, const QString& text)
{
    // A place outside the rows and columns is ignored; storeCell relies on this check for its row.
    if (r < 0 || r >= rows() || c < 0 || c >= m_columns)
        return;
    storeCell(r, c, text);
    const QModelIndex i = index(r, c);
    Q_EMIT dataChanged(i, i);
}

void MatchListModel::clear()
{
    beginRows();
    removeAll();
    endRows();
}

int MatchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int MatchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

// Display text, edit text, row tag and alignment are the roles answered here. The row tag is the
// same in every column of a row.
QVariant MatchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // While sort compares rows, display texts come from its cache, so a compareRows hook that
        // reads through the model does not have each cell made again.
        const auto sorting = m_sortTexts.constFind(index.column());
        if (sorting != m_sortTexts.cend())
            return sorting->at(index.row());
        return cell(index.row(), index.column());
    }
    case Qt::EditRole:
        return editText ? editText(index.row(), index.column()) : cell(index.row(), index.column());
    case Globals::RowTagRole:
        return tag(index.row());
    case Qt::TextAlignmentRole: {
        const auto a = m_alignments.constFind(index.column());
        return a == m_alignments.cend() ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant(int(*a));
    }
    default:
        return {};
    }
}

QVariant MatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    return {};
}

Qt::ItemFlags MatchListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // m_editable holds the column as x and the row as y. Its resting value (-1, -1) matches no
    // valid index, so no cell is editable until setEditableCell names one.
    if (index.row() == m_editable.y() && index.column() == m_editable.x())
        f |= Qt::ItemIsEditable;
    return f;
}

// Called when an editor commits. It returns true without storing the text: the listener of
// cellEdited decides what the cell will show.
bool MatchListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows())
        return false;
    // Withdrawn before the signal, so a listener may open another cell's editor and its permission
    // is not wiped afterwards.
    m_editable = QPoint(-1, -1);
    Q_EMIT cellEdited(index.row(), index.column(), value.toString());
    return true;
}

// Sorts a list of row numbers first, then moves the rows and the persistent indexes together, so
// that selection and current row stay with their records.
void MatchListModel::sort(int column, Qt::SortOrder order)
{
    const int n = rows();
    if (column < 0 || column >= m_columns || n < 2)
        return;
    // Each cell is made once for the whole sort, whichever columns the comparison reads.
    for (int c = 0; c < m_columns; ++c) {
        QStringList texts;
        texts.reserve(n);
        for (int r = 0; r < n; ++r)
            texts << cell(r, c);
        m_sortTexts.insert(c, texts);
    }
    QVector<int> order_(n);
    std::iota(order_.begin(), order_.end(), 0);
    const auto less = [&](int a, int b) {
        int r = 0;
        // The owner's order comes first. If the hook is absent or returns false, the column's own
        // texts are compared and r is overwritten.
        if (!compareRows || !compareRows(a, b, column, r))
            r = Globals::CompareCells(m_sortTexts.value(column).at(a), m_sortTexts.value(column).at(b));
        // Equal rows give false in both directions, so the stable sort keeps their previous order,
        // descending as well as ascending.
        return order == Qt::AscendingOrder ? r < 0 : r > 0;
    };
    std::stable_sort(order_.begin(), order_.end(), less);
    // The cache is keyed by the old row numbers. Left in place past reorder, it would make data
    // return the texts of other rows.
    m_sortTexts.clear();
    // Emitted before the persistent indexes are read, because views and selection models may save
    // their state as persistent indexes in answer to it.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The inverse of order_. With order_ {2, 0, 1}, old row 2 comes first, so newPlace is {1, 2,
    // 0} and an index on old row 2 moves to row 0.
    QVector<int> newPlace(n);
    for (int i = 0; i < n; ++i)
        newPlace[order_.at(i)] = i;
    reorder(order_);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newPlace.at(i.row()), i.column());
    changePersistentIndexList(before, after);
    // The editable place is a fixed row and column that would now name another record, so it is
    // dropped.
    m_editable = QPoint(-1, -1);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- TextListModel ---

void TextListModel::setRows(QVector<Row> rows)
{
    beginRows();
    m_rows = std::move(rows);
    endRows();
}

QString TextListModel::cell(int r, int c) const
{
    if (r < 0 || r >= m_rows.size())
        return {};
    const QStringList& cells = m_rows.at(r).cells;
    return c >= 0 && c < cells.size() ? cells.at(c) : QString();
}

void TextListModel::storeCell(int r, int c, const QString& text)
{
    QStringList& cells = m_rows[r].cells;
    // Rows may hold fewer cells than the model has columns. Storing column 4 in a row of two cells
    // first adds three empty ones.
    while (cells.size() <= c)
        cells << QString();
    cells[c] = text;
}

// Each old row number must occur exactly once in the order, since a row is moved out when it is
// taken.
void TextListModel::reorder(const QVector<int>& order)
{
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int i : order)
        sorted.append(std::move(m_rows[i]));
    m_rows = std::move(sorted);
}

// --- MatchListBox ---

MatchListBox::MatchListBox(int columns, QWidget* parent) : MatchListBox(new TextListModel(columns), parent) {}

MatchListBox::MatchListBox(MatchListModel* model, QWidget* parent) : ListGridView(parent), m_model(model)
{
    // The list owns the model from here on, including one the owner passed in.
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(new MatchListDelegate(this));
    // Whole rows are selected, which Selected depends on: it asks whether the full row is
    // selected.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No click or key opens an editor by itself; EditCell does it explicitly.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // keep the tooltip up to date.
    setMouseTracking(true);
    // The tip set as the pointer moves names relatives and groups; a help request over
    // the headers reaches the list itself.
    PlainToolTip::keep(this);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WindowRules::ListKeys(this);
    // The press is taken before the list sees it (mousePressEvent); the keys' click goes
    // to the owner the same way.
    clickCell = [this](const QModelIndex& at) {
        if (cellClick)
            cellClick(at.row(), at.column());
    };
    // Return on a row raises doubleClicked; the mouse's double click calls doubleClick itself.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (doubleClick)
            doubleClick();
    });
    connect(m_model, &MatchListModel::cellEdited, this, [this](int row, int column, const QString& text) {
        if (cellAction)
            cellAction(row, column, text);
    });
}

bool MatchListBox::Selected(int row) const
{
    return selectionModel() && row >= 0 && row < RowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

int MatchListBox::ListIndex() const
{
    if (const QModelIndex current = currentIndex(); current.isValid() && Selected(current.row()))
        return current.row();
    return FirstSelected();
}

int MatchListBox::FirstSelected() const
{
    if (!selectionModel())
        return -1;
    int first = -1;
    // Ranges need not come in row order. With rows 5 to 7 and 2 to 3 selected, the smallest top
    // gives 2.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void MatchListBox::SetListIndex(int row)
{
    if (row < 0 || row >= RowCount()) {
        // The current index is not reset here, but ListIndex still gives -1 because it accepts
        // only a selected current row.
        clearSelection();
        return;
    }
    selectRow(row);
    scrollTo(m_model->index(row, 0));
}

int MatchListBox::RowFromXY(const QPoint& at) const
{
    return indexAt(at).row();
}

int MatchListBox::ColumnFromXY(const QPoint& at) const
{
    return columnAt(at.x());
}

void MatchListBox::EditCell(int row, int column)
{
    // Must precede edit, which refuses a cell whose flags lack ItemIsEditable.
    m_model->setEditableCell(row, column);
    edit(m_model->index(row, column));
}

void MatchListBox::OpenMenuAt(const QPoint& at)
{
    const int row = RowFromXY(at);
    if (row >= 0 && !Selected(row))
        selectRow(row);
    if (!constructContextualMenu)
        return;
    QMenu menu(this);
    // No menu appears when the hook returns false or adds no items; the row selected above stays
    // selected.
    if (!constructContextualMenu(&menu, at) || menu.isEmpty())
        return;
    // The action is used while the menu is still alive. The guarded pointer becomes null if the
    // action is destroyed before the hook is called.
    QPointer<QAction> chosen = menu.exec(viewport()->mapToGlobal(at));
    if (chosen && contextualMenuAction)
        contextualMenuAction(chosen);
}

void MatchListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Sees presses of every button. A consumed press never reaches the table, so it changes
    // neither the selection nor the current row.
    if (mouseDown && mouseDown(at)) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && cellClick) {
        const QModelIndex i = indexAt(at);
        if (i.isValid() && cellClick(i.row(), i.column())) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void MatchListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (toolTipAt) {
        const QString tip = toolTipAt(event->position().toPoint());
        if (tip != toolTip())
            setToolTip(tip);
    }
    QTableView::mouseMoveEvent(event);
}

void MatchListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (indexAt(event->position().toPoint()).isValid() && doubleClick) {
        // The base class is skipped, so doubleClicked is not emitted and the hook does not run a
        // second time through its connection.
        event->accept();
        doubleClick();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void MatchListBox::contextMenuEvent(QContextMenuEvent* event)
{
    OpenMenuAt(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
}

// --- MatchListDelegate ---

MatchListDelegate::MatchListDelegate(MatchListBox* list) : QStyledItemDelegate(list), m_list(list) {}

// The background is drawn even for an empty cell, which lets a column without text serve as a
// colour swatch. The text colour does not depend on the selection: it is black unless the hook
// changes it.
void MatchListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const int column = index.column();
    painter->save();
    const bool painted = m_list->cellBackgroundPaint && m_list->cellBackgroundPaint(*painter, row, column, option.rect);
    if (!painted)
        Globals::PaintBackground(*m_list, row, *painter, option.rect);
    painter->restore();

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    QColor color(0, 0, 0);
    QFont font = option.font;
    if (m_list->cellTextPaint)
        m_list->cellTextPaint(row, column, color, font);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    // Three pixels are kept free at each side, and the text is shortened to what remains.
    const QRect r = option.rect.adjusted(3, 0, -3, 0);
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QFontMetrics fm(font);
    const QString shown = fm.elidedText(text, Qt::ElideRight, r.width());
    if (QFontMetricsF(font).height() <= r.height()) {
        painter->drawText(r, int(align | Qt::TextSingleLine), shown);
    } else {
        // A line taller than the cell (the larger MRCA name) is placed by its letters, which
        // the cell holds whole; centred by its line, its descenders would be cut.
        const int width = fm.horizontalAdvance(shown);
        int x = r.left();
        // QRect::right is the last pixel inside, hence the 1. With r from 3 to 46 (width 44) and a
        // text 30 wide, x is 17; centred it would be 10.
        if (align & Qt::AlignRight)
            x = r.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        painter->setClipRect(option.rect, Qt::IntersectClip);
        painter->drawText(QPointF(x, r.top() + MatchGrid::CellBaseline(font, r.height())), shown);
    }
    painter->restore();
}

QWidget* MatchListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (m_list->listModel()->multiLineColumns.contains(index.column())) {
        auto* editor = new QPlainTextEdit(parent);
        // Tab leaves the editor instead of typing a tab character.
        editor->setTabChangesFocus(true);
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void MatchListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    // The several-line editor reaches three cell heights below its cell: a cell 20 pixels high
    // gets an editor 80 high.
    if (qobject_cast<QPlainTextEdit*>(editor))
        editor->setGeometry(option.rect.adjusted(0, 0, 0, 3 * option.rect.height()));
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

bool MatchListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                                  const QModelIndex&)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    // Asked afresh for the event's point, so the tip does not depend on the last mouse move.
    // Without the hook the list's fixed tooltip is used.
    const QString tip = m_list->toolTipAt ? m_list->toolTipAt(event->pos()) : m_list->toolTip();
    PlainToolTip::show(event->globalPos(), tip, view->viewport());
    return true;
}
