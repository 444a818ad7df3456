/*
 * Runs the database clean-up page, where a double-click on a catalogued routine leads through
 * RunRoutine to one method per code. A routine asks its questions first. Then it either writes at
 * once through InTransaction, or fills the review list, whose rows are written when the clean-up
 * button hands them to Cleanup::ApplyReview. Failures meet in Failed, which chooses the message
 * and sets m_failed so that RunRoutine leaves out the common ending. m_running keeps a second
 * routine from starting, m_committed records that an earlier step of the same run is already
 * stored, and m_command names the running work for the progress display.
 */
#include "pages/options/DatabaseCleanup.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/options/CleanupWork.h"
#include "pages/options/NotesReplace.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "records/Sources.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/Groups.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

using Cleanup::ReviewKind;
using Cleanup::ReviewRow;

namespace {

// The place name that Failed passes on with a database error that is neither a storage failure nor
// already shown, whichever routine was running.
const QString kTag = QStringLiteral("DatabaseRoutines/DoubleClicked");
constexpr int kAlreadyReported = Cleanup::AlreadyReported;

// One catalogue line. The code is text because the list model holds it as text, and RunRoutine
// finds the caption by comparing it with n(code), so it must be spelled as plain decimal digits:
// "05" would not match routine 5. The code "-1" marks a heading.
struct Routine
{
    const char* code;
    const char* caption;
};

// The catalogue in list order; the code alone selects a routine.
constexpr Routine kCatalogue[] = {
    {"-1", "DNA Segment Routines"},
    {"15", "Assign DNA Segments to MRCA Triangulation/ICW Groups"},
    {"4", "Delete Chromosome data by Source and Profile"},
    {"0", "Delete Chromosome data less than minimum cMs"},
    {"1", "Delete Chromosome data less than minimum SNPs"},
    {"2", "Delete Chromosome data less than minimum base pair length"},
    {"3", "Delete or Hide Chromosome data in False Positive regions"},
    {"18", "Delete Triangulation data less than minimum cMs"},
    {"11", "Remove all Triangulation and ICW data"},
    {"12", "Remove all DNA Segment, Triangulation and ICW data"},
    {"-1", "Relative Data Routines"},
    {"16", "Automatically Merge Like Relative Records"},
    {"5", "Calculate the Total cMs and Segments by Profile"},
    {"7", "Delete all Relatives NOT Associated with a Profile"},
    {"8", "Delete all Relative and Chromosome Data"},
    {"17", "Delete Relatives without Chromosome Data"},
    {"6", "Remove True/False from Haplogroup Fields"},
    {"13", "Replace Values in MRCA and Research Notes"},
    {"19", "Reset Relative Name on DNA Segments"},
    {"-1", "Ahnentafel Routines"},
    {"20", "Assign Group Names to All Ahnentafels"},
    {"27", "Assign Group Names to Unlocked Ahnentafels"},
    {"22", "Cleanup Ahnentafels without Parents"},
    {"9", "Lock All Currently Loaded Ahnentafels"},
    {"21", "Unlock All Currently Loaded Ahnentafels"},
    {"-1", "Miscellaneous"},
    {"26", "Force a Database Defrag"},
    {"10", "Remove Unused Group Names"},
    {"25", "Remove Relative Name from Match Keys"},
};

// Gives plain digits without group separators, whatever the locale, so the result serves for
// comparing with the catalogue codes as well as for messages: 1000000 becomes "1000000".
QString n(qint64 v)
{
    return QString::number(v);
}

// Disables the page while a routine runs, so no half-built or stale list can be applied
// and no second routine started; nests.
class Busy
{
public:
    // m_outer remembers whether this object found the flag clear. Just that one sets and later
    // clears it; a Busy made while another is alive changes nothing, so its end cannot re-enable
    // the page in the middle of the outer routine.
    Busy(QWidget* page, bool* running) : m_page(page), m_running(running), m_outer(!*running)
    {
        if (m_outer) {
            *m_running = true;
            // Disabling the page disables its child widgets too, so both lists, the criteria and
            // the two buttons take no input.
            m_page->setEnabled(false);
        }
    }
    ~Busy()
    {
        if (m_outer) {
            *m_running = false;
            // Enabling the page does not enable a child that was disabled by itself, so what
            // SetButtons chose during the routine still holds afterwards.
            m_page->setEnabled(true);
        }
    }

private:
    QWidget* m_page;
    bool* m_running;
    bool m_outer;
};

// Gives both lists of the page their common look and behaviour. Column 0 holds the routine code or
// the record's kind: it is hidden from the user, but the handlers still read it through the model
// or the selection. The constructor changes some of these settings again for one list or the
// other, so its calls have to follow this one.
QTableView* placeList(QWidget* parent, const char* name, const QRect& place, QAbstractItemModel* model, int rowHeight)
{
    QTableView* list = Look::PlaceList(parent, name, place, model, QAbstractItemView::ExtendedSelection, rowHeight);
    list->setColumnHidden(0, true);
    list->setShowGrid(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->horizontalHeader()->setSectionsMovable(false);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListRowDelegate::Attach(list, ListRowDelegate::BothRules);
    return list;
}

// The caption label has to be made before the field, because the field takes its accessible name
// from it.
CustomTextField* placeField(QWidget* parent, const char* name, const QRect& place, const QString& text,
                            const QString& help, QLabel* caption)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFont(Look::georgia());
    f->setAlignment(Qt::AlignCenter);
    f->setText(text);
    f->Help = help;
    AccessibleName::FromLabel(caption, f);
    return f;
}

// The first row is a starting entry that carries no tag. UpdateSources and LoadProfiles remove it
// when they fill their popup.
CustomPopupMenu* placePopup(QWidget* parent, const char* name, const QRect& place, const QString& first,
                            QLabel* caption)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    p->setEditable(false);
    p->AddRow(first);
    p->setCurrentIndex(0);
    AccessibleName::FromLabel(caption, p);
    return p;
}

} // namespace

