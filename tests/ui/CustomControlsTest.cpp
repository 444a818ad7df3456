/*
 * Drives the custom widgets with simulated hover, click, resize and selection, then checks
 * colours, fonts, child geometry, status text and signal counts. Hover help travels through a
 * shared resource, the main window's status line: a test writes a marker with setStatus, sends
 * enter or leave to a control, and reads the line back with status. Controls are heap children of
 * a QWidget on the stack, which deletes them when the test ends. Buttons and tabs copy their
 * caption when they open, so captions are set before the parent is shown.
 */
#include "UiTestSupport.h"

#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"
#include "ui/WindowPlacement.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

using CustomControlsTest = MainWindowTest;

// Read once at namespace scope and not again for each test, so the comparisons with it rely on the
// notice text staying the same for the whole run.
const QString idle = App::NoticeText();

TEST_F(CustomControlsTest, HoverShowsHelpAndLeavingRestoresTheIdleText)
{
    QWidget holder;
    // Help is reached through a pointer to each control's own field, so one loop can drive five
    // different classes. turnsBold separates the label, check box and bevel button, whose font
    // changes on hover, from the text field and radio button, whose font must not.
    struct Case
    {
        QWidget* control;
        QString* help;
        bool turnsBold;
    };
    auto* label = new CustomLabelAction(&holder);
    auto* check = new CustomCheckBox(&holder);
    auto* bevel = new CustomBevelButton(&holder);
    auto* field = new CustomTextField(&holder);
    auto* radio = new CustomRadioButton(&holder);
    const Case cases[] = {
        {label, &label->Help, true}, {check, &check->Help, true}, {bevel, &bevel->Help, true},
        {field, &field->Help, false}, {radio, &radio->Help, false},
    };
    for (const Case& c : cases) {
        const char* kind = c.control->metaObject()->className();
        *c.help = QStringLiteral("Help of ") + QLatin1String(kind);
        // A text other than the idle one, so the later checks can pass only if the control itself
        // wrote to the status line.
        main->setStatus(QStringLiteral("Importing line 12"));
        enter(c.control);
        EXPECT_EQ(status(), *c.help) << kind;
        EXPECT_EQ(c.control->font().bold(), c.turnsBold) << kind;
        // Overwritten between enter and leave to show that leaving puts back the fixed idle text,
        // not whatever stood there when the pointer came in.
        main->setStatus(QStringLiteral("something else meanwhile"));
        leave(c.control);
        EXPECT_EQ(status(), idle) << kind;
        EXPECT_FALSE(c.control->font().bold()) << kind;

        // An empty help leaves the status line alone; the bold mark still comes and goes.
        c.help->clear();
        // This text must survive both calls: with no help, leaving may not write the idle text
        // either. The 13 tells it apart from the first round's 12.
        main->setStatus(QStringLiteral("Importing line 13"));
        enter(c.control);
        EXPECT_EQ(c.control->font().bold(), c.turnsBold) << kind;
        leave(c.control);
        EXPECT_EQ(status(), QStringLiteral("Importing line 13")) << kind;
        EXPECT_FALSE(c.control->font().bold()) << kind;
    }
}

TEST_F(CustomControlsTest, ButtonFrameFollowsItsColoursAndSize)
{
    QWidget holder;
    auto* plain = new CustomButton(&holder);
    plain->Caption = QStringLiteral("Save");
    plain->setToolTip(QStringLiteral("Save the record"));
    auto* placed = new CustomButton(&holder);
    holder.resize(400, 200);
    plain->move(50, 50); // away from the pointer, which rests at the screen's corner
    placed->move(50, 100);
    placed->TopLeft = QColor(64, 128, 128);
    placed->BottomRight = QColor(44, 88, 88);
    holder.show();
    QApplication::processEvents();

    EXPECT_EQ(plain->lblCaption()->text(), QStringLiteral("Save"));
    // No colours were set on this button, so these are its defaults: dark at the top left and
    // light at the bottom right, the reverse of what the other button is given.
    EXPECT_EQ(plain->CaptionBackground()->borderTopLeftColor(), QColor(44, 88, 88));
    EXPECT_EQ(plain->CaptionBackground()->borderBottomRightColor(), QColor(64, 128, 128));

    enter(placed);
    EXPECT_EQ(placed->CaptionBackground()->borderTopLeftColor(), QColor(9, 68, 107));
    EXPECT_TRUE(placed->lblCaption()->font().bold());
    EXPECT_EQ(status(), idle) << "a button without help leaves the status line";
    // Set while the hover colours are showing. Leaving reads the field afresh, so the frame comes
    // back as (1, 2, 3) and not as the (64, 128, 128) it had before the hover.
    placed->TopLeft = QColor(1, 2, 3); // a later change shows from the next exit on
    leave(placed);
    EXPECT_EQ(placed->CaptionBackground()->borderTopLeftColor(), QColor(1, 2, 3));
    EXPECT_EQ(placed->CaptionBackground()->borderBottomRightColor(), QColor(44, 88, 88));
    EXPECT_FALSE(placed->lblCaption()->font().bold());

    enter(plain);
    // The button was given no help text of its own kind, only a tool tip, and that is what reaches
    // the status line.
    EXPECT_EQ(status(), QStringLiteral("Save the record"));
    leave(plain);
    EXPECT_EQ(status(), idle);

    plain->Caption = QStringLiteral("Later");
    // A visible widget gets its resize event at once, so both children can be measured without
    // processing events first.
    plain->resize(200, 40);
    EXPECT_EQ(plain->lblCaption()->text(), QStringLiteral("Save")) << "the caption is copied at open only";
    EXPECT_EQ(plain->CaptionBackground()->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(plain->lblCaption()->geometry(), QRect(0, 0, 200, 40));

    QSignalSpy clicks(plain, &CustomButton::MouseUp);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 6));
    // Asserted, not just expected, because first() needs a recorded signal. The signal's first
    // argument is the x of the click at (5, 6).
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().at(0).toInt(), 5);
}

