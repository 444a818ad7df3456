/*
 * Runs the segment import over sample exports and hand-written lines, and checks the stored
 * segments, keys and triangulations together with the tally and the log. jobFor copies a template,
 * the options and the current profile with its kit keys into a job, so kit keys have to be in the
 * database before it is called. ImportLoops::ImportMatches then works through the lines and
 * afterwards through the triangulations, which it announces with a progress restart. Single lines
 * are tested through SegmentImport::FormatMatch, which does not need the loop. The helper methods
 * turn query results into lists of text, so one comparison covers content, number and order.
 */
#include "records/RecordFixture.h"

#include "RecordingProgress.h"

#include "app/CsvReader.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/pipeline/SegmentImport.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateLine.h"
#include "records/FalsePositive.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A segment import as the starter sets it up: the template's state, copies of the
// options, sources, regions and current profile, the log header written.
class SegmentImportTest : public RecordTest
{
protected:
    // The current profile's kit key at a source (by name), as the Profiles page stores it.
    void addKitKey(qint64 profileId, const QString& key, const QString& source)
    {
        // Call this before jobFor: the job copies the profile's keys when it is built and does not
        // see a key added later.
        exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (?, ?, ?)"),
             {profileId, key, source});
    }

    // Does more than build a value: it reads the profile from the database and writes a log
    // header. Call it after the rows and live settings the job should see are in place, and change
    // options on the returned job.
    ImportJob jobFor(const DataTemplate& t, const QStringList& lines)
    {
        ImportJob job;
        job.ImportType = Globals::eImportType::Matches;
        job.Lines = lines;
        job.CurrentTemplate = t;
        job.MatchSource = t.DataSource;
        // Taken from the map, so a line with fewer columns than the map needs can be turned away:
        // the default pasted map reads column 7, and a line of six columns is too short.
        job.ImportMinimumColumnCount = InputColumns::minimumColumnCount(t.InputColumns);
        job.isCSV = t.InputType == QLatin1String(".csv");
        // Decides where the first side of a pair comes from. With the current profile its own kit
        // and name are used; otherwise both sides have to be found in the line.
        job.UseCurrentProfile = t.ProfileLocation == QLatin1String("Use Current Profile");
        Profile p;
        p.Id = profile;
        p.ProfileName = scalar(QStringLiteral("SELECT Name FROM Profiles WHERE Id = ?"), {profile});
        // Ordered by Id, so the job lists the kit keys in the order in which they were stored.
        QueryResult keys = app().db->query(
            QStringLiteral("SELECT ProfileKey, SourceName FROM ProfileKeys WHERE ProfileId = ? ORDER BY Id"), {profile});
        // A failed query has no rows object; the test for it leaves the profile without keys
        // instead of reading through a null pointer.
        for (; keys.rows && !keys.rows->eof(); keys.rows->next())
            p.ProfileKeys << ProfileKey{-1, profile, keys.rows->text(QStringLiteral("ProfileKey")),
                                        keys.rows->text(QStringLiteral("SourceName"))};
        job.CurrentProfile = p;
        job.Options = *app().Options;
        job.SourceList = app().SourceList;
        // The false-positive regions are frozen at this point. A test that wants a region replaces
        // this snapshot on the job.
        job.FalsePositives = FalsePositiveSnapshot::take();
        app().AddToLog(QStringLiteral("Test: ") + t.Description, t.Description, App::eLogFile::Header);
        return job;
    }

    static DataTemplate builtin(const QString& description)
    {
        for (const QString& line : BuiltinTemplates::Lines(true)) {
            // The line is parsed before its description is compared, and a line that gives no
            // template is passed over.
            const std::optional<DataTemplate> t = TemplateLines::fromLine(line);
            if (t && t->Description == description)
                return *t;
        }
        ADD_FAILURE() << "no built-in template " << description.toStdString();
        return {};
    }

    // A custom paste template of the FTDNA source (positions in base pairs), current profile.
    static DataTemplate pasted(const QString& map = QStringLiteral("8:1;10:2;12:3;13:4;14:5;15:6;16:7"))
    {
        // With the default map a line reads key, name, chromosome, start, end, cM and SNPs, as in
        // "K1~Anna~1~1234567~9000000~12~900". It names one side only; the other is the current
        // profile.
        DataTemplate t;
        t.Provider = QStringLiteral("Test");
        t.DataSource = QStringLiteral("FTDNA");
        t.Description = QStringLiteral("Pasted segments");
        t.DatabaseTable = QStringLiteral("DNA Segments");
        t.InputType = QStringLiteral("Paste");
        t.ProfileLocation = QStringLiteral("Use Current Profile");
        t.InputColumns = map;
        return t;
    }

    // The fixture's data lines as the import gets them.
    static QStringList fixtureLines(const QString& name, bool header)
    {
        const QString path = QStringLiteral(KINLOOM_FIXTURES "/templates/") + name;
        QStringList lines;
        if (path.endsWith(QLatin1String(".csv"))) {
            QString error;
            EXPECT_TRUE(Csv::readFile(path, &lines, &error)) << error.toStdString();
        } else {
            lines = readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        // The header is dropped here, because the import expects nothing but data lines in a job.
        if (header && !lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // The stored segments: profile, relative, chromosome, bounds, cM, SNPs, source.
    QStringList segments()
    {
        QStringList out;
        // Joins the columns in SQL, so a row reads "Me|Anna|1|5.0-15.0|14.0|1000|2". In SQLite a
        // NULL in such a chain makes the whole text NULL, so a segment without a name shows up as
        // an empty entry. Ordering by Id keeps a widened segment at its old place and puts new
        // ones at the end.
        QueryResult r = app().db->query(QStringLiteral(
            "SELECT p.Name || '|' || m.Relative_Name || '|' || m.Chr || '|' || printf('%.1f-%.1f', m.Start_Point, "
            "m.End_Point) || '|' || m.cMs || '|' || m.SNPs || '|' || m.Match_Source FROM Matches m JOIN Profiles p ON "
            "p.Id = m.ProfileId ORDER BY m.Id"));
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->value(0).toString();
        return out;
    }

    // Every key the import stored, with the name of the relative that holds it.
    QStringList keys()
    {
        QStringList out;
        // The inner join leaves out a key whose relative is gone, so such a key shows as a missing
        // entry in the comparison.
        QueryResult r = app().db->query(QStringLiteral(
            "SELECT k.MatchKey || '=' || r.Relative_Name || '|' || k.MatchSource FROM MatchKeys k JOIN Relatives r ON "
            "r.Id = k.RelativeId ORDER BY k.Id"));
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->value(0).toString();
        return out;
    }

    QStringList triangulations()
    {
        // Lists the pairs with the relative stored first in front. "Me+Anna" and "Anna+Me" are
        // thus different entries, which the test of widened triangulations depends on.
        QStringList out;
        QueryResult r = app().db->query(QStringLiteral(
            "SELECT a.Relative_Name || '+' || b.Relative_Name || '|' || t.Chr || '|' || printf('%.1f-%.1f', "
            "t.Start_Point, t.End_Point) FROM Triangulations t JOIN Relatives a ON a.Id = t.RelativeId1 JOIN Relatives "
            "b ON b.Id = t.RelativeId2 ORDER BY t.Id"));
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->value(0).toString();
        return out;
    }

    // The import's tally of outcomes, by text.
    static QString tallyText()
    {
        // The sorted map gives the text a fixed order, whatever order the outcomes came in: "<"
        // sorts before the letters, so "< Minimum X cMs:1" stands before "Added:2". Entries with
        // the same text are summed.
        std::map<QString, qint64> sorted;
        for (const ErrorMessage& e : app().ErrorMessages)
            sorted[e.Desc] += e.Qty;
        QStringList out;
        for (const auto& [desc, qty] : sorted)
            out << desc + QLatin1Char(':') + QString::number(qty);
        return out.join(QStringLiteral(", "));
    }

    // Returns the whole log with its header, so tests look for parts of it or at its end.
    static QString logText() { return readFile(App::LogFilePath()); }
};

// One built-in template with its sample file and everything the import must leave behind. The
// setUp function gets the job after it was built, so it can change its options as well as add
// rows.
struct FixtureCase
{
    const char* description;
    const char* fixture;
    std::function<void(ImportJob&)> setUp;
    QStringList segments;
    QStringList keys;
    QStringList triangulations;
    const char* tally;
};

} // namespace

TEST_F(SegmentImportTest, BuiltinTemplatesImportTheirSampleFiles)
{
    // "Added" counts new relatives and new segments together. In the first case one relative and
    // one segment give 2; in the last, two relatives and four segments give 6. Triangulations have
    // their own text.
    const FixtureCase cases[] = {
        {"2: FTDNA Chromosome Browser File", "dnagedcom_ftdna_chromosome.csv",
         [this](ImportJob&) { addKitKey(profile, "B100", "FTDNA"); },
         {"Me|Tove Lindahl|12|40.1-52.7|14.27|3817|2"}, {"1839022=Tove Lindahl|2"}, {},
         // The profile's kit names no relative yet: the pair cannot be stored.
         "< Minimum X cMs:1, Added:2, Key1 Relative Not Found:1"},
        {"2: Import Chromosome Browser data via the Chromosome Browser File", "ftdna_chromosome_classic.csv",
         [this](ImportJob& job) {
             // The X segment of this file has 9.8 cM. A minimum of 5 lets it in, whereas the first
             // case, with the option as it stands, counts its X line as below the minimum.
             job.Options.ImportXCMS = 5;
             addKitKey(profile, "B100", "FTDNA");
             // Gives the profile's kit a relative. Without one the pair has only one known side,
             // and the triangulation ends as "Key1 Relative Not Found", as in the first case.
             addRelative("Me", "B100", 2);
         },
         {"Me|Haugen, Jr., Erling|23|120.5-131.0|9.813304|2206|2", "Me|Tove Lindahl|12|40.1-52.7|14.269812|3817|2"},
         {"B100=Me|2", "Haugen, Jr., Erling=Haugen, Jr., Erling|2", "Tove Lindahl=Tove Lindahl|2"},
         {"Me+Haugen, Jr., Erling|23|120.5-131.0", "Me+Tove Lindahl|12|40.1-52.7"},
         "Added:4, Triangulation/ICW Added:2"},
        {"Aggregate Download", "23andme_aggregate.csv", [](ImportJob&) {},
         {"Me|Maren Solvik|7|103.6-126.9|32.44|4952|1"}, {"f28319181678b705=Maren Solvik|1"}, {},
         // The relative without segment data has empty segment columns.
         "Added:2, End Point Missing:1"},
        {"Load FIA Matches with Profile Id as Key", "529andyou.csv",
         [this](ImportJob&) { addKitKey(profile, "f28319181678b705", "23andMe"); },
         {"Me|Tove Lindahl|12|40.1-52.7|14.27|3817|1"}, {"6a0d93c41be2f857=Tove Lindahl|1"}, {},
         "< Minimum X cMs:1, Added:2, Key1 Relative Not Found:1"},
        {"2. MyHeritage DNA Segments", "myheritage_segments.csv",
         [this](ImportJob&) {
             addKitKey(profile, "D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13", "MyHeritage");
             // The relative holds the same kit key as the profile, which is what lets both lines
             // store their triangulation.
             addRelative("Me", "D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13", 6);
         },
         {"Me|Erling Haugen|3|150.0-159.3|7.2|2790|6", "Me|Tove Lindahl|12|40.1-52.7|14.3|5120|6"},
         {"D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13=Me|6", "D-19E2A4C6-8B0D-4F13-9A57-6C8E0A2B4D61=Erling Haugen|6",
          "D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12=Tove Lindahl|6"},
         {"Me+Erling Haugen|3|150.0-159.3", "Me+Tove Lindahl|12|40.1-52.7"}, "Added:4, Triangulation/ICW Added:2"},
        // Both kits of the comparison belong to profiles: each line is stored under both.
        {"2: Autosomal 1-to-1 Comparison", "gedmatch_one_to_one.txt",
         [this](ImportJob&) {
             addKitKey(profile, "QX4829173", "GedMatch");
             // The second kit belongs to another profile. Two lines under two profiles make four
             // segments, but still just two triangulations, because the pair of relatives is the
             // same from either side.
             addKitKey(addProfile("Erling"), "HK0018842", "GedMatch");
         },
         {"Me|Erling Haugen|3|150.0-159.3|7.2|890|3", "Erling|Maren|3|150.0-159.3|7.2|890|3",
          "Me|Erling Haugen|12|40.1-52.7|14.3|1612|3", "Erling|Maren|12|40.1-52.7|14.3|1612|3"},
         {"HK0018842=Erling Haugen|3", "QX4829173=Maren|3"},
         {"Maren+Erling Haugen|3|150.0-159.3", "Maren+Erling Haugen|12|40.1-52.7"},
         "Added:6, Triangulation/ICW Added:2"},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Empties the tables so that the cases do not see each other's rows. What refers to
        // relatives goes before the relatives, and the extra profile that a case may have added
        // goes last.
        exec("DELETE FROM Triangulations");
        exec("DELETE FROM Matches");
        exec("DELETE FROM RelativeToProfile");
        exec("DELETE FROM RelativeLinks");
        exec("DELETE FROM MatchKeys");
        exec("DELETE FROM Relatives");
        exec("DELETE FROM ProfileKeys");
        exec("DELETE FROM Profiles WHERE Id <> ?", {profile});
        // The job is built twice for a reason. The first one gives setUp options to change, but
        // its profile was copied before setUp added the kit keys. The second is built after that
        // and supplies the profile with its keys and the lines; the changed options stay in the
        // first.
        ImportJob job;
        const DataTemplate t = builtin(QString::fromUtf8(c.description));
        job = jobFor(t, {});
        c.setUp(job);
        const ImportJob prepared = jobFor(t, fixtureLines(QString::fromUtf8(c.fixture), t.HasHeaderRow));
        job.Lines = prepared.Lines;
        job.CurrentProfile = prepared.CurrentProfile;
        RecordingProgress progress;
        ImportLoops::ImportMatches(job, progress);

        EXPECT_EQ(segments(), c.segments);
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(triangulations(), c.triangulations);
        EXPECT_EQ(tallyText(), QString::fromUtf8(c.tally));
        // Each line makes one step, whether it was stored or turned away.
        EXPECT_EQ(progress.steps.count("DNA Segments"), job.Lines.size());
        // The restart gives the number of steps still to come, and the triangulation pass must
        // make exactly that many. The number covers pairs that are tried, including those that
        // cannot be stored; with no restart there must be no such steps.
        EXPECT_EQ(progress.steps.count("Triangulations"), progress.restarts.isEmpty() ? 0 : progress.restarts.first());
        EXPECT_TRUE(dialogsSeam.messages.isEmpty()) << dialogsSeam.texts().join('\n').toStdString();
    }
}

TEST_F(SegmentImportTest, TheLogNamesEveryRejectionWithItsLineAndTheChromosomesUpdated)
{
    const DataTemplate t = builtin(QStringLiteral("2: Import Chromosome Browser data via the Chromosome Browser File"));
    ImportJob job = jobFor(t, fixtureLines(QStringLiteral("ftdna_chromosome_classic.csv"), true));
    // Needed for the X line of the sample to be stored, which the entry for chromosome 23 below
    // depends on.
    job.Options.ImportXCMS = 5;
    // Two lines that must fail for different reasons: the first ends at 90000 base pairs, which is
    // below 0.1 megabases and counts as no end point, and the second ends at 90 million, far
    // beyond chromosome 21.
    job.Lines << QStringLiteral("Maren Solvik~Anna Berg~7~1000000~90000~12~900")
              << QStringLiteral("Maren Solvik~Anna Berg~21~40000000~90000000~12~900");
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);

    EXPECT_TRUE(tallyText().contains(QStringLiteral("Invalid Start/End Point:1"))) << tallyText().toStdString();
    EXPECT_FALSE(segments().join(QLatin1Char(' ')).contains(QStringLiteral("Anna Berg")));

    // The list has 23 places, and chromosome n is at index n - 1: the 1 at index 11 stands for
    // chromosome 12 and the one at index 22 for 23. The two rejected lines leave chromosomes 7 and
    // 21 at 0.
    EXPECT_EQ(job.ChrUpdates, QVector<qint64>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const QString log = logText();
    // A rejected line is logged with its reason in front and its columns as they were read, each
    // quoted and followed by a comma. The positions are still in base pairs here.
    EXPECT_TRUE(log.contains("\"End Point Missing\",\"Maren Solvik\",\"Anna Berg\",\"7\",\"1000000\",\"90000\",\"12\",\"900\",\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("\"Invalid Start/End Point\",\"Maren Solvik\",\"Anna Berg\",\"21\",\"40000000\",\"90000000\",\"12\",\"900\",\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Chromosomes Updated:  12:1  23:1  \r\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("\"Added\"")) << "successes are written only with their log option";
}

// Lines through a pasted FTDNA template (positions in base pairs) for the current profile,
// whose FTDNA kit is "B100".
TEST_F(SegmentImportTest, FormatMatchRejectsWhatCannotBeStored)
{
    // Has to come before the jobs are built, as each of them copies the profile's kit.
    addKitKey(profile, "B100", "FTDNA");
    struct Case
    {
        const char* name;
        const char* line;
        const char* error;
        // The fields are filled by position, so a case that needs a tweak must write out the map
        // again even when it is the usual one.
        const char* map = "8:1;10:2;12:3;13:4;14:5;15:6;16:7";
        std::function<void(ImportJob&)> tweak = {};
    };
    // Replaces the job's snapshot with one region from 10 to 20 million base pairs, which wholly
    // covers the segment from 11 to 19 million used below. It is built with the current profile's
    // id.
    const auto region = [this](ImportJob& job) {
        job.FalsePositives = std::make_shared<const FalsePositiveSnapshot>(
            QVector<FalsePositive>{FalsePositive(1, profile, 10e6, 20e6, -1)}, app().SourceList);
    };
    // One reason is reported per line, so the order of the checks shows: a bad chromosome wins
    // over bad positions, and blank keys win over both. Many rows come in pairs around a limit: 7
    // cM passes and 6.99 does not, an end at 48129895 fits chromosome 21 and one at 49100000 does
    // not. An SNP count of 0 passes although 199 is too few. Numbers too large to read count as
    // missing or too small, not as huge.
    const Case cases[] = {
        {"accepted", "K1~Anna~1~1234567~9000000~12~900", ""},
        {"too few columns", "K1~Anna~1~1234567~9000000~12", "Too few columns"},
        {"X is 23", "K1~Anna~x~1234567~9000000~12~900", ""},
        {"98 is 23", "K1~Anna~98~1234567~9000000~12~900", ""},
        {"Y", "K1~Anna~Y~1234567~9000000~12~900", "Invalid Chromosome"},
        {"24", "K1~Anna~24~1234567~9000000~12~900", "Invalid Chromosome"},
        {"chrX", "K1~Anna~chrX~1234567~9000000~12~900", "Invalid Chromosome"},
        {"empty chromosome", "K1~Anna~~1234567~9000000~12~900", "Invalid Chromosome"},
        {"end below 0.1 Mb", "K1~Anna~1~1234567~99999~12~900", "End Point Missing"},
        // Segments no chromosome can hold.
        {"start at the end", "K1~Anna~1~9000000~9000000~12~900", "Invalid Start/End Point"},
        {"start above the end", "K1~Anna~1~9000000~1234567~12~900", "Invalid Start/End Point"},
        {"negative start", "K1~Anna~1~-1234567~9000000~12~900", "Invalid Start/End Point"},
        {"negative end", "K1~Anna~1~-9000000~-1234567~12~900", "Invalid Start/End Point"},
        {"end beyond chromosome 21", "K1~Anna~21~1234567~49100000~12~900", "Invalid Start/End Point"},
        {"end of chromosome 21 in build 37", "K1~Anna~21~1234567~48129895~12~900", ""},
        {"end of X in build 38", "K1~Anna~X~150000000~156040895~12~900", ""},
        {"end of chromosome 2 in build 37", "K1~Anna~2~1234567~243199373~12~900", ""},
        {"cM beyond chromosome 21", "K1~Anna~21~1234567~40000000~80~900", "Invalid Start/End Point"},
        {"cM of a whole chromosome 1", "K1~Anna~1~1234567~249000000~281.5~900", ""},
        {"negative cM", "K1~Anna~1~1234567~9000000~-12~900", "Invalid Start/End Point"},
        {"a bad chromosome speaks first", "K1~Anna~0~9000000~1234567~12~900", "Invalid Chromosome"},
        {"no keys speak last", "~Anna~1~9000000~1234567~12~900", "Key fields blank", "8:1;12:3;13:4;14:5;15:6;16:7"},
        {"no keys", "~Anna~1~1234567~9000000~12~900", "Key fields blank", "8:1;12:3;13:4;14:5;15:6;16:7"},
        {"all three: the last check speaks", "~~0~1~0~12~900", "Key fields blank"},
        {"cM at the minimum", "K1~Anna~1~1234567~9000000~7~900", ""},
        {"cM below the minimum", "K1~Anna~1~1234567~9000000~6.99~900", "< Minimum cMs"},
        {"X below both minimums", "K1~Anna~X~1234567~9000000~4~900", "< Minimum X cMs", "8:1;10:2;12:3;13:4;14:5;15:6;16:7",
         [](ImportJob& job) { job.Options.ImportXCMS = 5; }},
        {"X below the autosomal minimum", "K1~Anna~X~1234567~9000000~6~900", "< Minimum cMs",
         "8:1;10:2;12:3;13:4;14:5;15:6;16:7", [](ImportJob& job) { job.Options.ImportXCMS = 5; }},
        {"SNPs below the minimum", "K1~Anna~1~1234567~9000000~12~199", "< Minimum SNPs"},
        {"no SNP count", "K1~Anna~1~1234567~9000000~12~0", ""},
        {"false-positive region", "K1~Anna~1~11000000~19000000~12~900", "False Positive Region",
         "8:1;10:2;12:3;13:4;14:5;15:6;16:7", region},
        {"false positives wanted", "K1~Anna~1~11000000~19000000~12~900", "", "8:1;10:2;12:3;13:4;14:5;15:6;16:7",
         [region](ImportJob& job) {
             // The region stays in the job, so the accepted result is due to the option alone.
             region(job);
             job.Options.ImportFalsePositives = true;
         }},
        // The line's separator inside a name shifts every later column.
        {"~ inside a field", "K1~Anna~Berg~1~1234567~9000000~12~900", "Invalid Chromosome"},
        {"huge chromosome", "K1~Anna~99999999999999999999~1234567~9000000~12~900", "Invalid Chromosome"},
        {"huge end point", "K1~Anna~1~1234567~1e999~12~900", "End Point Missing"},
        {"huge cM", "K1~Anna~1~1234567~9000000~1e999~900", "< Minimum cMs"},
        {"column 0", "K1~Anna~1~1234567~9000000~12~900", "Bad Template", "8:1;10:2;12:0;13:4;14:5;15:6;16:7"},
        {"negative column", "K1~Anna~1~1234567~9000000~12~900", "Bad Template", "8:1;10:2;12:-3;13:4;14:5;15:6;16:7"},
        {"empty column", "K1~Anna~1~1234567~9000000~12~900", "Bad Template", "8:1;10:2;12:;13:4;14:5;15:6;16:7"},
        {"no current profile", "K1~Anna~1~1234567~9000000~12~900", "No profile selected",
         "8:1;10:2;12:3;13:4;14:5;15:6;16:7", [](ImportJob& job) { job.CurrentProfile.reset(); }},
        {"unused code at column 0", "K1~Anna~1~1234567~9000000~12~900", "", "36:0;8:1;10:2;12:3;13:4;14:5;15:6;16:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job per case keeps a tweak, such as the removed profile, from reaching the next
        // one. The tweak has to follow, since it changes the finished job.
        ImportJob job = jobFor(pasted(QString::fromUtf8(c.map)), {});
        if (c.tweak)
            c.tweak(job);
        const Match m = SegmentImport::FormatMatch(job, QString::fromUtf8(c.line));
        EXPECT_EQ(m.ErrorMsg, QString::fromUtf8(c.error));
    }

    // Shows the conversions on an accepted line: the chromosome 7.9 is cut to 7, blanks around and
    // inside the name close up, and the base pairs become megabases with one decimal, so 1234567
    // is 1.2.
    const Match m = SegmentImport::FormatMatch(jobFor(pasted(), {}), QStringLiteral("K1~ Anna  Berg ~7.9~1234567~9000000~12~900"));
    EXPECT_EQ(m.Chr, 7);
    EXPECT_DOUBLE_EQ(m.Start_Point, 1.2);
    EXPECT_DOUBLE_EQ(m.End_Point, 9.0);
    EXPECT_EQ(m.MatchSource, 2);
    EXPECT_EQ(m.ProfileId1, profile);
    // The second side is a relative from the line and not a profile, which -1 marks.
    EXPECT_EQ(m.ProfileId2, -1);
    EXPECT_EQ(m.MatchKey1, "B100") << "the profile's own kit";
    EXPECT_EQ(m.RelativeName1, "Me");
    EXPECT_EQ(m.MatchKey2, "K1");
    EXPECT_EQ(m.RelativeName2, "Anna Berg");
}

TEST_F(SegmentImportTest, KeysAndNamesFollowTheirSourcesRules)
{
    // Each id has 38 characters. Joined by a hyphen they make 77, the length at which both kits
    // are taken out; joined directly they make 76, and the whole text stays one key.
    const QString tester = QStringLiteral("D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13");
    const QString match = QStringLiteral("D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12");
    struct Case
    {
        const char* name;
        const char* source;
        const char* map;
        QString line;
        QString key1, name1, key2;
        bool gedMatchKits = false;
    };
    // Where key and name share a column, the order in the map decides about the key. With the key
    // first it becomes "OBrien, Anna" like the name; with the name first it stays "O'Brien,
    // *Anna". The kit is appended to a name only when the option is on and the source is GedMatch,
    // so the last case has the option but no kit in its name.
    const Case cases[] = {
        {"77 characters give both kits", "MyHeritage", "9:1;12:2;13:3;14:4;15:5",
         tester + "-" + match + "~1~1000000~9000000~12", "D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13", "",
         "D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12"},
        {"76 characters are one key", "MyHeritage", "9:1;12:2;13:3;14:4;15:5",
         tester + match + "~1~1000000~9000000~12", "", "", tester + match},
        {"a 23andMe profile address gives its id", "23andMe", "8:1;12:2;13:3;14:4;15:5",
         "HTTPS://you.23andme.com/profile/f28319181678b705/~1~1000000~9000000~12", "f28319181678b705", "", ""},
        {"key and name of one column are filtered alike", "FTDNA", "8:1;10:1;12:2;13:3;14:4;15:5",
         "O'Brien, *Anna~1~1000000~9000000~12", "OBrien, Anna", "OBrien, Anna", ""},
        {"a name before its key leaves the key", "FTDNA", "10:1;8:1;12:2;13:3;14:4;15:5",
         "O'Brien, *Anna~1~1000000~9000000~12", "O'Brien, *Anna", "OBrien, Anna", ""},
        {"GEDmatch kit added to the name", "GedMatch", "8:1;10:2;12:3;13:4;14:5;15:6", "QX4829173~*Erling~1~1000000~9000000~12",
         "QX4829173", "Erling (QX4829173)", "", true},
        {"the kit only for GEDmatch", "FTDNA", "8:1;10:2;12:3;13:4;14:5;15:6", "QX4829173~*Erling~1~1000000~9000000~12",
         "QX4829173", "Erling", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataTemplate t = pasted(QString::fromUtf8(c.map));
        t.DataSource = QString::fromUtf8(c.source);
        // Makes the first side come from the line. With the current profile in use, its own kit
        // and name would fill key1 and name1, and these rules could not be seen.
        t.ProfileLocation = QStringLiteral("Find Profile in File");
        ImportJob job = jobFor(t, {});
        job.Options.AddGedMatchKits = c.gedMatchKits;
        const Match m = SegmentImport::FormatMatch(job, c.line);
        EXPECT_EQ(m.ErrorMsg, "");
        EXPECT_EQ(m.MatchKey1, c.key1);
        EXPECT_EQ(m.RelativeName1, c.name1);
        EXPECT_EQ(m.MatchKey2, c.key2);
        // For this source the id taken from the address is also kept as the family tree.
        if (QString::fromUtf8(c.source) == "23andMe")
            EXPECT_EQ(m.RelativeData.Family_Tree, "f28319181678b705");
    }
}

TEST_F(SegmentImportTest, OverlapsMergeTouchingSegmentsAddAndAFailedMergeFindsTheDuplicate)
{
    const qint64 anna = addRelative("Anna", "K1", 2);
    addSegment(anna, 1, 5.0, 10.0, 12, 900, 2);
    // The first line, 9.0 to 15.0, overlaps the stored 5.0 to 10.0 and widens it to 5.0 to 15.0
    // with the larger cM and SNP values. The second lies apart from it. The third begins exactly
    // where the stored segment on chromosome 2 ends, and touching is not overlapping, so it
    // becomes a row of its own.
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~9000000~15000000~14~1000", "K1~Anna~1~20000000~30000000~8~700",
                                      "K1~Anna~2~10000000~15000000~8~700"});
    exec("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, SNPs, Match_Source, Side) "
         "VALUES (?, ?, 2, 5.0, 10.0, 9, 800, 2, '?')",
         {profile, anna});
    // The insert above gives no Relative_Name, and a NULL there would blank the whole entry in
    // segments().
    exec("UPDATE Matches SET Relative_Name = 'Anna'");
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    EXPECT_EQ(segments(), QStringList({"Me|Anna|1|5.0-15.0|14.0|1000|2", "Me|Anna|2|5.0-10.0|9.0|800|2",
                                       "Me|Anna|1|20.0-30.0|8.0|700|2", "Me|Anna|2|10.0-15.0|8.0|700|2"}));
    EXPECT_EQ(tallyText(), "Added:2, Match Merged:1");
    // Chromosome 1 had both a merge and an addition, yet its entry is 1.
    EXPECT_EQ(job.ChrUpdates.at(0), 1);
    EXPECT_EQ(job.ChrUpdates.at(1), 1);
    // The summary counts the relative's segments once they are all in.
    EXPECT_EQ(scalar("SELECT Segments || '|' || DNA_Shared FROM RelativeToProfile WHERE RelativeId = ?", {anna}),
              "4|39.0");

    // A merge that cannot write its row leaves the segment to the duplicate test.
    app().ErrorMessages.clear();
    // Makes updates of Matches fail. The next line, 6.0 to 9.0, lies inside the stored 5.0 to
    // 15.0, so a merge is tried and cannot be written. The segment must then be reported as a
    // duplicate and not be added as a fifth row.
    failOn("UPDATE", "Matches");
    ImportJob again = jobFor(pasted(), {"K1~Anna~1~6000000~9000000~10~500"});
    ImportLoops::ImportMatches(again, progress);
    EXPECT_EQ(count("SELECT count(*) FROM Matches"), 4);
    EXPECT_EQ(tallyText(), "Duplicate:1");
}

TEST_F(SegmentImportTest, ALineMergesIntoWhatTheLinesBeforeItStoredOrWidened)
{
    const qint64 anna = addRelative("Anna", "K1", 2);
    addSegment(anna, 1, 5.0, 10.0, 12, 900, 2);
    exec("UPDATE Matches SET Relative_Name = 'Anna'");
    // The lines depend on each other. Once the first has widened the stored segment to 15.0, the
    // second only touches it and is added; the third falls within that new segment and merges. On
    // chromosome 2 the first line is added and its repetition merges. That makes two additions and
    // three merges.
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~9000000~15000000~14~1000", // widens the stored one to 15.0
                                      "K1~Anna~1~15000000~16000000~9~800",  // touches it: a segment of its own
                                      "K1~Anna~1~15500000~15600000~8~700",  // within the one before
                                      "K1~Anna~2~1000000~2000000~8~700", "K1~Anna~2~1000000~2000000~8~700"});
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    // The segment from 15.0 to 16.0 keeps its 9 cM and 800 SNPs after the merge, because the line
    // merged into it brings smaller values.
    EXPECT_EQ(segments(), QStringList({"Me|Anna|1|5.0-15.0|14.0|1000|2", "Me|Anna|1|15.0-16.0|9.0|800|2",
                                       "Me|Anna|2|1.0-2.0|8.0|700|2"}));
    EXPECT_EQ(tallyText(), "Added:2, Match Merged:3");

    // Positions given in megabases are compared as shown, with one decimal: 14.96 starts
    // at 15.0 and 10.04 ends at 10.0, so both only touch the stored 10.0 to 15.0.
    for (Sources& source : app().SourceList)
        if (source.Name == QLatin1String("FTDNA"))
            source.DivideBasePairs = false;
    addSegment(anna, 3, 10.0, 15.0, 12, 900, 2);
    exec("UPDATE Matches SET Relative_Name = 'Anna'");
    app().ErrorMessages.clear();
    // Built after the sources were switched to megabases, as the job takes its own copy of the
    // list.
    ImportJob shown = jobFor(pasted(), {"K1~Anna~3~14.96~20~9~800", "K1~Anna~3~4~10.04~9~800"});
    ImportLoops::ImportMatches(shown, progress);
    EXPECT_EQ(tallyText(), "Added:2");
    // The stored segment and the two that only touch it once their positions are rounded.
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Chr = 3"), 3);
    // Puts the shared source list back to base pairs.
    for (Sources& source : app().SourceList)
        if (source.Name == QLatin1String("FTDNA"))
            source.DivideBasePairs = true;
}

