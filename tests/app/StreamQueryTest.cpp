/*
 * Checks the calls that hand query rows to a callback one at a time instead of returning them as a
 * table. The callback gets a StreamRow and returns true to go on or false to stop, and stopping
 * early does not count as a failure. StreamData works through the app and reports a bad statement
 * in a dialog, while streamAside and gather work on the database and return a DbError. Inside a
 * Yield::Busy scope, which marks a running command, those two call back on another thread, so the
 * tests compare thread pointers as well as rows.
 */
#include "support/TestSupport.h"

#include "app/Database.h"
#include "gate/Yield.h"

#include <QThread>

#include <utility>

namespace {

class StreamQueryTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // The rows cover a plain name, a NULL and a name with accents and quotes. Doubled quotes
        // are SQL escapes, so the third name is stored as Cé 'Dé'.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Ann', 3), (2, NULL, 2), "
                            "(3, 'Cé ''Dé''', 1)"));
        // Drops whatever opening the database may have shown, since later checks count messages
        // from zero.
        dialogsSeam.messages.clear();
    }
};

TEST_F(StreamQueryTest, RowsAreHandedOverInOrderAndTheCallbackMayStop)
{
    QStringList seen;
    EXPECT_TRUE(app().StreamData(QStringLiteral("SELECT Id, Name, Profile_Order * 1.5 FROM Profiles WHERE Id >= ? "
                                                "ORDER BY Id"),
                                 {1}, [&](const StreamRow& row) {
                                     EXPECT_EQ(row.columnCount(), 3);
                                     EXPECT_EQ(row.columnName(1), QStringLiteral("Name"));
                                     // Row 2 shows why isNull is needed: its utf8 value is empty,
                                     // just like that of an empty text. The last part is
                                     // Profile_Order times 1.5, so 3 gives 4.5, 2 gives 3 and 1
                                     // gives 1.5.
                                     seen << QStringLiteral("%1|%2|%3|%4")
                                                 .arg(row.integer(0))
                                                 .arg(row.isNull(1) ? QStringLiteral("NULL") : row.text(1))
                                                 .arg(QString::fromUtf8(row.utf8(1)))
                                                 .arg(row.real(2));
                                     return true;
                                 }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1|Ann|Ann|4.5"), QStringLiteral("2|NULL||3"),
                                 QStringLiteral("3|Cé 'Dé'|Cé 'Dé'|1.5")}));

    int rows = 0;
    EXPECT_TRUE(app().StreamData(QStringLiteral("SELECT Id FROM Profiles"), {}, [&](const StreamRow&) {
        // The first row gives 1 < 2 and goes on, the second gives 2 < 2 and stops. The third row
        // is never handed over, yet the call still returns true.
        return ++rows < 2;
    }));
    EXPECT_EQ(rows, 2);
}

