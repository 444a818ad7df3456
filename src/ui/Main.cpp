#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentMapContainer.h"
#include "platform/Anchors.h"
#include "platform/Resources.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/ScreenRoom.h"
#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/ImportRun.h"
#include "ui/ImportThread.h"
#include "ui/Look.h"
#include "gate/YieldHost.h"
#include "gate/Yield.h"
#include "ui/MainMenuBar.h"
#include "ui/PagePanel.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowRules.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <cmath>

namespace {

Main* g_main = nullptr;

QLabel* statusLabel(QWidget* parent, const char* name, const QRect& place, const QFont& font, Qt::Alignment align,
                    const QString& text)
{
    return Look::PlaceLabel(parent, name, place, text, font, align | Qt::AlignVCenter);
}

// The page's rectangle inside the page panel: the design places pages in window
// coordinates, the panel's own corner being (15, 105).
QRect inPanel(int left, int top, int width, int height)
{
    return QRect(left - 15, top - 105, width, height);
}

void fill(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

Main& mainWindow()
{
    Q_ASSERT(g_main);
    return *g_main;
}

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("Main"));
    WindowPlacement::KeepWindowsOnScreen();
    ScreenRoom::Set(&WindowPlacement::AvailableArea);

    // The menu bar first, then the window's own properties.
    setMenuBar(MainMenuBar::Shared());
    AddMenuHandlers();

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    fill(m_content, QColor(255, 255, 255));
    m_content->resize(DesignWidth, DesignHeight);
    setCentralWidget(m_content);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setWindowTitle(QString());
    setWindowFlags((windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowFullscreenButtonHint);
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height());

    m_anchors = new Anchors(this);
    buildControls();
    m_content->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Main::ShutDown);
}

Main::~Main()
{
    if (g_main == this) {
        g_main = nullptr;
        ResizeMyControls::SetScreenTooSmall(false);
    }
}

void Main::buildTab(CustomTab*& frame, CustomLabelAction*& caption, const char* frameName, const char* captionName,
                    int left, const QString& text, const QString& help)
{
    frame = new CustomTab(m_content);
    frame->setObjectName(QLatin1String(frameName));
    frame->setGeometry(left, 78, 120, 25);
    frame->setBorderWidth(1);
    frame->setFillColor(QColor(255, 255, 255));
    frame->setBorderTopLeftColor(QColor(0, 0, 0));
    frame->setBorderBottomRightColor(QColor(0, 0, 0));

    caption = new CustomLabelAction(frame);
    caption->setObjectName(QLatin1String(captionName));
    caption->setGeometry(0, 0, 120, 25);
    caption->setAlignment(Qt::AlignCenter);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    caption->setPalette(pal);
    caption->setText(text);
    caption->Help = help;
    PageTab::Make(caption);
}

