/*
 * Drives the program's start-up against scripted dialogs and a recording main window, and checks
 * which database it opens, creates or refuses. The options file in the data folder names the
 * database to open, so tests write that file or leave it out, queue the user's answers, call
 * Startup and then look at the messages, the title and the files on disk. Answers and file picks
 * must be queued before Startup, since it asks its questions while it runs. A refused database
 * must keep its bytes, and the steps that follow an open must not run for it. The last tests cover
 * fatal errors, start-up data and the Escape key.
 */
#include "shared/Paths.h"
#include "support/Immutable.h"
#include "support/TestSupport.h"
#include "support/WatchedFifo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace {

class StartupTest : public KinloomTest
{
protected:
    QString optionsFile() const { return dataFile(QStringLiteral("KLNOptions.txt")); }
    // Writes the three lines a start leaves behind: name, full path and False. For Family.sqlite
    // that is "Family.sqlite", the data folder's path to it, and "False". The database itself is
    // not created, so a test decides whether the remembered file exists. A name may include a
    // subfolder, as in Shelf/Family.sqlite.
    void remember(const QString& name)
    {
        writeFile(optionsFile(), (name + QLatin1Char('\n') + dataFile(name) + QStringLiteral("\nFalse\n")).toUtf8());
    }
    int calls(const QString& call) const { return static_cast<int>(mainSeam.calls.count(call)); }
};

TEST_F(StartupTest, FirstStartMakesTheFolderAndTheOptionsFileAndAsksForADatabase)
{
    const QString db = dataFile(QStringLiteral("First.sqlite"));
    // The two queues work together: New answers the question about the missing database, and the
    // file request that follows takes the path from files.
    dialogsSeam.answers = {QStringLiteral("New")};
    dialogsSeam.files = {db};
    ASSERT_TRUE(app().Startup());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/Backups")).isDir());
    ASSERT_FALSE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(dialogsSeam.messages.first().text, QStringLiteral("A KLN database could not be found."));
    EXPECT_EQ(dialogsSeam.messages.first().buttons, (QStringList{"Open", "New", "Quit"}));
    EXPECT_EQ(dialogsSeam.fileRequests.first().title, QStringLiteral("New Database"));
    EXPECT_TRUE(app().isConnected);
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (First.sqlite)"));
    EXPECT_EQ(mainSeam.footer, QStringLiteral("KLN 2020r13"));
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("First.sqlite\n") + db + QStringLiteral("\nFalse\n"));
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 1);
    EXPECT_EQ(calls(QStringLiteral("installMenuBar")), 1);
}

TEST_F(StartupTest, OptionsFileOfAFirstStartHoldsEmptyNameFolderAndFalse)
{
    dialogsSeam.answers = {QStringLiteral("Quit")};
    EXPECT_FALSE(app().Startup());
    EXPECT_TRUE(app().quitRequested());
    EXPECT_EQ(app().exitCode(), 0);
    // The file is written before the question is asked, so it exists although the user quit. Its
    // name line is empty and its path line is just the data folder. Unlike Quit after a failed
    // open, this Quit leaves the file in place.
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("\n") + dataFolder() + QStringLiteral("\nFalse\n"));
}

TEST_F(StartupTest, RememberedDatabaseWhoseFileIsGoneIsCreatedThereAndOpensAgain)
{
    remember(QStringLiteral("Family.sqlite"));
    ASSERT_TRUE(app().Startup());
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (Family.sqlite)"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")), 26);
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));

    resetApp();
    // The recorder outlives the app, so without clearing it the steps of the first start would be
    // counted along with those of the second.
    mainSeam.calls.clear();
    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles")), QStringLiteral("Ann"));
    // The post-open steps in their order, once.
    EXPECT_EQ(mainSeam.calls.filter(QRegularExpression("^(displayVersionMsg|upgradeAncestors|installMenuBar)$")),
              (QStringList{"displayVersionMsg", "upgradeAncestors", "installMenuBar"}));
}

