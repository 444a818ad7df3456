#include "ui/UiTestSupport.h"

#include "import/pipeline/widgets/ImportSummary.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "ui/ImportRun.h"
#include "ui/CustomControls.h"
#include "ui/ImportThread.h"
#include "gate/Yield.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Loop = std::function<void(ImportJob&, ImportProgress&)>;

// Holds a stand-in loop on the worker until the test lets it go or the import is stopped;
// after a generous bound it lets go by itself, so a fault shows as a failure, not a hang.
class Gate
{
public:
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    void wait(const ImportProgress& progress)
    {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::unique_lock lock(m_mutex);
        while (!m_open && !progress.StopRequested() && std::chrono::steady_clock::now() < bound)
            m_cv.wait_for(lock, std::chrono::milliseconds(2));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Plays the user while a question is open: the hook runs inside the question, as a user's
// modal box would run the event loop, before the scripted answer is given.
class AskingDialogs : public UiDialogs
{
public:
    std::function<void(const MessageRequest&)> whileOpen;
    int message(const MessageRequest& request) override
    {
        if (whileOpen && request.buttons.size() > 1)
            whileOpen(request);
        return UiDialogs::message(request);
    }
};

std::atomic<qint64> g_clock{0};

class ImportRunTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setDialogSeam(&asking);
        ASSERT_TRUE(openDatabase());
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Al', 1)"));
        main->SetCurrentProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
        g_clock = 1'000'000;
        ImportRun::ClockStandIn = [] { return g_clock.load(); };
    }

    void TearDown() override
    {
        main->ImportData()->Stop();
        main->ImportData()->wait();
        ImportRun::LoopStandIn = nullptr;
        ImportRun::ClockStandIn = nullptr;
        MainWindowTest::TearDown();
    }

    // Starts an import of n lines from the Import menu's road: the log header, the lines,
    // the progress set-up, the worker running the stand-in loop.
    void start(qint64 n, Loop loop)
    {
        app().AddToLog(QString(), Title, App::eLogFile::Header);
        main->Lines = QStringList(n, QStringLiteral("kit~name~1~2"));
        main->ImportType = static_cast<qint64>(Globals::eImportType::Matches);
        ImportRun::LoopStandIn = std::move(loop);
        main->ProgressSetup(n);
        ASSERT_FALSE(main->myPagePanel()->isEnabled());
        ASSERT_TRUE(main->StartImport());
    }

    // Waits for the end of the import, then lets a record still in flight arrive.
    bool waitForEnd()
    {
        const bool ended = QTest::qWaitFor([&] { return main->myPagePanel()->isEnabled(); }, 30000);
        settle();
        return ended && !main->ImportData()->isActive();
    }

    // Delivers what was posted, also from inside a handler (as a modal box's own event
    // loop would).
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    qint64 closingLines() const
    {
        return readFile(App::LogFilePath()).count(QStringLiteral("-----   Finished at "));
    }

    static void steps(ImportProgress& p, qint64 n, qint64 msEach = 100)
    {
        for (qint64 i = 0; i < n; ++i) {
            g_clock += msEach;
            p.ProgressUpdate(QStringLiteral("DNA Segments"));
        }
    }

    const QString Title = QStringLiteral("FTDNA: Segments");
    AskingDialogs asking;
};

