/*
 * Checks how Triangulation::AddToDatabase chooses between adding a row, widening a stored one and
 * writing nothing. The fixture creates two relatives, store() puts a row in place by SQL, link()
 * builds the object to be added, and rows() renders the table as one string for comparison. The
 * return value tells whether something was written, and ErrorMsg then says whether it was an
 * update or an addition. SetUp must run the base fixture first, since the relatives go into its
 * database.
 */
#include "RecordFixture.h"

#include "records/Triangulation.h"

namespace {

class TriangulationWriter : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        a = addRelative("A", "KA", 1);
        b = addRelative("B", "KB", 1);
    }

    qint64 store(qint64 first, qint64 second, qint64 chr, double start, double end, double cm)
    {
        // MatchSource is 1 here as in link(), so a stored row and a new link differ just in their
        // sides, chromosome, range and cMs.
        exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
             "VALUES (?, ?, 1, ?, ?, ?, ?)",
             {first, second, chr, start, end, cm});
        return count("SELECT max(Id) FROM Triangulations");
    }

    Triangulation link(qint64 first, qint64 second, qint64 chr, double start, double end, double cm)
    {
        Triangulation t;
        t.r1 = first;
        t.r2 = second;
        t.MatchSource = 1;
        t.Chr = chr;
        t.StartPoint = start;
        t.EndPoint = end;
        t.cMs = cm;
        return t;
    }

    QString rows()
    {
        // The ordered subquery fixes the sequence in which group_concat meets the rows, so the
        // result can be compared as text.
        return scalar("SELECT group_concat(RelativeId1 || '-' || RelativeId2 || ':' || Chr || ':' || Start_Point || '-' || "
                      "End_Point || ':' || cMs, ' ') FROM (SELECT * FROM Triangulations ORDER BY Id)");
    }

    qint64 a = -1, b = -1;
};

} // namespace

TEST_F(TriangulationWriter, UnknownOrIdenticalSidesWriteNothing)
{
    Triangulation t;
    // With keys in place of ids, the call has to look up both relatives itself; NOBODY matches
    // none and leaves r1 at -1.
    t.r1MatchKey = "NOBODY";
    t.r2MatchKey = "KB";
    t.MatchSource = 1;
    EXPECT_FALSE(t.AddToDatabase());
    EXPECT_EQ(t.r1, -1);
    EXPECT_EQ(t.r2, b); // both sides are resolved before the test

    Triangulation self = link(a, a, 5, 1, 2, 3);
    EXPECT_FALSE(self.AddToDatabase());
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 0);
}

TEST_F(TriangulationWriter, StoredPairIsFoundInEitherOrder)
{
    // A row with chromosome 0 and no range is the bare ICW link. Stored as b-a and offered as a-b
    // it is already known, which gives false without a message.
    store(b, a, 0, 0, 0, 0);
    Triangulation icw = link(a, b, 0, 0, 0, 0);
    EXPECT_FALSE(icw.AddToDatabase());
    EXPECT_TRUE(icw.ErrorMsg.isEmpty());

    store(a, b, 5, 10, 20, 8);
    // 10-20 and 15-25 merge to 10-25, and cMs takes the larger of 8 and 6. The row keeps its
    // stored a-b order although the link came as b-a.
    Triangulation widen = link(b, a, 5, 15, 25, 6);
    EXPECT_TRUE(widen.AddToDatabase());
    EXPECT_EQ(widen.ErrorMsg, "Triangulation/ICW Updated");
    EXPECT_EQ(rows(), QStringLiteral("%1-%2:0:0.0-0.0:0.0 %2-%1:5:10.0-25.0:8.0").arg(b).arg(a));
}

TEST_F(TriangulationWriter, SegmentsWidenWhenTheyTouchAndAddWhenApart)
{
    store(a, b, 5, 10, 20, 8);
    // The start equals the stored end of 20, which still counts as overlap: 10-20 becomes 10-30
    // and cMs rises from 8 to 9.
    Triangulation touching = link(a, b, 5, 20, 30, 9);
    EXPECT_TRUE(touching.AddToDatabase());
    EXPECT_EQ(rows(), QStringLiteral("%1-%2:5:10.0-30.0:9.0").arg(a).arg(b));

    // The stored range now ends at 30, so a start of 30.1 leaves a gap and makes a second row.
    Triangulation apart = link(a, b, 5, 30.1, 40, 5);
    EXPECT_TRUE(apart.AddToDatabase());
    EXPECT_EQ(apart.ErrorMsg, "Triangulation/ICW Added");
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 2);

    // Both stored rows overlap the next one: the first is widened, the second stays.
    Triangulation both = link(b, a, 5, 25, 35, 1);
    EXPECT_TRUE(both.AddToDatabase());
    // 25-35 stretches 10-30 to 10-35 and its 1 cM does not lower the 9. The two stored rows now
    // overlap each other and are still not merged.
    EXPECT_EQ(rows(), QStringLiteral("%1-%2:5:10.0-35.0:9.0 %1-%2:5:30.1-40.0:5.0").arg(a).arg(b));

    // A pair that has only its ICW link gets a segment row of its own.
    const qint64 c = addRelative("C", "KC", 1);
    store(a, c, 0, 0, 0, 0);
    Triangulation segment = link(a, c, 7, 1, 2, 3);
    EXPECT_TRUE(segment.AddToDatabase());
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations WHERE RelativeId2 = ?", {c}), 2);
}

TEST_F(TriangulationWriter, FailedRewriteIsNotTakenForNoRow)
{
    store(a, b, 5, 10, 20, 8);
    failOn("UPDATE", "Triangulations");
    Triangulation t = link(b, a, 5, 15, 25, 6);
    // Starts as true so that the check below fails if the call never sets it.
    bool written = true;
    onImportThread([&] { written = t.AddToDatabase(); });
    EXPECT_FALSE(written);
    EXPECT_TRUE(t.ErrorMsg.isEmpty()) << t.ErrorMsg.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 1); // no duplicate inserted
    EXPECT_EQ(rows(), QStringLiteral("%1-%2:5:10.0-20.0:8.0").arg(a).arg(b));
    // On the import thread the error is counted in the tally and no dialog appears.
    EXPECT_EQ(tally("Database Error: injected failure"), 1);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(TriangulationWriter, LineForTheImportLog)
{
    // The line is built from the match keys, with no relatives looked up. Positions and cMs are
    // rounded to one decimal, 10.26 to 10.3 and 12.34 to 12.3, and a whole number keeps its .0.
    Triangulation t;
    t.r1MatchKey = "A1";
    t.r2MatchKey = "B2";
    t.MatchSource = 1;
    t.Chr = 5;
    t.StartPoint = 10.26;
    t.EndPoint = 20.0;
    t.cMs = 12.34;
    // The log writes each "~" field as one CSV cell, so a line end here would land inside the last one.
    EXPECT_EQ(t.toLine(), "A1~B2~1~5~10.3~20.0~12.3");
}
