/*
 * Fills and edits three lists: the false-positive regions of the current profile, the groups and
 * the sources, the last two with their colours. Rows carry their database Id as a tag on the first
 * cell, so that commands reach the right record however the list is sorted. A change goes to the
 * database first and the list is then read again, for regions by way of the collection held in
 * App. Group changes are also passed on to other pages that show groups. m_quiet marks changes to
 * the group list made by code, which must not be taken for a rename.
 */
#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/GroupCascade.h"
#include "pages/options/OptionsLists.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/ListGridView.h"
#include "ui/Main.h"

#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

using OptionsLists::cell;
using OptionsLists::tagOf;

namespace {

// These texts are both the menu labels and the values the action handlers compare, so menu and
// handler have to use the same constant. Delete and Export serve more than one purpose or list;
// the handler that is called decides what they act on.
const QString kSetDefault = QStringLiteral("Set Default False Positives for this Profile");
const QString kRemoveFromMap = QStringLiteral("Remove False Positives from Segment Map");
const QString kDeleteRegion = QStringLiteral("Delete a False Positive Region from Table");
const QString kDeleteAllRegions = QStringLiteral("Delete All False Positive Regions for this Profile");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");
const QString kDelete = QStringLiteral("Delete");
const QString kRemoveDuplicates = QStringLiteral("Remove Duplicates");

// A start or end point as typed: the user's decimal form, else the C form, else 0.
double typedPosition(const QString& text)
{
    bool ok = false;
    // The user's own form goes first: where the decimal sign is a comma, "12,5" is read here as
    // 12.5. Text that neither form can read ends as 0.
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        return v;
    const double c = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? c : 0;
}

} // namespace

// --- false-positive regions ----------------------------------------------------------------

void OptionsContainer::LoadFalsePositiveList()
{
    // The rows come from the collection in App, not from the database. After a change to the
    // table, App::LoadFalsePositives has to run first or the list shows the old regions.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    m_falsePositives->removeRows(0, m_falsePositives->rowCount());
    using Key = OptionsLists::KeyedItem::Key;
    for (const FalsePositive& f : app().FalsePositives) {
        if (f.ProfileId != profile)
            continue;
        auto* chr = new OptionsLists::KeyedItem(QString::number(f.Chr), {Key{0, false}, Key{1, false}, Key{2, false}});
        chr->setData(f.Id, Globals::RowTagRole);
        m_falsePositives->appendRow(
            {chr, cell(Text::numberToText(f.StartPoint)), cell(Text::numberToText(f.EndPoint))});
    }
    QHeaderView* header = m_FalsePositiveList->horizontalHeader();
    // A reload keeps the direction the user chose for the first column; when another column was
    // the sorted one, the list returns to ascending chromosomes.
    const Qt::SortOrder order = header->sortIndicatorSection() == 0 ? header->sortIndicatorOrder() : Qt::AscendingOrder;
    header->setSortIndicator(0, order);
    // The rows were appended in the collection's order, so the model is sorted once they are all
    // in.
    m_falsePositives->sort(0, order);
}

// An empty field is passed over, so leaving an unused form raises no message. A value out of range
// is reported and the text stays for the user to correct.
void OptionsContainer::fpChr_LostFocus()
{
    if (m_fpChr->text().isEmpty())
        return;
    const double chr = Text::leadingNumber(m_fpChr->text());
    // 1 and 23 pass, 0 and 24 do not. Written as a negated range, the test also catches a value
    // that is not a number, for which both comparisons are false.
    if (!(chr > 0 && chr < 24))
        Globals::ShowMsg(this, QStringLiteral("Chromosome can only be 1-23"), QString());
}

void OptionsContainer::fpStart_LostFocus()
{
    if (m_fpStart->text().isEmpty())
        return;
    const double start = typedPosition(m_fpStart->text());
    // Positions are typed in millions. Zero is a valid start, while 249 itself is already too
    // large.
    if (!(start >= 0 && start < 249))
        Globals::ShowMsg(this, QStringLiteral("Chromosome start point can only be 0-249"), QString());
}

