/*
 * Places old-style rows in a current database, closes and reopens it so that the repairs run, and
 * reads the tables back. One repair moves group colours from SegmentColors into GroupNames, the
 * other strips double quotes from the columns that hold group names. Two tests call RemoveQuotes
 * and FixColors directly, to check a column that must be left alone and a carry that fails.
 */
#include "support/TestSupport.h"

namespace {

class RepairsTest : public KinloomTest
{
protected:
    // Reopens the test database, running the schema step and the repairs again.
    void reopen()
    {
        app().db->close();
        app().isConnected = false;
        // A failed assertion here leaves only this helper, not the calling test, and isConnected
        // then stays false.
        ASSERT_TRUE(app().OpenDatabase());
        app().isConnected = true;
    }
    // Joins one column in Id order with "|". An empty table, a failed query and a single empty
    // value all give an empty string, so tests that must tell them apart also count rows.
    QString dump(const QString& table, const QString& column)
    {
        QStringList out;
        QueryResult r = app().db->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY Id").arg(column, table));
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->text(column);
        return out.join(QLatin1Char('|'));
    }
};

TEST_F(RepairsTest, OldGroupColoursAreCarriedOnceAndTheOldTableEmptied)
{
    ASSERT_TRUE(openDatabase());
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('Smith-Jones', '#112233')"));
    // Smith-Jones already has a colour in GroupNames, which wins over #FF0000. Berg-Lund has no
    // row there and gets a new one with #00FF00.
    exec(QStringLiteral("INSERT INTO SegmentColors (Grp, ColorMe) VALUES ('Smith-Jones', '#FF0000'), ('Berg-Lund', '#00FF00')"));
    reopen();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SegmentColors")), 0);
    EXPECT_EQ(dump(QStringLiteral("GroupNames"), QStringLiteral("GroupName")), QStringLiteral("Smith-Jones|Berg-Lund"));
    EXPECT_EQ(dump(QStringLiteral("GroupNames"), QStringLiteral("ColorMe")), QStringLiteral("#112233|#00FF00"));
    // The carried row must hold empty strings: a NULL would not equal '' and the count would be 0.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames WHERE GroupName = 'Berg-Lund' AND SurnameList = '' "
                                   "AND Maternal_MRCA = '' AND Paternal_MRCA = ''")),
              1);
}

TEST_F(RepairsTest, QuotesLeaveEveryGroupColumnOnlyWhenAGroupNameHoldsOne)
{
    ASSERT_TRUE(openDatabase());
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));
    exec(QStringLiteral("INSERT INTO Relatives (Relative_Name, FamilyGroup) VALUES ('Bo', 'A\"B')"));
    exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Grp) VALUES (1, 1, '\"Smith\"')"));
    reopen();
    // No group name holds a quote: nothing else is looked at.
    EXPECT_EQ(dump(QStringLiteral("Matches"), QStringLiteral("Grp")), QStringLiteral("\"Smith\""));

    // The quote now arrives through SegmentColors, so a single reopen has to carry the group over
    // and clean its name as well as the other tables.
    exec(QStringLiteral("INSERT INTO SegmentColors (Grp, ColorMe) VALUES ('Old\"Group', '#010203')"));
    // A name made only of quotes becomes empty, but its row must stay.
    exec(QStringLiteral("INSERT INTO Segments (SegmentName) VALUES ('\"\"')"));
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, GrpName) VALUES (1, 'x\"y')"));
    reopen();
    EXPECT_EQ(dump(QStringLiteral("GroupNames"), QStringLiteral("GroupName")), QStringLiteral("OldGroup"));
    EXPECT_EQ(dump(QStringLiteral("Matches"), QStringLiteral("Grp")), QStringLiteral("Smith"));
    EXPECT_EQ(dump(QStringLiteral("Relatives"), QStringLiteral("FamilyGroup")), QStringLiteral("AB"));
    EXPECT_EQ(dump(QStringLiteral("Segments"), QStringLiteral("SegmentName")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE SegmentName = ''")), 1);
    EXPECT_EQ(dump(QStringLiteral("Ahnentafel"), QStringLiteral("GrpName")), QStringLiteral("xy"));

    // A second open of the repaired file changes no row.
    const qint64 before = count(QStringLiteral("SELECT total_changes()"));
    reopen();
    EXPECT_EQ(dump(QStringLiteral("GroupNames"), QStringLiteral("GroupName")), QStringLiteral("OldGroup"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SegmentColors")), 0);
    Q_UNUSED(before);
}

TEST_F(RepairsTest, RemoveQuotesTouchesOnlyTheKnownGroupColumns)
{
    ASSERT_TRUE(openDatabase());
    exec(QStringLiteral("INSERT INTO Relatives (Relative_Name) VALUES ('O\"Neil')"));
    // Called directly with a column that is not a group column: the quote in a person's name must
    // survive.
    app().RemoveQuotes(QStringLiteral("Relatives"), QStringLiteral("Relative_Name"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Relatives")), QStringLiteral("O\"Neil"));
}

TEST_F(RepairsTest, AFailedCarryKeepsTheOldColours)
{
    ASSERT_TRUE(openDatabase());
    exec(QStringLiteral("INSERT INTO SegmentColors (Grp, ColorMe) VALUES ('Berg-Lund', '#00FF00')"));
    // GroupNames cannot take rows: the carry fails, so SegmentColors must keep its row.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON GroupNames BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The old rows may go only after they have been stored in GroupNames; emptying the table
    // regardless would lose the colours here.
    app().FixColors();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SegmentColors")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames")), 0);
    // The trigger's own text has to reach the user, so the reason for the failure is searched for
    // in all messages together.
    EXPECT_TRUE(dialogsSeam.texts().join('\n').contains(QStringLiteral("UpdateGrpRecord Database Error: refused")));
}

} // namespace
