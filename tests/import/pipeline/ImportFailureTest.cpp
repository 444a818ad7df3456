#include "LinkImportFixture.h"

#include "import/pipeline/ImportBatch.h"
#include "import/pipeline/ImportLoops.h"

#include <QRegularExpression>

namespace {

// Imports on a disk that fills up: the connection may grow only by so many pages, which
// fails a write with SQLITE_FULL as a full disk does.
class ImportFailureTest : public LinkImportTest
{
protected:
    void SetUp() override
    {
        LinkImportTest::SetUp();
        // Several batches even in a short import.
        ImportBatch::LinesStandIn = 50;
    }
    void TearDown() override
    {
        ImportBatch::LinesStandIn = 0;
        LinkImportTest::TearDown();
    }

    void leaveRoom(qint64 pages)
    {
        const qint64 used = count(QStringLiteral("PRAGMA page_count"));
        exec(QStringLiteral("PRAGMA max_page_count = %1").arg(used + pages));
    }
    void makeRoom() { exec(QStringLiteral("PRAGMA max_page_count = 1073741823")); }

    void restartLog()
    {
        app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
    }

    // The lines a failure of that cause says were stored; -1 when the text is none.
    static qint64 storedLines(const QString& failure, const QString& cause = QStringLiteral("The disk is full"))
    {
        if (failure == cause + QStringLiteral(": no lines were stored"))
            return 0;
        const QRegularExpression after(QStringLiteral("^%1: lines after ([0-9,]+) were not stored$")
                                           .arg(QRegularExpression::escape(cause)));
        const QRegularExpressionMatch m = after.match(failure);
        return m.hasMatch() ? m.captured(1).remove(QLatin1Char(',')).toLongLong() : -1;
    }

    qint64 loggedAs(const QString& outcome) const
    {
        return outcomes().filter(QRegularExpression(QStringLiteral("^\"%1\",").arg(outcome))).size();
    }

    // A pasted segment template of the current profile: key, name, chromosome, start and
    // end in base pairs, cM, SNPs.
    ImportJob segmentJob(const QStringList& lines)
    {
        ImportJob job = mapJob(QStringLiteral("FTDNA"), QStringLiteral("8:1;10:2;12:3;13:4;14:5;15:6;16:7"), lines);
        job.CurrentTemplate.ProfileLocation = QStringLiteral("Use Current Profile");
        job.ImportType = Globals::eImportType::Matches;
        job.UseCurrentProfile = true;
        job.Options.ImportAddRelatives = true;
        job.CurrentProfile = currentProfile();
        return job;
    }

    Profile currentProfile() const
    {
        Profile p;
        p.Id = profile;
        p.ProfileName = QStringLiteral("Me");
        return p;
    }

    // Three segments of each relative, on chromosomes 1 to 3: batches of 50 lines end
    // inside a relative's lines.
    static QStringList segmentLines(int n)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("K%1~Person number %1 of the test~%2~1000000~9000000~20~1000")
                         .arg(i / 3, 5, 10, QLatin1Char('0'))
                         .arg(i % 3 + 1);
        return lines;
    }

    // Relatives whose shared-cM summary does not count their stored segments.
    qint64 staleSummaries()
    {
        return count(QStringLiteral(
            "SELECT count(*) FROM (SELECT RelativeId, count(*) AS n FROM Matches GROUP BY RelativeId) m "
            "LEFT JOIN RelativeToProfile p ON p.RelativeId = m.RelativeId WHERE p.Segments IS NOT m.n"));
    }
};

TEST_F(ImportFailureTest, ASegmentImportStoppedByAFullDiskCountsOnlyWhatItStoredAndAReimportCompletesIt)
{
    const QStringList lines = segmentLines(600);
    leaveRoom(30);
    ImportJob job = segmentJob(lines);
    run(ImportLoops::ImportMatches, job);

    const qint64 stored = storedLines(job.Failure);
    ASSERT_GT(stored, 0) << job.Failure.toStdString();
    EXPECT_LT(stored, lines.size()) << "the disk filled half-way";
    // The lines stored are the segments stored, and with the relatives they added what the
    // summary, the log and the history count.
    const qint64 relatives = count(QStringLiteral("SELECT count(*) FROM Relatives"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), stored);
    EXPECT_EQ(relatives, (stored + 2) / 3);
    EXPECT_EQ(tally(QStringLiteral("Added")), stored + relatives);
    EXPECT_EQ(app().RecordsAdded, stored + relatives);
    EXPECT_EQ(loggedAs(QStringLiteral("Added")), stored + relatives);
    EXPECT_EQ(staleSummaries(), 0);
    qint64 perChromosome = 0;
    for (qint64 n : std::as_const(job.ChrUpdates))
        perChromosome += n;
    EXPECT_EQ(perChromosome, stored);
    // The refused writes are not each an outcome: the failure is said once.
    EXPECT_EQ(tally(QStringLiteral("Import Failed")), 1);
    EXPECT_TRUE(outcomes().filter(QStringLiteral("Database Error")).isEmpty());
    EXPECT_TRUE(outcomes().contains(QStringLiteral("\"Import Failed\",\"%1\",").arg(job.Failure)));
    EXPECT_TRUE(outcomes().last().startsWith(QStringLiteral("Chromosomes Updated:  ")));

    makeRoom();
    restartLog();
    ImportJob again = segmentJob(lines);
    run(ImportLoops::ImportMatches, again);
    EXPECT_TRUE(again.Failure.isEmpty()) << again.Failure.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), lines.size());
    EXPECT_EQ(tally(QStringLiteral("Match Merged")), stored); // the segments stored before
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), lines.size() / 3);
    EXPECT_EQ(staleSummaries(), 0);
}

