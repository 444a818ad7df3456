// The right-click menu of the Relatives list: its tree, the frame every command runs in,
// and the two commands that belong to no submenu.

#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListMenuSupport.h"
#include "pages/relatives_list/RelativeListModel.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace RelativeListCommands {

// No open connection and a failed query both leave as a DbException, so a command can read the
// returned rows without checking failed() first.
QueryResult queryOrThrow(const QString& sql, const QVariantList& params)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        throw DbException(DbError{21, QStringLiteral("no database is open")});
    QueryResult r = a.db->query(sql, params);
    if (r.failed())
        throw DbException(r.error);
    return r;
}

// The work reports failure through the DbError it returns, and the exception is thrown after
// RunInOneTransaction has come back, not inside the transaction. With no open connection the work
// is not called.
void inOneTransactionOrThrow(const std::function<DbError(Database&)>& work)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        throw DbException(DbError{21, QStringLiteral("no database is open")});
    const DbError failure = Globals::RunInOneTransaction(*a.db, work);
    if (failure.failed())
        throw DbException(failure);
}

} // namespace RelativeListCommands

namespace {

// Compared as text in addItem, so an item labelled with a lone hyphen would become a separator
// line.
const QString kSeparator = QStringLiteral("-");

struct Submenu
{
    const char* title;
    QStringList items;
};

// An item and its command are tied by text alone: a text changed here has to be changed in
// menuCommands as well, or findMenuCommand returns null and choosing the item runs nothing.
const QVector<Submenu>& submenus()
{
    static const QVector<Submenu> s = {
        {"Display",
         {QStringLiteral("Show Relatives ICW"), kSeparator, QStringLiteral("Show Recent Relative Adds"),
          QStringLiteral("Show Relatives with same Email"), kSeparator, QStringLiteral("Show Relatives with Ahnentafel"),
          QStringLiteral("Show Relatives without an Ahnentafel"), kSeparator,
          QStringLiteral("Show Relatives with Tree URLs"), QStringLiteral("Show Relatives without Tree URLs"), kSeparator,
          QStringLiteral("Show Relatives Unique to this Profile"), QStringLiteral("Show Relatives on Multiple Profiles"),
          kSeparator, QStringLiteral("Show Relatives Without ICW")}},
        {"Analysis Tools",
         {QStringLiteral("Show Relative's Top Relationships"), QStringLiteral("Show Mutually ICW for Selected"),
          kSeparator, QStringLiteral("Show Common Ahnentafel Groups"), QStringLiteral("Show Common Ahnentafel Surnames"),
          kSeparator, QStringLiteral("Show Profile Ahnentafel Groups")}},
        {"Mark Side/Group",
         {QStringLiteral("Set the Side Values"), QStringLiteral("Mark Family Group for Selected Relatives"),
          QStringLiteral("Mark Family Group from DNA Segments")}},
        {"Merge Relatives",
         {QStringLiteral("Merge Selected Relatives"), kSeparator, QStringLiteral("Merge Relatives of Identical Names"),
          QStringLiteral("Merge Relatives of Identical Emails")}},
        {"Modify Relative Data",
         {QStringLiteral("Remove * and () from Relative Names"), QStringLiteral("Remove Titles from Relative Names"),
          kSeparator, QStringLiteral("Compute Shared cMs"), QStringLiteral("Set Relative Lists to Ahnentafel Values"),
          kSeparator, QStringLiteral("Remove Relative to Profile Association"),
          QStringLiteral("Remove Ahnentafel for Displayed Relatives")}},
        {"Delete Relatives",
         {QStringLiteral("Delete Selected Relatives"), QStringLiteral("Remove Relatives < Minimum cMs"),
          QStringLiteral("Delete Relatives without Chromosome Data")}},
    };
    return s;
}

void addItem(QMenu* menu, const QString& text)
{
    if (text == kSeparator) {
        menu->addSeparator();
        return;
    }
    QAction* action = menu->addAction(text);
    action->setData(text);
}

} // namespace

