/*
 * Drives the main window through its icon, its release note, a running import, Escape, maximizing
 * and shutdown. The fixture's ui supplies queued answers to questions and records each message, so
 * the tests check both what was asked and how often. Import tests put their own Body into the
 * worker from ImportData, start it with Run, and then act on the main window while it loops on
 * CheckPoint.
 */
#include "UiTestSupport.h"

#include "app/RowSet.h"
#include "platform/Resources.h"
#include "ui/ImportThread.h"
#include "pages/options/OptionsContainer.h"
#include "ui/PagePanel.h"

#include <QFile>
#include <QIcon>
#include <QTest>

#include <atomic>

namespace {

using ShellTest = MainWindowTest;

TEST_F(ShellTest, IconComesFromTheFolderBesideTheProgram)
{
    // The extension goes in either case, and also from the middle of a name: "my.exe.tool" gives
    // "my.tool Resources".
    const std::pair<const char*, const char*> names[] = {
        {"C:/Tools/Tool.exe", "Tool Resources"},
        {"/opt/kinloom/kinloom", "kinloom Resources"},
        {"/opt/KINLOOM.EXE", "KINLOOM Resources"},
        {"/opt/my.exe.tool", "my.tool Resources"},
    };
    for (const auto& [program, folder] : names)
        EXPECT_EQ(Resources::FolderNameFor(QLatin1String(program)), QLatin1String(folder)) << program;

    EXPECT_TRUE(QFile::exists(Resources::File(QStringLiteral("KLNLogo.ico"))));
    showMain();
    EXPECT_FALSE(main->windowIcon().isNull());
    // A QIcon made from a file name is not null even when the file cannot be drawn, so only a
    // pixmap proves that the picture loaded.
    EXPECT_FALSE(main->windowIcon().pixmap(32, 32).isNull());

    QWidget other;
    Globals::SetApplicationIcon(&other, QStringLiteral("/no/such/KLNLogo.ico"));
    // Qt sets this attribute when a widget is given an icon of its own, so it shows that the
    // missing file left the widget untouched.
    EXPECT_FALSE(other.testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(ShellTest, ReleaseNoteShowsOncePerReleaseAfterTheOpeningPage)
{
    ASSERT_TRUE(openDatabase());
    app().Options->OpeningPage = 6;
    app().Options->VersionNotes = 12;
    // Starts at -1 so that a Change signal that never came differs from one that came before any
    // message, which gives 0.
    qsizetype messagesAtSwitch = -1;
    QObject::connect(main->myPagePanel(), &PagePanel::Change, [&] { messagesAtSwitch = ui.messages.size(); });
    main->DisplayVersionMsg();
    ASSERT_EQ(ui.messages.size(), 1);
    const QString note = ui.messages.first().text;
    EXPECT_TRUE(note.startsWith(QStringLiteral("KLN 2020r13\n\nIt's complicated.  Please read the user guide")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("\n\nRemove old data import templates and reactivate the ones you use "
                                             "to ensure data loads correctly with a new version of the app.")));
    EXPECT_EQ(messagesAtSwitch, 0) << "the opening page is selected before the note";
    EXPECT_EQ(main->myPagePanel()->Value(), 6);
    // The stored release rises from 12 to 13, which is what keeps the second call below silent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM Settings")), QStringLiteral("13"));

    main->DisplayVersionMsg();
    EXPECT_EQ(ui.messages.size(), 1) << "shown once per release";
    EXPECT_EQ(main->myPagePanel()->Value(), 6);
}

TEST_F(ShellTest, ClosingWaitsForAPausedImportThenSavesAndBacksUp)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    const QString backup = dataFile(QStringLiteral("Auto.sqlite"));
    app().Options->BackupLocation = QDir::toNativeSeparators(backup);

    // The worker ends its import by writing one row, which the backup must hold.
    ImportThread* worker = main->ImportData();
    std::atomic<bool> started{false};
    // The loop ends only when CheckPoint returns false. The row is written after that, so it
    // reaches the backup only if closing waits for the whole body and not just for the stop
    // request.
    worker->Body = [&started](ImportThread& t) {
        started = true;
        while (t.CheckPoint())
            t.WaitForWake(5);
        const DbError e = app().db->exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('written at the end')"));
        EXPECT_FALSE(e.failed()) << e.message.toStdString();
    };
    ASSERT_TRUE(worker->Run());
    worker->Pause();
    // Makes sure the body has been entered; a worker that had not begun would prove nothing about
    // closing during an import.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    EXPECT_EQ(app().ImportState.load(), App::ImportThreadState::Paused);

    // The question itself also tells the user, hence the message checked next.
    EXPECT_TRUE(main->isImportRunning());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("An import is already running, try again when it finishes"));

    main->close();
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(worker->ThreadState(), ImportThread::NotRunning);
    EXPECT_EQ(app().ImportState.load(), App::ImportThreadState::NotRunning);
    EXPECT_EQ(status(), QStringLiteral("Updating database.  Please be patient."));
    EXPECT_TRUE(app().isClosing);
    EXPECT_TRUE(app().quitRequested());
    EXPECT_FALSE(app().isConnected);

    Database copy;
    ASSERT_EQ(copy.open(backup, App::DatabaseKey(), false), Database::OpenStatus::Ok);
    // A count of exactly 1 shows that the late row was committed before the backup was taken.
    QueryResult r = copy.query(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = 'written at the end'"));
    ASSERT_TRUE(r.hasRows());
    EXPECT_EQ(r.rows->value(0).toLongLong(), 1);
    copy.close();

    // Whatever starts it again, the shutdown runs once.
    QFile::remove(backup);
    // With the file removed, a second run of the shutdown would give itself away by writing the
    // backup again.
    main->ShutDown();
    main->close();
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(ShellTest, EscapeOffersToAbortAnImportAndOtherwiseRestoresTheIdleText)
{
    showMain();
    // With no import running, Escape only puts the idle text back and asks nothing.
    main->setStatus(QStringLiteral("searching"));
    main->escapePressed();
    EXPECT_EQ(status(), App::NoticeText());
    EXPECT_TRUE(ui.messages.isEmpty());

    ImportThread* worker = main->ImportData();
    worker->Body = [](ImportThread& t) {
        while (t.CheckPoint())
            t.WaitForWake(5);
    };
    ASSERT_TRUE(worker->Run());
    // "No" must leave the worker running, so the same import can still be stopped by the "Yes"
    // below. Each press asks once, which makes two messages.
    ui.answers = {QStringLiteral("No")};
    main->escapePressed();
    EXPECT_FALSE(worker->StopRequested());
    ui.answers = {QStringLiteral("Yes")};
    main->escapePressed();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Abort Import?"));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Stop data import?"));
    EXPECT_TRUE(worker->StopRequested());
    // The stop is only a request; the thread ends at its next CheckPoint. The wait is limited to 5
    // seconds so a stuck worker fails the test.
    EXPECT_TRUE(worker->wait(5000));
    EXPECT_FALSE(main->ESCHit);
}

} // namespace

namespace {

TEST_F(ShellTest, MaximizingWithResizingOffAsksAndNoKeepsTheSize)
{
    showMain();
    const QSize before = main->size();
    ui.answers = {QStringLiteral("No")};
    main->showMaximized();
    // The window state changes through events, so the test waits for the maximize to be taken back
    // before it compares sizes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(main->windowState() & Qt::WindowMaximized); }));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().title, QStringLiteral("Allow Window Resizing?"));
    EXPECT_EQ(main->size(), before);
    EXPECT_FALSE(app().quitRequested());

    // With resizing on, a maximize asks nothing.
    app().UseResizeMyControls = true;
    EXPECT_TRUE(main->OptionsPage()->EnableWindowResizing(true));
    // The count is still the 1 from the refused maximize.
    EXPECT_EQ(ui.messages.size(), 1);
}

} // namespace
