/*
 * Keeps the stored segments of the current profile free of needless overlaps: a segment that meets
 * a stored row of its group is folded into that row, and only one without such a row is inserted.
 * The lookup, the widening and the insert form one path through AddToDatabase, and a database
 * error ends it at once. The colour comes from the group and generation and is stored only with a
 * new row.
 */
#include "records/MapSegment.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("MapSegment/AddToDatabase");

} // namespace

QColor MapSegment::SegmentColor() const
{
    return Globals::GetGroupColor(Grp, Generation);
}

// Uses the current profile and not the ProfileId member. A given id does not force an update: if
// that row fails the overlap test, a new row is added.
qint64 MapSegment::AddToDatabase(qint64 id)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return -1;
    App& a = app();
    if (!a.db)
        return 0;
    // One bound query holds the five tests: the same profile, chromosome and side (letter
    // case ignored) and a strict overlap; of several rows the first stored is widened.
    const QString tests = QStringLiteral(" AND ProfileId = ? AND Chr = ? AND lower(Side) = lower(?) AND Start_Point < ? "
                                         "AND End_Point > ? ORDER BY Id LIMIT 1");
    // With a stored stretch of 10 to 20, a segment of 15 to 25 overlaps and one of 20 to 30 does
    // not, as the ends only touch.
    QueryResult found = a.db->query(
        QStringLiteral("SELECT Id, Start_Point, End_Point, Paternal_Ancestor, Maternal_Ancestor FROM Segments WHERE ")
            + (id == -1 ? QStringLiteral("SegmentName = ?") : QStringLiteral("Id = ?")) + tests,
        {id == -1 ? QVariant(Grp) : QVariant(id), profile, Chr, Side, EndPoint, StartPoint});
    if (found.failed()) {
        Globals::myDatabaseException(kTag, found.error, false);
        return 0;
    }
    if (found.hasRows()) {
        const RowSet& row = *found.rows;
        const qint64 rowId = row.integer(QStringLiteral("Id"));
        // The stretch can only grow: 10 to 20 and 15 to 25 become 10 to 25. Empty ancestors keep
        // the stored ones, while the notes and generation are always replaced.
        const DbError e = a.db->exec(
            QStringLiteral("UPDATE Segments SET Start_Point = ?, End_Point = ?, Paternal_Ancestor = ?, "
                           "Maternal_Ancestor = ?, Description = ?, Generation = ? WHERE Id = ?"),
            {std::min(row.real(QStringLiteral("Start_Point")), StartPoint),
             std::max(row.real(QStringLiteral("End_Point")), EndPoint),
             PaternalMRCA.isEmpty() ? row.value(QStringLiteral("Paternal_Ancestor")) : QVariant(PaternalMRCA),
             MaternalMRCA.isEmpty() ? row.value(QStringLiteral("Maternal_Ancestor")) : QVariant(MaternalMRCA), Notes,
             Generation, rowId});
        if (e.failed()) {
            Globals::myDatabaseException(kTag, e, false);
            return 0;
        }
        return rowId;
    }
    // The colour is asked for first, because that is where a new group comes up;
    // CreatePendingGroups then stores it.
    const QString colour = Globals::ColorToText(SegmentColor());
    // A group met here for the first time gets its record now, not after a paint.
    Globals::CreatePendingGroups();
    DbError e;
    const qint64 newId = a.db->insert(
        QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                       "Side, Paternal_Ancestor, Maternal_Ancestor, isConfirmed, IsStatic, CrossesCentrometre, ColorMe, "
                       "Description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {profile, Grp, Generation, Layer, Chr, StartPoint, EndPoint, Side, PaternalMRCA, MaternalMRCA, isConfirmed,
         isPermanent, CrossesCentrometre, colour, Notes},
        &e);
    if (e.failed() || newId < 0) {
        Globals::myDatabaseException(kTag, e, false);
        return 0;
    }
    return newId;
}
