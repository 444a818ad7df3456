#include "app/CsvReader.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

QStringList chars(const QString& s)
{
    QStringList out;
    for (QChar c : s)
        out << QString(c);
    return out;
}

struct CsvCase
{
    const char* input;
    QStringList records;
};

TEST(CsvRecords, ATableOfInputs)
{
    const CsvCase cases[] = {
        {"a,b\r\nc,d\r\n", {"a~b", "c~d"}},
        {"a,b\nc,d\n", {"a~b", "c~d"}},
        {"a,b\rc,d\r", {"a~b", "c~d"}},
        {"a,b\r\nc,d", {"a~b", "c~d"}},           // last record without a line end
        {"a,b\n\n\nc\n", {"a~b", "c"}},             // blank lines give nothing
        {"a,\n,b\na,,b\n", {"a~", "~b", "a~~b"}},   // empty fields keep their separators
        {"\"x, y\",z\n", {"x, y~z"}},               // a quoted comma stays in its field
        {"\"say \"\"hi\"\"\",b\n", {"say hi~b"}},   // quotes go, doubled ones too
        {"\"say \"\"hi\"\"\",b", {"say hi~b"}},     // the last record is treated like the others
        {"\"two\nlines\",b\n", {"two\nlines~b"}},   // a quoted line break stays inside
        {"\"two\r\nlines\",b\n", {"two\rlines~b"}}, // CR LF inside counts as one break
        {"a~b,c\n", {"a-b~c"}},                     // "~" would shift every later column
        {"a\tb,c\n", {"a\tb~c"}},
        {"ab\"c,d\ne,f\"\ng\n", {"abc,d\ne,f", "g"}}, // a stray quote runs on to the next one
        // A quote still open at the end is text: its line is a record, and so is every later one.
        {"a,\"b,c\nd,e\nf,g\n", {"a~b~c", "d~e", "f~g"}},
        {"a,b\r\nc,\"d", {"a~b", "c~d"}},
        {"x,\"y\"\"z,w\r\nk,v\r\n", {"x~yz~w", "k~v"}}, // the open quote is the second of a doubled pair
        {"1,\"note\nmore\",2\n3,4\"5,6\n7,8\n", {"1~note\nmore~2", "3~45~6", "7~8"}},
        {"\xEF\xBB\xBF" "a,b\n", {"\xEF\xBB\xBF" "a~b"}}, // (the file reader drops the mark, not this)
        {"\"\",\"\"\n", {"~"}},
        {"\"\"\n", {}},
        {"", {}},
    };
    for (const CsvCase& c : cases)
        EXPECT_EQ(Csv::records(QString::fromUtf8(c.input)), c.records) << c.input;
}

TEST(CsvRecords, ConvertOneLineKeepsOneQuoteOfADoubledPair)
{
    EXPECT_EQ(App::ConvertToTabDelimitedLine(chars(QStringLiteral("\"say \"\"hi\"\"\",b"))), QStringLiteral("say \"hi\"~b"));
    EXPECT_EQ(App::ConvertToTabDelimitedLine(chars(QStringLiteral("a,\"x,y\",c,"))), QStringLiteral("a~x,y~c~"));
    // Two lines: the first is converted with every quote removed, the second ignored.
    EXPECT_EQ(App::ConvertToTabDelimitedLine(chars(QStringLiteral("\"a\"\"b\",c\rd,e"))), QStringLiteral("ab~c"));
    EXPECT_EQ(App::ConvertToTabDelimitedLine(chars(QStringLiteral("\r\nx,y"))), QStringLiteral("x~y"));
    EXPECT_EQ(App::ConvertToTabDelimitedLine({}), QString());
    EXPECT_EQ(App::ConvertToTabDelimitedLine(chars(QStringLiteral("a~b"))), QStringLiteral("a-b"));
}

class CsvFileTest : public KinloomTest
{
};

TEST_F(CsvFileTest, AFileOfAnySizeGivesTheSameRecords)
{
    QByteArray row = "\"Anna \"\"Nan\"\" Berg\",\"K1\",\"7\",\"note\nmore\"\r\n";
    QByteArray big = "\xEF\xBB\xBF" "Name,Kit,Chr,Note\r\n";
    while (big.size() <= 5'000'000)
        big += row;
    const QString path = home() + QStringLiteral("/big.csv");
    writeFile(path, big);
    QStringList records;
    QString error;
    ASSERT_TRUE(Csv::readFile(path, &records, &error));
    const int rows = static_cast<int>((big.size() - 21) / row.size());
    ASSERT_EQ(records.size(), rows + 1);
    EXPECT_EQ(records.first(), QStringLiteral("Name~Kit~Chr~Note"));
    EXPECT_EQ(records.at(1), QStringLiteral("Anna Nan Berg~K1~7~note\nmore"));
    EXPECT_EQ(records.last(), records.at(1));
}

