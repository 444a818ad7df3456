// The chromosome drawings: the strips of the Segments page and the single-chromosome map
// above the segment grid, their scales and what they leave out.
#include "../../ui/UiTestSupport.h"

#include "pages/segments/ChromosomeStrips.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentMapContainer.h"
#include "shared/Globals.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"

#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// How far apart two colours stand for the eye, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SegmentMapDrawingTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Drawing.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', 1)"));
        main->LoadProfileNames();
        main->SetProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
    }

    void stored(const QString& grp, const QString& side, qint64 chr, double start, double end, qint64 generation = 2)
    {
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, IsStatic) VALUES (1, ?, ?, 0, ?, ?, ?, ?, 1)"),
             {grp, generation, chr, start, end, side});
    }

    static MapSegmentPtr segment(qint64 chr, double start, double end, const QString& side = QStringLiteral("P"))
    {
        auto s = std::make_shared<MapSegment>();
        s->Grp = QStringLiteral("G");
        s->Chr = chr;
        s->StartPoint = start;
        s->EndPoint = end;
        s->Side = side;
        return s;
    }

    void chooseGridChromosome(int index)
    {
        CustomPopupMenu* popup = main->MatchPage()->btnChr();
        const QSignalBlocker block(popup);
        popup->setCurrentIndex(index);
    }
};

TEST_F(SegmentMapDrawingTest, StripScaleAndPlaces)
{
    ChrSegmentContainer x(nullptr, 23, nullptr, {0, 0, 335, 24});
    EXPECT_EQ(x.ChrLabel()->text(), QStringLiteral("X"));
    EXPECT_EQ(x.Paternal()->width(), 311);
    EXPECT_DOUBLE_EQ(x.Ratio(), 2.0);
    x.AddSegment(segment(23, 100.7, 101.9), x.Ratio());
    EXPECT_EQ(x.Paternal()->width(), 310);
    ASSERT_EQ(x.PaternalSegments.size(), 1);
    const QRect bar = x.PaternalSegments.at(0)->geometry();
    EXPECT_EQ(bar, QRect(201, 0, 2, 10));
    x.AddSegment(segment(23, 10, 10.4, QStringLiteral("M")), 2.0);
    x.AddSegment(segment(23, 10, 20, QStringLiteral("B")), 2.0);
    ASSERT_EQ(x.MaternalSegments.size(), 1);
    EXPECT_EQ(x.MaternalSegments.at(0)->width(), 0);
    EXPECT_EQ(x.PaternalSegments.size(), 1);

    x.resize(670, 24);
    EXPECT_DOUBLE_EQ(x.Ratio(), 4.0);
    x.ClearMap();
    EXPECT_TRUE(x.PaternalSegments.isEmpty());
    EXPECT_TRUE(x.MaternalSegments.isEmpty());
}

// A bar's tool tip is its research note, shown as typed even where it looks like markup.
TEST_F(SegmentMapDrawingTest, ABarShowsItsNoteAsText)
{
    ChrSegmentContainer x(nullptr, 1, nullptr, {0, 0, 335, 24});
    MapSegmentPtr s = segment(1, 10, 60);
    s->Notes = QStringLiteral("Seen at <b>Oslo</b><br>in 2019");
    x.AddSegment(s, x.Ratio());
    x.show();
    ASSERT_EQ(x.PaternalSegments.size(), 1);
    const QPoint over = x.PaternalSegments.at(0)->geometry().topLeft() + QPoint(2, 2);
    EXPECT_EQ(toolTipAt(x.Paternal(), over), s->Notes);
    QToolTip::hideText();
}

