/*
 * Runs the import loops for triangulations and in-common-with links on small sets of lines and
 * compares three results exactly: the rows stored in Triangulations, the outcomes logged and the
 * progress steps counted. A test first stores the relatives whose keys the lines name, then builds
 * an ImportJob from a built-in template, a column map or a pasted page, runs the loop and reads
 * the results back. Database, log and progress recorder are shared by all runs within a test, so a
 * test that imports repeatedly has to reset what it compares between runs. Expected lists are
 * sensitive to order, both of rows and of the two relatives in a row.
 */
#include "LinkImportFixture.h"

#include "import/pipeline/ImportLoops.h"
#include "import/templates/PageReshaping.h"

#include <vector>

namespace {

// Stored in MatchSource, so these are also the third field of the rows links() returns: an FTDNA
// link reads "A|B|2|...".
constexpr qint64 FTDNA = 2, GedMatch = 3, Archived = 5, MyHeritage = 6;

const QString kMhTove = QStringLiteral("D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12");
const QString kMhErling = QStringLiteral("D-19E2A4C6-8B0D-4F13-9A57-6C8E0A2B4D61");
const QString kMhJonas = QStringLiteral("D-55B0C2E4-6A8C-4E0F-8B1D-3F5A7C9E1B23");

class TriangulationImport : public LinkImportTest
{
protected:
    // Every stored link as "name|name|source|chr|start|end|cM", in the order stored.
    QStringList links()
    {
        // The names come out in the order of RelativeId1 and RelativeId2, so "A|B" and "B|A" are
        // different results. The inner joins drop a link whose relative is not in Relatives.
        return rows(QStringLiteral("SELECT r1.Relative_Name, r2.Relative_Name, t.MatchSource, t.Chr, t.Start_Point, "
                                   "t.End_Point, t.cMs FROM Triangulations t JOIN Relatives r1 ON r1.Id = t.RelativeId1 "
                                   "JOIN Relatives r2 ON r2.Id = t.RelativeId2 ORDER BY t.Id"));
    }

    void importTriangulations(ImportJob& job) { run(ImportLoops::ImportTriangulations, job); }
};

struct Person
{
    const char* name;
    // Looked up together with the source the relative is stored under; it has to equal the key in
    // the import line once blanks are cleaned.
    QString key;
};

struct BuiltinCase
{
    // Selects the built-in template and also labels a failure, so cases sharing a template share
    // the label too.
    const char* description;
    const char* fixture;
    qint64 source;
    // May be empty: the lookup of the first key then fails on every line and no link is stored.
    std::vector<Person> stored;
    QStringList links;
    QStringList outcomes;
    // One label for each line counted as progress, "ICWs" or "Triangulations" depending on the
    // template.
    QStringList steps;
};

} // namespace

