/*
 * Shows the pedigree of the current profile as a list and writes cell edits, menu commands and
 * pasted pedigrees back to ProfileAhnentafel. Entries are tied together by Ahnentafel number
 * alone: the father of n is 2n, the mother 2n + 1. LoadAncestors fills the model from the table,
 * each row's tag holding its table id, and the commands that change the pedigree mostly end by
 * calling it again. A paste starts in ImportAncestorAhnentafel and comes back through ClearList,
 * AddRow, Store and Stored, which share storeState(). Spellings live both in a map in memory and
 * in a table, so a transaction that may add some is followed by a save or a reload of the map.
 */
#include "pages/ancestors/AncestorContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "import/trees/GedcomImport.h"
#include "import/trees/PedigreeNames.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/ancestors/AncestorListModel.h"
#include "pages/ancestors/AncestorWindows.h"
#include "pages/ancestors/PedigreeWork.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "platform/ResizeMyControls.h"
#include "rules/Ancestors.h"
#include "rules/Groups.h"
#include "rules/NameRules.h"
#include "rules/StandardSurnames.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "shared/TextMemo.h"
#include "shared/WritesFor.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/ShownResult.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace {

// Names the page in its transactions and database error reports; the heading label above the list
// has a literal of its own.
const QString kTitle = QStringLiteral("Ancestor List");

// New spellings met on the way are stored with the pedigree's surnames, or forgotten
// with them when those were rolled back.
void keepSpellings(bool stored, bool mapChanged)
{
    // With an unchanged map there is nothing to write and nothing to undo, so both the save and
    // the reload are spared.
    if (!mapChanged)
        return;
    if (stored)
        app().SaveMySurnames();
    else
        app().LoadMySurnames();
}

// Column 9: the surname without "_", ",", "?" and double blanks.
QString cleanedSurname(const QString& stored)
{
    // The double blank comes last in the list because removing a mark can create one. A pair of
    // blanks is removed whole, not shortened to one: "Van _ Dyke" becomes "Van  Dyke" and then
    // "VanDyke". A surname of nothing but underscores ends up empty.
    QString surname = stored;
    for (const char* p : {"_", ",", "?", "  "})
        surname.replace(QLatin1String(p), QString());
    return surname.trimmed();
}

// A stored flag as the list reads it: a number other than 0, or a text other than "0" and
// "false" (an empty one is false too).
bool flagOf(const StreamRow& r, int i)
{
    const QByteArrayView t = r.utf8(i);
    if (t.isEmpty() || t == "0" || QString::fromUtf8(t).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Text that is not a number counts as set, so "True" gives true, while "0.0" gets past the
    // first test, is read as the number 0 and gives false.
    bool number = false;
    const double v = QString::fromUtf8(t).toDouble(&number);
    return !number || v != 0;
}

// The distinct title-cased surnames of a profile's pedigree: each stored surname is split
// at its commas, trimmed and kept when not empty, sorted ignoring case, the first of each
// spelling kept. Callers run it inside their transaction, so it never yields; a pedigree
// repeats most surnames, and each spelling is split and sorted once.
DbError pedigreeSurnames(Database& db, qint64 profileId, QStringList* out)
{
    QStringList pieces;
    QSet<QString> seen;
    TextMemo titleCase(&Globals::ToTitleCase);
    const DbError e = db.stream(QStringLiteral("SELECT Surname FROM ProfileAhnentafel WHERE ProfileId = ?"), {profileId},
                                [&](const StreamRow& r) {
                                    const QString& name = titleCase(r.text(0));
                                    // The set holds whole stored values, not their pieces. "Smith"
                                    // and "Smith, Jones" are therefore both split and put Smith
                                    // into the list twice; SortedUniqueIgnoringCase drops the
                                    // repeat at the end.
                                    if (seen.contains(name))
                                        return true;
                                    seen.insert(name);
                                    for (const QString& p : name.split(QLatin1Char(','))) {
                                        const QString t = p.trimmed();
                                        if (!t.isEmpty())
                                            pieces << t;
                                    }
                                    return true;
                                });
    // After a failed read the caller's list is left as it was, so the error has to be tested
    // before the list is used.
    if (e.failed())
        return e;
    *out = Globals::SortedUniqueIgnoringCase(std::move(pieces));
    return {};
}

// These texts are the menu labels and also the command keys: AncestorList_ContextualMenuAction
// compares the chosen text with them, ignoring case. Each must therefore differ from the others in
// more than case, and a changed wording changes label and key together.
const QString kPedigreeChart = QStringLiteral("Pedigree Chart");
const QString kParental = QStringLiteral("Parental Confirmation");
const QString kDirectLine = QStringLiteral("Show Direct Line");
const QString kShowAncestors = QStringLiteral("Show Ancestors");
const QString kAddProfilePerson = QStringLiteral("Add Profile Person");
const QString kAddFather = QStringLiteral("Add Father");
const QString kAddMother = QStringLiteral("Add Mother");
const QString kImportAll = QStringLiteral("Import Pedigree Thief Ahnentafel");
const QString kImportSelected = QStringLiteral("Import Ahnentafel for Selected Ancestor");
const QString kUpdateMrcas = QStringLiteral("Update MRCAs");
const QString kSetupGroups = QStringLiteral("Setup Group Names");
const QString kCopy = QStringLiteral("Copy Ancestor List to Clipboard");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");
const QString kRemoveEntry = QStringLiteral("Remove Entry");
const QString kRemoveOld = QStringLiteral("Remove All Ancestors over 10 Generations Back");

// The data, not the label, is what the context menu handler reads back after the menu has closed.
// An action without data yields an empty command, which the handler drops.
QAction* addCommand(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

} // namespace

// The list's look: row text by side, the row of the page's current number in the
// selection colour, the shared backgrounds elsewhere.
class AncestorRowDelegate : public ListRowDelegate
{
public:
    AncestorRowDelegate(AncestorContainer* page, QObject* parent) : ListRowDelegate(BothRules, parent), m_page(page)
    {
        setTextColor([this](const QModelIndex& index) { return m_page->RowTextColor(index.row()); });
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.isValid() && index.row() < index.model()->rowCount()) {
            painter->fillRect(option.rect, m_page->RowBackgroundColor(index.row()));
            // Goes past ListRowDelegate::paint to the Qt base class, so that the fill just made
            // stays the row's background. Only indexes outside the rows take the shared delegate's
            // own painting below.
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        ListRowDelegate::paint(painter, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // An edit reported by the model while the flag is up came from the cell editor. The
        // constructor's onEdited handler tests the flag to decide between storing at once and
        // storing later, so it must be raised before the base call and lowered right after it.
        auto* rows = qobject_cast<AncestorListModel*>(model);
        if (rows)
            rows->fromEditor = true;
        ListRowDelegate::setModelData(editor, model, index);
        if (rows)
            rows->fromEditor = false;
    }

private:
    // Not owned. The delegate is a child of the list, which sits inside this page, so the page is
    // there whenever a row is painted.
    AncestorContainer* m_page;
};

// What a running store of pasted rows knows of the pedigree: the entries by number.
struct AncestorStoreState
{
    // Filled by SaveAhnentafel with the entries already stored and extended by AddAncestorRow with
    // each one it inserts, so a parent finds its child here without a query.
    QHash<qint64, PedigreeWork::Entry> bySeq;
    bool listTaken = false; // the list holds pasted rows
    // Raised by Stored(). ImportAncestorAhnentafel reads it afterwards to choose between keeping
    // the result and restoring the map and the list.
    bool stored = false;
};

namespace {
// One state for the whole program, not one for each page, so it serves a single paste at a time.
// ImportAncestorAhnentafel resets it before the import window opens and again when the import is
// over.
AncestorStoreState& storeState()
{
    static AncestorStoreState s;
    return s;
}
} // namespace

AncestorContainer::AncestorContainer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AncestorContainer"));
    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    // The design size of the page. Event_Open gives the same 1240 by 570 to ResizeMyControls as
    // its starting point, so the two places must change together.
    m_Rectangle1->setGeometry(0, 0, 1240, 570);
    m_Rectangle1->setFillColor(QColor(0xEC, 0xEC, 0xEC));

    m_AncestorData1 = Look::PlaceLabel(m_Rectangle1, "AncestorData1", {10, 10, 1222, 20}, QStringLiteral("Ancestor List"),
                                       Look::georgia(true, false), Qt::AlignCenter);

    m_model = new AncestorListModel(this);
    m_AncestorList = Look::PlaceList(m_Rectangle1, "AncestorList", {10, 31, 1222, 502}, m_model,
                                     QAbstractItemView::ExtendedSelection, 20);
    m_AncestorList->setAccessibleName(QStringLiteral("Ancestor List"));
    m_AncestorList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // fitColumns reads this property back on showing and resizing. It has one entry for each of
    // the 13 columns in cell order, with 0 at the hidden columns 6 and 9 to 12, so a column that
    // is added, moved or made visible needs its entry changed here too.
    m_AncestorList->setProperty("ColumnWidths", QStringLiteral("6%,15%,5%,21%,5%,21%,0,13%,*,0,0,0,0"));
    for (int c : {6, 9, 10, 11, 12})
        m_AncestorList->setColumnHidden(c, true);
    // The view never opens an editor by itself. AncestorList_CellClick calls edit() instead, which
    // lets it leave out the number column.
    m_AncestorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_AncestorList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_AncestorList->horizontalHeader()->setSortIndicatorShown(false);
    m_AncestorList->setSortingEnabled(true);
    m_AncestorList->setItemDelegate(new AncestorRowDelegate(this, m_AncestorList));
    m_model->onEdited = [this](int row, int column) {
        // An edit handed over by the list's editor is stored once the editor has closed:
        // storing may reload the list.
        if (m_model->fromEditor) {
            // Only the row and column numbers are carried over to the later call, so
            // AncestorList_CellAction checks both against the list as it stands when it runs.
            Yield::later(this, [this, row, column] { AncestorList_CellAction(row, column); });
            return;
        }
        AncestorList_CellAction(row, column);
    };

    m_NameSearch = new CustomTextField(m_Rectangle1);
    m_NameSearch->setObjectName(QStringLiteral("NameSearch"));
    m_NameSearch->setGeometry(20, 540, 316, 22);
    m_NameSearch->setFont(Look::georgia());
    m_NameSearch->setPlaceholderText(QStringLiteral("Enter Partial Name to Search and Press Enter"));
    m_NameSearch->installEventFilter(this);

    auto radio = [this](const char* name, const QRect& place, const QString& text, const QString& help) {
        auto* r = new CustomRadioButton(m_Rectangle1);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(place);
        r->setFont(Look::georgia());
        r->setText(text);
        r->Help = help;
        return r;
    };
    m_btnMaternal = radio("btnMaternal", {372, 540, 89, 20}, QStringLiteral("Maternal"),
                          QStringLiteral("Show maternal ancestors of selected profile"));
    m_btnPaternal = radio("btnPaternal", {473, 540, 86, 20}, QStringLiteral("Paternal"),
                          QStringLiteral("Show paternal ancestors of selected profile"));
    m_btnBoth = radio("btnBoth", {571, 540, 60, 20}, QStringLiteral("Both"), QStringLiteral("Show all ancestors of selected profile"));
    m_btnXList = radio("btnXList", {643, 540, 69, 20}, QStringLiteral("X List"),
                       QStringLiteral("Show ancestors of selected profile on X inheritance path"));
    auto* sides = new QButtonGroup(this);
    for (CustomRadioButton* r : {m_btnMaternal, m_btnPaternal, m_btnBoth, m_btnXList}) {
        sides->addButton(r);
        // A click on the radio already checked reloads too.
        connect(r, &QAbstractButton::clicked, this, &AncestorContainer::LoadAncestors);
    }
    // setChecked emits toggled but not clicked, so this preselection does not start a load while
    // the page is still being built.
    m_btnBoth->setChecked(true);

    m_btnUpdateSurnames = PlaceButton(m_Rectangle1, "btnUpdateSurnames", {914, 540, 174, 22},
                                      QStringLiteral("Update Surnames"), QString());
    m_btnLoadGedcom = PlaceButton(m_Rectangle1, "btnLoadGedcom", {1100, 540, 120, 22}, QStringLiteral("Load Gedcom"),
                                  QStringLiteral("Load gedcom file to populate ancestors and surnames"));
    m_ResizeMyControls1 = new ResizeMyControls(this);

    connect(m_btnLoadGedcom, &CustomButton::MouseUp, this, &AncestorContainer::btnLoadGedcom_MouseUp);
    connect(m_btnUpdateSurnames, &CustomButton::MouseUp, this, &AncestorContainer::btnUpdateSurnames_MouseUp);
    connect(m_AncestorList, &QAbstractItemView::clicked, this, &AncestorContainer::AncestorList_CellClick);
    connect(m_AncestorList, &QAbstractItemView::doubleClicked, this, &AncestorContainer::AncestorList_DoubleClick);
    connect(m_AncestorList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* menu = new QMenu(this);
        AncestorList_ConstructContextualMenu(menu);
        // The menu owns its actions, so the command text is copied out before the menu is deleted,
        // and the command runs only after that. The QPointer turns null if the action is destroyed
        // while exec is still running.
        QPointer<QAction> chosen = menu->exec(m_AncestorList->viewport()->mapToGlobal(at));
        const QString command = chosen ? chosen->data().toString() : QString();
        delete menu;
        if (!command.isEmpty())
            AncestorList_ContextualMenuAction(command);
    });
}