// Places the controls at fixed positions, then fills the routine list and the sources. The
// profiles are not read here: until LoadProfiles runs, the profile popup shows its starting entry
// and the minimums show the values given below.
DatabaseCleanup::DatabaseCleanup(QWidget* parent) : QWidget(parent)
{
    setFont(Look::georgia());
    const QColor fill(236, 236, 236), topLeft(64, 128, 128), bottomRight(170, 213, 213);
    PlaceFrame(this, "Rectangle10", QRect(0, 0, 1020, 570), QColor(229, 229, 229), topLeft, QColor(158, 207, 207));
    PlaceFrame(this, "Rectangle9", QRect(0, 0, 450, 123), fill, topLeft, bottomRight);
    PlaceFrame(this, "Rectangle8", QRect(0, 123, 450, 447), fill, topLeft, bottomRight);
    PlaceFrame(this, "Rectangle5", QRect(446, 0, 590, 570), fill, topLeft, bottomRight);

    QFont heading = Look::georgia(true, false);
    heading.setUnderline(true);
    Look::PlaceLabel(this, "Label20", QRect(8, 6, 434, 22), QStringLiteral("Criteria for Database Cleanup"), heading,
                     Qt::AlignCenter);
    const QFont bold = Look::georgia(true, false);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QLabel* source = Look::PlaceLabel(this, "Label39", QRect(8, 34, 56, 22), QStringLiteral("Source"), bold, right);
    m_SelectSource = placePopup(this, "SelectSource", QRect(68, 34, 150, 22), QStringLiteral("Select Source"), source);
    QLabel* profile = Look::PlaceLabel(this, "Label40", QRect(222, 34, 56, 22), QStringLiteral("Profile"), bold, right);
    m_SelectProfile =
        placePopup(this, "SelectProfile", QRect(282, 34, 158, 22), QStringLiteral("Select Profile"), profile);
    m_SelectProfile->setToolTip(QStringLiteral("Select Profile to apply database cleanup actions"));
    QFont minimums = Look::georgia(true, true);
    minimums.setUnderline(true);
    Look::PlaceLabel(this, "Label26", QRect(8, 62, 434, 22), QStringLiteral("DNA Segment Minimums"), minimums,
                     Qt::AlignCenter);
    QLabel* cms = Look::PlaceLabel(this, "Label41", QRect(8, 90, 40, 22), QStringLiteral("cMs"), bold, right);
    m_cmsCriteria = placeField(this, "cmsCriteria", QRect(52, 90, 50, 22), QStringLiteral("5"),
                               QStringLiteral("On DNA segment cleanup, use this value as the minimum cMs"), cms);
    QLabel* snps = Look::PlaceLabel(this, "Label25", QRect(106, 90, 46, 22), QStringLiteral("SNPs"), bold, right);
    m_snpsCriteria = placeField(this, "snpsCriteria", QRect(156, 90, 56, 22), QStringLiteral("500"),
                                QStringLiteral("On DNA segment cleanup, use this value as the minimum SNPs"), snps);
    QLabel* length =
        Look::PlaceLabel(this, "Label27", QRect(216, 90, 134, 22), QStringLiteral("Base Pair Length"), bold, right);
    m_lengthCriteria =
        placeField(this, "lengthCriteria", QRect(354, 90, 50, 22), QStringLiteral("2"),
                   QStringLiteral("On DNA segment cleanup, use this value as the minimum base pair length"), length);
    // Chains the five criteria controls so that the Tab key goes through them in reading order:
    // source, profile, cMs, SNPs, length.
    setTabOrder(m_SelectSource, m_SelectProfile);
    setTabOrder(m_SelectProfile, m_cmsCriteria);
    setTabOrder(m_cmsCriteria, m_snpsCriteria);
    setTabOrder(m_snpsCriteria, m_lengthCriteria);

    m_routines = new QStandardItemModel(0, 2, this);
    m_routines->setHorizontalHeaderLabels({QString(), QString()}); // no numbers for readers
    m_DatabaseRoutines = placeList(this, "DatabaseRoutines", QRect(5, 128, 440, 439), m_routines, 22);
    m_DatabaseRoutines->horizontalHeader()->hide();
    m_DatabaseRoutines->setAccessibleName(QStringLiteral("Cleanup Routines"));
    m_DatabaseRoutines->setShowGrid(true);
    m_DatabaseRoutines->setGridStyle(Qt::DotLine);
    connect(m_DatabaseRoutines, &QTableView::doubleClicked, this, [this] { DatabaseRoutines_DoubleClick(); });

    m_review = new Cleanup::ReviewModel(this);
    m_ChangeList = placeList(this, "ChangeList", QRect(451, 5, 573, 519), m_review, 0);
    // Replaces the fixed row heights that placeList has just set, so the user can drag a row of
    // the review list taller to read a long text.
    m_ChangeList->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ChangeList->setAccessibleName(QStringLiteral("Changes to Review"));
    m_ChangeList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Listings come sorted once; a click on the heading sorts again.
    m_ChangeList->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    // Switching sorting on makes the view sort at once by the current indicator, so the indicator
    // is set to the text column first. The model is still empty here, so this costs nothing.
    m_ChangeList->setSortingEnabled(true);
    connect(m_ChangeList, &QTableView::doubleClicked, this, [this] { ChangeList_DoubleClick(); });
    connect(m_ChangeList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = ChangeList_ConstructContextualMenu(at)) {
            // The point comes in the coordinates of the list's viewport and not of the list
            // itself, hence the mapping through the viewport. exec gives null when the user closes
            // the menu without a choice, and then nothing is done.
            if (QAction* chosen = menu->exec(m_ChangeList->viewport()->mapToGlobal(at)))
                ChangeList_ContextualMenuAction(chosen->data().toString());
            // The menu is a child of the page, so without this delete each right-click would leave
            // one behind until the page itself goes.
            delete menu;
        }
    });

    m_btnCancelCleanUp = PlaceButton(this, "btnCancelCleanUp", QRect(779, 538, 120, 22), QStringLiteral("Cancel"),
                                     QStringLiteral("Cancel clean up action"));
    m_btnCleanUp = PlaceButton(this, "btnCleanUp", QRect(904, 538, 120, 22), QStringLiteral("Delete All"),
                               QStringLiteral("Cleanup action to take"));
    for (CustomButton* b : {m_btnCancelCleanUp, m_btnCleanUp}) {
        b->TopLeft = QColor(64, 128, 128);
        b->BottomRight = QColor(44, 88, 88);
    }
    // The handler runs just while the button is enabled, so SetButtons(false) blocks the action
    // even if a MouseUp still arrives.
    connect(m_btnCleanUp, &CustomButton::MouseUp, this, [this] {
        if (m_btnCleanUp->isEnabled())
            btnCleanUp_MouseUp();
    });
    connect(m_btnCancelCleanUp, &CustomButton::MouseUp, this, [this] {
        if (m_btnCancelCleanUp->isEnabled())
            btnCancelCleanUp_MouseUp();
    });
    // Both signals lead to the same handler, which may therefore run twice for one choice. That
    // does no harm, because it derives ProfileId from the current row alone; keep it free of
    // effects that add up.
    connect(m_SelectProfile, &QComboBox::currentIndexChanged, this, [this] { SelectProfile_Change(); });
    connect(m_SelectProfile, &CustomPopupMenu::Change, this, [this] { SelectProfile_Change(); });

    for (const Routine& r : kCatalogue)
        AddRoutineRow(QLatin1String(r.code), QLatin1String(r.caption));
    UpdateSources();

    // The kit is made last and is given the page with the controls already in place, together with
    // the width and height that the positions above were laid out for.
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->Init(this, 1040, 570);
}

DatabaseCleanup::~DatabaseCleanup() = default;

// The kit comes into being at the end of the constructor, so a resize without one is passed to the
// base class and goes no further.
void DatabaseCleanup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_kit)
        m_kit->SizAll(this);
}

// --- filters ---

