// The Relatives list page: its controls, the filter bar's reactions and the grid's events.
#include "pages/relatives_list/RelativeListContainer.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/GroupCompareContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "pages/relatives_list/RelativeListDelegate.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "platform/ResizeMyControls.h"
#include "records/Sources.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Search.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {

// Page 0 of the page panel lies at (5, 5) of the page; its controls are placed by their
// page coordinates.
QRect onPanel(int left, int top, int width, int height)
{
    // The panel's own offset of 5 is taken off, so onPanel(15, 14, 169, 22) gives (10, 9, 169,
    // 22); the width and height pass through unchanged.
    return {left - 5, top - 5, width, height};
}

// Builds one popup of the filter bar with `first` as its row 0. The reactions treat row 0 of the
// source and group popups as "nothing chosen", so a refill has to put such a row first again.
CustomPopupMenu* popup(QWidget* parent, const char* name, const QRect& place, const QString& first)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    // Its first row is its hint, and so its accessible name.
    p->setPlaceholderText(first);
    p->AddRow(first);
    p->SetListIndex(0);
    return p;
}

QFrame* separator(QWidget* parent, const char* name, const QRect& place)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The magnifier on the search button.
QIcon searchImage()
{
    // A new pixmap has undefined content, so it is cleared to transparent before the circle and
    // the handle are drawn.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(44, 88, 88), 2.2));
    g.drawEllipse(QRectF(3, 3, 10, 10));
    g.setPen(QPen(QColor(44, 88, 88), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(12, 12), QPointF(17, 17));
    return QIcon(pm);
}

} // namespace

