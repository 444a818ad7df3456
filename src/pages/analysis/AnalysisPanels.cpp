/*
 * Moves the user between the analysis panels, the Relative page and the comparison panel, and runs
 * the lists' right-click menus. The page functions start from MainWindow and do nothing, or give
 * null or -1, when there is no main window. ShowAnalysis returns the page to go back to, the
 * caller keeps it, and CloseAnalysis takes it again. For menus, ConnectMenu calls the panel's
 * construct function, which can fill the menu through AddRowItems, and then act with the chosen
 * text.
 */
#include "pages/analysis/AnalysisPanels.h"

#include "app/App.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/GroupCompareContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/ListGrid.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QTableView>

namespace AnalysisPanels {

Main* MainWindow()
{
    // The cast gives null both when no seam is set and when it is not a Main, so callers test one
    // result.
    return dynamic_cast<Main*>(app().mainSeam());
}

RelativeListContainer* ListPage()
{
    Main* main = MainWindow();
    return main ? main->DetailedList() : nullptr;
}

qint64 CurrentPage()
{
    Main* main = MainWindow();
    // The -1 can be handed back later as it is: ShowMainPage ignores negative pages.
    return main && main->myPagePanel() ? main->myPagePanel()->Value() : -1;
}

void ShowMainPage(qint64 page)
{
    Main* main = MainWindow();
    if (main && main->myPagePanel() && page >= 0)
        main->myPagePanel()->SetValue(static_cast<int>(page));
}

void ShowListPage(int page)
{
    if (RelativeListContainer* list = ListPage())
        list->rlistPanel()->SetValue(page);
}

qint64 ShowAnalysis(int listPage)
{
    // Has to be read before the switch below, which changes the main window's page.
    const qint64 before = CurrentPage();
    ShowListPage(listPage);
    if (Main* main = MainWindow())
        main->ShowRelativeList();
    return before;
}

void CloseAnalysis(qint64 lastPage)
{
    ShowListPage(0);
    if (RelativeListContainer* list = ListPage())
        list->LastListPage = 0;
    ShowMainPage(lastPage);
}

void OpenOnRelativePage(qint64 relativeId, const QString& shownName, const QString& listName)
{
    Main* main = MainWindow();
    if (!main)
        return;
    RelativeContainer* page = main->RelativePage();
    page->LoadRelativeRecord(relativeId, -1);
    const bool privacy = app().Options && app().Options->Privatize;
    page->Search()->setText(privacy ? QString() : shownName);
    if (QAbstractItemModel* m = page->RelativeList()->model())
        m->removeRows(0, m->rowCount());
    page->MergeRelatives()->LoadToRelative(relativeId, listName, -1);
    // The page is brought up last, when its record, search field and merge panel are filled.
    main->myPagePanel()->SetValue(3);
}

void OpenSelectedOnRelativePage(const QTableView* list, const AnalysisListModel* model, const QString& listName)
{
    const int row = AnalysisList::SelectedIndex(list);
    if (row < 0 || row >= model->RowCount())
        return;
    OpenOnRelativePage(model->Tag(row), model->Cell(row, 0), listName);
}

void OpenComparison(const QString& groupName, qint64 returnPage)
{
    RelativeListContainer* list = ListPage();
    if (!list)
        return;
    list->rlistPanel()->SetValue(3);
    // The name goes in before AddRelatives, which is given no group as an argument.
    list->GroupCompare()->GrpName()->setText(groupName);
    list->GroupCompare()->AddRelatives();
    list->LastListPage = returnPage;
}

void Export(const QTableView& list, const QString& name)
{
    Globals::ExportCSV(list, AnalysisList::SafeFileName(name));
}

void AddItems(QMenu* menu, const QStringList& items)
{
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item);
        a->setData(item);
    }
}

bool AddRowItems(QMenu* menu, const QTableView* list, int y, const QStringList& items)
{
    // The selection decides between false and true, and the height y only whether items are added.
    if (AnalysisList::SelectedIndex(list) < 0)
        return false;
    if (list->rowAt(y) < 0)
        return true;
    AddItems(menu, items);
    return true;
}

void ConnectMenu(QTableView* list, QWidget* owner, std::function<bool(QMenu*, int x, int y)> construct,
                 std::function<void(const QString&)> act)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // With owner as context the connection ends when the owner is destroyed, so the handler does
    // not run with a dead pointer.
    QObject::connect(list, &QWidget::customContextMenuRequested, owner,
                     [list, owner, construct = std::move(construct), act = std::move(act)](const QPoint& at) {
                         QMenu menu(owner);
                         // An empty menu, as AddRowItems leaves it for a click below the rows, is
                         // not shown either.
                         if (!construct(&menu, at.x(), at.y()) || menu.isEmpty())
                             return;
                         // A scroll area reports the position in viewport coordinates, hence the
                         // mapping from there. exec gives null when the menu is dismissed.
                         if (QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at)))
                             act(chosen->data().toString());
                     });
}

int RowAt(const QTableView* list, const QPoint& at)
{
    return list->rowAt(at.y());
}

} // namespace AnalysisPanels