TEST_F(SegmentImportTest, ASegmentCarriesItsRelativesNameAsTheLineBeforeItLeftIt)
{
    // The total cM column makes every line rewrite its relative; replacing data, a later
    // line's name replaces the stored one, and the segments after it carry the new name.
    ImportJob job = jobFor(pasted(QStringLiteral("8:1;10:2;12:3;13:4;14:5;15:6;16:7;48:8")),
                           {"K9~Tove Berg~1~1000000~9000000~12~900~40", "K9~Tove Lindahl~2~1000000~9000000~12~900~40",
                            "K9~Tove Lindahl~3~1000000~9000000~12~900~40"});
    // Lets a later line overwrite the name that is already stored, which is what the second line
    // here does.
    job.Options.ReplaceData = true;
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    // The first segment was written while the relative was still called "Tove Berg" and is not
    // renamed afterwards. The second line changes the relative before its own segment is written,
    // so the new name is on it already.
    EXPECT_EQ(segments(), QStringList({"Me|Tove Berg|1|1.0-9.0|12.0|900|2", "Me|Tove Lindahl|2|1.0-9.0|12.0|900|2",
                                       "Me|Tove Lindahl|3|1.0-9.0|12.0|900|2"}));
    EXPECT_EQ(keys(), QStringList({"K9=Tove Lindahl|2"}));
}