TEST_F(TriangulationImport, BuiltinTemplatesLinkTheRelativesOfTheirSampleFiles)
{
    const QStringList icws = {"ICWs", "ICWs"};
    const QStringList triangulations = {"Triangulations", "Triangulations"};
    // One outcome for a two-line sample: the line that repeats a stored pair logs nothing, yet
    // still counts as a progress step.
    const QStringList added = {"\"Added\","};
    const BuiltinCase cases[] = {
        // The second line names the pair the other way round: the link is stored once.
        {"3: FTDNA ICW File", "templates/dnagedcom_ftdna_icw.csv", FTDNA, {{"Tove", "1839022"}, {"Erling", "2716070"}},
         {"Tove|Erling|2|0|0|0|0"}, added, icws},
        {"3: FTDNA ICW File", "templates/dnagedcom_ftdna_icw.csv", FTDNA, {},
         {},
         {"\"Key1 Relative Not Found\",\"Tove Lindahl\",\"Erling Haugen\",\"61.6\",\"21.1\",\"FTDNA\",\"1839022\","
          "\"2716070\",",
          "\"Key1 Relative Not Found\",\"Erling Haugen\",\"Tove Lindahl\",\"21.1\",\"61.6\",\"FTDNA\",\"2716070\","
          "\"1839022\","},
         icws},
        {"3: People Who Match Both Kits (ICW)", "templates/pedigreethief_gedmatch_icw.csv", GedMatch,
         {{"Tove", "QX4829173"}, {"Erling", "HK0018842"}},
         {"Tove|Erling|3|0|0|0|0"},
         {"\"Added\",", "\"Key2 Relative Not Found\",\"*Erling\",\"HK0018842\",\"RB7730261\","},
         icws},
        {"MyHeritage ICWs", "templates/pedigreethief_myheritage_icw.csv", MyHeritage,
         {{"Tove", kMhTove}, {"Erling", kMhErling}}, {"Tove|Erling|6|0|0|0|0"}, added, icws},
        {"3. MyHeritage ICW Data", "templates/dnagedcom_myheritage_icw.csv", MyHeritage,
         {{"Tove", kMhTove}, {"Erling", kMhErling}, {"Jonas", kMhJonas}},
         {"Tove|Erling|6|0|0|0|0", "Erling|Jonas|6|0|0|0|0"},
         {"\"Added\",", "\"Added\","},
         icws},
        {"2: Ancestry ICWs (Optional)", "templates/dnagedcom_ancestry_icw.csv", Archived,
         {{"Tove", "9A71C2E4-0F3B-4C55-A1D2-33E4F5061728"}, {"Haugen", "2B55D0A8-7C6E-4F10-9B2A-1C3D4E5F6071"}},
         {"Tove|Haugen|5|0|0|0|0"}, added, icws},
        // These sources give base pairs: stored in megabases, rounded down to one decimal.
        {"MyHeritage Triangulations", "templates/pedigreethief_myheritage_triangulations.csv", MyHeritage,
         {{"Tove", kMhTove}, {"Erling", kMhErling}, {"Jonas", kMhJonas}},
         {"Tove|Erling|6|12|40.1|52.7|14.3", "Tove|Jonas|6|12|41.2|50.9|11.2"},
         {"\"Added\",", "\"Added\","},
         triangulations},
        {"4. MyHeritage Triangulation Data", "templates/dnagedcom_myheritage_triangulations.csv", MyHeritage,
         {{"Tove", kMhTove}, {"Erling", kMhErling}, {"Jonas", kMhJonas}},
         {"Tove|Erling|6|12|40.1|52.7|14.3", "Tove|Jonas|6|7|88.1|97.3|9.4"},
         {"\"Added\",", "\"Added\","},
         triangulations},
        {"2: Triangulation (Tier 1)", "templates/gedmatch_tier1_triangulation.txt", GedMatch,
         {{"Tove", "QX4829173"}, {"Erling", "HK0018842"}, {"Jonas", "RB7730261"}},
         {"Tove|Erling|3|12|40.1|52.7|14.3", "Tove|Jonas|3|12|41.2|50.9|11.2"},
         {"\"Added\",", "\"Added\","},
         triangulations},
    };
    for (const BuiltinCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Without these deletes the second case, which stores nobody, would still find the
        // relatives of the first. Links hold the Ids of relatives, so they go before the relatives
        // themselves.
        exec("DELETE FROM Triangulations");
        exec("DELETE FROM MatchKeys");
        exec("DELETE FROM Relatives");
        // A new header makes outcomes() return just what is logged after it; otherwise the
        // outcomes of earlier cases would be compared as well.
        app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
        progress.steps.clear();
        for (const Person& p : c.stored)
            addRelative(p.name, p.key, c.source);

        ImportJob job = builtinJob(c.description, c.fixture);
        importTriangulations(job);
        EXPECT_EQ(links(), c.links);
        EXPECT_EQ(outcomes(), c.outcomes);
        EXPECT_EQ(progress.steps, c.steps);
    }
}

