#pragma once

#include <QTableView>

// The program's list grid. Qt's table tells screen readers that the focus went to its
// current cell whenever that cell changes, also while the list is hidden or another control
// has the focus (a record that loads sets the current rows of lists on panels nobody sees),
// and the reader then names a cell where no key goes. This one tells it only while the
// focus is in it.
class ListGridView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
