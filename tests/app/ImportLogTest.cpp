/*
 * Drives AddToLog with headers, outcomes and end-of-import calls, then compares what reached the
 * log file, the tally in ErrorMessages, the ImportList table and the recorded dialogs. A header
 * opens an import and clears what the previous one counted, outcomes add to it, and the end
 * reports and stores it. The same outcomes are also sent through ImportLogBatch, which gathers
 * lines, and through HoldOutcomes with ReleaseOutcomes or DropOutcomes, which delay or discard the
 * counting. The last tests make the log file refuse its lines and check that the user is told once
 * while counting continues.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>

#include <tuple>
#include <vector>

namespace {

class ImportLogTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // The first row of a new Profiles table gets Id 1, which is the current profile set on the
        // next line and the ProfileId later expected in ImportList.
        exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));
        mainSeam.profile = 1;
        // Drops whatever opening the database reported, so that the tests see only messages from
        // the import itself.
        dialogsSeam.messages.clear();
    }
    QStringList logLines() const
    {
        // The closing line break yields an empty last entry, which is removed: "a\r\nb\r\n" gives
        // two lines, and an empty file gives an empty list instead of one blank line. A lone \r or
        // \n inside a line does not split it, so a break that was not replaced shows up in the
        // comparison.
        QString text = readFile(App::LogFilePath());
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The message is the kind of outcome and the text its fields, parted by "~". Without a text
    // only the message is logged.
    void log(const char* message, const char* text = "")
    {
        app().AddToLog(QString::fromUtf8(message), QString::fromUtf8(text), App::eLogFile::Outcome);
    }
};

TEST_F(ImportLogTest, OutcomeLinesFollowTheLogSwitches)
{
    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    log("Bad Template", "a~b");
    log("added", "x~y");
    log("Added", "x~y");
    log("Updates", "1, 2, X");
    log("Duplicate", "d");
    // Covers the three replacements within a field: \r\n becomes one semicolon, not two, a lone \r
    // becomes one as well, and a quote is doubled inside the quoted field.
    log("Key1 Relative Not Found", "line\r\nbreak~\"q\"~lone\rcr");
    log("Database Error: locked");

    const QStringList lines = logLines();
    // Header plus four lines. "added", "Added" and "Duplicate" are tallied but write nothing while
    // their switches are off.
    ASSERT_EQ(lines.size(), 5);
    // Checks only the "20" that opens the year, since the rest of the time stamp changes with each
    // run.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("-----   FTDNA: Segments 20")));
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("  -----")));
    EXPECT_EQ(lines.at(1), QStringLiteral("\"Bad Template\",\"a\",\"b\","));
    EXPECT_EQ(lines.at(2), QStringLiteral("Chromosomes Updated:  1, 2, X"));
    EXPECT_EQ(lines.at(3), QStringLiteral("\"Key1 Relative Not Found\",\"line;break\",\"\"\"q\"\"\",\"lone;cr\","));
    EXPECT_EQ(lines.at(4), QStringLiteral("\"Database Error: locked\","));

    // The tally keeps the first spelling; "Updates" never enters it.
    QStringList tally;
    for (const ErrorMessage& e : app().ErrorMessages)
        tally << QStringLiteral("%1=%2").arg(e.Desc).arg(e.Qty);
    EXPECT_EQ(tally, (QStringList{"Bad Template=1", "added=2", "Duplicate=1", "Key1 Relative Not Found=1",
                                  "Database Error: locked=1"}));
    EXPECT_EQ(app().RecordsAdded, 2);
    // Bad Template, Key1 Relative Not Found and the database error make three. Added and duplicate
    // records are in the tally too but do not count as errors.
    EXPECT_EQ(app().CheckForErrors(), 3);

    app().Options->LogSuccesses = true;
    app().Options->LogDuplicates = true;
    app().Options->LogMerges = true;
    log("Added", "x");
    log("Duplicate", "d");
    log("Match Merged", "m");
    log("Triangulation/ICW Added");
    // With the switches on, each of the four new outcomes writes a line: 5 + 4 = 9.
    EXPECT_EQ(logLines().size(), 9);
}

TEST_F(ImportLogTest, TheEndShowsTheSummaryOrAMessageAndRecordsTheImportOnce)
{
    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    log("Added", "x");
    app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
    // The last word is "log" or "nolog", following LogFileAvailable.
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("summary FTDNA: Segments log")));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(dialogsSeam.beeps, 1);
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("-----   Finished at 20")));
    // Joins three columns into one value, so a single comparison covers the template named by the
    // header, one added record and profile 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TemplateName || '/' || Added || '/' || ProfileId FROM ImportList")),
              QStringLiteral("FTDNA: Segments/1/1"));
    // A second end without a header writes no second row.
    app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 1);

    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    // "Updates" writes a line but leaves the tally empty, so this import ends with a plain message
    // instead of the summary.
    log("Updates", "1");
    app().AddToLog(QString(), QStringLiteral("Aborted"), App::eLogFile::EndOfImport);
    // Comparing the whole list also shows that the second end above, which had no header, brought
    // up no message.
    EXPECT_EQ(dialogsSeam.texts(), QStringList{QStringLiteral("Import aborted")});
    // An aborted import is still recorded, so the count goes from 1 to 2.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 2);

    // Without a current profile no row is written.
    mainSeam.profile = -1;
    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ImportList")), 2);
    EXPECT_EQ(dialogsSeam.texts().last(), QStringLiteral("Import complete"));
}

TEST_F(ImportLogTest, WithoutALogFileNothingIsWrittenButTheTallyGoesOn)
{
    // Earlier content makes both effects visible: it must survive while the log is unavailable and
    // vanish once a header starts the file afresh.
    writeFile(App::LogFilePath(), QByteArray("previous\r\n"));
    app().LogFileAvailable = false;
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    log("Too few columns", "a");
    app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
    EXPECT_EQ(readFile(App::LogFilePath()), QStringLiteral("previous\r\n"));
    EXPECT_EQ(app().CheckForErrors(), 1);
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("summary T nolog")));

    app().LogFileAvailable = true;
    app().AddToLog(QStringLiteral("x"), QStringLiteral("y"), 7); // not a kind: nothing
    EXPECT_EQ(readFile(App::LogFilePath()), QStringLiteral("previous\r\n"));
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    // Only the new header is left, so the file was replaced and not appended to. The same header
    // also cleared the error counted above.
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_EQ(app().CheckForErrors(), 0);
}

TEST_F(ImportLogTest, LinesGatheredByABatchKeepTheirPlaceAroundTheEnd)
{
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    {
        // The batch needs a name: an unnamed temporary would end at the semicolon and gather
        // nothing. The braces end it before the file is read.
        const ImportLogBatch outer;
        log("Too few columns", "a");
        {
            // Ending the nested batch must neither lose its line nor move it ahead of what the
            // outer one gathered first.
            const ImportLogBatch inner;
            log("Updates", "1");
        }
        log("Bad Template", "b");
        app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
        log("Invalid Chromosome", "c");
    }
    const QStringList lines = logLines();
    // Header, three outcomes, the end line and one outcome after it make six. The assertion stops
    // the test before at() could read past a shorter list.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(1), QStringLiteral("\"Too few columns\",\"a\","));
    EXPECT_EQ(lines.at(2), QStringLiteral("Chromosomes Updated:  1"));
    EXPECT_EQ(lines.at(3), QStringLiteral("\"Bad Template\",\"b\","));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("-----   Finished at 20")));
    EXPECT_EQ(lines.at(5), QStringLiteral("\"Invalid Chromosome\",\"c\","));
}

TEST_F(ImportLogTest, OutcomesHeldByABatchCountOnlyOnceItIsCommitted)
{
    app().Options->LogSuccesses = true;
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    app().HoldOutcomes();
    log("Added", "rolled back");
    log("Too few columns", "rolled back");
    // Forgets both outcomes held so far, so neither the tally nor the log shows them. A new
    // HoldOutcomes then starts from nothing.
    app().DropOutcomes();
    app().HoldOutcomes();
    log("Added", "kept");
    EXPECT_TRUE(app().ErrorMessages.isEmpty()) << "nothing counts before the commit";
    app().ReleaseOutcomes();
    log("Bad Template", "after");
    EXPECT_EQ(app().RecordsAdded, 1);
    EXPECT_EQ(app().CheckForErrors(), 1);
    // Skips the header with its changing time. The released line comes before the one logged
    // directly afterwards.
    EXPECT_EQ(logLines().mid(1), (QStringList{"\"Added\",\"kept\",", "\"Bad Template\",\"after\","}));

    // An import stopped by a refused write says so once, in place of the end's own
    // message, and still lists what it stored.
    app().AddToLog(QStringLiteral("The disk is full: lines after 12,000 were not stored"), QStringLiteral("Failed"),
                   App::eLogFile::EndOfImport);
    EXPECT_EQ(dialogsSeam.texts(), QStringList{QStringLiteral("The disk is full: lines after 12,000 were not stored")});
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("summary T log")));
    // Only the released record is stored as added; the dropped one would have made it 2.
    EXPECT_EQ(count(QStringLiteral("SELECT Added FROM ImportList")), 1);
}

// A batch holds its outcomes as counts; released, they count and log as one by one: the
// tally's first spelling and order, the lines' order, "Updates" only as its line, and a
// later batch adding to what an earlier one counted.
TEST_F(ImportLogTest, HeldOutcomesCountAndLogAsIfReportedOneByOne)
{
    app().Options->LogDuplicates = true;
    const std::vector<std::pair<const char*, const char*>> first = {
        {"added", "a"}, {"Added", "b"}, {"Duplicate", "c"}, {"Added", "d"}, {"Updates", "1"}, {"Bad Template", "e"},
    };
    const std::vector<std::pair<const char*, const char*>> second = {
        {"Bad Template", "f"}, {"ADDED", "g"}, {"Triangulation/ICW Added", "h"}, {"duplicate", "i"},
    };
    // Runs both lists the same way, held or direct, and returns tally, lines and added count as
    // one tuple, so a single comparison covers all three.
    auto outcome = [&](bool held) {
        // The header resets the tally, the added count and the file, so the second run starts
        // where the first one did.
        app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
        for (const auto* batch : {&first, &second}) {
            if (held)
                app().HoldOutcomes();
            for (const auto& [message, text] : *batch)
                log(message, text);
            if (held)
                app().ReleaseOutcomes();
        }
        QStringList tally;
        for (const ErrorMessage& e : app().ErrorMessages)
            tally << QStringLiteral("%1=%2").arg(e.Desc).arg(e.Qty);
        return std::make_tuple(tally, logLines().mid(1), app().RecordsAdded);
    };
    const auto direct = outcome(false);
    // "added", "Added" twice and "ADDED" make 4 under the first spelling. "Triangulation/ICW
    // Added" has its own entry and is not part of RecordsAdded.
    EXPECT_EQ(std::get<0>(direct), (QStringList{"added=4", "Duplicate=2", "Bad Template=2", "Triangulation/ICW Added=1"}));
    // Two duplicates, two bad templates and the "Updates" line. LogSuccesses is off, so the added
    // outcomes write none.
    EXPECT_EQ(std::get<1>(direct).size(), 5);
    EXPECT_EQ(std::get<2>(direct), 4);
    EXPECT_EQ(outcome(true), direct);
}

TEST_F(ImportLogTest, ALogFileThatRefusesItsLinesIsToldOnceAndTheTallyGoesOn)
{
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    // The log's place now takes nothing, as a full disk would.
    ASSERT_TRUE(QFile::remove(App::LogFilePath()));
    // /dev/full can be opened but fails each write with "no space left". The old file has to go
    // first, because link() does not replace an existing one.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), App::LogFilePath()));
    log("Too few columns", "a");
    {
        const ImportLogBatch batch;
        for (int i = 0; i < 50; ++i)
            log("Bad Template", "b");
    }
    app().AddToLog(QString(), QStringLiteral("Completed"), App::eLogFile::EndOfImport);
    // Gives anything queued on the event loop a chance to run, so that a message delivered late is
    // counted too.
    QCoreApplication::processEvents();

    const QStringList told = dialogsSeam.texts().filter(QStringLiteral("The import log could not be written ("));
    EXPECT_EQ(told, QStringList{"The import log could not be written (the disk is full)."})
        << dialogsSeam.texts().join(QLatin1Char('|')).toStdString();
    // One outcome outside the batch and 50 inside it: none is lost although no line could be
    // written.
    EXPECT_EQ(app().CheckForErrors(), 51);
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("summary T log")));

    // Once the log takes its lines again there is nothing to tell.
    QFile::remove(App::LogFilePath());
    dialogsSeam.messages.clear();
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    log("Too few columns", "a");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(logLines().size(), 2);
}

TEST_F(ImportLogTest, ALogFileThatTakesAPartOfItsLinesNamesTheReason)
{
    app().AddToLog(QString(), QStringLiteral("T"), App::eLogFile::Header);
    // A disk that fills up takes the start of a write and refuses the rest; a limit on the
    // size of files does the same, with its own reason.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
    // write fails with an error that the log can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old values so that only the soft limit is lowered; an unprivileged process
    // could not raise a lowered hard limit again.
    struct rlimit limit = old;
    // Leaves room for ten more bytes: a header of 50 bytes would give a limit of 60, so the next
    // line is cut partway. The limit holds for the whole process, hence the quick return to the
    // old one.
    limit.rlim_cur = static_cast<rlim_t>(QFileInfo(App::LogFilePath()).size() + 10);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    log("Bad Template", "a line longer than the ten bytes left");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Comes after the old limit is back, so no write can meet the signal's default action in
    // between.
    std::signal(SIGXFSZ, oldSignal);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogsSeam.texts().filter(QStringLiteral("The import log could not be written (")),
              QStringList{"The import log could not be written (File too large)."})
        << dialogsSeam.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
