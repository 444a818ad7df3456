#include "records/RecordFixture.h"

#include "app/RowSet.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/SegmentRules.h"

#include <QLocale>

namespace {

using SegmentRule = KinloomTest;
using OverlappingSegments = RecordTest;

struct Pair
{
    double s1, e1, s2, e2;
    bool overlaps;
};

TEST_F(SegmentRule, OverlapNeedsTheMinimumSharedStretchUnlessOneLiesInTheOther)
{
    app().Options->OverlappingLength = 5;
    const Pair withFive[] = {
        {10, 20, 15, 30, true},  // shared stretch exactly 5
        {10, 20, 16, 30, false}, // 4
        {10, 20, 12, 14, true},  // inside, though shorter than 5
        {10, 20, 10, 20, true},  // identical
        {10, 20, 20, 30, false}, // touching
        {10, 20, 30, 40, false},
    };
    for (const Pair& p : withFive) {
        EXPECT_EQ(Globals::isOverlap(1, p.s1, p.e1, p.s2, p.e2), p.overlaps) << p.s1 << "-" << p.e1 << " " << p.s2;
        EXPECT_EQ(Globals::isOverlap(1, p.s2, p.e2, p.s1, p.e1), p.overlaps) << "swapped " << p.s1 << " " << p.s2;
        EXPECT_EQ(Globals::isOverlap(23, p.s1, p.e1, p.s2, p.e2), p.overlaps) << "chromosome is not read";
    }
    // The setting is read at every call.
    app().Options->OverlappingLength = 0;
    EXPECT_TRUE(Globals::isOverlap(1, 10, 20, 20, 30));
    EXPECT_FALSE(Globals::isOverlap(1, 10, 20, 20.1, 30));
}

TEST_F(SegmentRule, SideCodes)
{
    const std::pair<const char*, const char*> texts[] = {
        {"", "?"},  {"m", "M"},  {"maternal", "M"}, {"Mother", "M"}, {"paternal", "P"}, {"Both", "B"},
        {"i", "I"}, {"?", "?"},  {"X", "?"},        {" M", "?"},
    };
    for (const auto& [text, code] : texts)
        EXPECT_EQ(Globals::ToSideCode(QString::fromUtf8(text)), code) << text;

    const std::pair<qint64, const char*> numbers[] = {{1, "B"}, {2, "P"}, {3, "M"}, {5, "P"}, {6, "M"},
                                                      {13, "M"}, {0, "B"}, {-4, "B"}, {1LL << 40, "P"}};
    for (const auto& [n, side] : numbers) {
        EXPECT_EQ(Globals::isSideorX(n, false), side) << n;
        EXPECT_EQ(Globals::isSideorX(n, true), "") << n;
    }
}

TEST_F(OverlappingSegments, BoundsAreRoundedToOneDecimalAndStrict)
{
    const qint64 rel = addRelative("R", "R", 1);
    const qint64 reachesIn = addSegment(rel, 7, 19.9, 25.0, 10, 0, 1);
    addSegment(rel, 7, 20.0, 25.0, 10, 0, 1);            // starts at the rounded end 20.0
    addSegment(rel, 7, 2.0, 10.0, 10, 0, 1);             // ends at the rounded start 10.0
    const qint64 overStart = addSegment(rel, 7, 2.0, 10.05, 10, 0, 1);
    addSegment(rel, 8, 12.0, 14.0, 10, 0, 1);            // another chromosome
    addSegment(rel, 7, 12.0, 14.0, 10, 0, 1, "?", QString(), addProfile("Other"));

    // A locale that writes decimal commas changes nothing: the bounds are bound as numbers.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto rows = Globals::ToOverlappingSegments(profile, 7, 10.04, 19.96);
    QLocale::setDefault(before);
    ASSERT_TRUE(rows);
    QList<qint64> ids;
    for (; !rows->eof(); rows->next())
        ids << rows->integer("Id");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64>{reachesIn, overStart}));

    EXPECT_FALSE(Globals::ToOverlappingSegments(profile, 9, 0, 100));
    DbError e;
    exec("DROP TABLE Matches");
    EXPECT_FALSE(Globals::ToOverlappingSegments(profile, 7, 0, 100, &e));
    EXPECT_TRUE(e.failed());
    EXPECT_TRUE(dialogsSeam.messages.isEmpty()) << "the caller that asked for the failure reports it";
}

struct Segment
{
    qint64 chr, profile;
    double start, end;
    bool falsePositive;
};

