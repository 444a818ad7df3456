/*
 * Drives the File commands of the main window, such as backup, restore, open, save as and
 * decrypted export, on real files in the test's data folder. A test queues the dialog answers in
 * ui.files and ui.answers, calls the command on main, then checks the messages shown, the
 * program's own connection, and the files on disk as another reader finds them. Messages pile up
 * in ui from one command to the next, so a test clears them before a command whose messages it
 * compares as a whole. Trouble is produced for real: by second connections, a sqlcipher shell,
 * overwritten pages, links and size limits.
 */
#include "QueuedInput.h"
#include "UiTestSupport.h"
#include "WindowPaint.h"

#include "app/TemporaryCopy.h"
#include "pages/profiles/ProfileContainer.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "ui/DatabaseCopy.h"
#include "support/DamagedFile.h"
#include "support/FileLocks.h"
#include "support/FullDisk.h"
#include "support/Immutable.h"
#include "support/WatchedFifo.h"
#include "pages/relative/RelativeContainer.h"
#include "rules/Groups.h"
#include "ui/CustomControls.h"
#include "ui/ImportThread.h"
#include "gate/Yield.h"
#include "ui/PagePanel.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <optional>

#include <sqlcipher/sqlite3.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows of a query on a file opened on its own, -1 when it does not open under the key.
qint64 countIn(const QString& file, const QByteArray& key, const QString& sql)
{
    // The last argument of open is false here because the file must be there already; tests that
    // make a new database pass true.
    Database db;
    if (db.open(file, key, false) != Database::OpenStatus::Ok)
        return -1;
    // A query without rows gives -1 too, so a failed read cannot pass for a count of 0.
    QueryResult r = db.query(sql);
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}

// The same on the file read as plain SQLite, without any key.
qint64 plainCount(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 n = -1;
    // SQLite does not read the header while opening, so an encrypted file gets past this line. The
    // prepare below needs the schema, fails on such a file, and n keeps its -1.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(stmt);
    }
    // SQLite hands out a handle even when the open fails, and that one has to be closed as well.
    sqlite3_close_v2(db);
    return n;
}

// A file that cannot be read gives the same empty array as a file of 0 bytes. Where the difference
// matters, the caller has to look for the file first.
QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program on the file: the sqlcipher shell, fed statements and read until it
// prints what the caller waits for.
struct OtherProgram
{
    QProcess shell;
    // Everything the shell has printed since its start. It is not cleared between calls of run, so
    // each expected text must be one that has not appeared before, such as "read|1" and later
    // "seen|3".
    QByteArray said;

    // False when there is no shell here (the test skips) or it does not start.
    bool start(const QString& file)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (program.isEmpty())
            return false;
        shell.setProgram(program);
        shell.setArguments({file});
        shell.start();
        if (!shell.waitForStarted(30000))
            return false;
        // SQLCipher wants the key before the first statement that reads the file. A quote inside
        // the key is doubled, as in any SQL literal: a'b is sent as 'a''b'. Nothing is read back
        // here, so a key that does not fit shows only at the first run.
        shell.write("PRAGMA key = '" + App::DatabaseKey().replace("'", "''") + "';\n");
        return true;
    }
    // Runs the statements and waits until the shell prints the expected text.
    bool run(const QByteArray& statements, const QByteArray& expected)
    {
        shell.write(statements);
        // Up to 300 rounds of 100 ms, about 30 seconds, and fewer as soon as the text is there.
        // The output can come in pieces, so the search is made in everything gathered so far and
        // not in the last piece.
        for (int i = 0; i < 300 && !said.contains(expected); ++i) {
            shell.waitForReadyRead(100);
            said += shell.readAllStandardOutput();
        }
        return said.contains(expected);
    }
    // For failure messages. Reading the error output also takes it out of the process, so a second
    // call repeats the normal output but not the errors.
    std::string told() { return (said + shell.readAllStandardError()).toStdString(); }
    bool quit()
    {
        // The end of its input makes the shell leave by itself. The wait that follows matters to
        // the callers: once it returns true, the process is gone and its locks on the file with
        // it.
        shell.closeWriteChannel();
        return shell.waitForFinished(30000);
    }
};

// The tests start with Family.sqlite open and holding one profile, with Id 1. Profiles added
// later, mostly 2 'Bea' and 3 'Cy', serve as marks: the count tells which state of which file is
// being looked at.
class FileCommandsTest : public FamilyWindowTest
{
protected:

