/*
 * Fills, edits and stores the list of 23andMe ancestry segments on the Tables tab, and copies that
 * list into the segment map. Rows come from the AncestrySegments table for the current profile or
 * from an imported file; both ways go through ancestryRow, which keeps the table id as a tag on
 * the row's first cell. A tag of -1 marks a row without a table row, and the edit and delete code
 * tests for it. After an import or a map update the new ids are put back by row number, so the
 * list must not be sorted between the inserts and the tagging.
 */
#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/options/OptionsLists.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

using OptionsLists::cell;
using OptionsLists::tagOf;

namespace {

const QString kSwap = QStringLiteral("Swap");
const QString kDeleteSelected = QStringLiteral("Delete Selected Entries");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");
const QString kAddToMap = QStringLiteral("Add Ancestry Segments to Segment Map");
const QString kRemoveFromMap = QStringLiteral("Remove Ancestry Segments from Segment Map");

// The order must match the headings that buildTablesTab gives AncestryList, which also sorts by
// the bare number 1, SideColumn here. The cell in GroupColumn carries the row's id tag besides its
// text.
enum Column { GroupColumn = 0, SideColumn, ChrColumn, StartColumn, EndColumn };

// One decimal is kept, and the stored values are read back from these cells: 12345678 in the file
// becomes 12.345678, then "12.3", and 12.3 is what goes into the table.
QString megabases(double value)
{
    return QString::number(value, 'f', 1);
}

// Builds the cells in Column order. Side and Chr are KeyedItems that name further columns as keys,
// so rows of one side are ordered by chromosome, start and end. Pass -1 as the tag for a row that
// is not stored yet.
QList<QStandardItem*> ancestryRow(const QString& group, const QString& side, const QString& chr, const QString& start,
                                  const QString& end, qint64 tag)
{
    using Key = OptionsLists::KeyedItem::Key;
    QStandardItem* g = cell(group);
    g->setData(tag, Globals::RowTagRole);
    auto* s = new OptionsLists::KeyedItem(side, {Key{SideColumn, true}, Key{ChrColumn, false}, Key{StartColumn, false},
                                                 Key{EndColumn, false}});
    auto* c = new OptionsLists::KeyedItem(chr, {Key{ChrColumn, false}, Key{StartColumn, false}, Key{EndColumn, false}});
    return {g, s, c, cell(start), cell(end)};
}

// Replaces the first occurrence of `what`, ignoring case.
QString replaceFirst(const QString& text, const QString& what, const QString& with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    // replace() changes the string it is called on, hence the copy of the const argument. Later
    // occurrences stay as they are.
    return QString(text).replace(at, what.size(), with);
}

} // namespace

// With a current profile the list is emptied and read afresh, so whatever was only in the list,
// such as rows whose import could not be stored, is dropped.
void OptionsContainer::LoadAncestrySegments()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    m_ancestry->removeRows(0, m_ancestry->rowCount());
    auto rows = app().GetData(QStringLiteral("SELECT * FROM AncestrySegments WHERE ProfileId = ? ORDER BY Id"), {profile});
    if (rows) {
        for (; !rows->eof(); rows->next())
            m_ancestry->appendRow(ancestryRow(rows->text(QStringLiteral("Grp")), rows->text(QStringLiteral("Side")),
                                              QString::number(rows->integer(QStringLiteral("Chr"))),
                                              megabases(rows->real(QStringLiteral("Start_Point"))),
                                              megabases(rows->real(QStringLiteral("End_Point"))),
                                              rows->integer(QStringLiteral("Id"))));
    }
    // The rows were appended in Id order. Setting the header mark to where it already stands
    // triggers no sort, so the model is sorted explicitly as well.
    m_AncestryList->horizontalHeader()->setSortIndicator(SideColumn, Qt::AscendingOrder);
    m_ancestry->sort(SideColumn, Qt::AscendingOrder);
}