TEST_F(SegmentMapDrawingTest, StripsLeaveOutFalsePositivesGroupsAndGenerations)
{
    stored(QStringLiteral("False_Positive_region"), QStringLiteral("P"), 1, 1, 5);
    stored(QStringLiteral("Near"), QStringLiteral("P"), 1, 10, 20, 3);
    stored(QStringLiteral("Far"), QStringLiteral("M"), 1, 30, 40, 4);
    SegmentContainer* page = main->SegmentPage();
    ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(page->ChrSegmentContainers.size(), 23);
    const auto drawn = [&] {
        QStringList groups;
        for (SegmentControl* bar : one->PaternalSegments + one->MaternalSegments)
            groups << bar->mSegment->Grp;
        return groups;
    };
    one->AddMapSegments();
    EXPECT_EQ(one->MapSegments.size(), 3);
    EXPECT_EQ(drawn(), (QStringList{"Near", "Far"}));
    EXPECT_TRUE(page->SegmentMap()->isVisibleTo(page));

    page->numGenerations()->blockSignals(true);
    page->numGenerations()->setCurrentIndex(3);
    page->numGenerations()->blockSignals(false);
    one->AddMapSegments();
    EXPECT_EQ(drawn(), QStringList{"Near"});
    page->numGenerations()->blockSignals(true);
    page->numGenerations()->setCurrentIndex(0);
    page->numGenerations()->blockSignals(false);
    page->CurrentGroup = QStringList{QStringLiteral("far")};
    one->RedrawBars();
    EXPECT_EQ(drawn(), QStringList{"Far"});
    EXPECT_EQ(one->MapSegments.size(), 3);
}

TEST_F(SegmentMapDrawingTest, AResizeRedrawsTheHeldSelectionWithoutTheDatabase)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 2, 10, 20);
    ChrSegmentContainer* two = main->SegmentPage()->ChrSegmentContainerOf(2);
    two->AddMapSegments();
    ASSERT_EQ(two->PaternalSegments.size(), 1);
    const MapSegmentPtr held = two->MapSegments.at(0);
    EXPECT_EQ(two->PaternalSegments.at(0)->geometry(), QRect(20, 0, 20, 10));
    // The row changes behind the page's back: a redraw from what is held does not see it.
    exec(QStringLiteral("UPDATE Segments SET End_Point = 40"));
    two->resize(2 * two->width(), two->height());
    two->RedrawBars();
    ASSERT_EQ(two->PaternalSegments.size(), 1);
    EXPECT_EQ(two->MapSegments.at(0), held);
    EXPECT_EQ(two->PaternalSegments.at(0)->geometry(), QRect(40, 0, 40, 20));

    // A redraw replaces the bars at once: a copy refills the page inside a command, whose
    // loops run no deferred delete, and closed bars left for later piled up by the thousand.
    two->RedrawBars();
    two->AddMapSegments();
    EXPECT_EQ(two->Paternal()->barCount(), two->PaternalSegments.size());
}

// A resize to the size the bars were drawn at (the window shown again after a message)
// leaves the bars as they are; another size draws them anew.
TEST_F(SegmentMapDrawingTest, AResizeOfTheSameSizeKeepsTheBars)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 2, 10, 20);
    ChrSegmentContainer* two = main->SegmentPage()->ChrSegmentContainerOf(2);
    two->AddMapSegments();
    ASSERT_EQ(two->PaternalSegments.size(), 1);
    const std::weak_ptr<SegmentControl> drawn = two->PaternalSegments.at(0)->weak_from_this();
    QResizeEvent same(two->size(), two->size());
    QCoreApplication::sendEvent(two, &same);
    QTest::qWait(150);
    EXPECT_EQ(two->PaternalSegments.value(0), drawn.lock().get());
    const QSize before = two->size();
    two->resize(two->width() + 40, two->height());
    QResizeEvent wider(two->size(), before); // the page is not shown: Qt keeps it for the show
    QCoreApplication::sendEvent(two, &wider);
    QTest::qWait(150);
    ASSERT_EQ(two->PaternalSegments.size(), 1);
    EXPECT_TRUE(drawn.expired()) << "the bar was not drawn anew at the new size";
}

