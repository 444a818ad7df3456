/*
 * Calls the MatchGrid functions with hand-built values and compares what they return, so each
 * expected result stands beside the input that gives it. Row filtering runs from a table of named
 * cases, while cell texts, scrolling, painting, tooltips, clipboard text and widths are checked
 * directly. The tests share no state; only the painting test reads the application object, for its
 * colours. Where several rules could apply to one input, the inputs are chosen to show which of
 * them wins.
 */
#include "pages/segments/MatchGridRules.h"

#include "app/App.h"
#include "records/FalsePositive.h"
#include "shared/ColumnWidths.h"
#include "support/TestSupport.h"

namespace {

using namespace MatchGrid;

struct FilterCase
{
    const char* name;
    Filter filter;
    RowFacts row;
    bool kept;
};

// The order of the four flags matters at each call: maternal, paternal, unknown, hidden. The
// source code stays at its default, which lets rows of all sources through.
Filter boxes(bool m, bool p, bool u, bool h)
{
    Filter f;
    f.maternal = m;
    f.paternal = p;
    f.unknown = u;
    f.hidden = h;
    // Both limits are filled in, but a case has to switch on minCms or maxCms itself to try one.
    f.hideCms = 7;
    f.hideMaxCms = 50;
    return f;
}

// The default of 20 cMs lies between the limits 7 and 50, so a limit decides only in cases that
// pass their own value. Source 3 differs from the 4 that the source filter asks for.
RowFacts side(const char* s, double cms = 20)
{
    RowFacts r;
    r.side = QLatin1String(s);
    r.cMs = cms;
    r.source = 3;
    return r;
}

TEST(MatchGridRulesTest, RowFilterInItsOrder)
{
    Filter minOn = boxes(true, true, true, true);
    minOn.minCms = true;
    // Copied from the minimum filter, so the minimum has to be switched off again for the maximum
    // to be tried alone.
    Filter maxOn = minOn;
    maxOn.minCms = false;
    maxOn.maxCms = true;
    Filter source4 = boxes(true, true, true, true);
    source4.sourceCode = 4;
    RowFacts hiddenQ = side("?");
    hiddenQ.isHidden = true;
    // Z is none of the sides the boxes know. Such a row is kept only when the hidden box is on and
    // the row itself is flagged.
    RowFacts hiddenX = side("Z");
    hiddenX.isHidden = true;
    // isHidden is not set here, so it is the status text alone that makes the row depend on the
    // hidden box.
    RowFacts noTree = side("M");
    noTree.statusName = QStringLiteral("No Tree");
    RowFacts adopted = side("M");
    adopted.statusName = QStringLiteral("adopted");
    // Source 9 is not the chosen 4, so this row can pass that filter only by the rule for combined
    // sources. The two copies below take away first the key of the source, which drops the row,
    // and then all keys, which keeps it again.
    RowFacts combinedWith = side("M");
    combinedWith.source = 9;
    combinedWith.combinedSource = true;
    combinedWith.relativeHasKeys = true;
    combinedWith.relativeHasSourceKey = true;
    RowFacts combinedWithout = combinedWith;
    combinedWithout.relativeHasSourceKey = false;
    RowFacts combinedNoKeys = combinedWithout;
    combinedNoKeys.relativeHasKeys = false;
    RowFacts source4Row = side("M");
    source4Row.source = 4;

    const FilterCase cases[] = {
        {"all boxes off keeps nothing", boxes(false, false, false, false), side("M"), false},
        {"B with maternal alone", boxes(true, false, false, false), side("B"), true},
        {"B with paternal alone", boxes(false, true, false, false), side("b"), true},
        {"B with unknown alone", boxes(false, false, true, false), side("B"), false},
        {"I needs hidden", boxes(true, true, true, false), side("I"), false},
        {"I with hidden", boxes(false, false, false, true), side("I"), true},
        {"hidden flag passes with hidden", boxes(false, false, false, true), hiddenQ, true},
        {"hidden flag dropped without hidden", boxes(true, true, true, false), hiddenQ, false},
        {"odd side only hidden and flagged", boxes(true, true, true, true), side("Z"), false},
        {"odd side hidden and flagged", boxes(false, false, false, true), hiddenX, true},
        {"status No Tree dropped without hidden", boxes(true, true, true, false), noTree, false},
        {"status kept with hidden", boxes(true, true, true, true), noTree, true},
        {"status in any case", boxes(true, true, true, false), adopted, false},
        {"7.0 at minimum 7 stays", minOn, side("M", 7.0), true},
        {"6.9 at minimum 7 goes", minOn, side("M", 6.9), false},
        {"50.0 at maximum 50 stays", maxOn, side("M", 50.0), true},
        {"50.1 at maximum 50 goes", maxOn, side("M", 50.1), false},
        {"other source dropped", source4, side("M"), false},
        {"chosen source kept", source4, source4Row, true},
        {"Combined with a key of the source", source4, combinedWith, true},
        {"Combined with keys but none of it", source4, combinedWithout, false},
        {"Combined without keys", source4, combinedNoKeys, true},
        {"all sources: no source test", boxes(true, true, true, true), combinedWithout, true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(PassesFilter(c.filter, c.row), c.kept) << c.name;
}

TEST(MatchGridRulesTest, CellTextsAndHeadings)
{
    EXPECT_EQ(OneDecimal(1234.56), QStringLiteral("1234.6"));
    EXPECT_EQ(OneDecimal(0.04), QStringLiteral("0.0"));
    EXPECT_EQ(OneDecimal(7), QStringLiteral("7.0"));
    EXPECT_EQ(NoteCellText(QStringLiteral("one\r\ntwo")), QStringLiteral("one//two"));
    EXPECT_EQ(NoteCellText(QStringLiteral("~profile note")), QStringLiteral("profile note"));
    // Only the first tilde goes, wherever it stands; the second stays in the text.
    EXPECT_EQ(NoteCellText(QStringLiteral("a~b~c")), QStringLiteral("ab~c"));
    const QString notes = GraphHeading(true);
    // 65 blanks and the 10 letters of the heading; the other heading has 42 blanks and 43 letters,
    // which makes 85.
    EXPECT_EQ(notes.size(), 75);
    EXPECT_EQ(notes, QString(65, QLatin1Char(' ')) + QStringLiteral("MRCA Notes"));
    const QString graph = GraphHeading(false);
    EXPECT_EQ(graph.size(), 85);
    EXPECT_EQ(graph, QString(42, QLatin1Char(' ')) + QStringLiteral("Graphic of Base Pair Start and End Position"));
    EXPECT_EQ(Headings().size(), ColumnCount);
}

TEST(MatchGridRulesTest, ScrollIndexRule)
{
    // The wanted id stands at 3, 4 and 5. The result 25 is 20 rows past the last of them.
    QVector<qint64> hundred(100, 1);
    for (int i = 3; i <= 5; ++i)
        hundred[i] = 57;
    EXPECT_EQ(FinalScrollIndex(hundred, 57, -1), 25);
    // Twenty rows past index 4 would be 24, so the result stops at the last row, 9.
    QVector<qint64> ten(10, 1);
    ten[4] = 57;
    EXPECT_EQ(FinalScrollIndex(ten, 57, -1), 9);
    // With no id to look for, the index passed last is used: 40 is cut to the last of 30 rows, 7
    // is kept as it is, and an empty list gives -1.
    EXPECT_EQ(FinalScrollIndex(QVector<qint64>(30, 1), -1, 40), 29);
    EXPECT_EQ(FinalScrollIndex({}, -1, 5), -1);
    EXPECT_EQ(FinalScrollIndex(QVector<qint64>(30, 1), -1, 7), 7);
}

TEST(MatchGridRulesTest, PaintingRules)
{
    const App& a = app();
    // Selection, then the Relative page's relative, then new, then MRCA.
    EXPECT_EQ(RowFill(true, true, 1, 2, true), a.ColorSelected);
    EXPECT_EQ(RowFill(false, true, 1, 2, true), a.ColorRose);
    EXPECT_EQ(RowFill(false, false, 2, 2, true), a.ColorYellow);
    EXPECT_EQ(RowFill(false, false, 3, 2, true), a.ColorMRCA);
    // The two numbers are equal here as well, but zeros do not count as new, so the row gets no
    // fill.
    EXPECT_EQ(RowFill(false, false, 0, 0, false), std::nullopt);
    EXPECT_EQ(BarRect(10.0, 20.0, 1.0), QRect(20, 5, 20, 8));
    // Half as large again: 20 becomes 30, 8 becomes 12, and the top edge 5 becomes 7.5, which is
    // rounded to 8.
    EXPECT_EQ(BarRect(10.0, 20.0, 1.5), QRect(30, 8, 30, 12));
}

TEST(MatchGridRulesTest, ToolTips)
{
    // Regions are given in base pairs and the tooltip shows millions, so 12.3e6 reads 12.3. The
    // region on 8 covers 0 to 100 and would catch the span 60 to 70 below if the first number were
    // not compared.
    const QVector<FalsePositive> regions = {FalsePositive(7, 2, 12.3e6, 45.6e6, 1),
                                            FalsePositive(7, 1, 40e6, 50e6, 2), FalsePositive(8, 1, 0, 100e6, 3)};
    // The span 10 to 20 starts before the region does; overlapping it in part is enough.
    EXPECT_EQ(SideToolTip(7, 10, 20, regions), QStringLiteral("False postive region {12.3}-{45.6}"));
    // The last touching region decides, of any profile.
    EXPECT_EQ(SideToolTip(7, 44, 46, regions), QStringLiteral("False postive region {40.0}-{50.0}"));
    EXPECT_EQ(SideToolTip(7, 60, 70, regions), QStringLiteral("Right click for menu"));
    EXPECT_EQ(GroupToolTip(QString(), QStringLiteral("Mary Doe")), QStringLiteral("Mary Doe"));
    EXPECT_EQ(GroupToolTip(QStringLiteral("John"), QStringLiteral("Mary")), QStringLiteral("John and Mary"));
    EXPECT_EQ(GroupToolTip(QString(), QString()), QStringLiteral("Right click for menu"));
}

TEST(MatchGridRulesTest, ClipboardTextAndWidths)
{
    QStringList row;
    for (int c = 0; c < ColumnCount; ++c)
        row << QString::number(c);
    // A tab inside a cell is copied unchanged, so this cell spreads over two columns when pasted.
    row[1] = QStringLiteral("Ann\tLee");
    const QString text = SegmentClipboardText({row, row});
    // Cells 0 to 8 are written and the later ones left out. Each cell is followed by a tab, the
    // last one too, before the line end.
    const QString line = QStringLiteral("0\tAnn\tLee\t2\t3\t4\t5\t6\t7\t8\t\r\n");
    EXPECT_EQ(text, line + line);

    const QVector<int> px = Globals::ColumnPixelWidths(Widths(), ColumnCount, 1000);
    EXPECT_EQ(px.at(0), 50);
    EXPECT_EQ(px.at(1), 170);
    EXPECT_EQ(px.at(9), 0);
    // Column 10 takes what the others leave: 1000 less 580 is 420.
    EXPECT_EQ(px.at(10), 1000 - 580);
    EXPECT_EQ(px.at(15), 0);
}

} // namespace
