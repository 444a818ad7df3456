/*
 * Builds a dialog that lists the MRCA relatives of a chosen group and hands the selected ones to
 * Research::AddSegments for copying into one research profile. Run creates the window, names the
 * receiving profile and shows it; choosing a group refills the list model, and the right-click
 * menu passes its command text back to the selected rows. The relative's id travels as hidden data
 * on the first cell of its row, so sorting does not separate the two. Both long loops yield, and
 * m_busy keeps a second load or command from starting meanwhile.
 */
#include "pages/profiles/ResearchProfile.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/profiles/ResearchSegments.h"
#include "pages/relative/RelativeContainer.h"
#include "platform/ResizeMyControls.h"
#include "platform/Resources.h"
#include "rules/Groups.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The list sorts by the folded text, since every text comparison of the program ignores
// letter case.
constexpr int SortTextRole = Qt::UserRole + 2;

// The constructor joins these entries into the text of a single label. They are read as Latin-1,
// so characters outside that set would show wrongly.
const char* const kSteps[] = {
    "To setup a Research Profile:",
    "",
    "1.  On the profile page, create a new profile with no profile keys",
    "2.  On the ancestors page, load a gedcom for the new profile",
    "3.  On this page, select the MRCA group associated with the new profile",
    "4.  Select the Relatives whose ICW DNA segments are to be included in the new profile",
    "5.  Right click and select option 'Add Selected Relative Segments to Research Profile'",
    "6.  Repeat for another MRCA group, if desired",
    "",
    "To remove a Research Profile, just delete it on the Profile page.",
};

// Builds a read-only cell with two texts: the one shown and a case-folded one under SortTextRole.
// The model sorts by that role, so a cell made any other way would have no sort key. For example
// "Smith" is shown as typed but sorts as "smith".
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setData(text.toCaseFolded(), SortTextRole);
    item->setEditable(false);
    return item;
}

// The text is stored as the action's data besides being its label, because showContextMenu reads
// the data back and the command handler compares it with the command texts.
void addCommand(QMenu* menu, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setData(text);
}

} // namespace

