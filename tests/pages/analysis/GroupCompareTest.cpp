/*
 * Checks the comparison panel, in which a group name leads to relatives, and the selected
 * relatives lead to their segments or to their line of descent. showGroup() fills the first list;
 * a selection then fills the segments, while the descent rows come from a context menu action. Two
 * further tests look at the numbers behind the segment cells, because sorting must agree with the
 * one decimal place that is shown.
 */
#include "AnalysisFixture.h"

#include "app/App.h"
#include "pages/analysis/AnalysisData.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"

#include <cmath>
#include <limits>

namespace {

class GroupCompareTest : public AnalysisFixture
{
protected:
    void showGroup(const QString& group)
    {
        // AddRelatives() takes the group from this text field, so the text must be set first.
        compare()->GrpName()->setText(group);
        compare()->AddRelatives();
    }
};

TEST_F(GroupCompareTest, RelativesOfTheGroupIgnoringCaseWithTheChoice)
{
    const qint64 a = relative("Ann", 10, 0, {}, {{QStringLiteral("Short_Note"), QStringLiteral("x\r\ny")}});
    const qint64 b = relative("Bob", 10);
    const qint64 other = relative("Cy", 10, 0, {}, {}, 2);
    person(a, 3, QStringLiteral("c"), QStringLiteral("Smith-Jones"));
    // A second place in the same tree must not list Ann twice.
    person(a, 5, QStringLiteral("d"), QStringLiteral("SMITH-JONES"));
    person(b, 3, QStringLiteral("c"), QStringLiteral("smith-jones"));
    // Same group, but the relative was stored for profile 2, so the list for the current profile
    // leaves it out.
    person(other, 3, QStringLiteral("c"), QStringLiteral("Smith-Jones"));
    segment(a, 2, 1, 10);

    compare()->btnAll()->setChecked(true);
    showGroup(QStringLiteral("Smith-JONES"));
    AnalysisListModel* m = compare()->RelativeListModel();
    EXPECT_EQ(columnOf(m, 0), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    // The line break in the note is shown as "//", which keeps the cell on one line.
    EXPECT_EQ(m->Cell(0, 1), QStringLiteral("x//y"));

    // With segment data only (any profile's segments count).
    compare()->btnSegment()->setChecked(true);
    // setChecked() does not emit clicked, so the test calls the handler itself. It refills the
    // list for the group name still in the field.
    compare()->RadioChoice_Action();
    EXPECT_EQ(columnOf(m, 0), (QStringList{QStringLiteral("Ann")}));
    // Selecting it shows none of the other profile's segments.
    AnalysisList::Select(compare()->RelativeListBox(), 0);
    EXPECT_EQ(compare()->SegmentListModel()->RowCount(), 0);

    // A group no tree carries shows nobody.
    showGroup(QStringLiteral("Nobody-Here"));
    EXPECT_EQ(m->RowCount(), 0);
}

TEST_F(GroupCompareTest, SegmentsSortByChromosomeAndPositionsAsNumbers)
{
    const qint64 a = relative("Ann", 10);
    const qint64 b = relative("Bob", 10);
    person(a, 1, QStringLiteral("c"), QStringLiteral("G"));
    person(b, 1, QStringLiteral("c"), QStringLiteral("G"));
    // The ids bind in turn, so Ann gets chromosome 23 and the start at 20, and Bob gets the start
    // at 100 and chromosome 2.
    exec("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs) VALUES "
         "(1, ?, 23, 5, 6, 7.25), (1, ?, 22, 100, 200, 10), (1, ?, 22, 20, 30, 8), (1, ?, 2, 1, 2, 3)",
         {a, b, a, b});
    showGroup(QStringLiteral("G"));
    selectRows(compare()->RelativeListBox(), {0, 1});
    AnalysisListModel* s = compare()->SegmentListModel();
    EXPECT_EQ(columnOf(s, 3), (QStringList{QStringLiteral("2"), QStringLiteral("22"), QStringLiteral("22"), QStringLiteral("23")}));
    // Within chromosome 22 the start 20 precedes 100; compared as text, "100.0" would come first.
    EXPECT_EQ(columnOf(s, 4), (QStringList{QStringLiteral("1.0"), QStringLiteral("20.0"), QStringLiteral("100.0"), QStringLiteral("5.0")}));
    EXPECT_EQ(s->Cell(3, 6), QStringLiteral("7.3"));
    // Sorting by start alone mixes the chromosomes: the 5.0 of chromosome 23 moves up to second
    // place.
    s->SortBy(4, Qt::AscendingOrder);
    EXPECT_EQ(columnOf(s, 4), (QStringList{QStringLiteral("1.0"), QStringLiteral("5.0"), QStringLiteral("20.0"), QStringLiteral("100.0")}));

    AnalysisList::Select(compare()->SegmentListBox(), 3);
    compare()->SegmentListBox_DoubleClick();
    // Row 3 is now Bob's segment starting at 100.0. The tag must have moved with its row, or the
    // double click would open the wrong relative.
    EXPECT_EQ(main->RelativePage()->RelativeId, s->Tag(3));
    EXPECT_EQ(mainPage(), 3);
}

TEST_F(GroupCompareTest, SegmentsEqualAsShownKeepTheRelativesOrder)
{
    // 12.34 and 12.31 both show "12.3": the tie keeps the selection's order, not the stored
    // values' order; within one relative the stored order holds.
    const qint64 a = relative("Ann", 10);
    const qint64 b = relative("Bob", 10);
    person(a, 1, QStringLiteral("c"), QStringLiteral("G"));
    person(b, 1, QStringLiteral("c"), QStringLiteral("G"));
    // Bob's row is stored first and has the smaller start, so ordering by either would put b1
    // ahead of Ann's ties.
    exec("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, Grp) VALUES "
         "(1, ?, 1, 12.31, 20, 1, 'b1'), (1, ?, 1, 12.34, 20, 1, 'a1'), (1, ?, 1, 12.34, 20.04, 1, 'a2'), "
         "(1, ?, 1, 5, 6, 1, 'a3')",
         {b, a, a, a});
    showGroup(QStringLiteral("G"));
    selectRows(compare()->RelativeListBox(), {0, 1});
    // a3 leads with its start of 5.0. The other three all read 12.3 to 20.0, as 20.04 also shows
    // 20.0, so Ann's two stay in stored order and Bob's follows.
    EXPECT_EQ(columnOf(compare()->SegmentListModel(), 1), (QStringList{"a3", "a1", "a2", "b1"}));
}

TEST(AnalysisDecimal, OneDecimalRoundsTheExactValueWithTiesAwayFromZero)
{
    // The C-locale text of one decimal place: exact binary ties (x.25, x.75) go away from
    // zero, a near tie goes the way its binary value lies, a negative value that rounds to
    // zero keeps its sign and a negative zero does not.
    const double inf = std::numeric_limits<double>::infinity();
    // The double nearest to 0.15 lies just below it and gives 0.1, while the one nearest to 0.05
    // lies just above and also gives 0.1. 4503599627370495.5 is the last half before 2^52, beyond
    // which doubles have no fraction.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.25, "0.3"},         {0.75, "0.8"},          {-0.25, "-0.3"},       {2.5, "2.5"},
        {0.05, "0.1"},         {0.15, "0.1"},          {0.95, "0.9"},         {99.95, "100.0"},
        {-99.95, "-100.0"},    {-0.04, "-0.0"},        {-0.0, "0.0"},         {1e-300, "0.0"},
        {123456789.25, "123456789.3"}, {9999999999999.95, "9999999999999.9"}, {1e13, "10000000000000.0"},
        {4503599627370495.5, "4503599627370495.5"}, {inf, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Analysis::OneDecimal(c.value), QString::fromLatin1(c.text)) << c.value;
        // Qt's own formatting must give the same text, so the table and the library are held to
        // each other.
        EXPECT_EQ(Analysis::OneDecimal(c.value), QString::number(c.value, 'f', 1)) << c.value;
    }
}

TEST_F(GroupCompareTest, SegmentNumbersAreWhatTheirCellsRead)
{
    const qint64 a = relative("Ann", 10);
    // The rows cover an exact tie (12.25), a near tie (12.35, stored just below and shown as
    // 12.3), a negative value that rounds to zero, and a NULL, a numeric text and a plain word in
    // number columns; the NULL and the word read 0.0.
    exec("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, Grp, Side) VALUES "
         "(1, ?, 7, 12.25, 12.35, 99.95, 'G', 'M'), (1, ?, 7, -0.04, 0.05, 0.15, NULL, 'M'), "
         "(1, ?, 40, NULL, '7.5', 'x', 'G', '')",
         {a, a, a});
    const QVector<Analysis::SegmentRow> rows = Analysis::ProfileSegments({a}, 1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).cells, (QStringList{"Ann", "G", "M", "7", "12.3", "12.3", "100.0"}));
    EXPECT_EQ(rows.at(1).cells, (QStringList{"Ann", "", "M", "7", "-0.0", "0.1", "0.1"}));
    EXPECT_EQ(rows.at(2).cells, (QStringList{"Ann", "G", "", "40", "0.0", "7.5", "0.0"}));
    for (const Analysis::SegmentRow& r : rows)
        for (int c = 3; c <= 6; ++c) {
            bool ok = false;
            // The sort number must be the rounded one that is shown, not the stored one: 99.95
            // sorts as 100.0. Otherwise cells that look equal would not tie.
            EXPECT_EQ(r.numbers.at(c), r.cells.at(c).toDouble(&ok)) << qPrintable(r.cells.at(c));
            EXPECT_TRUE(ok);
        }
    // -0.0 == 0.0 holds, so the comparison above cannot see a lost sign.
    EXPECT_TRUE(std::signbit(rows.at(1).numbers.at(4)));
}