// The bars are no widgets of their own: a page of thousands adds none to the window, so
// nothing that walks the window's widgets (the window's activation, showing and hiding, the
// command gate, readers) pays for them.
TEST_F(SegmentMapDrawingTest, ThousandsOfBarsAddNoWidget)
{
    for (int i = 0; i < 2000; ++i)
        stored(QStringLiteral("G%1").arg(i % 7), i % 2 ? QStringLiteral("P") : QStringLiteral("M"), 1 + i % 23,
               (i * 7) % 150, (i * 7) % 150 + 3);
    main->show();
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    SegmentContainer* page = main->SegmentPage();
    page->ClearMap();
    const qsizetype before = QApplication::allWidgets().size();
    page->LoadSegmentMap();
    int bars = 0;
    for (ChrSegmentContainer* strip : std::as_const(page->ChrSegmentContainers))
        bars += int(strip->PaternalSegments.size() + strip->MaternalSegments.size());
    EXPECT_GT(bars, 500); // merged where they touch within a group
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

// A message takes the main window off the screen and brings it back: the strips stay as they
// are, the side holding the focus keeps it on its bar, and a reader hears of no side going
// or coming.
TEST_F(SegmentMapDrawingTest, AMessageLeavesTheStripsAndTheirFocus)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    stored(QStringLiteral("G"), QStringLiteral("M"), 1, 30, 40);
    stored(QStringLiteral("G"), QStringLiteral("P"), 2, 10, 20);
    stored(QStringLiteral("G"), QStringLiteral("P"), 2, 30, 40);
    ASSERT_TRUE(app().Options);
    app().Options->HideWindow = true;
    showMain();
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    SegmentContainer* page = main->SegmentPage();
    page->LoadSegmentMap();
    ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
    ChrSegmentContainer* two = page->ChrSegmentContainerOf(2);
    ASSERT_EQ(one->PaternalSegments.size(), 1);
    ASSERT_EQ(two->PaternalSegments.size(), 2);
    SegmentControl* focused = two->PaternalSegments.at(1);
    activate(main.get());
    two->Paternal()->setCurrentBar(focused);
    two->Paternal()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(two->Paternal()->hasFocus());

    const ReaderEar ear;
    for (const bool command : {false, true}) {
        readerEvents().clear();
        {
            std::optional<Yield::Busy> busy;
            if (command)
                busy.emplace(QStringLiteral("Working"));
            Globals::ShowMsg(main.get(), QStringLiteral("Done"), QString());
        }
        for (ChrSegmentContainer* strip : {one, two})
            for (PlainSegment* side : {strip->Paternal(), strip->Maternal()})
                EXPECT_TRUE(side->isVisible()) << strip->Chr << " " << side->objectName().toStdString();
        EXPECT_TRUE(two->Paternal()->hasFocus());
        EXPECT_EQ(two->Paternal()->currentBar(), focused);
        for (const ReaderEvent& e : std::as_const(readerEvents()))
            EXPECT_FALSE(qobject_cast<PlainSegment*>(e.control.data()) &&
                         (e.type == QAccessible::ObjectShow || e.type == QAccessible::ObjectHide))
                << "a reader heard of " << e.control->objectName().toStdString() << " in a command: " << command;
    }
}

TEST_F(SegmentMapDrawingTest, SingleChromosomeMap)
{
    stored(QStringLiteral("False_Positive_Region"), QStringLiteral("P"), 1, 10, 20, 2);
    stored(QStringLiteral("Other"), QStringLiteral("M"), 1, 50, 60, 3);
    stored(QStringLiteral("Odd"), QStringLiteral("?"), 1, 50, 60, 3);
    SegmentMapContainer* map = main->ChrMap();

    chooseGridChromosome(-1);
    map->AddMapSegments();
    EXPECT_TRUE(map->PaternalSegments.isEmpty());

    chooseGridChromosome(0);
    map->AddMapSegments();
    ASSERT_EQ(map->PaternalSegments.size(), 2);
    EXPECT_EQ(map->PaternalSegments.at(0)->geometry(), QRect(0, 0, 750, 20));
    EXPECT_FALSE(map->PaternalSegments.at(0)->mSegment);
    // Drawn here, unlike on the strips.
    EXPECT_EQ(map->PaternalSegments.at(1)->geometry(), QRect(30, 0, 30, 20));
    ASSERT_EQ(map->MaternalSegments.size(), 2);

    // Exactly the grid's generation.
    main->MatchPage()->ShowGen()->blockSignals(true);
    main->MatchPage()->ShowGen()->setCurrentIndex(3);
    main->MatchPage()->ShowGen()->blockSignals(false);
    map->AddMapSegments();
    EXPECT_EQ(map->PaternalSegments.size(), 1);
    EXPECT_EQ(map->MaternalSegments.size(), 2);

    chooseGridChromosome(22);
    map->AddMapSegments();
    EXPECT_EQ(map->Chr, 23);
    EXPECT_EQ(map->MaternalSegments.at(0)->width(), 465);

    map->ratio = 1.5;
    chooseGridChromosome(0);
    main->MatchPage()->ShowGen()->blockSignals(true);
    main->MatchPage()->ShowGen()->setCurrentIndex(0);
    main->MatchPage()->ShowGen()->blockSignals(false);
    map->AddMapSegments();
    EXPECT_EQ(map->PaternalSegments.at(0)->geometry(), QRect(0, 0, 1125, 30));
    EXPECT_EQ(map->PaternalSegments.at(1)->geometry(), QRect(45, 0, 45, 30));
}