ResearchProfile::ResearchProfile(QWidget* parent) : QDialog(parent)
{
    Look::SetUpDialog(this, "ResearchProfile", QStringLiteral("Add DNA Segments to a Research Profile"),
                      DesignWidth, DesignHeight);

    m_Rectangle16 = new RectangleShape(this);
    m_Rectangle16->setObjectName(QStringLiteral("Rectangle16"));
    m_Rectangle16->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_Rectangle16->setFillColor(QColor(193, 227, 217));
    m_Rectangle16->setBorderWidth(5);
    m_Rectangle16->setBorderTopLeftColor(QColor(64, 128, 128));
    m_Rectangle16->setBorderBottomRightColor(QColor(170, 213, 213));

    m_Canvas1 = new Canvas(m_Rectangle16);
    m_Canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_Canvas1->setGeometry(5, 5, 391, 205);
    m_Canvas1->setBackdrop(Resources::Picture(QStringLiteral("ResearchProfile.png")));

    m_ProfileName1 = Look::PlaceLabel(m_Rectangle16, "ProfileName1", {408, 12, 129, 25},
                                      QStringLiteral("Research Profile: "), Look::georgia(true, false));
    m_ProfileName = Look::PlaceLabel(m_Rectangle16, "ProfileName", {541, 12, 181, 25}, QStringLiteral("Profile Name"),
                                     Look::georgia(true, false));

    m_btnSelectGroup = new CustomPopupMenu(m_Rectangle16);
    m_btnSelectGroup->setObjectName(QStringLiteral("btnSelectGroup"));
    m_btnSelectGroup->setGeometry(734, 12, 161, 22);
    m_btnSelectGroup->setPlaceholderText(QStringLiteral("Select Group to Add"));
    // Lets eventFilter see the popup's events before the popup handles them.
    m_btnSelectGroup->installEventFilter(this);

    m_btnCancel = PlaceButton(m_Rectangle16, "btnCancel", {907, 12, 81, 22}, QStringLiteral("Close"), QString());
    m_btnCancel->TopLeft = QColor(64, 128, 128);
    m_btnCancel->BottomRight = QColor(44, 88, 88);

    QStringList steps;
    for (const char* line : kSteps)
        steps << QString::fromLatin1(line);
    m_Steps = Look::PlaceLabel(m_Rectangle16, "Steps", {416, 40, 572, 150}, steps.join(QStringLiteral("\r\n")),
                               Look::georgia(false, true), Qt::AlignLeft | Qt::AlignTop);
    m_Steps->setWordWrap(true);

    // The column order is shared knowledge: addRelativeRow appends its cells in this order, and
    // the alignments below and the widths in fitColumns go by the same positions.
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Relative"), QStringLiteral("Status"), QStringLiteral("Date"), QStringLiteral("MRCA Note")});
    // Sorting is by text in all four columns, the date included.
    m_model->setSortRole(SortTextRole);
    // The cells show stored values read elsewhere; this window edits none of them.
    m_RelativeListBox = Look::PlaceList(m_Rectangle16, "RelativeListBox", {5, 211, 990, 351}, m_model,
                                        QAbstractItemView::ExtendedSelection, 20);
    m_RelativeListBox->setAccessibleName(windowTitle());
    m_RelativeListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_RelativeListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_RelativeListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    m_RelativeListBox->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_RelativeListBox->setSortingEnabled(true);
    m_RelativeListBox->sortByColumn(0, Qt::AscendingOrder);
    ListRowDelegate* look = ListRowDelegate::Attach(m_RelativeListBox, ListRowDelegate::BothRules);
    look->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    look->setColumnAlignment(2, Qt::AlignCenter);
    look->setColumnAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);

    m_ResizeMyControls1 = new ResizeMyControls(this);

    connect(m_btnSelectGroup, &CustomPopupMenu::Change, this, &ResearchProfile::btnSelectGroup_Change);
    WindowRules::CloseOnRelease(m_btnCancel);
    connect(m_RelativeListBox, &QWidget::customContextMenuRequested, this, &ResearchProfile::showContextMenu);

    // Stays last, since it fills the popup and sizes the list columns, which must exist by then.
    Event_Open();
}

// The profile is set before the window is shown, because ProfileId is -1 until then. ShowWindow
// returns after the window has closed, and the QPointer turns null if the dialog was destroyed in
// the meantime, in which case the delete does nothing.
void ResearchProfile::Run(qint64 researchProfileId)
{
    App& a = app();
    Globals::ShutDown(a.ResearchProfileWindow);
    QPointer<ResearchProfile> window = new ResearchProfile();
    window->SetProfile(researchProfileId);
    OpenAtMainScale(window, DesignWidth, DesignHeight);
    a.ResearchProfileWindow = window.data();
    Globals::ShowWindow(window);
    a.ResearchProfileWindow = nullptr;
    delete window.data();
}

void ResearchProfile::Event_Open()
{
    // Called from the constructor and again from showEvent; the second call returns here. The flag
    // is set before the work starts, so a show event arriving while LoadGroups yields does not
    // load the groups twice.
    if (m_opened)
        return;
    m_opened = true;
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    LoadGroups();
    fitColumns();
}

void ResearchProfile::SetProfile(qint64 researchProfileId)
{
    ProfileId = researchProfileId;
    m_ProfileName->setText(Globals::ToPrivitizedName(Globals::ToProfileName(researchProfileId)));
    m_ProfileName->setAccessibleName(m_ProfileName->text());
}

void ResearchProfile::showEvent(QShowEvent* event)
{
    Event_Open();
    QDialog::showEvent(event);
}

// The controls are resized before the columns, since the widths are shares of the list's width:
// 20, 7 and 10 percent, which leaves about 63 percent for the note column.
void ResearchProfile::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
    fitColumns();
}

