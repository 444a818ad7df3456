#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class AnalysisListModel;
class Main;
class QMenu;
class QPoint;
class QTableView;
class QWidget;
class RelativeListContainer;

// What the analysis panels share of their surroundings: the main window, the Relative page
// hand-over, the comparison hand-over, the export and the right-click menus.
namespace AnalysisPanels {

// The main window when there is one.
Main* MainWindow();
RelativeListContainer* ListPage();
qint64 CurrentPage();
// Shows the main window's page.
void ShowMainPage(qint64 page);
// Shows the page of the Relatives list's page panel.
void ShowListPage(int page);

// Shows an analysis panel: the page of the Relatives list's page panel, then the Relatives
// list in the main window. Gives the main-window page shown before, for the panel's Close.
qint64 ShowAnalysis(int listPage);
// Leaves an analysis panel: list page 0 (also as the list's LastListPage), then the
// main-window page the panel was opened from.
void CloseAnalysis(qint64 lastPage);

// Opens the relative on the Relative page: its record, the shown name in the page's search
// field (left empty while the privacy filter is on, so no made-up name is searched), an
// empty relative list, the merge panel keeping the relative; then the Relative page.
void OpenOnRelativePage(qint64 relativeId, const QString& shownName, const QString& listName);
// OpenOnRelativePage for the list's first selected row (its tag and first cell); nothing
// without one.
void OpenSelectedOnRelativePage(const QTableView* list, const AnalysisListModel* model, const QString& listName);
// The hand-over to the comparison panel: page 3, the group name, its relatives, and the
// page its Close returns to.
void OpenComparison(const QString& groupName, qint64 returnPage);
// The list's CSV export, proposing the name with every character a file name cannot hold
// replaced.
void Export(const QTableView& list, const QString& name);

// Builds a menu of the items ("-" a separator), each carrying its text as data.
void AddItems(QMenu* menu, const QStringList& items);
// A list's right-click menu at the viewport height y: false (no menu) without a selected
// row, an empty menu below the rows, else the items.
bool AddRowItems(QMenu* menu, const QTableView* list, int y, const QStringList& items);
// Right clicks on the list open the menu construct fills (false: none) and hand the chosen
// item's text to act.
void ConnectMenu(QTableView* list, QWidget* owner, std::function<bool(QMenu*, int x, int y)> construct,
                 std::function<void(const QString&)> act);
// The row under a viewport position, -1 below the rows.
int RowAt(const QTableView* list, const QPoint& at);

} // namespace AnalysisPanels
