/*
 * Checks the rows of the relatives list against what the database holds: cell text, tag, tick and
 * colour, the side filter, totals recomputed from segments, and single rows added, refreshed or
 * removed. Each test first writes records with the fixture's helpers, then either builds one row
 * directly or fills the whole list by choosing a source, and compares cells by column number.
 * Building a row is not a pure read: it can store a recomputed total, and a fill can store a group
 * name, so several tests query the tables afterwards. The last part drives the page without a main
 * window and checks the order of the fill and the selection.
 */
#include "RelativeListPageFixture.h"

#include "app/RowSet.h"
#include "shared/RecordAccess.h"

namespace {

class RelativeListRowsTest : public RelativeListPageFixture
{
protected:
    // The row the builder makes of the relative (shown even without cM), or none.
    std::optional<RelativeListRow> row(qint64 id, bool showAll = true) { return page()->BuildRow(id, showAll); }

    // The chosen side stays in force for later row() calls of the same test, until another is
    // chosen.
    void side(const QString& text) { choose(page()->btnSelectSide(), text); }
};

TEST_F(RelativeListRowsTest, FillsTheSixteenColumnsAndTheTag)
{
    // The tests pass -1 as the total where the relative is to have no summary row of the profile
    // yet. Here the two summaries are written separately below, with a side and a relationship.
    const qint64 id = relative(QStringLiteral("Mary Jones"), -1, 0, QString(),
                               {{"FamilyGroup", "Jones"},
                                {"Maternal_Haplogroup", "H1"},
                                {"Status", 0},
                                {"Status_Date", "3/5/2021"},
                                {"Data_Source", 3},
                                {"Short_Note", "line one\nline two\r\nend"}});
    summary(id, 1, 123.45, 7, QStringLiteral("p"), QStringLiteral("2nd Cousin"));
    // The second profile only adds its initials to column 13; the side, relationship and figures
    // in the row come from profile 1.
    summary(id, 2, 10, 1);
    exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Root')", {id});
    const std::optional<RelativeListRow> r = row(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Tag, id);
    const QStringList cells(r->Cells.begin(), r->Cells.end());
    // Stored values are reshaped on the way to the cells: 123.45 is rounded to "123.5", status 0
    // reads "New", and the date 3/5/2021 is taken month first and becomes 2021/03/05, which sorts
    // as text. Each line break character turns into its own slash, so "\r\n" gives two. The
    // initials are sorted, which puts AB before JS although JS belongs to the profile written
    // first. The Ahnentafel row makes column 14 "True".
    EXPECT_EQ(cells, (QStringList{"Mary Jones", "p", "Jones", "H1", "2nd Cousin", "123.5", "7", "New", "2021/03/05",
                                  "", "line one/line two//end", cells.at(11), "3", "Profiles: AB, JS", "True", "-1"}));
    // Column 11 is compared with itself above because its value is not fixed; this lower bound is
    // its only real check.
    EXPECT_GT(cells.at(11).toLongLong(), 1000);
    EXPECT_FALSE(r->Checked);
    // The colour follows the data source, 3 in this record, and not the status or the side.
    EXPECT_EQ(r->TextColor, Globals::ColorMe(qint64(3)));
}

TEST_F(RelativeListRowsTest, ARelativeWithoutASummaryRowIsStillListed)
{
    const qint64 none = relative(QStringLiteral("Nobody"), -1, 0, QString(), {{"Status_Date", ""}});
    // A summary row of a profile that is gone gives an empty initials entry, which sorts
    // first.
    exec("PRAGMA foreign_keys = OFF");
    // Profile 9 does not exist, so with foreign keys enforced this insert would be refused.
    summary(none, 9, 5, 1);
    exec("PRAGMA foreign_keys = ON");
    const std::optional<RelativeListRow> r = row(none);
    ASSERT_TRUE(r);
    // With no summary for the current profile the side shows as "?", the figures as zeros and the
    // relationship stays empty, so no estimate is made from nothing.
    EXPECT_EQ(r->Cells[1], QStringLiteral("?"));
    EXPECT_EQ(r->Cells[4], QString());
    EXPECT_EQ(r->Cells[5], QStringLiteral("0.0"));
    EXPECT_EQ(r->Cells[6], QStringLiteral("0"));
    EXPECT_EQ(r->Cells[8], QString());
    EXPECT_EQ(r->Cells[11], QStringLiteral("99999"));
    EXPECT_EQ(r->Cells[13], QStringLiteral("Profiles: "));
    EXPECT_EQ(r->Cells[14], QStringLiteral("False"));
    summary(none, 2, 5, 1);
    // The row of the missing profile still counts as an entry: its empty initials come first, then
    // the comma, then AB.
    EXPECT_EQ(row(none)->Cells[13], QStringLiteral("Profiles: , AB"));
    // Any side filter keeps it; without showAll its 0 cM leaves it out.
    side(QStringLiteral("M"));
    EXPECT_TRUE(row(none));
    EXPECT_FALSE(row(none, false));

    // No summaries at all and a single one with empty initials give the same text in column 13.
    const qint64 alone = relative(QStringLiteral("Alone"));
    EXPECT_EQ(row(alone)->Cells[13], QStringLiteral("Profiles: "));
}

TEST_F(RelativeListRowsTest, TheSideFilterComparesTheWholeSideIgnoringCase)
{
    const qint64 upper = relative(QStringLiteral("Upper"), 50, 2, QStringLiteral("M"));
    const qint64 lower = relative(QStringLiteral("Lower"), 50, 2, QStringLiteral("m"));
    const qint64 mgf = relative(QStringLiteral("Grandfather"), 50, 2, QStringLiteral("MGF"));
    // This relative has a summary with an empty side, unlike one without any summary: "M" leaves
    // it out and "?" finds it.
    const qint64 empty = relative(QStringLiteral("Empty"), 50, 2);
    struct Case
    {
        const char* filter;
        QVector<qint64> kept;
    };
    // "Select Side" is the entry that filters nothing. "M" keeps "M" and "m" but not "MGF", so a
    // comparison by prefix would fail here.
    for (const Case& c : {Case{"Select Side", {upper, lower, mgf, empty}}, Case{"M", {upper, lower}},
                          Case{"MGF", {mgf}}, Case{"?", {empty}}}) {
        side(QLatin1String(c.filter));
        QVector<qint64> kept;
        for (qint64 id : {upper, lower, mgf, empty})
            if (row(id))
                kept << id;
        EXPECT_EQ(kept, c.kept) << c.filter;
    }
    // Chosen again so that this check does not depend on which case ran last in the loop.
    side(QStringLiteral("?"));
    EXPECT_EQ(row(empty)->Cells[1], QStringLiteral("?"));
}

TEST_F(RelativeListRowsTest, ATotalOfZeroIsRecomputedFromTheSegmentsFirst)
{
    // A stored total of 0 means "not counted yet" to the row builder, which then adds up the
    // segments: 40 + 25 = 65 in 2 segments.
    const qint64 id = relative(QStringLiteral("Recount"), 0, 0);
    segment(id, 1, 1, 40);
    segment(id, 1, 2, 25);
    segment(id, 1, 23, 90); // the X chromosome does not count
    const qint64 other = relative(QStringLiteral("Missing"));
    segment(other, 1, 5, 25);
    const std::optional<RelativeListRow> r = row(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Cells[5], QStringLiteral("65.0"));
    EXPECT_EQ(r->Cells[6], QStringLiteral("2"));
    // The recomputed total is written back to the table and not just shown.
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = ? AND DNA_Shared = 65", {id}), 1);
    // A relative without a row for the profile gets one.
    EXPECT_EQ(row(other)->Cells[5], QStringLiteral("25.0"));
    // Exactly one row: the missing summary is inserted once, even though it did not exist when the
    // row was requested.
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", {other}), 1);

    // The same in the fill by source, for the other profile's row of the relative too; the
    // list shows the new figures.
    const qint64 third = relative(QStringLiteral("Third"), 0, 0);
    segment(third, 1, 7, 33);
    segment(third, 1, 8, 20);
    segment(third, 2, 3, 150);
    chooseSource(QStringLiteral("All Sources"));
    // The list runs from the highest total down, and the order already follows the recomputed
    // figures: 65, 53, 25.
    EXPECT_EQ(names(), (QStringList{"Recount", "Third", "Missing"}));
    EXPECT_EQ(column(5), (QStringList{"65.0", "53.0", "25.0"}));
    EXPECT_EQ(column(6), (QStringList{"2", "2", "1"}));
    EXPECT_EQ(column(4), (QStringList{"4th Cousin", "4th Cousin", "4th Cousin"}));
    // Each summary is joined as profile=segments|total|largest|relationship. Profile 1 has 33 + 20
    // = 53 with 33 as the largest; profile 2 has its single segment of 150, which is both total
    // and largest. Each profile gets its own estimate, so 53 gives 4th Cousin and 150 gives 2nd
    // Cousin.
    EXPECT_EQ(scalar("SELECT group_concat(s, ' / ') FROM (SELECT ProfileId || '=' || Segments || '|' || DNA_Shared || "
                     "'|' || Largest_Segment || '|' || Relationship AS s FROM RelativeToProfile WHERE RelativeId = ? "
                     "ORDER BY Id)",
                     {third}),
              QStringLiteral("1=2|53.0|33.0|4th Cousin / 2=1|150.0|150.0|2nd Cousin"));
}

TEST_F(RelativeListRowsTest, TheRecomputedRelativeKeepsItsPlaceUnderTheMinimumTotal)
{
    app().Options->MinimumTotalCMS = 20;
    const qint64 small = relative(QStringLiteral("Small"), 0, 0);
    segment(small, 1, 1, 8);
    relative(QStringLiteral("Below"), 9, 1);
    relative(QStringLiteral("Above"), 30, 2);
    chooseSource(QStringLiteral("All Sources"));
    // "Below" is dropped by its stored 9. "Small" passes because its stored total is still 0 when
    // the minimum is applied; the 8 found during the fill does not remove it again.
    EXPECT_EQ(names(), (QStringList{"Above", "Small"}));
    // The next fill reads the stored total of 8, under the minimum.
    page()->LoadRelatives();
    EXPECT_EQ(names(), (QStringList{"Above"}));
}

TEST_F(RelativeListRowsTest, TheLongestSegmentOptionShowsAndEstimatesFromTheLargestSegment)
{
    app().Options->DisplayLongestSegment = true;
    const qint64 id = relative(QStringLiteral("Long"));
    // The relationship is left empty so that the cell shows an estimate and not a stored text.
    summary(id, 1, 200, 9, QString(), QString(), 30);
    const std::optional<RelativeListRow> r = row(id);
    EXPECT_EQ(r->Cells[5], QStringLiteral("30.0"));
    // The estimate must come from the 30 and not from the 200: a total of 150 already gives 2nd
    // Cousin in the recount test above.
    EXPECT_EQ(r->Cells[4], QStringLiteral("4th Cousin"));
    // No largest segment with a total above 0: no summary, "0.0", left out without showAll.
    const qint64 none = relative(QStringLiteral("NoLargest"), 150, 3);
    EXPECT_EQ(row(none)->Cells[5], QStringLiteral("0.0"));
    EXPECT_FALSE(row(none, false));
}

// A note is ticked when it belongs to the profile, which is stored in one of two ways: a leading
// "~" in the relative's own note, cut off for display, or a summary row with Specific_Note set,
// whose MRCA_Note then replaces the general one.
TEST_F(RelativeListRowsTest, ProfileNotesAreTickedWithoutTheirMark)
{
    const qint64 general = relative(QStringLiteral("General"), 10, 1, QString(), {{"Short_Note", "plain"}});
    const qint64 tilde = relative(QStringLiteral("Tilde"), 10, 1, QString(), {{"Short_Note", "~marked"}});
    const qint64 specific = relative(QStringLiteral("Specific"), -1, 0, QString(), {{"Short_Note", "general"}});
    // Both profiles have a note of their own, so "mine" proves that the current profile's row is
    // the one read.
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, MRCA_Note, Specific_Note) VALUES (1, ?, "
         "10, 'mine', 1), (2, ?, 10, 'theirs', 1)",
         {specific, specific});
    struct Case
    {
        qint64 id;
        const char* note;
        bool ticked;
    };
    for (const Case& c : {Case{general, "plain", false}, Case{tilde, "marked", true}, Case{specific, "mine", true}}) {
        const std::optional<RelativeListRow> r = row(c.id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Cells[10], QLatin1String(c.note)) << c.note;
        EXPECT_EQ(r->Checked, c.ticked) << c.note;
    }
}

