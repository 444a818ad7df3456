/*
 * Carries out the commands chosen on the numbered ancestor list of one relative. Adding, cleaning
 * up and pruning entries write to the database first and then call LoadListBox, so the rows shown
 * are read back rather than patched; marking in bold and removing the whole tree update the model
 * directly. The direct line and the names in common change only what the list shows, until the
 * next LoadListBox. A handler's false means that the user declined or that the database refused
 * the change; having nothing to act on gives true.
 */
#include "pages/relative/AhnentafelContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/ancestors/AncestorWindows.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/ahnentafel/AhnentafelListModel.h"
#include "pages/relative/ahnentafel/TreeWork.h"
#include "rules/Groups.h"
#include "rules/PedigreeRules.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"

#include <QHash>
#include <QMenu>
#include <QTableView>

// The right-click menu of the Ahnentafel list: built at every right-click from the list's
// rows, its selection, the selected row's stored mark and the lock, and dispatched on the
// text stored with the chosen item.

namespace {

const QString kPedigreeChart = QStringLiteral("Pedigree Chart");
const QString kBold = QStringLiteral("Mark Entry in Bold");
const QString kNotBold = QStringLiteral("Mark Entry not Bold");
const QString kDirectLine = QStringLiteral("Show Direct Line");
const QString kShowAncestors = QStringLiteral("Show Ancestors");
const QString kXList = QStringLiteral("Show Ancestor X List");
const QString kNamesInCommon = QStringLiteral("Show Ancestor Names ICW Profile");
const QString kOne2Tree = QStringLiteral("One2Tree");
const QString kPedigreeThief = QStringLiteral("Pedigree Thief");
const QString kAddRelative = QStringLiteral("Add Relative");
const QString kAddFather = QStringLiteral("Add Father");
const QString kAddMother = QStringLiteral("Add Mother");
const QString kSetupGroups = QStringLiteral("Setup Group Names");
const QString kSetLists = QStringLiteral("Set Relative Lists to Ahnentafel Values");
const QString kCleanup = QStringLiteral("Cleanup Ahnentafel");
const QString kLock = QStringLiteral("Lock Ahnentafel");
const QString kUnlock = QStringLiteral("Unlock Ahnentafel");
const QString kRemoveEntry = QStringLiteral("Remove Entry");
const QString kRemoveAncestors = QStringLiteral("Remove Ancestors for Selected");
const QString kRemoveAhnentafel = QStringLiteral("Remove Ahnentafel");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");

// Items are dispatched on the text stored with them, never on what a style shows.
void addCommand(QMenu* menu, const QString& text)
{
    menu->addAction(text)->setData(text);
}

} // namespace

// Items that need a person are added only when SelectedRow finds one, so without a selection
// Display and Delete stay empty and are dropped further down. The submenus are children of the
// menu and are destroyed with it.
bool AhnentafelContainer::RelativeListBox_ConstructContextualMenu(QMenu* menu)
{
    auto* display = new QMenu(QStringLiteral("Display"), menu);
    auto* add = new QMenu(QStringLiteral("Add Relatives"), menu);
    auto* paste = new QMenu(QStringLiteral("Copy/Paste"), menu);
    auto* modify = new QMenu(QStringLiteral("Modify"), menu);
    auto* remove = new QMenu(QStringLiteral("Delete"), menu);
    addCommand(paste, kOne2Tree);
    addCommand(paste, kPedigreeThief);
    // Offered while the list holds no row or one. AddSequence still turns number 1 down when the
    // relative already has it stored.
    if (m_rows->rowCount() < 2)
        addCommand(add, kAddRelative);
    const int row = SelectedRow();
    if (row >= 0) {
        addCommand(add, kAddFather);
        addCommand(add, kAddMother);
        addCommand(display, kDirectLine);
        addCommand(display, kShowAncestors);
        display->addSeparator();
        addCommand(display, kXList);
        display->addSeparator();
        addCommand(display, kNamesInCommon);
        addCommand(menu, kPedigreeChart);
        // The stored mark, which the display marks of the name cell never change.
        addCommand(menu, m_rows->isCellBold(row, AhnentafelListModel::ColSurname) ? kNotBold : kBold);
        menu->addSeparator();
        addCommand(modify, kSetupGroups);
        addCommand(modify, kSetLists);
        modify->addSeparator();
        addCommand(modify, kCleanup);
        modify->addSeparator();
        addCommand(remove, kRemoveEntry);
        addCommand(remove, kRemoveAncestors);
        remove->addSeparator();
        addCommand(remove, kRemoveAhnentafel);
    }
    const RelativeContainer* page = relativePage();
    addCommand(modify, page && page->isLocked ? kUnlock : kLock);
    // The order here is the order of the submenus on screen. One2Tree and Pedigree Thief keep
    // Copy/Paste filled and the lock item keeps Modify filled, whatever is selected.
    for (QMenu* sub : {display, paste, add, modify, remove}) {
        if (sub->actions().isEmpty()) {
            delete sub;
            continue;
        }
        sub->menuAction()->setData(sub->title());
        menu->addMenu(sub);
    }
    menu->addSeparator();
    addCommand(menu, kExport);
    return true;
}

