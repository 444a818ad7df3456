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

    // Called by the analysis panels
    // Shows the relative as the one to keep; the list name chooses the candidates, a row
    // index above 0 preselects that candidate (-1: none). The merge panel fills it.
    void LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex);
    // The kept relative shown (-1: none).
    qint64 MergeTo = -1;

private:
    QTableView* m_MergeFromList = nullptr;
    QStandardItemModel* m_candidates = nullptr;
};
