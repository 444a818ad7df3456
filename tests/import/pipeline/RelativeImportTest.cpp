/*
 * Runs the relatives import over sample exports and small hand-made inputs, then compares the
 * database, the tally of outcomes and the log with what is expected. A test picks a template and a
 * fixture, jobFor turns them into a job, and run hands that job to ImportLoops::ImportRelatives on
 * the calling thread. The results are read back from state shared through app(): the open
 * database, ErrorMessages and the log file. The tally adds up from one import to the next, so it
 * has to be cleared before a second import in the same test. The mapping rules are tested without
 * the loop, by calling FormatRelative on single lines.
 */
#include "support/TestSupport.h"

#include "app/CsvReader.h"
#include "app/RowSet.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/pipeline/RecordingProgress.h"
#include "import/pipeline/RelativeImport.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateLine.h"

#include <QMap>

#include <map>
#include <vector>

namespace {

// What one imported relative must leave behind in MatchKeys, Relatives, RelativeToProfile and
// RelativeLinks. The tables below fill it by position, so the order of the fields matters; the
// last one has a default and may be left out.
struct Expected
{
    QString key;
    QString name;
    double cMs;
    qint64 segments;
    QString treeLink;    // "" when none
    QString profileLink; // "" when none
    // Values are compared as text, so a flag is written "1" or "0". A column that is not listed
    // here is not checked.
    std::map<QString, QString> columns = {}; // further Relatives columns
};

// Holds the open database with one profile, and live options that contradict the job on purpose.
// The helpers build jobs, run them and read back what they stored.
class RelativeImport : public KinloomTest
{
protected:
    // The base set-up comes first, then the database, because the profile row needs an open
    // connection. A failed ASSERT here ends the set-up, and the test framework then skips the test
    // body.
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // Id 1 is the same id that jobFor puts into the job's profile and that expectStored looks
        // for in the summaries.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Maren Solvik', 1)"));
        // The worker must take everything from the job: the live side says otherwise.
        mainSeam.profile = -1;
        // jobFor turns this option back on in the job's own copy, so relatives that do get added
        // show that the loop went by the copy.
        app().Options->ImportAddRelatives = false;
        app().Options->LogSuccesses = true; // the log writes the "Added" and "Updated" lines too
        // This header is the first line of the log, which logLines later drops.
        app().AddToLog(QString(), QStringLiteral("Relatives test"), App::eLogFile::Header);
    }

    // Finds a template by the third field of its "|" line: in "a|b|c|d" section 2 is "c".
    static DataTemplate builtin(const QString& description)
    {
        for (const QString& line : BuiltinTemplates::Lines(true))
            if (line.section(QLatin1Char('|'), 2, 2) == description)
                return *TemplateLines::fromLine(line);
        // The ASSERT macros need a function that returns nothing, so an unknown description is
        // recorded with ADD_FAILURE and the caller carries on with a default template.
        ADD_FAILURE() << "no built-in template " << description.toStdString();
        return {};
    }