// Every import kind that commits in batches stops at the first refused write with what
// its committed batches stored, and nothing of the batch in hand.
TEST_F(ImportFailureTest, EveryBatchedImportStopsAtAFullDiskWithOnlyItsCommittedRows)
{
    const qint64 ftdna = 2;
    constexpr int kLines = 300;
    QStringList keys;
    for (int i = 0; i <= kLines; ++i)
        keys << QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
    const qint64 first = addRelative(QStringLiteral("First"), keys.first(), ftdna);
    for (int i = 1; i <= kLines; ++i)
        addRelative(QStringLiteral("Relative ") + keys.at(i), keys.at(i), ftdna);

    struct Case
    {
        const char* name;
        Globals::eImportType type;
        const char* map;
        std::function<QString(int)> line;
        const char* table;
        std::function<void(ImportJob&, ImportProgress&)> loop;
    };
    const QString longName = QStringLiteral("a name long enough to fill the free room of a page soon");
    const std::vector<Case> cases = {
        {"relatives", Globals::eImportType::Relatives, "26:1;27:2",
         [&](int i) { return QStringLiteral("N%1~%2 %1").arg(i).arg(longName); }, "Relatives",
         ImportLoops::ImportRelatives},
        {"segment triangulations", Globals::eImportType::Triangulations, "20:1;21:2;22:3;23:4;24:5;25:6",
         [&](int i) { return keys.at(i - 1) + QLatin1Char('~') + keys.at(i) + QStringLiteral("~5~10~20~8"); },
         "Triangulations", ImportLoops::ImportTriangulations},
        {"ICWs", Globals::eImportType::ICWs, "18:1;19:2",
         [&](int i) { return keys.at(i - 1) + QLatin1Char('~') + keys.at(i); }, "Triangulations",
         ImportLoops::ImportTriangulations},
        {"one relative's pasted triangulations", Globals::eImportType::RelativeTriangulations, "21:1;22:3;23:4;24:5;25:6",
         [&](int i) { return keys.at(i) + QStringLiteral("~x~5~10~20~8"); }, "Triangulations",
         ImportLoops::ImportRelativeTriangulations},
        {"relatives' trees", Globals::eImportType::Ahnentafels, "1:1;2:2;3:3;6:4",
         [&](int i) { return keys.at(i) + QStringLiteral("~1~") + longName + QStringLiteral("~Oslo"); }, "Ahnentafel",
         ImportLoops::ImportAhnentafels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRoom();
        restartLog();
        const QString countRows = QStringLiteral("SELECT count(*) FROM ") + QLatin1String(c.table);
        const qint64 before = count(countRows);
        QStringList lines;
        for (int i = 1; i <= kLines; ++i)
            lines << c.line(i);
        ImportJob job = mapJob(QStringLiteral("FTDNA"), QString::fromLatin1(c.map), lines);
        job.ImportType = c.type;
        job.RelativeId = first;
        job.CurrentProfile = currentProfile();
        job.Options.ImportAddRelatives = true;
        leaveRoom(0);
        run(c.loop, job);

        const qint64 stored = storedLines(job.Failure);
            ASSERT_GE(stored, 0) << "failure: " << job.Failure.toStdString() << ", rows: " << count(countRows) - before;
        EXPECT_LT(stored, kLines);
        EXPECT_EQ(count(countRows) - before, stored);
        EXPECT_EQ(tally(QStringLiteral("Added")), stored);
        EXPECT_EQ(loggedAs(QStringLiteral("Added")), stored);
        EXPECT_EQ(tally(QStringLiteral("Import Failed")), 1);
    }
}

// A commit that fails (here a deferred key check, as a disk that fills only at the commit
// would) takes back the batch's rows and the outcomes already reported for them.
TEST_F(ImportFailureTest, AFailedCommitTakesBackTheBatchAndItsOutcomes)
{
    exec(QStringLiteral("CREATE TABLE Parent (Id INTEGER PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE Child (ParentId INTEGER REFERENCES Parent(Id) DEFERRABLE INITIALLY DEFERRED)"));
    exec(QStringLiteral("CREATE TRIGGER orphan AFTER INSERT ON Relatives WHEN (SELECT count(*) FROM Relatives) > 75 "
                        "BEGIN INSERT INTO Child VALUES (-1); END"));
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("N%1~Person %1").arg(i);
    ImportJob job = mapJob(QStringLiteral("FTDNA"), QStringLiteral("26:1;27:2"), lines);
    job.CurrentProfile = currentProfile();
    run(ImportLoops::ImportRelatives, job);

    const qint64 stored = storedLines(job.Failure, QStringLiteral("The database could not be written (FOREIGN KEY "
                                                                  "constraint failed)"));
    ASSERT_GT(stored, 0) << job.Failure.toStdString();
    EXPECT_LE(stored, 75);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), stored);
    EXPECT_EQ(tally(QStringLiteral("Added")), stored);
    EXPECT_EQ(loggedAs(QStringLiteral("Added")), stored);
    EXPECT_EQ(app().CheckForErrors(), 1) << "only the failure itself";
}

} // namespace
