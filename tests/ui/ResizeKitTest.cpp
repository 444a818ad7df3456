/*
 * Runs the resizing kit on the real main window and on small hand-built widgets, and compares
 * pixel places and font sizes with numbers worked out from the design sizes. Tests that want
 * scaling set two app flags before the window is shown or a kit is set up. The window tests then
 * resize the content area, whose design is 1280 x 720, so 2560 x 1440 means a scale of 2. The
 * small tests call Init with a design size, resize the widget and call SizAll, which lets them
 * look at one rule at a time, such as rounding or a frame shared by two kits.
 */
#include "UiTestSupport.h"

#include "pages/segments/MatchGridContainer.h"
#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include <cstdlib>
#include <functional>

namespace {

class ResizeKitTest : public MainWindowTest
{
protected:
    // The menu bar takes its height out of the window, so it is added on top of the asked content
    // height. Handling the pending events lets the resize handlers place the controls before the
    // caller measures them. A failed ASSERT in here ends this helper, not the calling test, which
    // runs on at the wrong size.
    void resizeContent(int width, int height)
    {
        main->resize(width, height + main->menuBar()->height());
        QApplication::processEvents();
        ASSERT_EQ(main->content()->size(), QSize(width, height));
    }
};

TEST_F(ResizeKitTest, ScalesPlacesSizesAndFontsFromTheDesign)
{
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    showMain();
    // Read while the window still stands at its design size, as the base for the doubled values
    // and for the way back.
    const qreal statusPoints = main->Status()->font().pointSizeF();
    const QRect label1 = main->AboutPage()->Label1()->geometry();

    resizeContent(2560, 1440);
    // The design place 148, 695, 982 x 20, doubled in place and size.
    EXPECT_EQ(main->Status()->geometry(), QRect(296, 1390, 1964, 40));
    EXPECT_DOUBLE_EQ(main->Status()->font().pointSizeF(), statusPoints * 2);
    // Pages are placed in the panel's own coordinates: MatchPage's design corner 5, 5 becomes 10,
    // 10 whatever the panel's offset in the window.
    EXPECT_EQ(main->myPagePanel()->geometry(), QRect(30, 210, 2500, 1170));
    EXPECT_EQ(main->MatchPage()->geometry(), QRect(10, 10, 2480, 1140));
    EXPECT_FLOAT_EQ(main->ResizeMyControls1()->ratio, 2.0f);
    EXPECT_DOUBLE_EQ(main->ResizeRatio, 2.0);
    // The About page scales its own children from its 1200 x 570 design.
    EXPECT_EQ(main->AboutPage()->geometry(), QRect(50, 10, 2400, 1140));
    EXPECT_EQ(main->AboutPage()->Label1()->geometry(), QRect(444, 0, 1512, 98));
    EXPECT_EQ(main->AboutPage()->Label1()->font().pixelSize(), 40);

    // Taller only: places stretch by each side's ratio, fonts by the smaller one.
    resizeContent(1280, 1440);
    // The width ratio is 1280 / 1280 = 1 and the height ratio 1440 / 720 = 2, so x and width stay
    // at 148 and 982 while y and height double to 1390 and 40.
    EXPECT_EQ(main->Status()->geometry(), QRect(148, 1390, 982, 40));
    EXPECT_DOUBLE_EQ(main->Status()->font().pointSizeF(), statusPoints);
    EXPECT_DOUBLE_EQ(main->ResizeRatio, 1.0);

    resizeContent(1280, 720);
    // Back at the design size the places must match exactly. Scaling from the last rounded place,
    // not from the design, could let errors pile up over several resizes.
    EXPECT_EQ(main->Status()->geometry(), QRect(148, 695, 982, 20));
    EXPECT_EQ(main->AboutPage()->Label1()->geometry(), label1);
}

TEST_F(ResizeKitTest, EveryPageScalesAsAWhole)
{
    // A screen that holds the window at twice the design: a page that asks a question shows
    // the window again, which brings it back into the screen.
    WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 2700, 1600); });
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    showMain();
    PagePanel* pages = main->myPagePanel();
    // Every control the program places (Qt names its own inner parts "qt_..."), at its
    // design place inside its page; panels shown on demand are shown, so they lay out.
    struct Place
    {
        // A QPointer turns null when its control is deleted, so a page that rebuilds controls
        // between the two passes leaves no dangling pointer.
        QPointer<QWidget> control;
        int page;
        QRect design;
    };
    // Measures in the page's coordinates, through however many parents lie between, so rounding at
    // several levels can add up in the result.
    const auto placeIn = [](QWidget* w, QWidget* page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    const auto showAll = [pages] {
        // findChildren also reaches nested children, and isHidden picks those hidden themselves,
        // not those merely inside a hidden parent. Child windows are left out, since showing them
        // would open them on the screen. Events are handled inside the loop so that a page lays
        // out while it is the current one.
        for (int i = 0; i < pages->PanelCount(); ++i) {
            pages->SetValue(i);
            for (QWidget* w : pages->Page(i)->findChildren<QWidget*>())
                if (!w->isWindow() && w->isHidden() && !qobject_cast<ResizeMyControls*>(w))
                    w->show();
            QApplication::processEvents();
        }
    };
    showAll();
    // The frame and caption inside the program's buttons and tabs are fastened to the
    // button's edges instead of scaled.
    const auto fastened = [](const QWidget* w) {
        return w->objectName() == QLatin1String("lblCaption") || w->objectName() == QLatin1String("CaptionBackground");
    };
    // Filled after the first showAll, so that controls laid out on showing are recorded at their
    // settled places.
    QVector<Place> places;
    for (int i = 0; i < pages->PanelCount(); ++i)
        for (QWidget* w : pages->Page(i)->findChildren<QWidget*>())
            if (!w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
                !qobject_cast<ResizeMyControls*>(w) && !fastened(w))
                places << Place{w, i, placeIn(w, pages->Page(i))};
    // An empty or short list would let the loop below pass without checking much.
    ASSERT_GT(places.size(), 300);

    // The places were recorded at scale 1, so the expected factor is now 2. showAll runs again so
    // that pages out of view during the resize lay out before they are measured.
    resizeContent(2 * Main::DesignWidth, 2 * Main::DesignHeight);
    showAll();
    for (const Place& p : places) {
        if (!p.control)
            continue;
        const QRect now = placeIn(p.control, pages->Page(p.page));
        // Doubles corner and size, not the corners: QRect's right() is left + width - 1, so
        // doubling it would be off by one. A design of 10, 20, 30 x 40 gives 20, 40, 60 x 80.
        const QRect twice(p.design.topLeft() * 2, p.design.size() * 2);
        const QPoint off = now.topLeft() - twice.topLeft();
        const QSize grown = now.size() - twice.size();
        // A caption that needs more than twice its design width after the fonts scale is
        // widened to fit, sideways only.
        const bool widenedToFit = !FitText::Caption(p.control).isEmpty() && FitText::Overflow(p.control) <= 0 &&
                                  grown.width() > 0 && std::abs(grown.height()) <= 2 &&
                                  std::abs(off.y()) <= 2 && now.contains(twice.adjusted(2, 2, -2, -2));
        EXPECT_TRUE(widenedToFit || (std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2 &&
                                     std::abs(grown.width()) <= 2 && std::abs(grown.height()) <= 2))
            << "page " << p.page << " " << p.control->objectName().toStdString() << ": design " << p.design.x() << ","
            << p.design.y() << " " << p.design.width() << "x" << p.design.height() << ", now " << now.x() << ","
            << now.y() << " " << now.width() << "x" << now.height();
    }
}

