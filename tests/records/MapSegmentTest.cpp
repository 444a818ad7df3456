/*
 * Checks how a segment with ancestor data is merged into the Segments table. Rows are planted
 * straight through SQL, a prepared record is offered to AddToDatabase, and the table is read back
 * as one joined text. The returned id tells whether a stored row was widened or a new one added.
 * The rows planted first stay in place for the later steps, so the order of the steps matters.
 */
#include "records/MapSegment.h"

#include "RecordFixture.h"

namespace {

class MapSegmentTest : public RecordTest
{
protected:
    // Generation and Maternal_Ancestor are left out on purpose of the comparison: whatever they
    // hold after a merge came from the record.
    qint64 stored(qint64 profileId, const char* side, qint64 chr, double start, double end)
    {
        return app().dbInsert(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Side, Chr, Start_Point, "
                                             "End_Point, Layer, Paternal_Ancestor, ColorMe, Description) VALUES "
                                             "(?, 'G', ?, ?, ?, ?, 7, 'Old Father', '#010203', 'old')"),
                              {profileId, QLatin1String(side), chr, start, end});
    }

    static MapSegment record()
    {
        MapSegment m;
        m.Grp = QStringLiteral("G");
        m.Side = QStringLiteral("P");
        m.Chr = 3;
        m.StartPoint = 10;
        m.EndPoint = 20;
        m.Generation = 4;
        m.MaternalMRCA = QStringLiteral("Mary");
        m.Notes = QStringLiteral("new");
        return m;
    }

    QString row(qint64 id)
    {
        return scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point || ' ' || Generation || ' ' || Layer || ' ' || "
                                     "Paternal_Ancestor || '/' || Maternal_Ancestor || ' ' || ColorMe || ' ' || "
                                     "Description FROM Segments WHERE Id = ?"),
                      {id});
    }
};

TEST_F(MapSegmentTest, WidensTheFirstOverlappingRowOrAddsOne)
{
    const qint64 other = addProfile(QStringLiteral("Other"));
    stored(other, "P", 3, 15, 30);      // another profile
    stored(profile, "M", 3, 15, 30);    // another side
    stored(profile, "P", 3, 20, 30);    // touching only
    // The lower-case side still matches the record's "P". Offering 10-20 to 15-30 gives 10-30,
    // while the later 12-18 row overlaps too but stays as it was.
    const qint64 first = stored(profile, "p", 3, 15, 30);
    const qint64 second = stored(profile, "P", 3, 12, 18);
    MapSegment m = record();
    EXPECT_EQ(m.AddToDatabase(-1), first);
    EXPECT_EQ(row(first), QStringLiteral("10.0-30.0 4 7 Old Father/Mary #010203 new"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point || ' ' || Description FROM Segments "
                                    "WHERE Id = ?"),
                     {second}),
              QStringLiteral("12.0-18.0 old"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 5);

    // By id: a row that no longer overlaps gets a new row beside it.
    MapSegment far = record();
    far.StartPoint = 40;
    far.EndPoint = 50;
    // 40-50 misses the 12-18 of the row named by id, so the id alone does not force a merge.
    const qint64 added = far.AddToDatabase(second);
    EXPECT_GT(added, second);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = ? AND Start_Point = 40"), {profile}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM Segments WHERE Id = ?"), {added}),
              scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'G'")));

    // Without a current profile the result is -1.
    mainSeam.profile = -1;
    EXPECT_EQ(record().AddToDatabase(-1), -1);
}

} // namespace
