/*
 * Runs the tree import loop on jobs built from sample files or from "~"-separated lines, then
 * checks what it left behind: the stored Ahnentafel rows, the logged outcomes, the counters and
 * the progress steps. The relatives must exist before the run, because a line is matched to one by
 * key. Tests that import more than once write a new log header in between, so that their
 * expectations cover the latest run alone.
 */
#include "LinkImportFixture.h"

#include "import/pipeline/ImportLoops.h"

namespace {

constexpr qint64 FTDNA = 2, GedMatch = 3, Archived = 5;

// Key, number, given name, surname, birth, death.
const QString kMap = QStringLiteral("1:1;2:2;51:3;52:4;4:5;5:6");

class AhnentafelImport : public LinkImportTest
{
protected:
    // Every tree row as "relative|number|name|surname|born|birth place|died|death place".
    QStringList trees()
    {
        // The ordering by relative and number makes the expected lists independent of the order in
        // which rows were written.
        return rows(QStringLiteral("SELECT r.Relative_Name, a.Sequence, a.Name, a.Surname, a.BirthYear, a.BirthPlace, "
                                   "a.DeathYear, a.DeathPlace FROM Ahnentafel a JOIN Relatives r ON r.Id = a.RelativeId "
                                   "ORDER BY a.RelativeId, a.Sequence"));
    }

    void importAhnentafels(ImportJob& job) { run(ImportLoops::ImportAhnentafels, job); }

    // Call it between two imports of one test; without it the second import's expectations would
    // also meet the first one's outcomes and steps.
    void restartLog()
    {
        app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
        progress.steps.clear();
    }
};

} // namespace

TEST_F(AhnentafelImport, BuiltinTemplatesStoreTheTreesOfTheirSampleFiles)
{
    addRelative("Tove", "1839022", FTDNA);
    ImportJob trees1 = builtinJob("4. Family Finder Trees", "templates/dnagedcom_ftdna_trees.csv");
    importAhnentafels(trees1);
    EXPECT_EQ(trees(), (QStringList{"Tove|1|Tove Lindahl|Lindahl|1961|Bergen|0|",
                                    "Tove|2|Anders Olof Lindahl|Lindahl|1932|Voss|2004|Bergen"}));
    // The relative's own line is the added tree; the record text has commas for the separators.
    EXPECT_EQ(outcomes(), (QStringList{"\"Added\",\",1839022,,,Lindahl,Tove,1961,,Bergen,,1\",",
                                       "\"Updated\",\",1839022,,,Lindahl,Anders Olof,1932,2004,Voss,Bergen,2\","}));
    EXPECT_EQ(progress.steps, (QStringList{"Ahnentafels", "Ahnentafels"}));

    // Tove stays as a relative; with her rows gone, the next expected list holds Kari's alone.
    exec("DELETE FROM Ahnentafel");
    restartLog();
    addRelative("Kari", "9A71C2E4-0F3B-4C55-A1D2-33E4F5061728", Archived);
    ImportJob trees2 = builtinJob("3: Ancestry Ancestors (Optional)", "templates/dnagedcom_ancestry_ancestors.csv");
    ASSERT_EQ(trees2.Lines.size(), 2) << "this file has no header row";
    importAhnentafels(trees2);
    EXPECT_EQ(trees(), (QStringList{"Kari|2|Anders Olof Lindahl|Lindahl|1889|Voss|1960|Bergen",
                                    "Kari|3|Kari Haugland|Haugland|1893|Voss|1971|Voss"}));
    EXPECT_EQ(outcomes().size(), 2);
    // Numbers 2 and 3 count as updates even though the table was empty: "Added" goes with number
    // 1, not with the first row written.
    EXPECT_EQ(tally("Updated"), 2);
}

TEST_F(AhnentafelImport, EachLineGetsItsOutcome)
{
    addRelative("Ann", "K1", FTDNA);
    addRelative("Gunn", "G1", GedMatch);
    const qint64 locked = addRelative("Lars", "L1", FTDNA);
    // The lock sits on the relative, so it refuses a line whose key and number are both good.
    exec("UPDATE Relatives SET Ahnentafel_is_Locked = 1 WHERE Id = ?", {locked});

    // One line for each way out of the loop. Fifteen generations hold 2^15 - 1 = 32767 numbers, so
    // 32767 is stored and 32768 refused, as are 0, a negative number and text.
    ImportJob job = mapJob("FTDNA", kMap,
                           {
                               "K1~1~John~Smith~12 Mar 1875~1940",
                               "K1~2~~~abt. 75~1875-03-12",
                               "K1~32767~Ole~Vik~~", // the last number of the fifteenth generation
                               "K1~32768~Ole~Vik~~",
                               "K1~0~Ole~Vik~~",
                               "K1~-3~Ole~Vik~~",
                               "K1~abc~Ole~Vik~~",
                               "G1~1~Ole~Vik~~",     // a key of another source
                               "NOBODY~0~Ole~Vik~~", // the key is tested before the number
                               "L1~1~Ole~Vik~~",
                               "K1~3", // too few fields: logged as read, no progress step
                           });
    importAhnentafels(job);

    // Three of the eleven lines are stored. Without a given name and surname the name becomes
    // "Private". "12 Mar 1875" and "1875-03-12" both give the year 1875, while "abt. 75" gives 0,
    // the same as an empty date.
    EXPECT_EQ(trees(), (QStringList{"Ann|1|John Smith|Smith|1875||1940|", "Ann|2|Private||0||1875|",
                                    "Ann|32767|Ole Vik|Vik|0||0|"}));
    // "NOBODY" with number 0 shows the order of the tests, since the key is what gets reported.
    // The short line is logged field by field, not as one record text.
    EXPECT_EQ(outcomes(), (QStringList{
                              "\"Added\",\"K1,1,John,Smith,12 Mar 1875,1940\",",
                              "\"Updated\",\"K1,2,,,abt. 75,1875-03-12\",",
                              "\"Updated\",\"K1,32767,Ole,Vik,,\",",
                              "\"Invalid Ahnentafel Seq #\",\"K1,32768,Ole,Vik,,\",",
                              "\"Invalid Ahnentafel Seq #\",\"K1,0,Ole,Vik,,\",",
                              "\"Invalid Ahnentafel Seq #\",\"K1,-3,Ole,Vik,,\",",
                              "\"Invalid Ahnentafel Seq #\",\"K1,abc,Ole,Vik,,\",",
                              "\"Unknown Relative Key\",\"G1,1,Ole,Vik,,\",",
                              "\"Unknown Relative Key\",\"NOBODY,0,Ole,Vik,,\",",
                              "\"Ahnentafel Locked\",\"L1,1,Ole,Vik,,\",",
                              "\"Too few columns\",\"K1\",\"3\",",
                          }));
    // Eleven lines give ten steps: refused lines count too, except the one with too few fields.
    EXPECT_EQ(progress.steps, QStringList(10, QStringLiteral("Ahnentafels")));
    EXPECT_EQ(app().RecordsAdded, 1);
}