// Expects five fields joined by '~': label, copy number, chromosome, start and end. For example,
// "Italian~2~chr7~12345678~23456789" becomes Italian, P, 7, 12.3, 23.5. Nothing is stored here;
// each row gets the tag -1.
void OptionsContainer::AddAncestryLines(const QStringList& lines)
{
    m_ancestry->removeRows(0, m_ancestry->rowCount());
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('~'));
        // Lines with another number of fields are left out, and so is the heading line, known by
        // its first field.
        if (f.size() != 5 || f.at(0).compare(QLatin1String("Ancestry"), Qt::CaseInsensitive) == 0)
            continue;
        // "chrX" becomes 23 before "chr" goes, so it does not end as "X".
        const QString chr = replaceFirst(replaceFirst(f.at(2), QStringLiteral("chrX"), QStringLiteral("23")),
                                         QStringLiteral("chr"), QString());
        // Copy 1 is entered as M and copy 2 as P. The user can correct this afterwards by editing
        // a side or swapping a chromosome.
        const QString side = replaceFirst(replaceFirst(f.at(1), QStringLiteral("1"), QStringLiteral("M")),
                                          QStringLiteral("2"), QStringLiteral("P"));
        m_ancestry->appendRow(ancestryRow(f.at(0), side, chr, megabases(Text::leadingNumber(f.at(3)) / 1000000.0),
                                          megabases(Text::leadingNumber(f.at(4)) / 1000000.0), -1));
        Yield::maybe();
    }
    m_AncestryList->horizontalHeader()->setSortIndicator(SideColumn, Qt::AscendingOrder);
    m_ancestry->sort(SideColumn, Qt::AscendingOrder);
}

// Shows the file's rows in place of the old ones, then inserts them in displayed order within one
// transaction, so that ids.at(r) belongs to row r.
void OptionsContainer::AncestryAdd_MouseUp(int, int)
{
    // Every stored row belongs to the current profile: without one nothing is read.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    App& a = app();
    const std::optional<QStringList> lines = a.ReadCSVFile(QStringLiteral("Select 23andMe Ancestry file"));
    // A missing result and an empty file both count as a cancelled import. This is tested before
    // AddAncestryLines clears the list, so the rows shown remain.
    if (!lines || lines->isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("Import cancelled"), QString());
        return;
    }
    AddAncestryLines(*lines);
    QVector<qint64> ids;
    const bool stored = Globals::InOneTransaction(QStringLiteral("AncestryAdd"), [&](Database& db) {
        DbError e;
        // The first failed insert ends the loop, and its error is handed to InOneTransaction.
        for (int r = 0; r < m_ancestry->rowCount() && !e.failed(); ++r) {
            ids << db.insert(QStringLiteral("INSERT INTO AncestrySegments (ProfileId, Grp, Side, Chr, Start_Point, "
                                            "End_Point) VALUES (?, ?, ?, ?, ?, ?)"),
                             {profile, m_ancestry->item(r, GroupColumn)->text(), m_ancestry->item(r, SideColumn)->text(),
                              Text::leadingInteger(m_ancestry->item(r, ChrColumn)->text()),
                              Text::leadingNumber(m_ancestry->item(r, StartColumn)->text()),
                              Text::leadingNumber(m_ancestry->item(r, EndColumn)->text())},
                             &e);
        }
        return e;
    });
    // If storing failed, the imported rows stay in view with the tag -1, and AncestryList_Change
    // writes nothing for them.
    if (stored)
        for (int r = 0; r < ids.size(); ++r)
            OptionsLists::setTag(m_ancestry, r, ids.at(r));
}

// Only the Side column can be edited; a click on another column, or outside the rows, returns
// false.
bool OptionsContainer::AncestryList_CellClick(int row, int column)
{
    if (row < 0 || row >= m_ancestry->rowCount() || column != SideColumn)
        return false;
    QStandardItem* side = m_ancestry->item(row, SideColumn);
    // The cell becomes editable in either case, but an editor is started only while the list is
    // visible.
    side->setEditable(true);
    if (m_AncestryList->isVisible())
        m_AncestryList->edit(side->index());
    return true;
}

// Runs when the selection changes and writes the Side text of the row selected at that moment,
// under the id in its tag.
void OptionsContainer::AncestryList_Change()
{
    const int row = OptionsLists::selectedRow(m_AncestryList);
    if (row < 0)
        return;
    const qint64 id = tagOf(m_ancestry, row);
    if (id < 0)
        return;
    App& a = app();
    // An id that is no longer in the table is passed over without a message.
    const QueryResult found = a.Query(QStringLiteral("SELECT Id FROM AncestrySegments WHERE Id = ?"), {id});
    if (!found.hasRows())
        return;
    const DbError e = Rows::update(QStringLiteral("AncestrySegments"), id,
                                   {{QStringLiteral("Side"), m_ancestry->item(row, SideColumn)->text()}});
    if (e.failed())
        Globals::myDatabaseException(QStringLiteral("AncestryList/Change"), e, false);
}