bool ResearchProfile::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the group popup never changes the group.
    if (watched == m_btnSelectGroup && event->type() == QEvent::Wheel)
        return true;
    return QDialog::eventFilter(watched, event);
}

void ResearchProfile::fitColumns()
{
    Globals::SetColumnWidths(*m_RelativeListBox, QStringLiteral("20%,7%,10%,*"));
}

// The prompt takes row 0, so group names start at row 1 and an index of 0 or below means that no
// group is chosen. Both the change handler and the add command test for this. If the query gives
// no row set, the prompt is the popup's sole row.
void ResearchProfile::LoadGroups()
{
    m_btnSelectGroup->RemoveAllRows();
    m_btnSelectGroup->AddRow(QStringLiteral("Select Group"));
    {
        // Blocks the popup's signals while the prompt is selected, so that this does not run
        // btnSelectGroup_Change; the inner scope ends the block before the group names are added.
        const QSignalBlocker block(m_btnSelectGroup);
        m_btnSelectGroup->setCurrentIndex(0);
    }
    std::unique_ptr<RowSet> rows = app().GetData(QStringLiteral("SELECT * FROM GroupNames ORDER BY GroupName"));
    if (!rows)
        return;
    for (; !rows->eof(); rows->next()) {
        m_btnSelectGroup->AddRow(rows->text(QStringLiteral("GroupName")));
        Yield::maybe();
    }
}

void ResearchProfile::btnSelectGroup_Change()
{
    const App& a = app();
    // Going back to the prompt returns here as well, so the rows of the previous group stay
    // listed.
    if (m_busy || !a.AppLoaded || Globals::CurrentProfileId() < 1 || m_btnSelectGroup->ListIndex() <= 0)
        return;
    // The loop below yields, so user input can arrive while rows are added. The popup is disabled
    // and the list is not, but its commands are refused while m_busy is set. An early return
    // between here and the end would leave both locked.
    m_busy = true;
    m_btnSelectGroup->setEnabled(false);
    app().SetPointer(App::Pointer::Wait);
    const QVector<qint64> ids = Globals::GetGroupRelatives(m_btnSelectGroup->currentText());
    // Removes the rows but keeps the column headers, which clear() would drop too.
    m_model->removeRows(0, m_model->rowCount());
    for (qint64 id : ids) {
        addRelativeRow(id);
        Yield::maybe();
    }
    // Appended rows land at the end in the order of the ids, as the model does not sort on
    // insertion. Sorting again by the header's current indicator keeps the column and direction
    // the user last chose.
    const QHeaderView* header = m_RelativeListBox->horizontalHeader();
    m_RelativeListBox->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    app().SetPointer(App::Pointer::Finger);
    m_btnSelectGroup->setEnabled(true);
    m_busy = false;
}

// Adds at most one row. An id without a record is skipped, and so is a relative with another
// status: of five group members with two marked "MRCA", two rows appear.
void ResearchProfile::addRelativeRow(qint64 relativeId)
{
    std::unique_ptr<RowSet> row = Globals::ToRelative(relativeId);
    if (!row || row->rowCount() == 0)
        return;
    const QString status = Globals::ToStatusName(row->integer(QStringLiteral("Status")));
    if (status.compare(QLatin1String("MRCA"), Qt::CaseInsensitive) != 0)
        return;
    QStandardItem* name = cell(Globals::ToPrivitizedName(row->text(QStringLiteral("Relative_Name"))));
    // The id is kept on column 0 alone, so later reads must take it from there, whatever cell was
    // clicked.
    name->setData(row->integer(QStringLiteral("Id")), Globals::RowTagRole);
    m_model->appendRow({name, cell(status), cell(Globals::ToYYYYMMDD(row->text(QStringLiteral("Status_Date")))),
                        cell(row->text(QStringLiteral("Short_Note")))});
}