TEST_F(ImportRunTest, ProgressRateFollowsTheLineCountAndRecordsAreTimedNotCounted)
{
    const struct
    {
        qint64 n;
        qint64 rate;
    } rates[] = {{0, 1}, {1000, 1}, {1999, 1}, {2000, 2}, {2999, 2}, {1000000, 1000}};
    for (const auto& r : rates) {
        main->ProgressSetup(r.n);
        EXPECT_EQ(main->ProgressRate, r.rate) << r.n;
        EXPECT_EQ(main->Progress, 0);
        EXPECT_EQ(main->ProgressMax, r.n);
    }

    // Records follow the rate, and at most one per 100 ms of the clock however fast the
    // lines go.
    const struct
    {
        qint64 n;
        qint64 msPerLine;
        int records;
        const char* end;
    } runs[] = {
        {1000, 100, 1000, "Processed 1,000 of 1,000"},
        {2000, 100, 1000, "Processed 2,000 of 2,000"},
        {2999, 100, 1499, "Processed 2,999 of 2,999"},
        {1000, 30, 250, "Processed 1,000 of 1,000"},
        {1000, 0, 1, "Processed 1,000 of 1,000"},
    };
    for (const auto& r : runs) {
        std::atomic<int> progressRecords{0};
        const auto counter = QObject::connect(
            main->ImportData(), &ImportThread::UserInterfaceUpdate, main->ImportData(),
            [&](const QVariantMap& record) {
                if (record.contains(QStringLiteral("MainProgressBar")))
                    ++progressRecords;
            },
            Qt::DirectConnection);
        start(r.n, [&](ImportJob&, ImportProgress& p) { steps(p, r.n, r.msPerLine); });
        ASSERT_TRUE(waitForEnd()) << r.n;
        QObject::disconnect(counter);
        EXPECT_EQ(progressRecords.load(), r.records) << r.n << " lines, " << r.msPerLine << " ms";
        EXPECT_EQ(status(), QLatin1String(r.end));
        EXPECT_EQ(asking.texts().last(), QStringLiteral("Import complete"));
    }
}

TEST_F(ImportRunTest, StatusLineShowsTheCountsAndTheSkippedOnes)
{
    const struct
    {
        const char* type;
        bool hasType;
        qint64 progress, max, skipped;
        const char* text;
    } cases[] = {
        {"DNA Segments", true, 1234, 5000, 0, "DNA Segments Processed 1,234 of 5,000"},
        {"ICWs", true, 10, 20, 3, "ICWs Processed 10 of 20   Skipped: 3   -   ESC to Abort"},
        {"Relatives", true, 1, 1, 2, "Relatives Processed 1   Skipped: 2   -   ESC to Abort"},
        {"Relatives", true, 1, 1, 0, "Relatives Processed 1 of 1"},
        {"", false, 5, 9, 1500, "Processed 5 of 9   Skipped: 1,500   -   ESC to Abort"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportRun::StatusText(QLatin1String(c.type), c.hasType, c.progress, c.max, c.skipped),
                  QLatin1String(c.text));

    // During an import the line is rebuilt from the counters and the tally as they are.
    Gate gate;
    start(3, [&](ImportJob&, ImportProgress& p) {
        app().AddToLog(QStringLiteral("Too few columns"), QStringLiteral("kit~name"), App::eLogFile::Outcome);
        steps(p, 1);
        gate.wait(p);
        steps(p, 2);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status() == QStringLiteral("DNA Segments Processed 1 of 3   Skipped: 1   -   ESC to Abort"); },
        30000))
        << status().toStdString();
    gate.release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(status(), QStringLiteral("Processed 3 of 3"));
}

TEST_F(ImportRunTest, WorkerReadsTheCopiesTakenAtTheStart)
{
    main->MatchSource = QStringLiteral("FTDNA");
    main->ImportMinimumColumnCount = 4;
    main->isCSV = true;
    main->UseCurrentProfile = true;
    main->ImportRelativeId = 42;
    app().Options->PauseImport = 0;
    Gate gate;
    ImportJob seen;
    qint64 linesSeen = -1;
    start(2, [&](ImportJob& job, ImportProgress& p) {
        gate.wait(p);
        seen = job;
        linesSeen = job.Lines.size();
    });
    // What the user side changes meanwhile does not reach the worker.
    main->MatchSource = QStringLiteral("GedMatch");
    main->ImportRelativeId = 7;
    main->CurrentProfile.reset();
    app().Options->PauseImport = 9;
    gate.release();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(seen.ImportType, Globals::eImportType::Matches);
    EXPECT_EQ(linesSeen, 2);
    EXPECT_EQ(seen.MatchSource, QStringLiteral("FTDNA"));
    EXPECT_EQ(seen.ImportMinimumColumnCount, 4);
    EXPECT_TRUE(seen.isCSV);
    EXPECT_EQ(seen.RelativeId, 42);
    ASSERT_TRUE(seen.CurrentProfile);
    EXPECT_EQ(seen.CurrentProfile->Id, 1);
    EXPECT_EQ(seen.Options.PauseImport, 0);
    EXPECT_TRUE(seen.FalsePositives);
    EXPECT_TRUE(main->Lines.isEmpty());
}