AncestorContainer::~AncestorContainer() = default;

// showEvent runs this on the first showing. Until then resizeEvent leaves the controls at their
// design places, because SizAll must not run before Init.
void AncestorContainer::Event_Open()
{
    m_opened = true;
    m_ResizeMyControls1->Init(this, 1240, 570);
}

void AncestorContainer::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Event_Open();
    QWidget::showEvent(event);
    fitColumns();
}

void AncestorContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        m_ResizeMyControls1->SizAll(this);
    fitColumns();
}

bool AncestorContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The key is only observed. The base class's answer is returned, so the text field still
    // handles the release itself.
    if (watched == m_NameSearch && event->type() == QEvent::KeyRelease)
        NameSearch_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

// Interactive header sections keep their size when the list grows or shrinks, so the widths have
// to be applied again after each show and resize.
void AncestorContainer::fitColumns()
{
    Globals::SetColumnWidths(*m_AncestorList, m_AncestorList->property("ColumnWidths").toString());
}

int AncestorContainer::selectedRow() const
{
    const QItemSelectionModel* sel = m_AncestorList->selectionModel();
    if (!sel)
        return -1;
    // selectedRows promises no order, so the smallest row number is sought: with rows 7, 3 and 5
    // selected the answer is 3. A command on a single entry thus acts on the topmost selected row.
    int first = -1;
    for (const QModelIndex& i : sel->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    if (first < 0 && sel->currentIndex().isValid() && sel->isRowSelected(sel->currentIndex().row(), {}))
        first = sel->currentIndex().row();
    // A row number at or past the model's count is answered with -1, so callers may use any result
    // from 0 upward without checking it again.
    return first >= 0 && first < m_model->rowCount() ? first : -1;
}

qint64 AncestorContainer::seqOf(int row) const
{
    // Read from the text of the number cell, not from the row's seq field. Callers treat a result
    // below 1 as an entry without a usable Ahnentafel number.
    return Text::leadingInteger(m_model->cell(row, ColSeq));
}

// Calls are not counted: false sets the finger pointer whatever was shown before, so the end of an
// inner wait also ends the outer one.
void AncestorContainer::setCursorWait(bool wait)
{
    app().SetPointer(wait ? App::Pointer::Wait : App::Pointer::Finger);
}

// --- notifications, reload ---

void AncestorContainer::OnProfileChange()
{
    LoadAncestors();
}

std::function<void()> AncestorContainer::ShownNow()
{
    return rowsShownNow({m_AncestorList});
}

void AncestorContainer::OnPageChange()
{
    OnProfileChange();
}

void AncestorContainer::ClearForm()
{
    ++m_loadRun; // a reload still listing stops
    m_model->clear();
}

void AncestorContainer::LoadAncestors()
{
    // Without a current profile the rows on show stay as they are; emptying the list is the work
    // of ClearForm.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    App& a = app();
    // The loop below yields, and input handled meanwhile can start another reload or clear the
    // list. Each of these raises the number, so an older run sees that it no longer matches and
    // stops before it fills the model.
    const quint64 run = ++m_loadRun;
    const int selected = selectedRow();
    // RowBackgroundColor paints the row with this number in the selection colour, and the scroll
    // at the end is measured from it. It is 0 when nothing is selected.
    CurrentSeq = selected >= 0 ? seqOf(selected) : 0;
    // The row the user is on is found again by its entry after the refill, so a window that
    // closes, or a reset, leaves the keys and the reader where they were.
    const QModelIndex current = m_AncestorList->currentIndex();
    const int keptRow = current.isValid() ? current.row() : selected;
    const QString keptTag = keptRow >= 0 && keptRow < m_model->rowCount() ? m_model->row(keptRow).tag : QString();
    const int keptColumn = current.isValid() ? current.column() : 0;
    const bool keptSelected =
        keptRow >= 0 && m_AncestorList->selectionModel() && m_AncestorList->selectionModel()->isRowSelected(keptRow, {});
    // A GEDCOM import window still open owns the staging rows; they are converted once it
    // has closed.
    if (!GedcomWindow) {
        if (a.GetData(QStringLiteral("SELECT Id FROM Ancestors WHERE Generation = 0 LIMIT 1"))) {
            // The upgrade shows a message and yields between profiles, so a newer reload may have
            // begun, and even finished, before it returns.
            UpgradeAncestors();
            if (run != m_loadRun)
                return;
        }
    }
    // Emptied before the read, so a profile without entries, or a failed read, leaves an empty
    // list and not the rows of the profile shown before.
    m_model->clear();
    // The entries are read straight from the statement, as texts and numbers, and made into
    // rows after the read, so the list costs little more than its query.
    struct Entry
    {
        qint64 id, seq, generation;
        QString surname, name, birthDate, birthPlace, deathDate, deathPlace, standard, group;
        bool isM, isP, isXM, isXP;
    };
    QVector<Entry> entries;
    const qint64 found = Globals::StreamRows(
        QStringLiteral("SELECT Id, Seq, Generation, Surname, Name, Birth_Date, Birth_Location, Death_Date, "
                       "Death_Location, isMaternal, isPaternal, isXM, isXP, StandardSurname, GrpName "
                       "FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Seq, Id"),
        {profile}, [&](const StreamRow& r) {
            // Columns are taken by position and put in the order of the fields of Entry: texts 3
            // to 8, then 13 and 14 for standard surname and group, then the flags 9 to 12. A
            // column inserted in the middle of the query would shift all those after it.
            entries.append({r.integer(0), r.integer(1), r.integer(2), r.text(3), r.text(4), r.text(5), r.text(6),
                            r.text(7), r.text(8), r.text(13), r.text(14), flagOf(r, 9), flagOf(r, 10), flagOf(r, 11),
                            flagOf(r, 12)});
        });
    if (found <= 0)
        return;
    // The two existence tests of every row, from two key sets read once.
    QSet<QString> narratives;
    // Group names are compared in lower case, here and in the lookup below, so "SMITH-Jones" in
    // one table meets "Smith-Jones" in the other. GetData gives null when there is no row, which
    // leaves the set empty.
    if (auto n = a.GetData(QStringLiteral("SELECT DISTINCT GrpName FROM Narratives")))
        for (; !n->eof(); n->next())
            narratives.insert(n->text(QStringLiteral("GrpName")).toLower());
    QSet<qint64> documents;
    if (auto d = a.GetData(QStringLiteral("SELECT DISTINCT Seq FROM WorkingDocuments WHERE ProfileId = ?"), {profile}))
        for (; !d->eof(); d->next())
            documents.insert(d->integer(QStringLiteral("Seq")));
    const bool paternal = m_btnPaternal->isChecked(), maternal = m_btnMaternal->isChecked(), xList = m_btnXList->isChecked();
    const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
    // A pedigree repeats its dates, surnames and groups: each is made once.
    TextMemo years(&Globals::ToYear), surnames(&cleanedSurname);
    QHash<QString, bool> hasNarrative;
    QVector<AncestorListModel::Row> list;
    list.reserve(entries.size());
    for (const Entry& e : std::as_const(entries)) {
        // The sides do not exclude each other: an entry with both flags set appears under Maternal
        // and under Paternal, and X List accepts either X flag.
        const bool shown = paternal ? e.isP : maternal ? e.isM : xList ? (e.isXM || e.isXP) : true;
        if (shown) {
            // The answer is remembered for each group as spelled, which saves lowering the same
            // name again and again. The iterator stays good until the cells are built, since
            // nothing is inserted into the hash in between.
            auto narrative = hasNarrative.constFind(e.group);
            if (narrative == hasNarrative.cend())
                narrative = hasNarrative.insert(e.group, narratives.contains(e.group.toLower()));
            AncestorListModel::Row r;
            r.seq = e.seq;
            r.tag = QString::number(e.id);
            r.storedName = e.name;
            // The cells stand in the order of the Col numbers, and other methods address them by
            // those. The seventh is the side: "0" for both, "1" for maternal only and "2" for the
            // rest, so an entry with neither flag also gets "2".
            r.cells = QStringList{QString::number(r.seq),
                                  Globals::ToPrivitizedName(r.storedName),
                                  years(e.birthDate),
                                  e.birthPlace,
                                  years(e.deathDate),
                                  e.deathPlace,
                                  e.isM && e.isP ? QStringLiteral("0") : (e.isM ? QStringLiteral("1") : QStringLiteral("2")),
                                  e.group,
                                  e.standard,
                                  surnames(e.surname),
                                  QString::number(e.generation),
                                  *narrative ? yes : no,
                                  documents.contains(r.seq) ? yes : no};
            list << std::move(r);
        }
        Yield::maybe();
        if (run != m_loadRun)
            return; // a newer reload took over
    }
    entries.clear();
    // In Ahnentafel order (the query's already), with one reset of the list.
    std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.seq < y.seq; });
    m_model->setRows(std::move(list));
    // The refill undoes any order chosen by a click on a header, so the sort arrow goes back to
    // the number column.
    m_AncestorList->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // The tag is the table id, which stays the same when rows move. An entry that was deleted or
    // filtered out is not found, and the list is then left without a current row. A row that was
    // current but not selected becomes current again without being selected.
    for (int r = 0; !keptTag.isEmpty() && r < m_model->rowCount(); ++r) {
        if (m_model->row(r).tag != keptTag)
            continue;
        const auto how = keptSelected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                      : QItemSelectionModel::NoUpdate;
        m_AncestorList->selectionModel()->setCurrentIndex(m_model->index(r, keptColumn), how);
        break;
    }
    // After the row is found again, which scrolls to it: the list shows five rows above it.
    ScrollIt(CurrentSeq - 5);
}

