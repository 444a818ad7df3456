/*
 * Drives Globals::AddTemplateToDatabase and the DataTemplate record against an open database and
 * checks what ends up in the Templates table. A text of nine fields parted by | goes in, one row
 * with the same description is replaced if there is one, and the outcome is read back through SQL
 * or through a DataTemplate built on a row set. A refused text or a failed insert has to leave the
 * table as it was and put one message into dialogsSeam.
 */
#include "support/TestSupport.h"

#include "app/RowSet.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/TemplateWriter.h"

namespace {

class TemplateStore : public KinloomTest
{
protected:
    // The base set-up has to come first. A fatal assertion here keeps the test body from running,
    // so the tests can use the database without checking it again.
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }

    // Joins the nine fields in the order the writer takes them: provider, data source,
    // description, input type, table, instructions, profile location, input columns, header flag.
    // The INSERT in insertRow lists its columns in a different order. An argument that contains |
    // would add a field and make the line invalid.
    static QString line(const QString& description, const QString& provider = QStringLiteral("DNAGedcom"),
                        const QString& header = QStringLiteral("True"))
    {
        return QStringList{provider,
                           QStringLiteral("FTDNA"),
                           description,
                           QStringLiteral(".csv"),
                           QStringLiteral("ICWs"),
                           QStringLiteral("Load the matches first.~~Then this file."),
                           QStringLiteral("Not Applicable"),
                           QStringLiteral("18:6;19:7"),
                           header}
            .join(QLatin1Char('|'));
    }

    qint64 rowsNamed(const QString& description)
    {
        return count(QStringLiteral("SELECT count(*) FROM Templates WHERE Description = ?"), {description});
    }

    // Every stored row as one text, so "nothing changed" compares the whole table.
    QString table()
    {
        // Id is part of the text, so a row that came back with the same content under another Id
        // would count as a change. The subquery fixes the order in which the rows are joined.
        return scalar(QStringLiteral("SELECT group_concat(Id || ':' || Provider || ':' || Description || ':' || "
                                     "Instructions || ':' || HasHeaderRow, ' / ') FROM (SELECT * FROM Templates ORDER BY Id)"));
    }

    // Writes past AddTemplateToDatabase, so a test can set up two rows with one description, which
    // the writer's own replacing would prevent.
    void insertRow(const QString& provider, const QString& description)
    {
        exec(QStringLiteral("INSERT INTO Templates (Provider, DataSource, Description, DatabaseTable, InputColumns, "
                            "Instructions, InputType, ProfileLocation, HasHeaderRow) "
                            "VALUES (?, 'FTDNA', ?, 'ICWs', '18:6;19:7', '', '.csv', 'Not Applicable', 0)"),
             {provider, description});
    }
};

} // namespace

// The constructor reads the row the set stands on and does not move it, so the caller steps with
// next() between records. Without a current row the record keeps Id -1, empty texts and a false
// header flag.
TEST_F(TemplateStore, RecordTakesTheCurrentRowOrKeepsItsInitialValues)
{
    exec(QStringLiteral("INSERT INTO Templates (Provider, DataSource, Description, DatabaseTable, InputColumns, "
                        "Instructions, InputType, ProfileLocation, HasHeaderRow) VALUES "
                        "('GedMatch', 'GedMatch', 'First', 'Relatives', '26:1;27:3', 'Copy~the page', 'Paste', "
                        "'Use Current Profile', 1), "
                        "('MyHeritage', 'MyHeritage', 'Second', 'DNA Segments', '8:1', 'Line one\nLine two', '.csv', "
                        "'Find Profile in File', 0)"));
    std::unique_ptr<RowSet> rows = app().GetData(QStringLiteral("SELECT * FROM Templates ORDER BY Id"));
    ASSERT_TRUE(rows);

    const DataTemplate first(rows.get());
    EXPECT_EQ(first.Id, count(QStringLiteral("SELECT min(Id) FROM Templates")));
    EXPECT_EQ(first.Provider, "GedMatch");
    EXPECT_EQ(first.DataSource, "GedMatch");
    EXPECT_EQ(first.Description, "First");
    EXPECT_EQ(first.DatabaseTable, "Relatives");
    EXPECT_EQ(first.InputColumns, "26:1;27:3");
    EXPECT_EQ(first.Instructions, "Copy~the page");
    EXPECT_EQ(first.InputType, "Paste");
    EXPECT_EQ(first.ProfileLocation, "Use Current Profile");
    EXPECT_TRUE(first.HasHeaderRow);
    EXPECT_EQ(rows->position(), 0) << "the row set is not moved";

    ASSERT_TRUE(rows->next());
    const DataTemplate second(rows.get());
    EXPECT_EQ(second.Description, "Second");
    EXPECT_EQ(second.Instructions, "Line one\nLine two");
    EXPECT_FALSE(second.HasHeaderRow);

    // Two rows were inserted, so this second step leaves the set past its end.
    rows->next();
    ASSERT_TRUE(rows->eof());
    // Three ways to have no current row: a set at its end, no set at all, and a query that finds
    // nothing.
    for (const DataTemplate& t : {DataTemplate(rows.get()), DataTemplate(nullptr),
                                  DataTemplate(app().GetData(QStringLiteral("SELECT * FROM Templates WHERE Id < 0")).get())}) {
        EXPECT_EQ(t.Id, -1);
        EXPECT_TRUE(t.Provider.isEmpty() && t.DataSource.isEmpty() && t.Description.isEmpty()
                    && t.DatabaseTable.isEmpty() && t.InputColumns.isEmpty() && t.Instructions.isEmpty()
                    && t.InputType.isEmpty() && t.ProfileLocation.isEmpty());
        EXPECT_FALSE(t.HasHeaderRow);
    }
}

