#include "shared/SelectSegments.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/ConnectionStamp.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Globals {

namespace {

const QString kTag = QStringLiteral("SelectSegments");

// "00" and "000.0": zero-padded to the width, the minus sign before the padding.
QString padded(qint64 n, int width)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString padded(double v, int width)
{
    QString s = QString::number(std::fabs(v), 'f', 1);
    const int point = static_cast<int>(s.indexOf(QLatin1Char('.')));
    if (point < width)
        s.prepend(QString(width - point, QLatin1Char('0')));
    const bool negative = v < 0 && s != QString(width, QLatin1Char('0')) + QStringLiteral(".0");
    return negative ? QLatin1Char('-') + s : s;
}

QString bucketKey(const QString& group, const QString& side)
{
    return group.toLower() + QChar(0x1f) + side.toLower();
}

} // namespace

qint64 GenerationFromMrcaNames(const QString& paternal, const QString& maternal)
{
    QString name = paternal.size() < 5 ? maternal : paternal;
    name.remove(QLatin1Char(')'));
    const QStringList pieces = name.split(QLatin1Char('('));
    if (pieces.size() < 2)
        return 1;
    // The number the last piece begins with; a piece that begins with none reads as 0.
    const QString last = pieces.last().trimmed();
    int end = 0;
    while (end < last.size() && (last.at(end).isDigit() || (end == 0 && (last.at(0) == QLatin1Char('-')))
                                 || last.at(end) == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double v = last.left(end).toDouble(&ok);
    return ok ? static_cast<qint64>(std::trunc(v)) : 0;
}

QString StoredMapSegmentsQuery(bool oneChromosome)
{
    return QStringLiteral("SELECT Id, ProfileId, Chr, CrossesCentrometre, End_Point, Generation, SegmentName, "
                          "isConfirmed, IsFalsePositive, IsStatic, Layer, Maternal_Ancestor, Description, "
                          "Paternal_Ancestor, Side, Start_Point FROM Segments WHERE ProfileId = ?")
           + (oneChromosome ? QStringLiteral(" AND Chr = ?") : QString())
           + QStringLiteral(" ORDER BY Chr, Start_Point, End_Point");
}

QString DerivedMapSegmentsQuery(bool oneChromosome)
{
    // The tests run in the query, which reads the relative's status and name beside each row.
    return QStringLiteral("SELECT m.Chr, trim(m.Side), m.Start_Point, m.End_Point, trim(coalesce(m.Maternal_MRCA, '')), "
                          "trim(coalesce(m.Paternal_MRCA, '')), trim(coalesce(m.Grp, '')), r.Relative_Name "
                          "FROM Matches m LEFT JOIN Relatives r ON r.Id = m.RelativeId WHERE m.ProfileId = ?")
           + (oneChromosome ? QStringLiteral(" AND m.Chr = ?") : QString())
           + QStringLiteral(" AND upper(trim(coalesce(m.Side, ''))) IN ('M', 'P') AND (r.Status = 5 "
                            "OR trim(coalesce(m.Maternal_MRCA, '')) <> '' OR trim(coalesce(m.Paternal_MRCA, '')) <> '') "
                            "ORDER BY m.Chr, m.Start_Point, m.End_Point");
}

QString MapSegmentSortKey(const MapSegment& s)
{
    return s.Side + padded(s.Generation, 2) + padded(s.Layer, 2) + padded(s.Chr, 2) + padded(s.StartPoint, 3)
           + padded(s.EndPoint, 3);
}

namespace {

// The rows the selections' widenings have written on one connection: they change no map.
struct OwnWrites
{
    ConnectionStamp connection;
    qint64 changes = 0;
};

OwnWrites& ownWrites()
{
    static OwnWrites own;
    return own;
}

thread_local MapReadFailures* t_failures = nullptr;

// A read of the selection failed: kept for the map that asked, or told at once.
void readFailed(const DbError& error)
{
    if (MapReadFailures* f = MapReadFailures::current())
        f->keep(error);
    else
        TellMapReadFailure(error);
}

// A stored map segment as the merge widened it, written for the profile that was read and
// to that row alone. A row that no longer holds the profile's segment (deleted meanwhile)
// is left alone: a widening never adds a row.
bool writeWidening(const MapSegment& s, qint64 profileId)
{
    const DbError e = app().db->exec(
        QStringLiteral("UPDATE Segments SET Start_Point = min(Start_Point, ?), End_Point = max(End_Point, ?), "
                       "Description = ? WHERE Id = ? AND ProfileId = ?"),
        {s.StartPoint, s.EndPoint, s.Notes, s.Id, profileId});
    if (e.failed()) {
        myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), e, false);
        return false;
    }
    return true;
}

} // namespace