TEST_F(ResizeKitTest, IdleKitLeavesTheWindowToItsAnchors)
{
    // Scaling needs resizing switched on, the program loaded and no closing under way; the entries
    // break these conditions in turn.
    const std::pair<const char*, std::function<void()>> states[] = {
        {"resizing off", [] { app().AppLoaded = true; }},
        {"before loading", [] { app().UseResizeMyControls = true; }},
        {"while closing", [] {
             app().UseResizeMyControls = true;
             app().AppLoaded = true;
             app().isClosing = true;
         }},
    };
    for (const auto& [state, apply] : states) {
        // The app is pointed at mainSeam before the old window is destroyed, so that it does not
        // hold a dead pointer while the state is reset and the new Main is built. The flags follow
        // the reset and precede showMain, so the first layout already runs in the state under
        // test.
        app().setMainSeam(&mainSeam);
        main.reset();
        resetApp();
        main = std::make_unique<Main>();
        app().setMainSeam(main.get());
        apply();
        showMain();
        resizeContent(1480, 820);
        // The content is 200 wider and 100 higher than the design. By anchors Status stays put,
        // while the page panel grows to 1250 + 200 = 1450 wide and keeps its height of 585.
        // Scaling would have made Status about 982 x 1480 / 1280 = 1135 wide.
        EXPECT_EQ(main->Status()->geometry(), QRect(148, 695, 982, 20)) << state;
        EXPECT_EQ(main->myPagePanelBorder()->geometry(), QRect(10, 95, 1460, 700)) << state;
        EXPECT_EQ(main->myPagePanel()->geometry(), QRect(15, 105, 1450, 585)) << state;
        EXPECT_EQ(main->MatchPage()->geometry(), QRect(5, 5, 1440, 570)) << state;
        EXPECT_EQ(main->AboutPage()->geometry(), QRect(25, 5, 1200, 570)) << state;
        EXPECT_DOUBLE_EQ(main->ResizeRatio, 1.0) << state;
    }
}

TEST_F(ResizeKitTest, ADesignWithoutAreaScalesNothing)
{
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    QWidget panel;
    panel.resize(100, 50);
    auto* child = new QWidget(&panel);
    child->setGeometry(10, 10, 20, 20);
    // Declared after the panel and so destroyed before it; the other way round the panel, as
    // parent, would delete an object that lives on the stack.
    ResizeMyControls kit(&panel);
    // A design of 0 x 0 gives no ratio to scale by, so SizAll has to return false and leave the
    // child alone.
    kit.Init(&panel, 0, 0);
    panel.resize(200, 100);
    EXPECT_FALSE(kit.SizAll(&panel));
    EXPECT_EQ(child->geometry(), QRect(10, 10, 20, 20));
    // Setting up again takes the child's present 10, 10, 20 x 20 as its place in a 100 x 50
    // design; the panel already measures 200 x 100, so SizAll doubles it.
    kit.Init(&panel, 100, 50);
    EXPECT_TRUE(kit.SizAll(&panel));
    EXPECT_EQ(child->geometry(), QRect(20, 20, 40, 40));
    EXPECT_FALSE(kit.SizAll(child)) << "only the window it was set up with";
}