RelativeListContainer::RelativeListContainer(QWidget* parent) : QWidget(parent)
{
    resize(1240, 570);
    setFont(Look::georgia());

    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    // The rectangle covers the whole page. Its border of 5 on each side leaves the 1230 by 560
    // that the page panel takes: 5 + 1230 + 5 = 1240 and 5 + 560 + 5 = 570.
    m_Rectangle1->setGeometry(0, 0, 1240, 570);
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setFillColor(QColor(0xA5, 0xD6, 0xC6));
    m_Rectangle1->setBorderTopLeftColor(QColor(0x40, 0x80, 0x80));
    m_Rectangle1->setBorderBottomRightColor(QColor(0xAA, 0xD5, 0xD5));
    m_kit = new ResizeMyControls(m_Rectangle1);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));

    m_rlistPanel = new PagePanel(m_Rectangle1);
    m_rlistPanel->setObjectName(QStringLiteral("rlistPanel"));
    m_rlistPanel->setGeometry(5, 5, 1230, 560);
    auto* page0 = new QWidget;
    page0->setObjectName(QStringLiteral("rlistPage0"));
    m_rlistPanel->AddPage(page0, {0, 0, 1230, 560});

    m_SourceList = popup(page0, "SourceList", onPanel(15, 14, 169, 22), QStringLiteral("Select Source"));
    m_Separator1 = separator(page0, "Separator1", onPanel(189, 13, 4, 25));
    m_btnStatusSelect = popup(page0, "btnStatusSelect", onPanel(198, 14, 125, 22), QStringLiteral("Select Status"));
    // The status and side popups stay hidden until a source is listed: fillBySourceRow() shows
    // them and ClearList() hides them again.
    m_btnStatusSelect->hide();
    m_btnSelectSide = popup(page0, "btnSelectSide", onPanel(328, 14, 89, 22), QStringLiteral("Select Side"));
    m_btnSelectSide->hide();
    m_btnSelectGroup = popup(page0, "btnSelectGroup", onPanel(429, 14, 161, 22), QStringLiteral("Select Group"));
    m_Separator2 = separator(page0, "Separator2", onPanel(600, 13, 4, 25));
    m_btnSearchSelection =
        popup(page0, "btnSearchSelection", onPanel(600, 14, 203, 22), QStringLiteral("Search Names"));
    m_btnSearchSelection->setToolTip(QStringLiteral("Select Type of Search"));

    m_Search = new CustomTextField(page0);
    m_Search->setObjectName(QStringLiteral("Search"));
    m_Search->setGeometry(onPanel(809, 15, 240, 22));
    m_Search->setFont(Look::georgia());
    m_Search->setPlaceholderText(QStringLiteral("Search text (Use % for partial match)"));
    m_Search->Help = QStringLiteral("Enter search text (Use % at the front/end for beginning with, ending with or "
                                    "contains the search text)");
    m_Search->setStyleSheet(QStringLiteral("QLineEdit { background: #ECECEC; }"));
    m_Search->setFrame(true);

    m_btnSearch = new QPushButton(page0);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setGeometry(onPanel(1053, 13, 27, 27));
    m_btnSearch->setIcon(searchImage());
    m_btnSearch->setToolTip(QStringLiteral("Find all Relatives that contain Search Text"));
    m_btnSearch->setAccessibleName(QStringLiteral("Find all Relatives that contain Search Text"));

    m_btnAdvancedSearch = PlaceButton(page0, "btnAdvancedSearch", onPanel(1086, 14, 141, 22),
                                      QStringLiteral("Advanced Search"),
                                      QStringLiteral("Click here to open advanced search window"));
    m_btnAdvancedSearch->TopLeft = QColor(0x40, 0x80, 0x80);
    m_btnAdvancedSearch->BottomRight = QColor(0x2C, 0x58, 0x58);

    // The model is made before the grid because PlaceList() is handed it. The extended selection
    // lets several rows be chosen, which is why SelectedRows() returns a list.
    m_model = new RelativeListModel(this);
    m_RelativeListBox = Look::PlaceList(page0, "RelativeListBox", onPanel(10, 40, 1220, 520), m_model,
                                        QAbstractItemView::ExtendedSelection, 20);
    m_delegate = new RelativeListDelegate(this, m_RelativeListBox);
    // No label captions the list; the page's tab already bears "Relative List".
    m_RelativeListBox->setAccessibleName(QStringLiteral("Relatives"));
    m_RelativeListBox->setItemDelegate(m_delegate);

    // Gives each analysis page the same place as page 0 and the fill colour of Rectangle1. A plain
    // child widget does not paint its Window colour by itself, hence the auto-fill.
    auto addPanelPage = [this](QWidget* panel, const char* name) {
        panel->setObjectName(QLatin1String(name));
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(0xA5, 0xD6, 0xC6));
        panel->setPalette(pal);
        m_rlistPanel->AddPage(panel, {0, 0, 1230, 560});
    };
    m_GroupAnalysis = new GroupAnalysisContainer;
    addPanelPage(m_GroupAnalysis, "GroupAnalysis");
    m_GroupAnalysis->LastPage = -1;
    m_GroupAnalysis->ProfileOnly = false;
    m_SurnameAnalysis = new SurnameAnalysisContainer;
    addPanelPage(m_SurnameAnalysis, "SurnameAnalysis");
    m_SurnameAnalysis->LastPage = -1;
    m_GroupCompare = new GroupCompareContainer;
    addPanelPage(m_GroupCompare, "GroupCompare");
    // The list, page 0, is the page on show at the start, whatever was added after it.
    m_rlistPanel->SetValue(0);

    // The popups get their rows before any Change signal is connected below, so filling them here
    // starts no search and no fill.
    btnStatusSelect_Open();
    btnSelectSide_Open();
    btnSearchSelection_Open();
    RelativeListBox_Open();

    // SetBusy() and the wheel rule in eventFilter() both work through this list; a popup left out
    // of it would stay enabled during a command and would change its row with the wheel.
    m_popups = {m_SourceList, m_btnStatusSelect, m_btnSelectSide, m_btnSelectGroup, m_btnSearchSelection};
    for (QWidget* p : std::as_const(m_popups))
        p->installEventFilter(this);
    m_Search->installEventFilter(this);
    connect(m_SourceList, &CustomPopupMenu::Change, this, &RelativeListContainer::SourceList_Change);
    // The row on show chosen again changes no index; after a refused read it is read again,
    // unless the choice itself was that read.
    connect(m_SourceList, &QComboBox::activated, this, [this](int row) {
        // SourceList_Change() does read again here, because fillBySourceRow() left SourceIndex at
        // -1 after the refused read; otherwise its test for an unchanged row would end it. The
        // comparison of command numbers keeps one choice from reading twice.
        if (row == m_SourceList->ListIndex() && readAgainWhenShown() &&
            m_refusedFill->command != Yield::commandNumber())
            SourceList_Change();
    });
    connect(m_btnStatusSelect, &CustomPopupMenu::Change, this, &RelativeListContainer::btnStatusSelect_Change);
    connect(m_btnSelectSide, &CustomPopupMenu::Change, this, &RelativeListContainer::btnSelectSide_Change);
    connect(m_btnSelectGroup, &CustomPopupMenu::Change, this, &RelativeListContainer::btnSelectGroup_Change);
    connect(m_btnSearchSelection, &CustomPopupMenu::Change, this, &RelativeListContainer::btnSearchSelection_Change);
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Action(); });
    connect(m_btnAdvancedSearch, &CustomButton::MouseUp, this,
            [this](int x, int y) { btnAdvancedSearch_MouseUp(x, y); });
}