TEST_F(SegmentMapDrawingTest, BarStatusAndMenus)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    SegmentContainer* page = main->SegmentPage();
    ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
    one->AddMapSegments();
    ASSERT_EQ(one->PaternalSegments.size(), 1);
    SegmentControl* bar = one->PaternalSegments.at(0);
    PlainSegment* side = one->Paternal();
    const auto pointAt = [side](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, side->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(side, &move);
    };
    const QPoint onBar = bar->geometry().center();
    pointAt(onBar + QPoint(0, 100)); // below the bar: nothing there
    EXPECT_EQ(status(), HoverHelp::idleText());
    pointAt(onBar);
    EXPECT_EQ(status(), QStringLiteral("Chr 1 - 10.0 to 20.0:   [G]"));
    pointAt(onBar + QPoint(1, 0)); // on the same bar: said once
    main->setStatus(QStringLiteral("other"));
    pointAt(onBar);
    EXPECT_EQ(status(), QStringLiteral("other"));
    leave(side);
    EXPECT_EQ(status(), HoverHelp::idleText());

    // The menu is the shown page's: a bar of its own, as the strip's are made anew when the
    // page shows.
    SegmentControl probe;
    probe.setSegment(bar->mSegment);
    const auto items = [&](int pageIndex) {
        main->myPagePanel()->SetValue(pageIndex);
        QMenu menu;
        probe.ConstructContextualMenu(&menu, 0, 0);
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        return texts;
    };
    EXPECT_EQ(items(Main::SegmentsIndex),
              (QStringList{"Edit Map Segment", "Show DNA Segments", "-", "Delete Map Segment"}));
    EXPECT_EQ(items(Main::MatchIndex), (QStringList{"-", "Delete Map Segment"}));
    EXPECT_TRUE(items(Main::AboutIndex).isEmpty());

    // Showing the Segments page rebuilt the strips: the bar now drawn is a new one.
    one->AddMapSegments();
    bar = one->PaternalSegments.at(0);
    // Answered "No", then "Yes": the bar hides only with its row gone.
    QAction del(QStringLiteral("Delete Map Segment"));
    del.setData(del.text());
    ui.answers = {QStringLiteral("No"), QStringLiteral("Yes")};
    EXPECT_FALSE(bar->ContextualMenuAction(&del));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->ContextualMenuAction(&del));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 0);
}

TEST_F(SegmentMapDrawingTest, ShowDnaSegmentsOpensTheGridOnTheBar)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 23, 12.34, 56.78);
    SegmentContainer* page = main->SegmentPage();
    ChrSegmentContainer* x = page->ChrSegmentContainerOf(23);
    x->AddMapSegments();
    ASSERT_EQ(x->PaternalSegments.size(), 1);
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    x->PaternalSegments.at(0)->ShowMatches();
    MatchGridContainer* grid = main->MatchPage();
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    EXPECT_EQ(grid->btnChr()->currentIndex(), 22);
    EXPECT_EQ(grid->Chr, 23);
    EXPECT_DOUBLE_EQ(grid->StartPoint, 12.34);
    EXPECT_DOUBLE_EQ(grid->EndPoint, 56.78);
    EXPECT_EQ(grid->DisplayOption, 1);
    EXPECT_FALSE(grid->btnMaternal()->isChecked());
    EXPECT_TRUE(grid->btnPaternal()->isChecked());
}

