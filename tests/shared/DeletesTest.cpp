/*
 * Checks the deletes and the database compaction in Globals against a real test database, by
 * counting rows before and after each call. The fixture stores three relatives and a second
 * profile, and puts a recording main window in place, so a test can see both what left the tables
 * and what left the on-screen list. Failures are injected with a trigger that refuses DELETE on
 * one table; a test drops that trigger before it expects the same delete to succeed. Dialog texts
 * collect in dialogsSeam over a whole test, so later checks count the earlier messages too.
 */
#include "records/RecordFixture.h"

#include "shared/Deletes.h"

namespace {

// The main window's Relatives list, as far as a delete reaches it.
class ListMain : public RecordingMain
{
public:
    // Ids in the order the calls came, repeats included, so a second removal of the same relative
    // would show.
    QVector<qint64> removed;
    void removeRelativeFromList(qint64 id) override { removed << id; }
};

class Deletes : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        listMain.profile = profile;
        app().setMainSeam(&listMain);
        other = addProfile("Other");
        x = addRelative("X", "KX", 1);
        y = addRelative("Y", "KY", 1);
        z = addRelative("Z", "KZ", 1);
    }

    // Stores one row with the relatives in the order given, so a test can put the same relative in
    // either position. Chromosome and points of 0 make the row an ICW link instead of a shared
    // span.
    void triangulation(qint64 r1, qint64 r2, qint64 chr, double start, double end)
    {
        exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
             "VALUES (?, ?, 1, ?, ?, ?, 9)",
             {r1, r2, chr, start, end});
    }

    // Rows of every table that hang on the relative.
    qint64 rowsOf(qint64 rel)
    {
        // The numbered parameter ?1 lets one bound id serve all eight subqueries. The OR counts a
        // triangulation once, whichever position the relative holds.
        return count("SELECT (SELECT count(*) FROM Relatives WHERE Id = ?1) + (SELECT count(*) FROM RelativeToProfile "
                     "WHERE RelativeId = ?1) + (SELECT count(*) FROM MatchKeys WHERE RelativeId = ?1) + (SELECT count(*) "
                     "FROM Matches WHERE RelativeId = ?1) + (SELECT count(*) FROM Triangulations WHERE RelativeId1 = ?1 "
                     "OR RelativeId2 = ?1) + (SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?1) + (SELECT count(*) "
                     "FROM RelativeLinks WHERE RelativeId = ?1) + (SELECT count(*) FROM RelativeNotes WHERE "
                     "RelativeId = ?1)",
                     {rel});
    }

    // Adds seven rows to a relative that is already stored: two profile links, two segments (one
    // under the other profile), and one row each in Ahnentafel, RelativeLinks and RelativeNotes.
    void hangEverythingOn(qint64 rel)
    {
        exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (?, ?), (?, ?)", {profile, rel, other, rel});
        addSegment(rel, 1, 1, 5, 9, 100, 1);
        addSegment(rel, 2, 1, 5, 9, 100, 1, "?", "", other);
        exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Self')", {rel});
        exec("INSERT INTO RelativeLinks (ProfileId, RelativeId, Data_Source, The_URL, Type_URL) "
             "VALUES (-1, ?, 1, 'u', 'Tree')",
             {rel});
        exec("INSERT INTO RelativeNotes (RelativeId, Research_Notes) VALUES (?, 'n')", {rel});
    }

    ListMain listMain;
    qint64 other = -1, x = -1, y = -1, z = -1;
};

} // namespace

TEST_F(Deletes, RelativeGoesWithEverythingThatHangsOnItOrNothingGoes)
{
    hangEverythingOn(x);
    hangEverythingOn(y);
    triangulation(x, y, 0, 0, 0); // ICW links in both positions
    triangulation(z, x, 0, 0, 0);
    triangulation(y, x, 3, 10, 20);
    triangulation(y, z, 0, 0, 0);
    const qint64 rowsOfY = rowsOf(y);
    const qint64 rowsOfX = rowsOf(x);
    // Seven rows from hangEverythingOn, the relative itself and three triangulations make 11; its
    // match key is the twelfth. A smaller count would mean that some table is not covered by the
    // checks below.
    ASSERT_EQ(rowsOfX, 12);

    failOn("DELETE", "Relatives");
    EXPECT_FALSE(Globals::DeleteRelative(x));
    EXPECT_EQ(rowsOf(x), rowsOfX); // rolled back: nothing half-deleted
    EXPECT_EQ(dialogsSeam.texts(), QStringList({"DeleteRelative Database Error: injected failure"}));
    EXPECT_TRUE(listMain.removed.isEmpty());
    exec("DROP TRIGGER fail_DELETE_Relatives");

    EXPECT_TRUE(Globals::DeleteRelative(x));
    EXPECT_EQ(rowsOf(x), 0);
    EXPECT_EQ(rowsOf(y), rowsOfY - 2); // only the links it shared with x
    // Of the four triangulations three name x, so the one between y and z remains.
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 1);
    EXPECT_EQ(listMain.removed, QVector<qint64>({x}));

    // A relative that is not stored runs no delete, but still leaves the list.
    EXPECT_TRUE(Globals::DeleteRelative(999));
    EXPECT_EQ(listMain.removed, QVector<qint64>({x, 999}));
    EXPECT_EQ(rowsOf(y), rowsOfY - 2);
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
}