// The selection model gives no order by position, so the rows are sorted: picking 7, 2 and 4 gives
// 2, 4, 7, and the first entry is the topmost selected row.
QVector<int> ResearchProfile::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& index : m_RelativeListBox->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The caller owns the returned menu; showContextMenu holds it in a unique_ptr and treats null and
// empty alike, showing nothing.
QMenu* ResearchProfile::RelativeListBox_ConstructContextualMenu(QWidget* parent, bool onRow)
{
    if (selectedRows().isEmpty())
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("RelativeListMenu"));
    if (!onRow)
        return menu;
    addCommand(menu, OpenRelativeCommand());
    menu->addSeparator();
    addCommand(menu, AddSegmentsCommand());
    return menu;
}

void ResearchProfile::showContextMenu(const QPoint& at)
{
    // The point is in the viewport's coordinates, which is why the viewport also maps it to the
    // screen below.
    const bool onRow = m_RelativeListBox->indexAt(at).isValid();
    std::unique_ptr<QMenu> menu(RelativeListBox_ConstructContextualMenu(this, onRow));
    if (!menu || menu->isEmpty())
        return;
    QPointer<QAction> chosen = menu->exec(m_RelativeListBox->viewport()->mapToGlobal(at));
    // The text is copied before the menu is destroyed, because the action belongs to the menu.
    // Dismissing the menu gives no action and so an empty command.
    const QString command = chosen ? chosen->data().toString() : QString();
    menu.reset();
    if (!command.isEmpty())
        RelativeListBox_ContextualMenuAction(command);
}

bool ResearchProfile::RelativeListBox_ContextualMenuAction(const QString& command)
{
    const QVector<int> rows = selectedRows();
    if (m_busy || rows.isEmpty() || Globals::CurrentProfileId() < 1)
        return false;
    if (command.compare(OpenRelativeCommand(), Qt::CaseInsensitive) == 0) {
        // With several rows selected, just the topmost relative is opened.
        const qint64 relativeId = m_model->item(rows.first(), 0)->data(Globals::RowTagRole).toLongLong();
        mainWindow().RelativePage()->LoadRelativeRecord(relativeId, -1);
        close();
        return true;
    }
    // An unknown command does nothing, yet counts as handled.
    if (command.compare(AddSegmentsCommand(), Qt::CaseInsensitive) != 0)
        return true;

    // "Select Group" names no group: copying under it would find nothing, and saying that
    // data was added would be untrue.
    if (m_btnSelectGroup->ListIndex() <= 0) {
        Globals::ShowMsg(this, QStringLiteral("Nothing was added to the research profile"),
                         QStringLiteral("Select a group first."));
        return true;
    }
    const QString group = m_btnSelectGroup->currentText();
    // The ids are taken before the loop yields; the list and the popup stay disabled so a
    // second command or another group cannot start meanwhile.
    QVector<qint64> ids;
    for (int row : rows)
        ids << m_model->item(row, 0)->data(Globals::RowTagRole).toLongLong();
    m_busy = true;
    m_RelativeListBox->setEnabled(false);
    m_btnSelectGroup->setEnabled(false);
    app().SetPointer(App::Pointer::Wait);
    bool ok = true;
    for (qint64 id : ids) {
        // A failure has been reported and rolled back that relative's copy; the relatives
        // copied before it stay.
        if (!Research::AddSegments(ProfileId, id, group)) {
            // Relatives after the failed one are not tried: with three selected and the second
            // failing, the first copy stays and the third does not start.
            ok = false;
            break;
        }
        Yield::maybe();
    }
    m_RelativeListBox->setEnabled(true);
    m_btnSelectGroup->setEnabled(true);
    m_busy = false;
    if (ok)
        Globals::ShowMsg(this, QStringLiteral("Data added to research profile"), QString());
    else
        app().SetPointer(App::Pointer::Finger);
    // True also follows a failed copy; the result says that the command was taken up, not that
    // data was added.
    return true;
}

// The coordinates play no part.
void ResearchProfile::btnCancel_MouseUp(int, int)
{
    close();
}
