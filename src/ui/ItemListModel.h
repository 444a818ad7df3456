#pragma once

#include <QList>
#include <QSignalBlocker>
#include <QStandardItemModel>

// An item model whose fills reach the views in one reset. While held, appended rows wait
// in the model unseen; Release hands them over at once: a reset when the list was empty,
// so a list view (and the accessibility bridge watching it) hears of 20,000 rows once, not
// once per row. Outside a hold a row is appended at once, as QStandardItemModel does.
class ItemListModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    ~ItemListModel() override;

    void Hold() { m_held = true; }
    bool IsHeld() const { return m_held; }
    // Appends the row's items (owned by the model), or queues them while held.
    void Append(const QList<QStandardItem*>& row);
    // Ends the hold and shows the queued rows.
    void Release();
    // Removes every row, queued ones too; a hold stays.
    void Clear();
    int QueuedCount() const { return static_cast<int>(m_queued.size()); }
    // Runs `fill` with the model's signals blocked inside one reset, so the views hear of
    // everything it adds once.
    template <class Fill> void ResetWith(Fill&& fill)
    {
        beginResetModel();
        {
            const QSignalBlocker quiet(this);
            fill();
        }
        endResetModel();
    }

private:
    void discardQueued();
    bool m_held = false;
    QList<QList<QStandardItem*>> m_queued;
};
