/*
 * Checks how stored triangulation rows are matched, listed and summed for pairs of relatives. Each
 * test writes rows with store() for the three relatives made in SetUp and then asks Globals about
 * them. A pair has no direction, so rows are stored both ways round and must count alike. A row on
 * chromosome 0 with zero points and cMs is an ICW link, which names a pair but no segment.
 */
#include "records/RecordFixture.h"

#include "app/RowSet.h"
#include "rules/TriangulationRules.h"

namespace {

class TriangulationRules : public RecordTest
{
protected:
    // The base goes first, since the relatives and the option rest on what it sets up. The minimum
    // of 5 is fixed here because the expected results are worked out with it.
    void SetUp() override
    {
        RecordTest::SetUp();
        a = addRelative("A", "KA", 1);
        b = addRelative("B", "KB", 1);
        c = addRelative("C", "KC", 1);
        app().Options->OverlappingLength = 5;
    }

    void store(qint64 first, qint64 second, qint64 chr, double start, double end, double cm)
    {
        exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
             "VALUES (?, ?, 1, ?, ?, ?, ?)",
             {first, second, chr, start, end, cm});
    }

    qint64 a = -1, b = -1, c = -1;
};

TEST_F(TriangulationRules, ARowQualifiesByContainmentOrByTheSharedStretch)
{
    EXPECT_TRUE(Globals::isTriangulated(a, a, 1, 0, 1)) << "one relative given twice, with nothing stored";

    struct Case
    {
        double storedStart, storedEnd, start, end;
        bool triangulated;
    };
    // A row qualifies if it holds the given stretch, or if start + 5 <= storedEnd and storedStart
    // <= end - 5. Stored 20..23 against 10..50 passes the second way, as 15 <= 23 and 20 <= 45,
    // though only 3 are shared; stored 10..12 fails, as 15 > 12. The last case passes by
    // containment alone, since 10 > 12 - 5.
    const Case cases[] = {
        {10, 50, 10, 50, true},  // equal
        {10, 50, 20, 30, true},  // the given one inside
        {10, 50, 40, 80, true},  // shares 40..50
        {10, 50, 47, 80, false}, // 47 + 5 > 50
        {10, 50, 0, 12, false},  // 10 > 12 - 5
        {20, 23, 10, 50, true},  // stored inside, but reaching 5 past each end of the other
        {10, 12, 10, 50, false},
        {48, 50, 10, 50, false},
        {10, 50, 10, 12, true},
    };
    for (const Case& k : cases) {
        // One qualifying row is enough for a yes, so a row left from the case before could answer
        // for this one.
        exec("DELETE FROM Triangulations");
        store(b, a, 4, k.storedStart, k.storedEnd, 10); // stored the other way round
        EXPECT_EQ(Globals::isTriangulated(a, b, 4, k.start, k.end), k.triangulated)
            << k.storedStart << ".." << k.storedEnd << " given " << k.start << ".." << k.end;
        EXPECT_EQ(Globals::isTriangulated(b, a, 4, k.start, k.end), k.triangulated);
        EXPECT_FALSE(Globals::isTriangulated(a, b, 5, k.start, k.end)) << "another chromosome never qualifies";
    }

    exec("DELETE FROM Triangulations");
    store(a, b, 4, 10, 20, 10);
    EXPECT_FALSE(Globals::isTriangulated(a, b, 4, 20, 30));
    app().Options->OverlappingLength = 0;
    EXPECT_TRUE(Globals::isTriangulated(a, b, 4, 20, 30)) << "touching qualifies with no minimum";

    store(a, c, 0, 0, 0, 0); // an ICW link
    EXPECT_TRUE(Globals::isTriangulated(a, c, 0, 0, 0));
    EXPECT_FALSE(Globals::isTriangulated(a, c, 4, 10, 20));
}

TEST_F(TriangulationRules, LinkedRelativesPerRowAndEachOnce)
{
    EXPECT_EQ(Globals::toTriangulations(a, -1), QVector<qint64>{a});
    EXPECT_EQ(Globals::ToICW(a), QVector<qint64>{a});
    EXPECT_FALSE(Globals::ToTriangulation(a));

    store(a, b, 7, 10, 20, 12);
    store(c, a, 0, 0, 0, 0);
    store(b, a, 0, 0, 0, 0); // b again, as an ICW link stored the other way
    store(a, a, 3, 1, 9, 8); // a row that names the relative on both sides
    store(b, c, 2, 1, 9, 8); // not a's

    // The relative leads the list. Then come the partners from rows that name him first (b, a) and
    // from those that name him second (c, b, a), so the row with a on both sides counts twice.
    EXPECT_EQ(Globals::toTriangulations(a, -1), (QVector<qint64>{a, b, a, c, b, a}));
    // Chromosome 0 means no filter here, not the ICW links alone.
    EXPECT_EQ(Globals::toTriangulations(a, 0), Globals::toTriangulations(a, -1));
    EXPECT_EQ(Globals::toTriangulations(a, 7), (QVector<qint64>{a, b}));
    EXPECT_EQ(Globals::ToICW(a), (QVector<qint64>{a, b, c}));

    auto rows = Globals::ToTriangulation(a);
    ASSERT_TRUE(rows);
    QStringList order;
    for (; !rows->eof(); rows->next())
        order << QString::number(rows->integer("Chr"));
    // Rows come by ascending chromosome, and the row with a on both sides appears once.
    EXPECT_EQ(order, (QStringList{"0", "0", "3", "7"}));

    // A destructive caller can tell a failed read from a relative without links.
    exec("DROP TABLE Triangulations");
    DbError e;
    // The list alone looks just like that of a relative without links; only the error tells them
    // apart.
    EXPECT_EQ(Globals::ToICW(a, &e), QVector<qint64>{a});
    EXPECT_TRUE(e.failed());
}

TEST_F(TriangulationRules, PairRelationshipCountsEachStoredSegmentOnce)
{
    EXPECT_EQ(Globals::TriangulationRelationship(a, b), "");
    store(a, b, 0, 0, 0, 0);
    EXPECT_EQ(Globals::TriangulationRelationship(a, b), "") << "a sum of exactly 0";

    store(a, b, 7, 10, 20, 40);
    store(b, a, 7, 10, 20, 40); // the same segment, stored the other way round
    // Only the chromosome sets this row apart from the one above, yet it is a second segment: 40 +
    // 40 = 80.
    store(b, a, 9, 10, 20, 40);
    store(a, c, 1, 10, 20, 500); // another pair
    EXPECT_EQ(Globals::TriangulationRelationship(a, b), "3rd Cousin"); // 80, not 120
    EXPECT_EQ(Globals::TriangulationRelationship(b, a), "3rd Cousin");
}

} // namespace
