/*
 * Keeps the rows of the analysis lists and serves them to a table view, with helpers that place
 * such a view, read its selection and tidy texts. Rows enter through AddRow or AddRows, where the
 * numeric columns are read into numbers, and later sorts compare those instead of parsing cells
 * again. A header click reaches sort, which passes it to SortBy. Changes that add, remove or
 * reorder rows end in computeBands, because a band depends on the row above.
 */
#include "pages/analysis/AnalysisList.h"

#include "app/App.h"
#include "shared/ColumnWidths.h"
#include "shared/ListGrid.h"
#include "ui/Look.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <limits>

AnalysisListModel::AnalysisListModel(const QStringList& headings, int columns, QObject* parent)
    : QAbstractTableModel(parent), m_headings(headings), m_columns(columns)
{
}

int AnalysisListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AnalysisListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant AnalysisListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsRow(index.row()))
        return {};
    const Row& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A row may hold fewer cells than the model has columns; value() then gives an empty text
        // instead of reading past the end.
        return r.cells.value(index.column());
    case Globals::RowTagRole:
        return r.tag;
    case Qt::TextAlignmentRole:
        if (m_align.contains(index.column()))
            return int(m_align.value(index.column()));
        return {};
    default:
        return {};
    }
}

QVariant AnalysisListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // There may be fewer headings than columns; the surplus column gets an empty heading.
    if (role == Qt::DisplayRole)
        return m_headings.value(section);
    if (role == Qt::TextAlignmentRole && m_align.contains(section))
        return int(m_align.value(section));
    return {};
}

void AnalysisListModel::sort(int column, Qt::SortOrder order)
{
    SortBy(column, order);
}

void AnalysisListModel::SortBy(int column, Qt::SortOrder order)
{
    // A view without a sort column can ask for -1; the rows then stay in the order they were
    // added.
    if (column < 0 || column >= m_columns)
        return;
    m_sortColumn = column;
    Q_EMIT layoutAboutToBeChanged();
    const auto less = [&](const Row& a, const Row& b) {
        std::optional<int> c;
        if (m_compare)
            c = m_compare(a, b, column);
        const int r = c ? *c : a.cells.value(column).compare(b.cells.value(column), Qt::CaseInsensitive);
        // Descending tests the sign the other way round instead of reversing the sorted rows, so
        // equal rows keep their earlier order in both directions.
        return order == Qt::AscendingOrder ? r < 0 : r > 0;
    };
    // A fill that comes in order keeps it, as a stable sort would leave it.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), less))
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    computeBands();
    Q_EMIT layoutChanged();
}

void AnalysisListModel::readNumbers(Row& row) const
{
    row.numbers.clear();
    // Without numeric columns numbers stays empty, and the size test in Compare sends the cells to
    // the text comparison.
    if (m_numeric.isEmpty())
        return;
    // One slot per column keeps numbers indexed like cells; columns that are not numeric, or hold
    // no number, stay NaN.
    row.numbers.fill(std::numeric_limits<double>::quiet_NaN(), m_columns);
    for (int c : m_numeric) {
        double v = 0;
        if (c >= 0 && c < m_columns && Globals::CellNumber(row.cells.value(c), &v))
            row.numbers[c] = v;
    }
}

int AnalysisListModel::Compare(const Row& a, const Row& b, int column)
{
    if (column < a.numbers.size() && column < b.numbers.size()) {
        const double x = a.numbers.at(column);
        const double y = b.numbers.at(column);
        // Both sides must be numbers: 9.5 against 10.2 gives -1 here, while a number against an
        // empty cell goes on to CompareCells.
        if (!std::isnan(x) && !std::isnan(y))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    return Globals::CompareCells(a.cells.value(column), b.cells.value(column));
}

void AnalysisListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_bands.clear();
    endResetModel();
}

