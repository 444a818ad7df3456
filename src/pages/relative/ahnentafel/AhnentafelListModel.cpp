/*
 * Serves the list's rows to Qt views as an editable, sortable table and finds the row that holds a
 * given number. A row's number is derived from its "#" text, so the methods here that replace that
 * text read the number again. They also call changed(), as do those that add, remove or move rows;
 * it only marks the two look-up tables stale, and the next search rebuilds the table it needs.
 */
#include "pages/relative/ahnentafel/AhnentafelListModel.h"

#include "shared/ListGrid.h"
#include "shared/Text.h"

#include <QFont>

#include <algorithm>

namespace {

// One heading for each Column value, in the same order, since headerData uses the section as the
// index. The X path column at the end has no caption.
const char* const kHeadings[] = {"#", "Name", "Surname", "Born", "Birth Place", "Died", "Death Place", "Group", ""};

} // namespace

AhnentafelListModel::AhnentafelListModel(QObject* parent) : QAbstractTableModel(parent) {}

void AhnentafelListModel::readNumber(Row& row)
{
    row.number = Text::leadingInteger(row.cells[ColSeq]);
}

void AhnentafelListModel::setRows(QVector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // A number the caller filled in is overwritten here by the one its "#" text gives.
    for (Row& r : m_rows)
        readNumber(r);
    // Must come before endResetModel: that call notifies the views, and a look-up made in response
    // must not use the old tables.
    changed();
    endResetModel();
}

void AhnentafelListModel::append(Row row)
{
    beginInsertRows({}, m_rows.size(), m_rows.size());
    readNumber(row);
    m_rows << std::move(row);
    changed();
    endInsertRows();
}

void AhnentafelListModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    changed();
    endRemoveRows();
}

bool AhnentafelListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    // Qt wants the last row itself, not the one after it: row 3 with count 2 announces rows 3 to
    // 4.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    changed();
    endRemoveRows();
    return true;
}

// Rows let through are moved out while the walk goes on, so keep may look at the row it is asked
// about but not at earlier ones. The closing setRows resets the model, so views lose their
// selection.
void AhnentafelListModel::keepRows(const std::function<bool(int row)>& keep)
{
    QVector<Row> kept;
    kept.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        if (keep(r))
            kept << std::move(m_rows[r]);
    setRows(std::move(kept));
}

// The caller must pass a valid row and column. onEdited stays silent here, for it reports edits
// that come through setData.
void AhnentafelListModel::setCell(int r, int column, const QString& text)
{
    m_rows[r].cells[column] = text;
    if (column == ColSeq) {
        readNumber(m_rows[r]);
        changed();
    }
    Q_EMIT dataChanged(index(r, column), index(r, column));
}

void AhnentafelListModel::setTag(int r, qint64 tag)
{
    m_rows[r].tag = tag;
}

// Overwrites a display mark on the name cell too, because both flags take the same value.
void AhnentafelListModel::setRowBold(int r, bool bold)
{
    m_rows[r].bold = bold;
    m_rows[r].nameBold = bold;
    Q_EMIT dataChanged(index(r, 0), index(r, ColumnCount - 1), {Qt::FontRole});
}

void AhnentafelListModel::setNameBold(int r, bool bold)
{
    if (m_rows[r].nameBold == bold)
        return;
    m_rows[r].nameBold = bold;
    Q_EMIT dataChanged(index(r, ColName), index(r, ColName), {Qt::FontRole});
}

void AhnentafelListModel::setAllNameBold(bool bold)
{
    for (Row& r : m_rows)
        r.nameBold = bold;
    // An empty list has no last row to build the second index from.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColName), index(m_rows.size() - 1, ColName), {Qt::FontRole});
}

bool AhnentafelListModel::isCellBold(int r, int column) const
{
    const Row& row = m_rows.at(r);
    return column == ColName ? row.nameBold : row.bold;
}

// Each table is built on its first use after a change of the rows, from the last row to the
// first, so a repeated number ends on its first row.
int AhnentafelListModel::firstRowOfNumber(qint64 n) const
{
    if (!m_byNumberBuilt) {
        m_byNumber.clear();
        m_byNumber.reserve(m_rows.size());
        for (int r = m_rows.size() - 1; r >= 0; --r)
            m_byNumber.insert(m_rows.at(r).number, r);
        m_byNumberBuilt = true;
    }
    return m_byNumber.value(n, -1);
}

