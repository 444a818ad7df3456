/*
 * Feeds pasted pages to PageReshaping::Reshape() and compares the import lines and the cleaned
 * text it returns. Every paste is cleaned up and cut into lines; a segment matching page from
 * GedMatch is in addition turned into one line per segment. The cases share one sample page, so
 * that the same input shows when reshaping takes place and when the page is merely cut.
 */
#include "support/TestSupport.h"

#include "import/templates/PageReshaping.h"

namespace {

struct Case
{
    const char* name;
    QString source;
    QString pasted;
    QStringList lines;
};

// A segment matching page as a browser copies it: tabs between columns, thousands
// separators, headings in the fourth column.
const QString matchingPage = QStringLiteral(
    "GEDmatch.Com Chromosome Segment Matching\n"
    "Kit\tName\tMatch\tSegments\n"
    "0\tx\tT0 (Early)\t1-2 (1 cM)\n"
    "\t\t\tMatching segments on Chromosome 7\n"
    "1\tx\tT2 (Relative B)\t5,000,000-10,000,000 (3.2 cM) 40,000,000-60,000,000 (1.1 cM)\n"
    "\t\t\tMatching segments on Chromosome X\n"
    "2\tx\tT3 (Relative (C))\t100,000-2,000,000 (7.5 cM)\n"
    "\t\t\tMatching segments on Chromosome Y\n"
    "3\tx\tT4 (Relative D)\t1-2 (3.0 cM)\n"
    "Matching segments on Chromosome 12\n"
    "3\tx\tT4 (Relative D)\t3-4 (3.0 cM)\n"
    "\t\t\tMatching segments on Chromosome 7.9\n"
    "4\tx\tT5 Relative E\t1-2 (3 cM)\n"
    "5\tx\tT6 (Relative F)\t10-20 (1 cM) 50-60 (2-3 cM) 30-40\n"
    "6\tMatching segments on Chromosome 9\tT7 (Smith, John)\t1-5 (2.0 cM)\n");

// The order is kit, name, chromosome, start, end, cM. X becomes 23 and 7.9 becomes 7, while
// headings outside the fourth column change nothing, so T7 stays on 7. No line comes from T0
// (before any heading), T4 (under Y), T5 (no parentheses) or the range 30-40 (no cM). "T3
// (Relative (C))" is divided at its last opening parenthesis.
const QStringList matchingLines = {
    "T2~Relative B~7~5000000~10000000~3.2", "T2~Relative B~7~40000000~60000000~1.1",
    "T3 Relative~C~23~100000~2000000~7.5",  "T6~Relative F~7~10~20~1",
    "T6~Relative F~7~50~60~2",              "T7~Smith John~7~1~5~2.0",
};

// The same rows, cleaned up and cut but not reshaped.
QStringList cutOnly(const QString& page)
{
    // Covers just the clean-up this page needs. The split keeps empty parts, so the page's final
    // line break leaves one empty line at the end.
    QString text = page;
    text.remove(QLatin1Char(','));
    text.replace(QLatin1Char('\t'), QLatin1Char('~'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

TEST(PageReshaping, TurnsPastedPagesIntoImportLines)
{
    // Adding the second title is enough to turn reshaping off.
    const QString triangulation = QStringLiteral("GEDmatch Segment Triangulation\n") + matchingPage;
    const Case cases[] = {
        {"clean-up of any paste", "Ancestry", "Kit\tMatch / Alias\tTotal\rT1\tRelative A\t1,234.5\r(second tree)\r",
         {"Kit~Match~Alias~Total", "T1~Relative A~1234.5 (second tree)", ""}},
        {"every line break form", "Ancestry",
         QStringLiteral("a\r\nb\nc") + QChar(0x2029) + "d" + QChar(0x2028) + "e\r\n(f)\n\ng",
         {"a", "b", "c", "d", "e (f)", "", "g"}},
        {"empty text", "GedMatch", "", {}},
        {"segment matching page", "GedMatch", matchingPage, matchingLines},
        {"source in capitals", "GEDMATCH", matchingPage, matchingLines},
        {"another source keeps the cut lines", "MyGedMatchCopy", matchingPage, cutOnly(matchingPage)},
        {"both titles: a triangulation page", "gedmatch", triangulation, cutOnly(triangulation)},
        {"segment page without a usable row", "GedMatch",
         "Chromosome Segment Matching\n\t\t\tMatching segments on Chromosome 3\n1\tx\tNo parenthesis\t1-2 (3 cM)\n", {}},
    };
    // The source must equal the name in any letter case; merely containing it does not count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageReshaping::Reshape(c.pasted, c.source).lines, c.lines);
    }
}

TEST(PageReshaping, KeepsTheCleanedTextWithSingleCarriageReturns)
{
    // The final break stays in the text, and a line starting with a parenthesis joins the one
    // before it.
    EXPECT_EQ(PageReshaping::Reshape("Kit\tMatch / Alias\r\nT1\t1,234.5\n(tree)\n", "GedMatch").text,
              "Kit~Match~Alias\rT1~1234.5 (tree)\r");
}