    QString family() const { return dataFile(QStringLiteral("Family.sqlite")); }
    // A database of 2,000 relatives backed up: the backup's path.
    QString backedUpWithRelatives()
    {
        // i runs from 1 to 2000, which gives the Ids 1001 to 3000. Each name has at least 31
        // characters before its number, so the names alone take more than 62,000 bytes and the
        // table covers many pages. The tests that damage the file need that much to hit.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO Relatives (Id, Relative_Name) SELECT 1000 + i, 'Relative of a rather long "
                            "name ' || i FROM n"));
        const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
        ui.files = {backup};
        // The message of this backup stays in ui.messages; the callers clear it before the command
        // they check.
        main->_BackupDatabase_Action();
        return backup;
    }
    // Files that are no database of the program: plain SQLite, random bytes, the open
    // database cut short.
    QString plainFile()
    {
        const QString plain = dataFile(QStringLiteral("Plain.sqlite"));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(plain).constData(), &db), SQLITE_OK);
        // The table is what puts bytes into the file. sqlite3_open alone writes nothing, and a
        // file of 0 bytes would be refused for being empty instead of for being plain SQLite.
        sqlite3_exec(db, "CREATE TABLE Profiles (Id INTEGER PRIMARY KEY, Name TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return plain;
    }
    QString randomFile()
    {
        const QString random = dataFile(QStringLiteral("Random.sqlite"));
        QByteArray bytes(8192, '\0');
        // The seed is fixed, so each run gets the same bytes and the same refusal. The 8192 bytes
        // are filled as 2048 numbers of four bytes.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(random, bytes);
        return random;
    }
    QString truncatedFile()
    {
        const QString truncated = dataFile(QStringLiteral("Truncated.sqlite"));
        // 3 * 4096 + 100 = 12,388 bytes: three whole pages and a piece of a fourth. The open
        // database has to be larger than that, since left() would otherwise return all of it and
        // the copy would be whole.
        writeFile(truncated, readFileBytes(family()).left(3 * 4096 + 100));
        return truncated;
    }
    // Counts through the program's own connection, so a right number also shows that this
    // connection still works. To see what is in a file, the tests use countIn or plainCount.
    qint64 profiles() { return count(QStringLiteral("SELECT count(*) FROM Profiles")); }
    // No temporary copy may be left beside the destination.
    QStringList leftovers() const
    {
        // Without QDir::Hidden the list would leave out names that begin with a dot.
        return QDir(dataFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(FileCommandsTest, BackupWritesACheckedCopyAndTheDatabaseStaysOpen)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    // The destination exists already and is no database, so the count read from it below can come
    // only from the new copy that replaced it.
    writeFile(backup, "an older backup");
    ui.files = {backup};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    EXPECT_EQ(countIn(backup, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 1);
    EXPECT_TRUE(app().isConnected);
    EXPECT_EQ(profiles(), 1);
    EXPECT_TRUE(leftovers().isEmpty());

    ui.messages.clear();
    // Now the open database itself is the destination. The command has to notice this before it
    // writes, and the profile must still be there afterwards.
    ui.files = {family()};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Source and destination file cannot have the same name."});
    EXPECT_EQ(profiles(), 1);
}

// A group label painted just before a backup has its record made in the file that is
// copied, in the copy as well, and kept after the reopen: not dropped for a connection that
// was closed in between.
TEST_F(FileCommandsTest, AGroupRecordAPaintFoundMissingSurvivesABackup)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    // Asks for a group that has no record yet. No event is processed between this call and the
    // backup, so the record has to reach the file without help from the event loop.
    Globals::GetGroupColor(QStringLiteral("Smith-Jones"), 3);
    ui.files = {backup};
    main->_BackupDatabase_Action();
    // Lets anything still queued run before the counting. An expected count of exactly 1 then also
    // rules out a second record made after the reopen.
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    const QString sql = QStringLiteral("SELECT count(*) FROM GroupNames WHERE GroupName = 'Smith-Jones'");
    EXPECT_EQ(count(sql), 1);
    EXPECT_EQ(countIn(backup, App::DatabaseKey(), sql), 1);
}

TEST_F(FileCommandsTest, ALongBackupShowsItsPercentageThenItsCheckOverAPaintedWindow)
{
    // Some megabytes: the file is copied in several steps.
    exec(QStringLiteral("CREATE TABLE Filler (Data BLOB)"));
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO Filler VALUES (randomblob(1048576))"));
    showMain();
    const QRect tab = WindowPaint::partOf(main->btnProfiles());
    // A tab outside the window would make the two pictures compare nothing of use.
    ASSERT_TRUE(main->rect().contains(tab));
    // The reference picture has to be taken before the patch is spoiled; later pictures of the
    // same rectangle are compared with it.
    const QImage intact = WindowPaint::onScreen(main.get(), tab);
    // The file dialog hides the window; a patch of it spoiled meanwhile must be drawn again
    // before the copy begins.
    WindowPaint::spoil(main.get(), tab);
    bool paintedAtStart = false;
    // The comparison runs inside the status change, at the moment the copy announces itself. The
    // text is compared whole and not by its beginning, so the later texts with a percentage do not
    // overwrite the result.
    WindowPaint::StatusTexts status(main->Status(), [&](const QString& text) {
        if (text == QLatin1String("Copying the database"))
            paintedAtStart = WindowPaint::onScreen(main.get(), tab) == intact;
    });
    WindowPaint::Probe probe(main.get(), main->Status());
    ui.files = {dataFile(QStringLiteral("Family_Backup.sqlite"))};
    {
        // Held for the command alone; the inner block ends it before the checks.
        const Yield::EveryTime reports;
        main->_BackupDatabase_Action();
    }
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    EXPECT_TRUE(paintedAtStart);
    // The percentage, then the check; the connection is closed meanwhile and no event runs,
    // yet the whole window is painted again while each of them shows.
    const qsizetype copying = status.first(QStringLiteral("Copying the database: ")),
                    checking = status.first(QStringLiteral("Checking the copy \u2026"));
    // Both values are positions in the list of status texts, and a negative one means the text was
    // not shown. Since copying is at least 0, a check that was not shown fails the second
    // comparison too.
    EXPECT_GE(copying, 0) << status.texts.join(u'|').toStdString();
    EXPECT_GT(checking, copying) << status.texts.join(u'|').toStdString();
    // One paint would prove only that the first percentage reached the screen; two show that
    // painting goes on during the copy.
    EXPECT_GE(probe.showing(QStringLiteral("Copying the database: ")).size(), 2) << probe.paints.join(u'|').toStdString();
    EXPECT_FALSE(probe.showing(QStringLiteral("Checking the copy \u2026")).isEmpty()) << probe.paints.join(u'|').toStdString();
    EXPECT_EQ(countIn(dataFile(QStringLiteral("Family_Backup.sqlite")), App::DatabaseKey(),
                      QStringLiteral("SELECT count(*) FROM Filler")),
              3);
}

TEST_F(FileCommandsTest, InputMadeDuringACopyIsDroppedAndACloseIsAnsweredAfterIt)
{
    showMain();
    // The About page is shown first so that a click on the Profiles tab, if it got through, would
    // change the page.
    main->myPagePanel()->SetValue(Main::AboutIndex);
    QLineEdit* search = main->RelativePage()->Search();
    // The search field gets the focus so that the letter has a place to land and would leave a
    // trace there.
    search->setFocus();
    // A click on a page tab, a letter and the window's close box, all while the file is
    // copied: the click and the letter are dropped, the close is answered once it has ended.
    bool queued = false;
    // The flag lets the input in once, at the first percentage. Without it, each further
    // percentage would queue another click, letter and close, and the one answer expected below
    // would no longer be right.
    WindowPaint::StatusTexts painted(main->Status(), [&](const QString& text) {
        if (queued || !text.startsWith(QStringLiteral("Copying the database: ")))
            return;
        queued = true;
        QueuedInput::click(main->btnProfiles());
        QueuedInput::type(search, Qt::Key_X, QStringLiteral("x"));
        QueuedInput::closeWindow(main.get());
    });
    ui.files = {dataFile(QStringLiteral("Family_Backup.sqlite"))};
    const QueuedInput::ClosesAnswered closes(main.get());
    {
        const Yield::EveryTime reports;
        main->_BackupDatabase_Action();
    }
    // Input that had only been put off, not dropped, would arrive here and show in the page or in
    // the search field.
    QApplication::processEvents();
    // The close asked meanwhile is answered once the copy has ended, and only then.
    EXPECT_EQ(closes.answered, 1);
    EXPECT_FALSE(closes.duringWork);
    ASSERT_TRUE(queued) << painted.texts.join(u'|').toStdString();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    EXPECT_EQ(main->myPagePanel()->Value(), Main::AboutIndex);
    EXPECT_TRUE(search->text().isEmpty());
    // The answer to the close leaves the window open and the program running: neither closing nor
    // quitting has begun.
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(app().isClosing);
    EXPECT_FALSE(app().quitRequested());
    EXPECT_EQ(status(), App::NoticeText());

    // The same click, made after the copy, works. The input was refused for the time of the copy
    // and not for good.
    QTest::mouseClick(main->btnProfiles(), Qt::LeftButton);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::ProfilesIndex);
    EXPECT_EQ(profiles(), 1);
}

TEST_F(FileCommandsTest, RestoreReplacesTheDatabaseOnlyWithASoundCopy)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    // Added after the backup, so the count tells the two files apart: 2 is the database that was
    // open, 1 the backup.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    ui.messages.clear();

    // A file that is no database of the program never replaces the open one.
    const QString junk = dataFile(QStringLiteral("Junk.sqlite"));
    writeFile(junk, QByteArray(8192, 'x'));
    const QByteArray before = readFile(family()).toLatin1();
    // The junk file has the right suffix, so the refusal rests on what it holds. The two profiles
    // counted below show that the open database was not touched.
    ui.files = {junk};
    main->_RestoreDatabase_Action();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first().text,
              QDir::toNativeSeparators(junk) + QStringLiteral(" does not open under the database key: it was encrypted "
                                                             "under another key, or it is damaged."));
    EXPECT_TRUE(app().isConnected);
    EXPECT_EQ(profiles(), 2);
    EXPECT_FALSE(app().quitRequested());
    EXPECT_TRUE(leftovers().isEmpty());

    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Database restored"});
    EXPECT_EQ(profiles(), 1);
    // A restored database starts the window afresh, on the first page and with the profile of Id 1
    // chosen.
    EXPECT_EQ(main->myPagePanel()->Value(), 0);
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 1);

    ui.messages.clear();
    // An empty name from the file dialog stands for a cancelled dialog, here and in the other
    // tests.
    ui.files = {QString()};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Restore database cancelled"});
}

// A restore replaces the database the profile form belongs to: its unsaved edits are asked
// about first, as File > New and Open ask. Cancel keeps them and restores nothing, Yes stores
// them, No drops them.
TEST_F(FileCommandsTest, RestoreAsksAboutUnsavedProfileEditsFirst)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    // The change comes after the backup, so the profile in the backup has no comment. That is how
    // the last part of this test knows the restored profile from the edited one.
    exec(QStringLiteral("UPDATE Profiles SET Profile_Initials = 'A', Comments = 'old' WHERE Id = 1"));
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ProfileContainer* p = main->ProfilePage();
    // Choosing the row loads the profile into the form. The check after it makes sure that the
    // text typed later is really a change.
    p->Profile_Listbox()->selectRow(0);
    ASSERT_EQ(p->pComments()->toPlainText(), QStringLiteral("old"));
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    // Reads the stored comment from the database, while pComments() shows what is in the form. The
    // test needs both, since an unsaved edit is just the difference between them.
    const auto comments = [this] { return scalar(QStringLiteral("SELECT Comments FROM Profiles WHERE Id = 1")); };

    p->pComments()->setPlainText(QStringLiteral("typed"));
    ui.messages.clear();
    ui.fileRequests.clear();
    ui.answers = {QStringLiteral("Cancel")};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_TRUE(ui.fileRequests.isEmpty()) << "asked before the file is chosen";
    EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("typed"));
    EXPECT_EQ(comments(), QStringLiteral("old"));

    ui.messages.clear();
    // Yes stores the edits before the file dialog comes up, so they stay stored although that
    // dialog is then cancelled.
    ui.answers = {QStringLiteral("Yes")};
    ui.files = {QString()};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), (QStringList{question, "Restore database cancelled"}));
    EXPECT_EQ(comments(), QStringLiteral("typed"));

    // The database holds "typed" by now, so this text makes the form differ from it once more and
    // the question is asked again.
    p->pComments()->setPlainText(QStringLiteral("dropped"));
    ui.messages.clear();
    ui.answers = {QStringLiteral("No")};
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), (QStringList{question, "Database restored"}));
    EXPECT_EQ(comments(), QString()) << "the backup's profile";
    // The form must have been loaded again from the restored file; text left standing in it could
    // be saved over the restored profile later.
    EXPECT_NE(p->pComments()->toPlainText(), QStringLiteral("dropped"));
    EXPECT_FALSE(p->hasUnsavedEdits());
}