void DatabaseCleanup::LoadProfiles()
{
    // Clearing and refilling the popup would otherwise call SelectProfile_Change for rows that are
    // there for a moment only. Since the signals are blocked, ProfileId has to be set by hand
    // below, to match row 0.
    const QSignalBlocker block(m_SelectProfile);
    m_SelectProfile->RemoveAllRows();
    m_SelectProfile->AddRow(QStringLiteral("All Profiles"), qint64(-1));
    App& a = app();
    // Without an open database the popup holds "All Profiles" alone, and the page can still be
    // shown.
    if (a.db && a.isConnected)
        a.StreamData(QStringLiteral("SELECT Id, Name FROM Profiles"), {}, [this](const StreamRow& r) {
            m_SelectProfile->AddRow(r.text(1), r.integer(0));
            return true;
        });
    m_SelectProfile->setCurrentIndex(0);
    ProfileId = -1;
    // The cMs and SNPs minimums start from the user's import options and replace what the fields
    // held. The base pair length is left as it is.
    if (a.Options) {
        m_cmsCriteria->setText(n(a.Options->ImportCMS));
        m_snpsCriteria->setText(n(a.Options->ImportSNPs));
    }
}

// Fills the source popup from the application's source list, leaving out entries with code 0. Each
// source carries its code as the row's tag. "All Sources" has none: SelectMatches knows it by its
// text, so the wording here and there must stay the same.
void DatabaseCleanup::UpdateSources()
{
    const QSignalBlocker block(m_SelectSource);
    m_SelectSource->RemoveAllRows();
    m_SelectSource->AddRow(QStringLiteral("All Sources"));
    for (const Sources& s : app().SourceList)
        if (s.SourceCode != 0)
            m_SelectSource->AddRow(s.Name, s.SourceCode);
    m_SelectSource->setCurrentIndex(0);
}

// ProfileId is the filter that SelectMatches uses, and -1 stands for all profiles. Row 0, or no
// row at all (-1), gives -1. A later row gives its tag, and a row without a tag leaves the
// previous value standing.
void DatabaseCleanup::SelectProfile_Change()
{
    const int row = m_SelectProfile->currentIndex();
    // Each entry carries its profile's Id, so two profiles of one name stay apart.
    const QVariant tag = row > 0 ? m_SelectProfile->RowTag(row) : QVariant();
    if (row <= 0)
        ProfileId = -1;
    else if (tag.isValid())
        ProfileId = tag.toLongLong();
}

// --- routine list and dispatch ---