void OptionsContainer::fpEnd_LostFocus()
{
    if (m_fpEnd->text().isEmpty())
        return;
    const double end = typedPosition(m_fpEnd->text());
    // Unlike a start point, an end point of 0 is refused, which also catches text that
    // typedPosition could not read.
    if (!(end > 0 && end < 249))
        Globals::ShowMsg(this, QStringLiteral("Chromosome end point can only be less than 249"), QString());
}

// Needs a current profile and all three fields. The new region is written to the database, then
// the collection is read again, then the list, because each step reads what the one before it
// left.
void OptionsContainer::fpAdd_MouseUp(int, int)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    if (m_fpChr->text().isEmpty() || m_fpStart->text().isEmpty() || m_fpEnd->text().isEmpty())
        return;
    const double start = typedPosition(m_fpStart->text());
    const double end = typedPosition(m_fpEnd->text());
    // Equal points are refused as well, since such a region would have no length.
    if (start >= end) {
        Globals::ShowMsg(this, QStringLiteral("End point may not be less that start point"), QString());
        return;
    }
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    // The cast drops any fraction, so 7.9 is stored as chromosome 7.
    const auto chr = static_cast<qint64>(Text::leadingNumber(m_fpChr->text()));
    // Typed millions become full positions: 12.5 is stored as 12500000.
    FalsePositive(chr, profile, start * 1000000.0, end * 1000000.0, -1).AddToDatabase();
    a.LoadFalsePositives();
    LoadFalsePositiveList();
    // The collection holds regions of all profiles but the list only those of the current one, so
    // the row is capped at the list's end: with 40 regions in all and 12 shown, min(39, 11)
    // scrolls to row 11.
    m_FalsePositiveList->scrollTo(m_falsePositives->index(
        std::min<int>(static_cast<int>(a.FalsePositives.size()) - 1, m_falsePositives->rowCount() - 1), 0));
    a.SetPointer(App::Pointer::Finger);
}

// Commands that need existing regions are added only when a row is selected. The menu is a child
// of this page.
QMenu* OptionsContainer::FalsePositiveList_ConstructContextualMenu(const QPoint&)
{
    // Offered also without a selected row: a profile without regions could never get them.
    auto* menu = new QMenu(this);
    OptionsLists::addCommand(menu, kSetDefault);
    if (OptionsLists::selectedRow(m_FalsePositiveList) < 0)
        return menu;
    menu->addSeparator();
    OptionsLists::addCommand(menu, kRemoveFromMap);
    menu->addSeparator();
    OptionsLists::addCommand(menu, kDeleteRegion);
    OptionsLists::addCommand(menu, kDeleteAllRegions);
    menu->addSeparator();
    OptionsLists::addCommand(menu, kExport);
    return menu;
}