void AnalysisListModel::AddRow(qint64 tag, const QStringList& cells)
{
    const int at = RowCount();
    beginInsertRows({}, at, at);
    Row r{tag, cells, {}};
    readNumbers(r);
    m_rows.push_back(std::move(r));
    endInsertRows();
    // This runs over the whole list for one added row, so long fills go through AddRows, which
    // does it once.
    computeBands();
}

void AnalysisListModel::AddRows(QVector<Row> rows)
{
    // An empty batch would announce a range whose last row lies before its first. With 3 rows
    // present, 2 new ones announce 3 to 4.
    if (rows.isEmpty())
        return;
    const int at = RowCount();
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (Row& r : rows) {
        // A row that comes with its numbers (one per column) is not read again.
        if (r.numbers.size() != m_columns)
            readNumbers(r);
        m_rows.push_back(std::move(r));
    }
    endInsertRows();
    computeBands();
}

void AnalysisListModel::RemoveRow(int row)
{
    if (!IsRow(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Removing a row can bring two equal keys together: without B, the rows A, B, A become a
    // single band.
    computeBands();
}

QString AnalysisListModel::Cell(int row, int column) const
{
    return IsRow(row) ? m_rows.at(row).cells.value(column) : QString();
}

void AnalysisListModel::SetCell(int row, int column, const QString& text)
{
    if (!IsRow(row) || column < 0 || column >= m_columns)
        return;
    QStringList& cells = m_rows[row].cells;
    // Pads a short row with empty cells so that the column exists before it is written.
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    // The numbers were read from the old text and would otherwise keep sorting the row by it.
    readNumbers(m_rows[row]);
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void AnalysisListModel::SetBanded(bool on, int keyColumn)
{
    m_banded = on;
    m_bandKey = keyColumn;
    computeBands();
}

void AnalysisListModel::computeBands()
{
    m_bands.clear();
    if (!m_banded)
        return;
    App& a = app();
    m_bands.reserve(m_rows.size());
    bool grid = true;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // The colour flips where the key changes: Smith, smith, Jones gives grid, grid, white.
        if (i > 0 && m_rows.at(i).cells.value(m_bandKey).compare(m_rows.at(i - 1).cells.value(m_bandKey), Qt::CaseInsensitive) != 0)
            grid = !grid;
        m_bands << (grid ? a.ColorGrid : a.ColorWhite);
    }
}

namespace AnalysisList {

QTableView* Place(QWidget* parent, const char* name, const QRect& place, AnalysisListModel* model, bool multiple,
                  const QString& widths)
{
    QTableView* list = Look::PlaceList(parent, name, place, model,
                                       multiple ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection,
                                       20);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setShowGrid(false);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setSortIndicatorShown(true);
    // Must come before setSortingEnabled, which sorts at once by the indicator's column; -1 is
    // turned away by SortBy.
    list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    Globals::SetColumnWidths(*list, widths);
    return list;
}

QVector<int> SelectedRows(const QTableView* list)
{
    QVector<int> rows;
    if (!list->selectionModel())
        return rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model reports rows in no promised order, so they are sorted into display
    // order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int SelectedIndex(const QTableView* list)
{
    const QVector<int> rows = SelectedRows(list);
    return rows.isEmpty() ? -1 : rows.first();
}

void Select(QTableView* list, int row)
{
    QItemSelectionModel* s = list->selectionModel();
    if (!s)
        return;
    if (row < 0 || row >= list->model()->rowCount()) {
        s->clearSelection();
        return;
    }
    // The Rows flag selects the full row, which selectedRows needs in order to report it.
    s->setCurrentIndex(list->model()->index(row, 0),
                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString SafeFileName(const QString& name)
{
    QString out = name;
    // The replacement is one for one, so the length stays: "A/B: C?" becomes "A_B_ C_".
    for (QChar& c : out)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return out;
}

QString NoteCell(const QString& note)
{
    QString out = note;
    // Each character is replaced by itself, so a carriage return and line feed pair leaves "//".
    out.replace(QLatin1Char('\n'), QLatin1Char('/'));
    out.replace(QLatin1Char('\r'), QLatin1Char('/'));
    return out;
}

} // namespace AnalysisList
