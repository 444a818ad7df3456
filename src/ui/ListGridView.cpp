#include "ui/ListGridView.h"

void ListGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus() && isVisible())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // all of the table's own but the reader's event
}

void ListGridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (isVisible())
        QTableView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected); // the repaint without the reader's events
}