void Main::buildControls()
{
    // 1. The import worker thread.
    m_ImportData = new ImportThread(this);
    m_ImportData->Body = [this](ImportThread&) { ImportData_Run(); };
    // Posted to this thread; an update that arrives while a command runs waits for its end.
    connect(
        m_ImportData, &ImportThread::UserInterfaceUpdate, this,
        [this](const QVariantMap& update) { Yield::later(this, [this, update] { ImportData_UserInterfaceUpdate(update); }); },
        Qt::DirectConnection);

    // 2. The rounded frame around the page panel.
    m_myPagePanelBorder = new RectangleShape(m_content);
    m_myPagePanelBorder->setObjectName(QStringLiteral("myPagePanelBorder"));
    m_myPagePanelBorder->setGeometry(10, 95, 1260, 600);
    m_myPagePanelBorder->setBorderWidth(1);
    m_myPagePanelBorder->setBorderTopLeftColor(QColor(128, 128, 128));
    m_myPagePanelBorder->setBorderBottomRightColor(QColor(128, 128, 128));
    m_myPagePanelBorder->setFillColor(QColor(255, 255, 255));
    m_myPagePanelBorder->setCorners(16, 16);
    m_anchors->fasten(m_myPagePanelBorder, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    // 3. The banner.
    m_Canvas1 = new Canvas(m_content);
    m_Canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_Canvas1->setBackdrop(Resources::Picture(QStringLiteral("Kinloom Banner.png")));
    m_Canvas1->setGeometry(0, 0, 362, 77);

    // 4. The single-chromosome map strip.
    m_ChrMap = new SegmentMapContainer(m_content);
    m_ChrMap->setObjectName(QStringLiteral("ChrMap"));
    m_ChrMap->setGeometry(444, 15, 820, 45);
    m_ChrMap->ratio = 1.0f;
    m_ChrMap->Chr = -1;
    m_ChrMap->StartingWidth = 0;
    m_ChrMap->hide();

    // 5. The window-resizing kit.
    m_ResizeMyControls1 = new ResizeMyControls(m_content);

    // 6-21. The tab frames, each with its caption, in their creation order.
    buildTab(m_TabProfile, m_btnProfiles, "TabProfile", "btnProfiles", 242, QStringLiteral("Profiles"),
             QStringLiteral("Add and edit profile information"));
    buildTab(m_TabChromsome, m_btnChrBrowser, "TabChromsome", "btnChrBrowser", 367, QStringLiteral("Chromosomes"),
             QStringLiteral("Show Chromosome Browser page for selected profile"));
    buildTab(m_TabRelativeList, m_btnRelativeList, "TabRelativeList", "btnRelativeList", 492,
             QStringLiteral("Relative List"), QStringLiteral("Edit information on Relatives for all profiles"));
    buildTab(m_TabAncestors, m_btnAncestors, "TabAncestors", "btnAncestors", 742, QStringLiteral("Ancestors"),
             QStringLiteral("Load or update Ancestors and surnames from a gedcom file"));
    buildTab(m_TabSegmentMap, m_btnSegmentMap, "TabSegmentMap", "btnSegmentMap", 867, QStringLiteral("Segment Map"),
             QStringLiteral("Edit Segment Map data for selected profile"));
    buildTab(m_TabOptions, m_btnOptions, "TabOptions", "btnOptions", 992, QStringLiteral("Options"),
             QStringLiteral("Update KLN options and settings"));
    buildTab(m_TabHelp, m_btnHelp, "TabHelp", "btnHelp", 1117, QStringLiteral("Help"),
             QStringLiteral("Display Help page"));
    buildTab(m_TabRelativeDetail, m_btnRelativeDetail, "TabRelativeDetail", "btnRelativeDetail", 617,
             QStringLiteral("Relative Detail"), QStringLiteral("Edit information on Relatives for all profiles"));
    // A click on a tab leaves the keyboard on that tab, not on whatever control Qt picks
    // once the page the focus was on has gone; first, so the page opens with it there.
    for (CustomLabelAction* tab : {m_btnProfiles, m_btnChrBrowser, m_btnRelativeList, m_btnAncestors, m_btnSegmentMap,
                                   m_btnOptions, m_btnHelp, m_btnRelativeDetail})
        connect(tab, &CustomLabelAction::MouseUp, tab, [tab](int, int) {
            if (tab->focusPolicy() & Qt::TabFocus)
                tab->setFocus(Qt::MouseFocusReason);
        });
    connect(m_btnProfiles, &CustomLabelAction::MouseUp, this, &Main::btnProfiles_MouseUp);
    connect(m_btnChrBrowser, &CustomLabelAction::MouseUp, this, &Main::btnChrBrowser_MouseUp);
    connect(m_btnRelativeList, &CustomLabelAction::MouseUp, this, &Main::btnRelativeList_MouseUp);
    connect(m_btnAncestors, &CustomLabelAction::MouseUp, this, &Main::btnAncestors_MouseUp);
    connect(m_btnSegmentMap, &CustomLabelAction::MouseUp, this, &Main::btnSegmentMap_MouseUp);
    connect(m_btnOptions, &CustomLabelAction::MouseUp, this, &Main::btnOptions_MouseUp);
    connect(m_btnHelp, &CustomLabelAction::MouseUp, this, &Main::btnHelp_MouseUp);
    connect(m_btnRelativeDetail, &CustomLabelAction::MouseUp, this, &Main::btnRelativeDetail_MouseUp);

    // 22. The profile selector.
    m_myProfile = new CustomPopupMenu(m_content);
    m_myProfile->setObjectName(QStringLiteral("myProfile"));
    m_myProfile->setGeometry(42, 78, 190, 25);
    m_myProfile->AddRow(QStringLiteral("Select Profile"));
    m_myProfile->setToolTip(QStringLiteral("Select Profile to View"));
    m_myProfile->setFocusPolicy(Qt::StrongFocus);
    connect(m_myProfile, &CustomPopupMenu::Change, this, &Main::myProfile_Change);

    // 23-31. The page panel and its eight pages, in page order.
    m_myPagePanel = new PagePanel(m_content);
    m_myPagePanel->setObjectName(QStringLiteral("myPagePanel"));
    m_myPagePanel->setGeometry(15, 105, 1250, 585);
    m_anchors->fasten(m_myPagePanel, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    placePages();
    connect(m_myPagePanel, &PagePanel::Change, this, &Main::myPagePanel_Change);

    // 32. The status line.
    m_Status = statusLabel(m_content, "Status", {148, 695, 982, 20}, Look::georgia(), Qt::AlignHCenter,
                           App::NoticeText());

    // 33-34. The timers.
    m_TheTimer = new QTimer(this);
    m_TheTimer->setObjectName(QStringLiteral("TheTimer"));
    m_TheTimer->setInterval(0);
    m_TheTimer->setSingleShot(false);
    m_OpenWindowTimer = new QTimer(this);
    m_OpenWindowTimer->setObjectName(QStringLiteral("OpenWindowTimer"));
    m_OpenWindowTimer->setInterval(1000);

    // 35. The version footer.
    m_VersionFooter = statusLabel(m_content, "VersionFooter", {1142, 695, 118, 20}, Look::calibri(), Qt::AlignRight,
                                  DesignFooter());
}

void Main::placePages()
{
    m_AboutPage = new AboutContainer(m_myPagePanel);
    m_AboutPage->setObjectName(QStringLiteral("AboutPage"));
    m_AboutPage->setBackdrop(Resources::Picture(QStringLiteral("tree.png")));
    m_myPagePanel->AddPage(m_AboutPage, inPanel(40, 110, 1200, 570));

    m_ProfilePage = new ProfileContainer(m_myPagePanel);
    m_ProfilePage->setObjectName(QStringLiteral("ProfilePage"));
    fill(m_ProfilePage, QColor(129, 192, 192));
    m_ProfilePage->ProfileId = -1;
    m_ProfilePage->RelativeId = -1;
    m_myPagePanel->AddPage(m_ProfilePage, inPanel(20, 110, 1240, 570));

    m_MatchPage = new MatchGridContainer(m_myPagePanel);
    m_MatchPage->setObjectName(QStringLiteral("MatchPage"));
    m_MatchPage->setToolTip(QStringLiteral("Search matches for entered text"));
    m_MatchPage->DisplayOption = 0;
    m_MatchPage->StartPoint = -1.0;
    m_MatchPage->EndPoint = -1.0;
    m_MatchPage->Chr = -1;
    m_MatchPage->RelativeId = -1;
    m_MatchPage->ScrollIndex = 0;
    m_MatchPage->RelativeList.clear();
    m_myPagePanel->AddPage(m_MatchPage, inPanel(20, 110, 1240, 570));
    m_anchors->fasten(m_MatchPage, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    m_RelativePage = new RelativeContainer(m_myPagePanel);
    m_RelativePage->setObjectName(QStringLiteral("RelativePage"));
    m_RelativePage->RelativeId = -1;
    m_RelativePage->isDataChanged = false;
    m_RelativePage->RelativeStatus = -1;
    m_RelativePage->SelectedRelative = -1;
    m_RelativePage->isLocked = false;
    m_RelativePage->ResetRelativeList = false;
    m_RelativePage->LastStatus = 0;
    m_RelativePage->ScrollToKey = -1;
    m_myPagePanel->AddPage(m_RelativePage, inPanel(20, 115, 1240, 570));

    m_AncestorPage = new AncestorContainer(m_myPagePanel);
    m_AncestorPage->setObjectName(QStringLiteral("AncestorPage"));
    fill(m_AncestorPage, QColor(165, 214, 198));
    m_myPagePanel->AddPage(m_AncestorPage, inPanel(20, 110, 1240, 570));

    m_SegmentPage = new SegmentContainer(m_myPagePanel);
    m_SegmentPage->setObjectName(QStringLiteral("SegmentPage"));
    m_SegmentPage->setAutoFillBackground(true);
    m_SegmentPage->Row1 = -1;
    m_SegmentPage->Row2 = -1;
    m_SegmentPage->GrpIndx = 0;
    m_SegmentPage->FirstTimeThru = true;
    m_myPagePanel->AddPage(m_SegmentPage, inPanel(20, 110, 1240, 570));

    m_OptionsPage = new OptionsContainer(m_myPagePanel);
    m_OptionsPage->setObjectName(QStringLiteral("OptionsPage"));
    m_OptionsPage->hasDataChanged = false;
    m_OptionsPage->DeleteResult = QStringLiteral("If yes, these will be permanently removed from the database.");
    m_OptionsPage->isPageLoaded = false;
    m_OptionsPage->CurrentPage = 0;
    m_OptionsPage->RandomColor = 1;
    m_myPagePanel->AddPage(m_OptionsPage, inPanel(20, 110, 1240, 570));

    m_DetailedList = new RelativeListContainer(m_myPagePanel);
    m_DetailedList->setObjectName(QStringLiteral("DetailedList"));
    m_DetailedList->setToolTip(QStringLiteral("Search matches for entered text"));
    m_DetailedList->setFocusPolicy(Qt::StrongFocus);
    // The page takes the focus itself, so a reader hears it as the page of its tab (the tab
    // keeps the caption alone, by which it is found).
    m_DetailedList->setAccessibleName(QStringLiteral("Relative List page"));
    m_DetailedList->ScrollIndex = 0;
    m_DetailedList->SourceIndex = 0;
    m_DetailedList->LastSideIndx = 0;
    m_DetailedList->LastStatusIdx = 0;
    m_DetailedList->areSourcesLoaded = false;
    m_DetailedList->areGroupsLoaded = false;
    m_DetailedList->SelectedRelative = -1;
    m_DetailedList->MutuallyICW = false;
    m_DetailedList->LastListPage = 0;
    m_myPagePanel->AddPage(m_DetailedList, inPanel(20, 110, 1240, 570));
    m_anchors->fasten(m_DetailedList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
}

void Main::AddMenuHandlers()
{
    MainMenuBar* bar = MainMenuBar::Shared();
    connect(bar->FileMenu(), &QMenu::triggered, this, &Main::MenuAction);
}

void Main::MenuAction(QAction* item)
{
    if (!item)
        return;
    const QString name = item->data().toString();
    if (name == QLatin1String("NewMenu"))
        _NewMenu_Action();
    else if (name == QLatin1String("OpenMenu"))
        _OpenMenu_Action();
    else if (name == QLatin1String("BackupDatabase"))
        _BackupDatabase_Action();
    else if (name == QLatin1String("SaveAs"))
        _SaveAs_Action();
    else if (name == QLatin1String("RestoreDatabase"))
        _RestoreDatabase_Action();
    else if (name == QLatin1String("DecryptDatabase"))
        _DecryptDatabase_Action();
    else if (name == QLatin1String("FileQuit"))
        close();
}

// --- window events ---

void Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_opened)
        Event_Open();
}

void Main::Event_Open()
{
    m_opened = true;
    SetIcon();
    m_MatchPage->ScrollIndex = -1;
    m_ResizeMyControls1->Init(m_content, DesignWidth, DesignHeight);
    // A screen smaller than the design gets the window at the largest size it holds, and
    // the pages scaled to it once the program has loaded, whatever the resizing option.
    // The window manager's frame may take the last pixels only once it is known.
    ResizeMyControls::SetScreenTooSmall(WindowPlacement::FitIntoScreen(this, [this](bool smaller) {
        if (smaller && !ResizeMyControls::ScreenTooSmall()) {
            ResizeMyControls::SetScreenTooSmall(true);
            Event_Resized();
        }
    }));
    TabBar.clear();
    TabBar << m_TabHelp << m_TabProfile << m_TabChromsome << m_TabRelativeDetail << m_TabAncestors << m_TabSegmentMap
           << m_TabOptions << m_TabRelativeList;
}

void Main::SetIcon()
{
    Globals::SetApplicationIcon(this, Resources::File(QStringLiteral("KLNLogo.ico")));
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        Event_Resized();
    return QMainWindow::eventFilter(watched, event);
}

void Main::Event_Resized()
{
    // Only this window's kit sets the scale the segment grid paints by.
    if (m_ResizeMyControls1->SizAll(m_content))
        ResizeRatio = m_ResizeMyControls1->ratio;
}

void Main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // A maximize can be reported twice (by the toolkit and, later, by the platform); the
    // window's own record asks once, and a report that echoes a refused maximize only
    // restores the window again.
    const bool maximized = windowState() & Qt::WindowMaximized;
    if (!maximized) {
        m_maximized = false;
        return;
    }
    if (m_maximized)
        return;
    m_maximized = true;
    if (m_maximizeRefused.isValid() && m_maximizeRefused.elapsed() < 1000) {
        Yield::later(this, [this] { showNormal(); });
        return;
    }
    Event_Maximize();
}

void Main::Event_Maximize()
{
    if (m_OptionsPage->EnableWindowResizing(true) || app().quitRequested())
        return;
    m_maximizeRefused.start();
    Yield::later(this, [this] { showNormal(); });
}

void Main::closeEvent(QCloseEvent* event)
{
    // Unsaved profile edits: the user may stay.
    if (!m_shutDown && !m_ProfilePage->CheckForChange()) {
        event->ignore();
        return;
    }
    ShutDown();
    event->accept();
}

void Main::ShutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    App& a = app();

    // A running or paused import is asked to stop and woken; closing waits for it to end,
    // so nothing below runs while the worker still writes.
    if (m_ImportData->isActive() || m_ImportData->isRunning()) {
        m_ImportData->Stop();
        do {
            setStatus(QStringLiteral("Updating database.  Please be patient."));
            repaintNow();
        } while (!m_ImportData->wait(QDeadlineTimer(100)));
    }
    Globals::ShutDown(a.Summary);
    Globals::ShutDown(a.PasteWindow);
    a.SaveSettings();
    // The program's own upkeep: a damaged file is left as it is, in silence.
    if (a.isConnected && !a.db->isDamaged())
        a.dbExecute(QStringLiteral("ANALYZE"));
    a.isClosing = true;
    CopyDatabase(QString(), QString(), QString(), false);
    a.Quit(0);
}

