#include "shared/SelectSegments.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/ConnectionStamp.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/Yield.h"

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

    // The stored map segments, whatever their group, layer or flags.
    MapSegmentList list;
    {
        QueryResult stored = a.db->query(StoredMapSegmentsQuery(chr != 0), params);
        if (stored.failed()) {
            myDatabaseException(kTag, stored.error, false);
            return std::nullopt;
        }
        if (stored.rows) {
            list.reserve(stored.rows->rowCount());
            for (RowSet& r = *stored.rows; !r.eof(); r.next()) {
                auto s = std::make_shared<MapSegment>();
                s->Id = r.value(0).toLongLong();
                s->ProfileId = r.value(1).toLongLong();
                s->Chr = r.value(2).toLongLong();
                s->CrossesCentrometre = r.value(3).toLongLong() != 0;
                s->EndPoint = r.value(4).toDouble();
                s->Generation = r.value(5).toLongLong();
                s->Grp = r.value(6).toString();
                s->isConfirmed = r.value(7).toLongLong() != 0;
                s->isFalsePositive = r.value(8).toLongLong() != 0;
                s->isPermanent = r.value(9).toLongLong() != 0;
                s->Layer = r.value(10).toLongLong();
                s->MaternalMRCA = r.value(11).toString();
                s->Notes = r.value(12).toString();
                s->PaternalMRCA = r.value(13).toString();
                s->Side = r.value(14).toString();
                s->StartPoint = r.value(15).toDouble();
                list << s;
                Yield::maybe();
            }
        }
    }

    // The DNA segments that give map segments: a relative whose status is "MRCA" or an
    // MRCA name on the segment, and the maternal or paternal side. The tests run in the
    // query.
    QueryResult dna = a.db->query(DerivedMapSegmentsQuery(chr != 0), params);
    if (dna.failed()) {
        myDatabaseException(kTag, dna.error, false);
        return std::nullopt;
    }
    if (!dna.hasRows()) {
        // Without any DNA segment at all the stored ones keep the query's order.
        QueryResult any = a.db->query(QStringLiteral("SELECT 1 FROM Matches") + filter + QStringLiteral(" LIMIT 1"),
                                      params);
        if (any.failed()) {
            myDatabaseException(kTag, any.error, false);
            return std::nullopt;
        }
        if (!any.hasRows())
            return list;
    }

    // The generations of the profile's couples, read once: the first pedigree row of a
    // group name (in any letter case) gives it.
    QHash<QString, qint64> generations;
    if (dna.hasRows()) {
        QueryResult pedigree = a.db->query(
            QStringLiteral("SELECT Seq, GrpName FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Id"), {profileId});
        if (pedigree.failed()) {
            myDatabaseException(kTag, pedigree.error, false);
            return std::nullopt;
        }
        if (pedigree.rows)
            for (RowSet& r = *pedigree.rows; !r.eof(); r.next()) {
                const QString group = r.value(1).toString().toLower();
                if (!generations.contains(group))
                    generations.insert(group, ToGeneration(r.value(0).toLongLong()));
            }
    }

    // The entries of each group and side in list order, so a derived segment meets only
    // its own group's entries and the first of them that it reaches still takes it.
    QHash<QString, QVector<int>> buckets;
    for (int i = 0; i < list.size(); ++i)
        buckets[bucketKey(list.at(i)->Grp, list.at(i)->Side)] << i;

    // Each widening of a stored map segment as it was made, written once the rows are read.
    std::vector<MapSegment> widened;
    const ConnectionStamp connection = ConnectionStamp::now();
    if (dna.rows)
        for (RowSet& r = *dna.rows; !r.eof(); r.next()) {
            auto t = std::make_shared<MapSegment>();
            t->ProfileId = profileId;
            t->Id = -1;
            t->Chr = r.value(0).toLongLong();
            t->Side = r.value(1).toString().trimmed();
            t->StartPoint = r.value(2).toDouble();
            t->EndPoint = r.value(3).toDouble();
            t->MaternalMRCA = r.value(4).toString().trimmed();
            t->PaternalMRCA = r.value(5).toString().trimmed();
            t->Grp = r.value(6).toString().trimmed();
            t->Layer = 1;
            t->Notes = r.value(7).toString();
            const auto g = generations.constFind(t->Grp.toLower());
            t->Generation = g != generations.cend() ? *g : GenerationFromMrcaNames(t->PaternalMRCA, t->MaternalMRCA);

            QVector<int>& bucket = buckets[bucketKey(t->Grp, t->Side)];
            bool taken = false;
            for (int i : bucket) {
                MapSegment& n = *list.at(i);
                if (t->StartPoint > n.EndPoint || n.StartPoint > t->EndPoint)
                    continue;
                taken = true;
                const bool named = n.Notes.contains(t->Notes, Qt::CaseInsensitive);
                if (n.StartPoint <= t->StartPoint && t->EndPoint <= n.EndPoint && named)
                    break;
                n.StartPoint = std::min(n.StartPoint, t->StartPoint);
                n.EndPoint = std::max(n.EndPoint, t->EndPoint);
                if (!named)
                    n.Notes = t->Notes + QLatin1Char('\n') + n.Notes;
                if (n.isPermanent)
                    widened.push_back(n);
                break;
            }
            if (!taken) {
                bucket << static_cast<int>(list.size());
                list << t;
            }
            Yield::maybe();
        }
    dna.rows.reset();
    // In one transaction: a commit of its own for each (hundreds on a heavy profile's first
    // showing) took longer than the selection itself. A begin that fails leaves each write to
    // commit on its own, as before. Never into another database opened while the rows were
    // read (the loop yields).
    if (!widened.empty() && a.db && ConnectionStamp::now().sameConnection(connection)) {
        Transaction t(*a.db);
        for (MapSegment& w : widened)
            w.AddToDatabase(w.Id);
        if (t.ok())
            if (const DbError e = t.commit(); e.failed())
                myDatabaseException(kTag, e, false);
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
