/*
 * Checks the relative page's list of matching relatives on two levels. The first tests call the
 * OverlapList rule functions with plain values and need neither widget nor database. The others
 * insert relatives, then segments, pair links and shares, load the page, perhaps select a segment,
 * show a display directly or by its menu text, and compare cells, titles and stored rows. Order
 * matters: a segment copies its name from Relatives, a share updates a row that must exist, and
 * the match list knows only segments present when the page was loaded. Dialog answers are queued
 * before the command that asks.
 */
#include "RelativePageSupport.h"

#include "import/templates/DataTemplate.h"
#include "import/templates/widgets/CopyPaste.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/OverlapListRules.h"
#include "pages/segments/MatchListBox.h"
#include "shared/ListGrid.h"
#include "shared/SelectBy.h"
#include "ui/ImportThread.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

namespace Mode = Globals::eSelectBy;
using namespace OverlapList;

// --- the rules without a widget ---

TEST(OverlapListRules, SegmentRuleTable)
{
    struct Case
    {
        const char* what;
        qint64 mode;
        // start and end bound the selected segment; S, E and C are the start, end and cM of the
        // segment being judged against it.
        double start, end, S, E, C;
        // own marks a row of the shown relative, icw and tri tell whether the row's relative is in
        // common or triangulated, and listed is the expected verdict.
        bool own, icw, tri, listed;
    };
    // The overlap must reach 5 into the selected range from either side. Against 10-30, a start of
    // 25 just passes (25 + 5 = 30) and an end of 15 just passes (15 - 5 = 10), but 27-29 fails
    // because 27 + 5 = 32. An own or triangulated row skips this check. The cM minimum comes
    // before both: 9.9 is refused even for an own row, while 0 is let through.
    const Case cases[] = {
        {"9-30 against 10-12 overlapping: starts too late before the end", Mode::Overlapping, 10, 12, 9, 30, 20, false,
         true, false, false},
        {"9-30 against 10-12 ICW: contains the selected segment", Mode::ICW, 10, 12, 9, 30, 20, false, true, false, true},
        {"9-30 against 10-12 ICW, not in common", Mode::ICW, 10, 12, 9, 30, 20, false, false, false, false},
        {"15-25 against 10-30", Mode::Overlapping, 10, 30, 15, 25, 20, false, false, false, true},
        {"27-29 inside 10-30 is too short at the end", Mode::Overlapping, 10, 30, 27, 29, 20, false, false, false,
         false},
        {"S + OL = end", Mode::Overlapping, 10, 30, 25, 40, 20, false, false, false, true},
        {"E - OL = start", Mode::Overlapping, 10, 30, 0, 15, 20, false, false, false, true},
        {"own row overlapping", Mode::Overlapping, 10, 30, 27, 29, 20, true, false, false, true},
        {"own row in ICW, not in its own ICW list", Mode::ICW, 10, 30, 27, 29, 20, true, false, false, true},
        {"own row triangulations", Mode::Triangulations, 10, 30, 27, 29, 20, true, false, false, true},
        {"triangulated", Mode::Triangulations, 10, 30, 27, 29, 20, false, false, true, true},
        {"9.9 cM left out", Mode::Overlapping, 10, 30, 15, 25, 9.9, false, false, false, false},
        {"9.9 cM left out, own row too", Mode::Overlapping, 10, 30, 15, 25, 9.9, true, false, false, false},
        {"10.0 cM listed", Mode::Overlapping, 10, 30, 15, 25, 10.0, false, false, false, true},
        {"0 cM listed", Mode::Overlapping, 10, 30, 15, 25, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Only the mode and the range are set, so whatever else the rule uses keeps its default.
        // The table holds only while those defaults act as an overlap of 5 and a minimum of 10 cM;
        // changing them means recomputing the borderline cases.
        SegmentTest t;
        t.mode = c.mode;
        t.start = c.start;
        t.end = c.end;
        EXPECT_EQ(SegmentListed(t, c.S, c.E, c.C, c.own, c.icw, c.tri), c.listed) << c.what;
    }
}

TEST(OverlapListRules, WidthTexts)
{
    // Each text has 15 entries, one per column from left to right, so adding or moving a column
    // changes every expected text here and those compared with TheColumnWidths further down.
    EXPECT_EQ(Widths(true, Mode::AllICW, false), QStringLiteral("25%,7%,0,0,0,7%,0,0,0,0,0,*,0,0,0"));
    EXPECT_EQ(Widths(false, Mode::Overlapping, false), QStringLiteral("25%,6%,6%,7%,7%,7%,0,0,0,0,25%,0,0,0,*"));
    // The seventh entry opens to 15% here with the last argument true. The next call passes true
    // as well and still gets 0 there, so that argument alone does not decide the width.
    EXPECT_EQ(Widths(false, Mode::ICW, true), QStringLiteral("25%,6%,6%,7%,7%,7%,15%,0,0,0,25%,0,0,0,*"));
    EXPECT_EQ(Widths(true, Mode::ProfilesICW, true), QStringLiteral("25%,6%,6%,7%,7%,7%,0,0,0,0,0,*,0,0,0"));
}

// The menu as "text" and "Sub[a|b]" pieces joined by ",".
QString flat(const QVector<MenuEntry>& entries)
{
    // Submenus are flattened by recursion and their commas then turned into bars: a Display entry
    // holding A and B first yields "A,B" and ends as "Display[A|B]". An entry whose own text held
    // a comma would be altered too, so the expected menus can't contain one inside a submenu.
    QStringList out;
    for (const MenuEntry& e : entries)
        out << (e.items.isEmpty() ? e.text : e.text + QLatin1Char('[') + flat(e.items).replace(',', '|') + ']');
    return out.join(',');
}

// Compares whole menus as one text, so a missing entry, a changed order or a stray separator all
// show up. A separator appears as the piece "-".
TEST(OverlapListRules, MenuTable)
{
    struct Case
    {
        const char* what;
        // Filled by position: the first three flags are rows in the list, a selected segment and
        // the presence of segments, followed by the display now shown. Swapping two flags still
        // compiles, so check the order against the case descriptions.
        MenuInputs in;
        const char* menu;
    };
    // In these cases the delete command and the three segment displays come with a selected
    // segment, and import comes when the third flag is set. Marking depends on display and
    // selection together: offered for overlapping rows with a segment and for all-ICW rows without
    // one, but not for all-ICW rows with a segment nor for a hidden list.
    const Case cases[] = {
        {"empty list, no segment, no segments at all", {false, false, false, Mode::HideList, true},
         "Display[Show All ICW Relatives|Show ICW Profiles]"},
        {"empty list, a segment selected", {false, true, true, Mode::Overlapping, true},
         "Display[-|Show Triangulations|Show Overlapping Relatives|Show ICW Relatives on Selected Segment|-|"
         "Show All ICW Relatives|Show ICW Profiles],Mark Side/Group[Mark side and group for Displayed Relatives|"
         "Mark side and group for All DNA Segments|Mark side and group for All DNA Segments with Side of '?'],"
         "Export[Copy DNA Segments used in Triangulations to Clipboard],"
         "Import[Add Triangulations from GedMatch Tier 1 Segment Search],"
         "Delete[Delete All ICWs & Triangulations for this Relative]"},
        {"all-ICW rows, no segment", {true, false, true, Mode::AllICW, false},
         "Show MRCA Note,-,Display[Show All ICW Relatives|Show ICW Profiles|-|Hide Relative List],"
         "Analysis Tools[Show Mutually ICW for Selected|-|Compare Ahnentafel Groups|Compare Ahnentafel Surnames|-|"
         "Compare Profile Groups],Mark Side/Group[Mark Side/Family Group for Displayed Relatives],"
         "Export[Copy List to Clipboard|-|Export Displayed Data to .csv file],"
         "Import[Add Triangulations from GedMatch Tier 1 Segment Search]"},
        {"all-ICW rows with a segment: no marking", {true, true, true, Mode::AllICW, true},
         "Show Group,-,Display[-|Show Triangulations|Show Overlapping Relatives|Show ICW Relatives on Selected Segment|-|"
         "Show All ICW Relatives|Show ICW Profiles|-|Hide Relative List],"
         "Analysis Tools[Show Mutually ICW for Selected|-|Compare Ahnentafel Groups|Compare Ahnentafel Surnames|-|"
         "Compare Profile Groups],Export[Copy DNA Segments used in Triangulations to Clipboard|Copy List to Clipboard|-|"
         "Export Displayed Data to .csv file],Import[Add Triangulations from GedMatch Tier 1 Segment Search],"
         "Delete[Delete All ICWs & Triangulations for this Relative]"},
        {"hidden list with a segment: displays but no marking", {false, true, true, Mode::HideList, true},
         "Display[-|Show Triangulations|Show Overlapping Relatives|Show ICW Relatives on Selected Segment|-|"
         "Show All ICW Relatives|Show ICW Profiles],Export[Copy DNA Segments used in Triangulations to Clipboard],"
         "Import[Add Triangulations from GedMatch Tier 1 Segment Search],"
         "Delete[Delete All ICWs & Triangulations for this Relative]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flat(Menu(c.in)), QString::fromUtf8(c.menu)) << c.what;
}

// Holds the sort to the general cell reader, so a quicker way of reading numbers in the sort must
// not order any of these cells differently.
TEST(OverlapListRules, LargestShareFirstReadsEachCellAsTheListsNumericComparisonDoes)
{
    // Plain decimals, the forms the general reading also takes (sign, commas, blanks, a bare
    // point) and cells that are no number (0); equal values keep their order.
    const QStringList cells = {"95",    "1200.5", "-0.5", "-.5",  ".5",   "1,200.5", "",     "abc", "5.",  "+3",
                               "007.50", "0.0",   "-0.0", "1e3",  "1.2.3", " 12 ",   "12",   "9007199254740993",
                               "123456789012345678901234567890.5", "0.30000000000000004", "0.3"};
    // The tag keeps each cell's starting position. After sorting, the tags alone show the
    // permutation, which also reveals whether equal values such as "1200.5" and "1,200.5" swapped
    // places.
    QVector<Row> rows;
    for (int i = 0; i < cells.size(); ++i) {
        Row r{i, QStringList(ColumnCount)};
        r.cells[ColCMs] = cells.at(i);
        rows.append(r);
    }
    QVector<int> expected(cells.size());
    std::iota(expected.begin(), expected.end(), 0);
    // The comparison is strict and the sort stable, which together give descending order with ties
    // left as they came. Using >= would break the ordering std::stable_sort requires.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        // Both start at 0 so that a cell the reader can't take as a number counts as 0. It then
        // ranks below "0.3" and above "-0.5", level with "0.0".
        double x = 0, y = 0;
        Globals::CellNumber(cells.at(a), &x);
        Globals::CellNumber(cells.at(b), &y);
        return x > y;
    });
    SortLargestShareFirst(rows);
    QVector<int> got;
    for (const Row& r : std::as_const(rows))
        got.append(static_cast<int>(r.tag));
    EXPECT_EQ(got, expected);
}

TEST(OverlapListRules, CopyTextPadsAndCuts)
{
    // The row needs a cell for every column before single ones are assigned by index, because
    // indexing past the end of a QStringList is not allowed.
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << QString();
    // Longer than the name field: the copy keeps the first 30 characters and ends at "longer tha".
    cells[ColRelative] = QStringLiteral("A name that is much longer than thirty letters");
    cells[ColSide] = QStringLiteral("M");
    cells[ColChr] = QStringLiteral("5");
    cells[ColStart] = QStringLiteral("10.0");
    cells[ColEnd] = QStringLiteral("30.5");
    cells[ColCMs] = QStringLiteral("22.1");
    // Cut from the other side than the name: the copy keeps the last 15 characters, "p of many
    // words".
    cells[ColRelationship] = QStringLiteral("A relationship of many words");
    cells[ColNote] = QStringLiteral("note");
    // Without rows the text is still the two heading lines followed by an empty line.
    EXPECT_EQ(ListCopyText(QStringLiteral("T"), QStringLiteral("C"), {}), QStringLiteral("T\nC\n\n"));
    EXPECT_EQ(ListCopyText(QStringLiteral("T"), QStringLiteral("C"), {cells}),
              QStringLiteral("T\nC\n\nA name that is much longer tha     M    5   10.0- 30.5   22.1 cMs  "
                             "p of many words note\n"));
}

// --- the panel on a real database ---

class OverlapListTest : public RelativePageFixture
{
protected:
    // Id of the relative shown in nearly every test. It also turns up as plain text, as in the
    // "100/81/..." row expected after the import.
    static constexpr qint64 S = 100;

    void SetUp() override
    {
        // The base set-up goes first, so the option values below are the ones in force when a test
        // starts.
        RelativePageFixture::SetUp();
        UserOptions& o = *app().Options;
        // With 5 and 10 the panel tests follow the same arithmetic as the rule table. Tests that
        // need another minimum, relationships or masked names change the option themselves just
        // before showing the list.
        o.OverlappingLength = 5;
        o.MinimumComparisonCms = 10;
        o.CalcRelationship = false;
        o.Privatize = false;
    }

    MRCAContainer* panel() const { return page()->AssignMRCAs(); }
    MatchListBox* list() const { return panel()->OverlappingSegmentList(); }

    qint64 segment(qint64 relative, qint64 chr, double start, double end, double cms, const QString& side = "M",
                   const QString& grp = QString(), qint64 profile = Alice, const QString& paternal = QString(),
                   const QString& maternal = QString())
    {
        // Returns the new row's Id, which tests use to find the segment in the match list and to
        // read it back. The name comes from a subquery on Relatives, so a relative inserted later
        // would leave it empty. Side, group and profile are positional defaults: a segment for
        // another profile has to spell out the two before it.
        return app().dbInsert(
            QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Match_Source, Side, Grp, Chr, "
                           "Start_Point, End_Point, cMs, Paternal_MRCA, Maternal_MRCA) VALUES "
                           "(?, ?, (SELECT Relative_Name FROM Relatives WHERE Id = ?), 3, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {profile, relative, relative, side, grp, chr, start, end, cms, paternal, maternal});
    }

    void link(qint64 a, qint64 b, qint64 chr = 0, double start = 0, double end = 0, double cms = 0)
    {
        // Stores the pair in exactly the direction given, since the code under test has to find
        // partners in either column. The defaults, with chromosome 0 and no range, make a bare
        // in-common link without a segment.
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                            "End_Point, cMs) VALUES (?, ?, 3, ?, ?, ?, ?)"),
             {a, b, chr, start, end, cms});
    }

    void shared(qint64 relative, double cms)
    {
        // An UPDATE creates nothing: for a relative without a row in profile 1 it has no effect.
        // Call it after relative() and only for relatives of that profile.
        exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = ? WHERE RelativeId = ? AND ProfileId = 1"),
             {cms, relative});
    }

    // Shows the relative on the Relative page with its segments in MatchList.
    void show(qint64 relative)
    {
        // Segments inserted after this call are not in the match list yet, so tests that add or
        // change some call show() again before selecting.
        page()->LoadRelativeRecord(relative, -1);
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on and
        // may report further failures that follow from the first.
        ASSERT_EQ(page()->RelativeId, relative);
    }

    int matchRow(qint64 segmentId) const
    {
        // Looks the segment up by the Id kept as row tag, because the position depends on how the
        // match list is sorted. The result is -1 when the segment isn't loaded, and it is also the
        // row number SetSideGroup expects.
        const QAbstractItemModel* m = panel()->MatchList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data(Globals::RowTagRole).toLongLong() == segmentId)
                return r;
        return -1;
    }

    void selectSegment(qint64 segmentId)
    {
        const int r = matchRow(segmentId);
        ASSERT_GE(r, 0);
        QTableView* v = panel()->MatchList();
        // Makes the row current and the only one selected, over its full width, so nothing is left
        // from an earlier selection.
        v->selectionModel()->setCurrentIndex(v->model()->index(r, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QStringList cells(int column) const
    {
        // Runs from top to bottom, so a value's index in the result is its row number. Tests use
        // indexOf on it to find rows, with -1 for a value that is not listed.
        QStringList out;
        for (int r = 0; r < list()->RowCount(); ++r)
            out << list()->Cell(r, column);
        return out;
    }

    bool run(const QString& text)
    {
        // The command is both the action's text and its data, so the handler finds it in either
        // place. The result is the handler's own: true for a finished command and also for an
        // unknown one, false when the question is answered No, a needed row isn't selected or
        // there is nothing to copy.
        QAction a(text);
        a.setData(text);
        return panel()->OverlappingSegmentList_ContextualMenuAction(&a);
    }

    QString stored(const QString& sql, const QVariantList& params = {})
    {
        auto r = app().GetData(sql, params);
        return r ? r->value(0).toString() : QStringLiteral("<none>");
    }
};

TEST_F(OverlapListTest, SegmentDisplaysListTitleAndCells)
{
    relative(S, QStringLiteral("Shown Person"));
    relative(11, QStringLiteral("Other One"), {{QStringLiteral("Short_Note"), QStringLiteral("a~b~c")}});
    relative(12, QStringLiteral("Tree Owner"), {{QStringLiteral("Status"), 0}});
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (12, 1, 'Root')"));
    // With Specific_Note set, the note kept for this profile is the one expected in the list, here
    // "own".
    exec(QStringLiteral("UPDATE RelativeToProfile SET Specific_Note = 1, MRCA_Note = 'own' WHERE RelativeId = 12"));
    const qint64 selected = segment(S, 1, 10, 30, 40, QStringLiteral("P"), QStringLiteral("Grp1"));
    const qint64 a = segment(11, 1, 10.5, 25, 20, QStringLiteral("M"), QStringLiteral("G"));
    // Listed despite 0 cM, as the minimum spares a share of 0.
    segment(12, 1, 9.5, 26, 0);
    segment(12, 1, 27, 29, 30); // too short at the end
    segment(11, 2, 10, 30, 30); // another chromosome
    show(S);
    selectSegment(selected);
    // Shown on purpose beforehand, so that finding it hidden afterwards proves the overlapping
    // display hid it.
    panel()->btnCalc()->setVisible(true);

    panel()->ShowRelatives(Mode::Overlapping);
    EXPECT_EQ(panel()->SegmentsLabel()->text(),
              QStringLiteral("Relatives Overlapping on Profile Segment Selected and ") + page()->RelativeName()->text());
    // isHidden reports the widget's own state, whereas isVisible would also be false merely
    // because a parent window isn't shown.
    EXPECT_TRUE(panel()->btnCalc()->isHidden());
    // Compared as text, "10.0" and "10.5" would come before "9.5". The 10.0 is the shown
    // relative's own selected segment; the 27-29 segment is gone because 27 + 5 passes 30.
    EXPECT_EQ(cells(ColStart), QStringList({"9.5", "10.0", "10.5"})) << "numeric order of the start points";
    const int row = cells(ColSegmentId).indexOf(QString::number(a));
    ASSERT_GE(row, 0);
    EXPECT_EQ(list()->RowTag(row), QStringLiteral("11"));
    EXPECT_EQ(list()->Cell(row, ColRelative), QStringLiteral("Other One"));
    EXPECT_EQ(list()->Cell(row, ColChr), QStringLiteral("1"));
    EXPECT_EQ(list()->Cell(row, ColEnd), QStringLiteral("25.0"));
    EXPECT_EQ(list()->Cell(row, ColSource), QStringLiteral("3"));
    EXPECT_EQ(list()->Cell(row, ColGroup), QStringLiteral("G"));
    EXPECT_EQ(list()->Cell(row, ColNote), QStringLiteral("ab~c")) << "only the first ~ goes";
    EXPECT_EQ(list()->Cell(row, ColTree), QStringLiteral("False"));
    EXPECT_EQ(list()->Cell(row, ColMutual), QStringLiteral("-1"));
    EXPECT_EQ(list()->Cell(row, ColRelationship), QString());
    const int tree = cells(ColStart).indexOf(QStringLiteral("9.5"));
    EXPECT_EQ(list()->Cell(tree, ColNote), QStringLiteral("own"));
    EXPECT_EQ(list()->Cell(tree, ColTree), QStringLiteral("True"));
    EXPECT_EQ(list()->Cell(tree, ColStatus), QStringLiteral("New"));
    EXPECT_EQ(list()->Cell(tree, ColCMs), QStringLiteral("0.0"));

    // Triangulations: the stored pair row covers the segment; the check box shows.
    app().Options->CalcRelationship = true;
    // The stored range 8-32 encloses the listed 10.5-25 segment on the same chromosome, which
    // makes relative 11 triangulated. Relative 12 overlaps too but has no such row and drops out.
    link(S, 11, 1, 8, 32, 150);
    link(11, S, 1, 8, 32, 150); // the same segment stored the other way counts once
    panel()->ShowRelatives(Mode::Triangulations);
    EXPECT_FALSE(panel()->btnCalc()->isHidden());
    EXPECT_EQ(cells(ColRelative), QStringList({"Shown Person", "Other One"}));
    EXPECT_EQ(list()->Cell(1, ColRelationship), QStringLiteral("2nd Cousin"));
    EXPECT_EQ(panel()->TheColumnWidths, QStringLiteral("25%,6%,6%,7%,7%,7%,0,0,0,0,0,*,0,0,0"));

    // ICW: 12 is not in common with the shown relative.
    panel()->ShowRelatives(Mode::ICW);
    EXPECT_EQ(cells(ColRelative), QStringList({"Shown Person", "Other One"}));

    // A segment of another profile lists the overlaps within that profile.
    const qint64 bobs = segment(S, 7, 10, 30, 40, "P", "", Bob);
    segment(11, 7, 12, 28, 30, "M", "", Bob);
    segment(12, 7, 12, 28, 30, "M", "", Alice);
    // Rows, but none passes: the mode's title over an empty list.
    const qint64 small = segment(S, 8, 10, 30, 5);
    show(S);
    selectSegment(bobs);
    panel()->ShowRelatives(Mode::Overlapping);
    EXPECT_EQ(cells(ColRelative), QStringList({"Shown Person", "Other One"}));
    selectSegment(small);
    panel()->ShowRelatives(Mode::Overlapping);
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_EQ(panel()->SegmentsLabel()->text(),
              QStringLiteral("Relatives Overlapping on Profile Segment Selected and ") + page()->RelativeName()->text());
}

TEST_F(OverlapListTest, NoSegmentFoundKeepsTheDefaultTitleAndTheCheckBox)
{
    relative(S, QStringLiteral("Shown Person"));
    show(S);
    panel()->btnCalc()->setVisible(true);
    // Called directly with a range on a chromosome that has no segments. Reading no rows at all
    // leaves title and check box alone, unlike the case of rows that are read and then all
    // refused, where the display's title is set.
    panel()->LoadOverlappingSegments(Alice, 3, 10, 30, Mode::Triangulations);
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_EQ(panel()->SegmentsLabel()->text(), QStringLiteral("Right click to set Relative's Display Option"));
    EXPECT_FALSE(panel()->btnCalc()->isHidden());
}

TEST_F(OverlapListTest, AllICWViewListsEachPartnerOnceByDescendingShare)
{
    relative(S, QStringLiteral("Shown Person"));
    relative(21, QStringLiteral("Big"), {{QStringLiteral("Status"), 0}});
    relative(22, QStringLiteral("Middle"), {{QStringLiteral("Short_Note"), QStringLiteral("~general~note")}});
    relative(23, QStringLiteral("Small"));
    relative(24, QStringLiteral("Too little"));
    relative(25, QStringLiteral("Just enough"));
    relative(26, QStringLiteral("Bob's only"), {}, {Bob});
    // The shares decide both order and membership: 9.9 falls below the minimum of 10 and 10.0 just
    // meets it. The shown relative takes its place by its own 50 cM instead of being put first.
    shared(S, 50);
    shared(21, 1200.5);
    shared(22, 210.3);
    shared(23, 95.0);
    shared(24, 9.9);
    shared(25, 10.0);
    // Three rows for one pair, in both directions and with and without a segment, must still give
    // a single line.
    link(S, 21, 0);
    link(21, S, 5, 10, 40, 30);
    link(S, 21, 12, 10, 40, 30);
    link(22, S);
    link(S, 23);
    link(S, 24);
    link(S, 25);
    // Linked like the others, but this relative belongs only to the other profile, so the current
    // profile's list leaves it out.
    link(S, 26);
    show(S);
    // ShowRelatives is called here without going through the menu, so the flag is cleared first to
    // get the full list and not a narrowed one.
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);

    EXPECT_EQ(panel()->SegmentsLabel()->text(),
              QStringLiteral("Relatives ICW Alice and ") + page()->RelativeName()->text());
    EXPECT_EQ(cells(ColRelative), QStringList({"Big", "Middle", "Small", "Shown Person", "Just enough"}));
    EXPECT_EQ(cells(ColCMs), QStringList({"1200.5", "210.3", "95.0", "50.0", "10.0"}));
    // This relative has status 0 and no note, and the list fills the cell with "- New -". The next
    // one has a note and loses just its first ~.
    EXPECT_EQ(list()->Cell(0, ColNote), QStringLiteral("- New -"));
    EXPECT_EQ(list()->Cell(1, ColNote), QStringLiteral("general~note"));
    // Filled although CalcRelationship is off; in the overlapping display the same column stayed
    // empty under that setting.
    EXPECT_EQ(list()->Cell(0, ColRelationship), QStringLiteral("Close Family"));
    EXPECT_EQ(cells(ColMutual), QStringList(5, QStringLiteral("-1")));
    EXPECT_TRUE(panel()->btnCalc()->isHidden());
    EXPECT_EQ(panel()->TheColumnWidths, QStringLiteral("25%,7%,0,0,0,7%,0,0,0,0,0,*,0,0,0"));

    app().Options->MinimumComparisonCms = 0;
    shared(24, 0);
    panel()->ShowRelatives(Mode::AllICW);
    EXPECT_TRUE(cells(ColRelative).contains(QStringLiteral("Too little"))) << "0 cM passes a minimum of 0";
}

// A copy of the database (a backup, a restore of it) lists the relatives as they were listed,
// read again, on the row chosen: a segment's list and the relative's own lists.
TEST_F(OverlapListTest, ACopyKeepsTheListAndItsChosenRow)
{
    relative(S, QStringLiteral("Shown Person"), {}, {Alice, Bob});
    relative(21, QStringLiteral("Big"));
    relative(22, QStringLiteral("Middle"));
    relative(23, QStringLiteral("Small"));
    shared(21, 1200.5);
    shared(22, 210.3);
    shared(23, 95.0);
    link(S, 21);
    link(22, S);
    link(S, 23);
    // A mutual step on Big therefore keeps Middle and drops Small.
    link(21, 22); // Small is in common with the shown relative alone
    const qint64 selected = segment(S, 1, 10, 30, 40);
    segment(21, 1, 10.5, 25, 20);
    segment(22, 1, 9.5, 26, 30);
    showMain();
    show(S);
    // Expected rows are in list order: by start point for the overlapping case (9.5, 10.0, 10.5)
    // and by share for the in-common cases. chosen is a row number in that list, never 0, so a
    // selection that merely jumps to the first row would be noticed.
    const struct
    {
        const char* name;
        const char* command;
        const char* mutualStepOn; // the relative a mutual step is taken on, after the command
        QStringList listed;
        int chosen;
    } cases[] = {
        {"overlapping", "Show Overlapping Relatives", nullptr, {"Middle", "Shown Person", "Big"}, 2},
        {"all in common with", "Show All ICW Relatives", nullptr, {"Big", "Middle", "Small", "Shown Person"}, 1},
        {"a mutual step", "Show All ICW Relatives", "Big", {"Big", "Middle", "Shown Person"}, 1},
        {"profiles", "Show ICW Profiles", nullptr, {"Alice", "Bob"}, 1},
    };
    const QString backup = dataFile(QStringLiteral("Overlap_Backup.sqlite"));
    for (const auto& c : cases) {
        // Backup has to run before restore: it writes the file that the restore of the same case
        // then reads. As nothing else changes the data, both must leave the same lists.
        for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
            SCOPED_TRACE(std::string(c.name) + (command == &Main::_BackupDatabase_Action ? ", backup" : ", restore"));
            // Every round starts by selecting the segment again, so it doesn't depend on the state
            // the previous command left.
            selectSegment(selected);
            ASSERT_TRUE(run(QLatin1String(c.command)));
            if (c.mutualStepOn) {
                list()->SetListIndex(cells(ColRelative).indexOf(QLatin1String(c.mutualStepOn)));
                ASSERT_TRUE(run(QStringLiteral("Show Mutually ICW for Selected")));
            }
            ASSERT_EQ(cells(ColRelative), c.listed);
            // Set after the list is built, because a mutual step ends without a selected row.
            list()->SetListIndex(c.chosen);
            // Marks and title are taken just before the command, so the checks compare the panel
            // with itself and need no expected text for each case.
            const QStringList marks = cells(ColMutual);
            const QString title = panel()->SegmentsLabel()->text();
            ui.files = {backup};
            dialogs.files = {backup};
            (main.get()->*command)();
            // Lets work that was queued during the command run before the list is read.
            QApplication::processEvents();
            EXPECT_EQ(cells(ColRelative), c.listed);
            EXPECT_EQ(cells(ColMutual), marks);
            EXPECT_EQ(panel()->SegmentsLabel()->text(), title);
            EXPECT_EQ(list()->ListIndex(), c.chosen);
        }
    }
}

