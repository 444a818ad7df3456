/*
 * Exercises the database layer on a real SQLite file: reading, bound values, batches,
 * transactions, journal modes and waiting for locks. Calls made on the application, such as
 * GetData and dbExecute, report a failure to the user or the import log, while those made on
 * Database hand back a DbError and show nothing. The tests tell the two apart by counting the
 * messages in dialogsSeam. Transaction undoes its work unless commit is called, and it keeps other
 * threads off the shared connection meanwhile. The last test sets a second, independent connection
 * against the program's own to hold the write lock.
 */
#include "support/TestSupport.h"

#include "app/Database.h"
#include "gate/Yield.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace {

class DatabaseLayerTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // Several tests count messages or expect none, so they must start from an empty list.
        dialogsSeam.messages.clear();
    }
};

TEST_F(DatabaseLayerTest, AFailedQueryIsToldApartFromAnEmptyOne)
{
    QueryResult empty = app().Query(QStringLiteral("SELECT * FROM Profiles"));
    EXPECT_FALSE(empty.failed());
    EXPECT_FALSE(empty.hasRows());
    // GetData returns null both for no rows and for a failure. Only the message, or failed() on
    // the result of Query, tells which it was.
    EXPECT_EQ(app().GetData(QStringLiteral("SELECT * FROM Profiles")), nullptr);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());

    QueryResult broken = app().Query(QStringLiteral("SELECT * FROM NoSuchTable"));
    EXPECT_TRUE(broken.failed());
    EXPECT_EQ(app().GetData(QStringLiteral("SELECT * FROM NoSuchTable")), nullptr);
    // Two failed calls, two messages. The text begins with App.GetData for the failure of Query as
    // well.
    ASSERT_EQ(dialogsSeam.messages.size(), 2);
    EXPECT_TRUE(dialogsSeam.messages.first().text.startsWith(QStringLiteral("App.GetData Database Error: no such table")));

    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann'), ('Bo')"));
    // The result already stands on its first row, so Ann is read before any next(). One next()
    // reaches Bo with Id 2, and the second returns false. Cells count from 0, which makes cell(1)
    // the Id and cell(2) the first place past the end.
    auto rows = app().GetData(QStringLiteral("SELECT Name, Id FROM Profiles WHERE Name <> ? ORDER BY Id"), {QStringLiteral("x")});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->text(QStringLiteral("name")), QStringLiteral("Ann")); // columns by name, any case
    EXPECT_TRUE(rows->next());
    EXPECT_EQ(rows->integer(QStringLiteral("Id")), 2);
    // By place, as by name; nothing past the row's end or after the last row.
    EXPECT_EQ(rows->cell(1), rows->value(QStringLiteral("Id")));
    EXPECT_TRUE(rows->cell(2).isNull());
    EXPECT_TRUE(rows->cell(-1).isNull());
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(rows->cell(0).isNull());
}