RelativeListContainer::~RelativeListContainer() = default;

void RelativeListContainer::showEvent(QShowEvent* event)
{
    // The opening runs at the first show alone; m_opened keeps later shows from initialising the
    // resize kit again.
    if (!m_opened)
        Event_Open();
    QWidget::showEvent(event);
}

void RelativeListContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes that arrive before the first show are not passed on, since the kit has not been given
    // its base size yet.
    if (m_opened)
        Event_Resized();
}

void RelativeListContainer::Event_Open()
{
    m_opened = true;
    // These are the sizes the constructor laid the controls out for. They have to change together
    // with the geometry there, as the kit gets them as its starting size.
    m_kit->Init(this, 1240, 570);
}

void RelativeListContainer::Event_Resized()
{
    m_kit->SizAll(this);
}

// --- the page's services ---

Main* RelativeListContainer::mainPage()
{
    // Gives null when there is no main window or when the seam is not a Main, so callers test the
    // result before they use it.
    return dynamic_cast<Main*>(app().mainSeam());
}

void RelativeListContainer::setStatusLine(const QString& text)
{
    if (MainWindowSeam* seam = app().mainSeam())
        seam->setStatus(text);
}

// Brings the page back to its empty state: popups at their first rows, no rows in the grid and
// nothing noted as listed. SourceList_Change() calls it for row 0, and it also loads the sources
// and groups if that has not been done.
void RelativeListContainer::ClearList()
{
    // The reset sets the other popups itself; their reactions only note the row.
    const bool wasResetting = m_inReset;
    // The earlier value is kept and put back because selecting row 0 of the source popup below can
    // lead through SourceList_Change() into a second ClearList(). That inner call must not end the
    // reset of the outer one.
    m_inReset = true;
    // A new generation makes every earlier one stale under isStale(): a fill still running can
    // tell that it lost the list, and a refused fill is no longer read again.
    ++m_fillGeneration;
    LoadSources(areSourcesLoaded);
    LoadGroups(areGroupsLoaded);
    m_model->Clear();
    m_btnSelectSide->SetListIndex(0);
    m_btnStatusSelect->SetListIndex(0);
    m_btnSelectGroup->SetListIndex(0);
    m_btnSelectSide->hide();
    m_btnStatusSelect->hide();
    m_SourceList->SetListIndex(0);
    m_inReset = wasResetting;
    // With no row noted as listed, the source that was on show can be chosen again and is read.
    // Were row 3 still noted, choosing row 3 would be taken for no change.
    SourceIndex = -1;
    ScrollIndex = 0;
    if (Main* main = mainPage())
        if (RelativeContainer* page = main->RelativePage())
            page->ResetRelativeList = false;
}

// Fills the source popup with each source's code as the row's tag, so that ShownNow() can find a
// source again by its code. Nothing happens when the caller says the rows are loaded.
void RelativeListContainer::LoadSources(bool alreadyLoaded)
{
    if (alreadyLoaded)
        return;
    m_SourceList->RemoveAllRows();
    m_SourceList->AddRow(QStringLiteral("Select Source"), 0);
    if (app().isConnected) {
        for (const Sources& source : Globals::GetSources()) {
            // Code 0 is the tag of the "Select Source" row, so a source with that code gets no
            // row.
            if (source.SourceCode != 0)
                m_SourceList->AddRow(source.Name, source.SourceCode);
            Yield::maybe();
        }
    }
    m_SourceList->AddRow(QStringLiteral("All Sources"), 9999);
    {
        // Unblocked, the selection of row 0 could reach SourceList_Change() and from there
        // ClearList(), which would call this method again while areSourcesLoaded is still false.
        const QSignalBlocker quiet(m_SourceList);
        m_SourceList->setCurrentIndex(0);
    }
    areSourcesLoaded = true;
}