    // The lines as the import hands them over: a CSV file read and split, a paste already in
    // "~" form; the header row dropped when the template has one.
    static QStringList linesOf(const QString& fixture, const DataTemplate& t)
    {
        // The two literals are joined at compile time, so KINLOOM_FIXTURES has to be a string
        // literal and not a variable.
        const QString path = QStringLiteral(KINLOOM_FIXTURES "/") + fixture;
        QStringList lines;
        if (path.endsWith(QLatin1String(".csv"))) {
            QString error;
            EXPECT_TRUE(Csv::readFile(path, &lines, &error)) << error.toStdString();
        } else {
            // A file ending in a line break would give one empty piece more; skipping empty parts
            // keeps the number of lines equal to the number of rows.
            lines = readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        // removeFirst needs a list with something in it, hence the test for an unreadable or empty
        // fixture.
        if (t.HasHeaderRow && !lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // Builds the job as a set of copies, so a later change to the live options or sources does not
    // reach it. A test that wants another option must set it on the returned job.
    static ImportJob jobFor(const DataTemplate& t, const QStringList& lines)
    {
        ImportJob job;
        job.ImportType = Globals::eImportType::Relatives;
        job.CurrentTemplate = t;
        job.MatchSource = t.DataSource;
        // The minimum follows from the column map: with "26:1;27:2;38:5" a line of four columns is
        // too short. A test that changes the map must therefore do so before it calls this method.
        job.ImportMinimumColumnCount = InputColumns::minimumColumnCount(t.InputColumns);
        job.Lines = lines;
        job.SourceList = app().SourceList;
        job.Options = *app().Options;
        job.Options.ImportAddRelatives = true;
        Profile p;
        p.Id = 1;
        p.ProfileName = QStringLiteral("Maren Solvik");
        job.CurrentProfile = p;
        return job;
    }

    ImportJob jobFor(const QString& description, const QString& fixture)
    {
        const DataTemplate t = builtin(description);
        return jobFor(t, linesOf(fixture, t));
    }

    // The progress steps of the import.
    QStringList run(ImportJob& job)
    {
        // This progress object has no stop set, so the loop goes through to the last line. Tests
        // of a stop make their own and call the loop directly.
        RecordingProgress progress;
        ImportLoops::ImportRelatives(job, progress);
        EXPECT_FALSE(app().db->inTransaction()) << "every batch is committed";
        return progress.steps;
    }

    // Turns the shared list of outcomes into a map from text to quantity. Tests compare the whole
    // map, so an outcome nobody expected fails them as surely as a wrong number.
    static QMap<QString, qint64> tally()
    {
        QMap<QString, qint64> out;
        for (const ErrorMessage& e : app().ErrorMessages)
            out[e.Desc] = e.Qty;
        return out;
    }
    static void clearTally() { app().ErrorMessages.clear(); }

    // The log's outcome lines, without its header.
    static QStringList logLines()
    {
        // The log ends its lines with a carriage return and a line feed, so the split is on both;
        // a split on the line feed alone would leave a stray character at the end of each entry.
        QStringList lines = readFile(App::LogFilePath()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // Uses the counting helper to fetch an id. The tests rely on -1 for a key that no relative
    // holds, and on the source being part of the lookup, since a key is stored together with its
    // source.
    qint64 relativeOf(const QString& key, qint64 source)
    {
        return count(QStringLiteral("SELECT RelativeId FROM MatchKeys WHERE MatchKey = ? AND MatchSource = ?"), {key, source});
    }

    // Gives the rows with the first one ready to read, or null when the query failed or found
    // nothing. Callers have to test the pointer before they read a column.
    std::unique_ptr<RowSet> row(const QString& sql, const QVariantList& params)
    {
        QueryResult r = app().db->query(sql, params);
        EXPECT_FALSE(r.failed()) << r.error.message.toStdString();
        return r.hasRows() ? std::move(r.rows) : nullptr;
    }

    // Follows one key through the tables: key to relative id, then the relative, its summary for
    // profile 1 and its links. A failed ASSERT leaves this method but not the test, so the caller
    // goes on to the next relative.
    void expectStored(const Expected& e, qint64 source)
    {
        SCOPED_TRACE(e.key.toStdString());
        const qint64 id = relativeOf(e.key, source);
        ASSERT_GT(id, 0) << "no relative holds the key";
        auto rel = row(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {id});
        ASSERT_TRUE(rel);
        EXPECT_EQ(rel->text("Relative_Name"), e.name);
        EXPECT_EQ(rel->integer("Data_Source"), source);
        for (const auto& [column, value] : e.columns)
            EXPECT_EQ(rel->text(column), value) << column.toStdString();
        auto summary = row(QStringLiteral("SELECT * FROM RelativeToProfile WHERE RelativeId = ?"), {id});
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->integer("ProfileId"), 1);
        EXPECT_DOUBLE_EQ(summary->real("DNA_Shared"), e.cMs);
        EXPECT_EQ(summary->integer("Segments"), e.segments);
        // group_concat over no rows gives one NULL, which reads as the empty text expected for "no
        // link". Two stored links would come back joined by a comma and fail, so a second import
        // that doubled a link would show here.
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(The_URL) FROM RelativeLinks WHERE RelativeId = ? AND "
                                        "Type_URL = 'Tree'"),
                         {id}),
                  e.treeLink);
        // Unlike the tree link, a profile link is looked up with its ProfileId, because it belongs
        // to the pair of relative and profile.
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(The_URL) FROM RelativeLinks WHERE RelativeId = ? AND "
                                        "Type_URL = 'Profile' AND ProfileId = 1"),
                         {id}),
                  e.profileLink);
    }
};

