/*
 * Rows queued during a hold are not in the base model yet, so this code owns them and deletes them
 * unless Release hands them over.
 */
#include "ui/ItemListModel.h"

ItemListModel::~ItemListModel()
{
    discardQueued();
}

void ItemListModel::Append(const QList<QStandardItem*>& row)
{
    if (m_held)
        m_queued.append(row);
    else
        appendRow(row);
}

void ItemListModel::Release()
{
    m_held = false;
    if (m_queued.isEmpty())
        return;
    QList<QList<QStandardItem*>> rows;
    // Empties the queue before any row enters the model, so discardQueued cannot delete items the
    // model now owns.
    rows.swap(m_queued);
    if (rowCount() > 0) {
        // Rows already shown keep their selection; the queue joins them row by row.
        for (const QList<QStandardItem*>& row : std::as_const(rows))
            appendRow(row);
        return;
    }
    ResetWith([&] {
        for (const QList<QStandardItem*>& row : std::as_const(rows))
            appendRow(row);
    });
}

void ItemListModel::Clear()
{
    discardQueued();
    removeRows(0, rowCount());
}

void ItemListModel::discardQueued()
{
    for (const QList<QStandardItem*>& row : std::as_const(m_queued))
        qDeleteAll(row);
    m_queued.clear();
}
