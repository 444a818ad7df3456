#include "ui/QueuedInput.h"
#include "ui/UiTestSupport.h"
#include "ui/StatementThreads.h"
#include "ui/WindowPaint.h"
#include "ui/WindowSystemWaits.h"

#include "app/Database.h"
#include "pages/relative/RelativeContainer.h"
#include "shared/Deletes.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// A statement of some hundred thousand steps, and its answer.
const QString kLongCount = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT count(*) FROM n");

// The status line's text at each of its paints.
class StatusPaints : public QObject
{
public:
    explicit StatusPaints(QLabel* status) : m_status(status) { status->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_status && event->type() == QEvent::Paint)
            texts << m_status->text();
        return false;
    }

    // The paints that showed the running statement.
    QStringList ofStatement(const QString& caption) const
    {
        return texts.filter(caption + QStringLiteral(" \u2026"));
    }

    QStringList texts;

private:
    QLabel* m_status;
};

class LongStatementTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Long.sqlite")));
        showMain();
    }

    // Runs the work inside a command, without and then under a hold, on a test clock moved
    // by the statements (and what the work moves it by): for at least five seconds of it the
    // window system's events wait no longer than `longest`, and meanwhile no input, timer or
    // posted work of the program runs.
    void expectWindowSystemRead(qint64 msecs, qint64 longest, const std::function<void(WindowSystemWaits&)>& work)
    {
        main->myPagePanel()->SetValue(Main::AboutIndex);
        for (bool held : {false, true}) {
            SCOPED_TRACE(held ? "under a hold" : "without a hold");
            bool timerRan = false, laterRan = false, firedDuring = true, ranDuring = true;
            QTimer due;
            due.setSingleShot(true);
            due.setInterval(0);
            QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
            WindowSystemWaits waits(msecs);
            {
                const Yield::Busy command(QStringLiteral("Working"));
                std::optional<Yield::Hold> hold;
                if (held)
                    hold.emplace();
                due.start();
                Yield::later(main.get(), [&] { laterRan = true; });
                QueuedInput::click(main->btnProfiles());
                work(waits);
                EXPECT_GE(waits.now(), 5000);
                EXPECT_LE(waits.longest(), longest) << waits.reads() << " reads";
                firedDuring = timerRan;
                ranDuring = laterRan;
            }
            EXPECT_FALSE(firedDuring);
            EXPECT_FALSE(ranDuring);
            EXPECT_EQ(main->myPagePanel()->Value(), Main::AboutIndex) << "the click was dropped";
            QApplication::processEvents();
            EXPECT_TRUE(timerRan && laterRan);
        }
    }

    qint64 longCount()
    {
        const QueryResult r = app().db->query(kLongCount);
        return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
    }
};

TEST_F(LongStatementTest, ACommandsStatementStepsAsideWhileNoTimerAndNoPostedWorkOfTheProgramRuns)
{
    const Yield::EveryTime reports;
    StatementThreads threads;
    bool timerRan = false, firedInside = true;
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(0);
    QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
    QStringList order;
    bool ranInside = false;
    StatusPaints paints(main->Status());
    {
        const Yield::StatementProgress command(*app().db, QStringLiteral("Counting"));
        EXPECT_TRUE(Yield::Busy::running());
        due.start();
        // Work of another command, posted before the statement and while it runs (from the
        // report it paints), in that order.
        Yield::later(main.get(), [&] { order << "first"; ranInside = ranInside || Yield::Busy::running(); });
        bool posted = false;
        WindowPaint::StatusTexts painted(main->Status(), [&](const QString& text) {
            if (posted || !text.startsWith(QStringLiteral("Counting \u2026")))
                return;
            posted = true;
            Yield::later(main.get(), [&] { order << "second"; ranInside = ranInside || Yield::Busy::running(); });
        });
        EXPECT_EQ(longCount(), 20000);
        EXPECT_TRUE(posted);
        firedInside = timerRan;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::processEvents();
        EXPECT_TRUE(order.isEmpty()) << "posted work waits for the command's end";
    }
    EXPECT_FALSE(firedInside);
    EXPECT_EQ(threads.of("WITH RECURSIVE"), std::make_pair(0, 1)) << "the statement stepped aside";
    EXPECT_GT(paints.ofStatement(QStringLiteral("Counting")).size(), 1) << paints.texts.join(u'|').toStdString();
    EXPECT_EQ(status(), App::NoticeText());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"first", "second"}));
    EXPECT_FALSE(ranInside);
    EXPECT_TRUE(timerRan);

    // Once it has gone, statements run in place and unreported, and posted work runs at once.
    paints.texts.clear();
    EXPECT_EQ(longCount(), 20000);
    EXPECT_EQ(threads.of("WITH RECURSIVE"), std::make_pair(1, 1));
    EXPECT_TRUE(paints.texts.isEmpty());
    Yield::later(main.get(), [&] { order << "third"; });
    QApplication::processEvents();
    EXPECT_EQ(order.size(), 3);
}