// One built-in template with its sample file and the relatives that must come out. The source is
// the number expected both beside the key and in Data_Source.
struct BuiltinCase
{
    const char* description;
    const char* fixture;
    qint64 source;
    std::vector<Expected> relatives;
};

// Objects at this level are initialised in the order they are defined, and the table below copies
// these strings. They must stay above it, or it could copy strings that are not yet built.
const QString kMyHeritageUrl = QStringLiteral("https://www.myheritage.com/...");
const QString kMyHeritageMatch = QStringLiteral("https://www.myheritage.com/dna/match/...");

// The relatives of a case stand in the order of the fixture's lines, since the log is compared as
// an ordered list. Their number must equal the number of data lines.
const BuiltinCase kBuiltinCases[] = {
    {"1: 23andMe: Load RF file", "templates/dnagedcom_23andme_rf.csv", 1,
     {{"6a0d93c41be2f857", "Tove Lindahl", 0, 4, "6a0d93c41be2f857", "1a2b3c4d5e6f7081",
       {{"Sex", "Female"}, {"Ethnicity", "Scandinavian"}, {"Surname_List", "Lindahl;Solvik"},
        {"Family_Locations", "Hordaland"}}},
      {"3e1f0a9b8c7d6e5f", "Erling Vik", 0, 1, "3e1f0a9b8c7d6e5f", "9f8e7d6c5b4a3021",
       {{"Sex", "Male"}, {"Ethnicity", "Norwegian"}, {"Surname_List", ""}}}}},
    {"1: Ancestry Matches", "templates/dnagedcom_ancestry_matches.csv", 5,
     {{"9A71C2E4-...", "Tove Lindahl", 88.5, 5, "https://example.org/tree/1", "9A71C2E4-...",
       {{"Short_Note", "wrote 2019"}, {"hasAncestryHint", "1"}, {"Ethnicity", "Scandinavia80%"}}},
      {"2B55D0A8-...", "K. Haugen (Erling Vik)", 21, 1, "", "2B55D0A8-...", {{"hasAncestryHint", "0"}}}}},
    {"1: FTDNA Family Finder Matches File", "templates/dnagedcom_ftdna_matches.csv", 2,
     {{"1839022", "Tove Lindahl", 0, 0, "", "",
       {{"Contact_Email", "tove.l@example.org"}, {"Surname_List", "Lindahl;Solvik"}, {"Maternal_Haplogroup", "H5"}}},
      {"2716070", "Erling Haugen", 0, 0, "", "",
       {{"Surname_List", "Haugen"}, {"Paternal_Haplogroup", "I-M253"}, {"Contact_Email", ""}}}}},
    // Today's match list: the map reads total cM from "Longest Block" and the e-mail from the
    // Y-DNA column, and takes key and name from the one name column.
    {"1: Create Relative Records via the Family Finder Matches File", "templates/ftdna_matches_2023.csv", 2,
     {{"Tove Lindahl", "Tove Lindahl", 27.14, 0, "", "", {{"Maternal_Haplogroup", "Maternal"}}},
      {"Haugen, Jr., Erling", "Haugen, Jr., Erling", 11.03, 0, "", "",
       {{"Contact_Email", "I-M253"}, {"Short_Note", "No Match"}}}}},
    {"1. GedMatch Matches (Relative Data)", "templates/dnagedcom_gedmatch_matches.csv", 3,
     {{"QX4829173", "Tove Lindahl", 0, 0, "", "", {{"Contact_Email", "tove.l@example.org"}}},
      {"HK0018842", "*Erling", 0, 0, "", "", {{"Short_Note", "alias of E. Haugen"}}}}},
    // Pasted page: column 6 holds the largest segment in the example rows.
    {"1: One-To-Many DNA Comparison Results", "templates/gedmatch_one_to_many.txt", 3,
     {{"QX4829173", "Tove Lindahl", 27.1, 0, "", "", {{"Contact_Email", "tove.l@example.org"}}},
      {"HK0018842", "*Erling", 11.0, 0, "", "", {{"Contact_Email", "e.haugen@example.org"}}}}},
    {"4: One-To-Many DNA Comparison Result (Optional)", "templates/gedmatch_tier1_one_to_many.txt", 3,
     {{"QX4829173", "Tove Lindahl", 61.6, 0, "", "", {}}, {"HK0018842", "*Erling", 21.1, 0, "", "", {}}}},
    {"1. MyHeritage Relative List", "templates/myheritage_matches.csv", 6,
     {{"D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12", "Tove Lindahl", 250.3, 9, kMyHeritageUrl, kMyHeritageMatch,
       {{"Contact_Name", "Tove Lindahl"}, {"Surname_List", "Haugland;Lindahl;Solvik"}}},
      {"D-19E2A4C6-8B0D-4F13-9A57-6C8E0A2B4D61", "Erling Haugen", 21.1, 1, "", kMyHeritageMatch,
       {{"Contact_Name", "Kari Haugen"}}}}},
};

} // namespace