TEST_F(OverlapListTest, InCommonIdsAreThePartnersOfTheStoredRowsOnceEach)
{
    link(S, 51, 1, 10, 20, 15);
    link(51, S, 1, 10, 20, 15);
    link(52, S);
    // A row pairing the relative with itself must not make its id appear twice.
    link(S, S);
    link(53, 54); // not the shown relative's
    link(S, 52, 2, 5, 30, 40);
    const QVector<qint64> ids = ReadInCommonIds(S);
    // first() on an empty vector is not allowed, so the test stops here if nothing was read.
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.first(), S);
    // Only the shown relative's place at the front is fixed. The rest is sorted on both sides,
    // since the two readers need to agree on the ids and not on their order.
    QVector<qint64> sorted = ids, partners = ReadPartners(S).inCommonIds();
    std::sort(sorted.begin(), sorted.end());
    std::sort(partners.begin(), partners.end());
    EXPECT_EQ(sorted, partners);
    EXPECT_EQ(sorted, QVector<qint64>({51, 52, S}));
    // A relative without any stored pair still gets its own id back, so callers never receive an
    // empty list.
    EXPECT_EQ(ReadInCommonIds(99), QVector<qint64>({99}));
}

TEST_F(OverlapListTest, MutualStepsNarrowTheList)
{
    // A is in common with B, C and D; B with A and C; E only with the shown relative S.
    const qint64 A = 31, B = 32, C = 33, D = 34, E = 35;
    relative(S, QStringLiteral("S"));
    relative(A, QStringLiteral("A"));
    relative(B, QStringLiteral("B"));
    relative(C, QStringLiteral("C"));
    relative(D, QStringLiteral("D"));
    relative(E, QStringLiteral("E"));
    for (qint64 x : {A, B, C, D, E})
        link(S, x);
    link(A, B);
    link(C, A);
    link(A, D);
    link(B, C);
    show(S);
    // Looked up anew each time, because every step rebuilds the list and rows move.
    const auto rowOf = [&](const QString& name) { return cells(ColRelative).indexOf(name); };
    // No shares are set, so nothing orders these relatives against each other by amount; sorting
    // the names keeps the checks independent of their sequence.
    const auto names = [&] {
        QStringList n = cells(ColRelative);
        n.sort();
        return n;
    };
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    ASSERT_EQ(names(), QStringList({"A", "B", "C", "D", "E", "S"}));

    // Without a selected row a step changes nothing, title included.
    const QString allTitle = panel()->SegmentsLabel()->text();
    list()->SetListIndex(-1);
    // The command counts as handled even though there was no row to work on, hence true with an
    // unchanged list.
    EXPECT_TRUE(run(QStringLiteral("Show Mutually ICW for Selected")));
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D", "E", "S"}));

    // A's partners are B, C, D and the shown relative. E is linked only with the shown relative
    // and drops out; A itself stays as the chosen one.
    list()->SetListIndex(rowOf(QStringLiteral("A")));
    run(QStringLiteral("Show Mutually ICW for Selected"));
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D", "S"}));
    EXPECT_EQ(panel()->SegmentsLabel()->text(), QStringLiteral("Relatives Mutually ICW Alice and Selected Relatives"));
    EXPECT_NE(panel()->SegmentsLabel()->text(), allTitle);
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_TRUE(panel()->MutuallyICWs.isEmpty());

    // The second step works on what the first one left: of A, B, C, D and S only D has no link
    // with B, so A, B, C and S remain.
    list()->SetListIndex(rowOf(QStringLiteral("B")));
    run(QStringLiteral("Show Mutually ICW for Selected"));
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "S"}));
    // The mutual column holds the position in the order of choice: A was taken first and gets 0, B
    // gets 1, and a row that wasn't chosen has -1. MutualrIds keeps the same order.
    EXPECT_EQ(list()->Cell(rowOf(QStringLiteral("A")), ColMutual), QStringLiteral("0"));
    EXPECT_EQ(list()->Cell(rowOf(QStringLiteral("B")), ColMutual), QStringLiteral("1"));
    EXPECT_EQ(list()->Cell(rowOf(QStringLiteral("S")), ColMutual), QStringLiteral("-1"));
    EXPECT_EQ(panel()->MutualrIds, QVector<qint64>({A, B}));

    // Highlighted: the chosen ones and the shown relative; C is striped.
    QImage image(20, 20, QImage::Format_RGB32);
    const auto fill = [&](int row) {
        // Painting starts from black each time, so a call that drew nothing can't pass by leaving
        // the colour of the row before.
        image.fill(Qt::black);
        QPainter g(&image);
        EXPECT_TRUE(panel()->OverlappingSegmentList_CellBackgroundPaint(g, row, 0, QRect(0, 0, 20, 20)));
        // The painter is ended before the pixel is read and before the next fill, as the image
        // must not be changed while a painter is active on it.
        g.end();
        return QColor(image.pixel(5, 5));
    };
    EXPECT_EQ(fill(rowOf(QStringLiteral("A"))), app().ColorPurple);
    EXPECT_EQ(fill(rowOf(QStringLiteral("S"))), app().ColorPurple);
    EXPECT_NE(fill(rowOf(QStringLiteral("C"))), app().ColorPurple);
    QPainter outside(&image);
    // Row 99 is past the end of the list; the handler must decline it and not read a cell that
    // isn't there.
    EXPECT_FALSE(panel()->OverlappingSegmentList_CellBackgroundPaint(outside, 99, 0, QRect(0, 0, 20, 20)));
    outside.end();

    // The menu command clears the earlier choices by itself: all six relatives return and every
    // mark is back to -1.
    run(QStringLiteral("Show All ICW Relatives"));
    EXPECT_EQ(names(), QStringList({"A", "B", "C", "D", "E", "S"}));
    EXPECT_EQ(cells(ColMutual), QStringList(6, QStringLiteral("-1")));
}

