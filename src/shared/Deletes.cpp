#include "shared/Deletes.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"

#include <QStringList>

namespace Globals {

namespace {

DbError noDatabase()
{
    return DbError{21, QStringLiteral("no database is open")};
}

} // namespace

bool DeleteRelative(qint64 relativeId)
{
    App& a = app();
    const QString tag = QStringLiteral("DeleteRelative");
    if (!a.db || !a.isConnected) {
        myDatabaseException(tag, noDatabase(), false);
        return false;
    }
    DbError failure;
    {
        Transaction work(*a.db);
        failure = work.beginError();
        QueryResult found;
        if (!failure.failed()) {
            found = a.db->query(QStringLiteral("Select Id from Relatives where Id = ?"), {relativeId});
            failure = found.error;
        }
        // A lookup that failed is not "no such relative": nothing is deleted then.
        if (!failure.failed() && found.hasRows()) {
            static const char* const statements[] = {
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
            for (const char* sql : statements) {
                failure = a.db->exec(QLatin1String(sql), {relativeId});
                if (failure.failed())
                    break;
            }
        }
        if (!failure.failed())
            failure = work.commit();
    }
    if (failure.failed()) {
        myDatabaseException(tag, failure, false);
        return false;
    }
    if (MainWindowSeam* main = a.mainSeam())
        main->removeRelativeFromList(relativeId);
    return true;
}

bool DeleteMatch(qint64 segmentId)
{
    App& a = app();
    const QString tag = QStringLiteral("DeleteMatch");
    if (!a.db || !a.isConnected) {
        myDatabaseException(tag, noDatabase(), false);
        return false;
    }
    DbError failure;
    {
        Transaction work(*a.db);
        failure = work.beginError();
        QueryResult segment;
        if (!failure.failed()) {
            segment = a.db->query(QStringLiteral("Select RelativeId, Chr, Start_Point, End_Point from Matches where Id = ?"),
                                  {segmentId});
            failure = segment.error;
        }
        if (!failure.failed() && segment.hasRows()) {
            const RowSet& s = *segment.rows;
            // The triangulations this segment carries: the relative's rows on its chromosome
            // that lie wholly inside it, with the relative in either position. Chromosome 0
            // rows are ICW links, which no segment carries.
            failure = a.db->exec(QStringLiteral("Delete from Triangulations where Chr = ? and Chr <> 0 and "
                                                "(RelativeId1 = ? or RelativeId2 = ?) and Start_Point >= ? and "
                                                "End_Point <= ?"),
                                 {s.integer(QStringLiteral("Chr")), s.integer(QStringLiteral("RelativeId")),
                                  s.integer(QStringLiteral("RelativeId")), s.real(QStringLiteral("Start_Point")),
                                  s.real(QStringLiteral("End_Point"))});
            if (!failure.failed())
                failure = a.db->exec(QStringLiteral("Delete from Matches where Id = ?"), {segmentId});
        }
        if (!failure.failed())
            failure = work.commit();
    }
    if (failure.failed()) {
        myDatabaseException(tag, failure, false);
        return false;
    }
    return true;
}

void DeleteSegment(qint64 segmentId)
{
    if (segmentId == -1)
        return;
    App& a = app();
    if (a.dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {segmentId}))
        ShowMsg(a.mainWidget(), QStringLiteral("Segment deleted but may be replaced with a temporary one."), QString());
}

void Vacuum()
{
    App& a = app();
    if (!YesNo(QStringLiteral("Defrag Database"), QStringLiteral("Do you want to defrag the database?"),
               QStringLiteral("This will optimize the database but may be lengthy.")))
        return;
    a.SetPointer(App::Pointer::Wait);
    const bool done = a.dbExecute(QStringLiteral("Vacuum"));
    a.SetPointer(App::Pointer::Finger);
    if (done)
        ShowMsg(a.mainWidget(), QStringLiteral("Defrag complete"), QString());
}

} // namespace Globals
