/*
 * Serves the candidates to a view as two columns, name and source code, with the id behind a role
 * of the first. All rows live in one vector, and every change to it is wrapped in the matching
 * model signals so that attached views stay in step. While the model is held, appended rows
 * collect in a second vector, which Release passes back through the ordinary append.
 */
#include "pages/relative/merge/CandidateModel.h"

#include "shared/ListGrid.h"

#include <algorithm>

int CandidateModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CandidateModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CandidateModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& r = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? r.name : r.source;
    // The id answers on column 0 alone; the source column returns an empty value for this role.
    if (role == Globals::RowTagRole && index.column() == 0)
        return r.id;
    return {};
}

QVariant CandidateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Select Relative To Merge") : QStringLiteral(" ");
}

Qt::ItemFlags CandidateModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool CandidateModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    // The last index is inclusive: removing 3 rows from row 2 announces 2 to 4.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

CandidateModel::Row CandidateModel::MakeRow(qint64 id, const QString& name, const QString& source)
{
    // Folding once here spares the sort from folding both names at each comparison.
    return Row{id, name, source, name.toCaseFolded()};
}

void CandidateModel::Append(Row row)
{
    if (m_held) {
        m_queued.append(std::move(row));
        return;
    }
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(std::move(row));
    endInsertRows();
}

void CandidateModel::Append(QVector<Row> rows)
{
    if (rows.isEmpty())
        return;
    if (m_held) {
        m_queued.append(std::move(rows));
        return;
    }
    if (m_rows.isEmpty()) {
        // A fill of an empty list is heard once, as a reset.
        SetRows(std::move(rows));
        return;
    }
    const int at = static_cast<int>(m_rows.size());
    // With 5 rows present and 3 added, this announces 5 to 7.
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

void CandidateModel::Release()
{
    // The hold ends first, otherwise Append would put the rows straight back into the queue.
    m_held = false;
    QVector<Row> rows;
    rows.swap(m_queued);
    Append(std::move(rows));
}

void CandidateModel::SetRows(QVector<Row> rows)
{
    // Dropping the queue does not end a hold; later appends still wait.
    m_queued.clear();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CandidateModel::SortRows(QVector<Row>& rows, Qt::SortOrder order)
{
    // Descending order swaps the operands instead of reversing the result, so equal names keep
    // their order both ways.
    std::stable_sort(rows.begin(), rows.end(), [order](const Row& a, const Row& b) {
        return order == Qt::AscendingOrder ? a.sortKey < b.sortKey : b.sortKey < a.sortKey;
    });
}

void CandidateModel::SortByName(Qt::SortOrder order)
{
    Q_EMIT layoutAboutToBeChanged();
    SortRows(m_rows, order);
    Q_EMIT layoutChanged();
}

// The column is ignored: a sort asked for on the source column orders by name as well.
void CandidateModel::sort(int, Qt::SortOrder order)
{
    SortByName(order);
}