TEST_F(OverlapListTest, MutualStepOnALoneRelativeShowsTheMessageAndKeepsTheRows)
{
    relative(S, QStringLiteral("S"));
    relative(41, QStringLiteral("Lone"));
    relative(42, QStringLiteral("Other"));
    // At 5 cM the shown relative falls below the minimum. Were it listed, it would count as a
    // partner of Lone and the step would find somebody.
    shared(S, 5); // the shown relative is not listed
    link(S, 41);
    link(S, 42);
    show(S);
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    ASSERT_EQ(list()->RowCount(), 2);
    list()->SetListIndex(cells(ColRelative).indexOf(QStringLiteral("Lone")));
    run(QStringLiteral("Show Mutually ICW for Selected"));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Lone is not ICW with others listed")));
    // Narrowing would have left one row, so the list is kept as it was. The step is still
    // recorded: the title changes and the chosen id is in MutualrIds.
    EXPECT_EQ(list()->RowCount(), 2);
    EXPECT_EQ(panel()->SegmentsLabel()->text(), QStringLiteral("Relatives Mutually ICW Alice and Selected Relatives"));
    EXPECT_EQ(panel()->MutualrIds, QVector<qint64>({41}));
}

TEST_F(OverlapListTest, MarkDisplayedRelativesSkipsMRCAStatusAndNeedsASelectedRow)
{
    relative(S, QStringLiteral("Shown"));
    relative(91, QStringLiteral("Plain"), {}, {Alice, Bob});
    relative(92, QStringLiteral("Has MRCA"), {{QStringLiteral("Status"), 5}});
    link(S, 91);
    link(S, 92);
    // Side is kept per profile, the family group once per relative. That is why marking gives
    // relative 91 the group under both profiles but the side under the current one only.
    exec(QStringLiteral("UPDATE RelativeToProfile SET Side = 'P' WHERE RelativeId = ? AND ProfileId = 1"), {S});
    exec(QStringLiteral("UPDATE Relatives SET FamilyGroup = 'Fam' WHERE Id = ?"), {S});
    show(S);
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    ASSERT_EQ(list()->RowCount(), 3);
    const QString title = panel()->SegmentsLabel()->text();

    list()->SetListIndex(-1);
    EXPECT_FALSE(run(QStringLiteral("Mark Side/Family Group for Displayed Relatives"))) << "no question without a row";
    EXPECT_EQ(panel()->SegmentsLabel()->text(), title);

    // The selected row supplies the values to spread, here side P and group Fam, as the question's
    // text confirms.
    list()->SetListIndex(cells(ColRelative).indexOf(QStringLiteral("Shown")));
    dialogs.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Mark Side/Family Group for Displayed Relatives")));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Set Side to P and Family Group to Fam for all displayed Relatives?"));
    // Joins both values into one text such as "P/Fam", with NULL read as empty, so "/" means
    // neither has been set.
    const auto sideGroup = [&](qint64 id, qint64 profile) {
        return stored(QStringLiteral("SELECT ifnull(p.Side, '') || '/' || ifnull(r.FamilyGroup, '') FROM "
                                     "RelativeToProfile p JOIN Relatives r ON r.Id = p.RelativeId WHERE p.RelativeId = ? "
                                     "AND p.ProfileId = ?"),
                      {id, profile});
    };
    EXPECT_EQ(sideGroup(91, Alice), QStringLiteral("P/Fam"));
    EXPECT_EQ(sideGroup(91, Bob), QStringLiteral("/Fam")) << "the side of the current profile only";
    EXPECT_EQ(sideGroup(92, Alice), QStringLiteral("/")) << "an MRCA status is skipped";
}

