/*
 * Checks the main window's layout and page switching against literal tables: where named controls
 * stand, in which order controls and pages come, what state the window holds before and after it
 * is shown, and what a tab click or SetValue() on the page panel changes. Controls are found by
 * object name or through the window's accessors, and places are compared in the coordinates of the
 * content widget. The page number ties the tests together: the same index picks a page in the
 * panel, its frame in TabBar, and the value expected in OpeningPage and LastPage.
 */
#include "UiTestSupport.h"

#include "pages/ancestors/AncestorContainer.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentMapContainer.h"
#include "platform/ResizeMyControls.h"
#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/ImportThread.h"
#include "ui/PagePanel.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

class MainLayoutTest : public MainWindowTest
{
protected:
    // The place is mapped up to the content widget, so a nested control compares in the same
    // coordinates as a top-level one: ProfilePage is expected at 20,110 inside a panel at 15,105,
    // however many parents lie between. An unknown name records a failure and returns an empty
    // rectangle, so the caller's loop still checks the remaining names.
    QRect placeOf(const char* name) const
    {
        auto* w = main->findChild<QWidget*>(QLatin1String(name));
        if (!w) {
            ADD_FAILURE() << "no control " << name;
            return {};
        }
        return QRect(w->mapTo(main->content(), QPoint(0, 0)), w->size());
    }
};

TEST_F(MainLayoutTest, EveryControlStandsAtItsDesignPlace)
{
    showMain();
    // The table below holds only for this content size, so another size stops the test here
    // instead of failing row after row.
    ASSERT_EQ(main->content()->size(), QSize(1280, 720));
    // The tabs step by 125 px, a width of 120 and a gap of 5: 242, 367, 492 and so on to 1117. A
    // caption such as btnProfiles has the same rectangle as its frame TabProfile, so it covers the
    // whole tab.
    const std::pair<const char*, QRect> places[] = {
        {"myPagePanelBorder", {10, 95, 1260, 600}}, {"Canvas1", {0, 0, 362, 77}},
        {"ChrMap", {444, 15, 820, 45}},             {"ResizeMyControls1", {20, 20, 20, 20}},
        {"TabProfile", {242, 78, 120, 25}},         {"btnProfiles", {242, 78, 120, 25}},
        {"TabChromsome", {367, 78, 120, 25}},       {"TabRelativeList", {492, 78, 120, 25}},
        {"TabRelativeDetail", {617, 78, 120, 25}},  {"TabAncestors", {742, 78, 120, 25}},
        {"TabSegmentMap", {867, 78, 120, 25}},      {"TabOptions", {992, 78, 120, 25}},
        {"TabHelp", {1117, 78, 120, 25}},           {"btnHelp", {1117, 78, 120, 25}},
        {"myProfile", {42, 78, 190, 25}},           {"myPagePanel", {15, 105, 1250, 585}},
        {"AboutPage", {40, 110, 1200, 570}},        {"ProfilePage", {20, 110, 1240, 570}},
        {"MatchPage", {20, 110, 1240, 570}},        {"RelativePage", {20, 115, 1240, 570}},
        {"AncestorPage", {20, 110, 1240, 570}},     {"SegmentPage", {20, 110, 1240, 570}},
        {"OptionsPage", {20, 110, 1240, 570}},      {"DetailedList", {20, 110, 1240, 570}},
        {"Status", {148, 695, 982, 20}},            {"VersionFooter", {1142, 695, 118, 20}},
    };
    for (const auto& [name, rect] : places)
        EXPECT_EQ(placeOf(name), rect) << name;

    // Created in the table's order: later controls lie above earlier ones.
    QStringList order;
    // Qt keeps children in stacking order, and raise() or lower() moves a widget within this list,
    // so such a call on a control changes the result as well as a new order of creation. Children
    // without an object name are skipped.
    for (QObject* o : main->content()->children())
        if (!o->objectName().isEmpty())
            order << o->objectName();
    EXPECT_EQ(order, QStringList({"myPagePanelBorder", "Canvas1", "ChrMap", "ResizeMyControls1", "TabProfile",
                                  "TabChromsome", "TabRelativeList", "TabAncestors", "TabSegmentMap", "TabOptions",
                                  "TabHelp", "TabRelativeDetail", "myProfile", "myPagePanel", "Status",
                                  "VersionFooter"}));
    QStringList pages;
    // The position in this list is the page number that the other tests use: DetailedList, the
    // last, is page 7.
    for (int i = 0; i < main->myPagePanel()->PanelCount(); ++i)
        pages << main->myPagePanel()->Page(i)->objectName();
    EXPECT_EQ(pages, QStringList({"AboutPage", "ProfilePage", "MatchPage", "RelativePage", "AncestorPage",
                                  "SegmentPage", "OptionsPage", "DetailedList"}));
}

