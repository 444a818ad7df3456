/*
 * Keeps the relatives on show as a vector of rows and serves them to Qt views. A relative is found
 * by its tag through an index built at the first lookup: it maps a tag to serial numbers, and a
 * count of removed serials turns a serial into the present row. Single appends and removals keep
 * that index up to date, while bulk changes, replacements and sorts drop it for the next lookup to
 * rebuild. While the model is held, rows appended one at a time wait in a queue until Release adds
 * them together.
 */
#include "pages/relatives_list/RelativeListModel.h"

#include "shared/ListGrid.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <numeric>

RelativeListModel::RelativeListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The positions matter: the code below refers to columns by number, with 5 for cMs, 6 for Segs and
// 9 for the tick. The list needs at least RelativeListRow::ColumnCount entries, because headerData
// checks a section against that count and then calls at().
const QStringList& RelativeListModel::Headings()
{
    static const QStringList headings{QStringLiteral("Relative"),
                                      QStringLiteral("Side"),
                                      QStringLiteral("Family Group"),
                                      QString(),
                                      QStringLiteral("Relationship"),
                                      QStringLiteral("cMs"),
                                      QStringLiteral("Segs"),
                                      QStringLiteral("Status"),
                                      QStringLiteral("Date"),
                                      QStringLiteral("*"),
                                      QStringLiteral("MRCA Note"),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QString()};
    return headings;
}

int RelativeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int RelativeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RelativeListRow::ColumnCount;
}

QVariant RelativeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsRow(index.row()) || index.column() < 0 ||
        index.column() >= RelativeListRow::ColumnCount)
        return {};
    const RelativeListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.Cells[index.column()];
    case Globals::RowTagRole:
        return QString::number(row.Tag);
    case Qt::CheckStateRole:
        if (index.column() == 9)
            return row.Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        return row.TextColor.isValid() ? QVariant(row.TextColor) : QVariant();
    default:
        return {};
    }
}

bool RelativeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !IsRow(index.row()))
        return false;
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        SetCellText(index.row(), index.column(), value.toString());
        return true;
    }
    if (role == Qt::CheckStateRole && index.column() == 9) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

QVariant RelativeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= RelativeListRow::ColumnCount)
        return {};
    return Headings().at(section);
}

Qt::ItemFlags RelativeListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 9 shows a tick but is not marked user checkable, so Qt's standard delegate does not
    // toggle it on a click; a tick changes through SetChecked or setData.
    const int c = index.column();
    if (c == 1 || c == 2 || c == 3 || c == 4 || c == 10)
        f |= Qt::ItemIsEditable;
    return f;
}

qint64 RelativeListModel::Tag(int row) const
{
    return IsRow(row) ? m_rows[row].Tag : -1;
}

QString RelativeListModel::CellText(int row, int column) const
{
    if (!IsRow(row) || column < 0 || column >= RelativeListRow::ColumnCount)
        return {};
    return m_rows[row].Cells[column];
}