// Notes the open database's bytes when the restore's file dialog is answered: the dialog
// saves the settings first, and from then on a refused source must change nothing.
class NotingDialogs : public UiDialogs
{
public:
    // Runs at each request for a file, before the queued answer is returned. It may be left empty.
    std::function<void()> whenAsked;
    QString file(const FileRequest& request) override
    {
        // Calling an empty std::function throws, hence the check.
        if (whenAsked)
            whenAsked();
        return UiDialogs::file(request);
    }
};

TEST_F(FileCommandsTest, ARestoreSourceThatFileOpenWouldRefuseOrThatHoldsNothingIsRefusedFirst)
{
    NotingDialogs dialogs;
    setDialogSeam(&dialogs);
    // dialogs is a local object, so the seam must point back to ui before it is gone. The guard
    // does this even when an ASSERT leaves the test early, and because it is declared after
    // dialogs it runs before dialogs is destroyed.
    const auto seamBack = qScopeGuard([this] { setDialogSeam(&ui); });
    QByteArray live;
    // The bytes are taken anew for each case, since each restore saves the settings before it asks
    // for its file. A picture taken once at the start could differ for that reason alone.
    dialogs.whenAsked = [&] { live = readFileBytes(family()); };
    ASSERT_TRUE(app().SaveSettings());

    const QString empty = dataFile(QStringLiteral("Empty.sqlite"));
    writeFile(empty, QByteArray());
    const QString newer = dataFile(QStringLiteral("Newer.sqlite"));
    ASSERT_TRUE(QFile::copy(family(), newer));
    const QString random = randomFile(), plain = plainFile(), truncated = truncatedFile();
    const QString otherKey = dataFile(QStringLiteral("OtherKey.sqlite"));
    const QString noTables = dataFile(QStringLiteral("NoTables.sqlite"));
    {
        Database db;
        ASSERT_EQ(db.open(newer, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        // The stored release becomes one more than the program's own. With release 13 that is 14,
        // and these two numbers stand in the expected text below, which has to change whenever
        // App::ReleaseNumber does.
        ASSERT_FALSE(db.exec(QStringLiteral("UPDATE Settings SET Version = ?"), {App::ReleaseNumber + 1}).failed());
        // From here db is opened on other files in turn. The first is encrypted under a different
        // key, the second under the right key but with a table that is not the program's.
        ASSERT_EQ(db.open(otherKey, QByteArrayLiteral("not the key"), true), Database::OpenStatus::Ok);
        ASSERT_FALSE(db.exec(QStringLiteral("CREATE TABLE Profiles (Id INTEGER)")).failed());
        ASSERT_EQ(db.open(noTables, App::DatabaseKey(), true), Database::OpenStatus::Ok);
        ASSERT_FALSE(db.exec(QStringLiteral("CREATE TABLE Notes (Id INTEGER)")).failed());
    }

    // Random bytes and a file under a different key get the same sentence: neither can be
    // decrypted, and nothing in the file tells which of the two it is.
    const QString anotherKey = QStringLiteral(
        " does not open under the database key: it was encrypted under another key, or it is damaged.");
    const struct
    {
        QString file, reason;
    } cases[] = {
        {empty, QStringLiteral(" is empty, not a KLN database.")},
        {newer, QStringLiteral(" comes from a newer release of KLN (release 14) than this one (release 13).  It was "
                               "left as it is.")},
        {random, anotherKey},
        {plain, QStringLiteral(" is a plain SQLite database without the encryption of KLN, not a KLN database.")},
        {otherKey, anotherKey},
        {noTables, QStringLiteral(" does not hold the tables of a KLN database.")},
        {truncated, QStringLiteral(" is not a KLN database, or it is damaged.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The refused source is compared as well as the open database: looking at a file must not
        // change it, not even one that opens under the key.
        const QByteArray source = readFileBytes(c.file);
        dialogs.messages.clear();
        dialogs.files = {c.file};
        main->_RestoreDatabase_Action();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(dialogs.messages.first().text, QDir::toNativeSeparators(c.file) + c.reason);
        EXPECT_EQ(dialogs.messages.first().informative,
                  QStringLiteral("Nothing was restored.  The open database stays open."));
        EXPECT_EQ(readFileBytes(family()), live);
        EXPECT_EQ(readFileBytes(c.file), source);
        EXPECT_FALSE(app().quitRequested());
        EXPECT_TRUE(app().isConnected);
        EXPECT_EQ(profiles(), 1);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FileCommandsTest, ARestoredCopyThatCannotBeOpenedGivesWayToTheDatabaseItReplaced)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    // Sound to every check, yet the schema step cannot bring a view up to date.
    {
        Database db;
        ASSERT_EQ(db.open(backup, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        ASSERT_FALSE(db.exec(QStringLiteral("DROP TABLE Narratives")).failed());
        ASSERT_FALSE(db.exec(QStringLiteral("CREATE VIEW Narratives AS SELECT 1 AS Id")).failed());
    }

    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.messages.first().text, QStringLiteral("The copy could not be opened.  The database it replaced was put back."));
    EXPECT_FALSE(app().quitRequested());
    EXPECT_TRUE(app().isConnected);
    // Two profiles mean the old database is back. The copy that failed was made before Bea was
    // added and holds one.
    EXPECT_EQ(profiles(), 2);
    // The view existed in the copy alone. In the database put back, Narratives is a table as
    // before.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Narratives' AND type = 'table'")), 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    // Neither a temporary copy nor the note file stays behind once the old database is back in
    // place.
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
}

// Another program wrote over the open file: the restore of a sound backup, the way out the
// damage box names, neither folds the log into the damaged file nor reads it. The file is kept
// beside it whole, with its log, under a name that says what it is; the backup takes its
// place, and the next save goes there.
TEST_F(FileCommandsTest, ARestoreReplacesADamagedOpenFileAndKeepsItAsideWhole)
{
    // fastJournal chooses write-ahead logging, where the last save sits in a log beside the file.
    // cut chooses between shortening the file and overwriting pages in it.
    struct Case
    {
        const char* name;
        bool fastJournal;
        bool cut;
    };
    const Case cases[] = {{"pages overwritten, with the fast journal", true, false}, {"cut short", false, true}};
    App& a = app();
    const QString backup = backedUpWithRelatives();
    const QStringList suffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.SetInMemoryJournaling(c.fastJournal, true);
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
        // With the fast journal the row just added must still be in the log, so the log is not
        // empty; with the default journal there is no such file, and its size reads as 0.
        // Otherwise the case would not test what its name says.
        ASSERT_EQ(QFileInfo(family() + QStringLiteral("-wal")).size() > 0, c.fastJournal);
        // Nothing of the file is left in the connection's cache.
        sqlite3_db_release_memory(a.db->handle());
        // 8192 bytes are two pages of 4096, far less than the table of relatives needs.
        if (c.cut)
            ASSERT_EQ(::truncate(QFile::encodeName(family()).constData(), 8192), 0);
        else
            ASSERT_TRUE(overwritePages(family()));
        Globals::ForgetToldStorageFailures();
        // The connection learns of the damage only by reading. Sorted by Id downwards, the query
        // has to go through the whole table, and it gives null once it meets a damaged page.
        EXPECT_EQ(a.GetData(QStringLiteral("SELECT Relative_Name FROM Relatives ORDER BY Id DESC")), nullptr);
        ASSERT_TRUE(a.db->isDamaged());
        // Taken after the failed read and before the restore, this is what must be found again,
        // byte for byte, in the files kept aside.
        QMap<QString, QByteArray> damaged;
        for (const QString& suffix : suffixes)
            if (QFile::exists(family() + suffix))
                damaged[suffix] = readFileBytes(family() + suffix);
        // The database, its log and the shared memory with the fast journal; the database alone
        // otherwise.
        ASSERT_EQ(damaged.size(), c.fastJournal ? 3 : 1);

        ui.messages.clear();
        ui.files = {backup};
        main->_RestoreDatabase_Action();
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Database restored")) << ui.texts().join('|').toStdString();
        // The star at the end also finds the log and the shared memory. Sorted by name, the
        // database itself comes first, because its name is the beginning of the other two.
        const QStringList kept =
            QDir(dataFolder()).entryList({QStringLiteral("Family (damaged *).sqlite*")}, QDir::Files, QDir::Name);
        ASSERT_EQ(kept.size(), damaged.size()) << kept.join(' ').toStdString();
        const QString aside = dataFile(kept.first());
        EXPECT_EQ(ui.messages.last().informative,
                  QStringLiteral("The damaged database is kept as %1.").arg(QDir::toNativeSeparators(aside)));
        for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
            EXPECT_TRUE(readFileBytes(aside + it.key()) == it.value()) << "byte for byte: " << it.key().toStdString();

        EXPECT_FALSE(a.db->isDamaged());
        // One profile and 2000 relatives are what the backup holds; Bea was added after it and
        // went aside with the damaged file.
        EXPECT_EQ(profiles(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 2000);
        EXPECT_TRUE(a.dbExecute(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (3, 'Cy', 3)")));
        // Read through a second connection: the save has to be visible in the file now at this
        // path, not just to the program that made it.
        EXPECT_EQ(countIn(family(), App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles WHERE Id = 3")), 1);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
        // The next case counts the files kept aside, so none of this one may remain. The profile
        // added above goes too, which leaves one profile, as at the start.
        for (const QString& name : kept)
            QFile::remove(dataFile(name));
        ASSERT_TRUE(a.dbExecute(QStringLiteral("DELETE FROM Profiles WHERE Id = 3")));
    }
}

// A restore over a damaged open file that cannot take its place, on a disk with less room
// than the backup or over a file that refuses the rename, says why and that nothing was
// restored, and the program goes on with the damaged file as it had it: the file and its log
// together, byte for byte, nothing kept aside, nothing read or told again. The restore done
// once the way is clear takes the file's place.
TEST_F(FileCommandsTest, ARestoreOverADamagedFileThatCannotTakeItsPlaceKeepsTheProgramOnIt)
{
    // The two stop a restore at different points. A full disk ends the writing of the temporary
    // copy, while an immutable file lets the copy be finished and then refuses the rename over it.
    enum class Refusal { FullDisk, ImmutableFile };
    const struct
    {
        const char* name;
        Refusal refusal;
        QString reason;
    } cases[] = {
        {"the disk is full", Refusal::FullDisk, QStringLiteral("The copy could not be written: the disk is full")},
        {"the rename is refused", Refusal::ImmutableFile,
         QStringLiteral("The copy could not be moved into place: ") + qt_error_string(EPERM)},
    };
    App& a = app();
    const QString backup = backedUpWithRelatives();
    a.SetInMemoryJournaling(true, true);
    const QStringList suffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
        sqlite3_db_release_memory(a.db->handle());
        ASSERT_TRUE(overwritePages(family()));
        Globals::ForgetToldStorageFailures();
        EXPECT_EQ(a.GetData(QStringLiteral("SELECT Relative_Name FROM Relatives ORDER BY Id DESC")), nullptr);
        ASSERT_TRUE(a.db->isDamaged());
        // The failed read has already told of the damage. A message that comes later is therefore
        // the restore's own and not a late report of the same damage.
        ASSERT_FALSE(a.db->damageToTell());
        QMap<QString, QByteArray> damaged;
        // No look for the files first, unlike in the test before: with the fast journal on in both
        // cases, all three are expected to exist.
        for (const QString& suffix : suffixes)
            damaged[suffix] = readFileBytes(family() + suffix);

        ui.messages.clear();
        {
            // Optional, so that a case sets up just its own obstacle. Both end with this block,
            // which clears the way for the second restore further down.
            std::optional<FullDisk> disk;
            std::optional<Immutable> immutable;
            if (c.refusal == Refusal::FullDisk) {
                disk.emplace();
                // Half the size of the backup is left free: the copy can begin, but it cannot be
                // completed.
                disk->leaveFree(QFileInfo(backup).size() / 2);
            } else {
                immutable.emplace(family());
                // Setting the flag takes rights and a file system that not every machine offers,
                // so the case is skipped where it does not work.
                if (!immutable->ok())
                    GTEST_SKIP() << "no immutable files here";
            }
            ui.files = {backup};
            main->_RestoreDatabase_Action();
        }
        ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("The copy of Family_Backup.sqlite to %1 failed.  Nothing was "
                                                      "restored.  The open database stays open.")
                                           .arg(QDir::toNativeSeparators(family())));
        EXPECT_EQ(ui.messages[0].informative, c.reason);
        EXPECT_FALSE(a.quitRequested());
        EXPECT_TRUE(a.isConnected);
        EXPECT_TRUE(a.db->isDamaged());
        // The program still treats the file as damaged and reads nothing from it, and the number
        // of messages stays at one.
        EXPECT_EQ(a.GetData(QStringLiteral("SELECT count(*) FROM Profiles")), nullptr);
        EXPECT_EQ(ui.messages.size(), 1) << "the damage is not told again: " << ui.texts().join('|').toStdString();
        for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
            EXPECT_TRUE(readFileBytes(family() + it.key()) == it.value()) << "byte for byte: " << it.key().toStdString();
        EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("Family (damaged *")}, QDir::Files).isEmpty());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));

        ui.messages.clear();
        // The same command with the same file, now without the obstacle. It shows that the refused
        // attempt left nothing behind that stands in the way.
        ui.files = {backup};
        main->_RestoreDatabase_Action();
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Database restored")) << ui.texts().join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 2000);
        const QStringList kept =
            QDir(dataFolder()).entryList({QStringLiteral("Family (damaged *).sqlite*")}, QDir::Files, QDir::Name);
        ASSERT_EQ(kept.size(), damaged.size()) << kept.join(' ').toStdString();
        // The bytes noted before the first attempt are compared again, so the file kept aside is
        // the damaged one as it was before either restore.
        for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
            EXPECT_TRUE(readFileBytes(dataFile(kept.first()) + it.key()) == it.value()) << it.key().toStdString();
        for (const QString& name : kept)
            QFile::remove(dataFile(name));
        // The backup was made before the fast journal was switched on, and its file is now the
        // open one. The next case needs the journal on again for its log and shared memory.
        a.SetInMemoryJournaling(true, true);
    }
}

// With the fast journal the last saves may still be in the log beside the file, where
// neither a copy of the file nor the file kept aside for a put-back finds them: while
// another program reads the file, the log cannot all go into it, and the copy is refused.
TEST_F(FileCommandsTest, WithTheFastJournalACopyRefusesWhileAnotherReaderHoldsSavesOutOfTheFile)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    // Sound to every check, yet the schema step cannot bring a view up to date.
    {
        Database db;
        ASSERT_EQ(db.open(backup, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        ASSERT_FALSE(db.exec(QStringLiteral("DROP TABLE Narratives")).failed());
        ASSERT_FALSE(db.exec(QStringLiteral("CREATE VIEW Narratives AS SELECT 1 AS Id")).failed());
    }
    // Compared at the end of the refused commands: the backup is the source of the refused restore
    // and must come out of it unchanged.
    const QByteArray backupBytes = readFileBytes(backup);
    app().SetInMemoryJournaling(true, true);

    // Another program reads the database in a transaction begun before the last save.
    Database reader;
    ASSERT_EQ(reader.open(family(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
    // BEGIN alone reads nothing and fixes no view of the data. The query after it does, and the
    // profile added next then lies behind the point this reader has seen, so the log cannot be
    // emptied completely into the file.
    ASSERT_FALSE(reader.exec(QStringLiteral("BEGIN")).failed());
    ASSERT_TRUE(reader.query(QStringLiteral("SELECT count(*) FROM Profiles")).hasRows());
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));

    const QString second = dataFile(QStringLiteral("Second_Backup.sqlite"));
    const struct
    {
        const char* name;
        std::function<void()> command;
        QString file, informative;
    } cases[] = {
        {"Backup", [&] { main->_BackupDatabase_Action(); }, second,
         QStringLiteral("Nothing was copied.  The open database stays open.")},
        {"Restore", [&] { main->_RestoreDatabase_Action(); }, backup,
         QStringLiteral("Nothing was restored.  The open database stays open.")},
    };
    // The first profile and Bea. The loop finds 2 after the refused backup and 3 after the refused
    // restore and adds one more each time, so 4 must be there at the end.
    qint64 saved = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.files = {c.file};
        c.command();
        // One message and no more: the refusal has to come before any other step that would report
        // something.
        ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
        EXPECT_EQ(ui.messages.first().text,
                  QDir::toNativeSeparators(family()) +
                      QStringLiteral(" is open in another program, so not everything saved is in the file yet."));
        EXPECT_EQ(ui.messages.first().informative, c.informative);
        EXPECT_FALSE(app().quitRequested());
        ASSERT_TRUE(app().isConnected);
        EXPECT_EQ(profiles(), saved);
        // Still open and at work.
        ++saved;
        exec(QStringLiteral("INSERT INTO Profiles (Name, Profile_Order) VALUES ('Cy', ?)"), {saved});
    }
    // The refused backup did not even begin its file.
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(readFileBytes(backup), backupBytes);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // Without the reader the restore runs; its copy cannot be opened, and the database put
    // back holds every profile saved.
    ASSERT_FALSE(reader.exec(QStringLiteral("COMMIT")).failed());
    reader.close();
    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"The copy could not be opened.  The database it replaced was put back."});
    ASSERT_TRUE(app().isConnected);
    EXPECT_EQ(profiles(), saved);
    // The database put back is in write-ahead logging again, as it was before the attempt.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// The same with the reader another program of its own: the sqlcipher shell in a read
// transaction begun before the last save.
TEST_F(FileCommandsTest, ASqlcipherShellReadingTheFileKeepsABackupFromGoingOn)
{
    app().SetInMemoryJournaling(true, true);
    OtherProgram reader;
    if (!reader.start(family()))
        GTEST_SKIP() << "no sqlcipher shell here";
    // The shell prints its columns with a bar between them, hence "read|1". Waiting for it is part
    // of the set-up: it proves that the read has happened and the view is fixed before the next
    // line saves another profile.
    ASSERT_TRUE(reader.run("BEGIN;\nSELECT 'read', count(*) FROM Profiles;\n", "read|1")) << reader.told();
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));

    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{QDir::toNativeSeparators(family()) +
                                      " is open in another program, so not everything saved is in the file yet."});
    EXPECT_FALSE(QFile::exists(backup));
    ASSERT_TRUE(app().isConnected);
    EXPECT_EQ(profiles(), 2);

    // Once the shell has gone the backup holds both profiles.
    ASSERT_TRUE(reader.quit());
    ui.messages.clear();
    ui.files = {backup};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    EXPECT_EQ(countIn(backup, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 2);
}