TEST_F(CustomControlsTest, TabCaptionDarkensWhileHoveredAndKeepsItsOpenCaption)
{
    QWidget holder;
    holder.resize(400, 200);
    auto* tab = new TabContainer(&holder);
    tab->move(50, 50); // away from the pointer, which rests at the screen's corner
    tab->Caption = QStringLiteral("Notes");
    auto* wide = new TabContainer(&holder);
    wide->Help = QStringLiteral("Show the notes");
    wide->setGeometry(50, 100, 180, 25);
    holder.show();
    QApplication::processEvents();

    EXPECT_EQ(tab->lblCaption()->text(), QStringLiteral("Notes"));
    EXPECT_TRUE(tab->lblCaption()->font().bold());
    // The fill has three states: this one from opening until the first hover, a darker one during
    // a hover, and a third after leaving, which is not the opening colour.
    EXPECT_EQ(tab->CaptionBackground()->fillColor(), QColor(0x4B, 0x96, 0x96));
    main->setStatus(QStringLiteral("busy"));
    enter(tab);
    EXPECT_EQ(tab->CaptionBackground()->fillColor(), QColor(0x2C, 0x58, 0x58));
    leave(tab);
    EXPECT_EQ(tab->CaptionBackground()->fillColor(), QColor(0x40, 0x80, 0x80));
    EXPECT_EQ(status(), QStringLiteral("busy")) << "no help, no status change";

    enter(wide);
    EXPECT_EQ(status(), QStringLiteral("Show the notes"));
    main->setStatus(QStringLiteral("rewritten"));
    leave(wide);
    EXPECT_EQ(status(), idle);
    EXPECT_EQ(wide->CaptionBackground()->geometry(), QRect(0, 0, 180, 25));
    // The label sits 3 pixels down and is 20 high, which leaves 2 pixels below it in a tab of 25.
    EXPECT_EQ(wide->lblCaption()->geometry(), QRect(0, 3, 180, 20));

    tab->Caption = QStringLiteral("Changed");
    tab->hide();
    tab->show();
    EXPECT_EQ(tab->lblCaption()->text(), QStringLiteral("Notes"));
}

TEST_F(CustomControlsTest, ATabCaptionTooLongForItsTabShowsThatItIsCut)
{
    QWidget holder;
    holder.resize(400, 200);
    auto* tab = new TabContainer(&holder);
    tab->setGeometry(10, 10, 160, 25);
    tab->Caption = QStringLiteral("Family Comparison");
    tab->Open();
    holder.show();
    QApplication::processEvents();
    EXPECT_EQ(tab->lblCaption()->text(), tab->Caption);

    tab->resize(40, 25);
    const QString shown = tab->lblCaption()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Measured with the label's own font, so the width of its actual style counts.
    EXPECT_LE(tab->lblCaption()->fontMetrics().horizontalAdvance(shown), tab->lblCaption()->width());
    EXPECT_EQ(tab->accessibleName(), tab->Caption) << "read whole";
    // Widening must bring the whole caption back, so the cut has to be made from the stored
    // caption and not from the text already shortened.
    tab->resize(160, 25);
    EXPECT_EQ(tab->lblCaption()->text(), tab->Caption);
}