TEST_F(DatabaseLayerTest, BoundValuesAreNeverSql)
{
    // Pasted into the statement, this text would close the string and drop the table. Bound, it is
    // stored letter for letter, and the second insert succeeding shows that the table is still
    // there. dbInsert returns the Id of the new row, here 1 and then 2.
    const QString hostile = QStringLiteral("x'); DROP TABLE Profiles; --");
    EXPECT_EQ(app().dbInsert(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {hostile}), 1);
    EXPECT_EQ(app().dbInsert(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {QStringLiteral("Bo")}), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles WHERE Id = 1")), hostile);
}

// A batch runs its statements in order, each text compiled once, inside a command as
// outside one; it stops at the first that fails, keeps what ran before it (a transaction
// around it undoes that) and leaves the connection usable.
TEST_F(DatabaseLayerTest, ABatchRunsInOrderAndStopsAtItsFirstFailure)
{
    Database& db = *app().db;
    const QString insert = QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (?, ?)");
    // Appends a mark to the name, so the finished names show which statements ran and in what
    // order.
    const QString rename = QStringLiteral("UPDATE Profiles SET Name = Name || ? WHERE Id = ?");
    const auto names = [&] { return scalar(QStringLiteral("SELECT group_concat(Id || '=' || Name, ' ') FROM (SELECT * "
                                                          "FROM Profiles ORDER BY Id)")); };
    EXPECT_FALSE(db.execEach({}).failed());
    {
        // The batch runs while a command is marked as busy. Ann gets + and then !, with the insert
        // of row 2 between them, and ends as Ann+!.
        const Yield::Busy command(QStringLiteral("Writing"));
        EXPECT_FALSE(db.execEach({{insert, {1, QStringLiteral("Ann")}},
                                  {rename, {QStringLiteral("+"), 1}},
                                  {insert, {2, QStringLiteral("Bo'); DROP TABLE Profiles; --")}},
                                  {rename, {QStringLiteral("!"), 1}}})
                         .failed());
    }
    EXPECT_EQ(names(), QStringLiteral("1=Ann+! 2=Bo'); DROP TABLE Profiles; --"));

    // The first statement adds # to row 2, the second reuses Id 1 and fails on the unique key, and
    // the third never runs, so no ? appears in the names.
    const DbError e = db.execEach({{rename, {QStringLiteral("#"), 2}}, {insert, {1, QStringLiteral("again")}},
                                   {rename, {QStringLiteral("?"), 2}}});
    EXPECT_TRUE(e.failed());
    EXPECT_NE(e.message.indexOf(QStringLiteral("UNIQUE")), -1) << e.message.toStdString();
    EXPECT_EQ(names(), QStringLiteral("1=Ann+! 2=Bo'); DROP TABLE Profiles; --#"));
    EXPECT_TRUE(db.execEach({{QStringLiteral("UPDATE NoSuchTable SET x = 1"), {}}}).failed());
    {
        // The second rename has three values for two placeholders and fails. The first had already
        // added its ~, which goes when the transaction ends without a commit, so the names below
        // are unchanged.
        Transaction t(db);
        ASSERT_TRUE(t.ok());
        EXPECT_TRUE(db.execEach({{rename, {QStringLiteral("~"), 1}}, {rename, {QStringLiteral("~"), 1, 2}}}).failed());
    }
    EXPECT_EQ(names(), QStringLiteral("1=Ann+! 2=Bo'); DROP TABLE Profiles; --#"));
    // The same statement text runs again after the failures, which shows that they left neither it
    // nor the connection stuck.
    EXPECT_FALSE(db.exec(rename, {QStringLiteral("."), 1}).failed());
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(DatabaseLayerTest, StatementErrorsGoToTheLogDuringAnImportAndToABoxOtherwise)
{
    EXPECT_FALSE(app().dbExecute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.first().text.startsWith(QStringLiteral("dbExecute Database Error: no such table")));

    // The header is written before the import state is set, so the log exists when the failing
    // statement adds its line.
    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    app().ImportState = App::ImportThreadState::Running;
    EXPECT_FALSE(app().dbExecute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    // Set back at once, as this state alone decides where an error goes. The message count is
    // still 1, from the failure before the import.
    app().ImportState = App::ImportThreadState::NotRunning;
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
    const QString log = readFile(App::LogFilePath());
    // The log line is a quoted field that starts at "Database Error", without the dbExecute prefix
    // shown in the box.
    EXPECT_TRUE(log.contains(QStringLiteral("\"Database Error: no such table: Nowhere\",\r\n"))) << log.toStdString();
}

TEST_F(DatabaseLayerTest, NothingIsReadOnceTheProgramIsClosing)
{
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));
    // A row exists, yet the read gives null and no message. While the program closes, callers
    // cannot take null to mean that the table is empty.
    app().isClosing = true;
    EXPECT_EQ(app().GetData(QStringLiteral("SELECT * FROM Profiles")), nullptr);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(DatabaseLayerTest, JournalFollowsTheStoredChoiceAtEveryOpen)
{
    auto mode = [this] { return scalar(QStringLiteral("PRAGMA journal_mode")); };
    // No settings row yet: the open leaves the connection's journal as it is.
    EXPECT_EQ(mode(), QStringLiteral("delete"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Settings")), 0);

    // The fast journal: write-ahead logging, synced at its checkpoints.
    app().SetInMemoryJournaling(true, true);
    EXPECT_EQ(mode(), QStringLiteral("wal"));
    // 1 is NORMAL, which in write-ahead mode syncs at checkpoints and not at every commit.
    EXPECT_EQ(count(QStringLiteral("PRAGMA synchronous")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Settings")), 1);

    // A new application object has to learn the choice from the database. SQLite keeps the wal
    // mode in the file itself, but synchronous belongs to the connection and must be set again at
    // each open.
    resetApp();
    ASSERT_TRUE(openDatabase());
    EXPECT_TRUE(app().Options->UseMemoryJournal);
    EXPECT_EQ(mode(), QStringLiteral("wal"));

    app().SetInMemoryJournaling(false, true);
    resetApp();
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(mode(), QStringLiteral("delete"));
    // 2 is FULL, which the rollback journal goes back to. The row count stays at 1 because the
    // stored choice is updated, not added a second time.
    EXPECT_EQ(count(QStringLiteral("PRAGMA synchronous")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Settings")), 1);
}

TEST_F(DatabaseLayerTest, TransactionsAreAllOrNothingAndNest)
{
    Database& db = *app().db;
    {
        Transaction outer(db);
        ASSERT_TRUE(outer.ok());
        exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('kept')"));
        {
            // Opened while the outer transaction is still running. Its end must undo 'undone'
            // alone and leave the outer one able to commit 'kept'.
            Transaction inner(db);
            ASSERT_TRUE(inner.ok());
            exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('undone')"));
        } // not committed: only the inner work goes
        EXPECT_FALSE(outer.commit().failed());
    }
    {
        Transaction dropped(db);
        exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('dropped')"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Name) FROM Profiles")), QStringLiteral("kept"));
    // The transaction that was dropped without a commit must also be closed, or later writes would
    // silently join it.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(DatabaseLayerTest, CaseIsIgnoredForEveryLetter)
{
    // SQLite's own LIKE and lower() fold only ASCII letters, so Æ, Ø and Ö match here only if the
    // connection brings its own versions. These must also keep the LIKE rules: _ stands for one
    // character, even one of two bytes such as Æ, and a pattern without a leading % is tied to the
    // start.
    exec(QStringLiteral("INSERT INTO Relatives (Relative_Name) VALUES (?)"), {QStringLiteral("Ærø Östlund")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name LIKE ?"), {QStringLiteral("%östL%")}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE lower(Relative_Name) = ?"), {QStringLiteral("ærø östlund")}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name LIKE ?"), {QStringLiteral("_rø%")}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name LIKE ?"), {QStringLiteral("rø%")}), 0);
    // With ! as the escape, the first % is a literal sign and the second a wildcard, so a%b
    // matches and axb does not.
    EXPECT_EQ(count(QStringLiteral("SELECT 'a%b' LIKE 'a!%%' ESCAPE '!'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT 'axb' LIKE 'a!%%' ESCAPE '!'")), 0);
}

TEST_F(DatabaseLayerTest, TwoThreadsShareTheConnectionWithoutInterleaving)
{
    constexpr int perThread = 200;
    auto work = [](const QString& who) {
        for (int i = 0; i < perThread; ++i) {
            // Held from the insert to the commit, so the other thread's statements cannot land
            // inside this pair. The Id returned must be that of this thread's own row, or the
            // update would put its name in the other's Comments.
            Transaction t(*app().db);
            const qint64 id = app().db->insert(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {who});
            app().db->exec(QStringLiteral("UPDATE Profiles SET Comments = ? WHERE Id = ?"), {who, id});
            t.commit();
        }
    };
    std::thread worker(work, QStringLiteral("worker"));
    // The test's own thread does the same work at the same time. Together they make 2 * 200 = 400
    // rows, counted only after the join.
    work(QStringLiteral("ui"));
    worker.join();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 2 * perThread);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = Comments")), 2 * perThread);
}

// Another program's connection that holds the file's write lock until it is let go.
class OtherWriter
{
public:
    explicit OtherWriter(const QString& path)
    {
        // Goes straight to SQLite and not through Database, so the two connections meet only at
        // the file's locks. The key has to be given before the first statement, as the file cannot
        // be read without it.
        const QByteArray native = QFile::encodeName(path);
        const QByteArray key = App::DatabaseKey();
        sqlite3_open_v2(native.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. m_holding
        // becomes true only when the key and both statements succeed, so tests check holding()
        // first.
        m_holding = sqlite3_key(m_db, key.constData(), int(key.size())) == SQLITE_OK &&
                    sqlite3_exec(m_db, "BEGIN IMMEDIATE; INSERT INTO Profiles (Name) VALUES ('other')", nullptr,
                                 nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherWriter()
    {
        letGo();
        sqlite3_close(m_db);
    }
    bool holding() const { return m_holding; }
    void letGo()
    {
        // The exchange makes a second call do nothing, so the destructor can follow an earlier
        // letGo(). Rolling back also removes the row 'other'.
        if (std::exchange(m_holding, false))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holding = false;
};

// A lock of another program that outlasts the wait refuses a command's write, and the
// command's later writes do not wait again. The next command waits as before, and so does
// every other thread: a write that comes while the other program still holds the file
// waits until it lets go.
TEST_F(DatabaseLayerTest, ARefusedWaitLastsForItsCommandOnly)
{
    Database& db = *app().db;
    const QString insert = QStringLiteral("INSERT INTO Profiles (Name) VALUES ('mine')");
    const auto busy = [](const DbError& e) { return Database::isInUseElsewhere(e.code); };
    // Runs the work as a command of its own, as the event loop delivers a click.
    const auto command = [](const std::function<void()>& work) {
        // Queued, so the work runs from the event loop and not inside the caller. processEvents
        // then delivers it before command returns, which keeps the captured references valid.
        QMetaObject::invokeMethod(qApp, work, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    };
    // Another connection holds the lock for 300 ms while the write is tried. A write that does not
    // wait is refused as busy, so success means it outlasted the lock. The thread is joined before
    // the writer it uses is destroyed.
    const auto waitsForTheLetGo = [&](const std::function<DbError()>& write) {
        OtherWriter other(db.path());
        EXPECT_TRUE(other.holding());
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.letGo();
        });
        const DbError e = write();
        letGo.join();
        return e;
    };

    // Short, so that the first write is refused quickly while the lock is still held.
    db.setBusyTimeout(50);
    command([&] {
        OtherWriter other(db.path());
        ASSERT_TRUE(other.holding());
        EXPECT_TRUE(busy(db.exec(insert)));
        // Raising the limit does not give this command its wait back. The next command needs the
        // longer limit too, since its lock lasts 300 ms and 50 would not cover it.
        db.setBusyTimeout(60000);
        EXPECT_TRUE(busy(db.exec(insert))) << "the refused command waits no more";
    });
    command([&] { EXPECT_FALSE(waitsForTheLetGo([&] { return db.exec(insert); }).failed()); });

    db.setBusyTimeout(50);
    command([&] {
        OtherWriter other(db.path());
        EXPECT_TRUE(busy(db.exec(insert)));
        // Only one connection can hold the write lock, so this one must give it up before
        // waitsForTheLetGo opens the next.
        other.letGo();
        db.setBusyTimeout(60000);
        DbError fromThread;
        EXPECT_FALSE(waitsForTheLetGo([&] {
                         // This command was already refused on its own thread. The write comes
                         // from a new thread, which has had no refusal and so waits out the 300
                         // ms.
                         std::thread importing([&] { fromThread = db.exec(insert); });
                         importing.join();
                         return fromThread;
                     }).failed())
            << "another thread waits";
    });
    // One row from the second command and one from the importing thread; the three refused writes
    // left nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = 'mine'")), 2);
}

} // namespace