void DatabaseCleanup::AddRoutineRow(const QString& code, const QString& caption)
{
    auto* codeItem = new QStandardItem(code);
    auto* captionItem = new QStandardItem(caption);
    codeItem->setData(code, Globals::RowTagRole);
    codeItem->setEditable(false);
    captionItem->setEditable(false);
    // A heading is set apart by its bold, centred caption alone; it is an ordinary row of the
    // model, and its code "-1" belongs to no routine.
    if (code == QLatin1String("-1")) {
        captionItem->setFont(Look::georgia(true, false));
        captionItem->setTextAlignment(Qt::AlignCenter);
    } else {
        captionItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The model takes ownership of both items, so they are not deleted here.
    m_routines->appendRow({codeItem, captionItem});
}

// The list allows several rows to be selected, but one double-click runs one routine: the topmost
// selected. The selection comes in no promised order, so the smallest row is searched for. With
// rows 5 and 3 selected, row 3 wins, which holds code "0", the cMs minimum.
void DatabaseCleanup::DatabaseRoutines_DoubleClick()
{
    const QModelIndexList rows = m_DatabaseRoutines->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    int top = rows.first().row();
    for (const QModelIndex& i : rows)
        top = std::min(top, i.row());
    if (top < 0 || top >= m_routines->rowCount())
        return;
    RunRoutine(static_cast<qint64>(m_routines->item(top, 0)->text().toDouble()));
}

// Starts each routine from a clean state: flags left from the run before would suppress the common
// ending or make Failed speak of kept steps that do not exist. A case that sets common asks for
// CommonEnding, which runs even if the user answered "No" to that routine, but not after a
// failure.
void DatabaseCleanup::RunRoutine(qint64 code)
{
    if (m_running)
        return;
    const Busy busy(this, &m_running);
    m_failed = false;
    m_committed = false;
    m_command.clear();
    // The caption from the list becomes the text shown while the routine works. A code without an
    // entry leaves it empty, and InTransaction and SelectMatches then use a general text of their
    // own.
    for (const Routine& r : kCatalogue)
        if (QLatin1String(r.code) == n(code))
            m_command = QLatin1String(r.caption);
    bool common = false;
    switch (code) {
    case 0: case 1: case 2: case 3: case 4: SegmentRoutine(static_cast<int>(code)); break;
    case 5:
        AddProfileToRelativeForAll();
        if (!m_failed)
            Say(QStringLiteral("Finished"));
        break;
    case 6: RemoveTrueFalse(); break;
    case 7: DeleteRelativesWithoutProfile(); break;
    case 8: DeleteAllRelativeData(); break;
    case 9: LockAhnentafels(); common = true; break;
    case 10: RemoveUnusedGroupNames(); break;
    case 11: RemoveTriangulations(false); break;
    case 12: RemoveTriangulations(true); break;
    case 13: ReplaceNotesRoutine(); common = true; break;
    case 15: AssignMrcaGroups(); break;
    case 16:
        // The merge pass reports its own failures; the list is reset all the same.
        AutoMergeRoutine();
        m_failed = false;
        common = true;
        break;
    case 17: DeleteRelativesWithoutSegments(); break;
    case 18: DeleteWeakTriangulations(); break;
    // This routine decides for itself: it returns true when the names were written, so a "No", an
    // empty table or a failure leaves out the common ending.
    case 19: common = ResetRelativeNames(); break;
    case 20: AssignAhnentafelGroupNames(true); common = true; break;
    case 21: UnlockAhnentafels(); common = true; break;
    case 22: RemoveTreesWithoutParents(); break;
    case 25: RemoveNameFromKeys(); common = true; break;
    case 26: Globals::Vacuum(); common = true; break;
    case 27: AssignAhnentafelGroupNames(false); common = true; break;
    default: common = true; break;
    }
    if (common && !m_failed)
        CommonEnding();
    // Segments and relatives a routine deleted may still be listed on the Relative page.
    if (MainWindowSeam* main = app().mainSeam())
        main->storedRowsDeleted();
}

// Empties the detailed relative list, if there is one, because its rows may show values from
// before the routine, and takes back the Wait pointer that the routines set.
void DatabaseCleanup::CommonEnding()
{
    if (RelativeListContainer* list = mainWindow().DetailedList())
        list->ClearList();
    app().SetPointer(App::Pointer::Finger);
}

bool DatabaseCleanup::Ask(const QString& title, const QString& question, const QString& detail)
{
    return Globals::YesNo(title, question, detail);
}

void DatabaseCleanup::Say(const QString& message)
{
    Globals::ShowMsg(app().mainWidget(), message, QString());
}

// Sorts a failure into three cases: already shown (nothing more is said), a storage failure (the
// message also tells what became of the data) and any other database error. The flag and the
// pointer are set before the first return, so a failure that is not reported again still keeps
// RunRoutine from the common ending.
void DatabaseCleanup::Failed(const DbError& error)
{
    m_failed = true;
    app().SetPointer(App::Pointer::Finger);
    if (error.code == kAlreadyReported)
        return;
    // A routine's writes are one transaction, undone whole by the failure, and a read that
    // fails has changed nothing either; only a routine of several passes keeps the passes
    // committed before.
    if (Database::isStorageFailure(error.code)) {
        // m_committed tells the two texts apart. In the automatic merge, if the e-mail pass was
        // committed and the name pass then fails, the first text is shown; if the e-mail pass
        // itself fails, nothing was committed and the second is right.
        Globals::ReportStorageFailure(error, m_committed ? QStringLiteral("The step that failed changed nothing; the "
                                                                          "steps finished before it are kept.")
                                                         : QStringLiteral("Nothing was changed."));
        return;
    }
    // Every routine is a change asked for: one that the damage stops at its first read
    // says so as one stopped at its first write does.
    const Globals::ChangeRun changing;
    Globals::myDatabaseException(kTag, error, false);
}

// Runs the work as one transaction and returns true once it is committed. An error returned by the
// work, AlreadyReported included, undoes all its writes and goes to Failed, so callers simply
// return on false. Without an open database it returns false and sets m_failed, but shows no
// message.
bool DatabaseCleanup::InTransaction(const std::function<DbError(Database&)>& work)
{
    App& a = app();
    if (!a.db || !a.isConnected) {
        m_failed = true;
        return false;
    }
    // The work may take many seconds: it shows its progress and takes no input meanwhile,
    // also while a single statement (a whole-table delete) runs.
    const Yield::StatementProgress command(*a.db, m_command.isEmpty() ? QStringLiteral("Cleaning up the database")
                                                                      : m_command);
    const DbError e = Globals::RunInOneTransaction(*a.db, work);
    if (e.failed()) {
        Failed(e);
        return false;
    }
    // Set after the commit and not before, so a failure later in the same run can tell the user
    // that this step is kept.
    m_committed = true;
    return true;
}

// A check made before the real work: true when the query finds a row. False has two causes: no
// row, where the given message is shown, or a failed query, which Found has already reported, so
// no "none found" is added to it.
bool DatabaseCleanup::Anything(const QString& sql, const QString& noneMessage)
{
    const std::optional<bool> any = Found(sql);
    if (any && !*any)
        Say(noneMessage);
    return any.value_or(false);
}

// Keeps "no row" apart from "could not find out". An empty result means that the query failed or
// no database is open, and m_failed is then set; otherwise the value tells whether a row exists.
// Callers must test the optional before they read it.
std::optional<bool> DatabaseCleanup::Found(const QString& sql)
{
    App& a = app();
    if (!a.db || !a.isConnected) {
        m_failed = true;
        return std::nullopt;
    }
    bool found = false;
    const DbError e = Cleanup::Exists(*a.db, sql, &found);
    if (e.failed()) {
        Failed(e);
        return std::nullopt;
    }
    return found;
}

void DatabaseCleanup::SetButtons(bool enabled)
{
    m_btnCleanUp->setEnabled(enabled);
    m_btnCancelCleanUp->setEnabled(enabled);
}

void DatabaseCleanup::SetCaption(const QString& caption)
{
    m_btnCleanUp->SetCaption(caption);
}

// --- segment listings (routines 0 to 4) ---

void DatabaseCleanup::SegmentRoutine(int code)
{
    // The question repeats the popup and field texts as they stand, so the user confirms what is
    // on the page. With the cMs field at 5 and nothing narrowed it reads "Delete DNA segments for
    // All Profiles from All Sources where cMs is below 5?".
    const QString p = m_SelectProfile->currentText(), s = m_SelectSource->currentText();
    const QString head = QStringLiteral("Delete DNA segments for ") + p + QStringLiteral(" from ") + s;
    QString title = QStringLiteral("Delete DNA Segments"), question;
    switch (code) {
    case 0: question = head + QStringLiteral(" where cMs is below ") + m_cmsCriteria->text() + QStringLiteral("?"); break;
    case 1: question = head + QStringLiteral(" where SNPs is below ") + m_snpsCriteria->text() + QStringLiteral("?"); break;
    case 2:
        question = head + QStringLiteral(" where base pair length is less than ") + m_lengthCriteria->text() +
                   QStringLiteral("?");
        break;
    case 3:
        title = QStringLiteral("Delete or Hide False Positive Segments?");
        question = QStringLiteral("Delete or Hide DNA segments for ") + p + QStringLiteral(" from ") + s +
                   QStringLiteral(" that do not overlap a good region by  a base pair length of 5?  ");
        break;
    default: question = QStringLiteral("Delete All DNA segments for ") + p + QStringLiteral(" from ") + s + QStringLiteral("?");
    }
    if (!Ask(title, question, Review))
        return;
    ReviewKind kind = ReviewKind::Segment;
    // The second question chooses between hiding and deleting, and neither answer stops the
    // routine: "No" means delete. Both lead to a list for review, and nothing is written until the
    // clean-up button is pressed.
    if (code == 3)
        kind = Ask(QStringLiteral("Delete or Hide?"), QStringLiteral("Yes to HIDE segments"),
                   QStringLiteral("No to Delete segments"))
                   ? ReviewKind::HideFalsePositive
                   : ReviewKind::FalsePositive;
    SelectMatches(code, kind);
}

// Turns the criteria into a filter, reads the matching segments and shows them for review. It
// writes nothing: the kind given to the rows decides what ApplyReview will do with them later.
void DatabaseCleanup::SelectMatches(int code, ReviewKind kind)
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    Cleanup::SegmentFilter filter;
    switch (code) {
    case 0: filter = Cleanup::CmsFilter(Cleanup::CriterionValue(m_cmsCriteria->text())); break;
    case 1: filter = Cleanup::SnpsFilter(Cleanup::CriterionValue(m_snpsCriteria->text())); break;
    case 2: filter = Cleanup::LengthFilter(Cleanup::CriterionValue(m_lengthCriteria->text())); break;
    default: filter = Cleanup::AllSegmentsFilter();
    }
    const QString sourceText = m_SelectSource->currentText();
    // "All Sources" is recognised by its text, since its row has no tag. For another source the
    // code comes from the row's tag, and from the shown name when the row carries none.
    filter.allSources = sourceText.compare(QLatin1String("All Sources"), Qt::CaseInsensitive) == 0;
    if (!filter.allSources) {
        const QVariant tag = m_SelectSource->RowTag(m_SelectSource->currentIndex());
        filter.sourceCode = tag.isValid() ? tag.toLongLong() : Globals::ToMatchSourceCode(sourceText);
    }
    filter.profileId = ProfileId;
    if (!a.db || !a.isConnected)
        return;
    QVector<ReviewRow> rows;
    qint64 queried = 0;
    // One snapshot of the regions serves the whole listing, so all segments are tested against the
    // same set. The pointer held here keeps it alive while ListSegments uses the bare one.
    const std::shared_ptr<const FalsePositiveSnapshot> regions = FalsePositiveSnapshot::take();
    // Declared outside the block so that the result outlives the progress display, which ends at
    // the closing brace, before a message is shown.
    DbError e;
    {
        // Reading a million segments takes seconds: the listing shows its progress.
        const Yield::Busy command(m_command.isEmpty() ? QStringLiteral("Listing the segments") : m_command);
        e = Cleanup::ListSegments(*a.db, filter, kind, regions.get(), &rows, &queried);
    }
    if (e.failed())
        return Failed(e);
    // Two kinds of "nothing" are kept apart. If the query gave no row, the list already on the
    // page stays as it was. If it gave rows but the region test dropped them all, say 40 queried
    // and 0 kept, the list is emptied and the buttons are switched off.
    if (queried == 0) {
        Say(QStringLiteral("None found"));
        return;
    }
    // The caption is put back first, because an earlier listing may have left "Hide All" or
    // "Remove Keys" on the button; a listing to hide changes it again below.
    SetCaption(QStringLiteral("Delete All"));
    if (rows.isEmpty()) {
        m_review->clear();
        Say(QStringLiteral("None Found"));
        SetButtons(false);
        return;
    }
    if (kind == ReviewKind::HideFalsePositive)
        SetCaption(QStringLiteral("Hide All"));
    m_review->setRows(std::move(rows));
    a.SetPointer(App::Pointer::Finger);
    SetButtons(true);
}