// A bar is operated without the mouse: a push button inside its side named by what its hover
// shows, that Space and Return click and the Menu key opens the menu of. The chromosome's
// grey bar is no control.
TEST_F(SegmentMapDrawingTest, ABarIsANamedButtonForTheKeyboardAndReaders)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    showMain();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->myPagePanel()->SetValue(Main::MatchIndex);
    chooseGridChromosome(0);
    SegmentMapContainer* map = main->ChrMap();
    map->AddMapSegments();
    ASSERT_EQ(map->PaternalSegments.size(), 2);
    PlainSegment* side = map->Paternal();
    EXPECT_TRUE(side->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(side->pressableCount(), 1) << "the grey bar is no button";

    SegmentControl* bar = map->PaternalSegments.at(1);
    QAccessibleInterface* sideFace = QAccessible::queryAccessibleInterface(side);
    ASSERT_NE(sideFace, nullptr);
    EXPECT_EQ(sideFace->text(QAccessible::Name), QStringLiteral("Paternal Map Segments"));
    ASSERT_EQ(sideFace->childCount(), 1);
    QAccessibleInterface* face = sideFace->child(0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face, side->accessibleBar(bar)) << "one interface per bar";
    EXPECT_EQ(face->parent(), sideFace);
    EXPECT_EQ(sideFace->indexOfChild(face), 0);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Chr 1 - 10.0 to 20.0:   [G]"));
    EXPECT_EQ(face->rect(), QRect(side->mapToGlobal(bar->geometry().topLeft()), bar->geometry().size()));
    EXPECT_EQ(sideFace->childAt(face->rect().center().x(), face->rect().center().y()), face);
    ASSERT_NE(face->actionInterface(), nullptr);
    const QStringList actions = face->actionInterface()->actionNames();
    for (const QString& action : {QAccessibleActionInterface::pressAction(),
                                  QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::setFocusAction()})
        EXPECT_TRUE(actions.contains(action)) << action.toStdString();

    MatchGridContainer* grid = main->MatchPage();
    grid->StartPoint = -1;
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_DOUBLE_EQ(grid->StartPoint, 10.0) << "a reader's press shows the bar's stretch on the grid";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QApplication::processEvents(); // a redraw of the map after the last key has settled
        ASSERT_EQ(map->PaternalSegments.size(), 2);
        side->setFocus(Qt::TabFocusReason);
        grid->StartPoint = -1;
        QTest::keyClick(side, key);
        EXPECT_DOUBLE_EQ(grid->StartPoint, 10.0) << "key " << key << " shows the bar's stretch on the grid";
        EXPECT_DOUBLE_EQ(grid->EndPoint, 20.0);
    }
    // A command's silence holds for a reader's press too.
    grid->StartPoint = -1;
    {
        const QSignalBlocker silent(map->Paternal());
        map->Paternal()->Press(map->PaternalSegments.at(1));
    }
    EXPECT_DOUBLE_EQ(grid->StartPoint, -1);

    // The Segments page's strips: the Menu key opens the bar's menu there.
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    ChrSegmentContainer* one = main->SegmentPage()->ChrSegmentContainerOf(1);
    one->AddMapSegments();
    ASSERT_EQ(one->PaternalSegments.size(), 1);
    bar = one->PaternalSegments.at(0);
    side = one->Paternal();
    // The focus the keyboard gives the bar shows on it; the bar looks as before once it goes.
    const QImage plain = side->grab(bar->geometry()).toImage();
    side->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(side->hasFocus());
    EXPECT_NE(side->grab(bar->geometry()).toImage(), plain);
    side->clearFocus();
    EXPECT_EQ(side->grab(bar->geometry()).toImage(), plain);
    side->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(side->grab(bar->geometry()).toImage(), plain) << "a click's focus is not marked";
    side->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(menuKeyItems(side), (QStringList{"Edit Map Segment", "Show DNA Segments", "-", "Delete Map Segment"}));
}

// The focus mark of a bar stands out whatever the group's colour: all round the bar, the
// mark's two rings hold a pixel far from the fill, and the bar inside keeps its colour.
TEST_F(SegmentMapDrawingTest, AFocusedBarsMarkStandsOutAgainstAnyGroupColour)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 200);
    showMain();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    ChrSegmentContainer* one = main->SegmentPage()->ChrSegmentContainerOf(1);
    one->AddMapSegments();
    ASSERT_EQ(one->PaternalSegments.size(), 1);
    SegmentControl* bar = one->PaternalSegments.at(0);
    ASSERT_GE(bar->width(), 6);
    ASSERT_GE(bar->height(), 6);
    one->Paternal()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(one->Paternal()->hasFocus());
    const QColor fills[] = {QColor(57, 148, 155), QColor(50, 131, 145), QColor(255, 255, 255), QColor(250, 240, 170),
                            QColor(128, 128, 128), QColor(126, 3, 3),     QColor(7, 255, 0),     QColor(20, 20, 60),
                            QColor(0, 0, 0)};
    for (const QColor& fill : fills) {
        bar->setFillColor(fill);
        const QImage shown = one->Paternal()->grab(bar->geometry()).toImage();
        const int w = shown.width(), h = shown.height();
        ASSERT_EQ(w, bar->width());
        const auto standsOut = [&](QPoint outer, QPoint inner) {
            return std::max(contrast(shown.pixelColor(outer), fill), contrast(shown.pixelColor(inner), fill)) >= 3.0;
        };
        QStringList faults;
        for (int x = 0; x < w; ++x) {
            if (!standsOut({x, 0}, {std::clamp(x, 1, w - 2), 1}))
                faults << QStringLiteral("top %1").arg(x);
            if (!standsOut({x, h - 1}, {std::clamp(x, 1, w - 2), h - 2}))
                faults << QStringLiteral("bottom %1").arg(x);
        }
        for (int y = 0; y < h; ++y) {
            if (!standsOut({0, y}, {1, std::clamp(y, 1, h - 2)}))
                faults << QStringLiteral("left %1").arg(y);
            if (!standsOut({w - 1, y}, {w - 2, std::clamp(y, 1, h - 2)}))
                faults << QStringLiteral("right %1").arg(y);
        }
        EXPECT_TRUE(faults.isEmpty()) << fill.name().toStdString() << ": " << faults.join(QLatin1String(", ")).toStdString();
        EXPECT_EQ(shown.pixelColor(w / 2, h / 2), fill);
    }
}