TEST_F(SegmentImportTest, ATriangulationWidensTheFirstStoredRowOfItsPairOnTheChromosome)
{
    // The profile's kit and a relative holding the same key must both exist, or the lines would
    // have no first side to pair with Anna.
    addKitKey(profile, "B100", "FTDNA");
    const qint64 me = addRelative("Me", "B100", 2);
    const qint64 anna = addRelative("Anna", "K1", 2);
    const char* insert = "INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, "
                         "cMs) VALUES (?, ?, 2, ?, ?, ?, ?)";
    // The rows are put in so that age and order of the pair disagree: the oldest one has Anna
    // first, while the lines produce the pair with the profile's relative first. The row in the
    // line's own order must be the one that is widened.
    exec(insert, {anna, me, 1, 4.0, 6.0, 2.0}); // the other order, older
    exec(insert, {me, anna, 1, 5.5, 7.0, 3.0}); // the line's own order comes first
    exec(insert, {me, anna, 2, 1.0, 2.0, 4.0});
    // On chromosome 1 the stored 5.5 to 7.0 grows to 9.0 and then to 12.0. On chromosome 2 the
    // range from 3.0 to 4.0 does not reach the stored 1.0 to 2.0 and becomes a new row, which the
    // next line widens to 5.0. Unlike segments, triangulations that merely touch are joined.
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~6000000~9000000~10~900", "K1~Anna~2~3000000~4000000~8~700",
                                      "K1~Anna~2~4000000~5000000~8~700", "K1~Anna~1~9000000~12000000~8~700",
                                      "K1~Anna~3~1000000~2000000~8~700"});
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    // A row added or widened by one line is what the next line of the pair finds.
    EXPECT_EQ(triangulations(), (QStringList{"Anna+Me|1|4.0-6.0", "Me+Anna|1|5.5-12.0", "Me+Anna|2|1.0-2.0",
                                             "Me+Anna|2|3.0-5.0", "Me+Anna|3|1.0-2.0"}));
    // The inner query sorts first, so the values come in the order of the rows. The widened row on
    // chromosome 1 shows 10: the largest of 3, 10 and 8, not their sum.
    EXPECT_EQ(scalar("SELECT group_concat(cMs, ' ') FROM (SELECT cMs FROM Triangulations ORDER BY Id)"),
              "2.0 10.0 4.0 8.0 8.0");
    // The five segments are all new, because those on one chromosome only touch. Of the five
    // triangulations two are new rows and three are updates.
    EXPECT_EQ(tallyText(), "Added:5, Triangulation/ICW Added:2, Triangulation/ICW Updated:3");
}

