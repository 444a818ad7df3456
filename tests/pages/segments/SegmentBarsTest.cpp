// The bars a chromosome drawing's side draws: the one under the pointer and the neighbours
// of the current one, the keyboard over the strips, and what readers see and hear of them.
#include "../../ui/UiTestSupport.h"

#include "pages/segments/ChromosomeStrips.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <random>

namespace {

MapSegmentPtr segmentOf(qint64 chr, double start, double end)
{
    auto s = std::make_shared<MapSegment>();
    s->Grp = QStringLiteral("G");
    s->Chr = chr;
    s->StartPoint = start;
    s->EndPoint = end;
    s->Side = QStringLiteral("P");
    return s;
}

// The uppermost shown bar at the point of the side, looked for in every bar from the last drawn.
SegmentControl* scannedAt(const PlainSegment& side, const QPoint& at)
{
    if (!side.rect().contains(at))
        return nullptr;
    for (int i = side.barCount() - 1; i >= 0; --i)
        if (!side.bar(i)->isHidden() && side.bar(i)->geometry().contains(at))
            return side.bar(i);
    return nullptr;
}

// The reached bar after `bar` by left edge, then by the order drawn, looked for in every bar.
SegmentControl* scannedRightOf(const PlainSegment& side, const SegmentControl* bar, int drawnAt)
{
    SegmentControl* best = nullptr;
    int bestAt = -1;
    const auto before = [](int leftA, int atA, int leftB, int atB) { return leftA < leftB || (leftA == leftB && atA < atB); };
    for (int i = 0; i < side.barCount(); ++i) {
        SegmentControl* b = side.bar(i);
        if (!b->pressable() || !before(bar->geometry().x(), drawnAt, b->geometry().x(), i))
            continue;
        if (!best || before(b->geometry().x(), i, best->geometry().x(), bestAt)) {
            best = b;
            bestAt = i;
        }
    }
    return best;
}

TEST(SegmentBarsTest, TheBarUnderThePointAndTheNeighboursAreThoseAPlainScanFinds)
{
    struct Case
    {
        const char* name;
        int bars;
        int span;   // where bars start
        int longest;
        bool heights; // bars of several heights, so the uppermost at a column may be lower
    };
    const Case cases[] = {
        {"thousands overlapping", 3000, 500, 60, false},
        {"sparse and narrow", 2000, 6000, 3, false},
        {"of several heights", 1500, 600, 40, true},
        {"reaching past the kept columns", 400, 40000, 300, false},
    };
    std::mt19937 random(20261228);
    for (const Case& c : cases) {
        PlainSegment side;
        side.resize(c.span + c.longest, 10);
        std::uniform_int_distribution<int> left(-5, c.span), length(0, c.longest), tall(4, 10), one(0, 19);
        for (int i = 0; i < c.bars; ++i) {
            const int h = c.heights ? tall(random) : 10;
            const int kind = one(random);
            SegmentControl* bar = side.AddBar({left(random), 0, length(random), h}, QColor(10, 20, 30),
                                              kind == 0 ? MapSegmentPtr() : segmentOf(1, i, i + 1));
            if (kind == 1)
                bar->hide();
            else if (kind == 2)
                bar->setEnabled(false);
        }
        // Points at random and at the bars' edges.
        std::vector<QPoint> points;
        std::uniform_int_distribution<int> x(-10, c.span + c.longest + 10), y(-1, 11);
        for (int i = 0; i < 2000; ++i)
            points.emplace_back(x(random), y(random));
        for (int i = 0; i < side.barCount(); i += 3) {
            const QRect r = side.bar(i)->geometry();
            for (const QPoint& p : {r.topLeft(), r.bottomRight(), r.bottomRight() + QPoint(1, 0), r.topLeft() - QPoint(1, 0)})
                points.push_back(p);
        }
        int wrong = 0;
        for (const QPoint& p : points)
            if (side.barAt(p) != scannedAt(side, p) && wrong++ < 3)
                ADD_FAILURE() << c.name << ": at " << p.x() << "," << p.y();

        int reached = 0;
        for (int i = 0; i < side.barCount(); ++i) {
            SegmentControl* bar = side.bar(i);
            if (!bar->pressable()) {
                EXPECT_EQ(side.positionOf(bar), -1) << c.name;
                continue;
            }
            ++reached;
            SegmentControl* right = scannedRightOf(side, bar, i);
            EXPECT_EQ(side.nextTo(bar, 1), right) << c.name << ": right of bar " << i;
            if (right)
                EXPECT_EQ(side.nextTo(right, -1), bar) << c.name << ": left of the bar right of " << i;
        }
        EXPECT_EQ(side.pressableCount(), reached) << c.name;
        EXPECT_EQ(side.nextTo(side.pressable(0), -1), nullptr) << c.name;
        EXPECT_EQ(side.nextTo(side.pressable(reached - 1), 1), nullptr) << c.name;
    }
}

class SegmentBarsPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Bars.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', 1)"));
        stored(QStringLiteral("Near"), QStringLiteral("P"), 1, 50, 60);
        stored(QStringLiteral("Far"), QStringLiteral("P"), 1, 10, 20);
        stored(QStringLiteral("Near"), QStringLiteral("M"), 1, 30, 40);
        stored(QStringLiteral("Near"), QStringLiteral("P"), 2, 45, 55);
        stored(QStringLiteral("Far"), QStringLiteral("P"), 2, 150, 160);
        main->LoadProfileNames();
        main->SetProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
        page = main->SegmentPage();
        one = page->ChrSegmentContainerOf(1);
        two = page->ChrSegmentContainerOf(2);
    }

    void stored(const QString& grp, const QString& side, qint64 chr, double start, double end)
    {
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, IsStatic) VALUES (1, ?, 2, 0, ?, ?, ?, ?, 1)"),
             {grp, chr, start, end, side});
    }

    void showPage()
    {
        showMain();
        activate(main.get());
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        ASSERT_EQ(one->PaternalSegments.size(), 2);
        ASSERT_EQ(two->PaternalSegments.size(), 2);
    }

    static QString key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        return focusHeard().isEmpty() ? QString() : focusHeard().last().name;
    }

    SegmentContainer* page = nullptr;
    ChrSegmentContainer* one = nullptr;
    ChrSegmentContainer* two = nullptr;
};