// Only an exact match scrolls. With entry 40 selected LoadAncestors asks for 35, and when no row
// carries 35 the view stays where it is.
void AncestorContainer::ScrollIt(qint64 seq)
{
    const QString number = QString::number(seq);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->cell(r, ColSeq) == number) {
            // After a refill the view lays its rows out later; the scroll range must know them now.
            m_AncestorList->doItemsLayout();
            m_AncestorList->scrollTo(m_model->index(r, 0), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void AncestorContainer::UpgradeAncestors()
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    // Remembers whether the journal is switched here, so that the end undoes exactly what the
    // start did. A return added between the two switches would have to switch back as well.
    const bool journal = !(a.Options && a.Options->UseMemoryJournal);
    // The fast journal, as the setting gives it: safe against a killed program.
    if (journal)
        a.db->setJournal(true);
    // Applies to all profiles, not just the current one, and comes before any numbering, so
    // nothing beyond generation 15 reaches a pedigree.
    a.dbExecute(QStringLiteral("Delete from Ancestors where Generation > 15"));
    // Only a profile with a root among the staging rows can be numbered; the rows of one
    // without (a copy that ended early) are kept for a later run instead of being lost.
    auto profiles = a.GetData(QStringLiteral("SELECT DISTINCT ProfileId FROM Ancestors WHERE Generation = 0 "
                                             "ORDER BY ProfileId"));
    if (profiles) {
        Globals::ShowMsg(this,
                         QStringLiteral("Please wait while the Ancestor list is being upgraded to an Ahnentafel.  "
                                        "Press Okay to continue."),
                         QString());
        // A command: another database opened between two profiles would be upgraded with
        // this one's profile numbers.
        const Yield::Busy command(QStringLiteral("Upgrading the Ancestor list"));
        setCursorWait(true);
        // Each profile's pedigree and the removal of its staging rows are one step; after a
        // failure the remaining rows stay for the next run, which starts that profile over.
        for (bool ok = true; ok && !profiles->eof(); profiles->next()) {
            const qint64 profile = profiles->integer(QStringLiteral("ProfileId"));
            ok = Globals::InOneTransaction(kTitle, [&](Database& db) {
                DbError e = GedcomImport::UpgradeAncestors(db, profile);
                if (!e.failed())
                    e = db.exec(QStringLiteral("Delete from Ancestors where ProfileId = ?"), {profile});
                return e;
            });
            Yield::maybe();
        }
        setCursorWait(false);
        UpdateDropDownList();
    }
    if (journal)
        a.db->setJournal(false);
}

// --- buttons ---

void AncestorContainer::btnLoadGedcom_MouseUp()
{
    App& a = app();
    if (Globals::CurrentProfileId() < 1) {
        Globals::ShowMsg(nullptr, QStringLiteral("Add Profile before loading gedcom"), QString());
        return;
    }
    if (a.mainSeam() && a.mainSeam()->isImportRunning())
        return;
    if (GedcomWindow)
        return; // one window at a time; the button is not reached while it is modal
    // The member stays set for as long as the modal window runs, which is how LoadAncestors knows
    // to leave the staging rows alone. It must be null again afterwards, or the button would do
    // nothing from then on.
    GedcomWindow = new NewGedcomImport();
    Globals::ShowWindow(GedcomWindow);
    delete GedcomWindow.data();
    GedcomWindow = nullptr;
}

void AncestorContainer::btnUpdateSurnames_MouseUp()
{
    App& a = app();
    if (Globals::CurrentProfileId() < 1) {
        Globals::ShowMsg(nullptr, QStringLiteral("Add Profile first"), QString());
        return;
    }
    if (a.mainSeam() && a.mainSeam()->isImportRunning())
        return;
    if (SurnameWindow)
        return;
    SurnameWindow = new UpdateSurnames();
    SurnameWindow->Event_Open();
    Globals::ShowWindow(SurnameWindow);
    delete SurnameWindow.data();
    SurnameWindow = nullptr;
}

// --- the list: editing, search, paint, double-click, line view ---

void AncestorContainer::AncestorList_CellClick(const QModelIndex& index)
{
    // The number column cannot be edited: an entry's parents, child and descent are all worked out
    // from its number.
    if (!index.isValid() || index.column() == ColSeq || index.row() >= m_model->rowCount())
        return;
    m_AncestorList->edit(index);
}

void AncestorContainer::AncestorList_CellAction(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= ColumnCount)
        return;
    const qint64 id = m_model->row(row).tag.toLongLong();
    const QString text = m_model->cell(row, column);
    // Hands back the text that the cases below put into the cell, so the list shows the answer of
    // the write and not simply what was typed.
    auto write = [&](const char* field, const QString& value) {
        return Globals::SetProfileAhnentafelField(id, QLatin1String(field), value);
    };
    switch (column) {
    // The cell may show a privatized form, so the stored name is kept apart in storedName. If the
    // typed name yields a surname, that is written too, while a standard surname already present
    // is kept and only an empty one is filled in. Without a surname the case ends after the name.
    case ColName: {
        const QString stored = write("Name", text);
        m_model->rowRef(row).storedName = stored;
        m_model->setCell(row, ColName, Globals::ToPrivitizedName(stored));
        UpdateDropDownList(); // the MRCA choices show the name
        const QString surname = Globals::SurnameOfStoredName(text);
        if (surname.isEmpty())
            break;
        write("Surname", surname);
        if (m_model->cell(row, ColStdSurname).isEmpty())
            m_model->setCell(row, ColStdSurname, write("StandardSurname", Globals::ToStdSurname(surname)));
        Globals::SaveMySurname(surname, m_model->cell(row, ColStdSurname));
        UpdateNewProfileSurnames();
        break;
    }
    case ColBorn:
        m_model->setCell(row, column, write("Birth_Date", text));
        break;
    case ColBirthPlace:
        m_model->setCell(row, column, write("Birth_Location", text));
        break;
    case ColDied:
        m_model->setCell(row, column, write("Death_Date", text));
        break;
    case ColDeathPlace:
        m_model->setCell(row, column, write("Death_Location", text));
        break;
    // UpdateGroupName can answer with the former group, for instance when the user declines to
    // replace it, so the cell takes its answer and not the typed text.
    case ColGroup:
        m_model->setCell(row, column, Globals::NoQuote(UpdateGroupName(id, text)));
        break;
    // This can reach far beyond the row: UpdateStdName may rewrite the whole paternal line and
    // reload the list. For that reason no cell is set here, and the row number must not be used
    // afterwards.
    case ColStdSurname:
        UpdateStdName(row, Globals::NoQuote(text));
        break;
    default:
        break;
    }
}