void DatabaseCleanup::RemoveNameFromKeys()
{
    // A key counts as a name when it holds a blank, so "Ann Lee" is listed and "AB12345" is not.
    // That is a rough test, which is why the rows go to the review list, where the user can take
    // out a key worth keeping before the button removes the rest.
    if (!Ask(QStringLiteral("Remove Name as a Key?"), QStringLiteral("Do you want to remove names from the Match Keys?"),
             QStringLiteral("Backup first!  If yes, you will have an opportunity to review the keys to be deleted.")))
        return;
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    QVector<ReviewRow> rows;
    const DbError e = Cleanup::ListKeysWithBlanks(*a.db, &rows);
    if (e.failed())
        return Failed(e);
    if (rows.isEmpty()) {
        Say(QStringLiteral("None found"));
        return;
    }
    a.SetPointer(App::Pointer::Wait);
    m_review->setRows(std::move(rows));
    SetCaption(QStringLiteral("Remove Keys"));
    SetButtons(true);
    a.SetPointer(App::Pointer::Finger);
}

// --- the review list ---

void DatabaseCleanup::btnCleanUp_MouseUp()
{
    if (m_running)
        return;
    const Busy busy(this, &m_running);
    m_failed = false;
    m_committed = false;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    // Keeps the rows in a list of its own for the whole run, so the progress text and the writing
    // work from the same rows. Copying a QVector shares the data, so even a very long list costs
    // next to nothing here.
    const QVector<ReviewRow> rows = m_review->rows();
    m_command = Cleanup::ApplyingText(rows);
    if (!InTransaction([&rows](Database& db) { return Cleanup::ApplyReview(db, rows); }))
        return; // the list keeps every row: nothing of it was applied
    a.SetPointer(App::Pointer::Finger);
    // The list is emptied only after the commit. The defrag follows outside the transaction, and
    // not at all if applying the rows failed.
    m_review->clear();
    Globals::Vacuum();
    mainWindow().LastPage = -1;
}

// Rows in the list have not been applied yet, so emptying it is all that cancelling takes.
void DatabaseCleanup::btnCancelCleanUp_MouseUp()
{
    m_review->clear();
    SetButtons(false);
}

// Gives no menu when nothing is selected or the click falls below the last row. The caller deletes
// the menu. Each item's text is also its data, and ChangeList_ContextualMenuAction compares that
// text, so a wording changed in one place must be changed in the other.
QMenu* DatabaseCleanup::ChangeList_ConstructContextualMenu(const QPoint& point)
{
    if (!m_ChangeList->selectionModel()->hasSelection() || m_ChangeList->indexAt(point).row() < 0)
        return nullptr;
    auto* menu = new QMenu(this);
    for (const char* item : {"Remove this Item from List", "Remove Selected Items from List", "Copy List to Clipboard"}) {
        QAction* act = menu->addAction(QLatin1String(item));
        act->setData(QLatin1String(item));
    }
    return menu;
}

void DatabaseCleanup::ChangeList_ContextualMenuAction(const QString& item)
{
    const QModelIndexList selected = m_ChangeList->selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return;
    if (item == QLatin1String("Remove this Item from List")) {
        // "This item" means the topmost selected row, not the one under the mouse: with rows 4, 7
        // and 9 selected, row 4 goes.
        int first = selected.first().row();
        for (const QModelIndex& i : selected)
            first = std::min(first, i.row());
        m_review->removeRowAt(first);
    } else if (item == QLatin1String("Remove Selected Items from List")) {
        // The row numbers are collected and handed over together. Removing them one by one from
        // the top would shift the rows below and make the remaining numbers point at the wrong
        // ones.
        QVector<int> rows;
        for (const QModelIndex& i : selected)
            rows << i.row();
        m_review->removeRowsAt(rows);
    } else if (item == QLatin1String("Copy List to Clipboard")) {
        // Copies the whole list, whatever is selected; the selection merely has to exist for the
        // menu to open.
        Globals::ToClipboard(m_review->clipboardText());
    }
}

void DatabaseCleanup::ChangeList_DoubleClick()
{
    const QModelIndex current = m_ChangeList->currentIndex();
    if (!current.isValid() || !m_ChangeList->selectionModel()->hasSelection())
        return;
    const ReviewRow& row = m_review->rows().at(current.row());
    // The Id belongs to a relative just in rows of this kind. In the others it stands for a
    // segment or a match key, and loading it as a relative would open an unrelated record.
    if (row.kind != ReviewKind::DeleteRelatives)
        return;
    Main& main = mainWindow();
    // row refers into the review model, so the text is copied before the Relative page loads and
    // no longer depends on the list.
    const QString name = row.text;
    main.RelativePage()->LoadRelativeRecord(row.id, -1);
    main.RelativePage()->Search()->setText(name);
    main.myPagePanel()->SetValue(3);
}

// --- relative routines ---

void DatabaseCleanup::RemoveTrueFalse()
{
    if (!Ask(QStringLiteral("Remove True/False?"),
             QStringLiteral("Do you want to remove the True and False text listed in Haplogroups or MRCA note?"),
             NoReview))
        return;
    app().SetPointer(App::Pointer::Wait);
    // The writing is left to the function of the same name in Cleanup. A note is emptied only if
    // all its items are true or false: "true;false" goes, while "true;see letter" stays as it is.
    if (!InTransaction(Cleanup::RemoveTrueFalse))
        return;
    if (RelativeListContainer* list = mainWindow().DetailedList())
        list->SourceList()->SetListIndex(0);
    Say(QStringLiteral("True/False Removal complete"));
}