// Tab reaches a side as one stop; the arrows, Home and End move between its bars and to the
// rows above and below, and a reader hears each bar as it becomes the current one.
TEST_F(SegmentBarsPageTest, TheKeyboardWalksTheStripsAndAReaderHearsEachBar)
{
    showPage();
    const ReaderEar ear;
    page->GroupListBox()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4 && !qobject_cast<PlainSegment*>(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), one->Paternal());
    QApplication::processEvents(); // the current bar is told once Qt has told of the side
    ASSERT_FALSE(focusHeard().isEmpty());
    EXPECT_EQ(focusHeard().last().name, QStringLiteral("Chr 1 Paternal [Chr 1 - 10.0 to 20.0:   [Far]]"));

    EXPECT_EQ(key(Qt::Key_Right), QStringLiteral("Chr 1 Paternal [Chr 1 - 50.0 to 60.0:   [Near]]"));
    focusHeard().clear();
    EXPECT_TRUE(key(Qt::Key_Right).isEmpty()) << "past the last bar nothing moves";
    EXPECT_EQ(key(Qt::Key_Home), QStringLiteral("Chr 1 Paternal [Chr 1 - 10.0 to 20.0:   [Far]]"));
    EXPECT_EQ(key(Qt::Key_End), QStringLiteral("Chr 1 Paternal [Chr 1 - 50.0 to 60.0:   [Near]]"));
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), one->Maternal());
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), two->Paternal());
    QApplication::processEvents();
    EXPECT_EQ(focusHeard().last().name, QStringLiteral("Chr 2 Paternal [Chr 2 - 45.0 to 55.0:   [Near]]"))
        << "the bar nearest to the one above";
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), one->Maternal());
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), one->Paternal());
    focusHeard().clear();
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), one->Paternal()) << "no row above the first";

    // Up came to the bar nearest to the one below; the Menu key opens its menu, and the focus
    // mark is on it alone.
    SegmentControl* current = one->Paternal()->currentBar();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mSegment->Grp, QStringLiteral("Far"));
    SegmentControl* other = one->Paternal()->nextTo(current, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(menuKeyItems(one->Paternal()),
              (QStringList{"Edit Map Segment", "Show DNA Segments", "-", "Delete Map Segment"}));
    activate(main.get());
    one->Paternal()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(one->Paternal()->hasFocus());
    const QImage shown = one->Paternal()->grab().toImage();
    EXPECT_NE(shown.pixelColor(current->geometry().topLeft()), current->fillColor());
    EXPECT_EQ(shown.pixelColor(other->geometry().topLeft()), other->fillColor());
}