TEST_F(RelativeListRowsTest, HintOnlyWithDeltaForAnEmptyGroupOfARelativeThatIsListed)
{
    // All three relatives made here carry the hint flag; they differ only in group and side.
    auto hinted = [&](const QString& name, const QString& group, const QString& sideText) {
        return relative(name, 20, 1, sideText, {{"hasAncestryHint", 1}, {"FamilyGroup", group}});
    };
    const qint64 plain = hinted(QStringLiteral("Plain"), QString(), QStringLiteral("P"));
    const qint64 grouped = hinted(QStringLiteral("Grouped"), QStringLiteral("Smiths"), QStringLiteral("P"));
    const qint64 filtered = hinted(QStringLiteral("Filtered"), QString(), QStringLiteral("M"));
    const qint64 noHint = relative(QStringLiteral("NoHint"), 20, 1, QStringLiteral("P"));
    // A null group reads as an empty string, so the checks need not tell the two apart.
    auto group = [&](qint64 id) {
        return scalar("SELECT ifnull(FamilyGroup, '') FROM Relatives WHERE Id = ?", {id});
    };

    app().Delta = false;
    EXPECT_EQ(row(plain)->Cells[2], QString());
    EXPECT_EQ(group(plain), QString());

    app().Delta = true;
    // The side is chosen before the source, so "Filtered" with side M is already left out when the
    // fill runs.
    side(QStringLiteral("P"));
    chooseSource(QStringLiteral("All Sources"));
    // The rows are Plain, Grouped and NoHint. An existing group is not overwritten, and without
    // the flag the cell stays empty.
    EXPECT_EQ(column(2), (QStringList{"Hint", "Smiths", ""}));
    // The hint is stored in Relatives as well as shown, which is why "Filtered" is checked for an
    // untouched group below.
    EXPECT_EQ(group(plain), QStringLiteral("Hint"));
    EXPECT_EQ(group(grouped), QStringLiteral("Smiths"));
    EXPECT_EQ(group(filtered), QString());
    EXPECT_EQ(group(noHint), QString());
    // Delta sits on app() and not on the page, so it is switched back at the end.
    app().Delta = false;
}