// A window resized before the Chromosomes page first shows: the single-chromosome map takes
// the window's scale at its first showing, as every other control does.
TEST_F(SegmentMapDrawingTest, TheSingleMapFitsAWindowResizedBeforeItFirstShows)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 180, 240);
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    showMain();
    main->resize(1014, 560);
    QApplication::processEvents();
    main->myPagePanel()->SetValue(Main::MatchIndex);
    chooseGridChromosome(0);
    SegmentMapContainer* map = main->ChrMap();
    map->show();
    map->AddMapSegments();
    ASSERT_EQ(map->PaternalSegments.size(), 2);
    const double scale = map->width() / 820.0;
    ASSERT_LT(scale, 0.9) << "the window's kit scaled the map";
    EXPECT_NEAR(map->ratio, scale, 0.01);
    const int side = map->Paternal()->width();
    EXPECT_NEAR(map->PaternalSegments.at(0)->width(), side, 3) << "the chromosome's grey bar fills its row";
    const QRect bar = map->PaternalSegments.at(1)->geometry();
    EXPECT_NEAR(double(bar.x()) / side, 180.0 / (app().ChrSize.at(0)), 0.01);
    EXPECT_LE(bar.x() + bar.width(), side + 1);
}

// Sizes of the main window a user resizes to after the first showing: smaller, back to the
// design, in between.
const QSize LaterSizes[] = {{1150, 640}, {900, 500}, {1280, 720}};

// The map drawn hidden at the design (a profile chosen at the start), then the window resized
// before the Chromosomes page first shows: the bars take the map's size at that showing, and
// at every later size.
TEST_F(SegmentMapDrawingTest, TheSingleMapDrawnBeforeAnEarlyResizeTakesTheSizeItShowsAt)
{
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 180, 240);
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    showMain();
    chooseGridChromosome(0);
    SegmentMapContainer* map = main->ChrMap();
    map->AddMapSegments();
    ASSERT_FALSE(map->isVisible());
    const double length = app().ChrSize.at(0);
    const auto placed = [&](const QString& when) {
        SCOPED_TRACE(when.toStdString());
        ASSERT_EQ(map->PaternalSegments.size(), 2);
        const double side = map->Paternal()->width();
        const QRect bar = map->PaternalSegments.at(1)->geometry();
        EXPECT_NEAR(bar.x() / side, 180 / length, 0.01);
        EXPECT_NEAR((bar.x() + bar.width()) / side, 240 / length, 0.01);
        EXPECT_NEAR(map->PaternalSegments.at(0)->width(), side, 3) << "the chromosome's grey bar fills its row";
    };

    main->resize(1014, 560);
    QApplication::processEvents();
    main->myPagePanel()->SetValue(Main::MatchIndex);
    QTest::qWait(150);
    ASSERT_TRUE(map->isVisible());
    ASSERT_LT(map->width(), 700) << "the window's kit scaled the map";
    placed(QStringLiteral("first showing"));
    for (const QSize& size : LaterSizes) {
        main->resize(size);
        QTest::qWait(150);
        placed(QStringLiteral("at %1 x %2").arg(size.width()).arg(size.height()));
    }
}