// Order matters: the commands that work without a selection are tested first, and the check for a
// negative row stands before every use of the row. A text that matches nothing ends in true.
bool AhnentafelContainer::RelativeListBox_ContextualMenuAction(const QString& item)
{
    const int row = SelectedRow();
    const auto is = [&](const QString& text) { return item == text; };
    // The commands that are offered without a selected row.
    if (is(kOne2Tree) || is(kPedigreeThief)) {
        ImportAhnentafel(item);
        return true;
    }
    if (is(kAddRelative)) {
        AddSequence(1, -1);
        return true;
    }
    if (is(kLock) || is(kUnlock)) {
        setLock(is(kLock));
        return true;
    }
    if (is(kExport)) {
        Globals::ExportCSV(*m_RelativeListBox, QStringLiteral("AhnentafelData"));
        return true;
    }
    if (row < 0)
        return true;
    // The entry's number, which stays the same when the list is filtered or sorted, while its row
    // index does not.
    const qint64 n = m_rows->number(row);
    if (is(kPedigreeChart)) {
        pedigreeChart(row);
    } else if (is(kBold) || is(kNotBold)) {
        markBold(row, is(kBold));
    } else if (is(kDirectLine)) {
        showDirectLine(row);
    } else if (is(kShowAncestors)) {
        ShowAncestors();
    } else if (is(kXList)) {
        ShowXList();
    } else if (is(kNamesInCommon)) {
        showNamesInCommon();
    } else if (is(kAddFather) || is(kAddMother)) {
        if (n < 1)
            return true; // no person of the tree to add a parent to
        // A person numbered n has the father 2n and the mother 2n + 1: for entry 5 these are 10
        // and 11.
        const qint64 parent = is(kAddFather) ? 2 * n : 2 * n + 1;
        // The tag is the Id of the child's stored entry, from which AddSequence takes the name.
        // AddSequence reloads the list, so the scrolling goes by number; when the parent was
        // already present, it goes to the number of that existing entry.
        AddSequence(parent, m_rows->row(row).tag);
        ScrollTo(parent);
    } else if (is(kSetupGroups)) {
        setWait(true);
        Globals::AssignGroupNames(relativeId());
        LoadListBox();
        setWait(false);
    } else if (is(kSetLists)) {
        return setRelativeLists();
    } else if (is(kCleanup)) {
        return cleanup();
    } else if (is(kRemoveEntry)) {
        return removeEntry(row);
    } else if (is(kRemoveAncestors)) {
        return removeAncestorsOf(row);
    } else if (is(kRemoveAhnentafel)) {
        return removeAhnentafel();
    }
    return true;
}

void AhnentafelContainer::pedigreeChart(int row)
{
    App& a = app();
    Globals::ShutDown(a.PedigreeWindow);
    a.PedigreeWindow =
        AncestorWindows::current().PedigreeChart(m_rows->number(row), AncestorWindows::PedigreeKind::Relative);
    if (a.PedigreeWindow) {
        // The chart is deleted as soon as ShowWindow returns, and the pointer is cleared so that
        // the next call finds no window to shut down.
        Globals::ShowWindow(a.PedigreeWindow);
        delete a.PedigreeWindow.data();
        a.PedigreeWindow = nullptr;
    }
    // The chart can store edited boxes into the tree.
    LoadListBox();
}

// Changes the row's own mark in the model and in the entry's isBold field, so it survives
// LoadListBox, unlike a mark set with setNameBold.
void AhnentafelContainer::markBold(int row, bool bold)
{
    m_rows->setRowBold(row, bold);
    Globals::SetAhnentafelField(m_rows->row(row).tag, QStringLiteral("isBold"), Text::boolToText(bold));
}

// Each row is set to true or false, so marks left by an earlier call vanish. With 12 selected, 6,
// 3 and 1 lie on the line down, and 24 and 25 are ancestors; 7 and 13 are neither.
void AhnentafelContainer::showDirectLine(int row)
{
    const qint64 n = m_rows->number(row);
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const qint64 x = m_rows->number(r);
        // The line down to number 1 and every ancestor: each row tested by halving its
        // number, so no pass per generation. A number below 1 has neither.
        const bool onLine = n > 1 && Globals::IsOnDirectLine(x, n);
        m_rows->setNameBold(r, r == row || onLine || Globals::IsAncestorOf(x, n));
    }
}