// Fills the group popup by name. Without a connection, or when no group is found, just the first
// row remains and areGroupsLoaded is left as it was, so a later ClearList() tries again.
void RelativeListContainer::LoadGroups(bool alreadyLoaded)
{
    if (alreadyLoaded)
        return;
    m_btnSelectGroup->RemoveAllRows();
    m_btnSelectGroup->AddRow(QStringLiteral("Select Group"));
    {
        const QSignalBlocker quiet(m_btnSelectGroup);
        m_btnSelectGroup->setCurrentIndex(0);
    }
    if (!app().isConnected)
        return;
    auto rows = app().GetData(QStringLiteral("SELECT GroupName FROM GroupNames ORDER BY GroupName"));
    if (!rows || rows->eof())
        return;
    for (; !rows->eof(); rows->next()) {
        m_btnSelectGroup->AddRow(rows->text(QStringLiteral("GroupName")));
        Yield::maybe();
    }
    areGroupsLoaded = true;
}

// Going back to row 0 lets SourceList_Change() empty the grid, and the cached ids are dropped
// because they belong to the profile left behind.
void RelativeListContainer::OnProfileChange()
{
    m_SourceList->SetListIndex(0);
    ProfileRelatives.clear();
}

// Two cases: a LastPage of -1 in the main window resets the source filter; otherwise a source
// whose read was refused is read again, provided its list is still on show, no search is running
// and a real source row is selected.
void RelativeListContainer::OnPageChange()
{
    Main* main = mainPage();
    if (main && main->LastPage == -1)
        m_SourceList->SetListIndex(0);
    else if (readAgainWhenShown() && !app().SearchOn && m_SourceList->ListIndex() > 0)
        fillBySourceRow(m_SourceList->ListIndex());
}

// Takes down what the list shows and returns a function that brings it back. Relatives, sources
// and groups are kept by id, code or name instead of by row number, as rows may have moved by
// then. The function holds a plain pointer to this page, so the page must outlive it.
std::function<void()> RelativeListContainer::ShownNow()
{
    // The source by its code, which another database may list in another row; a group by
    // its name.
    const int sourceRow = m_SourceList->ListIndex();
    const QVariant source = sourceRow > 0 ? m_SourceList->RowTag(sourceRow) : QVariant();
    const int status = m_btnStatusSelect->ListIndex();
    const int side = m_btnSelectSide->ListIndex();
    const QString group = m_btnSelectGroup->ListIndex() > 0 ? m_btnSelectGroup->currentText() : QString();
    // Row at the upper edge of the viewport, or -1 for an empty list, in which case -1 also stands
    // in for its tag.
    const int top = m_RelativeListBox->rowAt(0);
    const qint64 topTag = top >= 0 ? m_model->Tag(top) : -1;
    const ChosenRows chosen(m_RelativeListBox);
    const Listing listing = listingShownNow();
    const std::optional<SearchShown>& search = listing.search;
    // Everything is captured by value. `search` is a reference into `listing`, but a capture by
    // copy copies the object it refers to, so nothing points at the locals once this method has
    // returned.
    return [=, this] {
        if (!app().isConnected || app().SearchOn)
            return;
        if (search) {
            m_Search->setText(search->text);
            if (const int row = m_btnSearchSelection->findText(search->kind); row >= 0) {
                // Without the blocker the new row would run btnSearchSelection_Change() and search
                // once more, besides the showSearch() below.
                const QSignalBlocker quiet(m_btnSearchSelection);
                m_btnSearchSelection->SetListIndex(row);
            }
            showSearch(search->kind);
        } else if (!group.isEmpty()) {
            const int row = m_btnSelectGroup->findText(group);
            // -1 means the group no longer exists and 0 is the "Select Group" row; neither can be
            // listed, so the list stays as it is.
            if (row <= 0)
                return;
            {
                // The reaction is blocked here and called by hand below, so that it runs exactly
                // once, even when the row was already selected.
                const QSignalBlocker quiet(m_btnSelectGroup);
                m_btnSelectGroup->SetListIndex(row);
            }
            btnSelectGroup_Change();
        } else {
            const int row = source.isValid() ? m_SourceList->findData(source) : -1;
            if (row <= 0)
                return;
            {
                // All three popups are set silently and followed by one fill. Otherwise the source
                // would start a fill of its own, and status and side could each start another
                // through LoadRelatives().
                const QSignalBlocker quiet(m_SourceList);
                const QSignalBlocker quietStatus(m_btnStatusSelect);
                const QSignalBlocker quietSide(m_btnSelectSide);
                m_SourceList->SetListIndex(row);
                m_btnStatusSelect->SetListIndex(status);
                m_btnSelectSide->SetListIndex(side);
            }
            // False means a newer fill took the list; replaying, scrolling and choosing rows would
            // then disturb a list that is not the one remembered.
            if (!fillBySourceRow(row))
                return;
        }
        // The listings come first because they change which rows exist; the top row and the chosen
        // rows can be looked up only after that.
        replayListing(listing);
        if (const int row = m_model->FindRow(topTag); row >= 0)
            m_RelativeListBox->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
        chosen.chooseIn(m_RelativeListBox);
    };
}