void RelativeListModel::SetCellText(int row, int column, const QString& text)
{
    if (!IsRow(row) || column < 0 || column >= RelativeListRow::ColumnCount)
        return;
    m_rows[row].Cells[column] = text;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

bool RelativeListModel::Checked(int row) const
{
    return IsRow(row) && m_rows[row].Checked;
}

void RelativeListModel::SetChecked(int row, bool checked)
{
    if (!IsRow(row))
        return;
    m_rows[row].Checked = checked;
    const QModelIndex i = index(row, 9);
    Q_EMIT dataChanged(i, i);
}

// A row out of range gives a shared blank row, not an error. Use the reference at once: adding,
// removing or sorting rows can invalidate it.
const RelativeListRow& RelativeListModel::Row(int row) const
{
    static const RelativeListRow none;
    return IsRow(row) ? m_rows[row] : none;
}

// Gives the rows serials equal to their present row numbers. A row keeps its serial when others
// are removed, so a removal needs no renumbering.
void RelativeListModel::indexTags() const
{
    if (m_indexed)
        return;
    m_byTag.clear();
    m_byTag.reserve(m_rows.size());
    m_serials.resize(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        m_byTag[m_rows[r].Tag].append(r);
        m_serials[r] = r;
    }
    // Room for the rows a fill appends one at a time after it.
    m_removed.fill(0, m_rows.size() + 1024 + 1);
    m_nextSerial = static_cast<int>(m_rows.size());
    m_indexed = true;
}

// Subtracts the removed serials below this one, which m_removed holds as a Fenwick tree counted
// from 1. With serials 1 and 3 of six removed, serial 5 adds place 5, which holds 0, and place 4,
// which holds 2, and so is at row 3.
int RelativeListModel::rowOfSerial(int serial) const
{
    int removedBefore = 0;
    for (int i = serial; i > 0; i -= i & -i)
        removedBefore += m_removed[i];
    return serial - removedBefore;
}

// Where a tag occurs more than once, the topmost row is returned, because its serials are stored
// in ascending order and the rows follow that order. An absent tag gives -1.
int RelativeListModel::FindRow(qint64 tag) const
{
    indexTags();
    const auto it = m_byTag.constFind(tag);
    return it == m_byTag.constEnd() || it->isEmpty() ? -1 : rowOfSerial(it->first());
}

QVector<int> RelativeListModel::FindRows(qint64 tag) const
{
    indexTags();
    QVector<int> rows = m_byTag.value(tag);
    for (int& r : rows)
        r = rowOfSerial(r);
    return rows;
}

QVector<qint64> RelativeListModel::Tags() const
{
    QVector<qint64> tags;
    tags.reserve(m_rows.size());
    for (const RelativeListRow& r : m_rows)
        tags.append(r.Tag);
    return tags;
}

void RelativeListModel::AppendRow(RelativeListRow row)
{
    if (m_held) {
        m_queued.append(std::move(row));
        return;
    }
    const int at = RowCount();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    endInsertRows();
    if (!m_indexed)
        return;
    // Serials of removed rows are not reused, so a new row gets the highest one and the lists in
    // m_byTag stay ascending.
    const int serial = m_nextSerial++;
    // With 3 rows when the index was built, m_removed has 1028 places, so appended serials 3 to
    // 1026 fit. Serial 1027 has no place, and the index is dropped.
    if (serial + 1 >= m_removed.size()) {
        m_indexed = false; // made anew at the next look
        return;
    }
    m_serials.append(serial);
    m_byTag[m_rows.last().Tag].append(serial);
}

void RelativeListModel::AppendRows(QVector<RelativeListRow> rows)
{
    if (rows.isEmpty())
        return;
    if (m_rows.isEmpty()) {
        // A fill: the views (and the accessibility bridge) hear of it once.
        beginResetModel();
        for (RelativeListRow& r : rows) // into the room ReserveRows may have made
            m_rows.append(std::move(r));
        // Dropped before endResetModel, because code connected to that signal may call FindRow and
        // must not be answered from the old rows.
        m_indexed = false;
        endResetModel();
        return;
    }
    const int at = RowCount();
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(rows.size()) - 1);
    for (RelativeListRow& r : rows)
        m_rows.append(std::move(r));
    endInsertRows();
    m_indexed = false;
}

// The flag is cleared and the queue emptied before the rows are added, so code that reacts to the
// insertion by appending a row adds it directly instead of queuing it.
void RelativeListModel::Release()
{
    m_held = false;
    QVector<RelativeListRow> rows;
    rows.swap(m_queued);
    AppendRows(std::move(rows));
}