TEST_F(CustomControlsTest, ATabClickedWhileACommandRunsDropsTheClickAndItsHoverLook)
{
    QWidget holder;
    holder.resize(400, 200);
    auto* tab = new TabContainer(&holder);
    tab->move(50, 50);
    tab->Help = QStringLiteral("Show the notes");
    auto* label = new CustomLabelAction(&holder);
    label->setText(QStringLiteral("Options"));
    label->Help = QStringLiteral("Show the options");
    label->setGeometry(50, 120, 120, 25);
    // On the offscreen screen, where the pointer finds it: a window with no place of its own
    // opens centred in the larger room the tests stand in.
    holder.move(0, 0);
    holder.show();
    QApplication::processEvents();
    QSignalSpy tabClicks(tab, &TabContainer::MouseUp), labelClicks(label, &CustomLabelAction::MouseUp);

    // The two controls show a hover differently: the tab by its fill colour, the label by bold
    // type.
    const auto lit = [&](QWidget* w) {
        return w == tab ? tab->CaptionBackground()->fillColor() == TabContainer::hoverColor() : label->font().bold();
    };
    for (QWidget* w : {static_cast<QWidget*>(tab), static_cast<QWidget*>(label)}) {
        QTest::mouseMove(w, w->rect().center());
        ASSERT_TRUE(lit(w));
        {
            // The command counts as running for as long as this object lives, so the click and the
            // checks must stay inside its block.
            const Yield::Busy command(QStringLiteral("Working"));
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            EXPECT_FALSE(lit(w));
            // The status line keeps the command's caption; no hover help replaces it.
            EXPECT_EQ(status(), QStringLiteral("Working"));
        }
        QTest::mouseMove(&holder, QPoint(5, 5));
    }
    // Counts cannot be negative, so a sum of zero means neither control let its click through.
    EXPECT_EQ(tabClicks.count() + labelClicks.count(), 0);
    // Once the command has ended a hover lights the tab and a click is taken again.
    QTest::mouseMove(tab, tab->rect().center());
    EXPECT_TRUE(lit(tab));
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    EXPECT_EQ(tabClicks.count(), 1);
}

TEST_F(CustomControlsTest, SelectingFromCodeRaisesChangeEvenForTheSameRow)
{
    CustomPopupMenu popup;
    QSignalSpy changes(&popup, &CustomPopupMenu::Change);
    popup.AddRow(QStringLiteral("Select Source"));
    popup.AddRow(QStringLiteral("FTDNA"), 2);
    EXPECT_EQ(changes.count(), 0) << "filling raises nothing";
    popup.SetListIndex(1);
    popup.SetListIndex(1);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(popup.RowTag(1).toLongLong(), 2);
    popup.RemoveAllRows();
    EXPECT_EQ(changes.count(), 2);

    PagePanel panel;
    QSignalSpy switches(&panel, &PagePanel::Change);
    panel.AddPage(new QWidget, QRect(0, 0, 10, 10));
    panel.AddPage(new QWidget, QRect(0, 0, 10, 10));
    panel.SetValue(1);
    panel.SetValue(1);
    // Two pages give the indexes 0 and 1. An index of 8 raises no signal and leaves the value at
    // 1, so only the two earlier calls are counted.
    panel.SetValue(8); // outside the panel
    EXPECT_EQ(switches.count(), 2);
    EXPECT_EQ(panel.Value(), 1);
}

// A stored group of 5,000 characters among the rows: the opened list stays inside the
// screen's width, wherever the popup stands on it.
TEST_F(CustomControlsTest, APopupsListStaysInsideTheScreen)
{
    QString group = QStringLiteral("Grp");
    // Starts at 3 characters and grows by 29 a turn, ending after 173 turns at 5,020.
    while (group.size() < 5000)
        group += QStringLiteral(" Descendants of Johann Baumer");
    QWidget holder;
    holder.resize(300, 60);
    auto* popup = new CustomPopupMenu(&holder);
    popup->setGeometry(100, 10, 161, 22);
    popup->AddRow(QStringLiteral("Select Group"));
    popup->AddRow(group);
    // A screen narrower than the offscreen one, which Qt's own bound would not reach.
    const QRect room(0, 0, 640, 600);
    WindowPlacement::SetAvailableAreaHook([room](const QWidget*) { return room; });
    holder.show();
    // QRect's right() is 639 here, so x is 0 and then 339. In the second place the popup starts at
    // 439, and a list opening there has only about 200 pixels before it would pass the edge.
    for (const int x : {room.left(), room.right() - 300}) {
        holder.move(x, room.top() + 100);
        QApplication::processEvents();
        popup->showPopup();
        QApplication::processEvents();
        // The view's top-level window is the opened list itself, and its geometry is in screen
        // coordinates like room.
        const QWidget* list = popup->view()->window();
        ASSERT_TRUE(list->isVisible());
        EXPECT_GE(list->geometry().left(), room.left());
        EXPECT_LE(list->geometry().right(), room.right());
        popup->hidePopup();
    }
}

TEST_F(CustomControlsTest, BevelButtonTakesTheChosenItemAsCaption)
{
    CustomBevelButton button;
    button.setText(QStringLiteral("Choose"));
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("First"));
    QAction* second = menu->addAction(QStringLiteral("Second"));
    button.setDropDown(menu);
    // Emitted by hand in place of opening the menu. The button finds the action's position,
    // counted from 0, so the second item gives index 1.
    Q_EMIT menu->triggered(second);
    EXPECT_EQ(button.text(), QStringLiteral("Second"));
    EXPECT_EQ(button.menuIndex(), 1);
    // Created after the menu choice, so it counts only the selection made from code.
    QSignalSpy selection(&button, &CustomBevelButton::ChangeSelection);
    button.SetMenuItem(0);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(button.menuIndex(), 0);
}

} // namespace