TEST_F(RelativeListRowsTest, SingleRowsAreAddedRefreshedAndRemovedByTag)
{
    const qint64 a = relative(QStringLiteral("Ann"), 100, 3);
    const qint64 b = relative(QStringLiteral("Ben"), 50, 2);
    auto record = Globals::ToRelative(a);
    page()->AddRelativeListRow(record.get(), true);
    // Adding does not look for an existing row: the same relative twice gives two rows with the
    // same tag.
    page()->AddRelativeListRow(record.get(), true);
    page()->AddSearchRow(Globals::ToRelative(b).get());
    // A null record adds nothing.
    page()->AddRelativeListRow(nullptr, true);
    EXPECT_EQ(names(), (QStringList{"Ann", "Ann", "Ben"}));

    exec("UPDATE Relatives SET Relative_Name = 'Annie' WHERE Id = ?", {a});
    // The record was loaded before the update, so "Annie" shows that the row is built from the
    // database again. Only the first row with the tag changes.
    page()->RefreshRelativeRow(a, record.get());
    EXPECT_EQ(names(), (QStringList{"Annie", "Ann", "Ben"}));
    // A tag that is not in the list changes nothing, even with a null record.
    page()->RefreshRelativeRow(999, nullptr);
    EXPECT_EQ(names().size(), 3);

    // One call removes one row, the first with the tag; the second "Ann" stays.
    page()->RemoveRelative(a);
    EXPECT_EQ(names(), (QStringList{"Ann", "Ben"}));
    page()->RemoveRelative(12345);
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(page()->FindRow(b), 1);
}

