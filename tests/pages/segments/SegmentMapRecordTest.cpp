// The map segment record's writer and the selection of a chromosome's map segments, on a
// real encrypted database, without widgets.
#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/SelectSegments.h"
#include "gate/Yield.h"
#include "support/RefusedColumn.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

namespace {

// These ids match the two Profiles rows that SetUp inserts. Alice is the current profile unless a
// test changes it, and Bob is there to show that nothing crosses over between profiles.
constexpr qint64 Alice = 1, Bob = 2;

// Fixture for tests that run against real tables. The helpers put rows in and read them back by
// plain SQL, so a test's setup and its checks do not pass through the record writer or the
// selection being tested.
class SegmentMapRecordTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its database.
        ASSERT_TRUE(openDatabase(QStringLiteral("Map.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Alice'), (2, 'Bob')"));
        // AddToDatabase files a record under this profile and ignores the record's own ProfileId;
        // -1 stands for no profile chosen.
        mainSeam.profile = Alice;
    }

    // Stores a segment whose other columns hold marked values (generation 2, layer 7, 'Old P',
    // 'Old M', '#123456') that differ from those record() sets. After a write, a test can tell
    // from the row which columns were replaced and which were kept.
    qint64 stored(const QString& grp, const QString& side, qint64 chr, double start, double end,
                  qint64 profile = Alice, const QString& description = QString())
    {
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, Paternal_Ancestor, Maternal_Ancestor, isConfirmed, IsStatic, CrossesCentrometre, "
                            "ColorMe, Description) VALUES (?, ?, 2, 7, ?, ?, ?, ?, 'Old P', 'Old M', 1, 1, 0, '#123456', ?)"),
             {profile, grp, chr, start, end, side, description});
        // The row just inserted is taken to have the largest Id, which holds while SQLite hands
        // the ids out itself.
        return count(QStringLiteral("SELECT max(Id) FROM Segments"));
    }

    // Builds a record in memory without storing it. MaternalMRCA is deliberately left empty, so
    // that a test can see what an empty name does to a stored one.
    static MapSegment record(const QString& grp, const QString& side, qint64 chr, double start, double end)
    {
        MapSegment s;
        s.Grp = grp;
        s.Side = side;
        s.Chr = chr;
        s.StartPoint = start;
        s.EndPoint = end;
        s.Generation = 4;
        s.Notes = QStringLiteral("new notes");
        s.PaternalMRCA = QStringLiteral("New P");
        s.isPermanent = true;
        return s;
    }

    // The status decides whether this relative's matches count as having a known common ancestor:
    // 5 does by itself, while with 0 the match needs an ancestor's name of its own.
    void relative(qint64 id, const QString& name, qint64 status)
    {
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (?, ?, ?)"), {id, name, status});
    }

    // Inserts one match, the raw material of a derived segment. Both ancestor names are empty by
    // default, so whether the match qualifies then depends on the relative's status.
    void dna(qint64 rel, const QString& grp, const QString& side, qint64 chr, double start, double end,
             const QString& paternal = QString(), const QString& maternal = QString(), qint64 profile = Alice)
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Match_Source, Grp, Side, Chr, Start_Point, "
                            "End_Point, cMs, SNPs, Paternal_MRCA, Maternal_MRCA) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 12, 900, ?, ?)"),
             {profile, rel, grp, side, chr, start, end, paternal, maternal});
    }

    // A refused read fails the test here but still returns an empty list, so the caller must check
    // the size before it takes an element.
    MapSegmentList select(qint64 chr)
    {
        auto list = Globals::SelectSegments(Alice, chr);
        EXPECT_TRUE(list.has_value());
        return list.value_or(MapSegmentList());
    }

    // SQLite counts the rows this connection has inserted, updated or deleted since it was opened.
    // Equal values before and after a call therefore show that the call changed no row, even one
    // rewritten with the same values.
    qint64 changes() { return count(QStringLiteral("SELECT total_changes()")); }

    // The inner query fixes the order by Id. Without coalesce a null Description would make the
    // whole joined text null, and group_concat would leave that row out.
    QString rowsOf(qint64 profile)
    {
        return scalar(QStringLiteral("SELECT group_concat(Start_Point || '-' || End_Point || ' ' || coalesce(Description, ''), "
                                     "', ') FROM (SELECT * FROM Segments WHERE ProfileId = ? ORDER BY Id)"),
                      {profile});
    }
};