void AncestorContainer::NameSearch_KeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString text = m_NameSearch->text();
    if (text.isEmpty() || m_model->rowCount() == 0)
        return;
    // Compares the names as shown, which may be privatized, from the top of the list each time. A
    // second Enter with the same text therefore finds the same row again.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (Globals::StartsWith(m_model->cell(r, ColName), text)) {
            m_AncestorList->selectRow(r);
            m_AncestorList->scrollTo(m_model->index(r, 0));
            // The row is found away from the keyboard, which stays on the search.
            AccessibleControls::TellShown(m_NameSearch, m_model->cell(r, ColSeq) + QLatin1Char(' ') +
                                                            m_model->cell(r, ColName));
            return;
        }
    }
    Globals::ShowMsg(this, text + QStringLiteral(" not found"), QString());
}

QColor AncestorContainer::RowTextColor(int row) const
{
    App& a = app();
    if (row < 0 || row >= m_model->rowCount())
        return a.ColorBlack;
    // Reads the side cell made by LoadAncestors: 1, maternal only, gives dark red, 2 gives dark
    // blue, and an entry on both sides stays black.
    const qint64 side = Globals::toInt(m_model->cell(row, ColSide));
    return side == 2 ? QColor(26, 26, 131) : (side == 1 ? QColor(126, 3, 3) : a.ColorBlack);
}

QColor AncestorContainer::RowBackgroundColor(int row) const
{
    App& a = app();
    // LoadAncestors sets CurrentSeq, so this marks the entry that was selected at the last reload,
    // even when the selection has since moved to another row.
    if (row >= 0 && row < m_model->rowCount() && m_model->cell(row, ColSeq) == QString::number(CurrentSeq))
        return a.ColorSelected;
    const QItemSelectionModel* sel = m_AncestorList->selectionModel();
    return Globals::RowBackground(row, sel && sel->isRowSelected(row, {}));
}

void AncestorContainer::AncestorList_DoubleClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    App& a = app();
    // One document window at a time. The old one is shut and the pointer emptied before a new one
    // is asked for, so a null answer does not leave the pointer on a closed window.
    Globals::ShutDown(a.DocumentAncestorWindow);
    a.DocumentAncestorWindow = nullptr;
    QWidget* window = AncestorWindows::current().DocumentAncestor(
        seqOf(row), Globals::ReformatName(m_model->row(row).storedName));
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    a.DocumentAncestorWindow = window;
    window->show();
}

void AncestorContainer::ShowAncestors()
{
    const int selected = selectedRow();
    if (selected < 0)
        return;
    setCursorWait(true);
    const qint64 s = seqOf(selected);
    // Clears the marks that Show Direct Line may have left on the rows.
    m_model->setAllBold(false);
    // From the last row to the first, so the indexes ahead stay valid.
    for (int r = m_model->rowCount() - 1; r >= 0; --r) {
        // The index of the selected row needs no adjusting: rows after it go first, and once r has
        // passed it, r stays smaller. Entry 5 leaves rows 5, 10, 11, 20 to 23 and so on. Only the
        // list is cut; the table is untouched, and LoadAncestors brings the rows back.
        if (r != selected && !Globals::IsAncestorOf(seqOf(r), s))
            m_model->removeRowAt(r);
        Yield::maybe();
    }
    setCursorWait(false);
}

// --- the menu ---