TEST_F(StartupTest, FailedOpenAsksAgainAndYesLetsTheUserPickAnother)
{
    // The length affects the message: 4096 bytes of x are reported as not opening under the key,
    // while the 5000 bytes used in the table of refused files are reported as not being a KLN
    // database.
    writeFile(dataFile(QStringLiteral("Broken.sqlite")), QByteArray(4096, 'x'));
    remember(QStringLiteral("Broken.sqlite"));
    const QString good = dataFile(QStringLiteral("Good.sqlite"));
    // Used in order: Yes goes back to choosing after the failed open, and New answers the question
    // that comes next.
    dialogsSeam.answers = {QStringLiteral("Yes"), QStringLiteral("New")};
    dialogsSeam.files = {good};
    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(dialogsSeam.messages.at(0).text, QStringLiteral("Unable to open or create database.  Do you want to try again?"));
    EXPECT_EQ(dialogsSeam.messages.at(0).informative,
              QDir::toNativeSeparators(dataFile(QStringLiteral("Broken.sqlite"))) +
                  QStringLiteral(" does not open under the database key: it was encrypted under another key, or it is "
                                 "damaged.\n\nIf No then KLN will close."));
    EXPECT_EQ(dialogsSeam.messages.at(0).buttons, (QStringList{"Yes", "Quit"}));
    // The file is there: the next question asks for another rather than saying none was found.
    EXPECT_EQ(dialogsSeam.messages.at(1).text, QStringLiteral("Select another KLN database."));
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (Good.sqlite)"));
    // Two opens were tried but only one succeeded, so a count of 1 shows that the failed one ran
    // no post-open steps.
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 1);
    EXPECT_EQ(calls(QStringLiteral("upgradeAncestors")), 1);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Broken.sqlite"))), QString(4096, 'x'));
}

TEST_F(StartupTest, FailedOpenAndQuitRemovesTheOptionsFile)
{
    writeFile(dataFile(QStringLiteral("Broken.sqlite")), QByteArray(4096, 'x'));
    remember(QStringLiteral("Broken.sqlite"));
    dialogsSeam.answers = {QStringLiteral("Quit")};
    EXPECT_FALSE(app().Startup());
    EXPECT_TRUE(app().quitRequested());
    // With the file gone, the next start asks for a database as a first start does, instead of
    // running into the broken one again.
    EXPECT_FALSE(QFile::exists(optionsFile()));
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 0);
}

// Makes a file or folder read-only for as long as it lives, also for the superuser (who
// writes through permissions, but not into an immutable file).
class ReadOnly
{
public:
    ReadOnly(const QString& path, QFileDevice::Permissions permissions) : m_path(path)
    {
        // The old permissions must be read before they are changed, or the destructor would
        // restore the read-only ones.
        m_old = QFile::permissions(path);
        QFile::setPermissions(path, permissions);
        if (::geteuid() == 0)
            m_immutable.emplace(path);
    }
    ~ReadOnly()
    {
        // The immutable flag has to go first, because permissions of an immutable file cannot be
        // changed. Members are destroyed only after this body has run, so the explicit reset is
        // what gives the right order.
        m_immutable.reset();
        QFile::setPermissions(m_path, m_old);
    }
    // A copy would restore the permissions a second time, possibly while the other object still
    // needs them changed.
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    QString m_path;
    QFileDevice::Permissions m_old;
    // Stays empty for ordinary users, for whom the permissions alone are enough.
    std::optional<Immutable> m_immutable;
};

