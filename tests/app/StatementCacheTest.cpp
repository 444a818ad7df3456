#include "support/TestSupport.h"

namespace {

class StatementCache : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        exec(QStringLiteral("CREATE TABLE Kept (Id INTEGER PRIMARY KEY, Name TEXT UNIQUE)"));
    }
    Database& db() { return *app().db; }
};

} // namespace

TEST_F(StatementCache, AStatementRunAgainTakesItsNewValuesAndNoOldOnes)
{
    const QString insert = QStringLiteral("INSERT INTO Kept (Name) VALUES (?)");
    const QString select = QStringLiteral("SELECT Name FROM Kept WHERE Id = ?");
    ASSERT_FALSE(db().exec(insert, {QStringLiteral("Anna")}).failed());
    const int kept = db().cachedStatements();
    ASSERT_FALSE(db().exec(insert, {QStringLiteral("Berg")}).failed());
    EXPECT_EQ(db().cachedStatements(), kept) << "the text is compiled once";

    EXPECT_EQ(db().query(select, {2}).rows->text(QStringLiteral("Name")), "Berg");
    EXPECT_EQ(db().query(select, {1}).rows->text(QStringLiteral("Name")), "Anna");
    // A run without values binds nothing left over from the run before.
    QueryResult none = db().query(QStringLiteral("SELECT Name FROM Kept WHERE Name IS ?"));
    ASSERT_FALSE(none.failed());
    EXPECT_FALSE(none.hasRows());

    // A failed run leaves the statement usable for the next one.
    EXPECT_TRUE(db().exec(insert, {QStringLiteral("Anna")}).failed()) << "unique name";
    EXPECT_FALSE(db().exec(insert, {QStringLiteral("Cleo")}).failed());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Kept")), 3);
}

TEST_F(StatementCache, KeptStatementsFollowSchemaChangesAndBlockNothing)
{
    const QString all = QStringLiteral("SELECT * FROM Kept");
    exec(QStringLiteral("INSERT INTO Kept (Name) VALUES ('Anna')"));
    ASSERT_EQ(db().query(all).rows->columns().size(), 2);
    exec(QStringLiteral("ALTER TABLE Kept ADD COLUMN Note TEXT"));
    EXPECT_EQ(db().query(all).rows->columns().size(), 3);
    // As many columns as before, but one of another name.
    exec(QStringLiteral("ALTER TABLE Kept RENAME COLUMN Note TO Remark"));
    exec(QStringLiteral("UPDATE Kept SET Remark = 'kept'"));
    EXPECT_EQ(db().query(all).rows->columns().last(), "Remark");
    EXPECT_EQ(db().query(all).rows->text(QStringLiteral("Remark")), "kept");

    // Statements kept between runs are not in progress: nothing waits for them.
    EXPECT_FALSE(db().exec(QStringLiteral("VACUUM")).failed());
    const QString other = home() + QStringLiteral("/other.sqlite");
    writeFile(other, QByteArray()); // the connection may open files, not create them
    const DbError attached = db().exec(QStringLiteral("ATTACH DATABASE ? AS other KEY ''"), {other});
    ASSERT_FALSE(attached.failed()) << attached.message.toStdString();
    ASSERT_FALSE(db().exec(QStringLiteral("CREATE TABLE other.T (x)")).failed());
    ASSERT_FALSE(db().query(QStringLiteral("SELECT * FROM other.T")).failed());
    EXPECT_FALSE(db().exec(QStringLiteral("DETACH DATABASE other")).failed());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), "ok");
}

TEST_F(StatementCache, TheCacheIsBoundedAndDroppedWithTheConnection)
{
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(db().query(QStringLiteral("SELECT %1").arg(i)).rows->value(0).toInt(), i);
    EXPECT_LE(db().cachedStatements(), 200);
    EXPECT_GT(db().cachedStatements(), 0);

    db().close();
    EXPECT_EQ(db().cachedStatements(), 0);
    ASSERT_TRUE(openDatabase());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Kept")), 0);
}

TEST_F(StatementCache, TextValuesHoldThroughTheirRunAndNoLonger)
{
    // More texts than one statement usually takes, of every length, beyond ASCII too:
    // each one is read back as given, by the query, the stream and the write.
    QStringList marks, texts;
    QVariantList values;
    for (int i = 0; i < 40; ++i) {
        marks << QStringLiteral("?");
        texts << QStringLiteral("Sø%1").arg(QString(i * 7, QLatin1Char('x')));
        values << texts.last();
    }
    const QString select = QStringLiteral("SELECT %1").arg(marks.join(QLatin1Char(',')));
    QueryResult read = db().query(select, values);
    ASSERT_TRUE(read.hasRows());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read.rows->value(i).toString(), texts.at(i)) << i;
    QStringList streamed;
    ASSERT_FALSE(db().stream(select, values, [&](const StreamRow& r) {
                        for (int i = 0; i < r.columnCount(); ++i)
                            streamed << r.text(i);
                        return true;
                    }).failed());
    EXPECT_EQ(streamed, texts);
    ASSERT_FALSE(db().exec(QStringLiteral("INSERT INTO Kept (Name) VALUES (?)"), {texts.last()}).failed());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Kept")), texts.last());

    // The same kept statement run again without a value sees none of the last run's text.
    const QString named = QStringLiteral("SELECT count(*) FROM Kept WHERE Name IS ?");
    EXPECT_EQ(db().query(named, {texts.last()}).rows->value(0).toInt(), 1);
    EXPECT_EQ(db().query(named).rows->value(0).toInt(), 0);
}