void DatabaseCleanup::DeleteRelativesWithoutProfile()
{
    if (!Ask(QStringLiteral("Delete Relatives?"), QStringLiteral("Delete all Relatives NOT associated with a profile?  "),
             Review))
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    // The old list goes before the checks, so that a "None found" or a failed read does not leave
    // rows of an earlier routine beside the message.
    m_review->clear();
    if (!Anything(QStringLiteral("SELECT 1 FROM Relatives"), QStringLiteral("None found")))
        return;
    QVector<ReviewRow> rows;
    const DbError e = Cleanup::ListRelativesWithoutProfile(*a.db, &rows);
    if (e.failed())
        return Failed(e);
    m_review->setRows(std::move(rows));
    SetCaption(QStringLiteral("Delete Relatives"));
    // The buttons are enabled when there is something to apply. The relatives themselves are
    // deleted later, through the clean-up button, by the kind that their rows carry.
    if (m_review->rowCount() > 0)
        SetButtons(true);
    mainWindow().LastPage = -1;
    Say(QStringLiteral("Finished"));
}

void DatabaseCleanup::CreateProfileRelativeRecords()
{
    // The Ids are collected first and the records made afterwards, so the writes of
    // FixProfileRelatives do not run while the query on Profiles is still being read.
    QVector<qint64> profiles;
    app().StreamData(QStringLiteral("SELECT Id FROM Profiles Order By Profile_Order"), {}, [&](const StreamRow& r) {
        profiles << r.integer(0);
        return true;
    });
    for (qint64 id : profiles)
        mainWindow().FixProfileRelatives(id);
}

// Deletes the relatives with all that hangs on them, makes the profiles' own records anew and
// checks the result, all in one transaction. The order matters: records made before the deletion
// would be deleted with the rest.
void DatabaseCleanup::DeleteAllRelativeData()
{
    if (!Ask(QStringLiteral("Delete All Relative and DNA Segment Data"), QStringLiteral("Delete All Relative and Segment Data?"),
             NoReview))
        return;
    app().SetPointer(App::Pointer::Wait);
    const bool done = InTransaction([this](Database& db) -> DbError {
        DbError e = Cleanup::DeleteAllRelativeData(db);
        if (e.failed())
            return e;
        CreateProfileRelativeRecords();
        // The profiles' own records are made inside the same transaction; one that could
        // not be made (already shown to the user) takes all of it back.
        bool missing = false;
        // Looks for a profile that has at least one key but whose RelativeId leads to no relative.
        // A profile without keys is not expected to have a record and does not count. With three
        // profiles, two of them with keys, one missing record among those two is enough to undo
        // the whole deletion.
        e = Cleanup::Exists(db, QStringLiteral("SELECT 1 FROM Profiles p WHERE EXISTS (SELECT 1 FROM ProfileKeys k "
                                               "WHERE k.ProfileId = p.Id) AND NOT EXISTS (SELECT 1 FROM Relatives r "
                                               "WHERE r.Id = p.RelativeId)"),
                            &missing);
        // A failure of the check itself keeps its own code and is reported normally; just the
        // missing record is turned into the code that stays silent.
        if (!e.failed() && missing)
            e = {kAlreadyReported, QString()};
        return e;
    });
    if (!done)
        return;
    mainWindow().LastPage = -1;
    Say(QStringLiteral("All Relative and DNA Segments data deleted."));
}

void DatabaseCleanup::DeleteRelativesWithoutSegments()
{
    qint64 deleted = 0;
    if (!Ask(QStringLiteral("Delete Relatives?"), QStringLiteral("Delete Relatives without Chromosome data?"),
             QStringLiteral("Warning:  Backup first.  This will permanently remove all Relatives for all Profiles and "
                            "all Sources (except Archived) from the database that have no DNA segments.")))
        return;
    app().SetPointer(App::Pointer::Wait);
    // An empty table gets its own message here, so a count of 0 in the closing message means that
    // there were relatives but none had to go.
    if (!Anything(QStringLiteral("SELECT 1 FROM Relatives"), QStringLiteral("No Relatives found")))
        return;
    if (!InTransaction([&](Database& db) { return Cleanup::DeleteRelativesWithoutSegments(db, &deleted); }))
        return;
    mainWindow().LastPage = -1;
    Say(QStringLiteral("Relatives Deleted: ") + n(deleted));
    Globals::Vacuum();
}

// Returns true once the names are written, and RunRoutine uses that to decide on the common
// ending. It asks Found and not Anything, so a database without relatives ends the routine with no
// message.
bool DatabaseCleanup::ResetRelativeNames()
{
    if (!Ask(QStringLiteral("Reset Relative Name?"),
             QStringLiteral("Set the Relative Name on DNA Segments to the one listed on the Relative Record?"), NoReview))
        return false;
    const std::optional<bool> any = Found(QStringLiteral("SELECT 1 FROM Relatives"));
    if (!any || !*any)
        return false;
    app().SetPointer(App::Pointer::Wait);
    if (!InTransaction(Cleanup::ResetRelativeNames))
        return false;
    Say(QStringLiteral("Names updated"));
    return true;
}

// Shows the replace window and owns it from start to end. A window still open from before is shut
// down first, so the application's pointer refers to one window at a time. The window is deleted
// right after ShowWindow, so that call must not return while the window is still in use.
void DatabaseCleanup::ReplaceNotesRoutine()
{
    App& a = app();
    if (a.ReplaceWindow)
        Globals::ShutDown(a.ReplaceWindow);
    auto* window = new NotesReplace(a.mainWidget());
    a.ReplaceWindow = window;
    Globals::ShowWindow(window);
    // Cleared before the delete, so no other code can find a pointer to a window that is gone.
    a.ReplaceWindow = nullptr;
    delete window;
}

// --- totals ---

void DatabaseCleanup::AddProfileToRelativeForAll()
{
    // The user's journaling stays: one transaction is as fast, and an unsynced memory
    // journal around a long write would put the file at risk.
    if (!Ask(QStringLiteral("Recalculate Share cMs"),
             QStringLiteral("This will recalculate the total cMs and segment for each Relative by Profile.  Do you want "
                            "to proceed?"),
             QStringLiteral("Does not apply to Archived source.")))
        return;
    // This answer is an option and not a way out: with "No" the totals are still recalculated and
    // just the relationships stay as they are.
    const bool reset = Ask(QStringLiteral("Replace Relationship"),
                           QStringLiteral("Do you want to reset the Relative's relationship to the calculated value?"),
                           QString());
    app().SetPointer(App::Pointer::Wait);
    qint64 pairs = 0;
    if (InTransaction([&](Database& db) { return Cleanup::RecalculateTotals(db, reset, &pairs); }))
        app().SetPointer(App::Pointer::Finger);
}

// --- bulk deletions ---