// Gives the raw bytes, or an empty array when the file cannot be opened. Callers therefore read
// while the file still has its normal permissions.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each case builds something at the same path, remembers it as the database, starts the program
// and quits at the first question. The message must give the exact reason, and a regular file must
// come out byte for byte the same.
TEST_F(StartupTest, AFileThatCannotBeOpenedIsRefusedWithItsReasonAndLeftAsItIs)
{
    const QString folder = dataFolder() + QStringLiteral("/Shelf");
    const QString file = folder + QStringLiteral("/Family.sqlite");
    // A database of the program, made in place and closed again.
    auto realDatabase = [&] {
        ASSERT_TRUE(openDatabase(QStringLiteral("Shelf/Family.sqlite")));
        // Closes the connection, so that the case works on a database file no longer in use by the
        // app.
        resetApp();
    };
    const QString readOnlyFile = QStringLiteral(" is read-only, and KLN must write to its database.");
    // Declared outside the loop so that it can still be asked, after the start, whether anything
    // opened the pipe.
    std::optional<WatchedFifo> pipe;
    const struct
    {
        const char* name;
        std::function<void()> make;
        QString reason; // after the file's path
        // An empty mode means that the permissions are left alone, except in the unreadable case,
        // where it is the mode to apply. The read-only folder keeps its execute bits, since
        // without them the file inside could not be reached at all.
        QFileDevice::Permissions fileMode, folderMode;
    } cases[] = {
        {"random bytes", [&] { writeFile(file, QByteArray(5000, 'x')); },
         QStringLiteral(" is not a KLN database, or it is damaged."), {}, {}},
        {"another key",
         [&] {
             Database other;
             ASSERT_EQ(other.open(file, QByteArrayLiteral("not the key"), true), Database::OpenStatus::Ok);
             // SQLite leaves a new database file empty until something is stored, so a table is
             // needed for the file to hold content encrypted under the other key.
             ASSERT_FALSE(other.exec(QStringLiteral("CREATE TABLE Kept (Id INTEGER)")).failed());
         },
         QStringLiteral(" does not open under the database key: it was encrypted under another key, or it is damaged."),
         {}, {}},
        {"read-only file", realDatabase, readOnlyFile, QFileDevice::ReadOwner | QFileDevice::ReadUser, {}},
        {"read-only folder", realDatabase,
         QStringLiteral(" is in a read-only folder, where KLN cannot keep the journal of its changes."), {},
         QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser},
        {"no permission to read", realDatabase, QStringLiteral("You have no permission to read "), {}, {}},
        {"a folder in its place", [&] { QDir().mkpath(file); }, QStringLiteral(" is a folder, not a database file."),
         {}, {}},
        {"a device in its place", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file)); },
         QStringLiteral(" is not a file that can hold a database: it is a device."), {}, {}},
        {"a named pipe in its place", [&] { ASSERT_TRUE(pipe.emplace(file).made()); },
         QStringLiteral(" is not a file that can hold a database: it is a named pipe."), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a folder, a link or a database at this path, so every
        // round starts with an empty Shelf.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        c.make();
        // This reason is worded the other way round and goes before the path, as in "You have no
        // permission to read <path>.". Its first word also picks out the case whose file must lose
        // all permissions.
        const bool unreadable = c.reason.startsWith(QLatin1String("You"));
        if (unreadable && ::geteuid() == 0)
            continue; // the superuser reads every file
        remember(QStringLiteral("Shelf/Family.sqlite"));
        // Only a regular file is read here: the others would never end, or never open.
        const bool regular = Paths::kindOf(file) == Paths::Kind::Regular;
        const QByteArray before = regular ? bytesOf(file) : QByteArray();
        {
            // The inner scope gives the permissions back before the bytes are compared and before
            // the next round removes the folder. Leaving it by continue restores them too.
            std::optional<ReadOnly> fileMode, folderMode;
            if (c.fileMode.toInt() != 0 || unreadable)
                fileMode.emplace(file, c.fileMode);
            if (c.folderMode.toInt() != 0)
                folderMode.emplace(folder, c.folderMode);
            // Asks the system whether the change took effect, because some environments still
            // allow writing; the case is then skipped instead of failing for the wrong reason.
            if ((c.fileMode.toInt() != 0 && QFileInfo(file).isWritable()) ||
                (c.folderMode.toInt() != 0 && QFileInfo(folder).isWritable())) {
                std::cout << "skipped: " << c.name << " cannot be made read-only here\n";
                continue;
            }
            // Messages add up over the rounds, and the size check below expects exactly the one
            // from this round.
            dialogsSeam.messages.clear();
            dialogsSeam.answers = {QStringLiteral("Quit")};
            EXPECT_FALSE(app().Startup());
            ASSERT_EQ(dialogsSeam.messages.size(), 1) << dialogsSeam.texts().join('|').toStdString();
            EXPECT_EQ(dialogsSeam.messages.first().title, QStringLiteral("Database Open Issue"));
            const QString expected = unreadable ? c.reason + QDir::toNativeSeparators(file) + QLatin1Char('.')
                                                : QDir::toNativeSeparators(file) + c.reason;
            EXPECT_EQ(dialogsSeam.messages.first().informative,
                      expected + QStringLiteral("\n\nIf No then KLN will close."));
            EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 0);
        }
        if (regular) {
            EXPECT_EQ(bytesOf(file), before);
        }
        // This start ended in a request to quit, so the next case needs a new app.
        resetApp();
    }
    // Confirms that the pipe case ran before the pointer is used. An unopened pipe shows that its
    // kind was found without opening it, which could block while the other end is missing.
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(pipe->wasOpened());
}