// Stricter than firstRowOfNumber: a "#" text that is no number counts as 0 there, while here 0 is
// matched only by the text "0".
int AhnentafelListModel::firstRowOfText(qint64 n) const
{
    if (!m_byTextBuilt) {
        // Only a cell that reads back as its number's own digits ("7", not "007") counts.
        m_byText.clear();
        m_byText.reserve(m_rows.size());
        for (int r = m_rows.size() - 1; r >= 0; --r)
            if (m_rows.at(r).cells[ColSeq] == QString::number(m_rows.at(r).number))
                m_byText.insert(m_rows.at(r).number, r);
        m_byTextBuilt = true;
    }
    return m_byText.value(n, -1);
}

int AhnentafelListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int AhnentafelListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AhnentafelListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const Row& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r.cells.at(index.column());
    case Qt::EditRole:
        // The name is edited in its stored form, never in the filtered one shown.
        return index.column() == ColName ? r.storedName : r.cells.at(index.column());
    case Qt::FontRole: {
        // An empty answer leaves plain cells in the view's own font.
        if (!isCellBold(index.row(), index.column()))
            return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        if (role == Globals::RowTagRole && index.column() == ColSeq)
            return r.tag;
        return {};
    }
}

bool AhnentafelListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return false;
    Row& r = m_rows[index.row()];
    // For the name column this sets the shown text only; storedName, which EditRole reads, changes
    // through setStoredName.
    r.cells[index.column()] = value.toString();
    if (index.column() == ColSeq) {
        readNumber(r);
        changed();
    }
    Q_EMIT dataChanged(index, index);
    // Called last, when number, tables and views are up to date. The handler may change the list,
    // so the reference r is not used after it.
    if (onEdited)
        onEdited(index.row(), index.column());
    return true;
}

// Keeps views from opening an editor on "#"; setData itself would still accept a value for that
// column.
Qt::ItemFlags AhnentafelListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != ColSeq)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant AhnentafelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(kHeadings[section]);
}

// Sorts a list of row positions first and moves the rows themselves once at the end. Descending
// order turns the comparison round, not the result, so rows that compare equal keep their present
// order in both directions.
void AhnentafelListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    QVector<int> order_(m_rows.size());
    for (int i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::function<bool(int, int)> before;
    // Declared outside the branch because the "#" comparison holds both by reference and runs
    // after the branch has ended.
    QVector<double> value;
    QVector<bool> isNumber;
    if (column == ColSeq) {
        // The sort keys once, then compared as Globals::CompareCells compares the cells.
        value.resize(m_rows.size());
        isNumber.resize(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            isNumber[i] = Globals::CellNumber(m_rows.at(i).cells[ColSeq], &value[i]);
        before = [&](int a, int b) {
            // Two numbers compare by value, a number goes before a text, and two texts are left to
            // CompareCells. Ascending gives "2", "10", "abc"; descending gives "abc", "10", "2".
            int c;
            if (isNumber[a] && isNumber[b])
                c = value[a] < value[b] ? -1 : (value[a] > value[b] ? 1 : 0);
            else if (isNumber[a] != isNumber[b])
                c = isNumber[a] ? -1 : 1;
            else
                c = Globals::CompareCells(m_rows.at(a).cells[ColSeq], m_rows.at(b).cells[ColSeq]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        };
    } else {
        before = [&](int a, int b) {
            const int c = m_rows.at(a).cells[column].compare(m_rows.at(b).cells[column], Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        };
    }
    // A list already in that order (a tree loaded by number) keeps its layout.
    if (std::is_sorted(order_.begin(), order_.end(), before))
        return;
    std::stable_sort(order_.begin(), order_.end(), before);

    // The rows keep their identity through the sort so the selection follows them.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read only after layoutAboutToBeChanged, since views and selection models may create
    // persistent indexes in answer to that signal.
    const QModelIndexList persistent = persistentIndexList();
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of order_, from old row to new row: order_ {2, 0, 1} gives newPlace {1, 2, 0},
    // so old row 0 now stands at row 1.
    QVector<int> newPlace(m_rows.size());
    for (int i = 0; i < order_.size(); ++i) {
        newPlace[order_[i]] = i;
        sorted << std::move(m_rows[order_[i]]);
    }
    m_rows = std::move(sorted);
    // The numbers are the same but their rows are not, so the look-up tables are stale.
    changed();
    QModelIndexList after;
    after.reserve(persistent.size());
    for (const QModelIndex& i : persistent)
        after << index(newPlace.value(i.row(), i.row()), i.column());
    changePersistentIndexList(persistent, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