void DatabaseCleanup::RemoveTriangulations(bool andSegments)
{
    // Routines 11 and 12 share this method. The flag chooses the question, the work and the
    // closing message, and the three must agree, because the second variant also removes the
    // segments themselves.
    const bool asked =
        andSegments
            ? Ask(QStringLiteral("Remove Segment Data?"),
                  QStringLiteral("Do you want to permanently remove ALL (all profiles, all sources) dna segment, "
                                 "triangulation and ICW data from the database?"),
                  NoReview)
            : Ask(QStringLiteral("Remove Triangulation/ICW Data?"),
                  QStringLiteral("Do you want to permanently remove all triangulation and ICW data from the database?"),
                  NoReview);
    if (!asked)
        return;
    app().SetPointer(App::Pointer::Wait);
    if (!InTransaction(andSegments ? Cleanup::RemoveSegmentsAndTriangulations : Cleanup::RemoveTriangulations))
        return;
    Globals::Vacuum();
    Say(andSegments ? QStringLiteral("DNA Segments, Triangulation and ICW data removed.")
                    : QStringLiteral("Triangulation and ICW data removed.  It will be repopulated as DNA segments are "
                                     "loaded."));
}

void DatabaseCleanup::DeleteWeakTriangulations()
{
    // The field is read once, so the question and the threshold come from the same text.
    const QString typed = m_cmsCriteria->text();
    if (!Ask(QStringLiteral("Delete Triangulations?"),
             QStringLiteral("Delete Triangulation data where cMs is below ") + typed + QStringLiteral("?"), NoReview))
        return;
    // The threshold is rounded to the tenth after the question was shown: "7.26" is asked about as
    // typed and applied as 7.3. A text that holds no number counts as 0.
    const double threshold = Cleanup::ToTenth(Cleanup::CriterionValue(typed));
    app().SetPointer(App::Pointer::Wait);
    qint64 deleted = 0;
    if (!InTransaction([&](Database& db) { return Cleanup::DeleteWeakTriangulations(db, threshold, &deleted); }))
        return;
    Say(deleted == 0 ? QStringLiteral("None found") : QStringLiteral("Triangulations deleted: ") + n(deleted));
}

void DatabaseCleanup::RemoveUnusedGroupNames()
{
    if (!Ask(QStringLiteral("Remove Unused Group Names?"),
             QStringLiteral("Remove unused group names from Relative tab drop down selection?"), NoReview))
        return;
    if (!Anything(QStringLiteral("SELECT 1 FROM GroupNames"), QStringLiteral("None found")))
        return;
    app().SetPointer(App::Pointer::Wait);
    qint64 removed = 0;
    if (!InTransaction([&](Database& db) { return Cleanup::RemoveUnusedGroupNames(db, &removed); }))
        return;
    // The names are gone from the database but still stand in the drop-downs already loaded, so
    // those are filled again after the commit. Each page or list is tested first and passed over
    // if it does not exist.
    Main& main = mainWindow();
    if (RelativeContainer* page = main.RelativePage()) {
        if (MRCAContainer* mrca = page->AssignMRCAs())
            mrca->LoadGroupNames();
        page->LoadGroupNames();
    }
    if (RelativeListContainer* list = main.DetailedList())
        list->LoadGroups(false);
    Say(QStringLiteral("Unused group names removed"));
}

// --- MRCA groups ---

void DatabaseCleanup::AssignMrcaGroups()
{
    // Of the three questions, only this one can stop the routine. The next two set options, and
    // the work starts whatever their answers are.
    if (!Ask(QStringLiteral("Assign MRCA Triangulation Groups?"),
             QStringLiteral("Do you want to assign the side and group names from DNA segments that triangulate with "
                            "unknown (?) DNA matches?"),
             QStringLiteral("If yes, this will assign group names, by oldest generation first, to all unknown DNA "
                            "segments that triangulate with known MRCAs. This is NOT recommended for Endogamy families! "
                            "BACKUP before proceeding! ")))
        return;
    const bool icw =
        Ask(QStringLiteral("Assign MRCA ICW Groups?"),
            QStringLiteral("Do you also want to assign the side and group names from DNA segments that are ICW with "
                           "unknown (?) DNA matches?"),
            QStringLiteral("If yes, this will assign group names, by oldest generation first, to all unknown DNA segments "
                           "that are ICW with known MRCAs that OVERLAP the same segment. This is NOT recommended for "
                           "Endogamy families!  There will be errors in assignments so BACKUP before proceeding! "));
    // "No" leaves out the first two generations, as the question says.
    const int lowest = Ask(QStringLiteral("Skip 1st 2 Generations?"),
                           QStringLiteral("Do you want to include the MRCA Triangulation matches from the 1st two "
                                          "generations?"),
                           QStringLiteral("If no, the MRCA triangulations for generation 1-3 will be skipped."))
                           ? 1
                           : 3;
    app().SetPointer(App::Pointer::Wait);
    bool found = false;
    Cleanup::MrcaCounts counts;
    if (!InTransaction([&](Database& db) { return Cleanup::AssignMrcaGroups(db, lowest, icw, &found, &counts); }))
        return;
    // found is false when there are no known segments to take names from. That is no failure: the
    // transaction has ended normally with nothing assigned, and the message differs from a run
    // that found some but assigned 0.
    if (!found) {
        Say(QStringLiteral("None found"));
        return;
    }
    Say(n(counts.triangulation) + QStringLiteral(" triangulation and ") + n(counts.icw) +
        QStringLiteral(" ICW goups assigned."));
}

// --- automatic merge ---

void DatabaseCleanup::AutoMergeRoutine()
{
    // Runs up to two passes, first by e-mail and then by name, with a question before each. Each
    // pass is a transaction of its own, so a "No" to the second question, or a failure in the name
    // pass, leaves the e-mail merges in place.
    if (!Ask(QStringLiteral("Merge Like Relatives?"),
             QStringLiteral("Do you want to merge Relative records where there are overlapping DNA segments and either "
                            "the name or email are identical?"),
             NoReview))
        return;
    if (!Ask(QStringLiteral("Identical Emails?"),
             QStringLiteral("On the first pass, the Relative records with identical emails will be examined.  This can "
                            "run a very long time so be patient.  Continue?"),
             NoReview))
        return;
    // False after a failure and also when no relative has an e-mail address; in both cases the
    // name pass is not offered.
    if (!MergePass(true))
        return;
    if (!Ask(QStringLiteral("Identical Names?"),
             QStringLiteral("On the this pass, the Relative records with identical names will be examined.  This can "
                            "run a very long time so be patient.  Continue?"),
             NoReview))
        return;
    MergePass(false);
}