// A reader that moves to a bar (grabs its focus) makes it the current one, and hears it; a
// redraw keeps the keyboard on the same bar; a hidden side tells nothing.
TEST_F(SegmentBarsPageTest, AReaderMovesToABarAndAHiddenSideIsSilent)
{
    showPage();
    const ReaderEar ear;
    PlainSegment* side = two->Paternal();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(side);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->childCount(), 2);
    QAccessibleInterface* right = face->child(1);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->state().focused);
    right->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(side->hasFocus());
    EXPECT_EQ(side->currentBar(), two->PaternalSegments.at(1));
    EXPECT_TRUE(right->state().focused);
    EXPECT_EQ(face->focusChild(), right);
    QApplication::processEvents();
    ASSERT_FALSE(focusHeard().isEmpty());
    EXPECT_EQ(focusHeard().last().name, QStringLiteral("Chr 2 Paternal [Chr 2 - 150.0 to 160.0:   [Far]]"));

    // Drawn anew (a resize, a filter): the bar's interface goes with it, the keyboard stays.
    const QAccessible::Id rightId = QAccessible::uniqueId(right);
    two->RedrawBars();
    EXPECT_EQ(QAccessible::accessibleInterface(rightId), nullptr);
    ASSERT_NE(face->child(1), nullptr);
    EXPECT_EQ(face->child(1)->text(QAccessible::Name), QStringLiteral("Chr 2 - 150.0 to 160.0:   [Far]"));
    EXPECT_EQ(side->currentBar(), two->PaternalSegments.at(1));
    EXPECT_TRUE(side->hasFocus());

    // Another page shows: the strips are hidden, and what they do there reaches no reader.
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ASSERT_FALSE(side->isVisible());
    readerEvents().clear();
    side->setCurrentBar(two->PaternalSegments.at(0));
    two->RedrawBars();
    one->AddMapSegments();
    for (const ReaderEvent& e : std::as_const(readerEvents()))
        EXPECT_FALSE(qobject_cast<PlainSegment*>(e.control.data()))
            << "a hidden side told of event " << e.type;
}

// Delete Map Segment by the Menu key on the only bar of a side: the side has nothing left to
// act on, and the keyboard goes on to the nearest control that has.
TEST_F(SegmentBarsPageTest, DeletingTheOnlyBarOfASideHandsTheKeyboardOn)
{
    showPage();
    PlainSegment* side = one->Maternal();
    ASSERT_EQ(side->pressableCount(), 1);
    side->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(side->hasFocus());
    ui.answers = {QStringLiteral("Yes")};
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String("Delete Map Segment")) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(main->windowHandle(), &menuKey);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Side = 'M'")), 0);
    EXPECT_EQ(side->pressableCount(), 0);
    // The next side down, which has bars.
    EXPECT_EQ(QApplication::focusWidget(), two->Paternal()) << pathOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(side->focusPolicy(), Qt::NoFocus);
}

} // namespace