// The relative shown is among those marked: its page shows the group now stored, as no edit
// of the user's, so a later save of the page stores nothing older.
TEST_F(OverlapListTest, MarkingTheDisplayedRelativesShowsTheShownRelativesStoredGroup)
{
    relative(S, QStringLiteral("Shown"), {{QStringLiteral("FamilyGroup"), QStringLiteral("Old")}});
    relative(91, QStringLiteral("Plain"), {{QStringLiteral("FamilyGroup"), QStringLiteral("Fam")}});
    link(S, 91);
    exec(QStringLiteral("UPDATE RelativeToProfile SET Side = 'P' WHERE RelativeId = 91 AND ProfileId = 1"));
    show(S);
    ASSERT_EQ(page()->FamilyGroup()->currentText(), QStringLiteral("Old"));
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    // This time the values come from Plain's row, so the shown relative is a target of the marking
    // and its Old group is replaced.
    list()->SetListIndex(cells(ColRelative).indexOf(QStringLiteral("Plain")));
    dialogs.answers = {QStringLiteral("Yes")};
    ASSERT_TRUE(run(QStringLiteral("Mark Side/Family Group for Displayed Relatives")));
    ASSERT_EQ(stored(QStringLiteral("SELECT FamilyGroup FROM Relatives WHERE Id = ?"), {S}), QStringLiteral("Fam"));
    EXPECT_EQ(page()->FamilyGroup()->currentText(), QStringLiteral("Fam"));
    // The new group was put into the field by the program. If that counted as an edit, the page
    // would be treated as having unsaved changes.
    EXPECT_FALSE(page()->isDataChanged);
}