void RelativeListModel::RemoveRow(int row)
{
    if (!IsRow(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    const qint64 tag = m_rows.at(row).Tag;
    m_rows.removeAt(row);
    // The index follows the row out, before the views hear of it: a command that deletes
    // thousands of relatives one by one finds each row in it, and making the index anew
    // for each costs more than the relative's own delete.
    if (m_indexed)
        dropFromIndex(tag, row);
    endRemoveRows();
}

// Expects the row's number from before the removal, with m_serials still holding its entry.
// Removing serial 4 raises places 5, 6, 8, 16 and so on, the places of the tree whose sums include
// it.
void RelativeListModel::dropFromIndex(qint64 tag, int row)
{
    const int serial = m_serials.at(row);
    m_serials.removeAt(row);
    // Counted at serial + 1: the rows after it are those with a greater serial.
    for (int i = serial + 1; i < m_removed.size(); i += i & -i)
        ++m_removed[i];
    if (auto it = m_byTag.find(tag); it != m_byTag.end()) {
        it->removeOne(serial);
        if (it->isEmpty())
            m_byTag.erase(it);
    }
}

// Accepts rows in any order, with duplicates and numbers out of range: 7, 2, 2, -1 becomes 2, 7.
// Fewer than eight are removed singly, which lets views keep their selection; eight or more go in
// one reset, which clears it.
void RelativeListModel::RemoveRows(QVector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return !IsRow(r); }), rows.end());
    if (rows.isEmpty())
        return;
    if (rows.size() < 8) {
        // From the highest row down, so the numbers still to come stay right: removing row 2 first
        // would move row 7 to 6.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            RemoveRow(*it);
        return;
    }
    beginResetModel();
    QVector<RelativeListRow> kept;
    kept.reserve(m_rows.size() - rows.size());
    int next = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        // One pass is enough because rows is sorted, free of duplicates and within range.
        if (next < rows.size() && rows[next] == r) {
            ++next;
            continue;
        }
        kept.append(std::move(m_rows[r]));
    }
    m_rows = std::move(kept);
    m_indexed = false;
    endResetModel();
}

// An empty set removes all rows. Rows waiting in the queue are not looked at.
void RelativeListModel::KeepTags(const QSet<qint64>& tags)
{
    QVector<int> gone;
    for (int r = 0; r < m_rows.size(); ++r)
        if (!tags.contains(m_rows[r].Tag))
            gone.append(r);
    RemoveRows(std::move(gone));
}

void RelativeListModel::ReplaceRow(int row, RelativeListRow replacement)
{
    if (!IsRow(row))
        return;
    m_rows[row] = std::move(replacement);
    // The replacement may carry another tag, so the index is dropped before the views are told.
    m_indexed = false;
    Q_EMIT dataChanged(index(row, 0), index(row, RelativeListRow::ColumnCount - 1));
}

void RelativeListModel::Clear()
{
    // Emptied ahead of the early return, so rows queued while the list was still empty are
    // discarded too. The held state itself is not changed.
    m_queued.clear();
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_byTag.clear();
    m_indexed = false;
    endResetModel();
}

void RelativeListModel::ResetWith(QVector<RelativeListRow> rows)
{
    m_queued.clear();
    if (m_rows.isEmpty() && rows.isEmpty())
        return;
    beginResetModel();
    m_rows = std::move(rows);
    m_byTag.clear();
    m_indexed = false;
    endResetModel();
}

void RelativeListModel::SetSortColumn(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
}

void RelativeListModel::Resort()
{
    sort(m_sortColumn, m_sortOrder);
}