TEST_F(SegmentMapRecordTest, AddToDatabaseWidensTheOverlappedRowOnly)
{
    const qint64 id = stored(QStringLiteral("G"), QStringLiteral("P"), 3, 15, 30);
    // 10-20 overlaps the stored 15-30, so the row should become their union, 10-30. The small "p"
    // against the stored "P" shows that sides are matched whatever their letter case.
    MapSegment s = record(QStringLiteral("G"), QStringLiteral("p"), 3, 10, 20);
    s.ProfileId = Bob; // stored under the current profile all the same
    EXPECT_EQ(s.AddToDatabase(-1), id);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 1);
    // Range, notes, generation and paternal name come from the record. "Old M" stays because the
    // record has no maternal name, and layer, colour and confirmation stay as stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point || ' ' || Description || ' ' || Generation "
                                    "|| ' ' || Paternal_Ancestor || ' ' || Maternal_Ancestor || ' ' || Layer || ' ' || "
                                    "ColorMe || ' ' || isConfirmed FROM Segments")),
              QStringLiteral("10.0-30.0 new notes 4 New P Old M 7 #123456 1"));
    EXPECT_EQ(s.Id, -1); // the record itself is left as it was
}

TEST_F(SegmentMapRecordTest, AddToDatabaseAddsARowWhenNothingOverlaps)
{
    // A stored segment that differs in one respect from a row the record 10-20, paternal,
    // chromosome 3 would widen. That one difference must be enough to get a new row.
    struct Case
    {
        const char* name;
        const char* side;
        qint64 chr;
        double start, end;
        qint64 profile;
    };
    // In the first case the stored row starts at 20, just where the record ends. For this writer
    // touching is not overlapping, whereas the selection does merge derived segments that touch.
    const Case cases[] = {
        {"touching end to start", "P", 3, 20, 30, Alice},
        {"other side", "M", 3, 15, 30, Alice},
        {"other chromosome", "P", 4, 15, 30, Alice},
        {"other profile", "P", 3, 15, 30, Bob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or the count of two below would include rows of the case before.
        exec(QStringLiteral("DELETE FROM Segments"));
        const qint64 old = stored(QStringLiteral("G"), QLatin1String(c.side), c.chr, c.start, c.end, c.profile);
        const qint64 id = record(QStringLiteral("G"), QStringLiteral("P"), 3, 10, 20).AddToDatabase(-1);
        EXPECT_GT(id, old);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT ProfileId FROM Segments WHERE Id = ?"), {id}), Alice);
        // The older row must keep its range. SQLite writes a real number joined to text with a
        // decimal, so 15 to 30 is expected as "15.0-30.0".
        EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point FROM Segments WHERE Id = ?"), {old}),
                  QStringLiteral("%1-%2").arg(c.start, 0, 'f', 1).arg(c.end, 0, 'f', 1));
    }
}

TEST_F(SegmentMapRecordTest, AddToDatabaseByIdAndWithoutProfile)
{
    const qint64 away = stored(QStringLiteral("G"), QStringLiteral("P"), 3, 50, 60);
    // The Id handed in names a row at 50-60, which the record 10-20 does not reach. Naming a row
    // is not enough to have it widened: it is neither returned nor moved.
    const qint64 id = record(QStringLiteral("G"), QStringLiteral("P"), 3, 10, 20).AddToDatabase(away);
    EXPECT_NE(id, away);
    // The column is read here as a number and not joined to text in SQL, hence "50" and not
    // "50.0".
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point FROM Segments WHERE Id = ?"), {away}), QStringLiteral("50"));

    // Without a current profile there is nobody to file the record under: the call answers -1 and
    // changes no row.
    mainSeam.profile = -1;
    const qint64 before = changes();
    EXPECT_EQ(record(QStringLiteral("G"), QStringLiteral("P"), 3, 10, 20).AddToDatabase(-1), -1);
    EXPECT_EQ(changes(), before);
}