// A page's reads step aside though no command runs, so a disk that stalls them leaves the
// window painting; nothing else of the program runs meanwhile and nothing is clicked, and
// once they are done statements run in place again.
TEST_F(LongStatementTest, APagesReadsStepAsideOutsideACommandAndLetNothingElseRunMeanwhile)
{
    main->myPagePanel()->SetValue(Main::AboutIndex);
    StatementThreads threads;
    bool laterRan = false, ranDuring = true, timerRan = false, firedDuring = true;
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(0);
    QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
    {
        const Yield::EveryTime reports;
        const Yield::ReadsAside reads;
        EXPECT_FALSE(Yield::Busy::running());
        due.start();
        Yield::later(main.get(), [&] { laterRan = true; });
        QueuedInput::click(main->btnProfiles());
        EXPECT_EQ(longCount(), 20000);
        ranDuring = laterRan;
        firedDuring = timerRan;
        EXPECT_EQ(main->myPagePanel()->Value(), Main::AboutIndex) << "a click reached the window during the read";
    }
    EXPECT_EQ(threads.of("WITH RECURSIVE"), std::make_pair(0, 1)) << "the read stepped aside";
    EXPECT_FALSE(ranDuring);
    EXPECT_FALSE(firedDuring);
    QApplication::processEvents();
    EXPECT_TRUE(laterRan && timerRan);
    EXPECT_EQ(longCount(), 20000);
    EXPECT_EQ(threads.of("WITH RECURSIVE"), std::make_pair(1, 1));
}

// Every kind of statement of a command steps aside, also when its work holds the event loop
// off (a merge inside a clean-up routine), and a short one without a turn of the loop.
TEST_F(LongStatementTest, EveryStatementOfACommandStepsAsideAlsoUnderAHold)
{
    exec(QStringLiteral("CREATE TABLE Written (x)"));
    StatementThreads threads;
    const std::function<void()> kinds[] = {
        [] { EXPECT_FALSE(app().db->exec(QStringLiteral("INSERT INTO Written VALUES (1)")).failed()); },
        [] { EXPECT_GT(app().db->insert(QStringLiteral("INSERT INTO Written VALUES (2)"), {}), 0); },
        [] { EXPECT_TRUE(app().db->query(QStringLiteral("SELECT count(*) FROM Written")).hasRows()); },
        [] { EXPECT_FALSE(app().db->execScript(QStringLiteral("UPDATE Written SET x = x; UPDATE Written SET x = x")).failed()); },
    };
    for (bool held : {false, true}) {
        const Yield::Busy command(QStringLiteral("Writing"));
        std::optional<Yield::Hold> hold;
        if (held)
            hold.emplace();
        for (const auto& run : kinds)
            run();
    }
    EXPECT_EQ(threads.of("INSERT"), std::make_pair(0, 4));
    EXPECT_EQ(threads.of("SELECT count"), std::make_pair(0, 2));
    EXPECT_EQ(threads.of("UPDATE"), std::make_pair(0, 4));
    // A failure stepped aside is the caller's as before.
    {
        const Yield::Busy command(QStringLiteral("Writing"));
        const DbError e = app().db->exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        EXPECT_TRUE(e.failed());
        const DbError constraint = app().db->exec(QStringLiteral("SELECT abs(-9223372036854775807 - 1)"));
        EXPECT_TRUE(constraint.failed());
        EXPECT_TRUE(constraint.message.contains(QStringLiteral("overflow"))) << constraint.message.toStdString();
    }
}