void Main::DisplayVersionMsg()
{
    App& a = app();
    // The kit waits for the program to load; a window that opened at another size than its
    // design (a small screen) is scaled now.
    if (m_content->size() != QSize(DesignWidth, DesignHeight))
        Event_Resized();
    qint64 page = a.Options->OpeningPage;
    if (page < 0 || page >= PageCount)
        page = AboutIndex;
    m_myPagePanel->SetValue(static_cast<int>(page));
    if (a.Options->VersionNotes == App::ReleaseNumber)
        return;
    const QString note = App::ReleaseLabel() +
                         QStringLiteral("~~It's complicated.  Please read the user guide, view the videos then make "
                                        "further inquiries in the Facebook Users Group.~~Remove old data import "
                                        "templates and reactivate the ones you use to ensure data loads correctly with "
                                        "a new version of the app.");
    Globals::ShowMsg(this, note, QString());
    a.Options->VersionNotes = App::ReleaseNumber;
    a.SaveSettings();
}

// --- the core's calls ---

void Main::setTitleText(const QString& text)
{
    setWindowTitle(text);
}

void Main::setVersionFooter(const QString& text)
{
    m_VersionFooter->setText(text);
}

void Main::setStatus(const QString& text)
{
    m_Status->setText(text);
}

void Main::repaintNow()
{
    m_Status->repaint();
}