bool AncestorContainer::AncestorList_ConstructContextualMenu(QMenu* menu)
{
    auto* display = new QMenu(QStringLiteral("Display"), menu);
    auto* add = new QMenu(QStringLiteral("Add Relatives"), menu);
    auto* import = new QMenu(QStringLiteral("Import"), menu);
    auto* modify = new QMenu(QStringLiteral("Modify"), menu);
    auto* remove = new QMenu(QStringLiteral("Delete"), menu);
    auto* exportMenu = new QMenu(QStringLiteral("Export"), menu);
    const bool hasRows = m_model->rowCount() > 0;
    // An empty list offers just the two ways to begin a pedigree. selectedRow() is then -1, so the
    // block below cannot add the full import a second time.
    if (!hasRows) {
        addCommand(add, kAddProfilePerson);
        addCommand(import, kImportAll);
    } else {
        addCommand(exportMenu, kCopy);
        addCommand(exportMenu, kExport);
    }
    if (selectedRow() >= 0) {
        addCommand(menu, kPedigreeChart);
        addCommand(menu, kParental);
        menu->addSeparator();
        addCommand(import, kImportAll);
        addCommand(import, kImportSelected);
        addCommand(display, kDirectLine);
        addCommand(display, kShowAncestors);
        addCommand(add, kAddFather);
        addCommand(add, kAddMother);
        addCommand(remove, kRemoveEntry);
        addCommand(remove, kRemoveOld);
        addCommand(modify, kUpdateMrcas);
        addCommand(modify, kSetupGroups);
    }
    for (QMenu* sub : {display, add, import, modify, exportMenu, remove}) {
        // A submenu without commands is not shown. It still belongs to the menu as its parent and
        // is deleted with it.
        if (sub->actions().isEmpty())
            continue;
        sub->menuAction()->setData(sub->title());
        menu->addMenu(sub);
    }
    return true;
}

bool AncestorContainer::AncestorList_ContextualMenuAction(const QString& command)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return false;
    App& a = app();
    const int row = selectedRow();
    const auto is = [&](const QString& text) { return command.compare(text, Qt::CaseInsensitive) == 0; };
    // Every command but the two of an empty list needs the selected row.
    const bool needsRow = !(is(kAddProfilePerson) || is(kImportAll) || is(kCopy) || is(kExport));
    if (needsRow && row < 0)
        return true;
    const qint64 s = row >= 0 ? seqOf(row) : 0;
    if (is(kImportAll)) {
        ImportAncestorAhnentafel(1);
    } else if (is(kImportSelected)) {
        if (s >= 1)
            ImportAncestorAhnentafel(s);
    } else if (is(kParental)) {
        if (m_model->cell(row, ColGroup).trimmed().isEmpty()) {
            Globals::ShowMsg(nullptr, QStringLiteral("Choose an ancestor with a group name."), QString());
            return false;
        }
        // Asked before anything is shut, so a refusal leaves the open window and its pointer as
        // they are.
        if (!AncestorWindows::current().MayReplaceConfirmAncestors(a.ConfirmAncestorsWindow))
            return true;
        Globals::ShutDown(a.ConfirmAncestorsWindow);
        a.ConfirmAncestorsWindow = AncestorWindows::current().ConfirmAncestors(s);
        if (a.ConfirmAncestorsWindow) {
            a.ConfirmAncestorsWindow->setAttribute(Qt::WA_DeleteOnClose); // the next one closes it
            a.ConfirmAncestorsWindow->show();
        }
    } else if (is(kPedigreeChart)) {
        Globals::ShutDown(a.PedigreeWindow);
        a.PedigreeWindow = AncestorWindows::current().PedigreeChart(s);
        if (a.PedigreeWindow) {
            // ShowWindow comes back when the window has closed, so the window is deleted here. The
            // confirmation window above is shown without waiting and deletes itself on closing.
            Globals::ShowWindow(a.PedigreeWindow);
            delete a.PedigreeWindow.data();
            a.PedigreeWindow = nullptr;
        }
    } else if (is(kUpdateMrcas)) {
        if (!Globals::YesNo(this, QStringLiteral("Update Group MRCAs"),
                            QStringLiteral("For the current profile, do you want to update the MRCA names for the "
                                           "selected ancestors in both chromosome and map segment data?"),
                            QStringLiteral("This only updates segments with previously assigned names.")))
            return false;
        // A command: each group is updated for the profile current now, which input taken
        // between two of them could change.
        const Yield::Busy command(QStringLiteral("Update Group MRCAs"));
        // The names are copied out before the first update, because the loop yields and the rows
        // or the selection may change meanwhile.
        QStringList groups;
        const QItemSelectionModel* sel = m_AncestorList->selectionModel();
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (sel->isRowSelected(r, {}))
                groups << m_model->cell(r, ColGroup);
        for (const QString& g : std::as_const(groups)) {
            UpdateMRCAs(g);
            Yield::maybe();
        }
    } else if (is(kSetupGroups)) {
        SetGroupNames(profile);
    } else if (is(kShowAncestors)) {
        ShowAncestors();
    } else if (is(kAddProfilePerson)) {
        AddSequence(1, -1);
    } else if (is(kAddFather) || is(kAddMother)) {
        // For entry 5 the father is 10 and the mother 11. AddSequence reloads the list, which
        // scrolls relative to the selected entry, so the scroll to the new entry has to come after
        // it.
        const qint64 n = is(kAddFather) ? 2 * s : 2 * s + 1;
        AddSequence(n, m_model->row(row).tag.toLongLong());
        ScrollIt(n);
    } else if (is(kRemoveOld)) {
        if (!Globals::YesNo(this, QStringLiteral("Delete Generations"),
                            QStringLiteral("Do you want to remove all Ancestors prior to the 10th generation?"), QString()))
            return false;
        setCursorWait(true);
        // The root is generation 0, so generation 10 itself stays and the highest number that can
        // remain is 2047.
        a.dbExecute(QStringLiteral("Delete from ProfileAhnentafel where ProfileId = ? and Generation > 10"), {profile});
        LoadAncestors();
        UpdateNewProfileSurnames();
        UpdateDropDownList();
        setCursorWait(false);
    } else if (is(kRemoveEntry)) {
        if (!Globals::YesNo(this, QStringLiteral("Remove Entry?"),
                            QStringLiteral("Remove ") + m_model->cell(row, ColName) + QStringLiteral(" and all their ancestors?"),
                            QString()))
            return false;
        removeEntry();
    } else if (is(kDirectLine)) {
        showDirectLine();
    } else if (is(kCopy)) {
        copyToClipboard();
    } else if (is(kExport)) {
        Globals::ExportCSV(*m_AncestorList, QStringLiteral("AncestorList"));
    }
    return true;
}

void AncestorContainer::removeEntry()
{
    // The menu handler has already made sure that a profile is current and a row is selected;
    // neither is tested again here.
    const qint64 profile = Globals::CurrentProfileId();
    const int row = selectedRow();
    setCursorWait(true);
    const qint64 s = seqOf(row);
    // The entries and the profile's surname list that follows from what is left, all or
    // none, with one commit. The surname map is read again only when the Surnames table
    // gained a spelling.
    bool surnamesChanged = false;
    auto surnamesLeft = [&](Database& db) {
        QStringList surnames;
        DbError e = pedigreeSurnames(db, profile, &surnames);
        if (!e.failed())
            e = PedigreeNames::UpdateProfileSurnames(db, profile, surnames, &surnamesChanged);
        return e;
    };
    bool removed = false;
    // From the root the whole pedigree goes, so the removal works by number and needs no list. For
    // other entries the ids are gathered from the rows on show: entry 3 takes 6, 7, 12 to 15 and
    // so on, and then itself.
    if (s == 1) {
        removed = Globals::InOneTransaction(kTitle, [&](Database& db) {
            DbError e = PedigreeWork::RemoveBranch(db, profile, 1);
            return e.failed() ? e : surnamesLeft(db);
        });
    } else if (s > 1) {
        // The shown ancestors of the entry and the entry itself.
        QVector<qint64> ids;
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (r != row && Globals::IsAncestorOf(seqOf(r), s))
                ids << m_model->row(r).tag.toLongLong();
        ids << m_model->row(row).tag.toLongLong();
        removed = Globals::InOneTransaction(kTitle, [&](Database& db) {
            DbError e = PedigreeWork::DeleteEntries(db, ids);
            return e.failed() ? e : surnamesLeft(db);
        });
    }
    // Read again only after the transaction has succeeded: a rolled-back one leaves the table
    // without new spellings, and the map already matches it.
    if (removed && surnamesChanged)
        app().LoadMySurnames();
    LoadAncestors();
    // An entry with a number below 1 went through neither transaction, so the profile's surname
    // list has not been rebuilt for it yet.
    if (s < 1)
        UpdateNewProfileSurnames();
    UpdateDropDownList();
    setCursorWait(false);
}