MapSource MapSource::now()
{
    MapSource s;
    App& a = app();
    if (!a.db)
        return s;
    const ConnectionStamp connection = ConnectionStamp::now();
    if (!connection.isValid())
        return s;
    // A commit of another connection moves no counter of this one; the file's version
    // tells it (on this connection it stays as it was through its own writes).
    QueryResult version = a.db->query(QStringLiteral("PRAGMA data_version"));
    if (version.failed() || !version.hasRows())
        return s;
    s.m_dataVersion = version.rows->value(0).toLongLong();
    s.m_connection = connection;
    const OwnWrites& own = ownWrites();
    s.m_changes = connection.changes() - (own.connection.sameConnection(connection) ? own.changes : 0);
    return s;
}

void MapSource::writtenUnchanged(const ConnectionStamp& before)
{
    const ConnectionStamp after = ConnectionStamp::now();
    if (!before.isValid() || !after.sameConnection(before))
        return;
    OwnWrites& own = ownWrites();
    if (!own.connection.sameConnection(after))
        own = {after, 0};
    own.changes += after.changes() - before.changes();
}

MapReadFailures::MapReadFailures() : m_outer(t_failures)
{
    t_failures = this;
}

MapReadFailures::~MapReadFailures()
{
    t_failures = m_outer;
}

MapReadFailures* MapReadFailures::current()
{
    return t_failures;
}

void MapReadFailures::keep(const DbError& error)
{
    if (m_failed)
        return;
    m_failed = true;
    m_code = error.code;
    m_message = error.message;
    m_read = error.read;
    m_gaveWay = error.gaveWay;
}

void MapReadFailures::tell() const
{
    if (!m_failed)
        return;
    DbError error{m_code, m_message};
    error.read = m_read;
    error.gaveWay = m_gaveWay;
    TellMapReadFailure(error);
}

void TellMapReadFailure(const DbError& error)
{
    if (error.gaveWay)
        return;
    App& a = app();
    if (a.ImportThreadActive()) {
        a.AddToLog(QStringLiteral("The segment map could not be read: ") + ErrorWords(error), QString(),
                   App::eLogFile::Outcome);
        return;
    }
    if (ToldAsDamage(error))
        return;
    if (Database::isStorageFailure(error.code)) {
        ReportStorageFailure(error, QString());
        return;
    }
    // Once in a command: a resize redraws 23 strips, each of which selects.
    static qint64 toldIn = -2;
    const qint64 command = Yield::commandNumber();
    if (command >= 0 && command == toldIn)
        return;
    toldIn = command;
    ShowMsg(a.mainWidget(), QStringLiteral("The segment map could not be read: ") + ErrorWords(error),
            QStringLiteral("Nothing stored was changed. The map is read again when it is next shown."));
}

