#include "records/Triangulation.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"

#include <QStringList>

#include <algorithm>
#include <mutex>
#include <optional>

void Triangulation::Constructor()
{
    r1 = r2 = MatchSource = -1;
    Chr = 0;
    StartPoint = EndPoint = cMs = 0;
    ErrorMsg.clear();
    r1MatchKey.clear();
    r2MatchKey.clear();
}

bool Triangulation::AddToDatabase()
{
    DbError failure;
    QString tag = QStringLiteral("Triangulation/AddToDatabase");
    const bool written = add(&failure, &tag);
    // Reported once the transaction has ended, so no message box waits inside it.
    if (failure.failed())
        Globals::myDatabaseException(tag, failure, false);
    return written;
}

bool Triangulation::AddToDatabase(DbError* failure)
{
    QString tag;
    return add(failure, &tag);
}

bool Triangulation::add(DbError* failure, QString* tag)
{
    // Both sides are resolved before the test, so a caller sees which one was not found.
    if (r1 == -1)
        r1 = Globals::ToRelativeId(r1MatchKey, MatchSource);
    if (r2 == -1)
        r2 = Globals::ToRelativeId(r2MatchKey, MatchSource);
    if (r1 == -1 || r2 == -1 || r1 == r2)
        return false;
    const QString outcome = ErrorMsg;
    const bool written = write(failure, tag);
    if (!written)
        ErrorMsg = outcome; // nothing was written, so the last outcome stands
    return written;
}

bool Triangulation::write(DbError* error, QString* tag)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return false;
    // The lookup and the write that depends on it run as one unit: under the connection's
    // lock, so no other statement slips in between. The write is a single statement, so
    // inside a caller's transaction (an import's batch) it needs no savepoint of its own:
    // a failure leaves nothing of it. Alone it gets its own transaction.
    std::unique_lock<std::recursive_mutex> lock(Database::lock());
    std::optional<Transaction> own;
    if (!a.db->inTransaction()) {
        own.emplace(*a.db);
        if (!own->ok()) {
            *error = own->beginError();
            return false;
        }
    }
    bool found = false;
    // Both orders of the pair in one lookup; the rows stored in the line's own order come
    // first, so the row widened is the one a lookup per order would widen.
    // A failed lookup or rewrite stops here: taken for "no row" it would insert a duplicate.
    if (Chr == 0) {
        QueryResult r = Rows::query(QStringLiteral("Select Id FROM Triangulations where Chr = 0 AND "
                                                   "((RelativeId1 = ? AND RelativeId2 = ?) OR (RelativeId1 = ? AND RelativeId2 = ?))"),
                                    {r1, r2, r2, r1}, error);
        if (r.failed())
            return false;
        found = r.hasRows();
    } else {
        // Only rows of the chromosome can be widened, and the pair's two ids differ, so
        // no row of a relative linked with itself comes back either.
        QueryResult r = Rows::query(
            QStringLiteral("Select Id, RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs FROM Triangulations "
                           "where ((RelativeId1 = ? AND RelativeId2 = ?) OR (RelativeId1 = ? AND RelativeId2 = ?)) "
                           "AND Chr = ? Order By RelativeId1 <> ?, Id"),
            {r1, r2, r2, r1, Chr, r1}, error);
        if (r.failed())
            return false;
        if (r.hasRows()) {
            found = widen(*r.rows, error);
            if (error->failed()) {
                *tag = QStringLiteral("Triangulation/UpdateDatabase");
                return false;
            }
        }
    }

    if (found) {
        if (Chr == 0)
            return false; // the ICW link is already stored
        ErrorMsg = QStringLiteral("Triangulation/ICW Updated");
    } else {
        a.db->insert(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                                    "End_Point, cMs) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {r1, r2, MatchSource, Chr, StartPoint, EndPoint, cMs}, error);
        if (error->failed())
            return false;
    }
    if (own && (*error = own->commit()).failed())
        return false;
    if (!found)
        ErrorMsg = QStringLiteral("Triangulation/ICW Added");
    return true;
}

bool Triangulation::UpdateDatabase(std::unique_ptr<RowSet> rows, bool* failed)
{
    if (failed)
        *failed = false;
    if (!rows || rows->eof())
        return false;
    DbError e;
    const bool found = widen(*rows, &e);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("Triangulation/UpdateDatabase"), e, false);
        if (failed)
            *failed = true;
        return false;
    }
    return found;
}

bool Triangulation::widen(RowSet& rows, DbError* error)
{
    bool found = false;
    for (; !rows.eof(); rows.next()) {
        const qint64 id1 = rows.integer(QStringLiteral("RelativeId1"));
        const qint64 id2 = rows.integer(QStringLiteral("RelativeId2"));
        if (id1 != r2 && id2 != r2)
            continue;
        const qint64 id = rows.integer(QStringLiteral("Id"));
        const qint64 chr = rows.integer(QStringLiteral("Chr"));
        const double start = rows.real(QStringLiteral("Start_Point"));
        const double end = rows.real(QStringLiteral("End_Point"));
        const double cm = rows.real(QStringLiteral("cMs"));
        if (id1 == id2) {
            // A relative linked with itself is damaged data.
            if ((*error = Rows::remove(QStringLiteral("Triangulations"), id)).failed())
                return false;
            continue;
        }
        if (found || chr != Chr)
            continue;
        // Touching ends count as overlapping; so does a stored segment within the new one.
        const bool overlaps = start <= EndPoint && end >= StartPoint;
        const bool within = start >= StartPoint && end <= EndPoint;
        if (!overlaps && !within)
            continue;
        found = true;
        *error = Rows::update(QStringLiteral("Triangulations"), id,
                              {{QStringLiteral("Start_Point"), std::min(start, StartPoint)},
                               {QStringLiteral("End_Point"), std::max(end, EndPoint)},
                               {QStringLiteral("cMs"), std::max(cm, cMs)}});
        if (error->failed())
            return false;
        ErrorMsg = QStringLiteral("Triangulation/ICW Updated");
    }
    return found;
}

QString Triangulation::toLine() const
{
    auto oneDecimal = [](double v) { return QString::number(v, 'f', 1); };
    const QStringList fields = {r1MatchKey,           r2MatchKey,         QString::number(MatchSource),
                                QString::number(Chr), oneDecimal(StartPoint), oneDecimal(EndPoint),
                                oneDecimal(cMs)};
    return fields.join(QLatin1Char('~'));
}
