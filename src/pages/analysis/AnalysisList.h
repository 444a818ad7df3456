#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QTableView;
class QWidget;
class QRect;

// The lists of the analysis panels: rows of texts with the relative's (or tree row's) id as
// tag. A panel's comparator sees whole rows; where it declines, cells compare as text
// ignoring case. Sorting and painting never query the database.
class AnalysisListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        qint64 tag = -1;
        QStringList cells;
        // The numeric columns' values, read once when the row is added (NaN: no number).
        QVector<double> numbers;
    };
    // -1, 0 or 1; none declines for that column.
    using Comparator = std::function<std::optional<int>(const Row&, const Row&, int column)>;

    AnalysisListModel(const QStringList& headings, int columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    void setComparator(Comparator c) { m_compare = std::move(c); }
    void setAlignment(int column, Qt::Alignment a) { m_align.insert(column, a); }
    // Columns whose cells a comparator reads as numbers; see Compare.
    void setNumericColumns(const QVector<int>& columns) { m_numeric = columns; }
    // The row comparison of the lists: numbers of a numeric column compare as numbers
    // (read once), every other cell as Globals::CompareCells does.
    static int Compare(const Row& a, const Row& b, int column);

    void Clear();
    void AddRow(qint64 tag, const QStringList& cells);
    // Appends many rows in one model change. A row may bring its numbers (one per column,
    // as the numeric columns' cells read); they are read from the cells otherwise.
    void AddRows(QVector<Row> rows);
    void RemoveRow(int row);
    bool IsRow(int row) const { return row >= 0 && row < m_rows.size(); }
    const Row& At(int row) const { return m_rows.at(row); }
    qint64 Tag(int row) const { return IsRow(row) ? m_rows.at(row).tag : -1; }
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Sorts by the column and direction (stable; the comparator decides where it will).
    void SortBy(int column, Qt::SortOrder order);
    int SortColumn() const { return m_sortColumn; }

    // Alternating band colours by the text of the key column (ignoring case), computed once
    // after a fill or a sort; none when the list is not banded.
    void SetBanded(bool on, int keyColumn = 0);
    QColor Band(int row) const { return row >= 0 && row < m_bands.size() ? m_bands.at(row) : QColor(); }

private:
    void computeBands();

    QStringList m_headings;
    int m_columns = 0;
    QVector<Row> m_rows;
    Comparator m_compare;
    QHash<int, Qt::Alignment> m_align;
    QVector<int> m_numeric;
    void readNumbers(Row& row) const;
    int m_sortColumn = -1;
    bool m_banded = false;
    int m_bandKey = 0;
    QVector<QColor> m_bands;
};

namespace AnalysisList {

// A list grid at its design place over the model: widths are a text of entries (a
// percentage, "*" for the rest, "0" hides the column), header clicks sort through the
// model, no initial sort column.
QTableView* Place(QWidget* parent, const char* name, const QRect& place, AnalysisListModel* model, bool multiple,
                  const QString& widths);
// The selected rows in display order, and the first of them (-1: none).
QVector<int> SelectedRows(const QTableView* list);
int SelectedIndex(const QTableView* list);
// Selects one row (clearing the others); -1 clears.
void Select(QTableView* list, int row);
// A name for a proposed file: every character a file name cannot hold becomes "_".
QString SafeFileName(const QString& name);
// The row's note for a list cell: line feeds, then carriage returns, become "/".
QString NoteCell(const QString& note);

} // namespace AnalysisList