// Fields are neither trimmed nor unescaped: the blanks around the description and the ~~ in the
// instructions come back as given. The second call has to find the row by that untrimmed
// description, or the table would hold two.
TEST_F(TemplateStore, StoresTheFieldsAsTheyStandAndReplacesTheSameDescription)
{
    Globals::AddTemplateToDatabase(
        QStringLiteral(" DNAGedcom |FTDNA| 3: FTDNA ICW File |.csv|ICWs|One~~Two|Not Applicable|18:6;19:7|True"));
    Globals::AddTemplateToDatabase(
        QStringLiteral(" DNAGedcom |FTDNA| 3: FTDNA ICW File |.csv|ICWs|One~~Two|Not Applicable|18:6;19:7|True"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 1);

    // The row set is a temporary that is destroyed at the end of this statement, so the record has
    // to hold its own values for the checks below.
    const DataTemplate t(app().GetData(QStringLiteral("SELECT * FROM Templates")).get());
    EXPECT_GT(t.Id, 0);
    EXPECT_EQ(t.Provider, " DNAGedcom ");
    EXPECT_EQ(t.DataSource, "FTDNA");
    EXPECT_EQ(t.Description, " 3: FTDNA ICW File ");
    EXPECT_EQ(t.InputType, ".csv");
    EXPECT_EQ(t.DatabaseTable, "ICWs");
    EXPECT_EQ(t.Instructions, "One~~Two");
    EXPECT_EQ(t.ProfileLocation, "Not Applicable");
    EXPECT_EQ(t.InputColumns, "18:6;19:7");
    EXPECT_TRUE(t.HasHeaderRow);
    // SQLite can keep a text such as True in an integer column, so the stored type is checked
    // besides the value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(HasHeaderRow) FROM Templates")), "integer");

    // Nine empty fields are a template too.
    Globals::AddTemplateToDatabase(QStringLiteral("||||||||"));
    // Eight separators make nine empty fields, so the count is right and the row is stored under
    // an empty description.
    EXPECT_EQ(rowsNamed(QString()), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT HasHeaderRow FROM Templates WHERE Description = ''")), 0);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(TemplateStore, HeaderFlagIsStoredAsABoolean)
{
    const std::pair<const char*, int> cases[] = {{"True", 1},  {"true", 1}, {"TRUE", 1}, {"False", 0},
                                                 {"Yes", 0},   {"1", 0},    {"", 0},     {"True\r\n", 1}};
    int i = 0;
    for (const auto& [flag, stored] : cases) {
        // A description of its own for each case, Flag 0 to Flag 7, keeps the calls from replacing
        // each other's rows.
        const QString description = QStringLiteral("Flag %1").arg(i++);
        Globals::AddTemplateToDatabase(line(description, QStringLiteral("P"), QString::fromUtf8(flag)));
        EXPECT_EQ(count(QStringLiteral("SELECT HasHeaderRow FROM Templates WHERE Description = ?"), {description}),
                  stored)
            << '"' << flag << '"';
    }
}

TEST_F(TemplateStore, OnlyTheExactDescriptionIsReplacedAndOnlyOneRowOfIt)
{
    insertRow(QStringLiteral("Old"), QStringLiteral("aggregate download"));
    Globals::AddTemplateToDatabase(line(QStringLiteral("Aggregate Download")));
    EXPECT_EQ(rowsNamed(QStringLiteral("aggregate download")), 1) << "letter case counts";
    EXPECT_EQ(rowsNamed(QStringLiteral("Aggregate Download")), 1);

    insertRow(QStringLiteral("Twin A"), QStringLiteral("Twin"));
    insertRow(QStringLiteral("Twin B"), QStringLiteral("Twin"));
    // Twin A, the row with the lower Id, goes and New is added, so the count stays 2. Deleting
    // every row of that description would leave 1.
    Globals::AddTemplateToDatabase(line(QStringLiteral("Twin"), QStringLiteral("New")));
    EXPECT_EQ(rowsNamed(QStringLiteral("Twin")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Provider, ',') FROM (SELECT Provider FROM Templates "
                                    "WHERE Description = 'Twin' ORDER BY Id)")),
              "Twin B,New");
}

TEST_F(TemplateStore, DescriptionIsAValueNeverPartOfTheStatement)
{
    // Read as an identifier, "Provider" would match every row whose description equals its
    // provider, and the quotes would break the statement.
    insertRow(QStringLiteral("Same"), QStringLiteral("Same"));
    // The second call has to replace the row of the first, while the row named Same must survive
    // both.
    Globals::AddTemplateToDatabase(line(QStringLiteral("Provider")));
    Globals::AddTemplateToDatabase(line(QStringLiteral("Provider")));
    EXPECT_EQ(rowsNamed(QStringLiteral("Same")), 1);
    EXPECT_EQ(rowsNamed(QStringLiteral("Provider")), 1);

    // Holds both kinds of quote but no |, so the line still has nine fields and reaches the
    // database.
    const QString quoted = QStringLiteral("O'Brien \"Clan\"'); DROP TABLE Templates; --");
    Globals::AddTemplateToDatabase(line(quoted));
    Globals::AddTemplateToDatabase(line(quoted));
    EXPECT_EQ(rowsNamed(quoted), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 3);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

// The three bad lines have 8, 10 and 10 fields. In the last one the extra field comes from a |
// inside the instructions, which splits them like any other separator. Each line mentions Kept,
// the stored description, so a delete made before the count is checked could show up in table().
TEST_F(TemplateStore, WrongFieldCountShowsInvalidTemplateAndChangesNothing)
{
    Globals::AddTemplateToDatabase(line(QStringLiteral("Kept")));
    const QString before = table();
    const QString eight = QStringLiteral("DNAGedcom|FTDNA|Kept|.csv|ICWs|Text|Not Applicable|18:6;19:7");
    const QString fileLine = QStringLiteral("DNAGedcom|FT|FTDNA|Kept|.csv|ICWs|Text|Not Applicable|18:6;19:7|True");
    const QString pipeInText = QStringLiteral("DNAGedcom|FTDNA|Kept|.csv|ICWs|Choose A|B|Not Applicable|18:6;19:7|True");
    for (const QString& bad : {eight, fileLine, pipeInText}) {
        dialogsSeam.messages.clear();
        Globals::AddTemplateToDatabase(bad);
        ASSERT_EQ(dialogsSeam.messages.size(), 1) << bad.toStdString();
        EXPECT_EQ(dialogsSeam.messages[0].text, "Invalid Template");
        EXPECT_TRUE(dialogsSeam.messages[0].informative.isEmpty());
        EXPECT_EQ(dialogsSeam.messages[0].parent, app().mainWidget());
        EXPECT_EQ(table(), before);
    }
}

TEST_F(TemplateStore, FailedInsertKeepsTheOldTemplate)
{
    Globals::AddTemplateToDatabase(line(QStringLiteral("Kept"), QStringLiteral("Old")));
    const QString before = table();
    // RAISE(ABORT) undoes only the failing INSERT and leaves an open transaction open, so the
    // delete before it comes back only if the writer rolls back.
    ASSERT_TRUE(app().dbExecute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Templates "
                                               "BEGIN SELECT RAISE(ABORT, 'templates are read-only'); END")));

    Globals::AddTemplateToDatabase(line(QStringLiteral("Kept"), QStringLiteral("New")));
    EXPECT_EQ(table(), before) << "the delete is undone with the insert";
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages[0].text.startsWith("AddTemplateToDatabase Database Error: "));
    EXPECT_TRUE(dialogsSeam.messages[0].text.contains("templates are read-only"));
    EXPECT_FALSE(app().db->inTransaction());

    // With the trigger gone the same call succeeds, which shows that the failure left nothing
    // behind that blocks later writes.
    exec(QStringLiteral("DROP TRIGGER temp.refuse"));
    Globals::AddTemplateToDatabase(line(QStringLiteral("Kept"), QStringLiteral("New")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Provider FROM Templates WHERE Description = 'Kept'")), "New");
    EXPECT_EQ(rowsNamed(QStringLiteral("Kept")), 1);
}