TEST_F(StartupTest, ADatabaseOfANewerReleaseIsRefusedAndLeftAsItIs)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Newer.sqlite")));
    // The save inserts the settings row; without a row the UPDATE would change nothing and the
    // database would not look newer.
    ASSERT_TRUE(app().SaveSettings());
    // ReleaseNumber is 13 here, so the stored version becomes 14, the two numbers the message must
    // quote.
    exec(QStringLiteral("UPDATE Settings SET Version = ?"), {App::ReleaseNumber + 1});
    resetApp();
    remember(QStringLiteral("Newer.sqlite"));
    const QByteArray before = bytesOf(dataFile(QStringLiteral("Newer.sqlite")));

    dialogsSeam.answers = {QStringLiteral("Quit")};
    EXPECT_FALSE(app().Startup());
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(dialogsSeam.messages.first().informative,
              QDir::toNativeSeparators(dataFile(QStringLiteral("Newer.sqlite"))) +
                  QStringLiteral(" comes from a newer release of KLN (release 14) than this one (release 13).  It was "
                                 "left as it is.\n\nIf No then KLN will close."));
    EXPECT_EQ(bytesOf(dataFile(QStringLiteral("Newer.sqlite"))), before);
}

TEST_F(StartupTest, FatalErrorTellsTheUserForgetsTheDatabaseAndQuitsWithAFailureCode)
{
    remember(QStringLiteral("Family.sqlite"));
    app().FatalError(QStringLiteral("boom"));
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.first().text.endsWith(QStringLiteral("frequently.  \n\nboom")));
    // Forgetting the database keeps the next start from opening it again unasked. The nonzero exit
    // code sets this end apart from an ordinary Quit, which gives 0.
    EXPECT_FALSE(QFile::exists(optionsFile()));
    EXPECT_TRUE(app().quitRequested());
    EXPECT_NE(app().exitCode(), 0);
}

TEST_F(StartupTest, StartUpDataIsInPlace)
{
    const App& a = app();
    // Asserted rather than expected, because at() needs a valid index and 22 is the last one in a
    // list of 23.
    ASSERT_EQ(a.ChrSize.size(), 23);
    EXPECT_EQ(a.ChrSize.at(0), 250);
    EXPECT_EQ(a.ChrSize.at(20), 49);
    EXPECT_EQ(a.ChrSize.at(21), 52);
    EXPECT_EQ(a.ChrSize.at(22), 155);
    EXPECT_EQ(App::CRLF(), QStringLiteral("\r\n"));
    EXPECT_EQ(App::Quotes().size(), 1);
    EXPECT_EQ(a.dbType.Name, QStringLiteral("sqlite database/sqlite"));
    EXPECT_EQ(a.dbDecrypted.Extension, QStringLiteral("db"));
    EXPECT_EQ(a.SelectedColor, QColor(7, 255, 0));
    EXPECT_EQ(a.ColorMaternal, QColor(126, 3, 3));
}

TEST_F(StartupTest, EscapeIsWatchedOnlyWhileTheProgramIsInFront)
{
    app().StartTimers();
    QWidget w;
    w.show();
    w.setFocus();
    // Set by hand, so the result does not depend on whether the desktop really brings the test
    // window to the front.
    app().IsAppActive = true;
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(calls(QStringLiteral("escape")), 1);
    app().IsAppActive = false;
    QTest::keyClick(&w, Qt::Key_Escape);
    // The count runs on from the first key press, so staying at 1 means the second Escape was
    // ignored.
    EXPECT_EQ(calls(QStringLiteral("escape")), 1);
    app().IsAppActive = true;
}

} // namespace
