#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int kRows = 3000;

QString bigName(int i)
{
    return QStringLiteral("%1 ").arg(i) + QString(600, QLatin1Char('n'));
}

// Opens the database as the program does (its stored journal choice applied), then
// deletes every profile and writes new ones in one transaction larger than its page cache,
// so changed pages go to the disk before any commit, until it is killed.
[[maybe_unused]] const bool writerDefined = TestChild::define(QStringLiteral("fast-journal-writer"), [](const QStringList& args) {
    App& a = app();
    a.InitializeApp();
    a.Options->CurrentDatabase = QFileInfo(args.value(0)).fileName();
    a.Options->dbFolder = args.value(0);
    if (!a.OpenDatabase())
        return 2;
    Database& db = *a.db;
    db.exec(QStringLiteral("PRAGMA cache_size = 10"));
    Transaction t(db);
    if (db.exec(QStringLiteral("DELETE FROM Profiles")).failed())
        return 3;
    for (int i = 0; i < 1000000; ++i) {
        if (db.exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {bigName(i)}).failed())
            return 4;
        if (i == 500)
            TestChild::ready();
    }
    return 5; // never killed
});

class FastJournalTest : public KinloomTest
{
};

TEST_F(FastJournalTest, AKillInTheMiddleOfATransactionLeavesTheDatabaseWhole)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Journal.sqlite")));
    app().SetInMemoryJournaling(true, true);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(count(QStringLiteral("PRAGMA synchronous")), 1);
    {
        Transaction t(*app().db);
        for (int i = 0; i < kRows; ++i)
            exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {bigName(i)});
        ASSERT_FALSE(t.commit().failed());
    }
    resetApp();

    QProcess child;
    ASSERT_TRUE(TestChild::start(child, QStringLiteral("fast-journal-writer"), {dataFile(QStringLiteral("Journal.sqlite"))}));
    const bool ready = TestChild::waitReady(child);
    child.kill();
    child.waitForFinished(60000);
    ASSERT_TRUE(ready) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    ASSERT_TRUE(openDatabase(QStringLiteral("Journal.sqlite")));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), kRows) << "the unfinished transaction is gone";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles ORDER BY Id LIMIT 1")), bigName(0));
    EXPECT_TRUE(app().Options->UseMemoryJournal);
}

} // namespace
