#pragma once

#include <QString>
#include <QStringList>

class Main;
class QMenu;
class QPoint;
class QTableView;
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

// Opens the relative on the Relative page: its record, the shown name in the page's search
// field (left empty while the privacy filter is on, so no made-up name is searched), an
// empty relative list, the merge panel keeping the relative; then the Relative page.
void OpenOnRelativePage(qint64 relativeId, const QString& shownName, const QString& listName);
// The hand-over to the comparison panel: page 3, the group name, its relatives, and the
// page its Close returns to.
void OpenComparison(const QString& groupName, qint64 returnPage);
// The list's CSV export, proposing the name with every character a file name cannot hold
// replaced.
void Export(const QTableView& list, const QString& name);

// Builds a menu of the items ("-" a separator), each carrying its text as data.
void AddItems(QMenu* menu, const QStringList& items);
// The row under a viewport position, -1 below the rows.
int RowAt(const QTableView* list, const QPoint& at);

} // namespace AnalysisPanels