// The method receives the entry's own text, which lets one method serve several entries:
// cmdDisplayFilter serves seven, and cmdMergeIdentical picks emails over names by checking whether
// the text ends in Emails. Rewording a text can therefore change what its command does.
struct RelativeListContainer::MenuCommand
{
    QString text;
    MenuCommandEnd (RelativeListContainer::*run)(const QString&);
    // It lists relatives in place of those on show, writing nothing: run again after a copy.
    bool lists = false;
};

// Built once and not changed afterwards, so the pointers findMenuCommand returns stay valid.
// Entries without the trailing true leave lists at false, and runMenuCommand records no listing
// step for them.
const QVector<RelativeListContainer::MenuCommand>& RelativeListContainer::menuCommands()
{
    static const QVector<MenuCommand> c = {
        {QStringLiteral("Open the Relative's page"), &RelativeListContainer::cmdOpenRelativePage},
        {QStringLiteral("Capitalize Relative Name"), &RelativeListContainer::cmdCapitalizeName},
        {QStringLiteral("Show Relatives ICW"), &RelativeListContainer::cmdShowICW, true},
        {QStringLiteral("Show Recent Relative Adds"), &RelativeListContainer::cmdRecentAdds, true},
        {QStringLiteral("Show Relatives with same Email"), &RelativeListContainer::cmdSameEmail, true},
        {QStringLiteral("Show Relatives with Ahnentafel"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives without an Ahnentafel"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives with Tree URLs"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives without Tree URLs"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives Unique to this Profile"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives on Multiple Profiles"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relatives Without ICW"), &RelativeListContainer::cmdDisplayFilter, true},
        {QStringLiteral("Show Relative's Top Relationships"), &RelativeListContainer::cmdTopRelationships},
        {QStringLiteral("Show Mutually ICW for Selected"), &RelativeListContainer::cmdMutuallyICW, true},
        {QStringLiteral("Show Common Ahnentafel Groups"), &RelativeListContainer::cmdGroupAnalysis},
        {QStringLiteral("Show Common Ahnentafel Surnames"), &RelativeListContainer::cmdSurnameAnalysis},
        {QStringLiteral("Show Profile Ahnentafel Groups"), &RelativeListContainer::cmdGroupAnalysis},
        {QStringLiteral("Set the Side Values"), &RelativeListContainer::cmdSetSides},
        {QStringLiteral("Mark Family Group for Selected Relatives"), &RelativeListContainer::cmdMarkGroupForSelected},
        {QStringLiteral("Mark Family Group from DNA Segments"), &RelativeListContainer::cmdMarkGroupFromSegments},
        {QStringLiteral("Merge Selected Relatives"), &RelativeListContainer::cmdMergeSelected},
        {QStringLiteral("Merge Relatives of Identical Names"), &RelativeListContainer::cmdMergeIdentical},
        {QStringLiteral("Merge Relatives of Identical Emails"), &RelativeListContainer::cmdMergeIdentical},
        {QStringLiteral("Remove * and () from Relative Names"), &RelativeListContainer::cmdCleanNames},
        {QStringLiteral("Remove Titles from Relative Names"), &RelativeListContainer::cmdCleanNames},
        {QStringLiteral("Compute Shared cMs"), &RelativeListContainer::cmdComputeSharedCMs},
        {QStringLiteral("Set Relative Lists to Ahnentafel Values"), &RelativeListContainer::cmdSetListsFromAhnentafel},
        {QStringLiteral("Remove Relative to Profile Association"), &RelativeListContainer::cmdRemoveProfileAssociation},
        {QStringLiteral("Remove Ahnentafel for Displayed Relatives"), &RelativeListContainer::cmdRemoveAhnentafels},
        {QStringLiteral("Delete Selected Relatives"), &RelativeListContainer::cmdDeleteSelected},
        {QStringLiteral("Remove Relatives < Minimum cMs"), &RelativeListContainer::cmdRemoveBelowMinimum},
        {QStringLiteral("Delete Relatives without Chromosome Data"), &RelativeListContainer::cmdDeleteWithoutChromosomeData},
        {QStringLiteral("Export Displayed Data to .csv file"), &RelativeListContainer::cmdExport},
    };
    return c;
}