namespace {

// A cell's sort key, read once per sort: whether Globals::CompareCells reads it as a
// number, and which.
struct SortKey
{
    bool number = false;
    double value = 0;
};

SortKey keyOfLong(const QString& cell)
{
    SortKey k;
    k.number = Globals::CellNumber(cell, &k.value);
    return k;
}

// Reads the cell as Globals::CellNumber does (without "," and blanks, a plain decimal
// numeral with an optional sign and point), without copying it.
SortKey keyOf(const QString& cell)
{
    SortKey k;
    char buffer[64];
    int n = 0;
    int digits = 0;
    bool point = false;
    bool sign = false;
    for (const QChar ch : cell) {
        const char16_t c = ch.unicode();
        if (c == u',' || c == u' ')
            continue;
        // A sign is accepted only ahead of the first digit or point. A plus is noted but not
        // copied, because std::from_chars refuses a leading plus: +1,250.5 reaches the buffer as
        // 1250.5.
        if (n == 0 && !sign && (c == u'-' || c == u'+')) {
            sign = true;
            if (c == u'-')
                buffer[n++] = '-';
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return k;
        }
        if (n >= static_cast<int>(sizeof buffer) - 1)
            return keyOfLong(cell);
        buffer[n++] = static_cast<char>(c);
    }
    // A blank cell, a lone sign or a lone point is text, not zero.
    if (digits == 0)
        return k;
    double v = 0;
    const auto [end, ec] = std::from_chars(buffer, buffer + n, v);
    if (ec != std::errc() || end != buffer + n)
        return keyOfLong(cell);
    k.number = true;
    k.value = v;
    return k;
}

// Numbers come before text in ascending order, so 12 precedes a blank cell; two texts are compared
// without regard to case. A fixed rule for mixed pairs keeps the order consistent, as
// std::stable_sort requires.
int compareKeys(const SortKey& a, const QString& ta, const SortKey& b, const QString& tb)
{
    if (a.number && b.number)
        return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    if (a.number != b.number)
        return a.number ? -1 : 1;
    const int c = ta.compare(tb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// Compares in the ascending sense whatever the sort order is. Equal cMs are decided by Segs: 35
// with 2 segments comes before 35 with 4. Columns other than these two are compared with regard to
// case, as in sort.
int RelativeListModel::CompareRows(int row1, int row2, int column) const
{
    if (!IsRow(row1) || !IsRow(row2) || column < 0 || column >= RelativeListRow::ColumnCount)
        return 0;
    const auto& a = m_rows[row1].Cells;
    const auto& b = m_rows[row2].Cells;
    if (column == 5 || column == 6) {
        int c = Globals::CompareCells(a[column], b[column]);
        if (c == 0 && column == 5)
            c = Globals::CompareCells(a[6], b[6]);
        return c;
    }
    const int c = a[column].compare(b[column]);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void RelativeListModel::sort(int column, Qt::SortOrder order)
{
    // Remembered even when the column is out of range or there are too few rows to sort, so a
    // later Resort uses it.
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0 || column >= RelativeListRow::ColumnCount || m_rows.size() < 2)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer to
    // that signal.
    const QModelIndexList before = persistentIndexList();
    // Row numbers are sorted, not rows, so the keys read in advance stay matched to their rows
    // during the sort.
    QVector<int> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), 0);
    const bool numeric = column == 5 || column == 6;
    QVector<SortKey> k1, k2;
    if (numeric) {
        k1.resize(m_rows.size());
        for (int r = 0; r < m_rows.size(); ++r)
            k1[r] = keyOf(m_rows[r].Cells[column]);
        if (column == 5) {
            k2.resize(m_rows.size());
            for (int r = 0; r < m_rows.size(); ++r)
                k2[r] = keyOf(m_rows[r].Cells[6]);
        }
    }
    auto cmp = [&](int x, int y) {
        int c;
        if (numeric) {
            c = compareKeys(k1[x], m_rows[x].Cells[column], k1[y], m_rows[y].Cells[column]);
            if (c == 0 && column == 5)
                c = compareKeys(k2[x], m_rows[x].Cells[6], k2[y], m_rows[y].Cells[6]);
        } else {
            c = m_rows[x].Cells[column].compare(m_rows[y].Cells[column]);
        }
        // Descending turns the test round rather than reversing the result, so with the stable
        // sort equal rows keep their earlier order in both directions.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    std::stable_sort(order_.begin(), order_.end(), cmp);
    QVector<RelativeListRow> sorted;
    sorted.reserve(m_rows.size());
    QVector<int> newPos(m_rows.size());
    for (int i = 0; i < order_.size(); ++i) {
        // Maps old row to new: with order_ 2, 0, 1 the old row 0 gets position 1, and a persistent
        // index on it moves there, which keeps a view's selection on the same relative.
        newPos[order_[i]] = i;
        sorted.append(std::move(m_rows[order_[i]]));
    }
    m_rows = std::move(sorted);
    m_indexed = false;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newPos[i.row()], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