TEST_F(OverlapListTest, PrivacyFilterCoversNamesNotesAndTheMessage)
{
    relative(S, QStringLiteral("S"));
    relative(43, QStringLiteral("Lonesome Traveller Smithson"),
             {{QStringLiteral("Short_Note"), QStringLiteral("A private remark about the family")}});
    relative(44, QStringLiteral("Other"));
    shared(S, 5);
    link(S, 43);
    link(S, 44);
    show(S);
    // Switched on after loading and before the list is built, so it is the list's own filling that
    // has to mask the text.
    app().Options->Privatize = true;
    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    // Found by row tag, since the name in the cell is masked and can't be searched for.
    const int row = [&] {
        for (int r = 0; r < list()->RowCount(); ++r)
            if (list()->RowTag(r) == QLatin1String("43"))
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    const QString shownAs = list()->Cell(row, ColRelative);
    EXPECT_NE(shownAs, QStringLiteral("Lonesome Traveller Smithson"));
    EXPECT_NE(list()->Cell(row, ColNote), QStringLiteral("A private remark about the family"));
    list()->SetListIndex(row);
    // Selecting a row copies its note to the status line; the comparison with the cell makes sure
    // the masked text goes there and not the stored one.
    EXPECT_EQ(main->Status()->text(), list()->Cell(row, ColNote));
    run(QStringLiteral("Show Mutually ICW for Selected"));
    // The message has to use the name as displayed, otherwise a dialog would reveal what the list
    // hides.
    EXPECT_TRUE(dialogs.texts().contains(shownAs + QStringLiteral(" is not ICW with others listed")));
}

TEST_F(OverlapListTest, SetSideGroupSkipsWhatItMustNotChange)
{
    relative(S, QStringLiteral("Shown"));
    for (qint64 id = 51; id <= 56; ++id)
        relative(id, QStringLiteral("R%1").arg(id));
    // The quotes in the group are there to be removed: both kinds disappear and "ONeil Smith" is
    // what gets stored.
    const qint64 source = segment(S, 1, 10, 40, 30, QStringLiteral("P"), QStringLiteral("O'Neil \"Smith\""));
    const qint64 unknownSource = segment(S, 2, 10, 40, 30, QStringLiteral("?"), QStringLiteral("X"));
    // The source is paternal, so a named maternal MRCA on this segment contradicts it and protects
    // the segment. The next one has only blanks in both MRCA fields, which count as empty.
    const qint64 maternal = segment(51, 1, 10, 40, 30, "?", "", Alice, "  ", "Mary");
    const qint64 blanks = segment(52, 1, 10, 40, 30, "?", "", Alice, "  ", " ");
    const qint64 both = segment(53, 1, 10, 40, 30, "B");
    const qint64 ibs = segment(54, 1, 10, 40, 30, "I");
    const qint64 question = segment(55, 1, 10, 40, 30, "?");
    const qint64 onTwo = segment(56, 2, 10, 40, 30, "?");
    const auto side = [&](qint64 id) {
        return stored(QStringLiteral("SELECT Side || '/' || ifnull(Grp, '') FROM Matches WHERE Id = ?"), {id});
    };
    show(S);

    selectSegment(unknownSource);
    panel()->ShowRelatives(Mode::Overlapping);
    ASSERT_EQ(list()->RowCount(), 2);
    // The first argument is a row of the match list, not of the overlap list, and the targets are
    // the rows now displayed. The segment therefore has to be selected and its relatives shown
    // before the call.
    panel()->SetSideGroup(matchRow(unknownSource), false);
    EXPECT_EQ(side(onTwo), QStringLiteral("?/")) << "a source of side ? carries nothing";

    selectSegment(source);
    panel()->ShowRelatives(Mode::Overlapping);
    ASSERT_EQ(list()->RowCount(), 6);
    panel()->SetSideGroup(matchRow(source), true);
    EXPECT_EQ(side(ibs), QStringLiteral("I/")) << "the ? command leaves side I";
    EXPECT_EQ(side(question), QStringLiteral("P/ONeil Smith"));
    panel()->SetSideGroup(matchRow(source), false);
    EXPECT_EQ(side(maternal), QStringLiteral("?/")) << "a maternal MRCA keeps the segment";
    EXPECT_EQ(side(blanks), QStringLiteral("P/ONeil Smith"));
    EXPECT_EQ(side(both), QStringLiteral("B/"));
    EXPECT_EQ(side(ibs), QStringLiteral("P/ONeil Smith"));
    EXPECT_EQ(side(source), QStringLiteral("P/ONeil Smith")) << "the source itself, its group without quotes";

    // The menu command over every segment comes back to the selected one.
    exec(QStringLiteral("UPDATE Matches SET Side = 'M', Grp = 'Two' WHERE Id = ?"), {unknownSource});
    show(S);
    selectSegment(source);
    panel()->ShowRelatives(Mode::Overlapping);
    dialogs.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Mark side and group for All DNA Segments with Side of '?'")));
    EXPECT_EQ(side(onTwo), QStringLiteral("M/Two"));
    // The command walks through the other segments too, yet must end on the one the user had
    // selected. value(0) gives an invalid index with row -1 if nothing is selected, so the check
    // fails cleanly without reading past the end.
    EXPECT_EQ(panel()->MatchList()->selectionModel()->selectedRows().value(0).row(), matchRow(source));
    EXPECT_EQ(list()->RowCount(), 6);

    dialogs.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Mark side and group for Displayed Relatives")));
}

TEST_F(OverlapListTest, ProfilesViewAndHiddenList)
{
    relative(S, QStringLiteral("Shown"), {}, {Alice, Bob});
    exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = 1234.5, Segments = 7 WHERE ProfileId = 1"));
    exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = 8, Segments = 1 WHERE ProfileId = 2"));
    // A summary row whose profile is gone (written before the database checked keys).
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared) VALUES (9, ?, 3)"), {S});
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    show(S);
    EXPECT_TRUE(run(QStringLiteral("Show ICW Profiles")));
    EXPECT_EQ(cells(ColRelative), QStringList({"Alice", "Bob"}));
    EXPECT_EQ(cells(ColCMs), QStringList({"1234.5", "8.0"}));
    // In this display the relationship column carries the segment count, with a fixed plural even
    // for 1.
    EXPECT_EQ(cells(ColRelationship), QStringList({"7 segments", "1 segments"}));
    // The rows stand for profiles, so their tag is -1 and not the id of a relative.
    EXPECT_EQ(list()->RowTag(0), QStringLiteral("-1"));
    EXPECT_EQ(panel()->SegmentsLabel()->text(), QStringLiteral("Profiles ICW ") + page()->RelativeName()->text());

    run(QStringLiteral("Hide Relative List"));
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_EQ(panel()->SelectBy, Mode::HideList);
    EXPECT_EQ(panel()->SegmentsLabel()->text(), QStringLiteral("Right click to set Relative's Display Option"));

    // Without a current profile nothing changes, not even the mode.
    main->CurrentProfile.reset();
    panel()->ShowRelatives(Mode::ProfilesICW);
    EXPECT_EQ(panel()->SelectBy, Mode::HideList);
}

