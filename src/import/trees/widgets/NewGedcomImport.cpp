/*
 * Lets the user pick a person from a GEDCOM file and a profile, then saves that person's ancestors
 * as the profile's pedigree. The constructor fills the profile list and then asks for the file, so
 * the picker opens while construction is still running. LoadGedcom reads the file into m_work,
 * LoadAncestors copies its persons into PersonListModel, and btnSaveAncestors_MouseUp hands the
 * two chosen ids to m_work.Save. Long work yields to the event loop, so m_busy makes the load and
 * save handlers and closeEvent turn requests away meanwhile. Closing passes through closeEvent,
 * which runs Event_Close once.
 */
#include "import/trees/widgets/NewGedcomImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/trees/GedcomText.h"
#include "pages/ancestors/AncestorContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <utility>

// The person list: the rows of the working database as LoadAncestors read them, so a file
// of 100,000 persons is listed without an item per cell.
class PersonListModel : public QAbstractTableModel
{
public:
    explicit PersonListModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The reset makes attached views drop their indexes and selection. The rows stay in the order
    // they were handed over until sort is called.
    void setRows(QVector<GedcomImport::PersonRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    void clear() { setRows({}); }
    // The row must be within rowCount. The reference is good only until the next setRows, clear or
    // sort, so copy what has to outlive them.
    const GedcomImport::PersonRow& row(int r) const { return m_rows.at(r); }

    // A cell has no children, so a valid parent has to give zero or a view could take the table
    // for a tree.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const GedcomImport::PersonRow& r = m_rows.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            switch (index.column()) {
            case 0:
                return r.Name;
            case 1:
                return r.Born;
            default:
                return r.Side;
            }
        }
        // The id travels as text on the first column, the same form in which the profile list
        // stores its ids.
        if (role == Globals::RowTagRole && index.column() == 0)
            return QString::number(r.Id);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return QStringLiteral("Select Gedcom Name");
        case 1:
            return QStringLiteral("Born");
        default:
            return QString();
        }
    }

    // Sorts the rows themselves, so a row number read before a sort may mean another person after
    // it. The reset drops the selection too, and the user has to choose the person again.
    void sort(int column, Qt::SortOrder order) override
    {
        beginResetModel();
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
            // Born is compared as text, not as a date: "1900" comes before "850" because '1' is
            // less than '8'.
            const int c = column == 0 ? Globals::CompareCells(a.Name, b.Name)
                                      : QString::compare(column == 1 ? a.Born : a.Side, column == 1 ? b.Born : b.Side);
            // Both directions use a strict comparison, as stable_sort requires; equal rows then
            // keep their earlier order whichever way the list is sorted.
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        endResetModel();
    }

private:
    QVector<GedcomImport::PersonRow> m_rows;
};

namespace {

const QColor kFrame(64, 128, 128);
const QColor kFrameDark(44, 88, 88);

CustomButton* windowButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                           const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, caption, help);
    b->TopLeft = kFrame;
    b->BottomRight = kFrameDark;
    return b;
}

