#include "shared/Deletes.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "gate/Yield.h"

#include <QStringList>

#include <functional>

namespace Globals {


bool DeleteRelative(qint64 relativeId)
{
    const bool done = InOneTransaction(QStringLiteral("DeleteRelative"),
                                       [relativeId](Database& db) { return DeleteRelativeRows(db, relativeId); });
    if (!done)
        return false;
    if (MainWindowSeam* main = app().mainSeam())
        main->removeRelativeFromList(relativeId);
    return true;
}

const char* const RelativeLookup = "Select Id from Relatives where Id = ?";
const char* const RelativeDeletes[9] = {
    "Delete from RelativeToProfile where RelativeId = ?",
    "Delete from MatchKeys where RelativeId = ?",
    "Delete from Matches where RelativeId = ?",
    "Delete from Triangulations where RelativeId1 = ?",
    "Delete from Triangulations where RelativeId2 = ?",
    "Delete from Ahnentafel where RelativeId = ?",
    "Delete from RelativeLinks where RelativeId = ?",
    "Delete from RelativeNotes where RelativeId = ?",
    "Delete from Relatives where Id = ?",
};

DbError DeleteRelativeRows(Database& db, qint64 relativeId)
{
    // A lookup that failed is not "no such relative": nothing is deleted then.
    const QueryResult found = db.query(QLatin1String(RelativeLookup), {relativeId});
    if (found.failed() || !found.hasRows())
        return found.error;
    for (const char* sql : RelativeDeletes) {
        const DbError e = db.exec(QLatin1String(sql), {relativeId});
        if (e.failed())
            return e;
    }
    return {};
}

bool DeleteMatch(qint64 segmentId)
{
    return InOneTransaction(QStringLiteral("DeleteMatch"), [segmentId](Database& db) -> DbError {
        const QueryResult segment = db.query(
            QStringLiteral("Select RelativeId, Chr, Start_Point, End_Point from Matches where Id = ?"), {segmentId});
        if (segment.failed() || !segment.hasRows())
            return segment.error;
        const RowSet& s = *segment.rows;
        // The triangulations this segment carries: the relative's rows on its chromosome
        // that lie wholly inside it, with the relative in either position. Chromosome 0
        // rows are ICW links, which no segment carries.
        const DbError e = db.exec(QStringLiteral("Delete from Triangulations where Chr = ? and Chr <> 0 and "
                                                 "(RelativeId1 = ? or RelativeId2 = ?) and Start_Point >= ? and "
                                                 "End_Point <= ?"),
                                  {s.integer(QStringLiteral("Chr")), s.integer(QStringLiteral("RelativeId")),
                                   s.integer(QStringLiteral("RelativeId")), s.real(QStringLiteral("Start_Point")),
                                   s.real(QStringLiteral("End_Point"))});
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("Delete from Matches where Id = ?"), {segmentId});
    });
}

void DeleteSegment(qint64 segmentId)
{
    if (segmentId == -1)
        return;
    App& a = app();
    // Word of a deletion only when a row went: an id of no row (a stale form) deletes nothing.
    if (!a.GetData(QStringLiteral("SELECT Id FROM Segments WHERE Id = ?"), {segmentId}))
        return;
    if (a.dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {segmentId}))
        ShowMsg(a.mainWidget(), QStringLiteral("Segment deleted but may be replaced with a temporary one."), QString());
}

void Vacuum()
{
    App& a = app();
    if (!YesNo(QStringLiteral("Defrag Database"), QStringLiteral("Do you want to defrag the database?"),
               QStringLiteral("This will optimize the database but may be lengthy.")))
        return;
    if (!a.db)
        return;
    bool done = false;
    {
        // One statement that rewrites the whole file: seconds on a large database.
        const Yield::StatementProgress command(*a.db, QStringLiteral("Defragmenting the database"));
        const DbError e = a.db->execAside(QStringLiteral("Vacuum"));
        // A defrag that fails leaves the file as it was.
        if (Database::isStorageFailure(e.code))
            ReportStorageFailure(e, QStringLiteral("The database was not defragmented: nothing was changed."));
        else if (e.failed())
            myDatabaseException(QStringLiteral("dbExecute"), e, false);
        done = !e.failed();
    }
    if (done)
        ShowMsg(a.mainWidget(), QStringLiteral("Defrag complete"), QString());
}

} // namespace Globals