// Compares relatives with equal keys two at a time and merges those whose segments agree as well.
// The key alone is not enough, because different people may share a name or an address. Returns
// true when the pass was committed and there were keys to compare, even if no pair was merged.
bool DatabaseCleanup::MergePass(bool byEmail)
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    bool found = false;
    qint64 common = 0, mismatches = 0, merges = 0;
    MergeContainer* panel = mainWindow().RelativePage() ? mainWindow().RelativePage()->MergeRelatives() : nullptr;
    // The pass is one transaction, committed before its counts are shown; a merge that
    // fails (the panel reports it) takes the whole pass back and is never counted.
    const bool done = InTransaction([&](Database& db) -> DbError {
        QVector<Cleanup::MergeEntry> entries;
        DbError e = byEmail ? Cleanup::EmailEntries(db, &found, &entries) : Cleanup::NameEntries(db, &found, &entries);
        // With no keys the work ends without an error, so the transaction is still committed;
        // found then tells the code below which message to show.
        if (e.failed() || !found)
            return e;
        // Sorting brings equal keys together, and each neighbouring pair is handled from the end
        // of the list. For three records A, B and C with one key, the pairs are C kept with B
        // merged, then B kept with A merged.
        const QVector<Cleanup::MergePair> pairs = Cleanup::PairEntries(std::move(entries), &common);
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const Cleanup::MergePair& p = pairs.at(i);
            Yield::progress(i, pairs.size());
            // Both records are read afresh for each pair, because an earlier merge of this pass
            // may have changed or removed them. If B was merged into C, the next pair no longer
            // finds B and is passed over without being counted as a mismatch.
            QueryResult kept = db.query(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {p.kept});
            if (kept.failed())
                return kept.error;
            if (!kept.hasRows())
                continue;
            QueryResult merged = db.query(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {p.merged});
            if (merged.failed())
                return merged.error;
            if (!merged.hasRows())
                continue;
            bool agree = false;
            // Both must have the same number of segments, from 1 to 5, and these must meet. Two
            // and two can agree; two and three cannot, nor can six and six, or two relatives with
            // no segments at all.
            e = Cleanup::CommonSegments(db, p.kept, p.merged, &agree);
            if (e.failed())
                return e;
            if (!agree) {
                ++mismatches;
                continue;
            }
            // The order of the arguments matters: the record to be merged comes first, the one to
            // be kept second. Swapping them would reverse which of the two the panel is told to
            // keep.
            if (!panel || !panel->AutoMerge(*merged.rows, *kept.rows))
                return {kAlreadyReported, QString()};
            ++merges;
        }
        return {};
    });
    a.SetPointer(App::Pointer::Finger);
    if (!done)
        return false;
    // Tells "no relative has such a key" from "there are keys, but no two are equal". The second
    // case goes on to the report below, with counts of 0.
    if (!found) {
        Say(byEmail ? QStringLiteral("No common emails found") : QStringLiteral("No common names found"));
        return false;
    }
    // The last two counts need not add up to the first: with 3 common keys, 1 mismatch and 1
    // merge, the remaining pair was passed over because one of its records no longer existed.
    Say((byEmail ? QStringLiteral("Common Emails Found: ") : QStringLiteral("Common Names Found: ")) + n(common) +
        QStringLiteral("~~Segment Mismatch: ") + n(mismatches) + QStringLiteral("~~Total Merges: ") + n(merges));
    return true;
}

// --- Ahnentafel routines ---

void DatabaseCleanup::LockAhnentafels()
{
    if (!Ask(QStringLiteral("Lock Ahnentafels?"), QStringLiteral("Do you want lock all Relative Ahnentafels?"),
             QStringLiteral("If yes, this will prevent future imports from automatically updating the Ahnentafel.  It "
                            "does not affect Relatives without Ahnentafels.")))
        return;
    app().SetPointer(App::Pointer::Wait);
    // Sequence 1 is the root row of a tree, so this asks whether at least one relative has an
    // Ahnentafel to lock.
    if (!Anything(QStringLiteral("SELECT 1 FROM Ahnentafel WHERE Sequence = 1"), QStringLiteral("None found")))
        return;
    if (InTransaction(Cleanup::LockAhnentafels))
        Say(QStringLiteral("Ahnentafels Locked"));
}

void DatabaseCleanup::UnlockAhnentafels()
{
    if (!Ask(QStringLiteral("Unlock Ahnentafels?"), QStringLiteral("Do you want unlock all Relative Ahnentafels?"),
             QStringLiteral("If yes, future imports may overwrite currently loaded Ahnentafels.")))
        return;
    app().SetPointer(App::Pointer::Wait);
    // Looks for relatives and not for trees, unlike the check before locking: the lock belongs to
    // the relative.
    if (!Anything(QStringLiteral("SELECT 1 FROM Relatives"), QStringLiteral("None found")))
        return;
    if (InTransaction(Cleanup::UnlockAhnentafels))
        Say(QStringLiteral("Ahnentafels Unlocked"));
}

void DatabaseCleanup::AssignAhnentafelGroupNames(bool all)
{
    const QString question =
        all ? QStringLiteral("This routine will assign group names to all Relative Ahnentafels in the database.  Group "
                             "name format is surname-surname.  Continue?")
            : QStringLiteral("This routine will assign group names to all Unlocked Ahnentafels in the database.  Group "
                             "name format is surname-surname.  Continue?");
    if (!Ask(QStringLiteral("Assign Group Names?"), question,
             QStringLiteral("This routine may run a very, very long time depending on the number of Relative "
                            "ahnentafels found.")))
        return;
    // When RunRoutine calls this method, the page is already disabled and this object changes
    // nothing. It matters to a caller that comes another way, and so does the command text below,
    // which repeats the captions of the catalogue.
    const Busy busy(this, &m_running);
    m_command = all ? QStringLiteral("Assign Group Names to All Ahnentafels")
                    : QStringLiteral("Assign Group Names to Unlocked Ahnentafels");
    app().SetPointer(App::Pointer::Wait);
    const std::optional<bool> any = Found(QStringLiteral("SELECT 1 FROM Ahnentafel WHERE Sequence = 1"));
    // No tree, or a failed check, ends the routine here. A failure has been reported by Found, and
    // an absence of trees is passed over without a message.
    if (!any || !*any) {
        app().SetPointer(App::Pointer::Finger);
        return;
    }
    // All trees are named in one transaction, so a failure at one of them takes back the names and
    // locks of those before it.
    if (InTransaction([all](Database& db) { return Cleanup::AssignTreeGroupNames(db, all); }))
        Say(QStringLiteral("Finished"));
}

void DatabaseCleanup::RemoveTreesWithoutParents()
{
    if (!Ask(QStringLiteral("Cleanup Ahnentafels?"), QStringLiteral("Do you want remove all Relative Ahnentafels without Parents?"),
             QStringLiteral("If yes, ahnentafels will be deleted where there is not a sequence number of 2 or 3.  "
                            "Backup first!")))
        return;
    app().SetPointer(App::Pointer::Wait);
    // Any row of a tree will do for this check. In Ahnentafel numbering 1 is the person, 2 the
    // father and 3 the mother, so a tree that holds row 1 alone is one that the routine removes.
    if (!Anything(QStringLiteral("SELECT 1 FROM Ahnentafel"), QStringLiteral("None found")))
        return;
    qint64 removed = 0;
    if (InTransaction([&](Database& db) { return Cleanup::RemoveTreesWithoutParents(db, &removed); }))
        Say(QStringLiteral("Ahnentafels removed:  ") + n(removed));
}