// Every built-in relatives template on its sample export: the relatives, their keys, the
// profile's summaries and the links; a second import of the same lines updates them.
TEST_F(RelativeImport, BuiltinTemplatesStoreTheirSampleExports)
{
    for (const BuiltinCase& c : kBuiltinCases) {
        SCOPED_TRACE(c.description);
        // Rows that hold a RelativeId go before the relatives themselves, so no step leaves a row
        // pointing at a deleted relative.
        exec(QStringLiteral("DELETE FROM RelativeLinks"));
        exec(QStringLiteral("DELETE FROM RelativeToProfile"));
        exec(QStringLiteral("DELETE FROM MatchKeys"));
        exec(QStringLiteral("DELETE FROM Relatives"));
        clearTally();
        app().AddToLog(QString(), QString::fromUtf8(c.description), App::eLogFile::Header);

        ImportJob job = jobFor(QString::fromUtf8(c.description), QString::fromUtf8(c.fixture));
        const auto n = static_cast<qint64>(c.relatives.size());
        // Checks that fixture and table agree before anything is imported. The assertion is fatal:
        // a mismatch ends the test with the remaining cases not run.
        ASSERT_EQ(job.Lines.size(), n);
        // Each line gives one progress step, so two lines must give the list "Relatives",
        // "Relatives".
        EXPECT_EQ(run(job), QStringList(n, QStringLiteral("Relatives")));
        EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Added", n}}));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), n);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), n);
        QStringList added;
        for (const Expected& e : c.relatives) {
            expectStored(e, c.source);
            // A success line in the log holds the outcome and the name, both quoted and each
            // followed by a comma, as in "Added","Tove Lindahl", with that last comma included.
            added << QStringLiteral("\"Added\",\"%1\",").arg(e.name);
        }
        EXPECT_EQ(logLines(), added);

        clearTally();
        // The same job runs again. With two lines the tables must still hold two relatives, two
        // keys and two summaries; four would mean that a stored key was not recognised.
        run(job);
        EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Updated", n}}));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), n);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), n);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile")), n);
        for (const Expected& e : c.relatives)
            expectStored(e, c.source);

        // "Only process new relatives?" leaves every stored relative alone.
        clearTally();
        job.Options.SkipRelatives = true;
        run(job);
        EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Existing Relative Skipped", n}}));
    }
}