TEST_F(RelativeListRowsTest, RemovingTheAssociationKeepsTheRelativeAndOtherProfiles)
{
    const qint64 id = relative(QStringLiteral("Shared"), 60, 2);
    summary(id, 2, 40, 1);
    segment(id, 1, 1, 60);
    segment(id, 2, 1, 40);
    page()->ProfileRelatives = {id};
    page()->AddRelativeListRow(Globals::ToRelative(id).get(), true);
    page()->RemoveRTP(id);
    // The count covers all profiles, so the 1 left is the segment of profile 2.
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE RelativeId = ?", {id}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", {id}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 2", {id}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Relatives WHERE Id = ?", {id}), 1);
    // The id leaves the page's set of the profile's relatives, but the visible row stays; taking
    // that away is the job of RemoveRelative.
    EXPECT_TRUE(page()->ProfileRelatives.isEmpty());
    EXPECT_EQ(names(), (QStringList{"Shared"}));
}

TEST_F(RelativeListRowsTest, TheFillIsOneQueryThatUsesTheIndexes)
{
    // The plan of the fill reads Relatives by key and the summaries, keys and trees by index.
    QueryResult r = app().db->query(QStringLiteral("EXPLAIN QUERY PLAN ") +
                                        RelativeListContainer::FillQuery(false, true, true),
                                    RelativeListContainer::FillParams(1, 2, 0));
    ASSERT_FALSE(r.failed()) << r.error.message.toStdString();
    QStringList plan;
    for (; r.rows && !r.rows->eof(); r.rows->next())
        plan << r.rows->text(QStringLiteral("detail"));
    const QString all = plan.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("USING INTEGER PRIMARY KEY"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("relmkIndex"))) << all.toStdString();
    // Either index will do, as the choice between them is the planner's.
    EXPECT_TRUE(all.contains(QStringLiteral("AhnentafelRelative")) || all.contains(QStringLiteral("AhnentafelTree")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("INDEX RTP")) || all.contains(QStringLiteral("INDEX PTR")))
        << all.toStdString();
    // "r" is the alias of Relatives in the query; a SCAN of it would read the whole table on every
    // fill.
    EXPECT_FALSE(all.contains(QStringLiteral("SCAN r"))) << all.toStdString();
}

} // namespace