// True means the command was recognised, also when the user answered no or no row was selected.
// Without a current profile nothing is done.
bool OptionsContainer::FalsePositiveList_ContextualMenuAction(const QString& command)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return false;
    App& a = app();
    // The order matters: the list is filled from the collection, so the collection has to be read
    // again first.
    auto reload = [this, &a] {
        a.LoadFalsePositives();
        LoadFalsePositiveList();
    };
    if (command == kSetDefault) {
        if (!Globals::YesNo(this, QStringLiteral("Reset Profile False Positives"),
                            QStringLiteral("Do you want to reset the False Positive Regions for this Profile to the "
                                           "default values?"),
                            QString()))
            return true;
        OptionsWaitCursor wait;
        const QVector<FalsePositive> defaults = a.FalsePositiveDefault;
        // The profile's regions are replaced whole, or not at all.
        Globals::InOneTransaction(QStringLiteral("FalsePositiveList/MenuAction"), [&](Database& db) {
            // The old regions go first, so the defaults cannot end up beside them.
            DbError e = db.exec(QStringLiteral("DELETE FROM FalsePositiveSegments WHERE ProfileId = ?"), {profile});
            for (const FalsePositive& f : defaults) {
                // The first failure stops the inserts and is returned below, which tells the
                // transaction to undo the delete too.
                if (e.failed())
                    break;
                e = db.exec(QStringLiteral("INSERT INTO FalsePositiveSegments (Chr, ProfileId, Start_Point, End_Point) "
                                           "VALUES (?, ?, ?, ?)"),
                            {f.Chr, profile, f.StartPoint, f.EndPoint});
            }
            return e;
        });
        // Runs after a failed reset as well, so the list shows what the table really holds.
        reload();
        return true;
    }
    if (command == kRemoveFromMap) {
        if (!Globals::YesNo(this, QStringLiteral("Remove False Positives"),
                            QStringLiteral("Do you want to remove the False Positive regions from the Segment Map?"),
                            QString()))
            return true;
        a.SetPointer(App::Pointer::Wait);
        // The message appears only when the statement succeeded; the pointer is put back either
        // way.
        if (a.dbExecute(QStringLiteral("DELETE FROM Segments WHERE SegmentName = 'False_Positive_Region'")))
            Globals::ShowMsg(this, QStringLiteral("False Positives Removed"), QString());
        a.SetPointer(App::Pointer::Finger);
        return true;
    }
    if (command == kDeleteRegion) {
        const int row = OptionsLists::selectedRow(m_FalsePositiveList);
        if (row < 0)
            return true;
        OptionsWaitCursor wait;
        // The Id comes from the row's tag, so sorting the list does not change which region is
        // deleted.
        a.dbExecute(QStringLiteral("DELETE FROM FalsePositiveSegments WHERE Id = ?"), {tagOf(m_falsePositives, row)});
        reload();
        return true;
    }
    if (command == kDeleteAllRegions) {
        if (!Globals::YesNo(this, QStringLiteral("Delete All?"),
                            QStringLiteral("Delete all False Positive Regions for the Current Profile?"), QString()))
            return true;
        a.dbExecute(QStringLiteral("DELETE FROM FalsePositiveSegments WHERE ProfileId = ?"), {profile});
        reload();
        a.SetPointer(App::Pointer::Finger);
        return true;
    }
    if (command == kExport) {
        Globals::ExportCSV(*m_FalsePositiveList, QStringLiteral("xxx"));
        a.SetPointer(App::Pointer::Finger);
        return true;
    }
    return false;
}

// --- group names and colours ---------------------------------------------------------------

void OptionsContainer::LoadGroupTable()
{
    // Clearing the selection and the rows would otherwise reach GroupListBox_Change as if the user
    // had done it. The flag is lowered again before the query, so an early return does not leave
    // the list deaf to edits.
    m_quiet = true;
    m_GroupListBox->selectionModel()->clear();
    m_groups->removeRows(0, m_groups->rowCount());
    m_quiet = false;
    auto rows = app().GetData(QStringLiteral("SELECT Id, GroupName, ColorMe FROM GroupNames ORDER BY Id"));
    if (!rows)
        return;
    m_quiet = true;
    for (; !rows->eof(); rows->next()) {
        QStandardItem* swatch = cell(QString());
        swatch->setData(rows->integer(QStringLiteral("Id")), Globals::RowTagRole);
        auto* name = new OptionsLists::KeyedItem(rows->text(QStringLiteral("GroupName")),
                                                 {OptionsLists::KeyedItem::Key{1, true}});
        // The column order is relied on by GroupListBox_CellClick: 0 is the swatch with the Id
        // tag, 1 the name, 2 the "x" that deletes and 3 the colour as text.
        m_groups->appendRow({swatch, name, cell(QStringLiteral("x")),
                             cell(rows->text(QStringLiteral("ColorMe")))});
    }
    // Sorted by name while still quiet. The Remove Duplicates command depends on this order to
    // find equal names next to each other.
    m_groups->sort(1, Qt::AscendingOrder);
    m_quiet = false;
}