// Returns null when no row is selected or the click is not on a cell, which showMenu accepts.
// Otherwise the menu is handed over, and showMenu deletes it.
QMenu* OptionsContainer::AncestryList_ConstructContextualMenu(const QPoint& at)
{
    if (OptionsLists::selectedRow(m_AncestryList) < 0 || !m_AncestryList->indexAt(at).isValid())
        return nullptr;
    auto* menu = new QMenu(this);
    OptionsLists::addCommand(menu, kSwap);
    menu->addSeparator();
    OptionsLists::addCommand(menu, kDeleteSelected);
    menu->addSeparator();
    OptionsLists::addCommand(menu, kExport);
    menu->addSeparator();
    OptionsLists::addCommand(menu, kAddToMap);
    OptionsLists::addCommand(menu, kRemoveFromMap);
    return menu;
}

// Takes the command text that showMenu read from the chosen entry. False means there is no profile
// or no selected row; a No to one of the questions still returns true.
bool OptionsContainer::AncestryList_ContextualMenuAction(const QString& command)
{
    const qint64 profile = Globals::CurrentProfileId();
    const int row = OptionsLists::selectedRow(m_AncestryList);
    if (profile < 1 || row < 0)
        return false;
    App& a = app();
    if (command == kSwap) {
        if (!Globals::YesNo(this, QStringLiteral("Swap Segments"),
                            QStringLiteral("Do you want to swap the maternal and paternal segments for the selected "
                                           "chromosome?"),
                            QString()))
            return true;
        // The swap covers each row with the same chromosome text, selected or not: with a row of
        // chromosome 7 selected, its M rows become P and its P rows M. Other side texts stay.
        const QString chr = m_ancestry->item(row, ChrColumn)->text();
        for (int r = 0; r < m_ancestry->rowCount(); ++r) {
            if (m_ancestry->item(r, ChrColumn)->text() != chr)
                continue;
            QStandardItem* side = m_ancestry->item(r, SideColumn);
            if (side->text().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
                side->setText(QStringLiteral("P"));
            else if (side->text().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
                side->setText(QStringLiteral("M"));
        }
        // The loop has changed cells only; AddAncestrySegmentsToMap writes the whole list to the
        // tables.
        Globals::ShowMsg(this, QStringLiteral("Swapped but add to Segment Map to make change permanent"), QString());
    } else if (command == kDeleteSelected) {
        const QVector<int> rows = OptionsLists::selectedRows(m_AncestryList);
        const bool deleted = Globals::InOneTransaction(QStringLiteral("AncestryList/Delete"), [&](Database& db) {
            DbError e;
            // A row without an id has nothing to delete in the table, but it still leaves the list
            // below.
            for (int r : rows)
                if (!e.failed() && tagOf(m_ancestry, r) >= 0)
                    e = db.exec(QStringLiteral("DELETE FROM AncestrySegments WHERE Id = ?"), {tagOf(m_ancestry, r)});
            return e;
        });
        // The list changes only once the deletion is stored. Rows go in reverse order because a
        // removal shifts those after it: with 2 and 5 selected, removing 2 first would make 5
        // point at the old row 6.
        if (deleted)
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                m_ancestry->removeRow(*it);
        a.SetPointer(App::Pointer::Finger);
    } else if (command == kExport) {
        Globals::ExportCSV(*m_AncestryList, QStringLiteral("xxx"));
    } else if (command == kAddToMap) {
        if (AddAncestrySegmentsToMap())
            Globals::ShowMsg(this, QStringLiteral("Ancestry Segments Added"), QString());
    } else if (command == kRemoveFromMap) {
        if (!Globals::YesNo(this, QStringLiteral("Remove 23andMe Ancestry"),
                            QStringLiteral("Do you want to remove the 23andMe Ancestry Segments from the Segment Map?"),
                            QString()))
            return true;
        a.SetPointer(App::Pointer::Wait);
        // Layer -1 is what AddAncestrySegmentsToMap gives its segments, so the profile's other
        // layers stay in the map. The list and the AncestrySegments table are not touched.
        if (a.dbExecute(QStringLiteral("DELETE FROM Segments WHERE Layer = -1 AND ProfileId = ?"), {profile}))
            Globals::ShowMsg(this, QStringLiteral("23andMe Ancestry Segments Removed"), QString());
        a.SetPointer(App::Pointer::Finger);
    }
    return true;
}

// Makes the list the source for both tables: the profile's ancestry segments in the map and its
// AncestrySegments rows are replaced together by what is displayed, including corrected sides.
// Returns true only after that was stored.
bool OptionsContainer::AddAncestrySegmentsToMap()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return false;
    if (!Globals::YesNo(this, QStringLiteral("Map 23andMe Ancestry"),
                        QStringLiteral("Do you want to add the 23andMe Ancestry Segments to the Segment Map?"), QString()))
        return false;
    App& a = app();
    QVector<qint64> ids;
    const bool written = Globals::InOneTransaction(QStringLiteral("AddAncestrySegmentsToMap"), [&](Database& db) {
        // Both old sets go first, so adding twice doubles nothing, and an empty list clears both
        // for this profile.
        DbError e = db.exec(QStringLiteral("DELETE FROM Segments WHERE Layer = -1 AND ProfileId = ?"), {profile});
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM AncestrySegments WHERE ProfileId = ?"), {profile});
        QHash<QString, QString> colours; // the colour text of each label, once known
        for (int r = 0; r < m_ancestry->rowCount() && !e.failed(); ++r) {
            const QString label = m_ancestry->item(r, GroupColumn)->text();
            const QString side = m_ancestry->item(r, SideColumn)->text();
            const qint64 chr = Text::leadingInteger(m_ancestry->item(r, ChrColumn)->text());
            const double start = Text::leadingNumber(m_ancestry->item(r, StartColumn)->text());
            const double end = Text::leadingNumber(m_ancestry->item(r, EndColumn)->text());
            // A new palette draw for every row, as a label seen first takes that colour.
            const QString palette = Globals::ColorToText(a.GetColor(a.RandomGen()));
            // Groups are looked up and created without double quotes, while the segment keeps the
            // label as displayed. If no name is left, the segment takes the palette colour and no
            // group is made.
            const QString name = Globals::NoDoubleQuote(label);
            QString colour = palette;
            if (!name.isEmpty()) {
                if (colours.contains(name)) {
                    colour = colours.value(name);
                } else {
                    // When several groups share the name, the one with the lowest id gives the
                    // colour.
                    QueryResult found = db.query(
                        QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = ? ORDER BY Id LIMIT 1"), {name});
                    if (found.failed())
                        return found.error;
                    if (found.hasRows()) {
                        colour = Globals::ColorToText(Globals::TextToColor(found.rows->text(QStringLiteral("ColorMe"))));
                    } else {
                        // An unknown label becomes a group in this row's palette colour. Later
                        // rows with that label find the colour in the hash, so their own draw is
                        // not used.
                        e = db.exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, "
                                                   "Maternal_MRCA, Paternal_MRCA) VALUES (?, ?, '', '', '')"),
                                    {name, palette});
                        if (e.failed())
                            return e;
                    }
                    colours.insert(name, colour);
                }
            }
            db.insert(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, "
                                     "End_Point, Side, Paternal_Ancestor, Maternal_Ancestor, isConfirmed, IsStatic, "
                                     "CrossesCentrometre, ColorMe, Description) "
                                     "VALUES (?, ?, 1, -1, ?, ?, ?, ?, '', '', 1, 1, 0, ?, '23andMe Ancestry Segment')"),
                      {profile, label, chr, start, end, side, colour}, &e);
            // Tested here because the next insert would otherwise still run after a failure.
            if (e.failed())
                return e;
            ids << db.insert(QStringLiteral("INSERT INTO AncestrySegments (ProfileId, Grp, Side, Chr, Start_Point, "
                                            "End_Point) VALUES (?, ?, ?, ?, ?, ?)"),
                             {profile, label, side, chr, start, end}, &e);
        }
        return e;
    });
    if (!written)
        return false;
    // The old ids were deleted above, so a later edit or delete would miss its table row if the
    // tags were not renewed.
    for (int r = 0; r < ids.size(); ++r)
        OptionsLists::setTag(m_ancestry, r, ids.at(r));
    // Labels seen for the first time have added groups, which the group list does not show yet.
    LoadGroupTable();
    return true;
}