// Idle, with the fast journal, another program holds the log and the shared memory beside
// the file: a restore that removed them would leave two programs writing one database
// through two logs, each losing what the other saves.
TEST_F(FileCommandsTest, ARestoreIsRefusedWhileAnotherProgramHasTheFileOpen)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    app().SetInMemoryJournaling(true, true);
    OtherProgram other;
    if (!other.start(family()))
        GTEST_SKIP() << "no sqlcipher shell here";
    // A read outside a transaction, which is over when its answer arrives. The shell then holds no
    // old view, but it still has the log and the shared memory open, and that is enough for the
    // refusal.
    ASSERT_TRUE(other.run("SELECT 'read', count(*) FROM Profiles;\n", "read|1")) << other.told();
    // Gives 0 for a file that does not exist. The number identifies the file itself, so a log
    // removed and made again under the same name would normally be noticed, where a look for the
    // name would find nothing wrong.
    const auto inode = [](const QString& path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t wal = inode(family() + QStringLiteral("-wal")), shm = inode(family() + QStringLiteral("-shm"));
    ASSERT_NE(wal, ino_t(0));
    ASSERT_NE(shm, ino_t(0));

    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.messages.first().text,
              QDir::toNativeSeparators(family()) + QStringLiteral(" is open in another program, so it cannot be replaced now."));
    EXPECT_EQ(ui.messages.first().informative, QStringLiteral("Nothing was restored.  The open database stays open."));
    EXPECT_EQ(inode(family() + QStringLiteral("-wal")), wal);
    EXPECT_EQ(inode(family() + QStringLiteral("-shm")), shm);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // Both go on saving, and each sees what the other saved.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    // "seen|3" counts the first profile, Bea from the program and Cy from the shell. The shell
    // sees the program's row and, below, the program sees the shell's, so both work on one log.
    ASSERT_TRUE(other.run("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (3, 'Cy', 3);\n"
                          "SELECT 'seen', count(*) FROM Profiles;\n",
                          "seen|3"))
        << other.told();
    ASSERT_TRUE(other.quit());
    EXPECT_EQ(profiles(), 3);

    // Once the other program has gone, the locks of the program's own connection refuse nothing.
    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    // The program's own connection is still open on the file. A test for other users of the file
    // must leave its locks out of account, or no restore could ever run.
    EXPECT_EQ(ui.texts(), QStringList{"Database restored"});
    EXPECT_EQ(profiles(), 1);
}