// Finds a cell by group Id, because a row number may be stale after a sort or reload. The model
// owns the item, so the pointer must not be kept across LoadGroupTable; null means the group is
// not listed.
QStandardItem* OptionsContainer::groupItem(qint64 groupId, int column) const
{
    for (int r = 0; r < m_groups->rowCount(); ++r)
        if (tagOf(m_groups, r) == groupId)
            return m_groups->item(r, column);
    return nullptr;
}

void OptionsContainer::grpAdd_MouseUp(int, int)
{
    // Commas are dropped before trimming, so "Blue, North " becomes "Blue North". The cleaned name
    // goes back into the field so the user sees what will be stored.
    const QString name = QString(m_grpName->text()).remove(QLatin1Char(',')).trimmed();
    m_grpName->setText(name);
    if (name.isEmpty())
        return;
    App& a = app();
    const QueryResult found = a.Query(QStringLiteral("SELECT Id FROM GroupNames WHERE GroupName = ?"), {name});
    // A failed lookup is not the same as no match; going on here could add a name that already
    // exists.
    if (found.failed())
        return;
    if (found.hasRows()) {
        Globals::ShowMsg(this, QStringLiteral("Group already exists"), QString());
        return;
    }
    // The new group starts with a random colour. If storing fails, the name stays in the field for
    // another try.
    if (!Globals::UpdateGroupColor(name, Globals::ColorToText(a.GetColor(a.RandomGen()))))
        return;
    LoadGroupTable();
    m_grpName->clear();
    // The relatives list and the MRCA page load their group names separately, so both are told
    // about the new one.
    mainWindow().DetailedList()->LoadGroups(false);
    mainWindow().RelativePage()->AssignMRCAs()->LoadGroupNames();
}

// The column picks the action: the swatch chooses a colour, the name opens an editor and the "x"
// deletes. A typed key may start a name edit but opens no colour dialog.
bool OptionsContainer::GroupListBox_CellClick(int row, int column)
{
    if (row < 0 || row >= m_groups->rowCount())
        return false;
    // Selected first, because the delete branch and GroupListBox_Change both find their group
    // through the selection.
    OptionsLists::selectRow(m_GroupListBox, row);
    switch (column) {
    case 1: {
        QStandardItem* name = m_groups->item(row, 1);
        m_quiet = true; // a flag change is no edit
        name->setEditable(true);
        m_quiet = false;
        if (m_GroupListBox->isVisible())
            m_GroupListBox->edit(name->index());
        return true;
    }
    case 0: {
        if (ListGridView::OnlyEdits(m_GroupListBox))
            return false; // a typed key opens no colour dialog
        // Id and old colour are read before the dialog opens, so the later update needs no row
        // number that may have shifted meanwhile.
        const qint64 id = tagOf(m_groups, row);
        const QString before = m_groups->item(row, 3)->text();
        const QColor picked = Globals::ChooseColor(Globals::TextToColor(before), QStringLiteral("Select a Color"));
        // A cancelled dialog keeps the colour; a picked one is stored when the dialog closes.
        if (!picked.isValid())
            return false;
        const QString text = Globals::ColorToText(picked);
        // Picking the colour the group already has, whatever the letter case of its text, writes
        // nothing and reloads nothing.
        if (text.compare(before, Qt::CaseInsensitive) == 0)
            return false;
        const DbError e = Rows::update(QStringLiteral("GroupNames"), id, {{QStringLiteral("ColorMe"), text}});
        if (e.failed()) {
            Globals::myDatabaseException(QStringLiteral("GroupListBox/Change"), e, false);
            return false;
        }
        LoadGroupTable();
        return false;
    }
    case 2: {
        const int selected = OptionsLists::selectedRow(m_GroupListBox);
        if (selected >= 0)
            DeleteGroup(m_groups->item(selected, 1)->text());
        return true;
    }
    default:
        return true;
    }
}