// A command's loop of short statements (each relative of a source deleted, each merge of a
// clean-up under its hold) reads the window system's events twice a second, as a long
// statement's loop does, and still takes no input and runs no timer or posted work.
TEST_F(LongStatementTest, ALoopOfShortStatementsReadsTheWindowSystemTwiceASecondAlsoUnderAHold)
{
    exec(QStringLiteral("CREATE TABLE Written (x)"));
    expectWindowSystemRead(100, 500, [](WindowSystemWaits&) { // every statement takes 100 ms
        for (int i = 1; i <= 50; ++i) {
            ASSERT_FALSE(app().db->exec(QStringLiteral("INSERT INTO Written VALUES (?)"), {i}).failed());
            Yield::progress(i, 50);
        }
    });
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Written")), 100);
}

// The rows of a streamed read are stepped on the user-interface thread, where only the
// statement's own report (SQLite's progress handler) comes between them: it answers the
// window system on the cadence it paints, also under a hold.
TEST_F(LongStatementTest, AStatementSteppedInPlaceReadsTheWindowSystemAsItPaintsAlsoUnderAHold)
{
    qint64 rows = 0;
    expectWindowSystemRead(10, 600, [&](WindowSystemWaits& waits) { // every row takes 10 ms
        sqlite3_create_function(
            app().db->handle(), "elapse", 1, SQLITE_UTF8, &waits,
            [](sqlite3_context* c, int, sqlite3_value**) {
                static_cast<WindowSystemWaits*>(sqlite3_user_data(c))->elapse();
                sqlite3_result_int(c, 1);
            },
            nullptr, nullptr);
        const Yield::StatementProgress reading(*app().db, QStringLiteral("Reading"), 100);
        const DbError e = app().db->stream(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                           "SELECT elapse(i) FROM n"),
            {}, [&](const StreamRow&) { return ++rows > 0; });
        sqlite3_create_function(app().db->handle(), "elapse", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(e.failed()) << e.message.toStdString();
    });
    EXPECT_EQ(rows, 2000);
}

TEST_F(LongStatementTest, ALongStatementPaintsTheWindowAgainBetweenItsReports)
{
    WindowPaint::Probe probe(main.get(), main->Status());
    QApplication::processEvents(); // the patch's own first paint
    const Yield::EveryTime reports;
    {
        const Yield::StatementProgress command(*app().db, QStringLiteral("Counting"));
        EXPECT_EQ(longCount(), 20000);
    }
    // No event ran until the statement ended: the patch was painted from inside it, more
    // than once, with the statement's report in the status line.
    EXPECT_GE(probe.showing(QStringLiteral("Counting \u2026")).size(), 2) << probe.paints.join(u'|').toStdString();
}

// Inside Qt's own handling of a widget (a highlighter's pass) the window runs nothing: a
// statement stepped there neither paints nor turns the loop.
TEST_F(LongStatementTest, UnderAStillAStatementPaintsNothingFromInsideItself)
{
    WindowPaint::Probe probe(main.get(), main->Status());
    QApplication::processEvents();
    const Yield::EveryTime reports;
    const Yield::StatementProgress command(*app().db, QStringLiteral("Counting"));
    const Yield::Still still;
    const qsizetype before = probe.paints.size();
    EXPECT_EQ(longCount(), 20000);
    EXPECT_EQ(probe.paints.size(), before);
}

TEST_F(LongStatementTest, AnInnerReporterShowsItsStageAndLeavesTheOuterOneReporting)
{
    const Yield::EveryTime reports;
    StatusPaints paints(main->Status());
    const Yield::StatementProgress outer(*app().db, QStringLiteral("Outer work"));
    {
        const Yield::StatementProgress inner(*app().db, QStringLiteral("Inner work"));
        EXPECT_EQ(longCount(), 20000);
    }
    EXPECT_FALSE(paints.ofStatement(QStringLiteral("Inner work")).isEmpty());
    EXPECT_TRUE(paints.ofStatement(QStringLiteral("Outer work")).isEmpty());
    paints.texts.clear();
    // The same connection still reports, under the outer caption again.
    EXPECT_EQ(longCount(), 20000);
    EXPECT_FALSE(paints.ofStatement(QStringLiteral("Outer work")).isEmpty());
    EXPECT_TRUE(paints.ofStatement(QStringLiteral("Inner work")).isEmpty());
    EXPECT_TRUE(Yield::StatementProgress::active());
}