TEST_F(SegmentImportTest, ASegmentWhoseRelativeCannotBeWrittenIsRejectedWithTheWritersReason)
{
    // Makes the insertion of a relative fail, so that the segment has nobody to belong to. It must
    // then be refused with the database's reason and not be stored without a relative.
    failOn("INSERT", "Relatives");
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~1000000~9000000~12~900"});
    RecordingProgress progress;
    onImportThread([&] { ImportLoops::ImportMatches(job, progress); });
    EXPECT_EQ(count("SELECT count(*) FROM Matches"), 0);
    // The reason itself contains a colon; the last 1 is the quantity that tallyText appends.
    EXPECT_EQ(tallyText(), "Database Error: injected failure:1");
    EXPECT_TRUE(logText().contains("\"Database Error: injected failure\",\"K1\",\"Anna\",\"1\"")) << logText().toStdString();

    // The injected failure has not been lifted, so the outcome "New Relative Skipped" also shows
    // that no insertion was tried once adding relatives is turned off.
    ImportJob off = jobFor(pasted(), {"K2~Berit~1~1000000~9000000~12~900"});
    off.Options.ImportAddRelatives = false;
    ImportLoops::ImportMatches(off, progress);
    EXPECT_EQ(tallyText(), "New Relative Skipped:1");
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE RelativeId = -1 OR RelativeId IS NULL"), 0);
}