TEST_F(SegmentMapRecordTest, ANewGroupGetsItsRecordWithThePaletteColour)
{
    // The two groups differ in generation, 3 and 19, because the colour of a new group is chosen
    // by generation. Generation 3 takes its palette entry, while 19 ends up black.
    MapSegment young = record(QStringLiteral("Young-Group"), QStringLiteral("M"), 1, 1, 2);
    young.Generation = 3;
    MapSegment old = record(QStringLiteral("Old-Group"), QStringLiteral("M"), 1, 1, 2);
    old.Generation = 19;
    ASSERT_GT(young.AddToDatabase(-1), 0);
    ASSERT_GT(old.AddToDatabase(-1), 0);
    App& a = app();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Young-Group'")),
              Globals::ColorToText(a.GetColor(3)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Old-Group'")), QStringLiteral("#000000"));
    // The segment's own row gets the same colour as the group's record.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM Segments WHERE SegmentName = 'Young-Group'")),
              Globals::ColorToText(a.GetColor(3)));
}

TEST_F(SegmentMapRecordTest, DerivedSegmentsMergeByGroupAndSide)
{
    relative(10, QStringLiteral("Ann Smith"), 5); // status "MRCA"
    relative(11, QStringLiteral("Bob Jones"), 0);
    relative(12, QStringLiteral("Cy Nobody"), 0);
    // The paternal matches 10-20, 15-25 and 25-30 join into 10-30. The second has its side written
    // " p " and is still taken as paternal, and it qualifies through its ancestor's name although
    // its relative's status is 0.
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    dna(11, QStringLiteral("G"), QStringLiteral(" p "), 1, 15, 25, QStringLiteral("John Smith"));
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 25, 30); // touches: merged, named once
    dna(12, QStringLiteral("G"), QStringLiteral("P"), 1, 40, 50); // no MRCA: skipped
    for (const char* side : {"B", "?", "I", ""})
        dna(10, QStringLiteral("G"), QLatin1String(side), 1, 60, 70);
    dna(10, QStringLiteral("G"), QStringLiteral("M"), 1, 12, 14);
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 2, 10, 20, {}, {}, Bob); // another profile

    const MapSegmentList list = select(1);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0)->Side, QStringLiteral("M"));
    const MapSegment& p = *list.at(1);
    EXPECT_EQ(p.Side, QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(p.StartPoint, 10);
    EXPECT_DOUBLE_EQ(p.EndPoint, 30);
    // A newly met name goes in front of those already there, so Bob Jones stands before Ann Smith,
    // and Ann's second match adds nothing.
    EXPECT_EQ(p.Notes, QStringLiteral("Bob Jones\nAnn Smith"));
    // -1 marks a segment that was derived from matches and has no row in Segments.
    EXPECT_EQ(p.Id, -1);
    EXPECT_EQ(p.Layer, 1);
    EXPECT_FALSE(p.isPermanent);
    // Chromosome 0 does not narrow the selection to one chromosome. Alice's qualifying matches are
    // all on chromosome 1, so the same two segments come back.
    EXPECT_EQ(select(0).size(), 2);
}

TEST_F(SegmentMapRecordTest, DerivedSegmentsWidenOrNameStoredOnesOnce)
{
    relative(10, QStringLiteral("Ann Smith"), 5);
    relative(11, QStringLiteral("Ann"), 5); // a name inside a longer one counts as named
    relative(12, QStringLiteral("Dan Lee"), 5);
    const qint64 id = stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20, Alice, QStringLiteral("Ann Smith"));
    // 12-18 and 13-17 both lie inside the stored 10-20, and both names are found in its
    // description "Ann Smith", so there is neither a range nor a name to write.
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 12, 18);
    dna(11, QStringLiteral("G"), QStringLiteral("P"), 1, 13, 17);
    const qint64 before = changes();
    MapSegmentList list = select(1);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(changes(), before); // inside and named: nothing written

    // 5-15 overlaps 10-20 and brings a new name: the row grows to 5-20 and "Dan Lee" goes in front
    // of the old description.
    dna(12, QStringLiteral("G"), QStringLiteral("P"), 1, 5, 15);
    list = select(1);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->Id, id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point || ' ' || Description FROM Segments")),
              QStringLiteral("5.0-20.0 Dan Lee\nAnn Smith"));
    const qint64 after = changes();
    select(1);
    EXPECT_EQ(changes(), after); // a repeat finds the row grown and named
}