TEST_F(AhnentafelImport, ReimportOfAnUnlockedTreeOverwritesEachNumber)
{
    addRelative("Ann", "K1", FTDNA);
    QStringList lines;
    for (int seq = 1; seq <= 7; ++seq)
        lines << QStringLiteral("K1~%1~Given%1~Name~~").arg(seq);
    ImportJob job = mapJob("FTDNA", kMap, lines);
    importAhnentafels(job);

    restartLog();
    // The same job runs twice, which works because the loop leaves its Lines in place.
    job.Lines.replaceInStrings(QStringLiteral("Given"), QStringLiteral("Other"));
    importAhnentafels(job);
    // Number 1 is reported as added again although its row exists; the unchanged count of 7 below
    // shows that it was overwritten and not doubled.
    EXPECT_EQ(tally("Added"), 1);
    EXPECT_EQ(tally("Updated"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), 7);
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel WHERE Name LIKE 'Other% Name'"), 7);
}

TEST_F(AhnentafelImport, TemplatesAndSourcesThatFindNoRelative)
{
    addRelative("Gunn", "G1", GedMatch);
    struct Case
    {
        const char* name;
        const char* source;
        const char* map;
        QStringList outcomes;
        qint64 rows;
        qint64 steps;
    };
    // Without field 1 in the map no key can be read. An empty map ends the import before any line,
    // so it logs the template's name and makes no step; column 0 is refused at the line, after a
    // step, because columns count from 1.
    const Case cases[] = {
        {"no key column: relative 0", "GedMatch", "2:2;51:3", {"\"Relative not found\",\"G1,1,Ole\","}, 0, 1},
        {"empty map", "GedMatch", "", {"\"Bad Template\",\"Test template\","}, 0, 0},
        {"column 0", "GedMatch", "1:1;2:2;51:0", {"\"Bad Template\",\"G1,1,Ole\","}, 0, 1},
        {"unknown source: keys of every source", "Nowhere", "1:1;2:2;51:3", {"\"Added\",\"G1,1,Ole\","}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one relative and one database, so rows and log are cleared before each.
        exec("DELETE FROM Ahnentafel");
        restartLog();
        ImportJob job = mapJob(c.source, c.map, {"G1~1~Ole"});
        importAhnentafels(job);
        EXPECT_EQ(outcomes(), c.outcomes);
        EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), c.rows);
        EXPECT_EQ(progress.steps.size(), c.steps);
    }
}

TEST_F(AhnentafelImport, StopKeepsTheRowsWrittenBeforeIt)
{
    addRelative("Ann", "K1", FTDNA);
    ImportJob job = mapJob("FTDNA", kMap, {"K1~1~A~B~~", "K1~2~C~B~~", "K1~3~D~E~~", "K1~4~F~G~~"});
    // Two lines are written and the third is logged as aborted with its raw fields, the empty ones
    // included; the fourth leaves no trace.
    progress.stopAfter = 2;
    importAhnentafels(job);
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), 2);
    EXPECT_EQ(outcomes().last(), "\"Import Aborted\",\"K1\",\"3\",\"D\",\"E\",\"\",\"\",");
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(AhnentafelImport, FailedWriteIsLoggedAsTheDatabaseErrorOnly)
{
    addRelative("Ann", "K1", FTDNA);
    // Each insert is refused, yet the loop goes on to the second line: two lines, two errors. The
    // number 1 line must not count as added when its write failed.
    failOn("INSERT", "Ahnentafel");
    ImportJob job = mapJob("FTDNA", kMap, {"K1~1~A~B~~", "K1~2~C~B~~"});
    importAhnentafels(job);
    EXPECT_EQ(outcomes(),
              (QStringList{"\"Database Error: injected failure\",", "\"Database Error: injected failure\","}));
    EXPECT_EQ(tally("Added") + tally("Updated"), 0);
    EXPECT_EQ(app().RecordsAdded, 0);
}