namespace {

// A main window whose Relative page fails when told about a new relative.
class FailingMain : public RecordingMain
{
public:
    // Stands for an exception that comes out of the user-interface side in the middle of storing a
    // segment.
    void setResetRelativeList() override { throw std::runtime_error("page gone"); }
};

} // namespace

TEST_F(SegmentImportTest, AFailureInsideTheStoreIsInvalidDataForThatSegmentOnly)
{
    // A local object whose address is given to app(), so the usual seam has to be put back before
    // the test ends and the object goes away.
    FailingMain failing;
    app().setMainSeam(&failing);
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~1000000~9000000~12~900", "K1~Anna~2~1000000~9000000~12~900"});
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    app().setMainSeam(&mainSeam);
    // The first line creates the relative, then fails when the page is told, and its segment is
    // lost. The second finds the relative already there, has nothing to announce and stores its
    // segment. One relative and one segment make the 2.
    EXPECT_EQ(tallyText(), "Added:2, Invalid Data:1");
    EXPECT_TRUE(logText().contains("\"Invalid Data\",\"K1\",\"Anna\",\"1\"")) << logText().toStdString();
    EXPECT_EQ(segments(), QStringList({"Me|Anna|2|1.0-9.0|12.0|900|2"}));
}

TEST_F(SegmentImportTest, TheWorkerReadsOnlyTheJob)
{
    addKitKey(profile, "B100", "FTDNA");
    // The job is built first, while the live settings are still the usual ones; the changes below
    // are made once it has its copies.
    ImportJob job = jobFor(pasted(), {"K1~Anna~1~1000000~9000000~12~900", "K1~Anna~23~1000000~9000000~12~900"});
    // What the user-interface side holds meanwhile has no say.
    mainSeam.profile = -1;
    // Would turn away both lines, which have 12 cM each, if the live option were consulted.
    app().Options->ImportCMS = 100;
    app().Options->ImportAddRelatives = false;
    app().SourceList.clear();
    app().FalsePositives.clear();
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    EXPECT_EQ(segments(), QStringList({"Me|Anna|1|1.0-9.0|12.0|900|2", "Me|Anna|23|1.0-9.0|12.0|900|2"}));
    // The summary belongs to the job's profile and not to the -1 of the live side. It counts 1
    // although two segments are stored, one of them on chromosome 23.
    EXPECT_EQ(scalar("SELECT ProfileId || '|' || Segments FROM RelativeToProfile"), QString::number(profile) + "|1");
}