void Main::hideWindow()
{
    // A box or file dialog inside a window that already hid this one only counts: the
    // outermost pair alone takes the window off the screen and brings it back, so an inner
    // one can neither keep it hidden for good nor show it while the outer one is up.
    if (m_hideDepth++ == 0 && isVisible()) {
        const AccessibleControls::WindowTurn away(this, false);
        hide();
    }
}

void Main::showWindow()
{
    if (m_hideDepth == 0)
        return;
    // Once closing has begun the window stays down.
    if (--m_hideDepth == 0 && !m_shutDown) {
        const AccessibleControls::WindowTurn back(this, true);
        show();
        // Back in front with the keyboard where the user left it, unless a window of the
        // program's own that the box came from is still up and keeps it.
        raise();
        if (!QApplication::activeModalWidget()) {
            activateWindow();
            QtInternals::activateNow(this);
        }
    }
}

void Main::upgradeAncestors()
{
    m_AncestorPage->UpgradeAncestors();
}

void Main::installMenuBar()
{
    MainMenuBar* bar = MainMenuBar::Shared();
    if (menuBar() != bar) {
        setMenuBar(bar);
        AddMenuHandlers();
    }
}

void Main::loadMrcaGroupNames()
{
    if (!m_pagesReloadFollow)
        m_RelativePage->AssignMRCAs()->LoadGroupNames();
}