TEST_F(TriangulationImport, EachLineIsStoredWidenedRefusedOrLeftAlone)
{
    // A source that gives megabases: positions are stored as the lines give them.
    addRelative("A", "KA", Archived);
    addRelative("B", "KB", Archived);
    addRelative("C", "K C", Archived);
    // Each map entry is a field code and a column counted from 1, so 22:3 reads the chromosome
    // from the third field of a line.
    ImportJob job = mapJob("Archived", "20:1;21:2;22:3;23:4;24:5;25:6",
                           {
                               "KA~KB~5~10~20~8",      // added
                               "KB~KA~5~20~25~9",      // touches it, other order: widens the stored row
                               "KA~KB~5~26~30~1",      // apart: a second row
                               "KA~KB~x~1~2~3",        // chromosome X
                               "KA~KB~~1~2~3",         // no chromosome: not an ICW link
                               "KA~KB~24~1~2~3",       // beyond X
                               "KA~KB~seven~1~2~3",    // not a number
                               "KA~KA~5~1~2~3",        // one relative twice: nothing
                               "NOBODY~NOONE~5~1~2~3", // key 1 is reported first
                               "KA~NOBODY~5~1~2~3",
                               "KA~KB~5",              // too few fields: no progress step
                               " K  C ~KA~7~1~2~3",    // blanks cleaned before the lookup
                           });
    importTriangulations(job);

    // The second line turns 10 to 20 into 10 to 25 in the existing row, and cM becomes 9, not the
    // sum 17. The segment at 26 does not touch 25 and gets its own row. X is stored as 23, and the
    // last line finds the key "K C" after trimming and collapsing its blanks.
    EXPECT_EQ(links(), (QStringList{"A|B|5|5|10|25|9", "A|B|5|5|26|30|1", "A|B|5|23|1|2|3", "C|A|5|7|1|2|3"}));
    EXPECT_EQ(outcomes(), (QStringList{
                              "\"Added\",",
                              "\"Triangulation/ICW Updated\",",
                              "\"Added\",",
                              "\"Added\",",
                              "\"Invalid Chromosome\",\"KA\",\"KB\",\"\",\"1\",\"2\",\"3\",",
                              "\"Invalid Chromosome\",\"KA\",\"KB\",\"24\",\"1\",\"2\",\"3\",",
                              "\"Invalid Chromosome\",\"KA\",\"KB\",\"seven\",\"1\",\"2\",\"3\",",
                              "\"Key1 Relative Not Found\",\"NOBODY\",\"NOONE\",\"5\",\"1\",\"2\",\"3\",",
                              "\"Key2 Relative Not Found\",\"KA\",\"NOBODY\",\"5\",\"1\",\"2\",\"3\",",
                              "\"Too few columns\",\"KA\",\"KB\",\"5\",",
                              "\"Added\",",
                          }));
    // Twelve lines less the one with too few fields. Refused lines and the line naming one
    // relative twice are still counted.
    EXPECT_EQ(progress.steps, QStringList(11, QStringLiteral("Triangulations")));
    EXPECT_EQ(tally("Added"), 4);
    // The widened row is logged as an update and does not count as an added record.
    EXPECT_EQ(app().RecordsAdded, 4);
}

