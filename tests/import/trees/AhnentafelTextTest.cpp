/*
 * Checks how an ancestor list, pasted as text or saved as a One2Tree page, becomes numbered person
 * entries. Text passes through Clean first and then through ReadLine or Read; a page passes
 * through One2Tree, whose lines then take that same path. The helper read flattens an entry into
 * one string, so that a table row can compare its fields together, and item and person build the
 * page markup.
 */
#include "support/TestSupport.h"

#include "import/trees/AhnentafelText.h"

namespace {

// "number|name|surname|birth year|birth place|death year|death place", places trimmed.
QString read(const QString& line)
{
    AhnentafelText::Entry e;
    if (!AhnentafelText::ReadLine(AhnentafelText::Clean(line), &e))
        return QStringLiteral("skipped");
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(e.Number)
        .arg(e.Name, e.Surname)
        .arg(e.BirthYear)
        .arg(e.BirthPlace.simplified())
        .arg(e.DeathYear)
        .arg(e.DeathPlace.simplified());
}

// A One2Tree list item: the title attribute's value, then its style.
QString item(const QString& title)
{
    return QStringLiteral("><li title=\"") + title + QStringLiteral("\" style=\"x\">");
}

// The closing tag after the number lacks its end bracket; the bracket that starts the next item
// supplies it, so the "end" item must follow.
QString person(const QString& given, const QString& surname, const QString& born, const QString& birthPlace,
               const QString& died, const QString& deathPlace, int seq)
{
    return item(given) + item(surname) + item(born) + item(birthPlace) + item(died) + item(deathPlace) +
           QStringLiteral("><li title=\"n\" style=\"y\">%1</li").arg(seq) + item(QStringLiteral("end"));
}

} // namespace

// A year of -1 means none was found. Dots inside the number drop out, so "1.2." reads as 12, and
// 32767 is the highest number taken. Without a four-digit word a shorter number serves as the
// year: "Ward 7" gives year 7 and place "Ward".
TEST(AhnentafelText, LinesOfAPastedList)
{
    struct Case
    {
        const char* line;
        const char* read;
    } cases[] = {
        {"1. John Smith born: 1900 died: 1980", "1|John Smith|Smith|1900||1980|"},
        {"1 John Smith", "1|John Smith|Smith|-1||-1|"},
        {"1.2. John", "12|John||-1||-1|"},
        {"3. Mary Jones died: 1950 Ohio", "3|Mary Jones|Jones|-1||1950|Ohio"},
        {"4. Bob Hall born: 1900 Iowa", "4|Bob Hall|Hall|1900|Iowa|-1|"},
        // The year is the last four-digit word; that word leaves the place.
        {"5. Ann Lee born: 1850 Ward 7 Boston", "5|Ann Lee|Lee|1850|Ward 7 Boston|-1|"},
        {"5. Ann Lee born: 12 Mar 1850 Springfield, Ohio", "5|Ann Lee|Lee|1850|12 Mar Springfield, Ohio|-1|"},
        {"5. Ann Lee born: abt 1850", "5|Ann Lee|Lee|1850|abt|-1|"},
        {"5. Ann Lee born: Ward 7", "5|Ann Lee|Lee|7|Ward|-1|"},
        {"2. JOHN smith Born: 1900 DEATH: 1950", "2|John Smith|Smith|1900||1950|"},
        {"6. John Smith died: 1900 born: 1850", "6|John Smith Died: 1900|1900|-1||1850|1900 born:"},
        {"7. John/Smith \"Jack\" born: 1900? Ohio*", "7|John Smith Jack|Jack|1900|Ohio|-1|"},
        {"8. John Smith Jr. born: 1900 United States of America", "8|John Smith Jr|Smith|1900|USA|-1|"},
        {"9.\tMary\u00a0Ann\tJones\tborn:\t1901\tBoston", "9|Mary Ann Jones|Jones|1901|Boston|-1|"},
        {"32767. Last One", "32767|Last One|One|-1||-1|"},
        {"32768. Too Far", "skipped"},
        {" 1. Leading Blank", "skipped"},
        {"Ancestors of John", "skipped"},
        {"Generation 3", "skipped"},
        {"", "skipped"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(QString::fromUtf8(c.line)), QString::fromUtf8(c.read)) << c.line;

    // CRLF, LF, CR and the paragraph separator U+2029 each end a line; the heading and the empty
    // line yield no entry. The escape takes exactly four hex digits, so the 4 after it is the
    // person's number.
    const auto all = AhnentafelText::Read(
        AhnentafelText::Clean(QStringLiteral("Generation 1\r\n1. A B\n\n2. C D\r3. E F\u20294. G H")));
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[3].Number, 4);
    EXPECT_EQ(all[3].Name, QStringLiteral("G H"));
}