TEST_F(MainLayoutTest, TheWindowStartsInItsDesignState)
{
    // The checks down to showMain() see the window as constructed; those after it see what opening
    // adds. ScrollIndex shows the difference, going from 0 to -1.
    EXPECT_TRUE(main->TabBar.isEmpty()); // filled by the open event
    EXPECT_TRUE(main->windowTitle().isEmpty());
    EXPECT_EQ(status(), App::NoticeText());
    EXPECT_EQ(main->VersionFooter()->text(), QStringLiteral("KLN 2020r08"));
    ASSERT_EQ(main->myProfile()->count(), 1);
    EXPECT_EQ(main->myProfile()->itemText(0), QStringLiteral("Select Profile"));
    EXPECT_EQ(main->myProfile()->ListIndex(), 0);
    EXPECT_EQ(main->myProfile()->toolTip(), QStringLiteral("Select Profile to View"));
    EXPECT_EQ(main->myPagePanel()->Value(), 0);
    EXPECT_EQ(main->MatchPage()->ScrollIndex, 0);
    // Page 0 is a real page, so -1 stands for no switch yet.
    EXPECT_EQ(main->LastPage, -1);
    EXPECT_DOUBLE_EQ(main->ResizeRatio, 1.0);
    EXPECT_EQ(main->ImportData()->ThreadState(), ImportThread::NotRunning);
    EXPECT_FALSE(main->TheTimer()->isActive());
    EXPECT_FALSE(main->OpenWindowTimer()->isActive());
    EXPECT_EQ(main->OptionsPage()->DeleteResult,
              QStringLiteral("If yes, these will be permanently removed from the database."));
    EXPECT_EQ(main->MatchPage()->toolTip(), QStringLiteral("Search matches for entered text"));
    EXPECT_EQ(main->DetailedList()->toolTip(), QStringLiteral("Search matches for entered text"));

    showMain();
    EXPECT_FALSE(main->ChrMap()->isVisible());
    EXPECT_TRUE(main->AboutPage()->isVisible());
    EXPECT_FALSE(main->ProfilePage()->isVisible());
    EXPECT_EQ(main->MatchPage()->ScrollIndex, -1);
    // Index n is the frame of page n, whatever the order on screen.
    QStringList bar;
    for (CustomTab* t : main->TabBar)
        bar << t->objectName();
    EXPECT_EQ(bar, QStringList({"TabHelp", "TabProfile", "TabChromsome", "TabRelativeDetail", "TabAncestors",
                                "TabSegmentMap", "TabOptions", "TabRelativeList"}));
    // Opened tabs wear their own look; none is marked before the first switch.
    for (CustomTab* t : main->TabBar) {
        EXPECT_EQ(t->fillColor(), app().ColorLightGrey);
        EXPECT_EQ(t->borderWidth(), 2);
        EXPECT_EQ(t->borderTopLeftColor(), QColor(53, 106, 106));
        EXPECT_EQ(t->borderBottomRightColor(), QColor(165, 214, 198));
    }
    // Asking twice must give the same object: the accessor may not build a new panel on each call.
    EXPECT_EQ(main->myPagePanel(), main->myPagePanel());
    EXPECT_EQ(main->AboutPage(), main->myPagePanel()->Page(0));
    EXPECT_EQ(main->DetailedList(), main->myPagePanel()->Page(7));
    EXPECT_EQ(&mainWindow(), main.get());
}

