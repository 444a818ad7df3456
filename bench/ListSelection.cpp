#include "ListSelection.h"

#include "pages/relatives_list/RelativeListContainer.h"
#include "ui/CustomControls.h"

#include <QApplication>
#include <QEventLoop>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace ListSelection {

std::vector<qint64> SelectSpread(RelativeListContainer* list, int wanted)
{
    CustomPopupMenu* sources = list->SourceList();
    for (int i = 0; i < sources->count(); ++i)
        if (sources->itemText(i) == QLatin1String("All Sources"))
            sources->SetListIndex(i);
    QApplication::processEvents();
    QTableView* view = list->RelativeListBox();
    const int rows = list->RowCount();
    const int step = std::max(1, rows / std::max(1, wanted));
    QItemSelection selection;
    std::vector<qint64> ids;
    for (int row = 0; row < rows && static_cast<int>(ids.size()) < wanted; row += step) {
        selection.select(view->model()->index(row, 0), view->model()->index(row, 0));
        ids.push_back(list->RowTag(row));
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    return ids;
}

void FocusOnSelection(RelativeListContainer* list)
{
    QTableView* view = list->RelativeListBox();
    view->window()->activateWindow();
    // Taken and given again, so that a reader that came since hears of it.
    view->clearFocus();
    view->setFocus(Qt::TabFocusReason);
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        view->selectionModel()->setCurrentIndex(*std::min_element(rows.begin(), rows.end()), QItemSelectionModel::NoUpdate);
    // Some seconds idle, as the user's pause before the command: a screen reader listening
    // asks the program about the focus and speaks it meanwhile, and is done with it.
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
}

} // namespace ListSelection
