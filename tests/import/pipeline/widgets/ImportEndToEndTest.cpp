/*
 * Runs whole imports against a real database, from the start through the worker to its end, and
 * checks the stored rows with SQL. A test queues its answers and file choices first, calls
 * ImportNewData, then waits until the worker is idle and the page panel is enabled again. Imports
 * within one test share a database, so a later one builds on the rows of the earlier ones. The log
 * file is read at the end for the closing line or for the reasons why lines were refused.
 */
#include "ui/UiTestSupport.h"

#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateWriter.h"
#include "ui/ImportThread.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QTest>

namespace {

// KINLOOM_FIXTURES has to be a string literal, because it is joined with the folder name at
// compile time.
QString fixture(const char* name)
{
    return QStringLiteral(KINLOOM_FIXTURES "/templates/") + QLatin1String(name);
}

// Imports through the Import menu's start, the real worker and its end, as the user does:
// the built-in templates activated, one profile, the fixture files chosen in the file
// dialog, every question answered.
class ImportEndToEndTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        // With the help off and new relatives allowed, neither an instructions box nor the
        // new-relatives question comes up, so the single "Yes" queued for each import is enough.
        app().Options->ShowImportHelp = false;
        app().Options->ImportAddRelatives = true;
        app().Options->ImportXCMS = 7; // the sample's X segment has 9.8 cM
        for (const QString& line : BuiltinTemplates::Lines(true))
            Globals::AddTemplateToDatabase(line);
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Maren Solvik', 1)"));
        // The profile was inserted by SQL, past the window, so the names have to be loaded again
        // before there is a current profile.
        main->LoadProfileNames();
        ASSERT_TRUE(main->CurrentProfile);
    }

    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its worker running, and the worker still
        // needs the window that the base class takes down.
        waitForTheEnd();
        MainWindowTest::TearDown();
    }

    // Runs one import of a current-profile template from a CSV file: the profile question
    // answered "Yes", the file chosen, then waits until its end has run.
    void import(const char* provider, const char* description, const char* file)
    {
        // Both queues are filled before the call, since ImportNewData asks its question and takes
        // its file before it returns.
        ui.answers.push_back(QStringLiteral("Yes"));
        ui.files.push_back(fixture(file));
        main->ImportNewData(QLatin1String(provider), QLatin1String(description), false);
        waitForTheEnd();
    }

    // Gives up after 6000 rounds of 10 ms, about a minute, without failing by itself; the checks
    // that follow then meet the unfinished import. An idle worker alone does not show that its end
    // has run, hence the second condition on the panel.
    void waitForTheEnd()
    {
        // The worker, then its end on this thread; generous bounds, nothing is timed.
        for (int i = 0; i < 6000 && (main->ImportData()->isActive() || !main->myPagePanel()->isEnabled()); ++i)
            QTest::qWait(10);
        QApplication::processEvents();
    }

    QString logText() const { return readFile(App::LogFilePath()); }
};

TEST_F(ImportEndToEndTest, TheDnaGedcomFtdnaFilesFillTheDatabase)
{
    // The matches first, as the templates' instructions say, then the segments, the
    // in-common-with links and the trees.
    import("DNAGedcom", "1: FTDNA Family Finder Matches File", "dnagedcom_ftdna_matches.csv");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name IN "
                                   "('Tove Lindahl', 'Erling Haugen')")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE MatchKey IN ('1839022', '2716070')")), 2);

    import("DNAGedcom", "2: FTDNA Chromosome Browser File", "dnagedcom_ftdna_chromosome.csv");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Chr = 23")), 1) << "23 is the X chromosome";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point FROM Matches WHERE Chr = 12")), QStringLiteral("40.1"))
        << "base pairs become megabases";
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT RelativeId) FROM Matches")), 2)
        << "the segments found the relatives of the matches file";

    import("DNAGedcom", "3: FTDNA ICW File", "dnagedcom_ftdna_icw.csv");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations WHERE Chr = 0")), 1)
        << "the pair listed both ways is one in-common-with link";

    import("DNAGedcom", "4. Family Finder Trees", "dnagedcom_ftdna_trees.csv");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel")), 2);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList WHERE ProfileId = 1")), 4)
        << "every import is in the history";
    // This also tells a finished import from a wait that ran out of rounds.
    EXPECT_TRUE(main->myPagePanel()->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_TRUE(logText().contains(QStringLiteral("Finished at")));
}

TEST_F(ImportEndToEndTest, MalformedLinesAreLoggedAndCountedWhileTheGoodOnesAreStored)
{
    const QString file = home() + QStringLiteral("/browser.csv");
    // Chromosome 12 is stored, 31 is no chromosome, the third line stops after three of seven
    // columns, the fourth has no match name, and X with 9.81 cM passes the limit of 7 set in
    // SetUp. The last line has no line end, so it also checks that the final line is not lost.
    writeFile(file, "Name,Match Name,Chromosome,Start Location,End Location,Centimorgans,Matching SNPs\r\n"
                    "Maren Solvik,Tove Lindahl,12,40117342,52790011,14.269812,3817\r\n"
                    "Maren Solvik,Tove Lindahl,31,40117342,52790011,14.269812,3817\r\n"
                    "Maren Solvik,Tove Lindahl,7\r\n"
                    "Maren Solvik,,3,150023775,159300104,7.2,890\r\n"
                    "Maren Solvik,\"Haugen, Jr., Erling\",X,120551210,131020998,9.813304,2206\n");
    ui.answers.push_back(QStringLiteral("Yes"));
    ui.files.push_back(file);
    main->ImportNewData(QStringLiteral("FTDNA"),
                        QStringLiteral("2: Import Chromosome Browser data via the Chromosome Browser File"), false);
    waitForTheEnd();

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 2) << "the two good lines";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Haugen, Jr., Erling'")), 1)
        << "a quoted name keeps its commas";
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid Chromosome"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Too few columns"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Key fields blank"))) << log.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

} // namespace