void Main::loadRelativeGroupNames()
{
    if (!m_pagesReloadFollow)
        m_RelativePage->LoadGroupNames();
}

void Main::loadProfileNames()
{
    if (!m_pagesReloadFollow)
        LoadProfileNames();
}

void Main::loadSources()
{
    if (!m_pagesReloadFollow)
        m_OptionsPage->LoadSources();
}

void Main::addImportMenu()
{
    if (!m_pagesReloadFollow)
        AddImportMenu();
}

void Main::loadOptionsPage()
{
    m_OptionsPage->LoadOptionsPage();
}

qint64 Main::currentProfileId() const
{
    return CurrentProfile ? CurrentProfile->Id : -1;
}

void Main::relativeCheckForChange(bool saveWithoutAsking)
{
    m_RelativePage->CheckForChange(saveWithoutAsking);
}

void Main::setResetRelativeList()
{
    m_RelativePage->ResetRelativeList = true;
}

void Main::removeRelativeFromList(qint64 relativeId)
{
    m_DetailedList->RemoveRelative(relativeId);
    // The Relative page neither goes back to a deleted relative nor keeps one on show.
    if (m_RelativePage)
        m_RelativePage->ForgetRelative(relativeId);
}

void Main::storedRowsDeleted()
{
    if (m_RelativePage)
        m_RelativePage->AssignMRCAs()->StoredRowsDeleted();
    if (m_MatchPage)
        m_MatchPage->StoredRowsDeleted();
}