TEST_F(SegmentImportTest, AnEmptyColumnMapIsReportedOnce)
{
    ImportJob job = jobFor(pasted(QString()), {"K1~Anna~1~1000000~9000000~12~900", "K2~Berit~1~1000000~9000000~12~900"});
    RecordingProgress progress;
    ImportLoops::ImportMatches(job, progress);
    // There are two lines but one report, since no line can be read without a map.
    EXPECT_EQ(tallyText(), "Bad Template:1");
    EXPECT_EQ(count("SELECT count(*) FROM Matches"), 0);
    // The list still has its 23 places, all at zero, so code that reads it by chromosome finds
    // what it expects.
    EXPECT_EQ(job.ChrUpdates, QVector<qint64>(23, 0));
}

TEST_F(SegmentImportTest, AStopKeepsWhatWasStoredAndEndsAtOnce)
{
    addKitKey(profile, "B100", "FTDNA");
    addRelative("Me", "B100", 2);
    // Four relatives with five chromosomes each make 20 lines, ordered by relative. The seventh is
    // therefore the second line of K1, and the twentieth is the fifth of K3.
    QStringList lines;
    for (int r = 0; r < 4; ++r)
        for (int chr = 1; chr <= 5; ++chr)
            lines << QStringLiteral("K%1~Person %1~%2~1000000~9000000~12~900").arg(r).arg(chr);
    struct Case
    {
        const char* name;
        qint64 stopAfter;
        qint64 segments;
        const char* lastLine;
        const char* keyInHand; // the relative of the last line, whose summary counts its segments
        qint64 summary;
    };
    // In the first case the seventh line is stored, its step sets the stop, and the same line is
    // logged as aborted. In the second the 20 lines are through, and the stop comes with the first
    // triangulation, which is step 21.
    const Case cases[] = {
        {"among the lines", 7, 7, "K1~Person 1~2~1000000~9000000~12~900", "K1", 2},
        {"among the triangulations", 21, 20, "K3~Person 3~5~1000000~9000000~12~900", "K3", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only segments and triangulations are removed. The relatives and keys of the first case
        // stay, so the second case finds them in place.
        exec("DELETE FROM Triangulations");
        exec("DELETE FROM Matches");
        ImportJob job = jobFor(pasted(), lines);
        RecordingProgress progress;
        progress.stopAfter = c.stopAfter;
        onImportThread([&] { ImportLoops::ImportMatches(job, progress); });

        EXPECT_FALSE(app().db->inTransaction()) << "the batch in hand is committed";
        EXPECT_EQ(count("SELECT count(*) FROM Matches"), c.segments);
        // The steps beyond the lines are triangulations: 7 - 7 gives none in the first case, 21 -
        // 20 gives one in the second.
        EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), c.stopAfter - c.segments);
        EXPECT_EQ(progress.steps.size(), c.stopAfter);
        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
        const QString log = logText();
        // Builds the expected entry from the line itself by turning each "~" into the quotes and
        // comma that the log puts between columns.
        const QString aborted = "\"Import Aborted\",\"" + QString::fromUtf8(c.lastLine).split('~').join("\",\"") + "\",\r\n";
        EXPECT_TRUE(log.endsWith(aborted)) << log.toStdString();
        EXPECT_FALSE(log.contains("Chromosomes Updated")) << "an aborted import ends at once";
        // The relative in hand must have its summary written despite the stop: 2 segments for K1
        // after seven lines, 5 for K3 after all twenty.
        EXPECT_EQ(count("SELECT Segments FROM RelativeToProfile r JOIN MatchKeys k ON k.RelativeId = r.RelativeId "
                        "WHERE k.MatchKey = ?",
                        {c.keyInHand}),
                  c.summary);
    }
}
