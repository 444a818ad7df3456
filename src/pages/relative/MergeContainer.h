#pragma once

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

private:
    QTableView* m_MergeFromList = nullptr;
    QStandardItemModel* m_candidates = nullptr;
};