MatchGridState* Main::matchGrid()
{
    return m_MatchPage;
}

void Main::escapePressed()
{
    App& a = app();
    if (!a.IsAppActive || ESCHit)
        return;
    // Escape in a cell editor cancels that edit and is done: a page reset would reload the
    // list under the editor, and the focus would go from the cell the user was on to the
    // next control of the window.
    if (WindowRules::EditsACell(QApplication::focusWidget()))
        return;
    // While the import's own pause question is open the key belongs to that question.
    if (m_importRun && m_importRun->Asking)
        return;
    ESCHit = true;
    if (m_ImportData->isActive()) {
        if (!m_importRun)
            m_importRun = std::make_unique<ImportRun>(m_ImportData);
        ImportRun& run = *m_importRun;
        // An import already ending (its end waits for the worker) is not asked about again.
        if (!run.Ending) {
            // Updates that arrive while the question is open wait for the answer, so the
            // import cannot end underneath it.
            ++run.Hold;
            const bool stop = Globals::YesNo(QStringLiteral("Abort Import?"), QStringLiteral("Stop data import?"),
                                             QStringLiteral("If yes, then not all of the import records will be "
                                                            "processed."));
            --run.Hold;
            if (stop) {
                if (!run.Ended) {
                    // Queued behind every update the worker posted before it.
                    const QVariantMap aborted{{QStringLiteral("Aborted"), true},
                                              {QStringLiteral("Generation"), run.Generation}};
                    Yield::later(this, [this, aborted] { ImportData_UserInterfaceUpdate(aborted); });
                }
                m_ImportData->Stop();
            }
            // Hands on what waited meanwhile.
            ImportData_UserInterfaceUpdate(QVariantMap());
        }
        ESCHit = false;
        return;
    }
    // Escape in another window closes it or answers its question, and in an open menu or
    // popup list it closes that; the page underneath, and the row the user is on there,
    // stay as they are.
    if (const QWidget* active = QApplication::activeWindow();
        (active && active != this) || QApplication::activePopupWidget()) {
        ESCHit = false;
        return;
    }
    switch (m_myPagePanel->Value()) {
    case MatchIndex:
        if (m_MatchPage->DisplayOption != 0) {
            m_MatchPage->DisplayOption = 0;
            m_MatchPage->AddMatches();
        }
        break;
    case RelativeIndex:
        m_RelativePage->ResetSearchSelection();
        if (m_RelativePage->Search())
            m_RelativePage->Search()->clear();
        if (m_RelativePage->ShowRelativeList())
            m_RelativePage->ShowRelativeList()->SetListIndex(0);
        m_RelativePage->RelativeStatus = -1;
        m_RelativePage->LoadRelatives();
        break;
    case AncestorsIndex:
        m_AncestorPage->LoadAncestors();
        break;
    case RelativeListIndex:
        m_DetailedList->LoadRelatives();
        break;
    default:
        break;
    }
    setStatus(App::NoticeText());
    ESCHit = false;
}

void OpenAtMainScale(QWidget* window, int designWidth, int designHeight)
{
    const double ratio = mainWindow().ResizeMyControls1()->ratio;
    int width = static_cast<int>(std::trunc(ratio * designWidth));
    int height = static_cast<int>(std::trunc(ratio * designHeight));
    if (width <= 100 || height <= 100) {
        width = designWidth;
        height = designHeight;
    }
    window->resize(width, height);
    WindowPlacement::CentreOnMain(window);
}