void AncestorContainer::showDirectLine()
{
    const int row = selectedRow();
    setCursorWait(true);
    const qint64 s = seqOf(row);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const qint64 n = seqOf(r);
        // Each row's mark is assigned and not just switched on, so marks from an earlier command
        // disappear in the same pass. With a number below 1 only the selected row becomes bold. No
        // row is removed, unlike in ShowAncestors.
        m_model->rowRef(r).bold = r == row || (s >= 1 && (Globals::IsOnDirectLine(n, s) || Globals::IsAncestorOf(n, s)));
    }
    // The rows were changed in place through rowRef, so the view is told once, after the last of
    // them.
    m_model->refreshAll();
    setCursorWait(false);
}

void AncestorContainer::copyToClipboard()
{
    QString text = QStringLiteral("Ancestor List\r\n");
    // Copies the rows on show with their names as shown, so a side filter and the privatizing of
    // names hold for the clipboard too.
    for (int r = 0; r < m_model->rowCount(); ++r)
        text += m_model->cell(r, ColSeq) + QLatin1Char(' ') + m_model->cell(r, ColName) + QStringLiteral("\r\n");
    Globals::ToClipboard(text);
}

// --- entries by number ---

void AncestorContainer::AddSequence(qint64 n, qint64 childId)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || n < 1)
        return;
    App& a = app();
    std::unique_ptr<RowSet> child;
    // Only the root, n = 1, may come without a child, marked by a childId of -1. The code further
    // down relies on this: for n above 1 child is never null.
    if (childId >= 0) {
        child = a.GetData(QStringLiteral("Select * from ProfileAhnentafel where Id = ?"), {childId});
        if (!child)
            return;
    } else if (n != 1) {
        return;
    }
    if (a.GetData(QStringLiteral("Select Id from ProfileAhnentafel where ProfileId = ? and Seq = ?"), {profile, n})) {
        Globals::ShowMsg(this,
                         QStringLiteral("Ahnentafel is already present for sequence # ") + QString::number(n) +
                             QStringLiteral(".  Make changes to existing item."),
                         QString());
        return;
    }
    // Even numbers are men and odd ones women, so 10 is "M" and 11 is "F". The root is odd as well
    // but may be either, so its value is replaced by the answer to the question below.
    QString surname, standard, name, sex = n % 2 == 1 ? QStringLiteral("F") : QStringLiteral("M");
    qint64 generation = 0;
    Globals::PedigreeFlags flags;
    if (n == 1) {
        const QString profileName = Globals::ToProfileName(profile);
        // The last blank separates the surname: "First Middle Last" is stored as "Last, First
        // Middle". A name without a blank is taken as surname alone and stored as "Last, ".
        const qsizetype blank = profileName.lastIndexOf(QLatin1Char(' '));
        surname = blank >= 0 ? profileName.mid(blank + 1) : profileName;
        name = surname + QStringLiteral(", ") + (blank >= 0 ? profileName.left(blank).trimmed() : QString());
        standard = surname;
        sex = Globals::YesNo(QStringLiteral("Male?"), QStringLiteral("Is profile person Male?"), QString())
                  ? QStringLiteral("M")
                  : QStringLiteral("F");
        flags = Globals::RootFlags(sex);
    } else {
        const QString childName = child->text(QStringLiteral("Name"));
        generation = child->integer(QStringLiteral("Generation")) + 1;
        // The new name is a placeholder built from the child's full stored name, such as "Last,
        // First, father", for the user to edit. A father also starts with his child's surname and
        // standard surname, while a mother's surname is left empty.
        if (sex == QLatin1String("M")) {
            name = childName + QStringLiteral(", father");
            surname = child->text(QStringLiteral("Surname"));
            standard = child->text(QStringLiteral("StandardSurname"));
        } else {
            name = childName + QStringLiteral(", mother");
            if (n == 3)
                standard = child->text(QStringLiteral("StandardSurname"));
        }
        Globals::PedigreeFlags c;
        c.isPaternal = child->boolean(QStringLiteral("isPaternal"));
        c.isMaternal = child->boolean(QStringLiteral("isMaternal"));
        c.isXM = child->boolean(QStringLiteral("isXM"));
        c.isXP = child->boolean(QStringLiteral("isXP"));
        // The child's sex is needed as well as its flags, because a man receives his X chromosome
        // from his mother only, so the X path does not pass from a son to his father.
        flags = Globals::ParentFlags(n, c, child->text(QStringLiteral("Sex")));
    }
    DbError e;
    a.db->insert(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, Sex, "
                                "Birth_Date, Birth_Location, Marriage_Date, Marriage_Location, Death_Date, Death_Location, "
                                "isMaternal, isPaternal, isXM, isXP, Event_Summary, StandardSurname, GrpName) VALUES "
                                "(?, ?, ?, ?, ?, ?, '', '', '', '', '', '', ?, ?, ?, ?, '', ?, '')"),
                 {profile, n, generation, surname, name, sex, flags.isMaternal, flags.isPaternal, flags.isXM, flags.isXP,
                  standard},
                 &e);
    if (e.failed()) {
        Globals::myDatabaseException(kTitle, e, false);
        return;
    }
    Globals::SaveMySurname(surname, standard);
    UpdateDropDownList();
    UpdateNewProfileSurnames();
    LoadAncestors();
}

// --- the paste road ---

void AncestorContainer::ImportAncestorAhnentafel(qint64 n)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || n < 1)
        return;
    QString name;
    if (n == 1) {
        name = Globals::ToProfileName(profile);
    } else {
        const int row = selectedRow();
        if (row < 0)
            return;
        name = m_model->cell(row, ColName);
    }
    if (!Globals::YesNo(QStringLiteral("Import Ancestors?"),
                        QStringLiteral("Do you want to import an ahnentafel for ") + name + QStringLiteral("?"),
                        QStringLiteral("If yes, it will replace all of their current ancestors.")))
        return;
    // Asked here, before anything is stored: the store runs in one transaction.
    if (n == 1)
        m_rootMale = Globals::YesNo(QStringLiteral("Male?"), QStringLiteral("Is profile person Male?"), QString());
    AncestorStoreState& state = storeState();
    state = AncestorStoreState();
    m_mapChanged = false;
    ImportAhnentafel::Opening opening;
    opening.StartingSeq = n;
    opening.Title = QStringLiteral("Add Ahnentafel");
    opening.RelativeId = -1;
    opening.PedigreeTarget = this;
    // Returns when the import is over. The lines after it read what ClearList and Stored put into
    // the state during the call.
    ImportAhnentafel::Open(opening);
    if (!state.stored) {
        // A failed store was rolled back: the map forgets what it gained, and the list
        // shows the stored pedigree again instead of the pasted rows.
        if (m_mapChanged)
            app().LoadMySurnames();
        if (state.listTaken)
            LoadAncestors();
    }
    m_mapChanged = false;
    state = AncestorStoreState();
}

// The child of both 10 and 11 is 5. When a number occurs twice the entry with the lowest id
// counts, and -1 means that no such entry is stored.
qint64 AncestorContainer::GetChildId(qint64 n)
{
    const qint64 profile = Globals::CurrentProfileId();
    auto row = app().GetData(QStringLiteral("Select Id from ProfileAhnentafel where ProfileId = ? and Seq = ? "
                                            "Order By Id LIMIT 1"),
                             {profile, Globals::ChildOf(n)});
    return row ? row->integer(QStringLiteral("Id")) : -1;
}

// Works inside the caller's transaction on the connection handed in. A missing profile is reported
// as a failure, so the caller cannot take it for a branch that has been removed.
DbError AncestorContainer::RemoveAncestors(Database& db, qint64 startingSeq)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return DbError{21, QStringLiteral("no current profile")};
    return PedigreeWork::RemoveBranch(db, profile, startingSeq);
}

void AncestorContainer::ClearList()
{
    // Stops a reload that is still yielding, which would otherwise put stored rows into a list
    // that now belongs to the paste. listTaken then tells ImportAncestorAhnentafel to show the
    // stored pedigree again if the store fails.
    ++m_loadRun;
    storeState().listTaken = true;
    m_model->clear();
}

