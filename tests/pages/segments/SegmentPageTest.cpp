// The Segments page: loading, the list and its filters, the group list and combo, and the
// list's commands.
#include "../../ui/UiTestSupport.h"

#include "pages/segments/ChromosomeStrips.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"
#include "gate/Yield.h"
#include "ui/PagePanel.h"
#include "support/RefusedColumn.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

namespace {

using C = SegmentContainer;

// Fixture with a main window, two profiles and a small set of segments in which nearly every row
// stands for a rule of the page. The expected counts throughout follow from SetUp, so a row added
// there shifts the numbers in many tests.
class SegmentPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Page.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', 1), "
                            "(2, 'Bob', 'B', 2)"));
        // Status 5 makes Ann's matches count as having a common ancestor, so each of the three
        // below yields a derived, temporary segment.
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (10, 'Ann Smith', 5)"));
        // "Smith-Jones" and "smith-jones" differ in letter case alone: the group list treats them
        // as one group, while the bars keep their own spelling.
        dna(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 10, 20);
        dna(QStringLiteral("Brown, Green"), QStringLiteral("M"), 2, 30, 40);
        dna(QStringLiteral("smith-jones"), QStringLiteral("M"), 23, 5, 15);
        // 50-60 is clear of the derived 10-20, so the group has a permanent and a temporary
        // segment on chromosome 1. The following rows bring a region that is not listed, a side
        // other than M or P, a layer of -1 and a segment of the other profile.
        stored(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 50, 60, 3);
        stored(QStringLiteral("Old-Couple"), QStringLiteral("M"), 3, 9.5, 12, 5);
        stored(QStringLiteral("False_Positive_Region"), QStringLiteral("P"), 5, 1, 5, 1);
        stored(QStringLiteral("Odd-Side"), QStringLiteral("B"), 4, 1, 5, 1);
        stored(QStringLiteral("Ancestry"), QStringLiteral("M"), 6, 1, 10, 1, -1);
        stored(QStringLiteral("Bobs-Group"), QStringLiteral("P"), 1, 1, 10, 1, 0, 2);
        main->LoadProfileNames();
        // The profile is chosen after its row exists and the names are loaded; the check below
        // stops the test if it was not accepted.
        main->SetProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
        page = main->SegmentPage();
        list = page->SegmentList();
    }

    // Every match belongs to profile 1 and to Ann, so derived segments carry her name in their
    // notes.
    void dna(const QString& grp, const QString& side, qint64 chr, double start, double end)
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Match_Source, Grp, Side, Chr, Start_Point, "
                            "End_Point, cMs, SNPs) VALUES (1, 10, 1, ?, ?, ?, ?, ?, 12, 900)"),
             {grp, side, chr, start, end});
    }

    // The layer comes after the generation and the profile last; most rows need neither. IsStatic
    // is 1, which the page shows as permanent.
    void stored(const QString& grp, const QString& side, qint64 chr, double start, double end, qint64 generation,
                qint64 layer = 0, qint64 profile = 1)
    {
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, isConfirmed, IsStatic, Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 1, 'stored')"),
             {profile, grp, generation, layer, chr, start, end, side});
    }

    // The visible list as "group|chromosome|start", in display order, so one comparison covers
    // both content and sorting.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < list->RowCount(); ++r)
            out << list->Cell(r, C::ColGroup) + QLatin1Char('|') + list->Cell(r, C::ColChr) + QLatin1Char('|')
                       + list->Cell(r, C::ColStart);
        return out;
    }

    QStringList groupRows() const
    {
        QStringList out;
        for (int r = 0; r < page->GroupListBox()->RowCount(); ++r)
            out << page->GroupListBox()->Cell(r, 1);
        return out;
    }

    // Names of the groups that have a bar on some strip, sorted because the order of strips and
    // bars is not the point here. The comparison heeds letter case, so "Smith-Jones" and
    // "smith-jones" count as two.
    QStringList drawnGroups() const
    {
        QStringList out;
        for (ChrSegmentContainer* strip : page->ChrSegmentContainers)
            for (SegmentControl* bar : strip->PaternalSegments + strip->MaternalSegments)
                if (bar->mSegment && !out.contains(bar->mSegment->Grp))
                    out << bar->mSegment->Grp;
        out.sort();
        return out;
    }

    // Gives the first matching row, or -1. Smith-Jones has two rows on chromosome 1, and the
    // derived one at 10.0 comes before the stored one at 50.0.
    int rowOf(const QString& group, const QString& chr) const
    {
        for (int r = 0; r < list->RowCount(); ++r)
            if (list->Cell(r, C::ColGroup) == group && list->Cell(r, C::ColChr) == chr)
                return r;
        return -1;
    }

    // The user picks these rows of the group list at once.
    void pickGroups(const QStringList& names)
    {
        MatchListBox* groups = page->GroupListBox();
        // The rows are gathered first and set in one call, so the page sees a single change with
        // the whole choice and not one change per row. ClearAndSelect drops what was picked
        // before, and a name not in the list is passed over.
        QItemSelection selection;
        for (int r = 0; r < groups->RowCount(); ++r)
            if (names.contains(groups->Cell(r, 1)))
                selection.select(groups->listModel()->index(r, 0), groups->listModel()->index(r, 1));
        groups->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // The menu as a list of the actions' data, with "-" for a separator. "(none)" means that the
    // page declined to build a menu, which differs from an empty one.
    QStringList menuAt(const QPoint& at)
    {
        QMenu menu;
        if (!page->SegmentList_ConstructContextualMenu(&menu, at.x(), at.y()))
            return {QStringLiteral("(none)")};
        QStringList out;
        for (QAction* a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        return out;
    }

    // The middle of the row in the viewport's coordinates, which is where the menu handler is told
    // the pointer is.
    QPoint overRow(int row) const { return list->visualRect(list->listModel()->index(row, 0)).center(); }

    bool run(const QString& item)
    {
        QAction a(item);
        // The command is put in the action's data as well as in its text, as in the actions whose
        // data menuAt reads.
        a.setData(item);
        return page->SegmentList_ContextualMenuAction(&a);
    }

    // Whether a visit (from the Profiles page) drew the strips anew.
    bool visit()
    {
        // Redrawing is detected through a bar's lifetime: a weak pointer to the first bar on
        // chromosome 1 does not keep it alive, so if it has expired after the visit, the old bars
        // were replaced.
        ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
        main->myPagePanel()->SetValue(Main::ProfilesIndex);
        QApplication::processEvents(); // what a paint left to do (a group's record) is done
        // With no bar on the strip there is nothing to watch, and the visit is counted as a redraw
        // without being tested.
        if (one->PaternalSegments.isEmpty() && one->MaternalSegments.isEmpty()) {
            main->myPagePanel()->SetValue(Main::SegmentsIndex);
            return true;
        }
        SegmentControl* bar = (one->PaternalSegments + one->MaternalSegments).first();
        const std::weak_ptr<SegmentControl> before = bar->weak_from_this();
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        return before.expired();
    }

    // One statement committed by another program's connection to the same file.
    void otherProgram(const char* sql)
    {
        ASSERT_TRUE(CommitElsewhere(dataFile(QStringLiteral("Page.sqlite")), sql));
    }

    qint64 changes() { return count(QStringLiteral("SELECT total_changes()")); }

    SegmentContainer* page = nullptr;
    MatchListBox* list = nullptr;
};


TEST_F(SegmentPageTest, BeforeTheFirstLoadFiltersDoNothingButEmptyTheGroups)
{
    EXPECT_TRUE(page->FirstTimeThru);
    for (CustomCheckBox* b : {page->btnM(), page->btnP(), page->btnPerm(), page->btnTemp()})
        EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(page->ShowGroup()->currentText(), QStringLiteral("Show All Groups"));
    EXPECT_EQ(page->numGenerations()->currentText(), QStringLiteral("All Generations"));
    // One entry for every chromosome comes first, so an entry's index is its chromosome number and
    // X stands at 23. The generations are built likewise: 0 is no limit, and the index is
    // otherwise the limit.
    EXPECT_EQ(page->btnChr()->count(), 24);
    EXPECT_EQ(page->btnChr()->itemText(23), QStringLiteral("X"));
    EXPECT_EQ(page->numGenerations()->count(), 21);
    EXPECT_EQ(page->numGenerations()->itemText(20), QStringLiteral("20 Generations"));
    EXPECT_FALSE(page->SegmentMap()->isVisibleTo(page));

    // Set by hand to show that a check box clears the chosen groups even before the first load,
    // although the list is not filled.
    page->CurrentGroup = QStringList{QStringLiteral("Old-Couple")};
    page->btnP()->setChecked(false);
    EXPECT_TRUE(page->CurrentGroup.isEmpty());
    page->numGenerations()->SetListIndex(3);
    page->ShowGroup()->SetListIndex(0);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(page->MapSegments.isEmpty());
}

TEST_F(SegmentPageTest, LoadFillsStripsListAndGroupList)
{
    page->LoadSegmentMap();
    EXPECT_FALSE(page->FirstTimeThru);
    EXPECT_TRUE(page->SegmentMap()->isVisibleTo(page));
    // Three derived segments and Alice's five stored ones; Bob's is not among them. The list below
    // shows two fewer, leaving out the false-positive region and the one with side B.
    EXPECT_EQ(page->MapSegments.size(), 8);
    // Never the false-positive region, nor a side other than M or P while no group is chosen.
    EXPECT_EQ(rows(), (QStringList{"Smith-Jones|1|10.0", "Smith-Jones|1|50.0", "Brown, Green|2|30.0",
                                   "Old-Couple|3|9.5", "Ancestry|6|1.0", "smith-jones|23|5.0"}));
    const int temp = rowOf(QStringLiteral("Smith-Jones"), QStringLiteral("1"));
    // A derived segment has no stored row, so its tag is -1, and its notes name the relative whose
    // match it came from.
    EXPECT_EQ(list->RowTag(temp), QStringLiteral("-1"));
    EXPECT_EQ(list->Cell(temp, C::ColPermanent), QStringLiteral("False"));
    EXPECT_EQ(list->Cell(temp, C::ColNotes), QStringLiteral("Ann Smith"));
    const int perm = rowOf(QStringLiteral("Old-Couple"), QStringLiteral("3"));
    EXPECT_EQ(list->Cell(perm, C::ColPermanent), QStringLiteral("True"));
    EXPECT_EQ(list->Cell(perm, C::ColColor), Globals::ColorToText(Globals::GetGroupColor(QStringLiteral("Old-Couple"), 5)));

    // One row per group, whatever its letter case; a name with a comma stays whole.
    const QStringList groups = groupRows();
    EXPECT_EQ(groups.first(), QStringLiteral("Show All"));
    // "Show All" and four groups: both spellings of Smith-Jones share one row, and the two
    // segments kept out of the list bring no group either.
    EXPECT_EQ(groups.size(), 5);
    EXPECT_TRUE(groups.contains(QStringLiteral("Brown, Green")));
    EXPECT_EQ(groups.filter(QStringLiteral("smith-jones"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(page->ShowGroup()->count(), 5);

    // Text colour by side, bold when permanent; ancestry segments black and underlined.
    QColor colour;
    QFont font;
    page->SegmentList_CellTextPaint(perm, 0, colour, font);
    EXPECT_EQ(colour, app().ColorMaternal);
    EXPECT_TRUE(font.bold());
    // The font is passed by reference and changed in place, so without a fresh one the bold of the
    // row before would still be set.
    font = QFont();
    page->SegmentList_CellTextPaint(rowOf(QStringLiteral("Ancestry"), QStringLiteral("6")), 0, colour, font);
    EXPECT_EQ(colour, app().ColorBlack);
    EXPECT_TRUE(font.underline());
}

// A group chosen from the list redraws the map; the list keeps the focus and its place
// among the controls Tab goes through, before and after.
TEST_F(SegmentPageTest, TheGroupListKeepsItsPlaceInTheTabOrderWhenAGroupRedrawsTheMap)
{
    showMain();
    main->activateWindow();
    // Keyboard focus needs an active window; without it the key presses below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    QApplication::processEvents();
    MatchListBox* groups = page->GroupListBox();
    ASSERT_GE(groups->RowCount(), 3);
    // The key goes where the user's key would: to the control with the focus, else the window.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : main.get(), key, modifiers);
        // Asked again after the key, since the press itself may have moved the focus; the name
        // returned is that of the control it reached.
        focus = QApplication::focusWidget();
        return focus ? focus->accessibleName() : QStringLiteral("nothing");
    };
    const QString list = groups->accessibleName();
    // A round trip that starts and ends on the group list: forward and back, back and forward,
    // then forward with Ctrl+Tab and back. The presses must happen in the written order, which a
    // braced list guarantees, unlike the arguments of a plain function call.
    const auto ring = [&] {
        return QStringList{press(Qt::Key_Tab), press(Qt::Key_Backtab, Qt::ShiftModifier),
                           press(Qt::Key_Backtab, Qt::ShiftModifier), press(Qt::Key_Tab),
                           press(Qt::Key_Tab, Qt::ControlModifier), press(Qt::Key_Backtab, Qt::ShiftModifier)};
    };
    const QStringList expected{"Generations", list, "Chromosome", list, "Generations", list};
    groups->setFocus(Qt::TabFocusReason);
    // Puts the current row on "Show All", so that the Down key below moves to the first real group
    // and chooses it.
    groups->setCurrentIndex(groups->listModel()->index(0, 1));
    ASSERT_EQ(ring(), expected);

    // By the arrow key, then by a click.
    QTest::keyClick(groups, Qt::Key_Down);
    ASSERT_EQ(page->CurrentGroup.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), groups);
    EXPECT_EQ(ring(), expected);
    // Index 2 is the third row, another one than the arrow key reached, so the click makes a new
    // choice and redraws the map again.
    const QRect third = groups->visualRect(groups->listModel()->index(2, 1));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    ASSERT_EQ(page->CurrentGroup, QStringList{groups->Cell(2, 1)});
    EXPECT_EQ(QApplication::focusWidget(), groups);
    EXPECT_EQ(ring(), expected);
}

TEST_F(SegmentPageTest, ListFilterTable)
{
    page->LoadSegmentMap();
    struct Case
    {
        const char* name;
        bool m, p, perm, temp;
        int chr;
        int rows;
    };
    // Of the six rows four are maternal and two paternal, three are temporary and three permanent.
    // Chromosome 1 holds two paternal rows, of which just the one at 50 is permanent, hence the
    // single row in the last case.
    const Case cases[] = {
        {"everything", true, true, true, true, 0, 6},
        {"maternal only", true, false, true, true, 0, 4},
        {"no side", false, false, true, true, 0, 0},
        {"temporary only", true, true, false, true, 0, 3},
        {"no kind", true, true, false, false, 0, 0},
        {"chromosome X", true, true, true, true, 23, 1},
        {"chromosome 1 paternal permanent", false, true, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every filter is set in each case, so none keeps its value from the case before.
        page->btnM()->setChecked(c.m);
        page->btnP()->setChecked(c.p);
        page->btnPerm()->setChecked(c.perm);
        page->btnTemp()->setChecked(c.temp);
        page->btnChr()->SetListIndex(c.chr);
        EXPECT_EQ(list->RowCount(), c.rows);
    }
}

TEST_F(SegmentPageTest, ChosenGroupsOverrideTheOtherFilters)
{
    page->LoadSegmentMap();
    // Both groups picked next are maternal, so their rows could not show if this check box still
    // counted.
    page->btnM()->setChecked(false);
    pickGroups({QStringLiteral("Brown, Green"), QStringLiteral("Old-Couple")});
    EXPECT_EQ(page->CurrentGroup, (QStringList{"Brown, Green", "Old-Couple"}));
    EXPECT_EQ(page->ShowGroup()->currentText(), QStringLiteral("Multiple Selected"));
    EXPECT_EQ(page->ShowGroup()->currentIndex(), 0);
    EXPECT_EQ(rows(), (QStringList{"Brown, Green|2|30.0", "Old-Couple|3|9.5"}));
    EXPECT_EQ(drawnGroups(), (QStringList{"Brown, Green", "Old-Couple"}));

    // A check box empties the choice and refills only the list.
    page->btnP()->setChecked(false);
    // The choice is gone, so the check boxes count again, and with both sides off no row is left.
    // The strips and the highlighted rows of the group list stay as they were until something
    // redraws them.
    EXPECT_TRUE(page->CurrentGroup.isEmpty());
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(drawnGroups(), (QStringList{"Brown, Green", "Old-Couple"}));
    EXPECT_EQ(page->GroupListBox()->selectionModel()->selectedRows().size(), 2);

    // "Show All" with other rows picked chooses no group.
    page->btnM()->setChecked(true);
    page->btnP()->setChecked(true);
    pickGroups({QStringLiteral("Show All"), QStringLiteral("Old-Couple")});
    EXPECT_TRUE(page->CurrentGroup.isEmpty());
    EXPECT_EQ(list->RowCount(), 6);
    // Five names and not four, because both spellings of Smith-Jones are drawn.
    EXPECT_EQ(drawnGroups().size(), 5);

    // One group: its name in the combo, whose index stays.
    pickGroups({QStringLiteral("Old-Couple")});
    EXPECT_EQ(page->ShowGroup()->currentText(), QStringLiteral("Old-Couple"));
    EXPECT_EQ(page->ShowGroup()->currentIndex(), 0);
    // The combo shows a name without having that entry selected: a choice made in the group list
    // changes the text, while the index and GrpIndx remain 0.
    EXPECT_EQ(page->GrpIndx, 0);
}

TEST_F(SegmentPageTest, GenerationLimitAndTheGroupCombo)
{
    page->LoadSegmentMap();
    page->numGenerations()->SetListIndex(2);
    EXPECT_EQ(drawnGroups(), (QStringList{"Ancestry", "Brown, Green", "Smith-Jones", "smith-jones"}));
    // The limit of two generations turns into a choice of groups: three names, as the spellings of
    // Smith-Jones count once here, against four among the bars.
    EXPECT_EQ(page->CurrentGroup.size(), 3);
    // Every segment of the chosen groups, of any generation.
    EXPECT_NE(rowOf(QStringLiteral("Smith-Jones"), QStringLiteral("1")), -1);
    // All rows but Old-Couple's, whose generation is 5. The stored Smith-Jones row is listed in
    // spite of its generation 3, because the derived one brings in the group.
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_EQ(rowOf(QStringLiteral("Old-Couple"), QStringLiteral("3")), -1);

    page->ShowGroup()->SetListIndex(page->ShowGroup()->findText(QStringLiteral("Old-Couple")));
    // Choosing a group sets the generation limit back to "All Generations"; otherwise Old-Couple
    // would fall outside the limit of two.
    EXPECT_EQ(page->numGenerations()->currentIndex(), 0);
    EXPECT_EQ(page->CurrentGroup, QStringList{"Old-Couple"});
    EXPECT_EQ(rows(), QStringList{"Old-Couple|3|9.5"});
    EXPECT_EQ(drawnGroups(), QStringList{"Old-Couple"});

    page->ShowGroup()->SetListIndex(0);
    EXPECT_TRUE(page->CurrentGroup.isEmpty());
    EXPECT_EQ(list->RowCount(), 6);

    // A typed name that is no entry chooses that group.
    page->ShowGroup_Typed(QStringLiteral("Odd-Side"));
    // The side B segment is listed once its group is chosen, though it is left out while none is.
    EXPECT_EQ(rows(), QStringList{"Odd-Side|4|1.0"});
}

TEST_F(SegmentPageTest, ListMenuItems)
{
    page->LoadSegmentMap();
    // With no row selected there is no menu, even with the pointer over a row.
    list->SetListIndex(-1);
    EXPECT_EQ(menuAt(overRow(0)), QStringList{"(none)"});
    const int temp = rowOf(QStringLiteral("Smith-Jones"), QStringLiteral("1"));
    const int perm = rowOf(QStringLiteral("Old-Couple"), QStringLiteral("3"));
    list->SetListIndex(temp);
    const QStringList tail{"-", "Mark Map Segments Permanent", "Mark Map Segments Temporary", "-",
                           "Export Displayed Data to .csv file"};
    // The pointer is over a permanent row while a temporary one is selected, and there is no
    // Delete item. The swapped check after it has one, so the selected row decides and not the one
    // under the pointer.
    EXPECT_EQ(menuAt(overRow(perm)), QStringList({"Add Map Segment", "Edit Map Segment"}) + tail);
    list->SetListIndex(perm);
    EXPECT_EQ(menuAt(overRow(temp)), QStringList({"Add Map Segment", "Edit Map Segment", "Delete Map Segment"}) + tail);
    // A point just above the bottom of the viewport, below the last row, where adding is the one
    // thing offered.
    EXPECT_EQ(menuAt(QPoint(5, list->viewport()->height() - 2)), QStringList{"Add Map Segment"});
}

TEST_F(SegmentPageTest, DeleteCommands)
{
    page->LoadSegmentMap();
    list->SetListIndex(rowOf(QStringLiteral("Old-Couple"), QStringLiteral("3")));
    EXPECT_TRUE(run(QStringLiteral("Delete Map Segment"))); // asks nothing
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE SegmentName = 'Old-Couple'")), 0);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Segment deleted but may be replaced with a temporary one."));
    // No match derives an Old-Couple segment, so unlike other groups it is not replaced by a
    // temporary one.
    EXPECT_EQ(rowOf(QStringLiteral("Old-Couple"), QStringLiteral("3")), -1);

    pickGroups({QStringLiteral("Ancestry")});
    ui.answers = {QStringLiteral("No")};
    page->btnDeleteAll_Action();
    // Four of Alice's five stored rows are left after the deletion above, and answering No keeps
    // them.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 1")), 4);
    ui.answers = {QStringLiteral("Yes")};
    page->btnDeleteAll_Action();
    // The command covers the profile's stored segments and not just the chosen Ancestry group, and
    // it includes the two that the list does not show.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 2")), 1);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Permanent Map Segments deleted"));
    EXPECT_EQ(page->ShowGroup()->currentText(), QStringLiteral("Show All Groups"));
    EXPECT_TRUE(page->CurrentGroup.isEmpty());
    EXPECT_EQ(rows(), (QStringList{"Smith-Jones|1|10.0", "Brown, Green|2|30.0", "smith-jones|23|5.0"}));
}

TEST_F(SegmentPageTest, MarkAndUnMarkAGroup)
{
    page->LoadSegmentMap();
    list->SetListIndex(rowOf(QStringLiteral("Smith-Jones"), QStringLiteral("1")));
    ui.answers = {QStringLiteral("No")};
    run(QStringLiteral("Mark Map Segments Permanent"));
    // Still Alice's five and Bob's one: answering No stores nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 6);

    ui.answers = {QStringLiteral("Yes")};
    run(QStringLiteral("Mark Map Segments Permanent"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Segments Marked Permanent"));
    // Both letter cases, every chromosome and side, stored now and marked static.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE lower(SegmentName) = 'smith-jones' AND IsStatic = 1")), 3);
    const int now = rowOf(QStringLiteral("Smith-Jones"), QStringLiteral("1"));
    ASSERT_NE(now, -1);
    EXPECT_EQ(list->Cell(now, C::ColPermanent), QStringLiteral("True"));
    // The number of rows does not grow: a stored segment takes the place of the derived one it
    // came from.
    EXPECT_EQ(list->RowCount(), 6);

    // Selected again by its new position, because the command refilled the list.
    list->SetListIndex(now);
    ui.answers = {QStringLiteral("Yes")};
    run(QStringLiteral("Mark Map Segments Temporary"));
    EXPECT_EQ(ui.texts().last(),
              QStringLiteral("Permanent Segments removed but may be replaced with temporary segments."));
    // The row that was permanent before the marking is deleted as well. No match covers 50-60, so
    // it does not come back, and the list below has five rows instead of six.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE lower(SegmentName) = 'smith-jones'")), 0);
    // The derived ones come back.
    EXPECT_EQ(rows(), (QStringList{"Smith-Jones|1|10.0", "Brown, Green|2|30.0", "Old-Couple|3|9.5", "Ancestry|6|1.0",
                                   "smith-jones|23|5.0"}));
}

TEST_F(SegmentPageTest, ExportDoubleClickAndAnotherDatabase)
{
    page->LoadSegmentMap();
    list->SetListIndex(0);
    // The answer the file dialog will give, which must be set before the command asks for it.
    ui.files = {dataFile(QStringLiteral("out.csv"))};
    run(QStringLiteral("Export Displayed Data to .csv file"));
    ASSERT_FALSE(ui.fileRequests.isEmpty());
    EXPECT_EQ(ui.fileRequests.last().suggestedName, QStringLiteral("SegmentList.csv"));

    page->btnM()->setChecked(false);
    page->btnM()->setChecked(true);
    list->SetListIndex(rowOf(QStringLiteral("smith-jones"), QStringLiteral("23")));
    page->SegmentList_DoubleClick();
    MatchGridContainer* grid = main->MatchPage();
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    // The match page's combo starts at chromosome 1, so 23 is at index 22, while on the segments
    // page the index equals the chromosome.
    EXPECT_EQ(grid->btnChr()->currentIndex(), 22);
    EXPECT_EQ(grid->Chr, 23);
    EXPECT_DOUBLE_EQ(grid->StartPoint, 5.0);
    EXPECT_DOUBLE_EQ(grid->EndPoint, 15.0);
    EXPECT_EQ(grid->DisplayOption, 1);
    EXPECT_EQ(grid->RelativeId, -1);

    // Forgetting the database must empty the segments, both lists and the strips, or names from
    // one file would still be on screen after another is opened.
    page->ForgetDatabase();
    EXPECT_TRUE(page->MapSegments.isEmpty());
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(page->GroupListBox()->RowCount(), 0);
    EXPECT_TRUE(drawnGroups().isEmpty());
}

// A visit draws the map again after anything it shows changed, and keeps the drawn map when
// nothing did.
TEST_F(SegmentPageTest, AVisitRedrawsTheMapOnlyAfterAChangeOfWhatItShows)
{
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    ChrSegmentContainer* one = page->ChrSegmentContainerOf(1);
    // Whether the visit drew the strips anew.
    const auto visit = [&] {
        main->myPagePanel()->SetValue(Main::ProfilesIndex);
        QApplication::processEvents(); // what a paint left to do (a group's record) is done
        if (one->PaternalSegments.isEmpty() && one->MaternalSegments.isEmpty())
            return true;
        SegmentControl* bar = (one->PaternalSegments + one->MaternalSegments).first();
        const std::weak_ptr<SegmentControl> before = bar->weak_from_this();
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        return before.expired();
    };
    // The result is not checked: this visit lets the records that painting adds for the groups
    // settle, so that the next one starts from a quiet database.
    visit();
    EXPECT_FALSE(visit()) << "nothing changed";
    EXPECT_FALSE(visit()) << "nothing changed, again";

    const auto generations = [&](int index) {
        // With its signals blocked the combo changes without the page reacting at once, so it is
        // the visit that has to notice the different filter.
        const QSignalBlocker quiet(page->numGenerations());
        page->numGenerations()->setCurrentIndex(index);
    };
    // The changes run in this order on the same data and build on each other; after the matches
    // are deleted, for example, the stored bars on chromosome 1 are what the check still watches.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a map segment stored", [&] { stored(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 100, 110, 3); }},
        {"a common ancestor set", [&] {
             exec(QStringLiteral("UPDATE Matches SET Paternal_MRCA = 'John Smith' WHERE Chr = 2"));
         }},
        {"a relative renamed", [&] { exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'Ann Jones'")); }},
        {"a group's colour", [&] {
             // Makes sure the group has a record, since the UPDATE would otherwise match no row
             // and the test would wait for a redraw without a change.
             ASSERT_GE(count(QStringLiteral("SELECT count(*) FROM GroupNames WHERE GroupName = 'Smith-Jones'")), 1);
             exec(QStringLiteral("UPDATE GroupNames SET ColorMe = '&HFF0000' WHERE GroupName = 'Smith-Jones'"));
         }},
        {"a filter", [&] { generations(3); }},
        {"the filter back", [&] { generations(0); }},
        {"the DNA segments emptied at once", [&] { exec(QStringLiteral("DELETE FROM Matches")); }},
        // Chosen on another page: chosen on this one, the map is drawn for it at once.
        {"another profile", [&] {
             main->myPagePanel()->SetValue(Main::ProfilesIndex);
             main->SetProfile(2);
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(visit()) << what;
        // The second visit shows that the page has taken note of the change and does not go on
        // redrawing because of it.
        EXPECT_FALSE(visit()) << what << ", then nothing";
    }
    EXPECT_EQ(drawnGroups(), QStringList{QStringLiteral("Bobs-Group")});
}

// A visit shows what is stored whoever wrote it, and after a read that failed it reads again.
TEST_F(SegmentPageTest, AVisitShowsWhatAnotherProgramStoredAndReadsAgainAfterAFailure)
{
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    visit(); // the groups' records a paint found missing are written
    EXPECT_FALSE(visit());
    // Moves the match 10-20 on chromosome 1 to the maternal side, which leaves one bar on each
    // side of that strip.
    otherProgram("UPDATE Matches SET Side = 'M' WHERE Chr = 1");
    EXPECT_TRUE(visit()) << "another program's commit";
    EXPECT_TRUE(page->ChrSegmentContainerOf(1)->PaternalSegments.size() == 1); // the stored one only
    EXPECT_EQ(page->ChrSegmentContainerOf(1)->MaternalSegments.size(), 1);
    EXPECT_FALSE(visit());

    const QStringList shown = drawnGroups();
    // Emptied so that the texts compared below, and the count at the end, hold just what this
    // failure says.
    ui.messages.clear();
    {
        const RefusedColumn refused("Segments", "Layer");
        page->LoadSegmentMap();
        EXPECT_EQ(ui.texts(),
                  QStringList{QStringLiteral("The segment map could not be read: access to Segments.Layer is prohibited")});
        EXPECT_TRUE(page->MapSegments.isEmpty());
        EXPECT_EQ(list->RowCount(), 0);
        // A failed load must not pass for a current map, or the next visit would reuse the empty
        // one.
        EXPECT_FALSE(page->MapCurrent());
    }
    EXPECT_TRUE(visit()) << "readable again";
    EXPECT_EQ(drawnGroups(), shown);
    EXPECT_FALSE(visit());
    // The successful visits add no message, so the failure is still the only one told.
    EXPECT_EQ(ui.texts().size(), 1);
}

// The map's widenings of stored segments reach their final ranges at the first drawing and
// are written once; they are no change to the map, so the visits after it reuse it.
TEST_F(SegmentPageTest, TheMapsOwnWideningsAreWrittenOnceAndRedrawNothing)
{
    // The stored Smith-Jones segment (50-60) grows down to 35 and then takes 30-40, which
    // came before it.
    dna(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 30, 40);
    dna(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 35, 55);
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    // 35-55 overlaps the stored 50-60 and makes it 35-60, which then reaches 30-40: 30-60 after a
    // single drawing. The match at 10-20 stays apart.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point FROM Segments WHERE Chr = 1 AND "
                                    "ProfileId = 1")),
              QStringLiteral("30.0-60.0"));
    visit(); // the groups' records a paint found missing are written
    const qint64 written = changes();
    EXPECT_FALSE(visit());
    EXPECT_FALSE(visit());
    EXPECT_EQ(changes(), written);

    // The user narrows it again: drawn and widened once more, once.
    exec(QStringLiteral("UPDATE Segments SET Start_Point = 50 WHERE Chr = 1 AND ProfileId = 1"));
    EXPECT_TRUE(visit());
    const qint64 again = changes();
    EXPECT_FALSE(visit());
    EXPECT_EQ(changes(), again);
}

// A profile chosen while the map's selection yields: the map is drawn for it, nothing of
// the first profile's is written under it, and the first one's segment is left as stored
// or widened.
TEST_F(SegmentPageTest, AProfileChosenDuringTheMapsSelectionGetsNoSegmentOfTheFirst)
{
    // Overlaps Alice's stored 50-60 and would widen it to 50-70, so there is a write pending that
    // must not end up under Bob.
    dna(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 1, 55, 70);
    const auto bobs = [&] {
        return scalar(QStringLiteral("SELECT group_concat(SegmentName || ' ' || Start_Point || '-' || End_Point, ', ') "
                                     "FROM Segments WHERE ProfileId = 2"));
    };
    // Taken before the page is opened, so that a segment added for Bob or a moved range would show
    // as a difference.
    const QString before = bobs();
    {
        // Makes the selection yield while it reads, so the timer chooses Bob in the middle of the
        // drawing that SetValue starts.
        const Yield::EveryTime yields;
        bool chosen = false;
        QTimer::singleShot(0, main.get(), [&] {
            chosen = true;
            main->SetProfile(2);
        });
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        // Confirms that the profile changed before SetValue returned; otherwise the test would
        // pass without the situation it is about.
        ASSERT_TRUE(chosen);
    }
    // Lets work that was put off during the drawing finish before the tables and strips are
    // examined.
    QApplication::processEvents();
    EXPECT_EQ(bobs(), before);
    const QString alices = scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point FROM Segments WHERE Chr = 1 AND "
                                                 "ProfileId = 1 AND SegmentName = 'Smith-Jones'"));
    // Both ranges are accepted, since the widening may or may not have been written before the
    // change of profile; what counts is that it is complete or absent.
    EXPECT_TRUE(alices == QStringLiteral("50.0-60.0") || alices == QStringLiteral("50.0-70.0")) << alices.toStdString();
    EXPECT_EQ(drawnGroups(), QStringList{QStringLiteral("Bobs-Group")});
    // The map drawn last counts as current for Bob, so the interrupted drawing for Alice has not
    // left it marked as outdated.
    EXPECT_TRUE(page->MapCurrent());
}

} // namespace