namespace {

// The page on its own, without a main window, as a benchmark drives it.
class RelativeListPageHeadlessTest : public KinloomTest
{
};

TEST_F(RelativeListPageHeadlessTest, FillsWithoutAMainWindow)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Headless.sqlite")));
    exec("INSERT INTO Profiles (Id, Name, Profile_Initials) VALUES (1, 'P', 'P')");
    exec("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (5, 'Five', 1), (6, 'Six', 1)");
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments) VALUES (1, 5, 40, 2), (1, 6, 90, 3)");
    // The seam supplies the current profile that a main window would otherwise give; it is set
    // before the page is made and filled.
    mainSeam.profile = 1;
    RelativeListContainer page;
    // Fills the source menu, which the next lines need: the last entry is chosen by its index, and
    // that choice starts the fill.
    page.ResetSourceFilter();
    ASSERT_GT(page.SourceList()->count(), 1);
    page.SourceList()->SetListIndex(page.SourceList()->count() - 1); // "All Sources"
    ASSERT_EQ(page.RowCount(), 2);
    // Six comes first with 90 against 40, although Five has the lower id.
    EXPECT_EQ(page.CellText(0, 0), QStringLiteral("Six"));
    EXPECT_EQ(page.RowTag(1), 5);
    page.ShowRelativeRecord(); // nothing selected, nothing to switch
    page.RelativeListBox()->selectRow(0);
    page.ShowRelativeRecord();
    EXPECT_EQ(page.SelectedRelative, 6);
}

} // namespace