void RelativeListContainer::ResetSourceFilter()
{
    m_SourceList->SetListIndex(0);
}

// --- the filter bar ---

void RelativeListContainer::SourceList_Change()
{
    // m_settingSource is set while the reset below runs, so the selection of row 0 made by
    // ClearList() ends here instead of resetting again.
    if (app().SearchOn || m_settingSource)
        return;
    m_Search->clear();
    const int row = m_SourceList->ListIndex();
    if (row <= 0) {
        // The reset selects row 0 again; that selection is its own, not a new choice.
        const bool was = m_settingSource;
        m_settingSource = true;
        ClearList();
        m_settingSource = was;
        return;
    }
    // The source already listed is not read a second time; SourceIndex is -1 after a reset or a
    // refused read, which lets any row through.
    if (row == SourceIndex)
        return;
    fillBySourceRow(row);
}

// Lists the source of the popup under the present status and side. `row` is noted only, as fill()
// is given no row; the caller must have selected it in the popup first.
bool RelativeListContainer::fillBySourceRow(int row)
{
    {
        // A source and a group exclude each other, so the group goes back to row 0. The flag makes
        // btnSelectGroup_Change() ignore that selection.
        const bool was = m_settingGroup;
        m_settingGroup = true;
        m_btnSelectGroup->SetListIndex(0);
        m_settingGroup = was;
    }
    // When a newer fill took over, the notes below are left alone, so they do not claim this row
    // is what the list shows.
    if (!fill())
        return false;
    m_btnSelectSide->show();
    m_btnStatusSelect->show();
    // A refused read is no listing of the source: choosing it again reads it again.
    SourceIndex = readAgainWhenShown() ? -1 : row;
    // The rows used by this fill are noted so that the status and side reactions reload only for a
    // different row.
    LastSideIndx = m_btnSelectSide->ListIndex();
    LastStatusIdx = m_btnStatusSelect->ListIndex();
    return true;
}

void RelativeListContainer::btnStatusSelect_Change()
{
    if (app().SearchOn)
        return;
    const int row = m_btnStatusSelect->ListIndex();
    // A reload needs a new row outside a reset. With LastStatusIdx at 0, choosing row 2 reloads
    // and notes 2; choosing row 2 again does nothing. During ClearList() the row is noted without
    // a reload.
    const bool reload = !m_inReset && row != LastStatusIdx;
    LastStatusIdx = row;
    if (reload)
        LoadRelatives();
}

void RelativeListContainer::btnSelectSide_Change()
{
    if (app().SearchOn)
        return;
    const int row = m_btnSelectSide->ListIndex();
    const bool reload = !m_inReset && row != LastSideIndx;
    // Noted before the reload starts, so that a further signal for the same row during the fill
    // finds nothing changed.
    LastSideIndx = row;
    if (reload)
        LoadRelatives();
}

