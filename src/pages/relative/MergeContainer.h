#pragma once

#include <QString>
#include <QWidget>

class QTableView;

// The merge panel of the Relative page: the relative to keep and the candidates to merge
// into it.
class MergeContainer : public QWidget
{
public:
    using QWidget::QWidget;

    // Called by the segment grid
    // Loads the relative to keep and chooses the candidate list for the list name.
    void LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex)
    {
        Q_UNUSED(relativeId);
        Q_UNUSED(listName);
        Q_UNUSED(rowIndex);
    }
    // The candidate list (row tag the candidate's id); none until the panel is built.
    QTableView* MergeFromList() const { return nullptr; }
};