TEST_F(TriangulationImport, ColumnMapsThatNameNoUsableField)
{
    addRelative("A", "KA", FTDNA);
    addRelative("B", "KB", FTDNA);
    struct Case
    {
        // A map without any usable entry is reported once, before a line is read, so no steps are
        // counted. A map that has entries but gives a needed field a column below 1 is reported
        // for each line, and each of those lines counts as a step.
        const char* map;
        QStringList links;
        QStringList outcomes;
        qint64 steps;
    };
    // Carries the template's name instead of the fields of a line, which tells it apart from the
    // outcome logged per line.
    const QStringList badTemplateOnce = {"\"Bad Template\",\"Test template\","};
    const Case cases[] = {
        {"", {}, badTemplateOnce, 0},
        {"18;19", {}, badTemplateOnce, 0},
        {"18:1;19:0", {}, {"\"Bad Template\",\"KA\",\"KB\",", "\"Bad Template\",\"KB\",\"KA\","}, 2},
        {"18:1;19:-2", {}, {"\"Bad Template\",\"KA\",\"KB\",", "\"Bad Template\",\"KB\",\"KA\","}, 2},
        // A code this import does not read is skipped without its column being looked at.
        {"18:1;19:2;7:0", {"A|B|2|0|0|0|0"}, {"\"Added\","}, 2},
        // Entries with two colons are skipped; a later entry overwrites an earlier one.
        {"18:1:2;18:1;19:2;18:2;19:1", {"B|A|2|0|0|0|0"}, {"\"Added\","}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // Relatives stay, since every case uses the same two; only the links have to start empty.
        exec("DELETE FROM Triangulations");
        app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
        progress.steps.clear();
        // The second line is the first one reversed. With the last map, 18 ends at column 2 and 19
        // at column 1, so the first line stores B before A and the second finds that pair already
        // linked.
        ImportJob job = mapJob("FTDNA", c.map, {"KA~KB", "KB~KA"});
        importTriangulations(job);
        EXPECT_EQ(links(), c.links);
        EXPECT_EQ(outcomes(), c.outcomes);
        EXPECT_EQ(progress.steps.size(), c.steps);
    }
}

TEST_F(TriangulationImport, PastedSegmentSearchLinksTheShownRelative)
{
    const qint64 tove = addRelative("Tove", "QX4829173", GedMatch);
    const qint64 erling = addRelative("Erling", "HK0018842", GedMatch);
    addRelative("Jonas", "RB7730261", GedMatch);
    // Stored the other way round: the first segment widens it and the row keeps its order.
    exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
         "VALUES (?, ?, 3, 7, 4.0, 6.0, 2.0)",
         {erling, tove});

    // The paste window's reshaping of a GEDmatch segment matching page: six fields a line.
    const PageReshaping::Result pasted = PageReshaping::Reshape(
        readFile(QStringLiteral(KINLOOM_FIXTURES "/pipeline/triangulations/gedmatch_segment_matching.txt")),
        QStringLiteral("GedMatch"));
    DataTemplate t;
    t.DatabaseTable = QStringLiteral("Triangulations");
    t.Provider = t.DataSource = QStringLiteral("GedMatch");
    t.Description = QStringLiteral("Relative's Tier 1 Segment Search");
    // No entry gives the first key: that side of each link comes from job.RelativeId. Column 2,
    // the name, is left unmapped.
    t.InputColumns = QStringLiteral("21:1;22:3;23:4;24:5;25:6");
    ImportJob job = jobFor(t);
    job.ImportType = Globals::eImportType::RelativeTriangulations;
    // Larger than the six fields of a pasted line, yet those lines are imported and the five-field
    // line is refused, so this number does not decide which lines are too short.
    job.ImportMinimumColumnCount = 10; // what the segment search's command hands over
    job.RelativeId = tove;
    job.Lines = pasted.lines;
    job.Lines << QStringLiteral("HK0018842~Erling Haugen~7~1~2");
    // Five lines from the page and the short one appended above; the expectations below count on
    // exactly these six.
    ASSERT_EQ(job.Lines.size(), 6);
    EXPECT_EQ(job.Lines.first(), "HK0018842~Erling Haugen~7~5000000~10000000~3.2");

    run(ImportLoops::ImportRelativeTriangulations, job);
    // The first segment, 5000000 to 10000000, becomes 5 to 10 and overlaps the stored 4 to 6,
    // giving 4 to 10 with 3.2 cM. The segment at 40 to 60 lies apart and is added with the shown
    // relative first.
    EXPECT_EQ(links(),
              (QStringList{"Erling|Tove|3|7|4|10|3.2", "Tove|Erling|3|7|40|60|1.1", "Tove|Jonas|3|23|0.1|2|7.5"}));
    EXPECT_EQ(outcomes(), (QStringList{
                              "\"Triangulation/ICW Updated\",",
                              "\"Added\",",
                              "\"Added\",",
                              "\"Key2 Relative Not Found\",\"ZZ0000000\",\"Nobody Known\",\"23\",\"1000000\","
                              "\"2000000\",\"2.0\",",
                              "\"Too few columns\",\"HK0018842\",\"Erling Haugen\",\"7\",\"1\",\"2\",",
                          }));
    // The line of the shown relative's own kit stores and logs nothing but is counted.
    EXPECT_EQ(progress.steps, QStringList(5, QStringLiteral("Triangulations")));

    // Without a relative on the page no line finds its first relative.
    app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
    // No relative has this Id, so the first lookup fails although the key in the line itself is
    // stored.
    job.RelativeId = -1;
    job.Lines = pasted.lines.mid(0, 1);
    run(ImportLoops::ImportRelativeTriangulations, job);
    EXPECT_EQ(outcomes(), (QStringList{"\"Key1 Relative Not Found\",\"HK0018842\",\"Erling Haugen\",\"7\","
                                       "\"5000000\",\"10000000\",\"3.2\","}));
}