TEST_F(SegmentMapRecordTest, TheWideningsOfASelectionAreCommittedOnce)
{
    // A heavy profile's first showing widens hundreds of stored segments: a commit each took
    // longer than the selection.
    relative(10, QStringLiteral("Ann Smith"), 5);
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    stored(QStringLiteral("H"), QStringLiteral("P"), 1, 40, 50);
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 5, 15);
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 18, 25); // the same row widened twice
    dna(10, QStringLiteral("H"), QStringLiteral("P"), 1, 45, 60);
    int commits = 0;
    // SQLite calls the hook at each commit on this connection. It must return 0, since any other
    // value turns the commit into a rollback; the comma expression counts first and then yields
    // that 0.
    sqlite3_commit_hook(app().db->handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
    select(1);
    // Taken off before the reading below, as the hook holds a pointer to a local variable.
    sqlite3_commit_hook(app().db->handle(), nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    // G grows from 10-20 to 5-20 and on to 5-25, H from 40-50 to 40-60. The description was empty,
    // so the name is followed by a bare line break.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Start_Point || '-' || End_Point || ' ' || Description, ', ') "
                                    "FROM (SELECT * FROM Segments ORDER BY Id)")),
              QStringLiteral("5.0-25.0 Ann Smith\n, 40.0-60.0 Ann Smith\n"));
}

// A stored segment that grows reaches a derived segment an entry after it took: the
// selection draws and writes the ranges a second selection would reach, so the second
// writes nothing. A widening changes its own row only, never adds one.
TEST_F(SegmentMapRecordTest, TheWideningReachesItsFinalRangesInOnePass)
{
    relative(10, QStringLiteral("Ann"), 5);
    relative(11, QStringLiteral("Bea"), 5);
    struct Case
    {
        const char* name;
        double start, end;                   // the stored segment of group G, paternal
        std::vector<std::pair<double, double>> dna; // Ann's, then Bea's onwards alternate
        int entries;
        const char* stored;
    };
    // In the first case 35-55 overlaps 50-60 and makes it 35-60, which now reaches 30-40 and ends
    // as 30-60. A stored segment of no length at 10 is taken up by 10-15 though they share just
    // that point. 30-40 alone never reaches 50, so two entries remain.
    const Case cases[] = {
        // 30-40 comes first, before 35-55 grows the stored one down to it.
        {"grows into an entry before it", 50, 60, {{30, 40}, {35, 55}}, 1, "30.0-60.0 Ann\nBea\n"},
        {"a chain of three", 50, 60, {{20, 32}, {30, 40}, {35, 55}}, 1, "20.0-60.0 Bea\nAnn\n"},
        {"of no length", 10, 10, {{10, 15}}, 1, "10.0-15.0 Ann\n"},
        {"apart stays apart", 50, 60, {{30, 40}}, 2, "50.0-60.0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Segments"));
        exec(QStringLiteral("DELETE FROM Matches"));
        stored(QStringLiteral("G"), QStringLiteral("P"), 1, c.start, c.end);
        // Even places go to Ann and odd ones to Bea, so the order of the names in the description
        // tells in which order the matches were taken in.
        for (size_t i = 0; i < c.dna.size(); ++i)
            dna(i % 2 ? 11 : 10, QStringLiteral("G"), QStringLiteral("P"), 1, c.dna[i].first, c.dna[i].second);
        const MapSegmentList first = select(1);
        EXPECT_EQ(first.size(), c.entries);
        EXPECT_EQ(rowsOf(Alice), QString::fromUtf8(c.stored));
        const qint64 written = changes();
        const MapSegmentList second = select(1);
        EXPECT_EQ(changes(), written);
        ASSERT_EQ(second.size(), first.size());
        // The sort key covers side, generation, layer, chromosome, start and end; with the notes
        // added, the two selections are compared in what they show and not just in number.
        for (qsizetype i = 0; i < first.size(); ++i)
            EXPECT_EQ(Globals::MapSegmentSortKey(*second.at(i)) + second.at(i)->Notes,
                      Globals::MapSegmentSortKey(*first.at(i)) + first.at(i)->Notes);
    }
}