void AncestorContainer::AddRow(const AhnentafelRow& row)
{
    AncestorListModel::Row r;
    r.seq = row.Seq;
    r.storedName = row.Name;
    // The row has no tag yet, since it has no table id before AddAncestorRow. Side, group,
    // generation and the two flag cells stay empty until the reload after storing. A year of -1
    // appears as "-1" and is blanked by SaveAhnentafel.
    r.cells = QStringList{QString::number(row.Seq),
                          row.Name,
                          QString::number(row.BirthYear),
                          row.BirthPlace,
                          QString::number(row.DeathYear),
                          row.DeathPlace,
                          QString(),
                          QString(),
                          row.StandardSurname,
                          cleanedSurname(row.Surname),
                          QString(),
                          QString(),
                          QString()};
    m_model->append(std::move(r));
}

// The second argument is not used: SaveAhnentafel takes the current profile itself.
DbError AncestorContainer::Store(Database& db, qint64)
{
    return SaveAhnentafel(db);
}

DbError AncestorContainer::SaveAhnentafel(Database& db)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return DbError{21, QStringLiteral("no current profile")};
    AncestorStoreState& state = storeState();
    m_model->sortBySeq(); // every child before its parents
    DbError e;
    // Entries outside the pasted branch are needed too: a paste that starts at 5 finds its child,
    // entry 2, only among those already stored.
    state.bySeq = PedigreeWork::ReadPedigree(db, profile, &e);
    if (e.failed())
        return e;
    QSet<qint64> taken;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        AncestorListModel::Row& row = m_model->rowRef(r);
        // AddRow writes a year of -1 as text, which would otherwise be stored as a birth or death
        // date.
        for (int c : {int(ColBorn), int(ColDied)})
            if (row.cells[c] == QLatin1String("-1"))
                row.cells[c].clear();
        const qint64 n = seqOf(r);
        if (n < 1 || taken.contains(n))
            continue; // a number pasted twice keeps its first row
        taken.insert(n);
        if (n == 1) {
            e = AddAncestorRow(db, 1, r, -1);
        } else {
            // This works because AddAncestorRow adds what it stores to bySeq. If 6 is missing, 12
            // and 13 are passed over and never enter the map, so 24 to 27 are passed over in their
            // turn.
            const auto child = state.bySeq.constFind(Globals::ChildOf(n));
            if (child == state.bySeq.cend())
                continue; // its child is missing, and so its whole branch
            e = AddAncestorRow(db, n, r, child->Id);
        }
        if (e.failed())
            return e;
    }
    m_model->refreshAll();
    // Each step from here on runs only while e holds no failure, so the first error is the one
    // returned, and the caller can roll back everything written so far.
    e = PedigreeWork::UpdateEventSummary(db, profile);
    if (!e.failed())
        e = PedigreeNames::SetGroupNames(db, profile, &m_mapChanged);
    // The map is written once, before the profile's list adds its spellings to the table.
    if (!e.failed() && m_mapChanged)
        e = app().WriteMySurnames();
    // Read from the table and not from the pasted rows, so the profile's list also covers the
    // entries that were there before the paste.
    QStringList surnames;
    if (!e.failed())
        e = pedigreeSurnames(db, profile, &surnames);
    if (!e.failed())
        e = PedigreeNames::UpdateProfileSurnames(db, profile, surnames);
    return e;
}

DbError AncestorContainer::AddAncestorRow(Database& db, qint64 n, int row, qint64 childId)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || row < 0 || row >= m_model->rowCount())
        return {};
    AncestorStoreState& state = storeState();
    const PedigreeWork::Entry* child = nullptr;
    if (childId >= 0) {
        const auto it = state.bySeq.constFind(Globals::ChildOf(n));
        // A child not found under the expected number, or with another id, makes the row be passed
        // over as a success without being stored, so that it does not end the whole paste.
        if (it == state.bySeq.cend() || it->Id != childId)
            return {};
        // Points into bySeq, so it must not be used after the insert at the end of the method,
        // which may move the hash's entries.
        child = &*it;
    } else if (n != 1) {
        return {};
    }
    AncestorListModel::Row& r = m_model->rowRef(row);
    PedigreeWork::Entry entry;
    entry.Seq = seqOf(row);
    // An empty surname is stored as five underscores; cleanedSurname turns them back into an empty
    // cell when the list is loaded.
    entry.Surname = r.cells.at(ColSurname).isEmpty() ? QStringLiteral("_____") : r.cells.at(ColSurname);
    entry.Name = Globals::PastedEntryName(r.cells.at(ColName), entry.Surname);
    entry.StandardSurname = r.cells.at(ColStdSurname);
    // The number cannot tell the sex of the root, so the answer taken in ImportAncestorAhnentafel
    // before the transaction is used. For the others even is male and odd is female.
    entry.Sex = n == 1 ? (m_rootMale ? QStringLiteral("M") : QStringLiteral("F"))
                       : (n % 2 == 1 ? QStringLiteral("F") : QStringLiteral("M"));
    if (n == 1) {
        entry.Generation = 0;
        entry.flags = Globals::RootFlags(entry.Sex);
    } else {
        entry.Generation = child->Generation + 1;
        entry.flags = Globals::ParentFlags(n, child->flags, child->Sex);
    }
    DbError e;
    entry.Id = db.insert(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, Sex, "
                                        "Birth_Date, Birth_Location, Marriage_Date, Marriage_Location, Death_Date, "
                                        "Death_Location, isMaternal, isPaternal, isXM, isXP, Event_Summary, "
                                        "StandardSurname, GrpName) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, '', ?, '')"),
                         {profile, entry.Seq, entry.Generation, entry.Surname, entry.Name, entry.Sex,
                          r.cells.at(ColBorn), r.cells.at(ColBirthPlace), r.cells.at(ColDied), r.cells.at(ColDeathPlace),
                          entry.flags.isMaternal, entry.flags.isPaternal, entry.flags.isXM, entry.flags.isXP,
                          entry.StandardSurname},
                         &e);
    if (e.failed())
        return e;
    // From here on the row can be traced to its table entry; the pasted row came without an id.
    r.tag = QString::number(entry.Id);
    r.storedName = entry.Name;
    // Must come before the entry is moved into bySeq below. It notes in m_mapChanged whether the
    // map gained a spelling, which decides whether SaveAhnentafel writes the map and whether a
    // failed paste reloads it.
    Globals::RememberSpelling(entry.Surname, entry.StandardSurname, &m_mapChanged);
    if (!state.bySeq.contains(entry.Seq))
        state.bySeq.insert(entry.Seq, std::move(entry));
    return {};
}

void AncestorContainer::Stored()
{
    storeState().stored = true;
    // The spellings are in the table now, so there is nothing left to undo. The map is still read
    // again, because updating the profile's surnames may have added spellings to the table alone.
    m_mapChanged = false;
    app().LoadMySurnames();
    UpdateDropDownList();
    LoadAncestors();
}

// --- surnames and group names ---

void AncestorContainer::UpdateEventSummary()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    Globals::InOneTransaction(kTitle, [&](Database& db) { return PedigreeWork::UpdateEventSummary(db, profile); });
}

void AncestorContainer::StandardizeSurnames(qint64 profileId)
{
    // The map in memory does not follow a rollback of the database, so the change is noted here
    // and settled by keepSpellings once the transaction has ended.
    bool mapChanged = false;
    const bool ok = Globals::InOneTransaction(
        kTitle, [&](Database& db) { return PedigreeNames::StandardizeSurnames(db, profileId, &mapChanged); });
    keepSpellings(ok, mapChanged);
}

void AncestorContainer::SetGroupNames(qint64 profileId)
{
    setCursorWait(true);
    bool mapChanged = false;
    const bool ok = Globals::InOneTransaction(
        kTitle, [&](Database& db) { return PedigreeNames::SetGroupNames(db, profileId, &mapChanged); });
    keepSpellings(ok, mapChanged);
    // After a failure the table is as it was and the rows on show still match it, so the reload is
    // left out.
    if (ok)
        LoadAncestors();
    setCursorWait(false);
}

void AncestorContainer::UpdateProfileSurnames(qint64 profileId, const QStringList& surnames)
{
    // The table gains spellings; the map is read back from it.
    if (Globals::InOneTransaction(
            kTitle, [&](Database& db) { return PedigreeNames::UpdateProfileSurnames(db, profileId, surnames); }))
        app().LoadMySurnames();
}

