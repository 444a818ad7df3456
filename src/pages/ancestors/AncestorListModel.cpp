/*
 * Keeps the pedigree list's rows in one vector and serves them to a table view. The page pushes
 * rows in by whole lists, single rows or single cells, and each of those methods tells the view
 * what changed. A finished edit comes back through setData, which stores the text first and then
 * calls onEdited. Columns are addressed by bare numbers that must agree with
 * AncestorContainer::Column: 0 number, 1 name, 7 group name, 11 and 12 the two "True" marks.
 */
#include "pages/ancestors/AncestorListModel.h"

#include "shared/ListGrid.h"
#include "shared/TextFunctions.h"

#include <QFont>

#include <algorithm>

namespace {

// One heading per column, thirteen in all; headerData checks its section against 13 before
// indexing here. The last four columns have blank headings.
const char* const kHeadings[] = {"#", "Name", "Born", "Birth Place", "Died", "Death Place", "*", "Group Name",
                                 "Standard Surname", "", "", "", ""};

} // namespace

AncestorListModel::AncestorListModel(QObject* parent) : QAbstractTableModel(parent) {}

void AncestorListModel::setRows(QVector<Row> rows)
{
    // A reset makes attached views drop their selection and indexes, so a caller that wants the
    // selection back must note it beforehand.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void AncestorListModel::append(Row row)
{
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows << std::move(row);
    endInsertRows();
}

void AncestorListModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void AncestorListModel::setCell(int r, int column, const QString& text)
{
    // Changes the shown text without touching storedName and without calling onEdited. A name cell
    // can thus be given another display form while the stored name stays as it was.
    m_rows[r].cells[column] = text;
    Q_EMIT dataChanged(index(r, column), index(r, column));
}

void AncestorListModel::setBold(int r, bool bold)
{
    m_rows[r].bold = bold;
    Q_EMIT dataChanged(index(r, 1), index(r, 1), {Qt::FontRole});
}

void AncestorListModel::setAllBold(bool bold)
{
    for (Row& r : m_rows)
        r.bold = bold;
    refreshAll();
}

void AncestorListModel::refreshAll()
{
    // On an empty list the last index would be row -1, hence the test.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, 12));
}

void AncestorListModel::sortBySeq()
{
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.seq < b.seq; });
    endResetModel();
}

int AncestorListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int AncestorListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 13;
}

QVariant AncestorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return r.cells.value(index.column());
    case Qt::EditRole:
        // The name is edited in its stored form, never in the filtered one shown.
        return index.column() == 1 ? r.storedName : r.cells.value(index.column());
    case Qt::FontRole: {
        QFont f;
        if (index.column() == 1 && r.bold)
            f.setBold(true);
        // "True" in column 11 underlines the group name, and "True" in column 12 underlines the
        // number.
        if ((index.column() == 7 && r.cells.value(11) == QLatin1String("True")) ||
            (index.column() == 0 && r.cells.value(12) == QLatin1String("True")))
            f.setUnderline(true);
        // With neither mark set no font is returned, so the view's own font applies.
        if (!f.bold() && !f.underline())
            return {};
        return f;
    }
    default:
        if (role == Globals::RowTagRole && index.column() == 0)
            return r.tag;
        return {};
    }
}

bool AncestorListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    Row& r = m_rows[index.row()];
    const QString text = value.toString();
    // The cell, the stored name and the view are brought up to date before onEdited runs, because
    // the handler reads the typed text from the model. The handler may also reload the list, so r
    // must not be used after that call.
    r.cells[index.column()] = text;
    if (index.column() == 1)
        r.storedName = text;
    Q_EMIT dataChanged(index, index);
    if (onEdited)
        onEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags AncestorListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant AncestorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 13)
        return {};
    return QString::fromLatin1(kHeadings[section]);
}

void AncestorListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= 13)
        return;
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        // Numbers are compared as numbers, since as text "10" would come before "9". Descending
        // order tests c > 0 instead of reversing the result, so equal rows keep their order either
        // way. The at() calls rely on each row having thirteen cells.
        const int c = column == 0 ? (a.seq < b.seq ? -1 : (a.seq > b.seq ? 1 : 0))
                                  : a.cells.at(column).compare(b.cells.at(column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}