TEST_F(LongStatementTest, AStatementOfAPrivateConnectionReportsAndItsHandlerGoesWithTheReporter)
{
    const Yield::EveryTime reports;
    Database own;
    ASSERT_EQ(own.openInMemory(), Database::OpenStatus::Ok);
    StatusPaints paints(main->Status());
    {
        const Yield::StatementProgress command(own.handle(), QStringLiteral("Checking"));
        EXPECT_TRUE(own.query(kLongCount).hasRows());
    }
    EXPECT_FALSE(paints.ofStatement(QStringLiteral("Checking")).isEmpty());
    EXPECT_FALSE(Yield::StatementProgress::active());
    paints.texts.clear();
    EXPECT_TRUE(own.query(kLongCount).hasRows());
    EXPECT_TRUE(paints.texts.isEmpty());
}

TEST_F(LongStatementTest, TheDefragRepaintsTheWindowWhileItRunsDropsWhatIsTypedOrClickedAndAnswersACloseAfterIt)
{
    exec(QStringLiteral("CREATE TABLE Filler (Data BLOB)"));
    exec(QStringLiteral("INSERT INTO Filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                        "SELECT randomblob(100) FROM n"));
    exec(QStringLiteral("DELETE FROM Filler WHERE rowid % 2 = 0"));
    main->myPagePanel()->SetValue(Main::AboutIndex);
    QLineEdit* search = main->RelativePage()->Search();
    WindowPaint::Probe probe(main.get(), main->Status());
    QApplication::processEvents();
    bool timerRan = false, queued = false, firedDuring = false;
    int paintsAfterTimer = 0;
    // A timer due at once, started while the defrag runs (the static single shot of no delay
    // would be a queued call).
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(0);
    QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
    const QString going = QStringLiteral("Defragmenting the database \u2026");
    WindowPaint::StatusTexts painted(main->Status(), [&](const QString& text) {
        if (!text.startsWith(going))
            return;
        if (queued) {
            ++paintsAfterTimer;
            firedDuring = firedDuring || timerRan;
            return;
        }
        queued = true;
        due.start();
        QueuedInput::click(main->btnProfiles());
        QueuedInput::type(search, Qt::Key_X, QStringLiteral("x"));
        QueuedInput::closeWindow(main.get());
    });
    ui.answers = {QStringLiteral("Yes")};
    const QueuedInput::ClosesAnswered closes(main.get());
    {
        const Yield::EveryTime reports;
        Globals::Vacuum();
    }
    QApplication::processEvents();
    // The close asked meanwhile is answered once the defrag has ended, and only then.
    EXPECT_EQ(closes.answered, 1);
    EXPECT_FALSE(closes.duringWork);

    ASSERT_TRUE(queued) << painted.texts.join(u'|').toStdString();
    EXPECT_GE(probe.showing(going).size(), 2) << probe.paints.join(u'|').toStdString();
    // The defrag went on past the queued input, and no timer fired until it ended.
    EXPECT_GE(paintsAfterTimer, 1);
    EXPECT_FALSE(firedDuring);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Defrag complete"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Filler")), 1500);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::AboutIndex);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(app().quitRequested());
    EXPECT_EQ(status(), App::NoticeText());
}

TEST_F(LongStatementTest, ACommandCommitsAsideAlsoWhenItsWorkIsHeldOffTheEventLoop)
{
    exec(QStringLiteral("CREATE TABLE Written (x)"));
    std::thread::id committedOn;
    sqlite3_commit_hook(
        app().db->handle(),
        [](void* on) {
            *static_cast<std::thread::id*>(on) = std::this_thread::get_id();
            return 0;
        },
        &committedOn);
    auto write = [] {
        Transaction t(*app().db);
        EXPECT_FALSE(app().db->exec(QStringLiteral("INSERT INTO Written VALUES (1)")).failed());
        EXPECT_FALSE(t.commit().failed());
    };
    {
        const Yield::Busy command(QStringLiteral("Writing"));
        write();
        EXPECT_NE(committedOn, std::this_thread::get_id());
        {
            const Yield::Hold held;
            committedOn = std::this_thread::get_id();
            write();
            EXPECT_NE(committedOn, std::this_thread::get_id());
        }
        // An error of the work aside is raised on the thread that waits for it.
        EXPECT_THROW(Yield::aside([] { throw std::runtime_error("failed aside"); }), std::runtime_error);
    }
    committedOn = {};
    write();
    EXPECT_EQ(committedOn, std::this_thread::get_id());
    sqlite3_commit_hook(app().db->handle(), nullptr, nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Written")), 3);
}

} // namespace