QStringList RelativeListContainer::MenuCommandTexts()
{
    QStringList out;
    for (const MenuCommand& c : menuCommands())
        out << c.text;
    return out;
}

// Takes x and y in the list's viewport coordinates. False comes back both when no row is selected
// and after the menu has been filled; true means that nothing was added because a command is
// running, the page is busy or the click missed the rows.
bool RelativeListContainer::RelativeListBox_ConstructContextualMenu(QMenu* base, int x, int y)
{
    const int selected = SelectedIndex();
    if (selected < 0 || RowCount() < selected)
        return false;
    // No menu while a command runs: its loops yield, and a second command must not start
    // in the middle of the first.
    if (m_menuCommandRunning || isBusy() || !RelativeListBox()->indexAt(QPoint(x, y)).isValid())
        return true;
    addItem(base, QStringLiteral("Open the Relative's page"));
    addItem(base, QStringLiteral("Capitalize Relative Name"));
    base->addSeparator();
    for (const Submenu& s : submenus()) {
        QMenu* sub = base->addMenu(QString::fromLatin1(s.title));
        sub->menuAction()->setData(QString::fromLatin1(s.title));
        for (const QString& item : s.items)
            addItem(sub, item);
    }
    base->addSeparator();
    addItem(base, QStringLiteral("Export Displayed Data to .csv file"));
    return false;
}

// Keeps the page's filters, search and menu shut while a command runs, and opens them
// again however the command ends.
class RelativeListContainer::MenuCommandGuard
{
public:
    // The flag goes up before SetBusy is called and, in the destructor, comes down after it, so
    // code that SetBusy sets off still finds a command running on both occasions.
    explicit MenuCommandGuard(RelativeListContainer& page) : m_page(page)
    {
        m_page.m_menuCommandRunning = true;
        m_page.SetBusy(true);
    }
    ~MenuCommandGuard()
    {
        m_page.SetBusy(false);
        m_page.m_menuCommandRunning = false;
    }

private:
    RelativeListContainer& m_page;
};

