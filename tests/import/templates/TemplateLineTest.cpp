/*
 * Pins down the text forms of a template: the nine-field line separated by pipes, and the column
 * map of code and column pairs inside it. The line tests write a record, read it back and try
 * lines with wrong field counts, stray blanks and different header flags. The map tests compare
 * two readings of the same text, one that keeps the pairs as typed and one that turns them into
 * numbers, and then the way back through join(). Small helpers turn parsed pairs into text so that
 * a table row can hold the expected result.
 */
#include "support/TestSupport.h"

#include "import/templates/TemplateLine.h"

namespace {

DataTemplate sample()
{
    DataTemplate t;
    t.Provider = QStringLiteral("DNAGedcom");
    t.DataSource = QStringLiteral("FTDNA");
    t.Description = QStringLiteral("3: FTDNA ICW File");
    t.InputType = QStringLiteral(".csv");
    t.DatabaseTable = QStringLiteral("ICWs");
    // Holds five steps parted by four kinds of break: CR LF, LF, CR and the paragraph separator
    // U+2029. Each must come out as a single "~", so CR LF may not give two.
    t.Instructions = QStringLiteral("Step one\r\nStep two\nStep three\rStep four") + QChar(0x2029) + QStringLiteral("end");
    t.ProfileLocation = QStringLiteral("Not Applicable");
    t.InputColumns = QStringLiteral("18:6;19:7");
    t.HasHeaderRow = true;
    return t;
}

// The brackets make blanks visible: a code typed as " 9" shows up as "[ 9| 4]".
QString pairsText(const QVector<InputColumns::Pair>& pairs)
{
    QStringList out;
    for (const InputColumns::Pair& p : pairs)
        out << QLatin1Char('[') + p.code + QLatin1Char('|') + p.column + QLatin1Char(']');
    return out.join(QString());
}

// Pairs appear in the order they were parsed, so an unwanted sorting would show.
QString numericText(const QVector<std::pair<qint64, qint64>>& pairs)
{
    QStringList out;
    for (const auto& [code, column] : pairs)
        out << QStringLiteral("%1:%2").arg(code).arg(column);
    return out.join(QLatin1Char(';'));
}

} // namespace

TEST(TemplateLine, RoundTripsEveryFieldWithLineBreaksAsTildes)
{
    const DataTemplate t = sample();
    const QString line = TemplateLines::toLine(t);
    EXPECT_EQ(line, "DNAGedcom|FTDNA|3: FTDNA ICW File|.csv|ICWs|Step one~Step two~Step three~Step four~end|"
                    "Not Applicable|18:6;19:7|True");

    const std::optional<DataTemplate> back = TemplateLines::fromLine(line);
    ASSERT_TRUE(back);
    // The line carries no id, so a template read from it has -1 until it gets one elsewhere.
    EXPECT_EQ(back->Id, -1);
    EXPECT_EQ(back->Provider, t.Provider);
    EXPECT_EQ(back->DataSource, t.DataSource);
    EXPECT_EQ(back->Description, t.Description);
    EXPECT_EQ(back->InputType, t.InputType);
    EXPECT_EQ(back->DatabaseTable, t.DatabaseTable);
    EXPECT_EQ(back->Instructions, "Step one~Step two~Step three~Step four~end"); // "~" stays until shown
    EXPECT_EQ(back->ProfileLocation, t.ProfileLocation);
    EXPECT_EQ(back->InputColumns, t.InputColumns);
    EXPECT_TRUE(back->HasHeaderRow);
    // Writing a second time changes nothing: a "~" already in the instructions is kept as it is.
    EXPECT_EQ(TemplateLines::toLine(*back), line);

    DataTemplate noHeader = t;
    noHeader.HasHeaderRow = false;
    EXPECT_TRUE(TemplateLines::toLine(noHeader).endsWith("|18:6;19:7|False"));
    EXPECT_FALSE(TemplateLines::fromLine(TemplateLines::toLine(noHeader))->HasHeaderRow);
}