TEST_F(RelativeImport, BadLinesAreLoggedAndTheGoodOnesStored)
{
    ImportJob job = jobFor(QStringLiteral("1: 23andMe: Load RF file"),
                           QStringLiteral("pipeline/relatives/23andme_rf_malformed.csv"));
    // Six lines, six outcomes: three added and one for each of three kinds of rejection.
    ASSERT_EQ(job.Lines.size(), 6);
    // A rejected line also counts as a progress step, otherwise the display would stop short of
    // the total.
    EXPECT_EQ(run(job).size(), 6);
    EXPECT_EQ(tally(), (QMap<QString, qint64>{
                           {"Added", 3}, {"Too few columns", 1}, {"Key Blank", 1}, {"FormatRelative bad data", 1}}));

    // "&amp;" goes and the blanks around it close up; a "~" in a field does not shift the key.
    expectStored({"6a0d93c41be2f857", "Tove Per Lindahl", 0, 4, "6a0d93c41be2f857", "1a2b3c4d5e6f7081"}, 1);
    expectStored({"0f1e2d3c4b5a6978", "Kari-Haugland", 0, 2, "0f1e2d3c4b5a6978", "7a6b5c4d3e2f1011"}, 1);
    expectStored({"0c1e55a7d2b4e9f3", "Jonas Hedlund", 0, 3, "0c1e55a7d2b4e9f3", "1b2c3d4e5f607182"}, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 3);
    EXPECT_EQ(relativeOf(QStringLiteral("3e1f0a9b8c7d6e5f"), 1), -1) << "a segment count past any integer";

    // A rejected line is logged as it was read, entity and all.
    const QStringList log = logLines();
    // Entries follow the order of the input, so the indexes 1, 2 and 4 below are the second, third
    // and fifth lines of the fixture.
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log.at(1).startsWith(QLatin1String("\"Too few columns\",\"Short Line\",\"Female\",\"1961\"")));
    EXPECT_TRUE(log.at(2).startsWith(QLatin1String("\"Key Blank\",\"Anna &amp; Berg\",")));
    EXPECT_TRUE(log.at(4).startsWith(QLatin1String("\"FormatRelative bad data\",\"Erling Vik\",")));
}

TEST_F(RelativeImport, AStopKeepsWhatCameBeforeIt)
{
    ImportJob job = jobFor(QStringLiteral("1: 23andMe: Load RF file"),
                           QStringLiteral("pipeline/relatives/23andme_rf_malformed.csv"));
    // Puts an entity into the second line, the one in hand when the stop is seen, so that the log
    // entry shows whether it was taken out.
    job.Lines[1].replace(QStringLiteral("Short Line"), QStringLiteral("Ole &amp; Lise"));
    RecordingProgress progress;
    // The first progress step sets the stop. The first line is stored by then; the second is read
    // and logged as aborted, but makes no step of its own.
    progress.stopAfter = 1;
    ImportLoops::ImportRelatives(job, progress);
    EXPECT_FALSE(app().db->inTransaction());
    EXPECT_EQ(progress.steps.size(), 1);
    EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Added", 1}, {"Import Aborted", 1}}));
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2);
    // Taking "&amp;" out of "Ole &amp; Lise" leaves the blanks on both sides, hence two in a row.
    // They close up in a stored name but not in this logged line.
    EXPECT_EQ(log.at(1), QStringLiteral("\"Import Aborted\",\"Ole  Lise\",\"Female\",\"1961\","))
        << "the line in hand, cleaned";

    // The relative before the stop is on disk, not only in an open transaction.
    app().db->close();
    // Closing an SQLite connection rolls back what was not committed, so a relative found after
    // reopening had really been committed.
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 1);
    EXPECT_GT(relativeOf(QStringLiteral("6a0d93c41be2f857"), 1), 0);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), "ok");
}