TEST_F(OverlapListTest, EditsStoreBySideAndGroupPerDisplay)
{
    relative(S, QStringLiteral("Shown"));
    relative(61, QStringLiteral("Partner"));
    const qint64 own = segment(S, 1, 10, 40, 30, "P");
    const qint64 other = segment(61, 1, 10, 40, 30, "M");
    link(S, 61);
    show(S);
    selectSegment(own);
    panel()->ShowRelatives(Mode::Overlapping);
    const int row = cells(ColSegmentId).indexOf(QString::number(other));
    ASSERT_GE(row, 0);
    // setCell puts in the typed text, and the cell action called next plays the end of the edit,
    // which checks and stores it.
    list()->listModel()->setCell(row, ColSide, QStringLiteral("pgm"));
    panel()->OverlappingSegmentList_CellAction(row, ColSide);
    // A segment's side doesn't accept "pgm" and falls back to ?. In the all-ICW display below, the
    // same input is valid: it is stored as PGM, and in RelativeToProfile instead of Matches.
    EXPECT_EQ(stored(QStringLiteral("SELECT Side FROM Matches WHERE Id = ?"), {other}), QStringLiteral("?"));

    panel()->MutuallyICW = false;
    panel()->ShowRelatives(Mode::AllICW);
    const int partner = cells(ColRelative).indexOf(QStringLiteral("Partner"));
    list()->listModel()->setCell(partner, ColSide, QStringLiteral("pgm"));
    panel()->OverlappingSegmentList_CellAction(partner, ColSide);
    EXPECT_EQ(list()->Cell(partner, ColSide), QStringLiteral("PGM"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Side FROM RelativeToProfile WHERE RelativeId = 61")), QStringLiteral("PGM"));
    list()->listModel()->setCell(partner, ColGroup, QStringLiteral("\"Q\" group"));
    panel()->OverlappingSegmentList_CellAction(partner, ColGroup);
    // Double quotes are removed from an edited group, and the cell shows the cleaned text.
    EXPECT_EQ(list()->Cell(partner, ColGroup), QStringLiteral("Q group"));

    // The selected row's note goes to the status line.
    list()->SetListIndex(partner);
    EXPECT_EQ(main->Status()->text(), list()->Cell(partner, ColNote));

    // Text paint: the source's colour, bold when selected, the name underlined with a tree.
    list()->listModel()->setCell(partner, ColTree, QStringLiteral("TRUE"));
    QColor color;
    QFont font;
    panel()->OverlappingSegmentList_CellTextPaint(partner, ColRelative, color, font);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.underline());
    // A fresh font, because the first one already carries the underline that this column must not
    // get.
    QFont other2;
    panel()->OverlappingSegmentList_CellTextPaint(partner, ColSide, color, other2);
    EXPECT_FALSE(other2.underline());
}

TEST_F(OverlapListTest, DeleteTriangulationsRemovesBothSidesAndCopies)
{
    relative(S, QStringLiteral("Shown"));
    relative(71, QStringLiteral("Kit Person"));
    const qint64 own = segment(S, 1, 10, 40, 30, "P");
    // The pair is stored once in each direction. Only this row has a segment to copy; the
    // chromosome 0 row adds no line to the clipboard text but has to be deleted all the same.
    link(S, 71, 5, 10.4, 20, 12);
    link(71, S, 0);
    show(S);
    selectSegment(own);
    panel()->ShowRelatives(Mode::Overlapping);

    EXPECT_TRUE(run(QStringLiteral("Copy DNA Segments used in Triangulations to Clipboard")));
    EXPECT_EQ(QApplication::clipboard()->text(),
              page()->RelativeName()->text() + QStringLiteral(" DNA Segments used in Triangulations/ICW\n\n") +
                  QStringLiteral("Kit Person") + QString(21, QLatin1Char(' ')) +
                  QStringLiteral("GedMatch Chr 5 10.4-20.0 12.0 cMS\n"));

    dialogs.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Delete All ICWs & Triangulations for this Relative")));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Triangulations")), QStringLiteral("0"));

    // Drops the earlier question, so the text found next can only come from this command. With the
    // rows deleted there is nothing to copy, and the command returns false.
    dialogs.messages.clear();
    EXPECT_FALSE(run(QStringLiteral("Copy DNA Segments used in Triangulations to Clipboard")));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("None Found")));
    EXPECT_TRUE(run(QStringLiteral("No such command")));
}