TEST_F(Deletes, SegmentTakesTheTriangulationsInsideItsSpan)
{
    const qint64 seg = addSegment(x, 3, 10, 20, 12, 1000, 1);
    triangulation(x, y, 3, 10, 20);   // the same span: goes
    triangulation(y, x, 3, 12, 18);   // inside, x second: goes
    triangulation(x, y, 3, 9.5, 15);  // starts before: stays
    triangulation(x, z, 3, 15, 20.5); // ends after: stays
    triangulation(x, y, 4, 12, 18);   // another chromosome: stays
    triangulation(x, y, 0, 0, 0);     // an ICW link: stays
    triangulation(y, z, 3, 12, 18);   // not x's: stays
    // Lists the surviving rows in insertion order, as chromosome:start-end, so the check shows
    // which rows stayed and not just how many.
    const auto spans = [&] {
        return scalar("SELECT group_concat(Chr || ':' || Start_Point || '-' || End_Point, ' ') FROM "
                      "(SELECT * FROM Triangulations ORDER BY Id)");
    };

    EXPECT_TRUE(Globals::DeleteMatch(999));
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 7);

    failOn("DELETE", "Matches");
    // The segment's own delete fails here, so all seven triangulations must still be there
    // afterwards, including the two inside its span.
    EXPECT_FALSE(Globals::DeleteMatch(seg));
    EXPECT_EQ(count("SELECT count(*) FROM Triangulations"), 7);
    EXPECT_EQ(dialogsSeam.texts(), QStringList({"DeleteMatch Database Error: injected failure"}));
    exec("DROP TRIGGER fail_DELETE_Matches");

    EXPECT_TRUE(Globals::DeleteMatch(seg));
    EXPECT_EQ(spans(), "3:9.5-15.0 3:15.0-20.5 4:12.0-18.0 0:0.0-0.0 3:12.0-18.0");
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Id = ?", {seg}), 0);
}

TEST_F(Deletes, MapSegmentAndDefrag)
{
    Globals::DeleteSegment(-1);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    exec("INSERT INTO Segments (ProfileId, SegmentName, Chr) VALUES (?, 'G', 1)", {profile});
    const qint64 stored = count("SELECT max(Id) FROM Segments");
    Globals::DeleteSegment(stored);
    Globals::DeleteSegment(stored + 100); // no such row: nothing is said to have gone
    EXPECT_EQ(count("SELECT count(*) FROM Segments"), 0);
    EXPECT_EQ(dialogsSeam.texts(), QStringList(1, "Segment deleted but may be replaced with a temporary one."));

    dialogsSeam.messages.clear();
    // One answer for each of the three Vacuum calls below; the refused one shows its question and
    // nothing more.
    dialogsSeam.answers = {"No", "Yes", "Yes"};
    Globals::Vacuum();
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(dialogsSeam.messages[0].title, "Defrag Database");
    EXPECT_EQ(dialogsSeam.messages[0].text, "Do you want to defrag the database?");
    EXPECT_EQ(dialogsSeam.messages[0].informative, "This will optimize the database but may be lengthy.");
    Globals::Vacuum();
    EXPECT_EQ(dialogsSeam.texts().last(), "Defrag complete");

    exec("BEGIN"); // compaction cannot run inside a transaction: only the error is shown
    Globals::Vacuum();
    exec("ROLLBACK");
    EXPECT_EQ(dialogsSeam.messages.size(), 5); // two questions, "Defrag complete", the question, the error
    EXPECT_TRUE(dialogsSeam.texts().last().startsWith("dbExecute Database Error: ")) << dialogsSeam.texts().last().toStdString();
    // The failed run must not leave an override cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