TEST_F(ImportRunTest, EscapeYesAbortsOnceAndTheLateFinishIsPassedOver)
{
    Gate gate;
    std::atomic<bool> waiting{false};
    QVector<QVariantMap> posted;
    std::mutex postedLock;
    QObject::connect(
        main->ImportData(), &ImportThread::UserInterfaceUpdate, main->ImportData(),
        [&](const QVariantMap& record) {
            std::lock_guard lock(postedLock);
            posted << record;
        },
        Qt::DirectConnection);
    start(1000, [&](ImportJob&, ImportProgress& p) {
        steps(p, 400);
        waiting = true;
        gate.wait(p);
        // The loop notices the stop between two lines and returns.
        if (!p.StopRequested())
            steps(p, 600);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.load(); }, 30000));

    asking.answers = {QStringLiteral("Yes")};
    main->escapePressed();
    ASSERT_FALSE(asking.messages.isEmpty());
    EXPECT_EQ(asking.messages.last().title, QStringLiteral("Abort Import?"));
    EXPECT_EQ(asking.messages.last().text, QStringLiteral("Stop data import?"));
    EXPECT_EQ(asking.messages.last().informative,
              QStringLiteral("If yes, then not all of the import records will be processed."));
    EXPECT_TRUE(main->ImportData()->StopRequested());
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(main->ESCHit);

    EXPECT_EQ(asking.texts().count(QStringLiteral("Import aborted")), 1);
    EXPECT_EQ(asking.texts().count(QStringLiteral("Import complete")), 0) << "the worker's finish came too late";
    EXPECT_EQ(closingLines(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 1);
    EXPECT_EQ(status(), QStringLiteral("Processed 1,000 of 1,000")) << "the total, whatever count was reached";

    // A record of that import arriving during the next one is passed over as well.
    QVariantMap oldFinish;
    {
        std::lock_guard lock(postedLock);
        ASSERT_FALSE(posted.isEmpty());
        oldFinish = posted.last();
    }
    ASSERT_TRUE(oldFinish.contains(QStringLiteral("Finish")));
    Gate second;
    start(1, [&](ImportJob&, ImportProgress& p) {
        second.wait(p);
        steps(p, 1);
    });
    main->ImportData_UserInterfaceUpdate(oldFinish);
    EXPECT_FALSE(main->myPagePanel()->isEnabled());
    EXPECT_EQ(closingLines(), 0) << "the second import's log is open";
    second.release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(closingLines(), 1);
    EXPECT_EQ(asking.texts().count(QStringLiteral("Import complete")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 2);
}

TEST_F(ImportRunTest, EscapeNoLetsTheImportGoOnAndAnInactiveProgramIgnoresTheKey)
{
    Gate gate;
    start(2, [&](ImportJob&, ImportProgress& p) {
        steps(p, 1);
        gate.wait(p);
        steps(p, 1);
    });

    app().IsAppActive = false;
    main->escapePressed();
    EXPECT_TRUE(asking.messages.isEmpty());
    app().IsAppActive = true;

    asking.answers = {QStringLiteral("No")};
    main->escapePressed();
    ASSERT_EQ(asking.messages.size(), 1);
    EXPECT_FALSE(main->ImportData()->StopRequested());
    EXPECT_FALSE(main->ESCHit);
    settle();
    EXPECT_TRUE(main->ImportData()->isActive());
    EXPECT_FALSE(main->myPagePanel()->isEnabled());

    gate.release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(asking.texts().last(), QStringLiteral("Import complete"));
    EXPECT_EQ(main->Progress, 2);
}

TEST_F(ImportRunTest, PauseQuestionComesAfterItsMinutesAndNoWaitsAsLongAgain)
{
    app().Options->PauseImport = 5;
    Gate answered;
    std::atomic<int> phase{0};
    start(10, [&](ImportJob&, ImportProgress& p) {
        steps(p, 1, 60'000);      // one minute in: no question
        steps(p, 1, 4 * 60'000);  // five minutes since the set-up: the question
        phase = 1;
        answered.wait(p);
        steps(p, 1, 4 * 60'000);  // four minutes after the answer: none
        steps(p, 1, 60'000);      // five: the question again
        phase = 2;
        answered.wait(p);
    });
    asking.answers = {QStringLiteral("No"), QStringLiteral("No")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return asking.messages.size() == 1; }, 30000));
    EXPECT_EQ(asking.messages[0].title, QStringLiteral("Abort Import?"));
    EXPECT_EQ(phase.load(), 1);
    answered.release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(asking.messages.size(), 3) << asking.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asking.texts().last(), QStringLiteral("Import complete"));

    // With no pause minutes nothing is ever asked.
    app().Options->PauseImport = 0;
    asking.messages.clear();
    start(3, [&](ImportJob&, ImportProgress& p) { steps(p, 3, 60 * 60'000); });
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(asking.texts(), QStringList{QStringLiteral("Import complete")});
}

TEST_F(ImportRunTest, PauseQuestionHoldsTheFinishUntilAnsweredAndYesAborts)
{
    app().Options->PauseImport = 1;
    // "No": the worker finishes while the question is open; the end waits for the answer.
    start(2, [&](ImportJob&, ImportProgress& p) { steps(p, 2, 60'000); });
    bool checkedInside = false;
    asking.whileOpen = [&](const MessageRequest&) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main->ImportData()->isActive(); }, 30000));
        settle();
        EXPECT_FALSE(main->myPagePanel()->isEnabled()) << "no end from inside the question";
        EXPECT_EQ(closingLines(), 0);
        checkedInside = true;
    };
    asking.answers = {QStringLiteral("No")};
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(checkedInside);
    EXPECT_EQ(asking.texts().count(QStringLiteral("Stop data import?")), 1);
    EXPECT_EQ(asking.texts().last(), QStringLiteral("Import complete"));
    EXPECT_EQ(closingLines(), 1);

    // "Yes": the worker is stopped and the import ends once, as aborted.
    asking.whileOpen = nullptr;
    asking.messages.clear();
    std::atomic<bool> stopSeen{false};
    start(5, [&](ImportJob&, ImportProgress& p) {
        steps(p, 1, 60'000);
        Gate never;
        never.wait(p);
        stopSeen = p.StopRequested();
    });
    asking.answers = {QStringLiteral("Yes")};
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(stopSeen.load());
    EXPECT_EQ(asking.texts(), (QStringList{QStringLiteral("Stop data import?"), QStringLiteral("Import aborted")}));
    EXPECT_EQ(closingLines(), 1);
    EXPECT_EQ(status(), QStringLiteral("Processed 5 of 5"));
}

TEST_F(ImportRunTest, EndClosesTheLogShowsTheSummaryThenRecordsTheImportAndFreesThePages)
{
    app().SearchOn = true;
    main->DetailedList()->SourceIndex = 4;
    start(3, [&](ImportJob&, ImportProgress& p) {
        app().AddToLog(QStringLiteral("Added"), QStringLiteral("a~1"), App::eLogFile::Outcome);
        app().AddToLog(QStringLiteral("Added"), QStringLiteral("b~2"), App::eLogFile::Outcome);
        app().AddToLog(QStringLiteral("Too few columns"), QStringLiteral("c"), App::eLogFile::Outcome);
        steps(p, 3);
    });
    QStringList rows;
    asking.modalScripts.push_back([&](QWidget* w) {
        auto* summary = qobject_cast<ImportSummary*>(w);
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->windowTitle(), Title);
        EXPECT_TRUE(summary->btnShowLog()->isEnabled());
        const QAbstractItemModel* list = summary->ErrorList()->model();
        for (int r = 0; r < list->rowCount(); ++r)
            rows << list->index(r, 0).data().toString() + QLatin1Char('=') + list->index(r, 1).data().toString();
        // The log is closed before the summary; the history row and the pages come after.
        EXPECT_EQ(closingLines(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 0);
        EXPECT_FALSE(main->myPagePanel()->isEnabled());
    });
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Added=2"), QStringLiteral("Too few columns=1")}));
    EXPECT_TRUE(asking.modalScripts.empty());
    EXPECT_GE(asking.beeps, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList WHERE ProfileId = 1 AND TemplateName = ? AND "
                                   "Added = 2"),
                    {Title}),
              1);
    EXPECT_EQ(status(), QStringLiteral("Processed 3 of 3"));
    EXPECT_FALSE(app().SearchOn);
    EXPECT_EQ(main->DetailedList()->SourceIndex, -1);
    EXPECT_TRUE(app().ErrorMessages.isEmpty());
    EXPECT_TRUE(app().Summary.isNull());

    // An import without a title (started from a page, no log header) adds no history row.
    app().ImportTitle.clear();
    main->Lines = {QStringLiteral("x")};
    ImportRun::LoopStandIn = [](ImportJob&, ImportProgress& p) { p.ProgressUpdate(QStringLiteral("Triangulations")); };
    main->ProgressSetup(1);
    ASSERT_TRUE(main->StartImport());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 1);
}

// What the worker cannot show it posts: a stopped import's failure is told once at its end
// in place of "Import complete", and a log that refuses its lines is told once while the
// import runs, both on the user-interface thread.
TEST_F(ImportRunTest, AFailedImportAndARefusedLogAreEachToldOnceByTheUserInterfaceThread)
{
    const QString failure = QStringLiteral("The disk is full: lines after 100 were not stored");
    std::atomic<bool> onWorker{false};
    start(3, [&](ImportJob& job, ImportProgress& p) {
        onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        app().TellLogWriteFailure(QStringLiteral("No space left on device"));
        steps(p, 2);
        job.Failure = failure;
        app().AddToLog(QStringLiteral("Import Failed"), failure, App::eLogFile::Outcome);
    });
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(onWorker.load());
    EXPECT_EQ(asking.texts(), (QStringList{QStringLiteral("The import log could not be written (No space left on device)."),
                                           failure}));
    EXPECT_EQ(asking.modalWindows.size(), 1) << "the summary of what was stored";
    EXPECT_EQ(closingLines(), 1);
}

// The import's end that arrives while another command runs one of its steps (a secondary
// window saving a pedigree) waits for that command to end: its log line, summary and pointer
// reset come after it, never inside it.
TEST_F(ImportRunTest, AnEndArrivingWhileAnotherCommandRunsAStepWaitsForThatCommand)
{
    std::atomic<bool> release = false;
    start(3, [&](ImportJob&, ImportProgress&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    {
        const Yield::Busy command(QStringLiteral("Saving the pedigree"));
        release = true;
        ASSERT_TRUE(main->ImportData()->wait(QDeadlineTimer(30000)));
        {
            // A step whose loop turns, and so delivers what the worker posted.
            const Yield::EveryTime turns;
            EXPECT_TRUE(app().db->query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                       "WHERE i < 5000) SELECT count(*) FROM n"))
                            .hasRows());
        }
        settle();
        EXPECT_FALSE(main->myPagePanel()->isEnabled()) << "the import ended inside the command";
        EXPECT_EQ(closingLines(), 0);
        EXPECT_TRUE(asking.modalWindows.empty());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(closingLines(), 1);
}

} // namespace