const RelativeListContainer::MenuCommand* RelativeListContainer::findMenuCommand(const QString& item)
{
    for (const MenuCommand& c : menuCommands())
        if (c.text.compare(item, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Runs one command under the guard and records a listing command as a step that replayListing can
// run again. An empty result means a database error that has already been reported; no step is
// recorded then, even if the command had changed the rows before it failed.
std::optional<RelativeListContainer::MenuCommandEnd> RelativeListContainer::runMenuCommand(const MenuCommand& command)
{
    // A listing that leaves the same rows (and mutual set) changes nothing to run again.
    std::optional<Listing> listing;
    QVector<qint64> listed, mutual;
    // Read before the command runs, since a listing replaces the rows and may change the selected
    // one.
    const qint64 relativeId = RowTag(SelectedIndex());
    if (command.lists) {
        listing = listingShownNow();
        listed = m_model->Tags();
        mutual = MutualrIds;
    }
    // A hint with this same generation belongs to the rows being narrowed. With both at 7 and the
    // counter at 9 after the command, the hint is moved on to 9; a hint from generation 6 is left
    // alone.
    const quint64 before = m_fillGeneration;
    MenuCommandEnd end = MenuCommandEnd::CommonEnd;
    {
        // Declared outside the try, so the page stays busy while the catch block reports the
        // error, and released before the listing is recorded below.
        MenuCommandGuard guard(*this);
        try {
            end = (this->*(command.run))(command.text);
        } catch (const DbException& e) {
            Globals::myDatabaseException(QStringLiteral("RelativeListBox/MenuAction"), e.error, false);
            return std::nullopt;
        }
    }
    // The comparison heeds order: rows 5, 8, 9 turned into 5, 9 or into 9, 8, 5 both count as a
    // new listing. The same ids in the same order add no step, so repeating a command does not
    // lengthen the replay.
    if (listing && end != MenuCommandEnd::NotHandled && (m_model->Tags() != listed || MutualrIds != mutual)) {
        // A listing run on the one the hint tells of narrows it: the hint still holds.
        if (!m_hint.text.isEmpty() && m_hint.generation == before)
            m_hint.generation = m_fillGeneration;
        // The relative's id is kept rather than its row number, because in a replay the same
        // relative may stand at another row.
        listing->steps.append({command.text, relativeId});
        listing->generation = m_fillGeneration;
        m_listing = std::move(listing);
    }
    return end;
}

// The conditions are tested here afresh, because the selection or the running state can differ
// from when the menu was built. True also covers a command that ended in a reported database
// error.
bool RelativeListContainer::RelativeListBox_ContextualMenuAction(const QString& item)
{
    if (m_menuCommandRunning)
        return false;
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= RowCount())
        return false;
    if (Globals::CurrentProfileId() < 1)
        return false;
    ScrollIndex = selected;

    MenuCommandEnd end = MenuCommandEnd::CommonEnd;
    if (const MenuCommand* command = findMenuCommand(item)) {
        const std::optional<MenuCommandEnd> ran = runMenuCommand(*command);
        // After a database error the common end is skipped: the main window is not told of
        // deletions and the pointer is left as it is.
        if (!ran)
            return true;
        end = *ran;
    }
    switch (end) {
    case MenuCommandEnd::NotHandled:
        return false;
    case MenuCommandEnd::Handled:
        return true;
    case MenuCommandEnd::CommonEnd:
        break;
    }
    // Relatives the command deleted may still be listed on the Relative page.
    if (MainWindowSeam* main = app().mainSeam())
        main->storedRowsDeleted();
    app().SetPointer(App::Pointer::Finger);
    return true;
}

// A recorded listing that is still current is returned with its steps, so the next step is
// appended to them. Otherwise a new one without steps starts from the search on show, if that is
// not stale, and from the mutual set as it stands now.
RelativeListContainer::Listing RelativeListContainer::listingShownNow() const
{
    if (m_listing && !isStale(m_listing->generation))
        return *m_listing;
    Listing fill;
    if (m_searchShown && !isStale(m_searchShown->generation))
        fill.search = m_searchShown;
    fill.mutualIcws = MutuallyICWs;
    fill.mutualIds = MutualrIds;
    return fill;
}

// Pass a copy held outside m_listing, because runMenuCommand can replace m_listing while the steps
// are still being worked through. A listing without steps returns at once and leaves the mutual
// set untouched.
void RelativeListContainer::replayListing(const Listing& listing)
{
    if (listing.steps.isEmpty())
        return;
    // Put back before the first step, so the commands start from the same mutual set as when they
    // were recorded.
    MutuallyICWs = listing.mutualIcws;
    MutualrIds = listing.mutualIds;
    replayListingSteps(
        listing.steps, m_RelativeListBox, [this](qint64 relativeId) { return m_model->FindRow(relativeId); },
        [this](const QString& text) {
            // The answer is false for a text the table lacks, while another command is running,
            // after a database error and for NotHandled. Steps go through runMenuCommand, so the
            // replay records a listing of its own as it goes.
            const MenuCommand* command = findMenuCommand(text);
            if (!command || m_menuCommandRunning)
                return false;
            const std::optional<MenuCommandEnd> end = runMenuCommand(*command);
            return end && *end != MenuCommandEnd::NotHandled;
        });
}

// --- the two commands of the top level ---

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdOpenRelativePage(const QString&)
{
    ShowRelativeRecord(QString());
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdExport(const QString&)
{
    // The list view itself is handed over, not the result of a query.
    Globals::ExportCSV(*RelativeListBox(), QStringLiteral("xxx"));
    return MenuCommandEnd::CommonEnd;
}