TEST_F(StreamQueryTest, QueriesInsideTheCallbackDoNotDisturbTheStream)
{
    // The same text run again inside the callback (a cached statement elsewhere).
    const QString sql = QStringLiteral("SELECT Id FROM Profiles ORDER BY Id");
    QVector<qint64> outer;
    EXPECT_TRUE(app().StreamData(sql, {}, [&](const StreamRow& row) {
        outer << row.integer(0);
        // Runs the same text to its end while the outer read is halfway. If both shared one
        // statement, the outer read would lose its place and not deliver 1, 2, 3.
        EXPECT_EQ(app().Query(sql).rows->rowCount(), 3);
        // Writes to the table being read, but not to the Id it is sorted by, so the order of the
        // outer rows stays the same.
        app().dbExecute(QStringLiteral("UPDATE Profiles SET Comments = 'seen' WHERE Id = ?"), {row.integer(0)});
        return true;
    }));
    EXPECT_EQ(outer, (QVector<qint64>{1, 2, 3}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Comments = 'seen'")), 3);
}

TEST_F(StreamQueryTest, AFailureIsReportedAndNothingIsStreamedWithoutADatabase)
{
    int rows = 0;
    EXPECT_FALSE(app().StreamData(QStringLiteral("SELECT * FROM NoSuchTable"), {}, [&](const StreamRow&) {
        ++rows;
        return true;
    }));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
    // With the flag down the call returns false before any row, even though the statement itself
    // is valid.
    app().isConnected = false;
    EXPECT_FALSE(app().StreamData(QStringLiteral("SELECT Id FROM Profiles"), {}, [&](const StreamRow&) {
        ++rows;
        return true;
    }));
    EXPECT_EQ(rows, 0);
    app().isConnected = true;
}

// A read that only gathers rows runs beside the window inside a command, whole and in
// order; it may stop early, and a bad statement is an error, the connection still usable.
TEST_F(StreamQueryTest, AReadAsideHandsOverEveryRowOffTheWindowsThread)
{
    Database& db = *app().db;
    // Returns the error together with the names gathered so far. A stopAfter of 99 is beyond the
    // three rows and so reads them all, while 2 ends the read after the second. The names and the
    // thread pointer are filled in by the callback and looked at only after streamAside has
    // returned.
    const auto read = [&](const QString& sql, int stopAfter, QThread** on) {
        QStringList names;
        const DbError e = db.streamAside(sql, [&](const StreamRow& row) {
            *on = QThread::currentThread();
            names << (row.isNull(0) ? QStringLiteral("NULL") : row.text(0));
            return names.size() < stopAfter;
        });
        return std::make_pair(e, names);
    };
    QThread* on = nullptr;
    {
        const Yield::Busy command(QStringLiteral("Reading"));
        const auto [e, names] = read(QStringLiteral("SELECT Name FROM Profiles ORDER BY Id"), 99, &on);
        EXPECT_FALSE(e.failed()) << e.message.toStdString();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("NULL"), QStringLiteral("Cé 'Dé'")}));
        EXPECT_NE(on, QThread::currentThread());
        EXPECT_EQ(read(QStringLiteral("SELECT Name FROM Profiles ORDER BY Id"), 2, &on).second.size(), 2);
        EXPECT_TRUE(read(QStringLiteral("SELECT Name FROM NoSuchTable"), 99, &on).first.failed());
    }
    // Runs after an early stop and a failed statement, to show that neither left the connection
    // blocked.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 3);
}

// A read that gathers rows steps as a statement does: aside inside a command, in place
// outside one. Its values are bound, also texts that look like SQL.
TEST_F(StreamQueryTest, AGatheringReadBindsItsValuesAndStepsAsAStatementDoes)
{
    Database& db = *app().db;
    QThread* on = nullptr;
    const auto gather = [&](const QVariantList& values) {
        QStringList names;
        const DbError e = db.gather(QStringLiteral("SELECT Name FROM Profiles WHERE Id >= ? AND Name <> ? ORDER BY Id"),
                                    values, [&](const StreamRow& row) {
                                        on = QThread::currentThread();
                                        names << row.text(0);
                                        return true;
                                    });
        return std::make_pair(e, names);
    };
    // Row 2 is missing because comparing NULL with <> gives NULL, which WHERE does not accept as
    // true.
    const QStringList both{QStringLiteral("Ann"), QStringLiteral("Cé 'Dé'")};
    // Bound as a value, this text is merely a name that no row has, so both names come back.
    // Pasted into the SQL, its quotes would have changed the condition.
    EXPECT_EQ(gather({1, QStringLiteral("Ann' OR '1")}).second, both);
    EXPECT_EQ(on, QThread::currentThread());
    {
        const Yield::Busy command(QStringLiteral("Reading"));
        EXPECT_EQ(gather({1, QStringLiteral("x")}).second, both);
        EXPECT_NE(on, QThread::currentThread());
        // Three values for two placeholders must be an error. The first two alone would have
        // matched Cé 'Dé', so the empty list shows that the statement was not run with them.
        const auto [e, names] = gather({1, QStringLiteral("Ann"), 3});
        EXPECT_TRUE(e.failed());
        EXPECT_TRUE(names.isEmpty());
    }
    // The failure came back as a DbError only; gather leaves it to the caller to tell the user.
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

} // namespace
