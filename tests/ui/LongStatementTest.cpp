#include "UiTestSupport.h"
#include "WindowPaint.h"

#include "app/Database.h"
#include "shared/Yield.h"
#include "ui/CustomControls.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <functional>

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

    qint64 longCount()
    {
        const QueryResult r = app().db->query(kLongCount);
        return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
    }
};

TEST_F(LongStatementTest, ALongStatementPaintsItsCaptionInTheStatusLineAndRunsNoEventInside)
{
    const Yield::EveryTime reports;
    bool timerRan = false, ranInside = true;
    QTimer::singleShot(0, main.get(), [&] { timerRan = true; });
    StatusPaints paints(main->Status());
    {
        const Yield::StatementProgress command(*app().db, QStringLiteral("Counting"));
        EXPECT_TRUE(Yield::Busy::running());
        EXPECT_EQ(longCount(), 20000);
        ranInside = timerRan;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Nothing ran from inside the statement: a timer or queued call there could use the
    // connection in the middle of it.
    EXPECT_FALSE(ranInside);
    EXPECT_GT(paints.ofStatement(QStringLiteral("Counting")).size(), 1) << paints.texts.join(u'|').toStdString();
    EXPECT_EQ(status(), App::NoticeText());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Once it has gone, statements run unreported.
    paints.texts.clear();
    EXPECT_EQ(longCount(), 20000);
    EXPECT_TRUE(paints.texts.isEmpty());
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

} // namespace
