#include "records/MapSegment.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Yield.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("MapSegment/AddToDatabase");

} // namespace

QColor MapSegment::SegmentColor() const
{
    return Globals::GetGroupColor(Grp, Generation);
}

qint64 MapSegment::AddToDatabase(qint64 id)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return -1;
    App& a = app();
    if (!a.db)
        return 0;
    QueryResult found = id == -1
                            ? a.db->query(QStringLiteral("SELECT * FROM Segments WHERE SegmentName = ? ORDER BY Id"), {Grp})
                            : a.db->query(QStringLiteral("SELECT * FROM Segments WHERE Id = ?"), {id});
    if (found.failed()) {
        Globals::myDatabaseException(kTag, found.error, false);
        return 0;
    }
    for (RowSet* rows = found.rows.get(); rows && !rows->eof(); rows->next()) {
        const double start = rows->real(QStringLiteral("Start_Point"));
        const double end = rows->real(QStringLiteral("End_Point"));
        if (rows->integer(QStringLiteral("ProfileId")) != profile || rows->integer(QStringLiteral("Chr")) != Chr
            || rows->text(QStringLiteral("Side")).compare(Side, Qt::CaseInsensitive) != 0 || !(start < EndPoint)
            || !(end > StartPoint)) {
            Yield::maybe();
            continue;
        }
        const qint64 rowId = rows->integer(QStringLiteral("Id"));
        const DbError e = a.db->exec(
            QStringLiteral("UPDATE Segments SET Start_Point = ?, End_Point = ?, Paternal_Ancestor = ?, "
                           "Maternal_Ancestor = ?, Description = ?, Generation = ? WHERE Id = ?"),
            {std::min(start, StartPoint), std::max(end, EndPoint),
             PaternalMRCA.isEmpty() ? rows->value(QStringLiteral("Paternal_Ancestor")) : QVariant(PaternalMRCA),
             MaternalMRCA.isEmpty() ? rows->value(QStringLiteral("Maternal_Ancestor")) : QVariant(MaternalMRCA), Notes,
             Generation, rowId});
        if (e.failed()) {
            Globals::myDatabaseException(kTag, e, false);
            return 0;
        }
        return rowId;
    }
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
