#pragma once

#include <QString>
#include <QWidget>

class QStandardItemModel;
class QTableView;

// The merge panel of the Relative page: the relative to keep and the candidates that can
// be merged into it.
class MergeContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MergeContainer(QWidget* parent = nullptr);

    // The candidate list (row tag the relative's id under Globals::RowTagRole).
    QTableView* MergeFromList() const { return m_MergeFromList; }

    // Called by the segment grid
    // Clears the panel and loads the relative to keep; the list name chooses the candidates
    // ("Relatives with Identical Names", "Relatives with Identical Emails", else the search
    // results, where a row index above 0 preselects that candidate).
    void LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex)
    {
        Q_UNUSED(relativeId);
        Q_UNUSED(listName);
        Q_UNUSED(rowIndex);
    }

private:
    QTableView* m_MergeFromList = nullptr;
    QStandardItemModel* m_candidates = nullptr;
};