// The rows are read yielding; a profile chosen meanwhile gets nothing of the first one's,
// and the first one's segment is widened by a later selection of its own.
TEST_F(SegmentMapRecordTest, AProfileChosenDuringTheSelectionGetsNoWrite)
{
    relative(10, QStringLiteral("Ann"), 5);
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 5, 20);
    // Makes the selection give way to the event loop while it reads, so the timer set below fires
    // inside SelectSegments and not after it.
    const Yield::EveryTime yields;
    QTimer::singleShot(0, [&] { mainSeam.profile = Bob; });
    auto list = Globals::SelectSegments(Alice, 1);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1);
    EXPECT_DOUBLE_EQ(list->at(0)->StartPoint, 5); // drawn as read
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = ?"), {Bob}), 0);
    EXPECT_EQ(rowsOf(Alice), QStringLiteral("10.0-20.0 "));

    // A row written meanwhile drops the writes as well: they were reckoned from the rows before.
    mainSeam.profile = Alice;
    // The statement touches neither segments nor matches, yet it is enough: a change in the
    // database during the reading drops the pending widenings.
    QTimer::singleShot(0, [&] { exec(QStringLiteral("UPDATE Profiles SET Name = 'Al' WHERE Id = 1")); });
    Globals::SelectSegments(Alice, 1);
    EXPECT_EQ(rowsOf(Alice), QStringLiteral("10.0-20.0 "));

    // The timers are spent, so nothing interferes this time and the widening that was dropped
    // twice is written.
    select(1);
    EXPECT_EQ(rowsOf(Alice), QStringLiteral("5.0-20.0 Ann\n"));
}

// A refused read gives no list; it is told once in plain words, by the selection itself or
// by the map that asked for many.
TEST_F(SegmentMapRecordTest, ARefusedReadIsToldOnceInPlainWords)
{
    relative(10, QStringLiteral("Ann"), 5);
    stored(QStringLiteral("G"), QStringLiteral("P"), 1, 10, 20);
    dna(10, QStringLiteral("G"), QStringLiteral("P"), 1, 5, 20);
    const QString said = QStringLiteral("The segment map could not be read: access to Segments.Layer is prohibited");
    {
        // While this object lives, reading Segments.Layer is refused, which makes the selection's
        // query fail; the scope's end allows it again.
        const RefusedColumn refused("Segments", "Layer");
        {
            // While this collector is in scope, failed selections are noted and not shown. 23
            // refused chromosomes leave no dialog until tell(), which then shows a single message.
            Globals::MapReadFailures failures;
            for (qint64 chr = 1; chr <= 23; ++chr)
                EXPECT_FALSE(Globals::SelectSegments(Alice, chr).has_value());
            EXPECT_TRUE(failures.failed());
            EXPECT_TRUE(dialogsSeam.texts().isEmpty());
            failures.tell();
            EXPECT_EQ(dialogsSeam.texts(), QStringList{said});
        }
        // Outside a map's scope the selection tells it itself, once in a command (a timer's
        // turn begins another).
        bool ran = false;
        // Two failures within one timer turn give one more message, which is why the list below
        // holds the text twice and not three times.
        QTimer::singleShot(0, [&] {
            ran = true;
            EXPECT_FALSE(Globals::SelectSegments(Alice, 1).has_value());
            EXPECT_FALSE(Globals::SelectSegments(Alice, 2).has_value());
        });
        QApplication::processEvents();
        ASSERT_TRUE(ran);
        EXPECT_EQ(dialogsSeam.texts(), (QStringList{said, said}));
    }
    // The refused selections must not have written the widening to 5-20 either.
    EXPECT_EQ(rowsOf(Alice), QStringLiteral("10.0-20.0 "));
    EXPECT_EQ(select(1).size(), 1);
}