TEST_F(RelativeImport, ArchivedAdministratorsAndMinimumTotal)
{
    ImportJob job = jobFor(QStringLiteral("1: Ancestry Matches"),
                           QStringLiteral("pipeline/relatives/ancestry_matches_edges.csv"));
    // The minimum of 20 turns away one of the seven lines, A4. The lines A5 to A7 must get past it
    // even though their names speak of a low, a missing and a textual total.
    job.Options.ImportCMS = 20;
    run(job);
    EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Added", 6}, {"< Minimum cMs", 1}}));
    const std::vector<std::pair<QString, QString>> names = {
        {"A1", "Smith"}, // an empty administrator adds nothing
        {"A2", "Tove Lindahl"},
        {"A3", "K. Haugen (Erling Vik)"},
        {"A5", "Low With Hint"},
        {"A6", "No Total"},
        {"A7", "Text Total"},
    };
    // A key that was not stored gives the id -1, for which the query finds no name, so a missing
    // relative fails here as well.
    for (const auto& [key, name] : names)
        EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"), {relativeOf(key, 5)}), name)
            << key.toStdString();
    EXPECT_EQ(relativeOf(QStringLiteral("A4"), 5), -1);
}

// The heading line of a pasted page is a title row with the kit option off and on.
TEST_F(RelativeImport, GedMatchHeadingLineWithAndWithoutTheKitOption)
{
    for (const bool kits : {false, true}) {
        SCOPED_TRACE(kits ? "kits appended" : "names alone");
        exec(QStringLiteral("DELETE FROM MatchKeys"));
        exec(QStringLiteral("DELETE FROM RelativeToProfile"));
        exec(QStringLiteral("DELETE FROM Relatives"));
        clearTally();
        ImportJob job = jobFor(QStringLiteral("1: One-To-Many DNA Comparison Results"),
                               QStringLiteral("pipeline/relatives/gedmatch_one_to_many_heading.txt"));
        // Set on the job after it was built, because the job carries its own copy of the options.
        job.Options.AddGedMatchKits = kits;
        run(job);
        // The three lines give two relatives and one title row with either setting. Appending a
        // kit to the name must not hide the heading from the title test.
        EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Added", 2}, {"Title Row", 1}}));
        EXPECT_EQ(relativeOf(QStringLiteral("Kit"), 3), -1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"),
                         {relativeOf(QStringLiteral("QX4829173"), 3)}),
                  kits ? "Tove Lindahl (QX4829173)" : "Tove Lindahl");
    }
}