void AhnentafelContainer::showNamesInCommon()
{
    const QVector<TreeWork::AncestorName> ancestors = TreeWork::ParseAncestorNames(toAncestorNames());
    // Each name once, its first occurrence, looked up without regard to case.
    QHash<QString, int> byName;
    // Going backwards, insert replaces what a later position stored under the same key: for a name
    // at positions 2 and 7, 7 goes in first and 2 overwrites it.
    for (int i = ancestors.size() - 1; i >= 0; --i)
        byName.insert(ancestors.at(i).name.toCaseFolded(), i);
    // This has an entry for each row, while the next vector grows only with the matches. With
    // matches at rows 0, 3 and 5, its indexes are 0, 1 and 2, which are those rows' places after
    // keepRows.
    QVector<bool> found(m_rows->rowCount(), false);
    QVector<bool> same;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        // The stored name: a privacy-filtered one would match nobody.
        const auto at = byName.constFind(m_rows->row(r).storedName.toCaseFolded());
        if (at == byName.cend())
            continue;
        found[r] = true;
        // A matching name is enough to keep the row; the years decide only whether it is shown in
        // bold.
        same << TreeWork::LikelySamePerson(Text::leadingInteger(m_rows->cell(r, AhnentafelListModel::ColBorn)),
                                           Text::leadingInteger(m_rows->cell(r, AhnentafelListModel::ColDied)),
                                           ancestors.at(*at));
    }
    m_rows->keepRows([&](int r) { return found.at(r); });
    // The rows kept stand in their old order, so the marks follow them; bold already
    // present stays.
    for (int r = 0; r < same.size(); ++r)
        if (same.at(r))
            m_rows->setNameBold(r, true);
}

bool AhnentafelContainer::setRelativeLists()
{
    RelativeContainer* page = relativePage();
    const qint64 id = relativeId();
    if (!page || id < 0)
        return true;
    // Called before the question and before LoadRelativeRecord refills the page, so that edits
    // still open there are dealt with first.
    page->CheckForChange(false);
    if (!Globals::YesNo(this, QStringLiteral("Update Relative Lists?"),
                        QStringLiteral("Do you want to replace the Relative's surname, location and ancestor list with "
                                       "the values from their Ahnentafel?"),
                        QString()))
        return false;
    UpdateLists(id);
    page->LoadRelativeRecord(id, -1);
    Globals::ShowMsg(this, QStringLiteral("Changes will be reflected on Family Comparison tab."), QString());
    return true;
}

bool AhnentafelContainer::cleanup()
{
    App& a = app();
    const qint64 id = relativeId();
    if (id < 0 || !a.db || !a.isConnected)
        return true;
    // Every stored entry or none: a failure leaves the tree as it was.
    const DbError e = Globals::RunInOneTransaction(*a.db, [&](Database& db) { return TreeWork::CleanupNames(db, id); });
    if (e.failed()) {
        Globals::ShowDatabaseError(this, e);
        return false;
    }
    Globals::AssignGroupNames(id);
    LoadListBox();
    return true;
}

void AhnentafelContainer::setLock(bool locked)
{
    Globals::ShowMsg(this,
                     locked ? QStringLiteral("Locking the Ahnentafel will prohibit family tree imports from changing the "
                                             "Relative's Ahnentafel. ")
                            : QStringLiteral("Unlocking the Ahnentafel will allow family tree imports to change the "
                                             "Relative's Ahnentafel. "),
                     QString());
    RelativeContainer* page = relativePage();
    if (!page)
        return;
    // The page is marked as changed before it is saved, so that the new lock state counts as an
    // edit to store.
    page->isLocked = locked;
    page->isDataChanged = true;
    page->SaveRelative();
}

bool AhnentafelContainer::removeEntry(int row)
{
    if (!Globals::YesNo(this, QStringLiteral("Remove Entry?"),
                        QStringLiteral("Remove ") + m_rows->cell(row, AhnentafelListModel::ColName) +
                            QStringLiteral(" and all their ancestors?"),
                        QString()))
        return false;
    setWait(true);
    // Passing false takes the selected entry along with its ancestors. The row still has to be
    // selected here, since RemoveAncestors asks SelectedRow again instead of being given the row.
    const bool removed = RemoveAncestors(false);
    LoadListBox();
    setWait(false);
    return removed;
}

bool AhnentafelContainer::removeAncestorsOf(int row)
{
    // Read before the deletion: the reload replaces the rows, and the number is what ScrollTo
    // needs to find the person again.
    const qint64 n = m_rows->number(row);
    if (!Globals::YesNo(this, QStringLiteral("Remove Ancestors?"),
                        QStringLiteral("Remove Ancestors of ") + m_rows->cell(row, AhnentafelListModel::ColName), QString()))
        return false;
    setWait(true);
    // Passing true keeps the selected person and deletes only the ancestors. When that fails the
    // group names are left alone, but the list is reloaded all the same.
    const bool removed = RemoveAncestors(true);
    if (removed)
        Globals::AssignGroupNames(relativeId());
    LoadListBox();
    ScrollTo(n);
    setWait(false);
    return removed;
}

bool AhnentafelContainer::removeAhnentafel()
{
    RelativeContainer* page = relativePage();
    const qint64 id = relativeId();
    if (!Globals::YesNo(this, QStringLiteral("Remove Ahanetafel?"),
                        QStringLiteral("Do you want to remove this Relative's Ahnentafel from the database?"), QString()))
        return false;
    if (!page || id < 0)
        return true;
    // A failed delete keeps the tree, its list and its lock.
    if (!app().dbExecute(QStringLiteral("DELETE FROM Ahnentafel WHERE RelativeId = ?"), {id}))
        return false;
    m_rows->clear();
    page->isLocked = false;
    page->isDataChanged = true;
    page->SaveRelative();
    return true;
}
