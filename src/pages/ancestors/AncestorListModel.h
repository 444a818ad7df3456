#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <functional>

// The rows of the Ancestors page list: thirteen cell texts each, the entry's Id as row tag,
// the stored name (the name cell may show its privacy-filtered form) and the bold mark of
// the name cell. Only a reload, an edit or a command changes them, never a paint.
class AncestorListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        QStringList cells; // 13 texts
        QString tag;       // ProfileAhnentafel.Id, decimal
        QString storedName;
        qint64 seq = 0; // column 0 as a number, for the sort
        bool bold = false;
    };

    explicit AncestorListModel(QObject* parent = nullptr);

    void setRows(QVector<Row> rows);
    void clear() { setRows({}); }
    void append(Row row);
    void removeRowAt(int row);
    const Row& row(int r) const { return m_rows.at(r); }
    Row& rowRef(int r) { return m_rows[r]; }
    QVector<Row>& rowsRef() { return m_rows; }
    QString cell(int r, int column) const { return m_rows.at(r).cells.value(column); }
    void setCell(int r, int column, const QString& text);
    void setBold(int r, bool bold);
    void setAllBold(bool bold);
    // Ascending by number, keeping the order of equal numbers.
    void sortBySeq();
    void refreshAll();

    // Told of every finished cell edit (row, column), after the cell holds the typed text.
    std::function<void(int, int)> onEdited;
    // Set while an editor of the list hands its text over.
    bool fromEditor = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QVector<Row> m_rows;
};