// Column maps that cannot be read: an empty one is said once for the import; a handled
// field at column 0 spoils each line, while an unhandled one is never read.
TEST_F(RelativeImport, BadTemplates)
{
    struct Case
    {
        const char* map;
        QMap<QString, qint64> outcomes;
    };
    // The sample has two lines. The empty map is reported once, the name at column 0 once per
    // line, so twice. In the third map the key comes from column 1 and the name from column 3,
    // while "12:0", "abc" and "8.5:2" do no harm.
    const Case cases[] = {
        {"", {{"Bad Template", 1}}},
        {"26:1;27:0", {{"Bad Template", 2}}},
        {"26:1;27:3;12:0;abc;8.5:2", {{"Added", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        clearTally();
        DataTemplate t = builtin(QStringLiteral("1: One-To-Many DNA Comparison Results"));
        t.InputColumns = QString::fromUtf8(c.map);
        ImportJob job = jobFor(t, linesOf(QStringLiteral("templates/gedmatch_one_to_many.txt"), t));
        run(job);
        EXPECT_EQ(tally(), c.outcomes);
    }
    // The tables are not emptied between the cases, so this total covers all three: the two
    // relatives of the last map and nothing from the others.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 2);
}

// The mapping rules of single lines, read through the line builder.
TEST_F(RelativeImport, LineMappingRules)
{
    // With its closing hyphen this part has 39 characters and the kit below has 38, together 77.
    // Chopping one character gives 76 and adding an "X" gives 78, the two neighbours of the
    // special length.
    const QString mhTester = QStringLiteral("D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13-");
    const QString mhKit = QStringLiteral("D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12");
    struct Case
    {
        const char* source;
        const char* map;
        QString line;
        QString key, name, error;
        double cMs = 0;
        qint64 segments = 0;
    };
    // The row with 12.9 in two columns shows how numbers are read: the total keeps 12.9, while the
    // segment count is cut to 12. Title rows and blank names still carry the key and name that
    // were read, so those are compared too.
    const Case cases[] = {
        // A MyHeritage id of exactly 77 characters gives its last 38; others are kept whole.
        {"MyHeritage", "26:1;27:2", mhTester + mhKit + "~Tove", mhKit, "Tove", ""},
        {"MyHeritage", "26:1;27:2", mhTester.chopped(1) + mhKit + "~Tove", mhTester.chopped(1) + mhKit, "Tove", ""},
        {"MyHeritage", "26:1;27:2", mhTester + "X" + mhKit + "~Tove", mhTester + "X" + mhKit, "Tove", ""},
        // Key and name from one column: the key is the filtered name, unless the name comes first.
        {"FTDNA", "26:1;27:1", "O'Brien, *Ann*", "OBrien, Ann", "O'Brien, *Ann*", ""},
        {"FTDNA", "27:1;26:1", "O'Brien, *Ann*", "O'Brien, *Ann*", "O'Brien, *Ann*", ""},
        {"FTDNA", "26:1;27:2;31:3", "K1~Name~E-mail", "K1", "Name", "Title Row"},
        {"23andMe", "26:1;27:2", "K1~display name", "K1", "display name", "Title Row"},
        {"Archived", "26:1;27:2", "matchid~Someone", "matchid", "Someone", "Title Row"},
        {"Other", "26:1;27:2;48:3;49:4", "K1~  Ann   Lee ~12.9~12.9", "K1", "Ann Lee", "", 12.9, 12},
        {"Other", "26:1;27:2", "~", "", "", "Key Blank"},
        {"Other", "26:1;27:2", "K1~", "K1", "", "Name Blank"},
        {"Other", "26:1;27:2;38:5", "K1~Ann~x~y", "", "", "Too few columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.source + QStringLiteral(" ") + c.map + QStringLiteral(" ") + c.line).toStdString());
        DataTemplate t;
        t.DataSource = QString::fromUtf8(c.source);
        t.InputColumns = QString::fromUtf8(c.map);
        // The job gets no lines, since FormatRelative is handed its line directly and takes the
        // template and options from the job.
        const ImportJob job = jobFor(t, {});
        const Relative r = ImportLoops::FormatRelative(job, c.line);
        EXPECT_EQ(r.ErrorMsg, c.error);
        // A line that is too short is turned away before its fields are compared here; the table
        // leaves key and name empty for it.
        if (c.error == QLatin1String("Too few columns"))
            continue;
        EXPECT_EQ(r.PrimaryKey, c.key);
        EXPECT_EQ(r.Relative_Name, c.name);
        EXPECT_DOUBLE_EQ(r.TotalCMS, c.cMs);
        EXPECT_EQ(r.TotalSegments, c.segments);
    }
}

// "Load Data for Primary Keys Only" as the job has it: a key stored as another key of a
// relative is passed over, a primary one is updated.
TEST_F(RelativeImport, PrimaryKeysOnly)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Data_Source) VALUES (7, 'Tove Lindahl', 3)"));
    // Relative 7 holds both keys of the fixture, but only HK0018842 is marked as primary. The
    // first line must therefore be passed over and the second must update the relative.
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey) VALUES "
                        "(3, 'QX4829173', 7, 0, 0), (3, 'HK0018842', 7, 0, 1)"));
    ImportJob job = jobFor(QStringLiteral("1: One-To-Many DNA Comparison Results"),
                           QStringLiteral("templates/gedmatch_one_to_many.txt"));
    job.Options.UsePrimaryKey = true;
    run(job);
    EXPECT_EQ(tally(), (QMap<QString, qint64>{{"Skipped Other Relative", 1}, {"Updated", 1}}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 1);
}