void AncestorContainer::UpdateNewProfileSurnames()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    QStringList surnames;
    DbError e;
    if (app().db && app().isConnected)
        e = pedigreeSurnames(*app().db, profile, &surnames);
    // A failed read has to end here: the list would still be empty, and passing it on would empty
    // the profile's stored surnames.
    if (e.failed()) {
        Globals::myDatabaseException(kTitle, e, false);
        return;
    }
    // A pedigree without entries empties the profile's list.
    UpdateProfileSurnames(profile, surnames);
}

QString AncestorContainer::GetGroupNames(qint64 profileId, qint64 s)
{
    App& a = app();
    const QString sql = QStringLiteral("SELECT StandardSurname, Name FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? "
                                       "ORDER BY Id LIMIT 1");
    // For entry 5 these are 10 and 11. A null result means that the parent is missing, and
    // CoupleGroupName is told this separately, so a missing parent can be told from one whose
    // standard surname is empty.
    auto father = a.GetData(sql, {profileId, 2 * s});
    auto mother = a.GetData(sql, {profileId, 2 * s + 1});
    return Globals::CoupleGroupName(father != nullptr, father ? father->text(QStringLiteral("StandardSurname")) : QString(),
                                    mother != nullptr, mother ? mother->text(QStringLiteral("StandardSurname")) : QString(),
                                    mother ? mother->text(QStringLiteral("Name")) : QString());
}

QString AncestorContainer::GetSurname(int row, qint64 seq)
{
    // Used only when the entry exists but gives no usable surname. A row outside the list is
    // allowed and makes the fallback empty; a missing entry is answered with "Not Found" instead.
    const QString fallback =
        row >= 0 && row < m_model->rowCount() ? Globals::ToStdSurname(m_model->cell(row, ColStdSurname)) : QString();
    auto entry = app().GetData(QStringLiteral("SELECT Surname, StandardSurname FROM ProfileAhnentafel WHERE ProfileId = ? "
                                              "AND Seq = ? ORDER BY Id LIMIT 1"),
                               {Globals::CurrentProfileId(), seq});
    if (!entry)
        return QStringLiteral("Not Found");
    QString candidate = Globals::ToStdSurname(entry->text(QStringLiteral("Surname")));
    // The root's stored standard surname is not used.
    if (seq > 1 && !entry->text(QStringLiteral("StandardSurname")).isEmpty())
        candidate = entry->text(QStringLiteral("StandardSurname"));
    // "lnu" in any letter case counts as no surname, whether it came from the entry's surname or
    // its standard surname, and so leads to the fallback.
    if (candidate.compare(QLatin1String("lnu"), Qt::CaseInsensitive) == 0)
        candidate.clear();
    return candidate.isEmpty() ? fallback : candidate;
}

QString AncestorContainer::UpdateGroupName(qint64 entryId, const QString& groupName)
{
    if (groupName.isEmpty())
        return QString();
    const QString name = Globals::NoQuote(groupName);
    App& a = app();
    auto entry = a.GetData(QStringLiteral("SELECT Seq, GrpName FROM ProfileAhnentafel WHERE Id = ?"), {entryId});
    if (!entry)
        return QString();
    const QString stored = entry->text(QStringLiteral("GrpName"));
    // A name that differs only in case is no change: nothing is written, and the stored spelling
    // goes back to the cell.
    if (stored.compare(name, Qt::CaseInsensitive) == 0)
        return stored;
    const qint64 seq = entry->integer(QStringLiteral("Seq"));
    const QString father = Globals::GetAncestorName(2 * seq);
    const QString mother = Globals::GetAncestorName(2 * seq + 1);
    if (auto group = a.GetData(QStringLiteral("SELECT Paternal_MRCA, Maternal_MRCA FROM GroupNames WHERE GroupName = ? "
                                              "ORDER BY Id LIMIT 1"),
                               {name})) {
        const QString pm = group->text(QStringLiteral("Paternal_MRCA"));
        const QString mm = group->text(QStringLiteral("Maternal_MRCA"));
        // The group belongs to another couple when a stored ancestor name differs from this
        // entry's father or mother. An empty one never conflicts, so a group with only the
        // matching father filled in is taken without a question.
        const bool other = (!mm.isEmpty() && mm.compare(mother, Qt::CaseInsensitive) != 0) ||
                           (!pm.isEmpty() && pm.compare(father, Qt::CaseInsensitive) != 0);
        if (other && !Globals::YesNo(this, QStringLiteral("Replace Group Name?"),
                                     name + QStringLiteral(" is associated with ") + pm + QStringLiteral(" & ") + mm,
                                     QStringLiteral("Do you want to replace the assigned group with this one?")))
            return stored;
    }
    if (!a.dbExecute(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = ? WHERE Id = ?"), {name, entryId}))
        return QString();
    return Globals::UpdateGroupName(entryId, name, mother, father, true);
}

void AncestorContainer::UpdateStdName(int row, const QString& standardSurname)
{
    Globals::ShowMsg(this, QStringLiteral("This will set the Standard Name for this Ancestor and earlier Ancestors"),
                     QString());
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || row < 0 || row >= m_model->rowCount())
        return;
    App& a = app();
    auto entry = a.GetData(QStringLiteral("SELECT Seq, StandardSurname FROM ProfileAhnentafel WHERE Id = ?"),
                           {m_model->row(row).tag.toLongLong()});
    if (!entry)
        return;
    const QString old = entry->text(QStringLiteral("StandardSurname"));
    // With no former standard surname, or with the same one in another case, nothing is written
    // and the list is not reloaded.
    if (old.isEmpty() || old.compare(standardSurname, Qt::CaseInsensitive) == 0)
        return;
    Globals::SaveMySurname(standardSurname, standardSurname);
    // The line's entries are written for the profile asked about, and into its file: another
    // database opened while the loop yields ends it.
    const WritesFor from;
    const QString oldFatherPart = old + QLatin1Char('-');
    // Doubling the number follows the fathers only: from entry 5 the loop visits 5, 10, 20, 40 and
    // so on, and stops at the first number that has no entry.
    for (qint64 s = entry->integer(QStringLiteral("Seq")); s >= 1;) {
        auto line = a.GetData(QStringLiteral("SELECT Id, GrpName FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? "
                                             "ORDER BY Id LIMIT 1"),
                              {profile, s});
        if (!line)
            break;
        const qint64 id = line->integer(QStringLiteral("Id"));
        Globals::SetProfileAhnentafelField(id, QStringLiteral("StandardSurname"), standardSurname);
        // Only the father's part of the group name carries his line's standard surname.
        const QString group = line->text(QStringLiteral("GrpName"));
        // The prefix includes the hyphen, so changing "Smith" to "Smyth" turns "Smith-Jones" into
        // "Smyth-Jones" but leaves "Smithers-Jones" alone. mid(old.size()) keeps the rest from the
        // hyphen on.
        if (group.startsWith(oldFatherPart, Qt::CaseInsensitive))
            UpdateGroupName(id, standardSurname + group.mid(old.size()));
        // Doubling a number above half the largest qint64 would overflow, which is undefined for
        // signed integers, so the line ends here.
        if (s > std::numeric_limits<qint64>::max() / 2)
            break;
        s *= 2;
        Yield::maybe();
        if (!from.connectionHolds())
            return;
    }
    LoadAncestors();
}

void AncestorContainer::UpdateMRCAs(const QString& groupName)
{
    const qint64 profile = Globals::CurrentProfileId();
    App& a = app();
    // A group without a row in GroupNames has no names to hand on, so it is left before the
    // pointer changes or a transaction starts.
    if (profile < 1 || !a.GetData(QStringLiteral("SELECT Id FROM GroupNames WHERE GroupName = ? LIMIT 1"), {groupName}))
        return;
    setCursorWait(true);
    bool found = false;
    Globals::InOneTransaction(kTitle,
                              [&](Database& db) { return PedigreeWork::UpdateMRCAs(db, profile, groupName, &found); });
    setCursorWait(false);
}

void AncestorContainer::UpdateDropDownList()
{
    // Tested before mainWindow() is called, since this page can run without a main window. The
    // Relative page or its panel may be absent too, and then there are no choices to refresh.
    if (!MainReach::mainExists())
        return;
    RelativeContainer* page = mainWindow().RelativePage();
    MRCAContainer* panel = page ? page->AssignMRCAs() : nullptr;
    if (!panel)
        return;
    panel->PedigreeChanged(Globals::CurrentProfileId());
}