void RelativeListContainer::btnStatusSelect_Open()
{
    const QSignalBlocker quiet(m_btnStatusSelect);
    m_btnStatusSelect->RemoveAllRows();
    m_btnStatusSelect->AddRow(QStringLiteral("Select Status"));
    // Status codes run from 0 without a gap, and the loop ends only at the name "None". Because of
    // the first row, a status stands one row below its code: code 0 is row 1, code 3 is row 4.
    for (qint64 code = 0;; ++code) {
        const QString name = Globals::ToStatusName(code);
        if (name == QLatin1String("None"))
            break;
        m_btnStatusSelect->AddRow(name);
    }
    m_btnStatusSelect->setCurrentIndex(0);
}

void RelativeListContainer::btnSelectSide_Open()
{
    const QSignalBlocker quiet(m_btnSelectSide);
    m_btnSelectSide->RemoveAllRows();
    for (const char* side : {"Select Side", "M", "P", "B", "?", "MGF", "MGM", "PGF", "PGM"})
        m_btnSelectSide->AddRow(QLatin1String(side));
    m_btnSelectSide->setCurrentIndex(0);
}

void RelativeListContainer::btnSearchSelection_Open()
{
    const QSignalBlocker quiet(m_btnSearchSelection);
    // The row put in by the constructor is replaced by the search kinds from Globals. A kind is
    // known by its text, which is how ShownNow() finds its row again.
    m_btnSearchSelection->RemoveAllRows();
    for (const QString& kind : Globals::RelativeSearchField())
        m_btnSearchSelection->AddRow(kind);
    m_btnSearchSelection->setCurrentIndex(0);
}

void RelativeListContainer::btnSelectGroup_Change()
{
    App& a = app();
    const int row = m_btnSelectGroup->ListIndex();
    // Selections made by a reset or by fillBySourceRow() end here, as does row 0. Without a loaded
    // program and a current profile there is nothing to list.
    if (m_settingGroup || m_inReset || !a.AppLoaded || Globals::CurrentProfileId() < 1 || row < 1 || a.SearchOn)
        return;
    const bool was = m_settingGroup;
    m_settingGroup = true;
    // Leaving the source runs SourceList_Change() and ClearList(), which also puts the group popup
    // at row 0. With group row 2 chosen, the popup goes from 2 to 0, and the next line sets it to
    // 2 again; m_settingGroup keeps that from starting this reaction anew.
    if (m_SourceList->ListIndex() != 0) {
        m_SourceList->SetListIndex(0);
        m_btnSelectGroup->SetListIndex(row);
    }
    m_settingGroup = was;
    a.SetPointer(App::Pointer::Wait);
    // The name is read from the popup, so this has to follow the step that selects the group's row
    // again.
    const QVector<qint64> ids = Globals::GetGroupRelatives(m_btnSelectGroup->currentText());
    RefillWithIds(ids, true);
    a.SetPointer(App::Pointer::Finger);
}

void RelativeListContainer::btnSearchSelection_Change()
{
    SearchForIt();
}

void RelativeListContainer::btnSearch_Action()
{
    SearchForIt();
}

void RelativeListContainer::Search_KeyUp(const QString& key)
{
    // This runs on the key's release, when the character is already in the field, so the whole
    // text is cleaned and put back.
    if (key == QLatin1String("\""))
        m_Search->setText(Globals::NoDoubleQuote(m_Search->text()));
    if (key == QLatin1String("\r"))
        SearchForIt();
}

void RelativeListContainer::btnAdvancedSearch_MouseUp(int, int)
{
    App& a = app();
    // An advanced search window that is still open is shut first, since the application holds one
    // pointer for it.
    if (a.AdvancedSearch)
        Globals::ShutDown(a.AdvancedSearch);
    // The QPointer turns null if the window is destroyed while ShowWindow() runs, and deleting
    // null does nothing. The window lives at most until ShowWindow() returns, so nothing may keep
    // a pointer to it beyond that.
    QPointer<AdvanceSearch> search = new AdvanceSearch(window());
    a.AdvancedSearch = search;
    Globals::ShowWindow(search);
    a.AdvancedSearch = nullptr;
    delete search;
}