TEST_F(GroupCompareTest, LineOfDescentWalksFromTheCoupleToTheParent)
{
    // Seq 1: one row, the father with the mother as spouse.
    const qint64 one = relative("Ann", 10);
    person(one, 1, QStringLiteral("Ann"), QStringLiteral("G"));
    person(one, 2, QStringLiteral("Dad"), {}, {}, {}, 1850);
    person(one, 3, QStringLiteral("Mum"));
    // Seq 5: rows 2, 5 and 10 with spouses 3, 4 and 11.
    const qint64 five = relative("Bob", 10);
    person(five, 5, QStringLiteral("P5"), QStringLiteral("G"));
    for (qint64 s : {2, 3, 4, 10, 11})
        person(five, s, QStringLiteral("P%1").arg(s));
    // Seq 6 without a row 3: rows 6 and 12 only; no row 13 shows "Unknown".
    const qint64 six = relative("Cy", 10);
    person(six, 6, QStringLiteral("P6"), QStringLiteral("g"));
    person(six, 12, QStringLiteral("P12"));
    // Row 7 exists with an empty name, while row 13 does not exist at all; the first must show an
    // empty spouse and the second "Unknown".
    person(six, 7, QString());

    compare()->btnAll()->setChecked(true);
    showGroup(QStringLiteral("G"));
    ASSERT_EQ(compare()->RelativeListModel()->RowCount(), 3);
    selectRows(compare()->RelativeListBox(), {0, 1, 2});
    ASSERT_TRUE(compare()->RelativeListBox_ContextualMenuAction(QStringLiteral("Show Line of Descent")));
    AnalysisListModel* d = compare()->DescendantListModel();
    EXPECT_EQ(columnOf(d, 0), (QStringList{"Ann", "Bob", "Bob", "Bob", "Cy", "Cy"}));
    // The numbers are those met by halving from the father's row, listed smallest first: 10, 5, 2
    // for Bob. Each spouse is the other half of the pair, 11 for 10 and 4 for 5. Cy's path is 12,
    // 6, 3, and the absent row 3 is left out.
    EXPECT_EQ(columnOf(d, 1), (QStringList{"2", "2", "5", "10", "6", "12"}));
    EXPECT_EQ(columnOf(d, 3), (QStringList{"Mum", "P3", "P4", "P11", "", "Unknown"}));
    EXPECT_EQ(d->Cell(0, 4), QStringLiteral("1850"));
    // Bob's rows were stored with birth year 0, which shows as an empty cell.
    EXPECT_EQ(d->Cell(1, 4), QString());
    // Bands alternate by relative, starting in the grid colour.
    EXPECT_EQ(d->Band(0), app().ColorGrid);
    EXPECT_EQ(d->Band(1), app().ColorWhite);
    EXPECT_EQ(d->Band(3), app().ColorWhite);
    EXPECT_EQ(d->Band(4), app().ColorGrid);

    // Close empties the lists as well as leaving. The panel was not reached from the group list
    // here, so it goes back to page 0 rather than 1.
    compare()->btnClose_MouseUp();
    EXPECT_EQ(d->RowCount(), 0);
    EXPECT_EQ(compare()->RelativeListModel()->RowCount(), 0);
    EXPECT_EQ(listPage(), 0);
}

} // namespace