TEST_F(CsvFileTest, AnUnclosedQuoteSwallowsOnlyItsOwnLine)
{
    // The FTDNA match list: a quoted note with a line break, then a row whose name opens a
    // quote that nothing closes, then more rows than one read of the file takes.
    QByteArray text = "\xEF\xBB\xBF" "Full Name,Shared DNA,Notes\r\n"
                      "Tove Lindahl,61.61,\"wrote twice,\r\nno answer\"\r\n"
                      "\"Haugen, Erling,21.13,\r\n";
    for (int i = 0; i < 10'000; ++i)
        text += "Match " + QByteArray::number(i) + ",7.5,\r\n";
    const QString path = home() + QStringLiteral("/matches.csv");
    writeFile(path, text);
    QStringList records;
    QString error;
    ASSERT_TRUE(Csv::readFile(path, &records, &error));
    ASSERT_EQ(records.size(), 10'003);
    EXPECT_EQ(records.at(1), QStringLiteral("Tove Lindahl~61.61~wrote twice,\rno answer"));
    EXPECT_EQ(records.at(2), QStringLiteral("Haugen~ Erling~21.13~"));
    EXPECT_EQ(records.at(3), QStringLiteral("Match 0~7.5~"));
    EXPECT_EQ(records.last(), QStringLiteral("Match 9999~7.5~"));
}

TEST_F(CsvFileTest, ReadCsvFileRemembersTheFolderAndCancelGivesNoList)
{
    const QString folder = home() + QStringLiteral("/exports");
    writeFile(folder + QStringLiteral("/m.csv"), QByteArray("a,b\r\n1,2\r\n"));
    ASSERT_TRUE(openDatabase());
    dialogsSeam.files = {QString()};
    EXPECT_FALSE(app().ReadCSVFile(QStringLiteral("Select file")).has_value());
    EXPECT_TRUE(app().Options->ImportDirectory.isEmpty());
    EXPECT_EQ(mainSeam.status, QStringLiteral("Reading input file..."));

    dialogsSeam.files = {folder + QStringLiteral("/m.csv")};
    const auto lines = app().ReadCSVFile(QStringLiteral("Select file"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList{"a~b", "1~2"}));
    EXPECT_EQ(app().Options->ImportDirectory, folder + QLatin1Char('/'));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Miscellaneous FROM Settings")), folder + QLatin1Char('/'));

    dialogsSeam.files = {QString()};
    app().ReadCSVFile(QStringLiteral("Again"));
    EXPECT_EQ(dialogsSeam.fileRequests.last().folder, folder);
    EXPECT_EQ(dialogsSeam.fileRequests.last().filterName, QStringLiteral("comma separated values/csv"));

    // A file that cannot be read is told with the reader's reason.
    dialogsSeam.messages.clear();
    dialogsSeam.files = {folder + QStringLiteral("/gone.csv")};
    EXPECT_FALSE(app().ReadCSVFile(QStringLiteral("Gone")).has_value());
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(dialogsSeam.messages.first().text, QStringLiteral("Error accessing file."));
    EXPECT_EQ(dialogsSeam.messages.first().informative, QStringLiteral("No such file or directory"));
}

TEST_F(CsvFileTest, TextFilesAreReadAndWrittenUnchanged)
{
    ASSERT_TRUE(openDatabase());
    const QString path = dataFile(QStringLiteral("template.txt"));
    dialogsSeam.files = {path};
    EXPECT_TRUE(app().WriteTextFile(QStringLiteral("t.txt"), QStringLiteral("Export"), app().textType,
                                    QStringLiteral("line one\nno end")));
    EXPECT_EQ(dialogsSeam.fileRequests.last().folder, dataFolder());
    dialogsSeam.files = {path};
    EXPECT_TRUE(app().WriteTextFile(QStringLiteral("t.txt"), QStringLiteral("Export"), app().textType, QStringLiteral("new")));
    dialogsSeam.files = {path};
    EXPECT_EQ(app().ReadTextFile(QStringLiteral("Import")), QStringLiteral("new"));
    dialogsSeam.files = {dataFile(QStringLiteral("missing.txt"))};
    EXPECT_EQ(app().ReadTextFile(QStringLiteral("Import")), QString());
    dialogsSeam.files = {QString()};
    EXPECT_FALSE(app().WriteTextFile(QStringLiteral("t.txt"), QStringLiteral("Export"), app().textType, QStringLiteral("x")));
}

} // namespace
