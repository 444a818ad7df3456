/*
 * Runs Research::AddSegments against a test database and compares the rows it leaves in Matches
 * and RelativeToProfile with expected text. The fixture seeds three profiles, its helpers insert
 * relatives, segments and in-common links, and researchRows and totals read the research profile's
 * side back as short strings. The tests cover which segments are copied, how an incoming segment
 * merges with a stored one, which relatives in common come along, and what a database error
 * undoes. Source data has to be inserted before AddSegments is called, and triggers created in
 * between make chosen statements fail.
 */
#include "pages/profiles/ResearchSegments.h"

#include "app/RowSet.h"
#include "support/TestSupport.h"

#include <QDate>

namespace {

// The ids double as Profile_Order, and the NoChr9 trigger further down spells Research as a
// literal 3, so a new value has to be changed there too. The constant can share its name with the
// scope in Research::AddSegments because a name before :: is looked up among namespaces and types
// only.
constexpr qint64 Alice = 1, Bob = 2, Research = 3;
const QString Group = QStringLiteral("Smith-Jones");

// Two profiles with data and an empty research profile; Alice is the current profile.
class ResearchSegmentsTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // database that did not open.
        ASSERT_TRUE(openDatabase());
        // Clearing the table first frees ids 1 to 3 and makes the three profiles below the whole
        // set that "every other profile" can mean.
        exec(QStringLiteral("DELETE FROM Profiles"));
        for (auto [id, name] : {std::pair{Alice, "Alice"}, std::pair{Bob, "Bob"}, std::pair{Research, "Research"}})
            exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (?, ?, ?, ?)"),
                 {id, QString::fromLatin1(name), QString::fromLatin1(name).left(2), id});
        mainSeam.profile = Alice;
        // Smallest overlap the in-common cases are measured against: 3.4 shared is too little,
        // 10.4 is enough.
        app().Options->OverlappingLength = 5;
    }

    void relative(qint64 id, const QString& name = QString())
    {
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (?, ?, 5)"),
             {id, name.isEmpty() ? QStringLiteral("Rel%1").arg(id) : name});
    }

    // Inserts one match whose fixed columns are deliberately out of date or unusual: old names,
    // side M, hidden, a 2001 date. A copy that merely duplicated the row would therefore differ
    // from what the first test expects.
    qint64 segment(qint64 profile, qint64 rel, qint64 chr, double start, double end, double cms = 12, qint64 snps = 3500,
                   qint64 source = 3, const QString& grp = Group)
    {
        // The nine bound values follow the order of the question marks, not of the parameters:
        // source and group come before the chromosome.
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, Profile_Name, RelativeId, Relative_Name, Match_Source, Side, "
                            "Grp, Chr, Start_Point, End_Point, cMs, SNPs, Notes, Maternal_MRCA, Paternal_MRCA, isHidden, "
                            "Date_Added) VALUES (?, 'old name', ?, 'old', ?, 'M', ?, ?, ?, ?, ?, ?, 'a note', 'Mary', "
                            "'John', 1, '2001-01-01')"),
             {profile, rel, source, grp, chr, start, end, cms, snps});
        return count(QStringLiteral("SELECT max(Id) FROM Matches"));
    }

    void inCommon(qint64 a, qint64 b)
    {
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr) VALUES (?, ?, 0)"), {a, b});
    }

    // The relative's segments in the research profile: "chr:start-end cM SNPs source".
    QStringList researchRows(qint64 rel)
    {
        QStringList out;
        QueryResult r = app().db->query(QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND RelativeId = ? "
                                                       "ORDER BY Chr, Start_Point, Match_Source"),
                                        {Research, rel});
        // A query without a row set yields an empty list instead of a crash. Numbers print in
        // their shortest form, so 10.0 reads "10" and 12.7 stays "12.7".
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << QStringLiteral("%1:%2-%3 %4 %5 %6")
                       .arg(r.rows->integer(QStringLiteral("Chr")))
                       .arg(r.rows->real(QStringLiteral("Start_Point")))
                       .arg(r.rows->real(QStringLiteral("End_Point")))
                       .arg(r.rows->real(QStringLiteral("cMs")))
                       .arg(r.rows->integer(QStringLiteral("SNPs")))
                       .arg(r.rows->integer(QStringLiteral("Match_Source")));
        return out;
    }

    // The relative's summary row in the research profile: "segments/total side", "" when none.
    QString totals(qint64 rel)
    {
        // SQLite writes a real with its decimal point, hence "43.0". Only Side is guarded against
        // NULL; a NULL count or total would turn the whole text into NULL.
        return scalar(QStringLiteral("SELECT Segments || '/' || DNA_Shared || ' ' || coalesce(Side, '') FROM "
                                     "RelativeToProfile WHERE ProfileId = ? AND RelativeId = ?"),
                      {Research, rel});
    }
};