TEST_F(ResizeKitTest, AFrameRecordedByTwoKitsIsScaledOnce)
{
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    QWidget window;
    window.resize(200, 100);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 200, 100);
    auto* frame = new QWidget(page);
    frame->setGeometry(0, 0, 200, 100);
    // The page keeps its kit in its frame and sets it up when it is first shown.
    auto* pageKit = new ResizeMyControls(frame);
    auto* field = new QWidget(frame);
    field->setGeometry(100, 50, 100, 50);
    ResizeMyControls windowKit(&window);
    windowKit.Init(&window, 200, 100);

    window.resize(400, 200);
    // These widgets are not shown, and Qt holds back the resize events of hidden widgets, so the
    // test calls SizAll by hand.
    ASSERT_TRUE(windowKit.SizAll(&window));
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 400, 200)) << "the window's kit scales the frame of a page not set up";
    // The frame already stands at twice its design. Init has to keep the place the window's kit
    // recorded: taking 400 x 200 as the design and doubling it again would give 800 x 400.
    pageKit->Init(page, 200, 100);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 400, 200));
    EXPECT_EQ(field->geometry(), QRect(200, 100, 200, 100));

    window.resize(200, 100);
    // The window's kit goes first because it gives the page the new size from which the page's kit
    // works.
    windowKit.SizAll(&window);
    pageKit->SizAll(page); // the page's resize event
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(field->geometry(), QRect(100, 50, 100, 50));
    EXPECT_EQ(ResizeMyControls::DesignSize(frame), QSize(200, 100));
}

TEST_F(ResizeKitTest, AControlInsideItsFrameStaysInsideWhateverTheRounding)
{
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    QWidget panel;
    panel.resize(100, 10);
    auto* frame = new QWidget(&panel);
    frame->setGeometry(1, 0, 99, 10);
    auto* inner = new QWidget(frame);
    inner->setGeometry(0, 0, 99, 10);
    auto* past = new QWidget(frame); // placed past its frame's edge: scaled as it stands
    past->setGeometry(0, 0, 101, 10);
    ResizeMyControls kit(&panel);
    kit.Init(&panel, 100, 10);
    panel.resize(150, 10);
    ASSERT_TRUE(kit.SizAll(&panel));
    // The scale across is 1.5 and edges are rounded, not widths: the left edge 1 becomes 1.5,
    // rounded to 2, and the right edge 100 becomes 150, which leaves 148. The inner control's
    // right edge, 148.5, would round one pixel past that, so it is held back. The last control
    // sticks out by design, and its 151.5 rounds to 152 freely.
    EXPECT_EQ(frame->geometry(), QRect(2, 0, 148, 10));
    EXPECT_EQ(inner->geometry(), QRect(0, 0, 148, 10)) << "149 by rounding alone";
    EXPECT_EQ(past->geometry(), QRect(0, 0, 152, 10));
}

// The buttons of a column, whose heights round to different whole pixels at a scale, keep
// one type size: a button's caption takes its page's scale, not its own rounded height's.
TEST_F(ResizeKitTest, TheButtonsOfAColumnKeepOneTypeSizeWhateverTheirRounding)
{
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    QWidget panel;
    panel.resize(202, 120);
    QVector<CustomButton*> buttons;
    // The uneven spacing puts the edges on different fractions. At 0.975 the button at 12 runs
    // from 11.7 to 33.15, rounded 12 to 33, so 21 high; the one at 37 runs from 36.075 to 57.525,
    // rounded 36 to 58, so 22 high.
    for (const int y : {12, 37, 63, 88})
        buttons << PlaceButton(&panel, "button", QRect(11, y, 180, 22), QStringLiteral("Relative Data"), QString());
    ResizeMyControls kit(&panel);
    kit.Init(&panel, 202, 120);
    panel.show();
    const qreal design = buttons.first()->lblCaption()->font().pointSizeF();
    panel.resize(197, 117);
    ASSERT_TRUE(kit.SizAll(&panel));
    QSet<int> heights;
    for (CustomButton* b : std::as_const(buttons)) {
        heights << b->height();
        // A caption sized from its own button would come to 21 / 22 = 0.955 or 22 / 22 = 1 times
        // the design size, both outside the tolerance around 0.975.
        EXPECT_NEAR(b->lblCaption()->font().pointSizeF(), design * kit.ratio, 0.01) << "a button " << b->height() << " high";
    }
    // With equal heights the case under test would not arise at all.
    EXPECT_GT(heights.size(), 1) << "the heights round differently";
}

} // namespace
