#include "support/TestSupport.h"

namespace {

class StreamQueryTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Ann', 3), (2, NULL, 2), "
                            "(3, 'Cé ''Dé''', 1)"));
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
        EXPECT_EQ(app().Query(sql).rows->rowCount(), 3);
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
    app().isConnected = false;
    EXPECT_FALSE(app().StreamData(QStringLiteral("SELECT Id FROM Profiles"), {}, [&](const StreamRow&) {
        ++rows;
        return true;
    }));
    EXPECT_EQ(rows, 0);
    app().isConnected = true;
}

} // namespace
