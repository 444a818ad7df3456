// The Profiles page's commands: its buttons, the key help and the right-click menus.
#include "pages/profiles/ProfileContainer.h"
#include "pages/profiles/ResearchProfile.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/ancestors/AncestorContainer.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

namespace {

// Handlers here turn clicks and menu choices on the profile page into changes of the form, its
// lists and the database. Each right-click menu takes the same path: a ConstructContextualMenu
// method builds it or returns null, showMenu runs it, and the chosen text goes to the matching
// ContextualMenuAction method, which compares it with these constants. Rows are traced back to
// stored records through the id kept in column 0. ProfileId says which profile the form holds, so
// unsaved edits are settled before another profile or an empty form takes its place. After a save
// or a delete, the list here and the main window's selector are both loaded again.
const QString kMoveTop = QStringLiteral("Move Profile to Top");
const QString kMoveUp = QStringLiteral("Move Profile Up");
const QString kMoveDown = QStringLiteral("Move Profile Down");
const QString kMoveBottom = QStringLiteral("Move Profile to Bottom");
const QString kOpenResearch = QStringLiteral("Open Research Profile");
const QString kCopyKey = QStringLiteral("Copy Key");
const QString kRemoveKey = QStringLiteral("Remove Key");
const QString kDeleteSelected = QStringLiteral("Delete Selected Entries");
const QString kDeleteAll = QStringLiteral("Delete All Entries");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");

// Every table that holds rows of one profile, children before the profile's own row.
const char* const kProfileTables[] = {"Ancestors",        "AncestrySegments", "FalsePositiveSegments", "ImportList",
                                      "Matches",          "ProfileAhnentafel", "ProfileKeys",          "ProfileSurnames",
                                      "RelativeLinks",    "RelativeToProfile", "Segments",             "WorkingDocuments"};

// The text is stored as the action's data too, because showMenu reads the command from there. The
// handlers therefore compare against the exact constant, whatever becomes of the displayed label.
QAction* addCommand(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

// Gives the topmost selected row, or -1 without a selection. Qt promises no order for
// selectedRows(), so the smallest number is searched for: a selection reported as 5, 2, 7 gives 2.
int firstSelected(const QTableView* view)
{
    int first = -1;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

// The database id of a row, kept under RowTagRole in its first column. A row number is good only
// until the list is reloaded or reordered, so database work goes by this id. A missing tag reads
// as 0, so callers check the row first.
qint64 tagOf(const QTableView* view, int row)
{
    return view->model()->index(row, 0).data(Globals::RowTagRole).toLongLong();
}

// The wait cursor while a command works, the pointing finger after it.
struct WaitCursor
{
    // The earlier pointer is not remembered: the destructor sets Finger on every way out, early
    // returns included. An object nested inside another would therefore end the wait shape before
    // the outer work is done.
    WaitCursor() { app().SetPointer(App::Pointer::Wait); }
    ~WaitCursor() { app().SetPointer(App::Pointer::Finger); }
};

} // namespace

// --- the form's buttons ---

void ProfileContainer::btnAdd_MouseUp(int, int)
{
    // Settling comes before ClearForm, which would otherwise wipe text the user may still want.
    // Stay leaves the form as it is and ends the command.
    const Leave left = settleEdits();
    if (left == Leave::Stay)
        return;
    ClearForm();
    // Only a save can have changed a name in the list or added one, so the other outcomes skip the
    // reload.
    if (left == Leave::Saved)
        LoadProfileList();
    m_ProfileGroupBox->setEnabled(true);
    m_ProfileName->setEnabled(true);
    m_lblProfile->setText(QStringLiteral("Add Profile"));
    m_ProfileName->setFocus();
    LoadSources();
    // Keys are stored under a ProfileId, which a new profile lacks until it is saved, so source
    // and key stay disabled until btnSave_MouseUp enables them.
    m_SourceList->setEnabled(false);
    m_ProfileKey->setEnabled(false);
    // SourceList_Change can move the focus to the key field, so the name field takes it once more
    // after the sources are loaded.
    m_ProfileName->setFocus();
}

// An incomplete form or a failed save ends here, before any list is reloaded. After a successful
// save the name may be new or changed, so both the page's list and the main window's selector are
// filled again, and key entry is opened.
void ProfileContainer::btnSave_MouseUp(int, int)
{
    if (!formComplete())
        return;
    // A failed save was told, and the form keeps the text for another try.
    if (!SaveProfile(true))
        return;
    LoadProfileList();
    mainWindow().LoadProfileNames();
    m_SourceList->setEnabled(true);
    m_ProfileKey->setEnabled(true);
}

// --- keys ---

void ProfileContainer::SourceList_Change()
{
    // The source is recognised by its displayed name, ignoring case. A name without its own text,
    // the placeholder included, gets the general explanation in the last branch.
    const QString source = m_SourceList->currentText();
    auto is = [&](const char* name) { return source.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    QString help;
    if (is("23andMe"))
        help = QStringLiteral("Enter either the name as it appears on 23andMe or the 23andMe profile id. The profile id "
                              "is the ehid value in the DNAGedcom RF file or the ID/Match ID in the 529andYou .csv file.");
    else if (is("FTDNA"))
        help = QStringLiteral("Enter either the name as it appears on FTDNA or preferably the DNAGedcom ID for your "
                              "Family Tree DNA kit.  Look in the ICW file from another profile to find the DNAGedcom ID "
                              "in column 7.");
    else if (is("GedMatch"))
        help = QStringLiteral("Enter the GedMatch # for the profile person.  For multiple kits, enter only one at a time.");
    else if (is("Archived"))
        help = QStringLiteral("Enter Archived Test Id from matches .csv file.");
    else
        help = QStringLiteral("These are the key values associated with this profile in files from various sources "
                              "(23andMe, FTDNA, etc.).  Name should only be used when a unique key is not available.");
    m_Desc->setPlainText(help);
    // Alignment in a Qt text edit belongs to the paragraph, so it is set after the text. Each help
    // text is a single paragraph, so one call centres it all.
    m_Desc->setAlignment(Qt::AlignHCenter);
    // A profile the arrows chose loads its source here too: the keyboard stays on the list.
    if (!ListGridView::ByKeys(m_Profile_Listbox) && !m_reshowing)
        m_ProfileKey->setFocus();
}

// Checks the input first, then stores the key twice: by source name for the profile and by source
// code for its relative. A refused check shows its message at the field concerned and changes
// nothing.
void ProfileContainer::btnSaveKey_MouseUp(int, int)
{
    // Row 0 is the placeholder: its source code of -1 would match a key of every source.
    if (m_SourceList->ListIndex() <= 0)
        return Globals::ShowFieldMsg(m_SourceList, QStringLiteral("Select Source"));
    const QString source = m_SourceList->currentText();
    QString key = m_ProfileKey->text();
    if (key.contains(QLatin1Char(',')) || key.contains(App::Quotes()))
        return Globals::ShowFieldMsg(m_ProfileKey, QStringLiteral("Key cannot contain a comma or a double quote"));
    if (key.trimmed().isEmpty())
        return Globals::ShowFieldMsg(m_ProfileKey, QStringLiteral("Enter ") + source +
                                                       QStringLiteral(" relative key for this profile"));
    // The lookup ignores the key itself, so any key already stored for this source raises the
    // question below, even an identical one. A failed query stops the command, since it cannot
    // tell whether a key exists.
    QueryResult same = app().Query(QStringLiteral("SELECT Id FROM ProfileKeys WHERE ProfileId = ? AND SourceName = ?"),
                                   {ProfileId, source});
    if (same.failed())
        return;
    if (same.hasRows()
        && !Globals::YesNo(this, QStringLiteral("Multiple Source Keys?"),
                           QStringLiteral("It is strongly recommended that only one key per source be used for "
                                          "profiles.  Continue?"),
                           QStringLiteral("If yes, then the profile relative may show dna matches and triangulations "
                                          "with itself.")))
        return;
    // GedMatch keys are brought to one spelling, so "a123456 " becomes "A123456". Keys of other
    // sources keep their case at this step, as a key may also be a person's name.
    if (source.compare(QLatin1String("GedMatch"), Qt::CaseInsensitive) == 0) {
        key = key.toUpper().trimmed();
        m_ProfileKey->setText(key);
    }
    // Filtering comes before both inserts, so the profile key and the match key are the same
    // string. The field shows the filtered form as well.
    key = Globals::toFilteredName(key);
    m_ProfileKey->setText(key);
    Globals::AddProfileKeys(ProfileId, key, source);
    AddMatchKeys(RelativeId, Globals::ToMatchSourceCode(source), key);
    LoadProfileKeys();
    SaveProfile(true);
    m_ProfileKey->clear();
    // Back on the placeholder, another press of the button is refused by the first check until a
    // source is chosen again.
    m_SourceList->SetListIndex(0);
    LoadProfile();
}

// Without a selected key there is nothing to act on, and the null return makes showMenu do
// nothing. A menu that is returned gets deleted by showMenu.
QMenu* ProfileContainer::ProfileKeyList_ConstructContextualMenu(const QPoint&)
{
    if (firstSelected(m_ProfileKeyList) < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ProfileKeyMenu"));
    addCommand(menu, kCopyKey);
    menu->addSeparator();
    addCommand(menu, kRemoveKey);
    return menu;
}

bool ProfileContainer::ProfileKeyList_ContextualMenuAction(const QString& command)
{
    // Both commands work on one key, the topmost selected, even if several rows are selected.
    const int row = firstSelected(m_ProfileKeyList);
    if (row < 0)
        return false;
    WaitCursor wait;
    if (command == kCopyKey) {
        Globals::ToClipboard(m_keys->index(row, 1).data().toString());
    } else if (command == kRemoveKey) {
        app().dbExecute(QStringLiteral("Delete from ProfileKeys where Id = ?"), {tagOf(m_ProfileKeyList, row)});
        LoadProfileKeys();
    }
    return true;
}

// --- deleting a profile ---

bool ProfileContainer::DeleteProfileData(qint64 profileId)
{
    // The work runs as one transaction, and the first failed statement returns its error at once,
    // so the remaining tables are not tried. SQL cannot bind a table name as a parameter, so it is
    // inserted from the fixed array, while the id is bound.
    return Globals::InOneTransaction(QStringLiteral("Delete Profile"), [profileId](Database& db) -> DbError {
        for (const char* table : kProfileTables) {
            // The Profiles row has no ProfileId column to go by, so it gets its own statement, run
            // when the loop reaches the last table name. The rows of WorkingDocuments follow
            // directly after it.
            if (QLatin1String(table) == QLatin1String("WorkingDocuments")) {
                const DbError e = db.exec(QStringLiteral("DELETE FROM Profiles WHERE Id = ?"), {profileId});
                if (e.failed())
                    return e;
            }
            const DbError e =
                db.exec(QStringLiteral("DELETE FROM %1 WHERE ProfileId = ?").arg(QLatin1String(table)), {profileId});
            if (e.failed())
                return e;
        }
        return DbError{};
    });
}

void ProfileContainer::btnDelete_MouseUp(int, int)
{
    const int row = firstSelected(m_Profile_Listbox);
    if (row < 0)
        return;
    if (!Globals::YesNo(this, QStringLiteral("Delete Profile and DNA Segments"),
                        QStringLiteral("Do you want to delete the profile and DNA segments for ")
                            + m_profiles->index(row, 0).data().toString() + QStringLiteral("?"),
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
        return;
    // Set only after the question is answered, so the wait shape does not show over the dialog.
    WaitCursor wait;
    // The id and wasCurrent are taken before the deletion, because the reloads below rebuild the
    // list and may change CurrentProfile.
    const qint64 id = tagOf(m_Profile_Listbox, row);
    Main& main = mainWindow();
    const bool wasCurrent = main.CurrentProfile && main.CurrentProfile->Id == id;
    if (!app().db)
        return;
    // Declared outside the block so that the result outlives the progress object, which ends with
    // the deletion and does not cover the reloads.
    bool deleted = false;
    {
        // Seconds for a profile of many segments, in single statements.
        const Yield::StatementProgress command(*app().db, QStringLiteral("Deleting the profile"));
        deleted = DeleteProfileData(id);
    }
    if (!deleted)
        return; // reported; nothing was deleted
    m_btnDelete->setEnabled(false);
    // Its pedigree and its false-positive regions went with it, and a profile added later
    // may take its number: no import is to drop that profile's segments by the old regions.
    app().LoadFalsePositives();
    main.AncestorPage()->UpdateDropDownList();
    LoadProfileList();
    ClearForm();
    // The selector makes the first remaining profile current when the deleted one was,
    // and tells the pages; without any profile left the pages are told here.
    main.LoadProfileNames();
    if (wasCurrent && !main.CurrentProfile)
        main.myProfile_Change();
    // The Relative page lists a relative's segments of every profile.
    main.storedRowsDeleted();
    setStatus(HoverHelp::idleText());
}

// --- the import history ---

QMenu* ProfileContainer::ImportListbox_ConstructContextualMenu(const QPoint& at)
{
    // A selection alone is not enough: the click must also be on a row, so the empty area below
    // the last import opens no menu.
    if (firstSelected(m_ImportListbox) < 0 || m_ImportListbox->indexAt(at).row() < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ImportListMenu"));
    addCommand(menu, kDeleteSelected);
    addCommand(menu, kDeleteAll);
    menu->addSeparator();
    addCommand(menu, kExport);
    return menu;
}

bool ProfileContainer::ImportListbox_ContextualMenuAction(const QString& command)
{
    if (firstSelected(m_ImportListbox) < 0)
        return false;
    WaitCursor wait;
    App& a = app();
    if (command.compare(kDeleteSelected, Qt::CaseInsensitive) == 0) {
        // Runs from the bottom up because removeRow shifts the rows below it. With rows 1 and 3
        // selected, 3 goes first and 1 keeps its number; from the top, the second would have moved
        // to 2.
        for (int row = m_imports->rowCount() - 1; row >= 0; --row) {
            if (!m_ImportListbox->selectionModel()->isRowSelected(row, QModelIndex()))
                continue;
            a.dbExecute(QStringLiteral("Delete from ImportList where Id = ?"), {tagOf(m_ImportListbox, row)});
            m_imports->removeRow(row);
        }
    } else if (command.compare(kDeleteAll, Qt::CaseInsensitive) == 0) {
        // The model keeps its rows until every id has been read from it, and is emptied in one
        // step afterwards. Only imports listed here are deleted, each by its own id.
        for (int row = m_imports->rowCount() - 1; row >= 0; --row)
            a.dbExecute(QStringLiteral("Delete from ImportList where Id = ?"), {tagOf(m_ImportListbox, row)});
        m_imports->removeRows(0, m_imports->rowCount());
    } else if (command.compare(kExport, Qt::CaseInsensitive) == 0) {
        Globals::ExportCSV(*m_ImportListbox, QStringLiteral("xxx"));
    }
    return true;
}

// --- the profile list ---

void ProfileContainer::Profile_Listbox_Change()
{
    if (m_busy)
        return;
    // A profile chosen while the form holds unsaved edits: they are settled first, also for
    // the form's own profile chosen again, whose load would put the stored text back.
    const int row = firstSelected(m_Profile_Listbox);
    // With profile 4 in the form, choosing 7 settles the edits first, and so does choosing 4 again
    // while edits are open. Choosing 4 with nothing unsaved goes straight to LoadProfile.
    if (row >= 0 && (tagOf(m_Profile_Listbox, row) != ProfileId || hasUnsavedEdits())) {
        // Read before settling, since a save is followed by a reload after which the row number
        // may belong to another profile.
        const qint64 wanted = tagOf(m_Profile_Listbox, row);
        switch (settleEdits()) {
        case Leave::Stay:
            // The list selection has already moved to the new row, so it is put back to match the
            // profile still in the form.
            reselectShownProfile();
            return;
        case Leave::Saved:
            // The list shows the saved name (or the new profile) and selects the one chosen,
            // which loads it.
            ProfileId = wanted;
            LoadProfileList();
            return;
        case Leave::Clean:
        // Nothing was saved, so the list is still right and the chosen profile is loaded below.
        case Leave::Dropped:
            break;
        }
    }
    LoadProfile();
    // A row the arrows or the Menu key chose keeps the keyboard on the list, so the user can
    // go on from row to row and open its menu.
    if (firstSelected(m_Profile_Listbox) >= 0 && !ListGridView::ByKeys(m_Profile_Listbox) && !m_reshowing)
        m_pComments->setFocus();
}

void ProfileContainer::Profile_Listbox_DoubleClick()
{
    const int row = firstSelected(m_Profile_Listbox);
    if (row < 0)
        return;
    // A single click only loads the profile into this form; the double click hands it to the main
    // window through SetProfile.
    mainWindow().SetProfile(tagOf(m_Profile_Listbox, row));
}

QMenu* ProfileContainer::Profile_Listbox_ConstructContextualMenu(const QPoint& at)
{
    if (firstSelected(m_Profile_Listbox) < 0 || m_Profile_Listbox->indexAt(at).row() < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ProfileListMenu"));
    addCommand(menu, kMoveTop);
    addCommand(menu, kMoveUp);
    menu->addSeparator();
    addCommand(menu, kMoveDown);
    addCommand(menu, kMoveBottom);
    menu->addSeparator();
    addCommand(menu, kOpenResearch);
    return menu;
}

bool ProfileContainer::Profile_Listbox_ContextualMenuAction(const QString& command)
{
    const int row = firstSelected(m_Profile_Listbox);
    if (row < 0)
        return false;
    WaitCursor wait;
    // Move targets are not limited here: moving up from row 0 passes -1, and moving down from the
    // last row passes rowCount(), as Move to Bottom does. MoveProfile has to deal with targets
    // outside the list.
    if (command == kMoveTop) {
        MoveProfile(0);
    } else if (command == kMoveUp) {
        MoveProfile(row - 1);
    } else if (command == kMoveDown) {
        MoveProfile(row + 1);
    } else if (command == kMoveBottom) {
        MoveProfile(m_profiles->rowCount());
    } else if (command == kOpenResearch) {
        Main& main = mainWindow();
        // A current profile must exist, yet the window opens for the selected row, which may be a
        // different profile. While an import runs, the command ends without a message.
        if (!main.CurrentProfile || main.CurrentProfile->Id < 1) {
            Globals::ShowMsg(this, QStringLiteral("Add Profile first"), QString());
            return false;
        }
        if (main.isImportRunning())
            return false;
        OpenResearchProfileWindow(tagOf(m_Profile_Listbox, row));
    }
    return true;
}

void ProfileContainer::OpenResearchProfileWindow(qint64 profileId)
{
    ResearchProfile::Run(profileId);
}

// Runs the menu at a position given in the list's viewport coordinates and waits for a choice. It
// takes over the menu and deletes it.
void ProfileContainer::showMenu(QTableView* list, QMenu* menu, const QPoint& at,
                                bool (ProfileContainer::*action)(const QString&))
{
    if (!menu)
        return;
    QPointer<QAction> chosen = menu->exec(list->viewport()->mapToGlobal(at));
    // The text is copied before the menu is deleted, because the menu owns its actions. A menu
    // closed without a choice leaves it empty, and no handler is called.
    const QString command = chosen ? chosen->data().toString() : QString();
    delete menu;
    if (!command.isEmpty())
        (this->*action)(command);
}