// Follows one relative through a copy by group, a copy without a group and a repeat, then a second
// relative who has nothing but an X segment.
TEST_F(ResearchSegmentsTest, CopiesTheGroupSegmentsOfEveryOtherProfile)
{
    relative(10, QStringLiteral("Ann Smith"));
    segment(Alice, 10, 1, 10, 20, 15, 3000, 1);
    segment(Bob, 10, 2, 30, 45, 20, 4000, 2);
    segment(Alice, 10, 4, 50, 60, 9, 1000, 1, QStringLiteral("Other-Group"));
    segment(Research, 10, 7, 5, 9, 8, 900, 1); // the research profile's own: never copied again

    ASSERT_TRUE(Research::AddSegments(Research, 10, Group));
    // Chromosome 4 is absent because its segment belongs to the other group; chromosome 7 was
    // there before the call and appears once.
    EXPECT_EQ(researchRows(10), (QStringList{"1:10-20 15 3000 1", "2:30-45 20 4000 2", "7:5-9 8 900 1"}));
    // Picks the copy of Alice's chromosome 1 segment. Names, side, hidden flag and date are set
    // afresh for the research profile, while group, notes and both MRCA columns are carried over.
    QueryResult r = app().db->query(
        QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND RelativeId = 10 AND Chr = 1"), {Research});
    // Has to be fatal, since the next statement dereferences the row set.
    ASSERT_TRUE(r.hasRows());
    const RowSet& copy = *r.rows;
    EXPECT_EQ(copy.text(QStringLiteral("Profile_Name")), QStringLiteral("Research"));
    EXPECT_EQ(copy.text(QStringLiteral("Relative_Name")), QStringLiteral("Ann Smith"));
    EXPECT_EQ(copy.text(QStringLiteral("Side")), QStringLiteral("?"));
    EXPECT_FALSE(copy.boolean(QStringLiteral("isHidden")));
    EXPECT_EQ(copy.text(QStringLiteral("Date_Added")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(copy.text(QStringLiteral("Grp")), Group);
    EXPECT_EQ(copy.text(QStringLiteral("Notes")), QStringLiteral("a note"));
    EXPECT_EQ(copy.text(QStringLiteral("Maternal_MRCA")), QStringLiteral("Mary"));
    EXPECT_EQ(copy.text(QStringLiteral("Paternal_MRCA")), QStringLiteral("John"));
    // Totals by the summary, all three research segments counted.
    EXPECT_EQ(totals(10), QStringLiteral("3/43.0 ?"));

    // An empty group name takes every segment, of any group; a second run adds nothing.
    ASSERT_TRUE(Research::AddSegments(Research, 10, QString()));
    ASSERT_TRUE(Research::AddSegments(Research, 10, QString()));
    EXPECT_EQ(researchRows(10),
              (QStringList{"1:10-20 15 3000 1", "2:30-45 20 4000 2", "4:50-60 9 1000 1", "7:5-9 8 900 1"}));

    // Only an X segment: the summary leaves it out, so the row made for it stays.
    relative(11);
    // The summary row made for this copy holds the whole part of the length, so 7.9 cM reads back
    // as 7.0.
    segment(Alice, 11, 23, 10, 20, 7.9, 500, 1);
    ASSERT_TRUE(Research::AddSegments(Research, 11, Group));
    EXPECT_EQ(totals(11), QStringLiteral("1/7.0 ?"));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

// Puts one stored and one incoming segment on the same chromosome per case and checks whether they
// end as one row or two. A merge takes the outer ends and the larger cMs and SNPs: 10-20 with 15
// cM and 3000 SNPs plus 8-18 with 12 and 3500 gives 8-20, 15, 3500, and the stored source stays.
TEST_F(ResearchSegmentsTest, AStoredResearchSegmentIsWidenedOrJoined)
{
    struct Seg
    {
        double start, end, cms;
        qint64 snps, source;
    };
    struct Case
    {
        const char* what;
        // The stored segment goes into the research profile, the incoming one into Alice's, from
        // where AddSegments fetches it.
        Seg stored, incoming;
        bool failUpdate;
        QStringList rows;
        const char* totals;
    };
    const Case cases[] = {
        {"no overlap: a new row", {30, 40, 15, 3000, 0}, {8, 18, 12, 3500, 3}, false,
         {"1:8-18 12 3500 3", "1:30-40 15 3000 0"}, "2/27.0 P"},
        {"combined source: widened, totals recomputed", {10, 20, 15, 3000, 0}, {8, 18, 12, 3500, 3}, false,
         {"1:8-20 15 3500 0"}, "1/15.0 P"},
        {"same source: widened", {10, 20, 10, 3000, 3}, {12, 22, 12, 2000, 3}, false, {"1:10-22 12 3000 3"},
         "1/12.0 P"},
        {"another source: a new row", {10, 20, 15, 3000, 2}, {8, 18, 12, 3500, 3}, false,
         {"1:8-18 12 3500 3", "1:10-20 15 3000 2"}, "2/27.0 P"},
        {"an end rounded to 20.0 does not reach 20.02", {20.02, 30, 15, 3000, 0}, {10, 20.04, 12, 3500, 3}, false,
         {"1:10-20.04 12 3500 3", "1:20.02-30 15 3000 0"}, "2/27.0 P"},
        {"rounded to 20.1 it reaches 20.06", {20.06, 30, 15, 3000, 0}, {10, 20.08, 12, 3500, 3}, false,
         {"1:10-30 15 3500 0"}, "1/15.0 P"},
        {"touching segments: a new row", {18, 25, 15, 3000, 0}, {8, 18, 12, 3500, 3}, false,
         {"1:8-18 12 3500 3", "1:18-25 15 3000 0"}, "2/27.0 P"},
        {"a failed duplicate test skips the segment", {10, 20, 15, 3000, 0}, {8, 18, 12, 3500, 3}, true,
         {"1:10-20 15 3000 0"}, "9/99.0 P"},
    };
    qint64 rel = 100;
    for (const Case& c : cases) {
        // A fresh relative per case keeps the rows and totals of earlier cases out of the
        // comparison.
        ++rel;
        relative(rel);
        segment(Research, rel, 1, c.stored.start, c.stored.end, c.stored.cms, c.stored.snps, c.stored.source);
        segment(Alice, rel, 1, c.incoming.start, c.incoming.end, c.incoming.cms, c.incoming.snps, c.incoming.source);
        // Stale totals and a side of the user's: the side stays, the totals follow the copy.
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Segments, DNA_Shared, Side) VALUES "
                            "(?, ?, 9, 99, 'P')"),
             {Research, rel});
        // Refuses updates but not inserts, so it hits the widening of the stored row. The call
        // still returns true, the stored row stays as it was, and the stale 9/99.0 remains because
        // nothing was copied.
        if (c.failUpdate)
            exec(QStringLiteral("CREATE TRIGGER NoUpdate BEFORE UPDATE ON Matches BEGIN SELECT RAISE(ABORT, "
                                "'update refused'); END"));
        dialogsSeam.messages.clear();

        EXPECT_TRUE(Research::AddSegments(Research, rel, Group)) << c.what;
        EXPECT_EQ(researchRows(rel), c.rows) << c.what;
        EXPECT_EQ(totals(rel), QLatin1String(c.totals)) << c.what;
        if (c.failUpdate) {
            ASSERT_FALSE(dialogsSeam.messages.isEmpty()) << c.what;
            EXPECT_TRUE(dialogsSeam.messages.first().text.contains(QStringLiteral("Match/IsDuplicate"))) << c.what;
            // Triggers outlive the loop pass, so this one is dropped before another case could run
            // into it.
            exec(QStringLiteral("DROP TRIGGER NoUpdate"));
        } else {
            EXPECT_TRUE(dialogsSeam.messages.isEmpty()) << c.what;
        }
    }
}

// Checks which segments of other relatives follow a copied one. A candidate needs a link to
// relative 10, the same profile and chromosome, and enough shared length; its group plays no part,
// as all of them carry another one.
TEST_F(ResearchSegmentsTest, OverlappingSegmentsOfRelativesInCommonAreCopied)
{
    // The group segment 12.7-30.4 of relative 10; the candidates lie in the same profile and
    // chromosome unless said otherwise, each under a relative of its own.
    struct Case
    {
        const char* what;
        qint64 profile, chr;
        // Shared length runs from the larger start to the smaller end: 20.0-40.0 shares 20.0 to
        // 30.4, which is 10.4, while 27.0-40.0 shares 3.4 and 14.0-16.0 shares 2.0.
        double start, end;
        bool inCommon, copied;
    };
    const Case cases[] = {
        {"overlaps by 5 at both ends", Alice, 5, 20.0, 40.0, true, true},
        {"too little overlap at the end", Alice, 5, 27.0, 40.0, true, false},
        {"covers the segment", Alice, 5, 10.0, 35.0, true, true},
        {"inside the segment but short", Alice, 5, 14.0, 16.0, true, false},
        {"4.8 shared at one decimal, 5.5 at whole megabases", Alice, 5, 10.0, 17.5, true, false},
        {"not in common", Alice, 5, 20.0, 40.0, false, false},
        {"another profile", Bob, 5, 20.0, 40.0, true, false},
        {"another chromosome", Alice, 6, 20.0, 40.0, true, false},
    };
    relative(10);
    segment(Alice, 10, 5, 12.7, 30.4, 30, 6000, 1);
    // The relative's own segment of another source, of no group, is a candidate too.
    segment(Alice, 10, 5, 15.0, 28.0, 20, 4000, 2, QString());
    qint64 rel = 200;
    for (const Case& c : cases) {
        // Both loops count up from 200 in the order of the cases, which is how a result finds its
        // case again.
        ++rel;
        relative(rel);
        segment(c.profile, rel, c.chr, c.start, c.end, 10, 2000, 1, QStringLiteral("Other-Group"));
        if (c.inCommon && rel % 2)
            inCommon(rel, 10);
        else if (c.inCommon)
            inCommon(10, rel); // a link counts in either order
    }

    ASSERT_TRUE(Research::AddSegments(Research, 10, Group));
    EXPECT_EQ(researchRows(10), (QStringList{"5:12.7-30.4 30 6000 1", "5:15-28 20 4000 2"}));
    rel = 200;
    for (const Case& c : cases) {
        ++rel;
        EXPECT_EQ(researchRows(rel).size(), c.copied ? 1 : 0) << c.what;
        // A rejected relative must not even get a summary row.
        EXPECT_EQ(totals(rel).isEmpty(), !c.copied) << c.what;
    }
}

// Copies two relatives in turn, the second of which fails half way, to show that the rollback
// reaches back to the start of its own call and no further.
TEST_F(ResearchSegmentsTest, AFailureRollsBackThatRelativesCopyOnly)
{
    relative(10);
    relative(11);
    segment(Alice, 10, 1, 10, 20);
    segment(Alice, 11, 8, 10, 20);
    segment(Alice, 11, 9, 10, 20);
    // Lets chromosome 8 through and stops at 9. RAISE(ABORT) undoes just the failing statement and
    // leaves the transaction open, so the earlier insert disappears only if AddSegments rolls back
    // itself.
    exec(QStringLiteral("CREATE TRIGGER NoChr9 BEFORE INSERT ON Matches WHEN NEW.ProfileId = 3 AND NEW.Chr = 9 BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END"));

    EXPECT_TRUE(Research::AddSegments(Research, 10, Group));
    EXPECT_FALSE(Research::AddSegments(Research, 11, Group));

    EXPECT_EQ(researchRows(10), (QStringList{"1:10-20 12 3500 3"}));
    EXPECT_EQ(totals(10), QStringLiteral("1/12.0 ?"));
    // Relative 11's chromosome 8, copied before the failure, went back with it.
    EXPECT_TRUE(researchRows(11).isEmpty());
    EXPECT_TRUE(totals(11).isEmpty());
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.first().text.contains(QStringLiteral("ResearchProfile")));
    EXPECT_TRUE(dialogsSeam.messages.first().text.contains(QStringLiteral("disk full")));
    // A transaction left open here would swallow whatever the program wrote next.
    EXPECT_FALSE(app().db->inTransaction());
}

} // namespace
