#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// The merge panel's candidates: a relative's id, its name as shown and its source code.
// Whole lists are put in at once (the Relative page's list may hold 20,000 rows), not row
// by row through item objects.
class CandidateModel : public QAbstractTableModel
{
public:
    struct Row
    {
        qint64 id = -1;
        QString name;
        QString source;
        QString sortKey; // the name folded for the sort that ignores case
    };

    explicit CandidateModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static Row MakeRow(qint64 id, const QString& name, const QString& source);
    // Appends a row, or queues it while the model is held.
    void Append(Row row);
    void Append(QVector<Row> rows);
    // While held, appended rows wait unseen; Release shows them in one reset when the list
    // was empty (one insertion otherwise), so a fill is reported once, not once per row.
    void Hold() { m_held = true; }
    void Release();
    // Replaces every row in one step; queued rows go too.
    void SetRows(QVector<Row> rows);
    void Clear() { SetRows({}); }
    qint64 Tag(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : -1; }
    // Name order, ignoring case; rows of equal names keep their order.
    void SortByName(Qt::SortOrder order);
    static void SortRows(QVector<Row>& rows, Qt::SortOrder order);
    void sort(int column, Qt::SortOrder order) override;

private:
    QVector<Row> m_rows;
    QVector<Row> m_queued;
    bool m_held = false;
};