// A number keeps its place within its generation while the start moves to the top. With start 6, n
// = 5 is one past 4, the first of its generation, so the result is 6 * 4 + 1 = 25.
TEST(AhnentafelText, RenumberingOntoAStartingEntry)
{
    const qint64 expected[] = {6, 12, 13, 24, 25, 26, 27, 48};
    for (qint64 n = 1; n <= 8; ++n)
        EXPECT_EQ(AhnentafelText::RecalcSeq(n, 6), expected[n - 1]) << n;
    // Starting at 1 changes nothing, up to the highest number ReadLine accepts.
    for (qint64 n : {1, 2, 3, 7, 100, 32767})
        EXPECT_EQ(AhnentafelText::RecalcSeq(n, 1), n);
}

TEST(AhnentafelText, One2TreePages)
{
    const QString page = QStringLiteral("<html><ul") +
                         person(QStringLiteral("JOHN &quot;Jack&quot;"), QStringLiteral("SMITH &amp; Co"),
                                QStringLiteral("abt 1850"), QStringLiteral("Ohio"), QString(), QString(), 12) +
                         person(QString(), QString(), QStringLiteral("1-2-1901"), QStringLiteral("K&#246;ln"),
                                QStringLiteral("March"), QStringLiteral("Bonn"), 13) +
                         person(QString(), QStringLiteral("Lee"), QString(), QString(), QString(), QString(), 1) +
                         QStringLiteral("</ul></html>");
    // Starts as true, so the check below proves that a successful call clears it.
    bool failed = true;
    const QString lines = AhnentafelText::One2Tree(page, &failed);
    EXPECT_FALSE(failed);
    // Dates shrink to their year, so "March" leaves nothing, and a person with neither name
    // becomes "Private". Names begin at the sixth character for one-digit and two-digit numbers
    // alike.
    EXPECT_EQ(lines, QStringLiteral("12.  John \"Jack\" Smith & Co born:  Ohio,  1850 died:  ,  \r\n"
                                    "13.  Private born:  Köln,  1901 died:  Bonn,  \r\n"
                                    "1.   Lee born:  ,   died:  ,  "));
    // Read back, the lines give the persons.
    const auto entries = AhnentafelText::Read(AhnentafelText::Clean(lines));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Number, 12);
    EXPECT_EQ(entries[0].BirthYear, 1850);

    // A leftover fragment: no lines and the failure.
    const QString broken = page.left(page.lastIndexOf(QStringLiteral("><li title=")));
    // The cut removes the last "end" item, and the two complete persons before it are dropped as
    // well.
    EXPECT_TRUE(AhnentafelText::One2Tree(broken, &failed).isEmpty());
    EXPECT_TRUE(failed);
    // A page without a list is empty but no failure; the flag, true from the call before, must be
    // reset.
    EXPECT_TRUE(AhnentafelText::One2Tree(QStringLiteral("<p>no list</p>"), &failed).isEmpty());
    EXPECT_FALSE(failed);
    // Hex 41 is "A"; an unknown name and code zero stay as written.
    EXPECT_EQ(AhnentafelText::DecodeEntities(QStringLiteral("a&lt;b&gt;&#x41;&unknown;&#0;")),
              QStringLiteral("a<b>A&unknown;&#0;"));
}