// Gives the selected row, or -1 when there is none. selectedRows reports only rows selected across
// their full width, so the list has to select by rows for this to work.
int selectedRow(const QTableView* list)
{
    const QModelIndexList rows = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

NewGedcomImport::NewGedcomImport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewGedcomImport"));
    setWindowTitle(QStringLiteral("Import Gedcom Ancestors"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    resize(DesignWidth, DesignHeight);
    WindowPlacement::CentreOnFirstShow(this);

    m_ResizeMyControls1 = new ResizeMyControls(this);

    m_ContentsBlock = new RectangleShape(this);
    m_ContentsBlock->setObjectName(QStringLiteral("ContentsBlock"));
    m_ContentsBlock->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_ContentsBlock->setFillColor(Qt::white);
    m_ContentsBlock->setBorderWidth(5);
    m_ContentsBlock->setBorderTopLeftColor(kFrame);
    m_ContentsBlock->setBorderBottomRightColor(kFrame);

    m_Label1 = Look::PlaceLabel(m_ContentsBlock, "Label1", {9, 12, 571, 20},
                                QStringLiteral("Select the Person from Gedcom that Matches the Selected Profile"),
                                Look::georgia(true, false), Qt::AlignCenter);

    m_people = new PersonListModel(this);
    m_AncestorList = Look::PlaceList(m_ContentsBlock, "AncestorList", {9, 32, 350, 379}, m_people,
                                     QAbstractItemView::SingleSelection, 25);
    m_AncestorList->setAccessibleName(QStringLiteral("Select Gedcom Name"));
    m_AncestorList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Side is not shown as text; it reaches the user through the name colour set below.
    m_AncestorList->setColumnHidden(2, true);
    m_AncestorList->setSortingEnabled(true);
    m_AncestorList->sortByColumn(0, Qt::AscendingOrder);
    ListRowDelegate* people = ListRowDelegate::Attach(m_AncestorList);
    // Names are drawn in the colour of their side: paternal (or none) blue, maternal red.
    people->setTextColor([this](const QModelIndex& index) {
        const qint64 side = Globals::toInt(m_people->row(index.row()).Side);
        return side == 2 ? QColor(0x1A, 0x1A, 0x83) : (side == 1 ? QColor(0x7E, 0x03, 0x03) : app().ColorBlack);
    });

    m_btnSaveAncestors = windowButton(m_ContentsBlock, "btnSaveAncestors", {367, 389, 223, 22},
                                      QStringLiteral("Load Ancestors"), QStringLiteral("Load ancestor data for selected profile"));
    m_NameSearch = new CustomTextField(m_ContentsBlock);
    m_NameSearch->setObjectName(QStringLiteral("NameSearch"));
    m_NameSearch->setGeometry(9, 415, 350, 22);
    m_NameSearch->setFont(Look::georgia());
    m_NameSearch->Help = QStringLiteral("Enter partial name (last name, first) and press enter to scroll directly");
    m_NameSearch->setAccessibleName(m_NameSearch->Help);
    // The field's key releases come through eventFilter, which passes them to NameSearch_KeyUp.
    m_NameSearch->installEventFilter(this);
    m_btnLoadGedcom = windowButton(m_ContentsBlock, "btnLoadGedcom", {367, 415, 120, 22}, QStringLiteral("Load Gedcom"),
                                   QStringLiteral("Load or reload gedcom file"));
    m_btnOkay = windowButton(m_ContentsBlock, "btnOkay", {492, 415, 98, 22}, QStringLiteral("Close"),
                             QStringLiteral("Close import gedcom ancestors window"));

    // The profile list lies on the window itself, so it stays usable while a save runs.
    m_profiles = new QStandardItemModel(0, 1, this);
    m_profiles->setHorizontalHeaderLabels({QStringLiteral("Select Profile Name")});
    m_Profile_Listbox = Look::PlaceList(this, "Profile_Listbox", {367, 32, 223, 353}, m_profiles,
                                        QAbstractItemView::SingleSelection, 25);
    m_Profile_Listbox->setAccessibleName(QStringLiteral("Select Profile Name"));
    ListRowDelegate::Attach(m_Profile_Listbox);

    // Each connection is to the selection model the list has now. Giving a list another model
    // would replace that object, and EnableButton would no longer hear of its selections.
    connect(m_AncestorList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &NewGedcomImport::EnableButton);
    connect(m_Profile_Listbox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NewGedcomImport::EnableButton);
    connect(m_btnSaveAncestors, &CustomButton::MouseUp, this, &NewGedcomImport::btnSaveAncestors_MouseUp);
    connect(m_btnLoadGedcom, &CustomButton::MouseUp, this, &NewGedcomImport::btnLoadGedcom_MouseUp);
    WindowRules::CloseOnRelease(m_btnOkay);

    // The profiles come first because Event_Open ends in the file picker and does not return until
    // the load is over or given up.
    Profile_Listbox_Open();
    Event_Open();
}

NewGedcomImport::~NewGedcomImport() = default;

void NewGedcomImport::Event_Open()
{
    // The kit gets the design size before the window is scaled, because resizeEvent lays the
    // controls out through it.
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    OpenAtMainScale(this, DesignWidth, DesignHeight);
    fitColumns();
    LoadGedcom();
}

// Refills the profile list from the database, and leaves it as it is without a connection. The
// shown name is a converted form, so the profile is identified later by the id stored under
// RowTagRole, never by its text.
void NewGedcomImport::Profile_Listbox_Open()
{
    App& a = app();
    if (!a.isConnected)
        return;
    m_profiles->removeRows(0, m_profiles->rowCount());
    auto rows = a.GetData(QStringLiteral("SELECT * FROM Profiles"));
    for (; rows && !rows->eof(); rows->next()) {
        auto* item = new QStandardItem(Globals::ToPrivitizedName(rows->text(QStringLiteral("Name"))));
        item->setEditable(false);
        item->setData(QString::number(rows->integer(QStringLiteral("Id"))), Globals::RowTagRole);
        m_profiles->appendRow(item);
        Yield::maybe();
    }
}

// There are three ways out before the load starts or succeeds: no usable path, a file refused
// unopened, and a file that fails in reading or loading. Each one tells the user why, and the
// persons are listed again after the last two.
void NewGedcomImport::LoadGedcom()
{
    App& a = app();
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.title = QStringLiteral("Select Gedcom File");
    request.filterName = a.gedcomType.Name;
    request.extension = a.gedcomType.Extension;
    request.parent = this;
    const QString path = Globals::GetFile(request);
    if (path.isEmpty() || !QFile::exists(path)) {
        Globals::ShowMsg(this, QStringLiteral("Import aborted"), QString());
        return;
    }
    // Refused before anything opens it, as a file that is no GEDCOM file is after reading:
    // the earlier working database stays.
    if (const QString refused = Database::refusal(path, Database::Chosen::Import, a.db.get()); !refused.isEmpty()) {
        // The Load Gedcom button has emptied the list by now, so the persons of the kept database
        // are put back before the message appears.
        LoadAncestors();
        Globals::ShowMsg(this, refused, QString());
        return;
    }
    a.SetPointer(App::Pointer::Wait);
    // The load yields now and then; meanwhile the window's contents take no click.
    m_busy = true;
    m_ContentsBlock->setEnabled(false);
    QString message;
    bool ok = false;
    {
        // Seconds for a large tree: no other window takes a command meanwhile.
        const Yield::Busy command(QStringLiteral("Loading the GEDCOM file"));
        // Reading and loading can fail separately: a failed read brings its reason in text.error,
        // a failed load writes it into message. The busy mark ends with this block, before any
        // message box opens.
        GedcomText::Result text = GedcomText::ReadFile(path);
        ok = text.ok;
        if (ok)
            ok = m_work.Load(text, &message);
        else
            message = text.error; // a refused file keeps the earlier working database
    }
    // Runs after a failure as well, because a file that could not be read has left m_work
    // untouched and its persons belong back in the list. The list is filled before the contents
    // take clicks again.
    LoadAncestors();
    m_ContentsBlock->setEnabled(true);
    m_busy = false;
    a.SetPointer(App::Pointer::Finger);
    if (!ok) {
        Globals::ShowMsg(this, message, QString());
        return;
    }
    if (!m_work.Notes.isEmpty())
        Globals::ShowMsg(this, m_work.Notes.join(QLatin1Char('~')), QString());
}

// Without a working database, or when its query fails, the list keeps what it shows. The model
// gets its own copy of the rows, so sorting the list does not reorder m_work's.
void NewGedcomImport::LoadAncestors()
{
    if (m_work.inMemoryDB && m_work.LoadAncestors())
        m_people->setRows(m_work.AncestorList);
}

// Acts on Enter only, and ignores an empty field or an empty list. It takes the first name in the
// present sort order that begins with the text. The search starts at the top each time, so
// pressing Enter again finds the same person.
void NewGedcomImport::NameSearch_KeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString text = m_NameSearch->text();
    if (text.isEmpty() || m_people->rowCount() == 0)
        return;
    for (int r = 0; r < m_people->rowCount(); ++r) {
        if (Globals::StartsWith(m_people->row(r).Name, text)) {
            // Selecting the row also fires selectionChanged, so the save button is updated as if
            // the user had clicked it.
            m_AncestorList->selectRow(r);
            m_AncestorList->scrollTo(m_people->index(r, 0));
            return;
        }
    }
    Globals::ShowMsg(this, text + QStringLiteral(" not found"), QString());
}

void NewGedcomImport::EnableButton()
{
    // Set once: a button disabled for a moment loses the keyboard to the next control.
    m_btnSaveAncestors->setEnabled(selectedRow(m_Profile_Listbox) >= 0 && selectedRow(m_AncestorList) >= 0);
}

// The old persons go before the picker opens, and their selection with them. The busy check
// matters because a running load yields, and a second one would work on the same m_work.
void NewGedcomImport::btnLoadGedcom_MouseUp()
{
    if (m_busy)
        return;
    m_people->clear();
    LoadGedcom();
}

void NewGedcomImport::btnSaveAncestors_MouseUp()
{
    // A model reset empties the selection without sending selectionChanged, so after a sort or
    // reload the button may still be enabled with no person chosen. Asking again here keeps both
    // row numbers below from being -1.
    EnableButton();
    if (!m_btnSaveAncestors->isEnabled() || m_busy)
        return;
    const int profileRow = selectedRow(m_Profile_Listbox);
    const int personRow = selectedRow(m_AncestorList);
    const QStandardItem* profile = m_profiles->item(profileRow);
    // Both ids are taken before the question and the save. The profile list stays usable during
    // the save, so a selection read later could be another one.
    pId = Globals::toInt(profile->data(Globals::RowTagRole).toString());
    aId = m_people->row(personRow).Id;
    if (!Globals::YesNo(this, QStringLiteral("Profile person?"),
                        QStringLiteral("Is ") + m_people->row(personRow).Name + QStringLiteral(" the same person as ") +
                            profile->text() + QStringLiteral("?"),
                        QStringLiteral("If not, data will be loaded into the wrong profile."))) {
        // Back to -1, the value both ids start with, so a declined choice leaves nothing behind.
        pId = aId = -1;
        return;
    }
    // Paired with EnableWindow, which has to run whether or not the save succeeds; otherwise the
    // main panel would stay disabled and this window would refuse to close.
    DisableWindow();
    bool saved = false;
    {
        const Yield::Busy command(QStringLiteral("Saving the pedigree"));
        saved = m_work.Save(pId, aId);
    }
    EnableWindow();
    if (!saved)
        return; // reported, and rolled back: the profile keeps its pedigree
    mainWindow().AncestorPage()->UpdateDropDownList();
    Globals::ShowMsg(this, QStringLiteral("Gedcom load complete"), m_work.SaveNotes.join(QLatin1Char(' ')));
    // Makes Event_Close offer the group names. One successful save is enough, and a later failed
    // one does not take it back.
    MadeAChange = true;
}

void NewGedcomImport::btnOkay_MouseUp()
{
    close();
}

// Blocks the main window's panel and this window's contents for the length of a save. The profile
// list is no child of the contents block and so stays enabled.
void NewGedcomImport::DisableWindow()
{
    app().SetPointer(App::Pointer::Wait);
    // Noted before the panel is disabled, because Qt moves the focus away from a widget that
    // becomes disabled and the user's place would be lost.
    m_mainPlace = Yield::Place(&mainWindow());
    mainWindow().myPagePanel()->setEnabled(false);
    // The close box stays on the title bar (changing window flags would hide the dialog);
    // a close asked for while busy is refused instead.
    m_busy = true;
    m_ContentsBlock->setEnabled(false);
}

void NewGedcomImport::EnableWindow()
{
    // The panel is enabled before giveBack runs below, since a disabled widget cannot take the
    // keyboard focus.
    mainWindow().myPagePanel()->setEnabled(true);
    m_busy = false;
    m_ContentsBlock->setEnabled(true);
    app().SetPointer(App::Pointer::Finger);
    // The main window's place is back before this window closes over it, so its close
    // lands the keyboard there once.
    std::exchange(m_mainPlace, Yield::Place()).giveBack();
    // Comes last, so this window is the active one again after the main window's place has been
    // dealt with.
    activateWindow();
}

// Clears the Ancestors table on every close, saved or not. Group names are set up only if
// something was saved and the user agrees. Either way the main window ends on the Ancestors page.
void NewGedcomImport::Event_Close()
{
    App& a = app();
    a.dbExecute(QStringLiteral("Delete from Ancestors"));
    if (MadeAChange && Globals::YesNo(this, QStringLiteral("Set up Group Names"),
                                      QStringLiteral("Do you want to automatically set up KLN Group Names for Ancestors?"),
                                      QString())) {
        a.SetPointer(App::Pointer::Wait);
        AncestorContainer* page = mainWindow().AncestorPage();
        // The loop covers every profile that has a row with Seq 1, not just those saved from this
        // window.
        auto rows = a.GetData(QStringLiteral("Select * from ProfileAhnentafel where Seq = 1"));
        for (; rows && !rows->eof(); rows->next()) {
            const qint64 profile = rows->integer(QStringLiteral("ProfileId"));
            page->StandardizeSurnames(profile);
            page->SetGroupNames(profile);
            Yield::maybe();
        }
        m_people->clear();
        m_profiles->removeRows(0, m_profiles->rowCount());
        // A null database is an allowed state: LoadAncestors tests for it before use.
        m_work.inMemoryDB.reset();
        a.SetPointer(App::Pointer::Finger);
    }
    mainWindow().myPagePanel()->SetValue(Main::AncestorsIndex);
}

// The first call goes through close, so that closeEvent can refuse while busy or run Event_Close.
// QDialog::closeEvent calls reject again for a visible dialog; by then m_closed is set and the
// base class hides the window. Without that flag the two would keep calling each other.
void NewGedcomImport::reject()
{
    if (m_closed)
        QDialog::reject();
    else
        close();
}

void NewGedcomImport::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        // Set before Event_Close, whose question runs its own event loop: another close arriving
        // there must not start the closing work a second time.
        m_closed = true;
        Event_Close();
    }
    QDialog::closeEvent(event);
}

void NewGedcomImport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The controls get their new sizes first, because the column widths are worked out from the
    // lists' viewports.
    m_ResizeMyControls1->SizAll(this);
    fitColumns();
}

// The key is only observed: the result is the base class's, so the field still handles its own
// typing.
bool NewGedcomImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_NameSearch && event->type() == QEvent::KeyRelease)
        NameSearch_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// Widths "75%,*,0" of the person list; the profile list's one column fills it. Both follow
// their viewports, which narrow when the vertical scroll bar comes.
void NewGedcomImport::fitColumns()
{
    Globals::SetColumnWidths(*m_AncestorList, QStringLiteral("75%,*,0"));
    Globals::SetColumnWidths(*m_Profile_Listbox, QStringLiteral("*"));
}