TEST(TemplateLine, OnlyNineFieldsAreRead)
{
    const QString nine = QStringLiteral("P|S|D|.csv|ICWs|I|Not Applicable|18:6;19:7|True");
    ASSERT_TRUE(TemplateLines::fromLine(nine));

    struct Case
    {
        const char* why;
        QString line;
        bool read;
    };
    // The count is exact in both directions. Eight fields and ten fields are refused, and a
    // trailing separator makes a tenth, empty field. What the fields contain does not matter, so
    // eight bare separators are accepted as nine empty fields.
    const Case cases[] = {
        {"eight fields", QStringLiteral("P|S|D|.csv|ICWs|I|Not Applicable|18:6;19:7"), false},
        {"a template file line (short name second)", QStringLiteral("P|FT|S|D|.csv|ICWs|I|Not Applicable|18:6;19:7|True"),
         false},
        {"empty text", QString(), false},
        {"a trailing separator", nine + QLatin1Char('|'), false},
        {"nine empty fields", QStringLiteral("||||||||"), true},
        {"a line end after the flag", nine + QStringLiteral("\r\n"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateLines::fromLine(c.line).has_value(), c.read) << c.why;

    // The ten-field form has its own constant, and neither form passes for the other, so a caller
    // must say which one it expects.
    EXPECT_TRUE(TemplateLines::split(QStringLiteral("P|FT|S|D|.csv|ICWs|I|Not Applicable|18:6;19:7|True"),
                                     TemplateLines::FileLineFields));
    EXPECT_FALSE(TemplateLines::split(nine, TemplateLines::FileLineFields));

    const std::optional<DataTemplate> empty = TemplateLines::fromLine(QStringLiteral("||||||||"));
    EXPECT_TRUE(empty->Provider.isEmpty() && empty->Description.isEmpty() && empty->InputColumns.isEmpty());
    // An empty flag field reads as no header row.
    EXPECT_FALSE(empty->HasHeaderRow);
}

TEST(TemplateLine, FieldsKeepTheirBlanksAndAPipeMakesTheLineUnreadable)
{
    // Blanks around a field survive, also in the description and the column map, so a lookup by
    // exact text would not find " D " under "D".
    const std::optional<DataTemplate> blanks =
        TemplateLines::fromLine(QStringLiteral(" P | S | D |.csv| ICWs |a ~ b| Not Applicable | 18:6 |True"));
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->Provider, " P ");
    EXPECT_EQ(blanks->Description, " D ");
    EXPECT_EQ(blanks->Instructions, "a ~ b");
    EXPECT_EQ(blanks->InputColumns, " 18:6 ");

    DataTemplate t = sample();
    t.Instructions = QStringLiteral("Choose A|B");
    const QString line = TemplateLines::toLine(t);
    // Writing does not escape the pipe: "Choose A|B" becomes two fields and the line has ten. A
    // caller can use fieldWithSeparator() to find such a field before writing.
    EXPECT_FALSE(TemplateLines::fromLine(line)) << "ten fields once the instructions hold a pipe";
    const QStringList fields{t.Provider, t.DataSource, t.Description, t.InputType, t.DatabaseTable, t.Instructions};
    // The result is the position from 0, and Instructions is the sixth entry. Once the line has
    // been split at its pipes no part can contain one, which gives -1.
    EXPECT_EQ(TemplateLines::fieldWithSeparator(fields), 5);
    EXPECT_EQ(TemplateLines::fieldWithSeparator(line.split(QLatin1Char('|'))), -1);
}

TEST(TemplateLine, HeaderFlagIsTrueOnlyForTrueBeforeTrailingBlanks)
{
    // Letter case is ignored and trailing blanks, tabs and line ends are dropped. A leading blank,
    // as in " True", or any text after the word makes it false.
    const std::pair<const char*, bool> cases[] = {
        {"True", true},     {"true", true},      {"TRUE", true},     {"True\n", true},  {"True\r\n", true},
        {"TRUE \t", true},  {"True\r", true},    {"False", false},   {"Yes", false},    {"1", false},
        {"", false},        {" True", false},    {"Tru e", false},   {"True\nx", false}, {"TRUE.", false},
    };
    for (const auto& [field, flag] : cases)
        EXPECT_EQ(TemplateLines::headerFlag(QString::fromUtf8(field)), flag) << '"' << field << '"';
    // The flag is the last field, so a file line's end arrives with it.
    EXPECT_TRUE(TemplateLines::fromLine(QStringLiteral("P|S|D|.csv|ICWs|I|N|18:6|True\n"))->HasHeaderRow);
}

TEST(ColumnMap, EditorAndImportReadings)
{
    struct Case
    {
        const char* map;
        const char* pairs;   // the editor's reading, texts as written
        const char* numeric; // the import's reading
        // The largest column asked for, or 0 if none is above zero; a line with fewer columns
        // cannot supply the whole map.
        qint64 minimum;
    };
    // An unreadable number counts as 0 and its pair is kept: "x:5;8:y" gives 0:5 and 8:0. A code
    // with a fraction is different, as 8.5 drops out of the numeric reading. Pieces without
    // exactly two parts vanish from both readings.
    const Case cases[] = {
        {"", "", "", 0},
        {"18:6;19:7", "[18|6][19|7]", "18:6;19:7", 7},
        {"1:2;2:11;51:6;52:5", "[1|2][2|11][51|6][52|5]", "1:2;2:11;51:6;52:5", 11}, // any order
        {"26:1;27:1", "[26|1][27|1]", "26:1;27:1", 1},                               // one column, two codes
        {"18:6;;19:7", "[18|6][19|7]", "18:6;19:7", 7},                              // empty piece
        {";18:6;", "[18|6]", "18:6", 6},
        {"8:4:5;9:3", "[9|3]", "9:3", 3},  // three parts
        {"8;9:3", "[9|3]", "9:3", 3},      // one part
        {"29:4", "[29|4]", "29:4", 4},     // not in the catalogue: the reader decides
        {"+8:03; 9: 4", "[+8|03][ 9| 4]", "8:3;9:4", 4},
        {"8:2.9", "[8|2.9]", "8:2", 2},    // the column's integer part
        {"x:5;8:y", "[x|5][8|y]", "0:5;8:0", 5},
        {"8:0;9:-2", "[8|0][9|-2]", "8:0;9:-2", 0},
        {"8.5:40;9:3", "[8.5|40][9|3]", "9:3", 40}, // no such code, but the line must still be long enough
    };
    // The three functions run on the same text, so a row shows where the readings part: "8:2.9"
    // stays 2.9 for the editor but is column 2 for the import.
    for (const Case& c : cases) {
        const QString map = QString::fromUtf8(c.map);
        EXPECT_EQ(pairsText(InputColumns::pairs(map)), c.pairs) << c.map;
        EXPECT_EQ(numericText(InputColumns::numericPairs(map)), c.numeric) << c.map;
        EXPECT_EQ(InputColumns::minimumColumnCount(map), c.minimum) << c.map;
    }
}

TEST(ColumnMap, JoinKeepsPairsWithAColumnAboveZeroAsTyped)
{
    using InputColumns::Pair;
    EXPECT_EQ(InputColumns::join({}), "");
    // The column must be a number above zero, yet its text is written back untouched: " 3" keeps
    // its blank and "0.5" passes although its integer part is 0. Zero, negative, empty and
    // unreadable columns drop the whole pair.
    EXPECT_EQ(InputColumns::join({{"8", "8"}, {"10", "0"}, {"12", " 3"}, {"15", "x"}, {"16", "2.5"}, {"17", "-1"},
                                  {"18", ""}, {"19", "0.5"}}),
              "8:8;12: 3;16:2.5;19:0.5");
    EXPECT_EQ(InputColumns::join({{"10", "0"}}), "");
    // The columns are out of order on purpose: the pairs must come back in the order typed, sorted
    // neither by code nor by column.
    const QString map = QStringLiteral("1:2;2:11;51:6;52:5;4:7;6:9;5:8;7:10");
    EXPECT_EQ(InputColumns::join(InputColumns::pairs(map)), map);
}