// A lock of another program that outlasts the wait refuses the command's first write: the
// command stops there and says so once, in words, and stores nothing of what it was to save.
TEST_F(FileCommandsTest, AFileHeldByAnotherProgramIsToldOnceAndNothingIsHalfWritten)
{
    const QString inUse = QDir::toNativeSeparators(family()) +
                          QStringLiteral(" is in use by another program, so what was to be saved was not saved.  Try "
                                         "again once the other program has let it go.");
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    // What blocks a writer depends on the journal. With the default one, a reader's shared lock is
    // enough to hold up the commit. With write-ahead logging readers do not stop a writer, so the
    // second case takes the write lock itself with BEGIN IMMEDIATE.
    const struct
    {
        const char* name;
        bool fast;
        QString hold;
    } cases[] = {
        {"a reader, the default journal", false, QStringLiteral("BEGIN")},
        {"a writer, the fast journal", true, QStringLiteral("BEGIN IMMEDIATE")},
    };
    ProfileContainer* page = main->ProfilePage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().SetInMemoryJournaling(c.fast, true);
        // Kept short: the wait is not what is tested.
        app().db->setBusyTimeout(100);
        Database other;
        ASSERT_EQ(other.open(family(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
        ASSERT_FALSE(other.exec(c.hold).failed());
        // After a plain BEGIN the lock is taken only by the first read, so this query is needed
        // for the first case.
        ASSERT_TRUE(other.query(QStringLiteral("SELECT count(*) FROM Profiles")).hasRows());
        // Counted before the save, to show afterwards that no relative was stored without its
        // profile.
        const qint64 relatives = count(QStringLiteral("SELECT count(*) FROM Relatives"));

        Globals::ForgetToldStorageFailures();
        ui.messages.clear();
        page->OnPageChange();
        // Adds a profile through the form as a user would, with a name and initials, so that the
        // save goes through the page's own code and not through a statement of the test.
        page->btnAdd_MouseUp();
        page->ProfileName()->setText(QStringLiteral("Dee"));
        page->Initials()->setText(QStringLiteral("D"));
        page->btnSave_MouseUp();
        EXPECT_EQ(ui.texts(), QStringList{inUse});
        EXPECT_EQ(profiles(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), relatives);

        // Forgets that the lock was already told of, so the backup has to tell of it in its own
        // right.
        Globals::ForgetToldStorageFailures();
        ui.messages.clear();
        ui.files = {backup};
        main->_BackupDatabase_Action();
        ASSERT_EQ(ui.texts(), QStringList{inUse});
        // The words are those of the failed save; only the second line belongs to the backup.
        EXPECT_EQ(ui.messages.first().informative, QStringLiteral("Nothing was copied.  The open database stays open."));
        EXPECT_FALSE(QFile::exists(backup));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        ASSERT_TRUE(app().isConnected);

        // Once the other program lets go, the next command saves.
        ASSERT_FALSE(other.exec(QStringLiteral("ROLLBACK")).failed());
        other.close();
        Globals::ForgetToldStorageFailures();
        ui.messages.clear();
        // The form still holds what was typed before the refusal, so another press of Save is
        // enough to store Dee.
        page->btnSave_MouseUp();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
        EXPECT_EQ(profiles(), 2);
        // The next case expects to start from one profile again.
        exec(QStringLiteral("DELETE FROM Profiles WHERE Name = 'Dee'"));
    }
}

// The disk takes a part of the copy and refuses the rest: the system's reason is told.
TEST_F(FileCommandsTest, ACopyTheDiskRefusesSaysWhy)
{
    // copyChecked is called directly here, without the command that closes the connection around
    // it. The limit set below holds for the whole process, so an open database would come under it
    // too.
    app().db->close();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves
    // the write to fail with EFBIG, the error whose text is expected below.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // 3 * 4096 = 12,288 bytes, less than the database has, so the first part of the copy is
    // written before the refusal. Only the soft limit is lowered; the hard one stays, which allows
    // the old value to be set again.
    limit.rlim_cur = 3 * 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString reason;
    const bool copied = DatabaseCopy::copyChecked(family(), dataFile(QStringLiteral("Copy.sqlite")), App::DatabaseKey(),
                                                  &reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the signal are put back before the first check, because a failing check writes
    // output that the limit could cut off as well.
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(copied);
    EXPECT_EQ(reason, QStringLiteral("The copy could not be written: ") + qt_error_string(EFBIG));
    // The part that was written must not remain, neither under the name asked for nor under a
    // temporary one.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Copy.sqlite"))));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    // A full disk has words of its own here, while the error above is told in the words of the
    // system.
    EXPECT_EQ(Paths::failureWords(ENOSPC), QStringLiteral("the disk is full"));
}

TEST_F(FileCommandsTest, ABackupTakesANameOfTheWholeLengthTheFolderAllows)
{
    // 255 bytes: the temporary copy beside it must shorten its share of the name.
    const QString name = QStringLiteral("aa") + QString(82, QChar(0x56F3)) + QStringLiteral(".sqlite");
    // 2 letters, 82 characters of 3 bytes in UTF-8 and 7 bytes for the suffix: 2 + 246 + 7 = 255.
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString backup = dataFile(name);
    ui.files = {backup};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    EXPECT_EQ(countIn(backup, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 1);
    EXPECT_TRUE(leftovers().isEmpty());

    // Opened, it could take no change: its journal's name would pass the limit.
    ui.messages.clear();
    ui.files = {backup};
    main->_OpenMenu_Action();
    ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.messages.first().text, QStringLiteral("The name of ") + QDir::toNativeSeparators(backup) +
                                            QStringLiteral(" is too long for its folder: a database needs room for the "
                                                           "files kept beside it.  Give it a shorter name."));
    // The refused file was not switched to: the title and the profile are still those of
    // Family.sqlite.
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("(Family.sqlite)")));
    EXPECT_EQ(profiles(), 1);
}

TEST_F(FileCommandsTest, TheBackupDialogOfANewDatabaseOpensInTheDataFolder)
{
    ui.files = {dataFile(QStringLiteral("Fresh.sqlite"))};
    main->_NewMenu_Action();
    ASSERT_EQ(app().Options->CurrentDatabase, QStringLiteral("Fresh.sqlite"));
    // The first dialog, and the next one after its settings were saved again.
    for (int i = 0; i < 2; ++i) {
        // The dialog is cancelled, since only the folder it was asked to start in matters here.
        ui.files = {QString()};
        main->_BackupDatabase_Action();
        ASSERT_FALSE(ui.fileRequests.isEmpty());
        EXPECT_EQ(ui.fileRequests.last().title, QStringLiteral("Backup Database"));
        EXPECT_EQ(ui.fileRequests.last().folder, QDir::cleanPath(dataFolder())) << i;
    }
}

TEST_F(FileCommandsTest, DecryptedCopyOpensWithoutAKeyAndTheOriginalKeepsIt)
{
    // No ends the command before a file is asked for.
    ui.answers = {QStringLiteral("No")};
    main->_DecryptDatabase_Action();
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    ui.messages.clear();

    const QString plain = dataFile(QStringLiteral("Family_Decrypted.db"));
    ui.answers = {QStringLiteral("Yes")};
    ui.files = {plain};
    main->_DecryptDatabase_Action();
    // The question first and the report last, with the file dialog between them, which is not
    // counted as a message.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.first().title, QStringLiteral("Export Decryp edDatabase?"));
    EXPECT_TRUE(ui.messages.last().text.startsWith(QStringLiteral("A decrypted copy of the KLN database was exported.")));
    // The header of a plain SQLite file begins with these 15 characters. In an encrypted one they
    // cannot be read.
    EXPECT_EQ(readFile(plain).left(15), QStringLiteral("SQLite format 3"));
    EXPECT_EQ(plainCount(plain, "SELECT count(*) FROM Profiles"), 1);
    // Each file is tried both ways. The copy must open without the key and not with it, the
    // original with the key and not without it; -1 stands for the way that must fail.
    EXPECT_EQ(countIn(plain, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), -1);
    EXPECT_EQ(plainCount(family(), "SELECT count(*) FROM Profiles"), -1);
    EXPECT_EQ(countIn(family(), App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 1);
    EXPECT_EQ(profiles(), 1) << "the open connection works on";
    EXPECT_TRUE(leftovers().isEmpty());

    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes")};
    ui.files = {QString()};
    main->_DecryptDatabase_Action();
    EXPECT_EQ(ui.messages.size(), 1) << "cancelled after Yes: no message";
}

TEST_F(FileCommandsTest, CopiesWithTheFastJournalHoldWhatItsLogHolds)
{
    app().SetInMemoryJournaling(true, true);
    // The row goes into the log and may not be in the database file yet. A copy of the file alone
    // could miss it, so the count of 2 in the backup shows that the log was taken into account.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    EXPECT_EQ(countIn(backup, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 2);
    // A backup is one file, whatever journal the database had.
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("-wal")));
    {
        Database check;
        ASSERT_EQ(check.open(backup, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        // "delete" is SQLite's default rollback journal. The mode is stored in the file, so a
        // backup that kept write-ahead logging would get a log beside it again as soon as it was
        // opened.
        EXPECT_EQ(check.query(QStringLiteral("PRAGMA journal_mode")).rows->value(0).toString(), QStringLiteral("delete"));
    }

    const QString plain = dataFile(QStringLiteral("Family_Decrypted.db"));
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (3, 'Cy', 3)"));
    ui.answers = {QStringLiteral("Yes")};
    ui.files = {plain};
    main->_DecryptDatabase_Action();
    EXPECT_EQ(plainCount(plain, "SELECT count(*) FROM Profiles"), 3);

    // A restore source whose committed rows are still in its log (its program was killed).
    Database other;
    ASSERT_EQ(other.open(backup, App::DatabaseKey(), false), Database::OpenStatus::Ok);
    ASSERT_FALSE(other.setJournal(true).failed());
    // With the automatic checkpoint off, the new row stays in the log. The connection is also kept
    // open until after the restore, because closing the last one would write the log into the
    // file.
    ASSERT_FALSE(other.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")).failed());
    ASSERT_FALSE(other.exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (4, 'Di', 4)")).failed());
    ASSERT_GT(QFileInfo(backup + QStringLiteral("-wal")).size(), 0);
    ui.messages.clear();
    ui.files = {backup};
    main->_RestoreDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Database restored"});
    // The backup had 2 profiles, and Di in its log makes 3. The replaced database had 3 as well,
    // with Cy as the third, so the count alone proves nothing; the search for Id 4 settles which
    // one is open.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Id = 4")), 1);
    other.close();
}

TEST_F(FileCommandsTest, SaveAsOpensTheCopyWithoutTheAutomaticBackup)
{
    // Set beforehand so that the test can see it cleared. Otherwise the copy would go on backing
    // itself up over the file that belongs to the original.
    app().Options->BackupLocation = QDir::toNativeSeparators(dataFile(QStringLiteral("Auto.sqlite")));
    const QString copy = dataFile(QStringLiteral("Research.sqlite"));
    ui.files = {copy};
    main->_SaveAs_Action();
    EXPECT_EQ(ui.fileRequests.first().title, QStringLiteral("New Database"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Research.sqlite opened"));
    EXPECT_EQ(app().Options->CurrentDatabase, QStringLiteral("Research.sqlite"));
    EXPECT_EQ(QDir::fromNativeSeparators(app().Options->dbFolder), copy);
    EXPECT_TRUE(app().Options->BackupLocation.isEmpty());
    // The first line of the options file names the current database, so the choice is on disk and
    // not just in memory.
    EXPECT_TRUE(readFile(dataFile(QStringLiteral("KLNOptions.txt"))).startsWith(QStringLiteral("Research.sqlite\n")));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("(Research.sqlite)")));
    EXPECT_EQ(profiles(), 1);

    // A change made after the switch has to go to the copy; the original keeps its one profile.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    EXPECT_EQ(countIn(family(), App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles")), 1)
        << "the file it was made from is unchanged";
}

TEST_F(FileCommandsTest, NewAndOpenSwitchTheWholeWindow)
{
    // Any page but the first would do: the test has to see that the window goes back to page 0.
    main->myPagePanel()->SetValue(6);
    const QString other = dataFile(QStringLiteral("Other.sqlite"));
    // New over an existing file starts from nothing. The old content is no database, so it would
    // make the new one fail if any of it were kept.
    writeFile(other, "an old file of that name");
    ui.files = {other};
    main->_NewMenu_Action();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(QDir::fromNativeSeparators(app().Options->dbFolder), other);
    // A new database has its tables but no profile, so the profile list is empty and disabled and
    // no current profile is left over from the file before.
    EXPECT_EQ(profiles(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Settings'")), 1);
    EXPECT_EQ(main->myPagePanel()->Value(), 0);
    EXPECT_EQ(main->myProfile()->count(), 0);
    EXPECT_FALSE(main->myProfile()->isEnabled());
    EXPECT_FALSE(main->CurrentProfile);

    ui.files = {family()};
    main->_OpenMenu_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite opened"});
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 1);
    EXPECT_EQ(main->myProfile()->ListIndex(), 0);
    EXPECT_TRUE(readFile(dataFile(QStringLiteral("KLNOptions.txt"))).startsWith(QStringLiteral("Family.sqlite\n")));

    ui.messages.clear();
    ui.files = {QString()};
    main->_OpenMenu_Action();
    ui.files = {QString()};
    main->_NewMenu_Action();
    EXPECT_EQ(ui.texts(), (QStringList{"Open database cancelled", "New database cancelled"}));
}

// After New and Open the reader hears the message at once: nothing of the pages filled
// meanwhile out of sight reaches it, and each page is filled once.
TEST_F(FileCommandsTest, NewAndOpenFillEachPageOnceAndTellReadersNothingOfHiddenControls)
{
    main->resize(1300, 800);
    showMain();
    main->activateWindow();
    // Readers are told of the focus in the active window, so the test waits until the window is
    // active before it listens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->myPagePanel()->SetValue(7);
    QApplication::processEvents();
    QStringList told;
    // Notes the page and what it was told as one entry, such as "7 OnProfileChange", so a page
    // told the same thing twice gives two equal entries.
    QObject::connect(main.get(), &Main::PageNotified,
                     [&told](int page, const QString& what) { told << QStringLiteral("%1 %2").arg(page).arg(what); });
    // Returns the entries that occur more than once, each of them one time: "a, b, a" gives "a".
    // An empty result means no page was filled twice.
    const auto each = [](const QStringList& list) {
        QStringList twice;
        for (const QString& s : list)
            if (list.count(s) > 1 && !twice.contains(s))
                twice << s;
        return twice;
    };
    const QString other = dataFile(QStringLiteral("Other.sqlite"));
    // The order matters: New makes Other.sqlite and leaves Family.sqlite, so the second round has
    // a real switch to make when it opens Family.sqlite again.
    for (const QString& file : {other, family()}) {
        const bool opening = file == family();
        ui.files = {file};
        told.clear();
        // Made anew in each round, before the command, so that what the readers hear while the
        // pages are filled is noted as well.
        const ReaderEar listening;
        opening ? main->_OpenMenu_Action() : main->_NewMenu_Action();
        QApplication::processEvents();
        ASSERT_EQ(app().Options->dbFolder.endsWith(QFileInfo(file).fileName()), true);
        EXPECT_TRUE(each(told).isEmpty()) << each(told).join(QLatin1String(", ")).toStdString();
        // Page 7 is the one in view. The new database has no profile to show, so this notice is
        // expected only when Family.sqlite is opened.
        if (opening)
            EXPECT_TRUE(told.contains(QStringLiteral("7 OnProfileChange"))) << told.join(QLatin1String(", ")).toStdString();
        // No list tells readers of its selection while hidden, nor a closed popup's list
        // of the rows going as the popup empties.
        for (const QAccessible::Event type :
             {QAccessible::Focus, QAccessible::Selection, QAccessible::SelectionAdd, QAccessible::SelectionRemove,
              QAccessible::SelectionWithin}) {
            const QStringList hidden = heardWhileHidden(type);
            EXPECT_TRUE(hidden.isEmpty()) << QFileInfo(file).fileName().toStdString() << " event " << std::hex << type
                                          << ": " << hidden.join(QLatin1String(", ")).toStdString();
        }
    }
}

TEST_F(FileCommandsTest, AFileThatIsNoDatabaseIsRefusedAndTheOpenOneStays)
{
    const QString options = readFile(dataFile(QStringLiteral("KLNOptions.txt")));
    // The text is compared after each refusal, and an empty one would make that comparison
    // worthless.
    ASSERT_FALSE(options.isEmpty());
    const QString plain = plainFile(), random = randomFile(), truncated = truncatedFile();
    // Named without ".sqlite": refused by what they hold, never taken as a new name.
    const QString notes = dataFile(QStringLiteral("notes.csv")), bytes = dataFile(QStringLiteral("bytes"));
    writeFile(notes, "Name,cM\r\nAna,42\r\n");
    // The same bytes as the random file under a name without a suffix, so the same reason is
    // expected: the name must make no difference.
    writeFile(bytes, readFileBytes(random));
    // Files that open under the key but hold nothing of the program's: a 0-byte file a failed
    // copy left, and another program's database under the same key.
    const QString empty = dataFile(QStringLiteral("empty.txt")), foreign = dataFile(QStringLiteral("Foreign.sqlite"));
    writeFile(empty, QByteArray());
    {
        Database other;
        ASSERT_EQ(other.open(foreign, App::DatabaseKey(), true), Database::OpenStatus::Ok);
        ASSERT_FALSE(other.exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)")).failed());
    }
    const QString damaged = QStringLiteral(" is not a KLN database, or it is damaged.");
    const QString otherKey = QStringLiteral(" does not open under the database key: it was encrypted under another "
                                            "key, or it is damaged.");

    // In these cases the two reasons about damage go with the size. The 8192 random bytes make two
    // pages of 4096 and are told as a matter of the key. The 17 bytes of notes.csv and the 12,388
    // of the shortened file are no whole number of pages and are told as no database.
    const struct
    {
        QString file, reason;
    } cases[] = {
        {plain, QStringLiteral(" is a plain SQLite database without the encryption of KLN, not a KLN database.")},
        {random, otherKey},
        {truncated, damaged},
        {notes, damaged},
        {bytes, otherKey},
        {empty, QStringLiteral(" is empty, not a KLN database.")},
        {foreign, QStringLiteral(" does not hold the tables of a KLN database.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = readFileBytes(c.file);
        ui.messages.clear();
        ui.files = {c.file};
        main->_OpenMenu_Action();
        ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
        EXPECT_EQ(ui.messages.first().text, QDir::toNativeSeparators(c.file) + c.reason);
        EXPECT_EQ(ui.messages.first().informative, QStringLiteral("The open database stays open."));
        EXPECT_FALSE(app().quitRequested());
        EXPECT_TRUE(app().isConnected);
        EXPECT_EQ(profiles(), 1);
        EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("(Family.sqlite)")));
        // The options file must not name the refused file, or the next start would try to open it.
        EXPECT_EQ(readFile(dataFile(QStringLiteral("KLNOptions.txt"))), options);
        EXPECT_EQ(readFileBytes(c.file), before);
        // The command must not add the suffix to the chosen name and make a new database there.
        EXPECT_FALSE(QFileInfo::exists(c.file + QStringLiteral(".sqlite")));
    }
    // A restore of one is refused for what it holds, as File > Open refuses it.
    ui.messages.clear();
    ui.files = {notes};
    main->_RestoreDatabase_Action();
    ASSERT_EQ(ui.messages.size(), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.messages.first().text, QDir::toNativeSeparators(notes) + damaged);
    EXPECT_EQ(profiles(), 1);
    EXPECT_FALSE(QFileInfo::exists(notes + QStringLiteral(".sqlite")));
}

// The ways a user chooses a file to be read: as a restore source, as the database to open,
// and as a file to import. Each gives the message it showed first.
struct Chooser
{
    const char* name;
    bool database; // chosen to hold a database, else to be imported
    std::function<void()> run;
    // The second line of the message, which says what became of the command. It is empty for the
    // imports.
    QString informative;
};

// The two database commands hold a reference to the window, so the list must not outlive it. The
// two imports go through app() instead and check themselves that nothing was read; the callers
// look at the messages.
QList<Chooser> choosers(Main& main)
{
    return {
        {"Restore", true, [&main] { main._RestoreDatabase_Action(); },
         QStringLiteral("Nothing was restored.  The open database stays open.")},
        {"Open", true, [&main] { main._OpenMenu_Action(); }, QStringLiteral("The open database stays open.")},
        {"CSV import", false, [] { EXPECT_FALSE(app().ReadCSVFile(QStringLiteral("Select file")).has_value()); },
         QString()},
        {"template file", false, [] { EXPECT_TRUE(app().ReadTextFile(QStringLiteral("Select file")).isEmpty()); },
         QString()},
    };
}

TEST_F(FileCommandsTest, AFileThatIsNoRegularFileIsRefusedUnopened)
{
    const QString pipe = dataFile(QStringLiteral("Pipe.sqlite")), folder = dataFile(QStringLiteral("Folder.sqlite")),
                  device = dataFile(QStringLiteral("Device.sqlite"));
    // Opening a named pipe for reading normally waits for a writer. There is none here, so a
    // command that opened it could hang; the watcher notes whether anybody did.
    const WatchedFifo fifo(pipe);
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkpath(folder));
    // Read, the device would never end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct
    {
        QString file, what;
    } files[] = {{pipe, QStringLiteral("a named pipe")}, {folder, QStringLiteral("a folder")},
                 {device, QStringLiteral("a device")}};
    // Four ways to choose a file and three things that are no regular file make twelve runs.
    for (const Chooser& chooser : choosers(*main)) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(chooser.name) + " of " + f.what.toStdString());
            ui.messages.clear();
            ui.files = {f.file};
            chooser.run();
            ASSERT_FALSE(ui.messages.isEmpty());
            const QString shown = QDir::toNativeSeparators(f.file);
            // A folder has a sentence of its own where a database is expected. The import has one
            // form for all three, such as "is not a file that can be imported: it is a folder."
            const QString reason =
                !chooser.database ? QStringLiteral(" is not a file that can be imported: it is %1.").arg(f.what)
                : f.file == folder ? QStringLiteral(" is a folder, not a database file.")
                                   : QStringLiteral(" is not a file that can hold a database: it is %1.").arg(f.what);
            EXPECT_EQ(ui.messages.first().text, shown + reason);
            EXPECT_EQ(ui.messages.first().informative, chooser.informative);
            // Checked after each run, not just after those that chose the pipe, so an opening that
            // came late is found too.
            EXPECT_FALSE(fifo.wasOpened());
            EXPECT_TRUE(app().isConnected);
            EXPECT_FALSE(app().quitRequested());
            EXPECT_EQ(profiles(), 1);
        }
    }
}

TEST_F(FileCommandsTest, AFileOfTheOpenDatabaseUnderAnotherNameIsRefusedAndItsLocksStay)
{
    // The fast journal keeps the log and its shared memory beside the database while it is open.
    app().SetInMemoryJournaling(true, true);
    // Saves something, so that the log and the shared memory exist as files and links to them can
    // be made.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (2, 'Bea', 2)"));
    FileLocks::expectDatabaseLocked(family(), "the start");
    const QString link = dataFile(QStringLiteral("Link.sqlite"));
    const QString isOpen = QStringLiteral(" is the database that is open."),
                  belongs = QStringLiteral(" belongs to the database that is open.");
    for (const Chooser& chooser : choosers(*main)) {
        // The database, its log and its shared memory, each through a symbolic and a hard link:
        // six links for each of the four ways to choose a file.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            for (const bool hard : {false, true}) {
                const std::string trace = std::string(chooser.name) + (hard ? " of a hard link to " : " of a link to ") +
                                          (*suffix ? suffix : "the database");
                SCOPED_TRACE(trace);
                const QString target = family() + QLatin1String(suffix);
                // Removes the link of the round before, not the file it leads to. In the first
                // round there is none and the call just returns false.
                QFile::remove(link);
                const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(link);
                // A symbolic link can be followed to the name of its target. A hard link is a
                // second name of equal rank, so it can be recognised only by the identity of the
                // file, not by its path.
                ASSERT_TRUE(hard ? ::link(from.constData(), to.constData()) == 0 : QFile::link(target, link));
                ui.messages.clear();
                ui.files = {link};
                chooser.run();
                ASSERT_FALSE(ui.messages.isEmpty());
                // A restore of the open database by a name that leads to it keeps the copy's own refusal.
                const QString expected = !*suffix && !hard && QLatin1String(chooser.name) == QLatin1String("Restore")
                                             ? QStringLiteral("Source and destination file cannot have the same name.")
                                             : QDir::toNativeSeparators(link) + (*suffix ? belongs : isOpen);
                EXPECT_EQ(ui.messages.first().text, expected);
                // This is why the refusal has to come before the file is opened. On Unix, closing
                // any descriptor of a file drops the record locks the process has on it, and a
                // link leads to the same file.
                FileLocks::expectDatabaseLocked(family(), trace.c_str());
                EXPECT_TRUE(app().isConnected);
                EXPECT_EQ(profiles(), 2);
                EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("(Family.sqlite)")));
            }
        }
    }
}