bool RelativeListContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field forgets a pressed Return, so that a release arriving after the focus comes
    // back does not count as its second half.
    if (watched == m_Search && event->type() == QEvent::FocusOut)
        m_searchReturnPressed = false;
    if (watched == m_Search && event->type() == QEvent::KeyPress) {
        // The press is noted and the event still goes on to the field. Return and the keypad's
        // Enter count alike.
        if (const int k = static_cast<QKeyEvent*>(event)->key(); k == Qt::Key_Return || k == Qt::Key_Enter)
            m_searchReturnPressed = true;
    }
    if (watched == m_Search && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The search needs both the press and the release in this field; std::exchange reads the
        // note and clears it, so one press gives at most one search.
        if (key->key() == Qt::Key_QuoteDbl)
            Search_KeyUp(QStringLiteral("\""));
        else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                 std::exchange(m_searchReturnPressed, false))
            Search_KeyUp(QStringLiteral("\r"));
        // False lets the field handle the release itself as well.
        return false;
    }
    // The wheel never changes a popup's row.
    if (event->type() == QEvent::Wheel && m_popups.contains(static_cast<QWidget*>(watched)))
        return true;
    // The grid's mouse events arrive at its viewport and not at the table view, hence the separate
    // test; the view itself is watched for resizes, after which the columns are fitted again.
    if (watched == m_RelativeListBox->viewport())
        return listViewportEvent(event);
    if (watched == m_RelativeListBox && event->type() == QEvent::Resize)
        applyColumnWidths();
    return QWidget::eventFilter(watched, event);
}

int RelativeListContainer::RowCount() const
{
    return m_model->RowCount();
}

int RelativeListContainer::SelectedIndex() const
{
    const QVector<int> rows = SelectedRows();
    // SelectedRows() is sorted, so its first entry is the topmost selected row, not the one
    // clicked first.
    return rows.isEmpty() ? -1 : rows.first();
}

QVector<int> RelativeListContainer::SelectedRows() const
{
    QVector<int> rows;
    if (!m_RelativeListBox->selectionModel())
        return rows;
    // selectedRows() reports a row only when all its columns are selected, and in no fixed order.
    // The sort below turns a click on row 7 followed by one on row 2 into 2, 7.
    for (const QModelIndex& i : m_RelativeListBox->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

qint64 RelativeListContainer::RowTag(int row) const
{
    return m_model->Tag(row);
}

QString RelativeListContainer::CellText(int row, int column) const
{
    return m_model->CellText(row, column);
}

int RelativeListContainer::FindRow(qint64 relativeId) const
{
    return m_model->FindRow(relativeId);
}

QVector<qint64> RelativeListContainer::ListedIds() const
{
    return m_model->Tags();
}

void RelativeListContainer::RemoveRow(int row)
{
    m_model->RemoveRow(row);
}


void RelativeListContainer::SortList()
{
    m_model->Resort();
}


void RelativeListContainer::ScrollToIndex()
{
    // The index may be out of date after a refill: 40 with 25 rows listed, or -1 for none, scrolls
    // to the top instead.
    if (ScrollIndex >= 0 && ScrollIndex < m_model->RowCount())
        m_RelativeListBox->scrollTo(m_model->index(static_cast<int>(ScrollIndex), 0), QAbstractItemView::PositionAtTop);
    else
        m_RelativeListBox->scrollToTop();
}

// The state is a plain flag without a count: one SetBusy(false) enables everything again, however
// often it was set before. The grid itself stays enabled.
void RelativeListContainer::SetBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : m_popups)
        w->setEnabled(!busy);
    m_Search->setEnabled(!busy);
    m_btnSearch->setEnabled(!busy);
    m_btnAdvancedSearch->setEnabled(!busy);
}

QVector<qint64> RelativeListContainer::FreshProfileRelatives(qint64 profileId)
{
    ProfileRelatives = Globals::GetProfileRelatives(profileId, true);
    // The caller gets a copy with implicitly shared data, so its list stays whole if
    // OnProfileChange() clears the cache while the caller is still working through it.
    return ProfileRelatives;
}