// One table for both forms of the rule: the live list of the pages and the snapshot of
// the import thread.
TEST_F(SegmentRule, FalsePositiveRegionsOfTheSegmentsProfileAndChromosome)
{
    App& a = app();
    a.FalsePositives = {FalsePositive(6, 1, 28e6, 34e6, 1), FalsePositive(9, 1, 10e6, 30e6, 2),
                        FalsePositive(9, 1, 25e6, 60e6, 3), FalsePositive(12, -1, 10e6, 30e6, 4)};
    const Segment segments[] = {
        {6, 1, 25.0, 33.0, true},  // sticks out by 3 before
        {6, 1, 20.0, 30.0, false}, // 8
        {6, 1, 30.0, 38.9, true},  // 4.9 after
        {6, 1, 30.0, 39.0, false}, // exactly 5 is not under 5
        {6, 1, 34.0, 40.0, false}, // touches, sticks out by 6
        {6, 1, 35.0, 40.0, false}, // does not reach
        {6, 1, 29.0, 33.0, true},  // inside
        {6, 1, 28.0, 34.0, true},  // the region itself
        {6, 2, 29.0, 33.0, false}, // another profile
        {7, 1, 29.0, 33.0, false}, // another chromosome
        // The first region that reaches it says no; the second holds it.
        {9, 1, 40.0, 55.0, true},
        {12, 1, 12.0, 20.0, false}, // a region of no profile belongs to none
    };
    const auto snapshot = FalsePositiveSnapshot::take();
    a.FalsePositives.clear(); // the snapshot keeps what it was taken from
    for (const Segment& s : segments) {
        EXPECT_EQ(snapshot->isFalsePositive(s.chr, s.profile, s.start, s.end), s.falsePositive)
            << s.chr << " " << s.profile << " " << s.start << "-" << s.end;
    }
    EXPECT_FALSE(Globals::isFalsePositive(6, 1, 29.0, 33.0));
    a.FalsePositives = {FalsePositive(6, 1, 28e6, 34e6, 1), FalsePositive(9, 1, 10e6, 30e6, 2),
                        FalsePositive(9, 1, 25e6, 60e6, 3), FalsePositive(12, -1, 10e6, 30e6, 4)};
    for (const Segment& s : segments)
        EXPECT_EQ(Globals::isFalsePositive(s.chr, s.profile, s.start, s.end), s.falsePositive)
            << s.chr << " " << s.profile << " " << s.start << "-" << s.end;
}

TEST_F(SegmentRule, BasePairsAreCutDownToOneDecimalForSourcesThatWriteThem)
{
    App& a = app();
    a.SourceList = {Sources(1, "Divides", "D", QColor(), "", "", "", false, false, true),
                    Sources(2, "Keeps", "K", QColor(), "", "", "", false, false, false),
                    Sources(3, "divides", "d2", QColor(), "", "", "", false, false, false)};
    const std::pair<double, double> cut[] = {
        {89392096, 89.3}, {95019980, 95.0}, {99999, 0}, {100000, 0.1}, {-50000, -0.1}};
    const auto snapshot = FalsePositiveSnapshot::take();
    for (const auto& [bp, mb] : cut) {
        EXPECT_DOUBLE_EQ(Globals::BasePairValue("Divides", bp), mb) << bp;
        EXPECT_DOUBLE_EQ(Globals::BasePairValue("DIVIDES", bp), mb) << "the first source of that name decides";
        EXPECT_DOUBLE_EQ(snapshot->BasePairValue("dIVIDES", bp), mb) << bp;
    }
    for (const char* name : {"Keeps", "Nobody", ""}) {
        EXPECT_DOUBLE_EQ(Globals::BasePairValue(name, 12.345), 12.345) << name;
        EXPECT_DOUBLE_EQ(snapshot->BasePairValue(name, 12.345), 12.345) << name;
    }
}

TEST_F(SegmentRule, ImportLinesComeByRelativeChromosomeAndPosition)
{
    const QStringList given = {"kitB~2~100~200~7", "kitA~10~50~90~3", "kitA~2~300~400~5", "kitA~2~100~250~9"};
    const QStringList expected = {"kitA~2~100~250~9", "kitA~2~300~400~5", "kitA~10~50~90~3", "kitB~2~100~200~7"};
    for (const char* map : {"8:1;12:2;13:3;14:4;15:5", "14:4;13:3;8:1;12:2"}) {
        QStringList lines = given;
        Globals::toSortMatches(lines, map);
        EXPECT_EQ(lines, expected) << map;
    }

    // Same relative, chromosome and start: the smaller end first; megabase positions and
    // positions past a thousand keep their numeric order.
    QStringList lines = {"k~1~100~250", "k~1~100~200", "k~1~1000~1001", "k~1~900.5~950", "k~1~12.34~20"};
    Globals::toSortMatches(lines, "8:1;12:2;13:3;14:4");
    EXPECT_EQ(lines, (QStringList{"k~1~12.34~20", "k~1~100~200", "k~1~100~250", "k~1~900.5~950", "k~1~1000~1001"}));

    // An entry with a blank before its code, or without a column, is passed over (so here
    // no relative key counts); 13:3.9 names column 3. Chromosome "X" reads as a fixed
    // value, so the order stays total.
    lines = {"b~X~5", "a~1~9", "a~1~2", "a~X~1"};
    Globals::toSortMatches(lines, " 8:1;8;12:2;13:3.9;14");
    EXPECT_EQ(lines, (QStringList{"a~X~1", "b~X~5", "a~1~2", "a~1~9"}));

    // A line too short for the template stays, after the others, for the import to reject.
    lines = {"z~1~5~6", "short", "a~1~5~6"};
    Globals::toSortMatches(lines, "8:1;12:2;13:3;14:4");
    EXPECT_EQ(lines, (QStringList{"a~1~5~6", "z~1~5~6", "short"}));

    lines = {"only~1"};
    Globals::toSortMatches(lines, "8:1");
    EXPECT_EQ(lines, QStringList{"only~1"});
    lines = {"b", "a"};
    Globals::toSortMatches(lines, "");
    EXPECT_EQ(lines, (QStringList{"b", "a"})) << "no column map, no order";
}

} // namespace