TEST_F(FileCommandsTest, ADatabaseIsMadeOnlyUnderANameThatLeavesRoomForItsJournal)
{
    // The folder's limit is 255 bytes, the journal's suffix 8: names of up to 247 bytes are usable.
    ASSERT_EQ(::pathconf(QFile::encodeName(dataFolder()).constData(), _PC_NAME_MAX), 255);
    const QString tooLong = QStringLiteral("The name is too long for this folder: a database needs room for the files "
                                           "kept beside it.  Choose a shorter name.");
    for (const char* command : {"Save As", "New"}) {
        // Values on both sides of the limit: 240 and 247 must work, 248 is the first that must
        // not, and 255 is a name the folder itself would still take.
        for (const int bytes : {240, 247, 248, 249, 255}) {
            SCOPED_TRACE(std::string(command) + ", " + std::to_string(bytes) + " bytes");
            // A round that worked leaves its new file open, so each round goes back to
            // Family.sqlite first.
            ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
            // Characters of three bytes each, as a name in most scripts but Latin has them.
            const int wide = (bytes - 8) / 3;
            // For 247 bytes, wide is (247 - 8) / 3 = 79, which takes 237 bytes. Then 247 - 7 - 237
            // = 3 letters and 7 bytes of suffix follow. Taking off 8 and not 7 leaves at least one
            // letter in each name.
            const QString name = QString(wide, QChar(0x56F3)) + QString(bytes - 7 - 3 * wide, QLatin1Char('a')) +
                                 QStringLiteral(".sqlite");
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString file = dataFile(name);
            ui.messages.clear();
            ui.files = {file};
            const bool isNew = QLatin1String(command) == QLatin1String("New");
            if (isNew)
                main->_NewMenu_Action();
            else
                main->_SaveAs_Action();
            if (bytes <= 247) {
                // New says nothing when it works, while Save As reports the file it has opened.
                EXPECT_EQ(ui.texts(), isNew ? QStringList() : QStringList{name + QStringLiteral(" opened")});
                EXPECT_EQ(app().Options->CurrentDatabase, name);
                // A later change is stored in the new file.
                exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (50, 'Later', 9)"));
                // The row has to be found in the new file by another connection. A name without
                // room for the journal would fail here, at the first change, and not when the file
                // is made.
                EXPECT_EQ(countIn(file, App::DatabaseKey(), QStringLiteral("SELECT count(*) FROM Profiles WHERE Id = 50")),
                          1);
                EXPECT_TRUE(app().SaveSettings());
            } else {
                ASSERT_FALSE(ui.messages.isEmpty());
                EXPECT_EQ(ui.messages.first().text, tooLong);
                EXPECT_EQ(ui.messages.first().informative, QDir::toNativeSeparators(file));
                // The refusal comes before anything is made: no file under the long name, and the
                // database open before is still the current one.
                EXPECT_FALSE(QFile::exists(file));
                EXPECT_EQ(app().Options->CurrentDatabase, QStringLiteral("Family.sqlite"));
                EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("(Family.sqlite)")));
                EXPECT_TRUE(app().SaveSettings());
                EXPECT_EQ(profiles(), 1);
            }
            EXPECT_FALSE(app().quitRequested());
            EXPECT_TRUE(leftovers().isEmpty());
        }
    }
}