TEST_F(SegmentMapRecordTest, GenerationsOfDerivedSegments)
{
    relative(10, QStringLiteral("Ann"), 5);
    // The group is found whatever its letter case, and its Seq 5 gives generation 3: in Ahnentafel
    // numbering 1 is the first generation, 2-3 the second and 4-7 the third.
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, GrpName) VALUES (1, 5, 'Known-Couple')"));
    dna(10, QStringLiteral("known-couple"), QStringLiteral("P"), 1, 1, 2);
    // Without a numbered group, a number in brackets after an ancestor's name gives the
    // generation, here 5 from the maternal name. With neither, as for "Plain", it is 1.
    dna(10, QStringLiteral("Bracketed"), QStringLiteral("P"), 1, 3, 4, QStringLiteral("Al"), QStringLiteral("Mary Smith (5)"));
    dna(10, QStringLiteral("Plain"), QStringLiteral("P"), 1, 5, 6, QStringLiteral("Albert Smith"), QStringLiteral("Mary"));
    QHash<QString, qint64> generation;
    for (const MapSegmentPtr& s : select(1))
        generation.insert(s->Grp, s->Generation);
    EXPECT_EQ(generation.value(QStringLiteral("known-couple")), 3);
    EXPECT_EQ(generation.value(QStringLiteral("Bracketed")), 5);
    EXPECT_EQ(generation.value(QStringLiteral("Plain")), 1);
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(Globals::GenerationFromMrcaNames(QStringLiteral("John Doe (7.9)"), QString()), 7);
}

TEST_F(SegmentMapRecordTest, OrderOfTheSelection)
{
    // Without any DNA segment the stored rows keep chromosome, start, end order.
    stored(QStringLiteral("B"), QStringLiteral("P"), 1, 30, 40);
    stored(QStringLiteral("A"), QStringLiteral("M"), 1, 50, 60);
    stored(QStringLiteral("C"), QStringLiteral("P"), 1, 10, 20);
    QStringList order;
    for (const MapSegmentPtr& s : select(1))
        order << s->Grp;
    EXPECT_EQ(order, (QStringList{"C", "B", "A"}));

    // With DNA segments: side, generation, layer (-1 first), chromosome, start.
    exec(QStringLiteral("UPDATE Segments SET Layer = -1 WHERE SegmentName = 'B'"));
    relative(10, QStringLiteral("Ann"), 5);
    dna(10, QStringLiteral("D"), QStringLiteral("P"), 1, 1, 2);
    order.clear();
    for (const MapSegmentPtr& s : select(1))
        order << s->Grp;
    // A is the one maternal segment and comes first. D is derived with generation 1 and so
    // precedes the stored ones of generation 2, of which B with layer -1 precedes C with layer 7.
    EXPECT_EQ(order, (QStringList{"A", "D", "B", "C"}));
    MapSegment s;
    s.Side = QStringLiteral("M");
    s.Generation = 3;
    s.Layer = -1;
    s.Chr = 23;
    s.StartPoint = 5.04;
    s.EndPoint = 145.66;
    // The key reads M, 03, -01, 23, 005.0, 145.7: fixed widths, so that comparing text agrees with
    // comparing numbers. The minus sign has a lower character code than the digits, which puts
    // layer -1 first.
    EXPECT_EQ(Globals::MapSegmentSortKey(s), QStringLiteral("M03-0123005.0145.7"));
}

TEST_F(SegmentMapRecordTest, BarDescription)
{
    MapSegment s;
    s.Chr = 23;
    s.StartPoint = 12.34;
    s.EndPoint = 45.66;
    // Positions are rounded to one decimal, 45.66 to 45.7, and chromosome 23 is written as a
    // number. Without names the text still ends in the colon and two spaces.
    EXPECT_EQ(Globals::MapSegmentDescription(s), QStringLiteral("Chr 23 - 12.3 to 45.7:  "));
    s.MaternalMRCA = QStringLiteral("Mary");
    EXPECT_EQ(Globals::MapSegmentDescription(s), QStringLiteral("Chr 23 - 12.3 to 45.7:  Mary"));
    s.PaternalMRCA = QStringLiteral("John and Jim");
    s.Grp = QStringLiteral("G");
    // " and " joins the two sides when both have a name; a missing side leaves no stray joining
    // word, as the last check shows.
    EXPECT_EQ(Globals::MapSegmentDescription(s), QStringLiteral("Chr 23 - 12.3 to 45.7:  John and Jim and Mary [G]"));
    s.MaternalMRCA.clear();
    EXPECT_EQ(Globals::MapSegmentDescription(s), QStringLiteral("Chr 23 - 12.3 to 45.7:  John and Jim [G]"));
}

} // namespace