// Receives the finished edit of a name. CellClick selected the row before opening its editor, so
// the selected row is the edited one; its Id is passed on because the rename reloads the list.
void OptionsContainer::GroupListBox_Change()
{
    if (m_quiet)
        return;
    const int row = OptionsLists::selectedRow(m_GroupListBox);
    if (row < 0 || row >= m_groups->rowCount())
        return;
    ApplyGroupName(tagOf(m_groups, row));
}

// Compares the name in the cell with the one in the database and, once the user agrees, renames
// the group and reloads the lists. It does nothing when the group is no longer listed or cannot be
// read.
void OptionsContainer::ApplyGroupName(qint64 groupId)
{
    QStandardItem* nameCell = groupItem(groupId, 1);
    if (!nameCell)
        return;
    App& a = app();
    auto stored = a.GetData(QStringLiteral("SELECT GroupName FROM GroupNames WHERE Id = ?"), {groupId});
    if (!stored)
        return;
    const QString oldName = stored->text(QStringLiteral("GroupName"));
    const QString newName = nameCell->text();
    // Names are compared without regard to case, so an editor closed on an unchanged name asks
    // nothing.
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0)
        return;
    if (!Globals::YesNo(this, QStringLiteral("Change Group Name"),
                        QStringLiteral("Rename group ") + oldName + QStringLiteral(" to ") + newName +
                            QStringLiteral("?"),
                        QString()))
        return;
    // The lambda bounds the wait cursor and the progress display to the rename itself; both are
    // gone before the lists are loaded again.
    const bool renamed = [&] {
        OptionsWaitCursor wait;
        // Seconds on a large database: every segment of the group is rewritten.
        const Yield::StatementProgress command(QStringLiteral("Renaming the group"));
        return GroupCascade::Rename(groupId, oldName, newName);
    }();
    if (!renamed)
        return;
    mainWindow().DetailedList()->LoadGroups(false);
    LoadGroupTable();
}

// The group to delete is the selected one, found by its Id; the name passed in only serves when
// the stored name cannot be read.
void OptionsContainer::DeleteGroup(const QString& shownName)
{
    const int row = OptionsLists::selectedRow(m_GroupListBox);
    const qint64 id = row >= 0 ? tagOf(m_groups, row) : -1;
    // The stored name, not one still being typed into the row.
    QString name = shownName;
    if (auto stored = app().GetData(QStringLiteral("SELECT GroupName FROM GroupNames WHERE Id = ?"), {id}))
        name = stored->text(QStringLiteral("GroupName"));
    if (!Globals::YesNo(this, QStringLiteral("Delete Group?"),
                        QStringLiteral("Do you want to delete the ") + name +
                            QStringLiteral(" group and set the associated group names in DNA segments to blank?"),
                        QStringLiteral("This will also remove associated Map Segments.")))
        return;
    const bool deleted = [&] {
        OptionsWaitCursor wait;
        const Yield::StatementProgress command(QStringLiteral("Deleting the group"));
        // Id and name are both handed over. The name has to be the stored one read above, since a
        // half-typed name would not match what the segments hold.
        return GroupCascade::Delete(id, name);
    }();
    if (deleted) {
        // The row goes before the message opens, so the deleted group is not still listed behind
        // it.
        if (row >= 0)
            m_groups->removeRow(row);
        // The segment page would otherwise go on holding the name of a group that no longer
        // exists.
        mainWindow().SegmentPage()->CurrentGroup.clear();
        mainWindow().DetailedList()->LoadGroups(false);
        Globals::ShowMsg(this, name + QStringLiteral(" Group removed"), QString());
    }
    // Also runs after a failed deletion, so the list again shows what is stored.
    LoadGroupTable();
}