TEST_F(FileCommandsTest, CommandsRefuseWhileAnImportRuns)
{
    ImportThread* worker = main->ImportData();
    // The import does nothing but wait in steps of 5 ms. It goes on until CheckPoint returns
    // false, so it runs for as long as the test needs it.
    worker->Body = [](ImportThread& t) {
        while (t.CheckPoint())
            t.WaitForWake(5);
    };
    ASSERT_TRUE(worker->Run());
    // Paused, the import still counts as running, so the commands have to refuse all the same.
    worker->Pause();
    const std::function<void()> commands[] = {
        [&] { main->_NewMenu_Action(); },    [&] { main->_OpenMenu_Action(); },
        [&] { main->_SaveAs_Action(); },     [&] { main->_BackupDatabase_Action(); },
        [&] { main->_RestoreDatabase_Action(); }, [&] { main->_DecryptDatabase_Action(); },
    };
    for (const auto& command : commands)
        command();
    // Six commands and six times the same message. No file was asked for, so each refusal came
    // before the dialog.
    EXPECT_EQ(ui.texts(), QStringList(6, QStringLiteral("An import is already running, try again when it finishes")));
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    // The thread has to end before the test does, since the window it belongs to goes away then.
    // The wait makes sure of it and fails after 5 seconds.
    worker->Stop();
    EXPECT_TRUE(worker->wait(5000));
}

} // namespace