TEST_F(TriangulationImport, StopKeepsTheLinksStoredBeforeIt)
{
    addRelative("A", "KA", FTDNA);
    QStringList lines;
    for (int i = 1; i <= 6; ++i) {
        addRelative(QStringLiteral("R%1").arg(i), QStringLiteral("K%1").arg(i), FTDNA);
        lines << QStringLiteral("KA~K%1").arg(i);
    }
    ImportJob job = mapJob("FTDNA", "18:1;19:2", lines);
    // The stop takes effect at the third line: it is logged as aborted with its fields and not
    // stored, although its relative exists. The lines after it leave no trace in the log.
    progress.stopAfter = 2;
    importTriangulations(job);

    EXPECT_EQ(links(), (QStringList{"A|R1|2|0|0|0|0", "A|R2|2|0|0|0|0"}));
    EXPECT_EQ(outcomes(), (QStringList{"\"Added\",", "\"Added\",", "\"Import Aborted\",\"KA\",\"K3\","}));
    EXPECT_EQ(progress.steps.size(), 2);
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(TriangulationImport, LongImportsEndWithEveryBatchCommitted)
{
    addRelative("A", "KA", FTDNA);
    addRelative("B", "KB", FTDNA);
    // The first line adds the link and its 1199 repeats log nothing. The last line names an
    // unknown key, so its outcome shows that the loop got to the end.
    ImportJob job = mapJob("FTDNA", "18:1;19:2", QStringList(1200, QStringLiteral("KA~KB")) << "KB~KX");
    importTriangulations(job);
    EXPECT_EQ(links(), QStringList{"A|B|2|0|0|0|0"});
    EXPECT_EQ(outcomes(), (QStringList{"\"Added\",", "\"Key2 Relative Not Found\",\"KB\",\"KX\","}));
    EXPECT_EQ(progress.steps.size(), 1201);
}

TEST_F(TriangulationImport, FailedWriteIsLoggedAsTheDatabaseErrorOnly)
{
    addRelative("A", "KA", FTDNA);
    addRelative("B", "KB", FTDNA);
    addRelative("C", "KC", FTDNA);
    // Makes inserts into Triangulations fail while the lookups still succeed, so both lines get as
    // far as the write.
    failOn("INSERT", "Triangulations");
    ImportJob job = mapJob("FTDNA", "18:1;19:2", {"KA~KB", "KA~KC"});
    importTriangulations(job);
    // One error per line shows that the loop carries on after a failed write. Neither line is also
    // logged as added, and both count as progress.
    EXPECT_EQ(outcomes(),
              (QStringList{"\"Database Error: injected failure\",", "\"Database Error: injected failure\","}));
    EXPECT_EQ(tally("Added"), 0);
    EXPECT_EQ(progress.steps.size(), 2);
}