TEST_F(OverlapListTest, PastedTier1LineOfSixFieldsIsStoredAsATriangulation)
{
    relative(S, QStringLiteral("Shown"));
    relative(81, QStringLiteral("Kit Person"));
    // Ties the kit number in the pasted line to relative 81; the name in that line is not what the
    // template maps.
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchKey, MatchSource) VALUES (81, 'T123456', 3)"));
    segment(S, 1, 10, 40, 30, "P");
    show(S);
    dialogs.answers = {QStringLiteral("Yes")};
    // Has to be queued before the command runs, because the paste window is modal and run()
    // doesn't return until it closes.
    dialogs.modalScripts.push_back([&](QWidget* window) {
        auto* paste = qobject_cast<CopyPaste*>(window);
        // A failed check here leaves only the script function and not the test itself.
        ASSERT_NE(paste, nullptr);
        paste->PasteData()->setPlainText(QStringLiteral("T123456\tKit Person\t5\t10500000\t40200000\t25.3"));
        QTest::mouseClick(paste->btnImport(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    EXPECT_TRUE(run(QStringLiteral("Add Triangulations from GedMatch Tier 1 Segment Search")));
    EXPECT_EQ(main->ImportType, 12);
    EXPECT_EQ(main->ImportMinimumColumnCount, 6);
    EXPECT_FALSE(main->isCSV);
    ASSERT_NE(main->CurrentTemplate, nullptr);
    // The second numbers are fields of the pasted line: 1 and 3 to 6 are read, and field 2, the
    // name, is passed over.
    EXPECT_EQ(main->CurrentTemplate->InputColumns, QStringLiteral("21:1;22:3;23:4;24:5;25:6"));
    // The import works in a thread of its own. Waiting in steps of 10 ms keeps events flowing for
    // it, and the limit of 10000 rounds, about 100 seconds, stops a stuck import from hanging the
    // test run.
    for (int i = 0; i < 10000 && main->ImportData()->isActive(); ++i)
        QTest::qWait(10);
    QApplication::processEvents();
    // Positions are stored in millions, so 10500000 becomes 10.5 and 40200000 becomes 40.2. The
    // shown relative comes first in the pair and the relative found by kit number second.
    EXPECT_EQ(stored(QStringLiteral("SELECT RelativeId1 || '/' || RelativeId2 || '/' || Chr || '/' || Start_Point || "
                                    "'/' || End_Point || '/' || cMs FROM Triangulations")),
              QStringLiteral("100/81/5/10.5/40.2/25.3"));
}

} // namespace
