/*
 * Exercises the rules by which an imported DNA segment is recognised, merged, refused or stored.
 * Rows are planted through the fixture, a Match is filled by hand, and both its return value and
 * the resulting rows are compared. IsDuplicate and MatchMerged change the stored row themselves,
 * so a call must come before the row is read. AddMatchToDatabase goes further: it can create the
 * relative, then stores the segment and brings the pair's totals up to date. Most expectations
 * therefore look at several tables after one call.
 */
#include "RecordFixture.h"

#include "records/Match.h"

#include <QDate>

namespace {

using SegmentRules = RecordTest;
using SegmentWriter = RecordTest;

} // namespace

// Stored row R: 10.0 to 20.0 Mb, 12.0 cM, 900 SNPs, source 1, side "?", of a relative of source 1.
TEST_F(SegmentRules, DuplicateAndMergeRulesWithTheWorkedValues)
{
    // The last two members have defaults, so a case names them just when the stored row or the
    // relative is not of source 1.
    struct Case
    {
        const char* name;
        double start, end, cm;
        qint64 snps, source;
        bool merge; // MatchMerged instead of IsDuplicate
        bool result;
        const char* stored; // Start-End|cMs|SNPs|Match_Source afterwards
        qint64 storedSource = 1;
        qint64 relativeSource = 1;
    };
    // Starts are compared after rounding: 19.96 counts as 20.0 and merely touches the stored end,
    // while 19.94 falls inside and widens the row to 30.0. On a hit the larger figures win: 8 cM
    // against 12.0 keeps 12.0, and 1200 SNPs against 900 stores 1200. Differing sources turn
    // Match_Source into 0, except that source 4 leaves the stored 1.
    const Case cases[] = {
        {"touching ends", 20.0, 30.0, 10, 100, 1, false, false, "10.0-20.0|12.0|900|1"},
        {"touching ends, merge", 20.0, 30.0, 10, 100, 1, true, false, "10.0-20.0|12.0|900|1"},
        {"start rounds up to the end", 19.96, 30.0, 10, 100, 1, false, false, "10.0-20.0|12.0|900|1"},
        {"start rounds up to the end, merge", 19.96, 30.0, 10, 100, 1, true, false, "10.0-20.0|12.0|900|1"},
        {"start rounds down inside", 19.94, 30.0, 10, 100, 1, false, true, "10.0-30.0|12.0|900|1"},
        {"same source", 15.0, 25.0, 8, 1200, 1, false, true, "10.0-25.0|12.0|1200|1"},
        {"other source is no duplicate", 15.0, 25.0, 8, 1200, 2, false, false, "10.0-20.0|12.0|900|1"},
        {"other source merges as combined", 15.0, 25.0, 8, 1200, 2, true, true, "10.0-25.0|12.0|1200|0"},
        {"CoA keeps the stored source", 15.0, 25.0, 8, 1200, 4, true, true, "10.0-25.0|12.0|1200|1"},
        {"combined stored row takes any source", 15.0, 25.0, 8, 1200, 2, false, true, "10.0-25.0|12.0|1200|0", 0},
        {"combined relative merges", 15.0, 25.0, 8, 1200, 2, false, true, "10.0-25.0|12.0|1200|0", 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relative of its own for each case keeps the rows of earlier cases, which lie on the
        // same chromosome and range, out of the comparison.
        const qint64 relative = addRelative("R", QString::number(++n), c.relativeSource);
        const qint64 stored = addSegment(relative, 5, 10.0, 20.0, 12.0, 900, c.storedSource);
        Match m;
        m.ProfileId = profile;
        m.RelativeId = relative;
        m.Chr = 5;
        m.Start_Point = c.start;
        m.End_Point = c.end;
        m.cMS = c.cm;
        m.SNPs = c.snps;
        m.MatchSource = c.source;
        EXPECT_EQ(c.merge ? m.MatchMerged() : m.IsDuplicate(), c.result);
        EXPECT_EQ(scalar("SELECT Start_Point || '-' || End_Point || '|' || cMs || '|' || SNPs || '|' || Match_Source "
                         "FROM Matches WHERE Id = ?",
                         {stored}),
                  c.stored);
        // Only a merge leaves its word; a duplicate is named by the import itself.
        const bool merged = c.result && (c.merge || c.relativeSource == 0);
        // A relative of source 0 sends IsDuplicate down the merging path, so that case leaves the
        // word as well. A stored row of source 0 under a relative of source 1 does not.
        EXPECT_EQ(m.ErrorMsg, merged ? "Match Merged" : "");
    }
    // One row per case is left, which shows that neither call inserts the offered segment.
    EXPECT_EQ(count("SELECT count(*) FROM Matches"), std::size(cases));
}

TEST_F(SegmentRules, MergeFillsWhatTheStoredRowLacksAndChangesOnlyTheFirstRow)
{
    const qint64 relative = addRelative("R", "R", 1);
    // Side "?" and an empty group count as unfilled, so this row can take both from an offer. The
    // row on chromosome 2 has them filled and must keep them.
    const qint64 open = addSegment(relative, 1, 10, 20, 12, 900, 1, "?", "");
    exec("UPDATE Matches SET Notes = 'old note' WHERE Id = ?", {open});
    const qint64 settled = addSegment(relative, 2, 10, 20, 12, 900, 1, "P", "Has");
    exec("UPDATE Matches SET Notes = 'keep' WHERE Id = ?", {settled});

    // 15 to 18 lies inside the stored 10 to 20, so the range cannot move and the text fields are
    // what the offers can change.
    auto offer = [&](qint64 chr, const QString& side, const QString& grp, const QString& notes, const QString& mrca) {
        Match m;
        m.ProfileId = profile;
        m.RelativeId = relative;
        m.MatchSource = 1;
        m.Chr = chr;
        m.Start_Point = 15;
        m.End_Point = 18;
        m.Side = side;
        m.Grp = grp;
        m.Match_Notes = notes;
        m.MRCA_Paternal = mrca;
        return m.MatchMerged();
    };
    // ifnull is needed because joining a null in SQL makes the whole text null, and the planted
    // rows set no Paternal_MRCA.
    auto stored = [&](qint64 id) {
        return scalar("SELECT Side || '|' || Grp || '|' || Notes || '|' || ifnull(Paternal_MRCA, '') FROM Matches "
                      "WHERE Id = ?",
                      {id});
    };
    // A blank offer is still a merge and returns true, but it must not wipe the stored note.
    ASSERT_TRUE(offer(1, "?", "", "", ""));
    EXPECT_EQ(stored(open), "?||old note|");
    // Both kinds of quotes are stripped from the group, and "(5) John Smith" is turned round to
    // "Smith, John (5)". A non-empty note replaces the stored one.
    ASSERT_TRUE(offer(1, "M", "\"Smith-Jones'\"", "new", "(5) John Smith"));
    EXPECT_EQ(stored(open), "M|Smith-Jones|new|Smith, John (5)");
    ASSERT_TRUE(offer(2, "M", "Other", "", ""));
    EXPECT_EQ(stored(settled), "P|Has|keep|");

    // Two stored rows overlap: merging touches the first only, a duplicate the first whose
    // source qualifies.
    const qint64 relative2 = addRelative("S", "S", 1);
    const qint64 a = addSegment(relative2, 3, 10, 20, 12, 900, 2);
    const qint64 b = addSegment(relative2, 3, 12, 22, 12, 900, 1);
    Match m;
    m.ProfileId = profile;
    m.RelativeId = relative2;
    m.MatchSource = 1;
    m.Chr = 3;
    m.Start_Point = 15;
    m.End_Point = 25;
    // The first row also overlaps, but its source 2 differs from the offered 1, so the second row
    // is taken and its end moves from 22 to 25.
    ASSERT_TRUE(m.IsDuplicate());
    EXPECT_EQ(scalar("SELECT group_concat(End_Point, ',') FROM Matches WHERE Id IN (?, ?)", {a, b}), "20.0,25.0");
    // The merge ignores the source and takes the first row: its end goes from 20 to 25 and sources
    // 2 and 1 become 0. The second row keeps source 1.
    ASSERT_TRUE(m.MatchMerged());
    EXPECT_EQ(scalar("SELECT group_concat(End_Point || ':' || Match_Source, ',') FROM Matches WHERE Id IN (?, ?)",
                     {a, b}),
              "25.0:0,25.0:1");
}

TEST_F(SegmentWriter, RefusedSegmentsWriteNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> options;
        bool known;
        bool keyIsNew;
        bool primary;
        const char* errorMsg;
    };
    const Case cases[] = {
        {"non-primary key", [] { app().Options->UsePrimaryKey = true; }, true, false, false, "Skipped Other Relative"},
        {"new relative not added", [] { app().Options->ImportAddRelatives = false; }, false, false, true,
         "New Relative Skipped"},
        {"only new relatives", [] { app().Options->SkipRelatives = true; }, true, false, true,
         "Existing Relative Skipped"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case stop a switch set by one case from deciding the next.
        app().Options = std::make_unique<UserOptions>();
        c.options();
        const QString key = QStringLiteral("K%1").arg(++n);
        // With -1 and no key row planted, the line stands for a relative the database does not
        // know.
        qint64 relative = -1;
        if (c.known)
            relative = addRelative("Known", key, 1, c.keyIsNew, c.primary);
        const qint64 relatives = count("SELECT count(*) FROM Relatives");
        Match m;
        m.ProfileId = profile;
        m.RelativeId = relative;
        m.MatchKey = key;
        m.MatchSource = 1;
        // The name differs from the stored "Known" and the data is marked as changed, so a refused
        // line that still updated or added the relative would show up under this name.
        m.RelativeName = "Line Name";
        m.RelativeDataChanged = true;
        m.Chr = 1;
        m.cMS = 9;
        EXPECT_FALSE(m.AddMatchToDatabase());
        EXPECT_EQ(m.ErrorMsg, c.errorMsg);
        EXPECT_EQ(count("SELECT count(*) FROM Matches"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM Relatives"), relatives);
        EXPECT_EQ(count("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Line Name'"), 0);
    }

    // A known relative whose key is still new is stored under "Only process new relatives?".
    const qint64 fresh = addRelative("Fresh", "FRESH", 1, true);
    Match m;
    m.ProfileId = profile;
    m.RelativeId = fresh;
    m.MatchKey = "FRESH";
    m.MatchSource = 1;
    m.Chr = 1;
    EXPECT_TRUE(m.AddMatchToDatabase()) << m.ErrorMsg.toStdString();
}

TEST_F(SegmentWriter, NewRelativeIsWrittenFirstAndTotalsFollowTheSegments)
{
    // RelativeId is left at its initial -1, so the writer has to create the relative and put the
    // new id back into the record.
    Match m;
    m.ProfileId = profile;
    m.ProfileName = "Me";
    m.MatchKey = "NEWK";
    m.MatchSource = 3;
    m.RelativeName = "Newbie";
    m.Chr = 7;
    m.Start_Point = 1.0;
    m.End_Point = 11.0;
    m.cMS = 15;
    m.SNPs = 1000;
    m.Side = "M";
    m.Grp = "\"Smith's\"";
    m.MRCA_Maternal = "(4) Mary \"Polly\" Jones";
    // The hidden flag and the date three days back are both overridden: the stored row holds 0 and
    // today's date.
    m.isHidden = true;
    m.Date_Added = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(m.AddMatchToDatabase()) << m.ErrorMsg.toStdString();
    ASSERT_GT(m.RelativeId, 0);
    EXPECT_TRUE(m.ErrorMsg.isEmpty());
    EXPECT_EQ(scalar("SELECT Relative_Name || '|' || Data_Source FROM Relatives WHERE Id = ?", {m.RelativeId}),
              "Newbie|3");
    EXPECT_EQ(scalar("SELECT RelativeId FROM MatchKeys WHERE MatchKey = 'NEWK' AND MatchSource = 3").toLongLong(),
              m.RelativeId);
    EXPECT_EQ(scalar("SELECT Relative_Name || '|' || Profile_Name || '|' || Grp || '|' || isHidden || '|' || Date_Added || "
                     "'|' || Maternal_MRCA || '|' || Side FROM Matches"),
              "Newbie|Me|Smith's|0|" + QDate::currentDate().toString("yyyy-MM-dd") + "|Jones, Mary Polly (4)|M");
    EXPECT_EQ(tally("Added"), 2); // the relative and the segment

    // Further segments of the known relative: the stored name is kept, totals leave X out.
    auto offer = [&](qint64 chr, double cm) {
        Match next;
        next.ProfileId = profile;
        next.RelativeId = m.RelativeId;
        next.MatchKey = "NEWK";
        next.MatchSource = 3;
        next.RelativeName = "Different";
        next.Chr = chr;
        next.cMS = cm;
        return next.AddMatchToDatabase();
    };
    auto totals = [&] {
        return scalar("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment || '|' || Relationship FROM "
                      "RelativeToProfile WHERE RelativeId = ?",
                      {m.RelativeId});
    };
    // 15 cM reads as "Distant Cousin"; adding 10 makes 25 and moves the pair to "4th Cousin",
    // while the largest segment stays 15.
    EXPECT_EQ(totals(), "1|15.0|15.0|Distant Cousin");
    ASSERT_TRUE(offer(8, 10));
    EXPECT_EQ(totals(), "2|25.0|15.0|4th Cousin");
    // The 40 cM on chromosome 23 is stored as a row but changes no total; counted, it would have
    // given 65 cM and a largest segment of 40.
    ASSERT_TRUE(offer(23, 40));
    EXPECT_EQ(totals(), "2|25.0|15.0|4th Cousin");
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Relative_Name = 'Newbie'"), 3);
}

TEST_F(SegmentWriter, FailedRelativeMeansNoSegment)
{
    // Breaking the insert of the relative, not of the segment, shows that the relative is written
    // first and that its failure stops the rest.
    failOn("INSERT", "Relatives");
    Match m;
    m.ProfileId = profile;
    m.MatchKey = "NEWK";
    m.MatchSource = 1;
    m.Chr = 2;
    // Starts as true so that the false checked below must come from the call.
    bool stored = true;
    onImportThread([&] { stored = m.AddMatchToDatabase(); });
    EXPECT_FALSE(stored);
    EXPECT_EQ(m.RelativeId, -1);
    EXPECT_TRUE(m.ErrorMsg.startsWith("Database Error: ")) << m.ErrorMsg.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Matches"), 0);
    // On the import thread the error is left in ErrorMsg and no dialog is raised.
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(SegmentWriter, TextFormAndTriangulationOfTheLine)
{
    Match m;
    // The parts are profile, relative, side and chromosome, joined without separators. Profile 4
    // with relative 12 therefore reads the same as profile 41 with relative 2, so the text does
    // not identify a pair by itself.
    EXPECT_EQ(m.ToString(), "-1-1?0");
    m.ProfileId = 4;
    m.RelativeId = 12;
    m.Side = "P";
    m.Chr = 23;
    EXPECT_EQ(m.ToString(), "412P23");

    addRelative("B", "KB", 1);
    // The second key is known and the first is not; one unresolved key is enough to refuse the
    // triangulation.
    m.MatchKey1 = "UNKNOWN";
    m.MatchKey2 = "KB";
    m.MatchSource = 1;
    EXPECT_FALSE(m.AddTriangulation());
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 0);
}