// The Segments page first shown after the window was resized: every strip's bars, the first
// strip's too (drawn while the frame around the strips is hidden), stand where a redraw at
// the strip's size puts them, at their share of the chromosome; and so after later resizes.
TEST_F(SegmentMapDrawingTest, StripsFirstShownAfterAnEarlyResizePlaceEachBar)
{
    struct Case
    {
        qint64 chr;
        double start, end;
    };
    const Case cases[] = {{1, 180, 240}, {2, 100, 150}, {23, 20, 60}};
    for (const Case& c : cases)
        stored(QStringLiteral("G"), QStringLiteral("P"), c.chr, c.start, c.end);
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    showMain();
    SegmentContainer* page = main->SegmentPage();
    const auto placed = [&](const QString& when) {
        for (const Case& c : cases) {
            SCOPED_TRACE((when + QStringLiteral(", chr %1").arg(c.chr)).toStdString());
            ChrSegmentContainer* strip = page->ChrSegmentContainerOf(c.chr);
            ASSERT_EQ(strip->PaternalSegments.size(), 1);
            const QRect drawn = strip->PaternalSegments.at(0)->geometry();
            const double side = strip->Paternal()->width();
            const double length = app().ChrSize.at(c.chr - 1);
            EXPECT_NEAR(drawn.x() / side, c.start / length, 0.01);
            EXPECT_NEAR((drawn.x() + drawn.width()) / side, c.end / length, 0.01);
            strip->RedrawBars();
            ASSERT_EQ(strip->PaternalSegments.size(), 1);
            const QRect again = strip->PaternalSegments.at(0)->geometry();
            EXPECT_EQ(again, drawn) << "drawn from another size than the strip's: at " << drawn.x() << ", "
                                    << drawn.width() << " x " << drawn.height() << "; redrawn at " << again.x() << ", "
                                    << again.width() << " x " << again.height();
        }
    };

    main->resize(1014, 560);
    QApplication::processEvents();
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    QTest::qWait(150);
    ASSERT_TRUE(page->ChrSegmentContainerOf(1)->isVisible());
    ASSERT_LT(page->ChrSegmentContainerOf(1)->width(), 450) << "the page's kit scaled the strips";
    placed(QStringLiteral("first showing"));
    for (const QSize& size : LaterSizes) {
        main->resize(size);
        QTest::qWait(150);
        placed(QStringLiteral("at %1 x %2").arg(size.width()).arg(size.height()));
    }
}

// As at a real start, the main window is built before the program has its chromosome lengths.
// Each strip lays its backgrounds at its chromosome's length once it opens: a strip without a
// bar shows them too, and a strip's bars are not cut off by a background laid at no length,
// whether the window kept its design or was resized before the page first showed.
TEST_F(SegmentMapDrawingTest, StripsBuiltBeforeTheLengthsAreKnownLayTheirBackgroundsWhenShown)
{
    for (const QSize& size : {QSize(1280, 720), QSize(1014, 560)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        exec(QStringLiteral("DELETE FROM Segments"));
        stored(QStringLiteral("G"), QStringLiteral("P"), 1, 180, 240);
        app().AppLoaded = false;
        const QVector<qint64> lengths = std::exchange(app().ChrSize, {});
        newMain();
        app().ChrSize = lengths;
        app().UseResizeMyControls = true;
        main->LoadProfileNames();
        main->SetProfile(1);
        app().AppLoaded = true;
        showMain();
        main->resize(size);
        QApplication::processEvents();
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        QTest::qWait(150);
        SegmentContainer* page = main->SegmentPage();
        ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
        ASSERT_TRUE(one->isVisible());
        const double ratio = one->Ratio();
        for (const qint64 chr : {1, 3, 23}) {
            const ChrSegmentContainer* strip = page->ChrSegmentContainerOf(chr);
            for (const PlainSegment* side : {strip->Paternal(), strip->Maternal()})
                EXPECT_NEAR(side->width(), lengths.at(chr - 1) * ratio, 2)
                    << "chr " << chr << " " << side->objectName().toStdString();
        }
        ASSERT_EQ(one->PaternalSegments.size(), 1);
        const QRect bar = one->PaternalSegments.at(0)->geometry();
        EXPECT_TRUE(one->Paternal()->rect().contains(bar)) << "the bar lies on its background";
        EXPECT_NEAR(double(bar.x()) / one->Paternal()->width(), 180.0 / lengths.at(0), 0.01);
    }
}

} // namespace