TEST_F(MainLayoutTest, TabClicksSelectTheirPagesAndMarkTheirTab)
{
    showMain();
    struct Case
    {
        CustomLabelAction* caption;
        const char* text;
        const char* help;
        int page;
    };
    // Help comes last because the window opens on page 0: by then another page is shown, so its
    // click makes a real switch.
    const Case cases[] = {
        {main->btnProfiles(), "Profiles", "Add and edit profile information", 1},
        {main->btnChrBrowser(), "Chromosomes", "Show Chromosome Browser page for selected profile", 2},
        {main->btnRelativeList(), "Relative List", "Edit information on Relatives for all profiles", 7},
        {main->btnRelativeDetail(), "Relative Detail", "Edit information on Relatives for all profiles", 3},
        {main->btnAncestors(), "Ancestors", "Load or update Ancestors and surnames from a gedcom file", 4},
        {main->btnSegmentMap(), "Segment Map", "Edit Segment Map data for selected profile", 5},
        {main->btnOptions(), "Options", "Update KLN options and settings", 6},
        {main->btnHelp(), "Help", "Display Help page", 0},
    };
    int previous = -1;
    for (const Case& c : cases) {
        EXPECT_EQ(c.caption->text(), QLatin1String(c.text));
        EXPECT_EQ(c.caption->Help, QLatin1String(c.help));
        // Shown before each click, so that finding the strip hidden afterwards proves the switch
        // hid it.
        main->ChrMap()->show();
        QTest::mouseClick(c.caption, Qt::LeftButton);
        EXPECT_EQ(main->myPagePanel()->Value(), c.page) << c.text;
        EXPECT_TRUE(main->myPagePanel()->Page(c.page)->isVisible()) << c.text;
        for (int i = 0; i < main->TabBar.size(); ++i)
            EXPECT_EQ(main->TabBar[i]->fillColor(), i == c.page ? app().ColorGrid : app().ColorLightGrey) << c.text;
        EXPECT_EQ(app().Options->OpeningPage, c.page);
        EXPECT_EQ(main->LastPage, c.page);
        // Every switch hides the map strip; the segment grid shows it again.
        EXPECT_EQ(main->ChrMap()->isVisible(), c.page == Main::MatchIndex) << c.text;
        // A cursor override still set here would stay over the whole application after the switch.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        previous = c.page;
    }
    // Holds only if the loop ran through to the Help row.
    EXPECT_EQ(previous, 0);
}

TEST_F(MainLayoutTest, AncestorsTabBringsAnOpenReportForward)
{
    showMain();
    QWidget report;
    // While this pointer is set, the click shows the report and leaves page 0 and the tab colours
    // as they were.
    app().ConfirmAncestorsWindow = &report;
    QTest::mouseClick(main->btnAncestors(), Qt::LeftButton);
    EXPECT_EQ(main->myPagePanel()->Value(), 0);
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(main->TabBar[4]->fillColor(), app().ColorLightGrey);
    // With the pointer cleared, the same click goes through to page 4.
    app().ConfirmAncestorsWindow = nullptr;
    QTest::mouseClick(main->btnAncestors(), Qt::LeftButton);
    EXPECT_EQ(main->myPagePanel()->Value(), 4);
}

TEST_F(MainLayoutTest, EverySwitchTellsTheShownPageBeforeLastPageMoves)
{
    showMain();
    QVector<std::pair<int, qint64>> told; // page, LastPage at that moment
    // Connected without a receiver object, the lambda runs directly inside the signal's emission,
    // so it reads LastPage as it stands at that moment.
    QObject::connect(main.get(), &Main::PageNotified, [&](int page, const QString& what) {
        EXPECT_EQ(what, QStringLiteral("OnPageChange"));
        told.push_back({page, main->LastPage});
    });
    main->myPagePanel()->SetValue(7);
    main->myPagePanel()->SetValue(2);
    main->myPagePanel()->SetValue(2); // the shown page selected again runs the switch again
    main->myPagePanel()->SetValue(0); // the About page is never told
    // LastPage still names the page being left: -1 when 7 is told, then 7 when 2 is told, then 2
    // when 2 is selected again. The final switch to 0 adds no entry but still moves LastPage.
    EXPECT_EQ(told, (QVector<std::pair<int, qint64>>{{7, -1}, {2, 7}, {2, 2}}));
    EXPECT_EQ(main->LastPage, 0);
}

TEST_F(MainLayoutTest, ScreenshotAtDesignSize)
{
    showMain();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QImage::save() creates no folders, so the path must exist first; mkpath() also succeeds when
    // it already does.
    QDir().mkpath(folder);
    const QImage shot = main->grab().toImage();
    // The grabbed image is in device pixels: at a ratio of 2, a window 1280 wide gives an image
    // 2560 wide, and the division brings it back to 1280.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), main->size());
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/main-window.png")));
}

} // namespace
