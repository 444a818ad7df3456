#pragma once

#include <QTableView>

// The program's list grid. Qt's table tells screen readers that the focus went to its
// current cell whenever that cell changes, also while the list is hidden or another control
// has the focus (a record that loads sets the current rows of lists on panels nobody sees),
// and the reader then names a cell where no key goes. This one tells it only while the
// focus is in it. Its selection changes reach readers only while it shows: the fills of
// the pages nobody sees would otherwise flood the reader with rows it cannot go to.
class ListGridView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};
