// The "Merge Relatives" commands: they hand relatives to the Relative page's Merge tab and
// merge nothing themselves.

#include "pages/relatives_list/RelativeListContainer.h"

#include "app/RowSet.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

void RelativeListContainer::menuOpenMergeTab()
{
    RelativeContainer* page = mainWindow().RelativePage();
    QTableView* candidates = page->MergeRelatives()->MergeFromList();
    if (candidates->model() && candidates->model()->rowCount() > 0)
        candidates->selectionModel()->setCurrentIndex(candidates->model()->index(0, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    page->SetTabs(3);
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdMergeSelected(const QString&)
{
    // The ids are taken first: opening the relative changes the main window's page.
    QVector<int> selected = SelectedRows();
    QVector<qint64> ids;
    for (int row : selected)
        ids << RowTag(row);
    ShowRelativeRecord(QString());
    RelativeContainer* page = mainWindow().RelativePage();
    page->ShowRelativeList()->SetListIndex(0);
    for (qint64 id : ids) {
        if (const std::unique_ptr<RowSet> relative = Globals::ToRelative(id))
            page->AddRelativeListRow(relative.get());
        Yield::maybe();
    }
    menuOpenMergeTab();
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdMergeIdentical(const QString& command)
{
    const QString criterion = command.endsWith(QLatin1String("Emails"), Qt::CaseInsensitive)
                                  ? QStringLiteral("Relatives with Identical Emails")
                                  : QStringLiteral("Relatives with Identical Names");
    // The Relative page lists the candidates by that criterion, so the Merge tab offers them
    // for the relative opened next.
    // The Relative page is shown first, so the criterion fills its own list rather than
    // handing the rows to this one.
    if (PagePanel* pages = mainWindow().myPagePanel())
        pages->SetValue(Main::RelativeIndex);
    CustomPopupMenu* criteria = mainWindow().RelativePage()->ShowRelativeList();
    const int row = criteria->findText(criterion);
    if (row >= 0)
        criteria->SetListIndex(row);
    ShowRelativeRecord(criterion);
    menuOpenMergeTab();
    return MenuCommandEnd::CommonEnd;
}
