#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>

// One row of the Relatives list as the row builder makes it: the relative's id (the row
// tag), the texts of the sixteen columns (hidden ones included), the state of the note
// box in column 9 and the text colour of the relative's data source. Everything the
// painting needs is worked out when the row is built, never while it is painted.
struct RelativeListRow
{
    static constexpr int ColumnCount = 16;

    qint64 Tag = -1;
    std::array<QString, ColumnCount> Cells;
    bool Checked = false;
    QColor TextColor;
    // The builder still owes the relative its "Hint" group (written before the row is listed).
    bool NeedsHint = false;
};

// The model of the Relatives list grid. It keeps its rows in display order (a sort
// reorders them in place), so row numbers are the same for the model and the view. The
// tag of a row is the data of its cells under Globals::RowTagRole; every column, hidden
// ones included, answers its text under Qt::DisplayRole. Rows are found by tag through an
// index that is rebuilt on the first lookup after a change.
class RelativeListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RelativeListModel(QObject* parent = nullptr);

    // The column headings: 0 "Relative", 1 "Side", 2 "Family Group", 3 none,
    // 4 "Relationship", 5 "cMs", 6 "Segs", 7 "Status", 8 "Date", 9 "*", 10 "MRCA Note",
    // 11 to 15 none.
    static const QStringList& Headings();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts by the grid's row comparison (column 5 then 6, column 6 alike, other columns
    // by text); a clicked header sorts through this too.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    // The row's tag (the relative's id); -1 for a row outside the list.
    qint64 Tag(int row) const;
    // The text of any column, hidden ones included; "" outside the list.
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    // The whole row; a default row outside the list.
    const RelativeListRow& Row(int row) const;

    // The first row with that tag, -1 when none; every row with it, top first.
    int FindRow(qint64 tag) const;
    QVector<int> FindRows(qint64 tag) const;
    // The tags of all rows, in display order.
    QVector<qint64> Tags() const;

    // Room for that many rows, so blocks appended one after another move nothing.
    void ReserveRows(int rows) { m_rows.reserve(rows); }
    // Appends a row, or queues it while the model is held.
    void AppendRow(RelativeListRow row);
    // Appends a block of rows with one notification: a reset when the list was empty.
    void AppendRows(QVector<RelativeListRow> rows);
    // While held, rows appended one by one wait unseen; Release shows them with one
    // notification, so a fill row by row is not reported once per row.
    void Hold() { m_held = true; }
    void Release();
    void RemoveRow(int row);
    // Removes the rows (any order, repeats allowed) with one reset when there are many.
    void RemoveRows(QVector<int> rows);
    // Keeps only the rows whose tag is in the set; the others go in one step.
    void KeepTags(const QSet<qint64>& tags);
    void ReplaceRow(int row, RelativeListRow replacement);
    void Clear();
    // The list becomes exactly these rows with one reset, whatever it held, so a whole
    // fill reaches the views (and the accessibility bridge) as one notification.
    void ResetWith(QVector<RelativeListRow> rows);

    // The grid's sort column and direction (column 5, descending, when the grid opens).
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    void SetSortColumn(int column, Qt::SortOrder order);
    // Sorts again by the current sort column and direction.
    void Resort();

    // The grid's row comparison: -1, 0 or 1 (ascending sense).
    int CompareRows(int row1, int row2, int column) const;

private:
    void indexTags() const;
    // The index without the row of the tag at `row`, the rows after it one up.
    void dropFromIndex(qint64 tag, int row);
    // The row a serial of the index stands for now.
    int rowOfSerial(int serial) const;

    QVector<RelativeListRow> m_rows;
    QVector<RelativeListRow> m_queued;
    bool m_held = false;
    int m_sortColumn = 5;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    // The index: each row has a serial, given in the order the rows stood when it was made
    // or were added since; a row's place is its serial less the serials removed before it
    // (a Fenwick tree counts them), so a removal costs no pass over the index.
    mutable QHash<qint64, QVector<int>> m_byTag; // tag -> its rows' serials, ascending
    mutable QVector<int> m_serials;              // row -> serial
    mutable QVector<int> m_removed;              // Fenwick tree over serials (1-based)
    mutable int m_nextSerial = 0;
    mutable bool m_indexed = false;
};