QMenu* OptionsContainer::GroupListBox_ConstructContextualMenu(const QPoint& at)
{
    // Null here differs from the empty menu below: without a selected group no menu is built at
    // all.
    if (OptionsLists::selectedRow(m_GroupListBox) < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    if (!m_GroupListBox->indexAt(at).isValid())
        return menu; // handled, nothing shown
    OptionsLists::addCommand(menu, kDelete);
    OptionsLists::addCommand(menu, kRemoveDuplicates);
    OptionsLists::addCommand(menu, kExport);
    return menu;
}

// Works on the selected row, not on the point that was clicked. Apart from a missing selection it
// returns true for any command.
bool OptionsContainer::GroupListBox_ContextualMenuAction(const QString& command)
{
    const int row = OptionsLists::selectedRow(m_GroupListBox);
    if (row < 0 || row >= m_groups->rowCount())
        return false;
    if (command == kDelete) {
        DeleteGroup(m_groups->item(row, 1)->text());
    } else if (command == kRemoveDuplicates) {
        App& a = app();
        // Each row is compared with the one above it, from the bottom up. With "North" (Id 5),
        // "north" (9) and "North" (12), row 2 deletes 12, row 1 deletes 9, and 5 remains. The
        // model is left alone during the loop, so row numbers stay valid until the reload below.
        for (int r = m_groups->rowCount() - 1; r >= 1; --r) {
            if (m_groups->item(r, 1)->text().compare(m_groups->item(r - 1, 1)->text(), Qt::CaseInsensitive) == 0)
                a.dbExecute(QStringLiteral("DELETE FROM GroupNames WHERE Id = ?"), {tagOf(m_groups, r)});
        }
        LoadGroupTable();
    } else if (command == kExport) {
        Globals::ExportCSV(*m_GroupListBox, QStringLiteral("xxx"));
    }
    return true;
}

// --- source colours ------------------------------------------------------------------------

void OptionsContainer::LoadSourceListBox()
{
    // The query runs before the list is emptied, so a failed read leaves the old rows in place.
    auto rows = app().GetData(QStringLiteral("SELECT Id, SourceCode, SourceName, ColorMe FROM Sources ORDER BY Id"));
    if (!rows)
        return;
    m_sources->removeRows(0, m_sources->rowCount());
    for (; !rows->eof(); rows->next()) {
        // Sources with a code of zero or less are left out of this list and so cannot be given a
        // colour here.
        if (rows->integer(QStringLiteral("SourceCode")) <= 0)
            continue;
        QStandardItem* swatch = cell(QString());
        swatch->setData(rows->integer(QStringLiteral("Id")), Globals::RowTagRole);
        // SourceListBox_CellClick depends on this layout: the Id tag on the swatch, the name in
        // column 1 and the colour text in column 2.
        m_sources->appendRow(
            {swatch, cell(rows->text(QStringLiteral("SourceName"))), cell(rows->text(QStringLiteral("ColorMe")))});
    }
}

bool OptionsContainer::SourceListBox_CellClick(int row, int column)
{
    if (row < 0 || row >= m_sources->rowCount())
        return false;
    OptionsLists::selectRow(m_SourceListBox, row);
    // The swatch and the name both open the colour dialog. A click elsewhere, or a typed key, only
    // selects the row.
    if ((column != 0 && column != 1) || ListGridView::OnlyEdits(m_SourceListBox))
        return true;
    const QColor picked = Globals::ChooseColor(Globals::TextToColor(m_sources->item(row, 2)->text()),
                                               QStringLiteral("Select a Color"));
    if (!picked.isValid())
        return true; // cancelled: the source keeps its colour
    App& a = app();
    const qint64 id = tagOf(m_sources, row);
    // The source may have been removed while the dialog was open; then there is nothing to update.
    const QueryResult found = a.Query(QStringLiteral("SELECT Id FROM Sources WHERE Id = ?"), {id});
    if (!found.hasRows())
        return false;
    const DbError e = Rows::update(QStringLiteral("Sources"), id, {{QStringLiteral("ColorMe"),
                                                                    Globals::ColorToText(picked)}});
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("SourceListBox"), e, false);
        return true;
    }
    // The data templates box loads the sources separately, so it is refreshed along with this list
    // once the colour has been stored.
    m_DataTemplates->AdvancedBox()->LoadSources();
    LoadSourceListBox();
    return true;
}