std::optional<MapSegmentList> SelectSegments(qint64 profileId, qint64 chr)
{
    App& a = app();
    if (!a.db)
        return std::nullopt;
    QString filter = QStringLiteral(" WHERE ProfileId = ?");
    QVariantList params{profileId};
    if (chr != 0) {
        filter += QStringLiteral(" AND Chr = ?");
        params << chr;
    }
    // What the rows are read from: the widenings are written only while it still holds.
    const MapSource source = MapSource::now();

    // The stored map segments, whatever their group, layer or flags.
    std::vector<MapSegment> stored;
    {
        QueryResult rows = a.db->query(StoredMapSegmentsQuery(chr != 0), params);
        if (rows.failed()) {
            readFailed(rows.error);
            return std::nullopt;
        }
        if (rows.rows) {
            stored.reserve(rows.rows->rowCount());
            for (RowSet& r = *rows.rows; !r.eof(); r.next()) {
                MapSegment& s = stored.emplace_back();
                s.Id = r.value(0).toLongLong();
                s.ProfileId = r.value(1).toLongLong();
                s.Chr = r.value(2).toLongLong();
                s.CrossesCentrometre = r.value(3).toLongLong() != 0;
                s.EndPoint = r.value(4).toDouble();
                s.Generation = r.value(5).toLongLong();
                s.Grp = r.value(6).toString();
                s.isConfirmed = r.value(7).toLongLong() != 0;
                s.isFalsePositive = r.value(8).toLongLong() != 0;
                s.isPermanent = r.value(9).toLongLong() != 0;
                s.Layer = r.value(10).toLongLong();
                s.MaternalMRCA = r.value(11).toString();
                s.Notes = r.value(12).toString();
                s.PaternalMRCA = r.value(13).toString();
                s.Side = r.value(14).toString();
                s.StartPoint = r.value(15).toDouble();
                Yield::maybe();
            }
        }
    }
    const auto storedList = [&] {
        MapSegmentList list;
        list.reserve(static_cast<qsizetype>(stored.size()));
        for (const MapSegment& s : stored)
            list << std::make_shared<MapSegment>(s);
        return list;
    };

    // The DNA segments that give map segments: a relative whose status is "MRCA" or an
    // MRCA name on the segment, and the maternal or paternal side. The tests run in the
    // query.
    QueryResult dna = a.db->query(DerivedMapSegmentsQuery(chr != 0), params);
    if (dna.failed()) {
        readFailed(dna.error);
        return std::nullopt;
    }
    if (!dna.hasRows()) {
        // Without any DNA segment at all the stored ones keep the query's order.
        QueryResult any = a.db->query(QStringLiteral("SELECT 1 FROM Matches") + filter + QStringLiteral(" LIMIT 1"),
                                      params);
        if (any.failed()) {
            readFailed(any.error);
            return std::nullopt;
        }
        if (!any.hasRows())
            return storedList();
    }

    // The generations of the profile's couples, read once: the first pedigree row of a
    // group name (in any letter case) gives it.
    QHash<QString, qint64> generations;
    if (dna.hasRows()) {
        QueryResult pedigree = a.db->query(
            QStringLiteral("SELECT Seq, GrpName FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Id"), {profileId});
        if (pedigree.failed()) {
            readFailed(pedigree.error);
            return std::nullopt;
        }
        if (pedigree.rows)
            for (RowSet& r = *pedigree.rows; !r.eof(); r.next()) {
                const QString group = r.value(1).toString().toLower();
                if (!generations.contains(group))
                    generations.insert(group, ToGeneration(r.value(0).toLongLong()));
            }
    }

    // The derived segments, read once: a merge that has to run again walks them from here.
    std::vector<MapSegment> derived;
    if (dna.rows) {
        derived.reserve(dna.rows->rowCount());
        for (RowSet& r = *dna.rows; !r.eof(); r.next()) {
            MapSegment& t = derived.emplace_back();
            t.ProfileId = profileId;
            t.Id = -1;
            t.Chr = r.value(0).toLongLong();
            t.Side = r.value(1).toString().trimmed();
            t.StartPoint = r.value(2).toDouble();
            t.EndPoint = r.value(3).toDouble();
            t.MaternalMRCA = r.value(4).toString().trimmed();
            t.PaternalMRCA = r.value(5).toString().trimmed();
            t.Grp = r.value(6).toString().trimmed();
            t.Layer = 1;
            t.Notes = r.value(7).toString();
            const auto g = generations.constFind(t.Grp.toLower());
            t.Generation = g != generations.cend() ? *g : GenerationFromMrcaNames(t.PaternalMRCA, t.MaternalMRCA);
        }
    }
    dna.rows.reset();

    // Each derived segment goes to the first entry of its group and side that it overlaps
    // or touches, or becomes an entry of its own. A stored entry that grows may then reach
    // a derived one taken by a later entry; the merge runs again from the grown stored
    // entries (as a second selection would start from their widened rows) until none grows.
    // The permanent ones keep their growth from pass to pass, the others are not written
    // and start each pass from their rows.
    const qsizetype storedCount = static_cast<qsizetype>(stored.size());
    std::vector<MapSegment> start = stored;
    MapSegmentList list;
    for (;;) {
        list.clear();
        list.reserve(storedCount + static_cast<qsizetype>(derived.size()));
        for (const MapSegment& s : start)
            list << std::make_shared<MapSegment>(s);
        QHash<QString, QVector<int>> buckets;
        for (int i = 0; i < list.size(); ++i)
            buckets[bucketKey(list.at(i)->Grp, list.at(i)->Side)] << i;
        bool grown = false;
        for (const MapSegment& t : derived) {
            QVector<int>& bucket = buckets[bucketKey(t.Grp, t.Side)];
            bool taken = false;
            for (int i : bucket) {
                MapSegment& n = *list.at(i);
                if (t.StartPoint > n.EndPoint || n.StartPoint > t.EndPoint)
                    continue;
                taken = true;
                const bool named = n.Notes.contains(t.Notes, Qt::CaseInsensitive);
                if (n.StartPoint <= t.StartPoint && t.EndPoint <= n.EndPoint && named)
                    break;
                n.StartPoint = std::min(n.StartPoint, t.StartPoint);
                n.EndPoint = std::max(n.EndPoint, t.EndPoint);
                if (!named)
                    n.Notes = t.Notes + QLatin1Char('\n') + n.Notes;
                if (n.isPermanent && i < storedCount)
                    grown = true;
                break;
            }
            if (!taken) {
                bucket << static_cast<int>(list.size());
                list << std::make_shared<MapSegment>(t);
            }
            Yield::maybe();
        }
        if (!grown)
            break;
        for (qsizetype i = 0; i < storedCount; ++i)
            if (start[i].isPermanent)
                start[i] = *list.at(i);
    }

    // The stored rows that grew, in one transaction: a commit of its own for each (hundreds
    // on a heavy profile's first showing) took longer than the selection itself. Only for
    // the profile read, on the connection read, and while nothing was written or committed
    // since the read (the reads yield: another profile chosen, another file opened or a row
    // edited meanwhile drops them; the next selection reads again). Their rows change no
    // map and are counted as the selections' own.
    std::vector<const MapSegment*> widened;
    for (qsizetype i = 0; i < storedCount; ++i) {
        const MapSegment& was = stored[i];
        const MapSegment& now = *list.at(i);
        if (was.isPermanent
            && (now.StartPoint != was.StartPoint || now.EndPoint != was.EndPoint || now.Notes != was.Notes))
            widened.push_back(&now);
    }
    if (!widened.empty() && a.db && source.isValid() && CurrentProfileId() == profileId
        && MapSource::now() == source) {
        const ConnectionStamp before = ConnectionStamp::now();
        bool written = true;
        {
            Transaction t(*a.db);
            for (const MapSegment* w : widened)
                written = writeWidening(*w, profileId) && written;
            if (t.ok())
                if (const DbError e = t.commit(); e.failed()) {
                    myDatabaseException(kTag, e, false);
                    written = false;
                }
        }
        if (written)
            MapSource::writtenUnchanged(before);
    }

    QVector<QPair<QString, MapSegmentPtr>> keyed;
    keyed.reserve(list.size());
    for (const MapSegmentPtr& s : list)
        keyed.append({MapSegmentSortKey(*s), s});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (int i = 0; i < keyed.size(); ++i)
        list[i] = keyed.at(i).second;
    return list;
}

} // namespace Globals

namespace Globals {

QString MapSegmentDescription(const MapSegment& s)
{
    QString text = QStringLiteral("Chr ") + QString::number(s.Chr) + QStringLiteral(" - ")
                   + QString::number(s.StartPoint, 'f', 1) + QStringLiteral(" to ") + QString::number(s.EndPoint, 'f', 1)
                   + QStringLiteral(":  ");
    if (!s.PaternalMRCA.isEmpty() && !s.MaternalMRCA.isEmpty())
        text += s.PaternalMRCA + QStringLiteral(" and ") + s.MaternalMRCA;
    else
        text += s.PaternalMRCA.isEmpty() ? s.MaternalMRCA : s.PaternalMRCA;
    if (!s.Grp.isEmpty())
        text += QStringLiteral(" [") + s.Grp + QLatin1Char(']');
    return text;
}

} // namespace Globals
