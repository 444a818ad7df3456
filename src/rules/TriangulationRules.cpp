#include "rules/TriangulationRules.h"

#include "app/App.h"
#include "rules/Relationship.h"
#include "shared/RowWriter.h"

#include <QSet>

#include <set>
#include <tuple>

namespace Globals {

namespace {

double overlappingLength()
{
    const App& a = app();
    return a.Options ? static_cast<double>(a.Options->OverlappingLength) : 5.0;
}

// A stored segment S..E qualifies for the given one when the given one lies inside it, or
// when both reach at least L into each other. Unlike the segment overlap rule there is no
// clause for a stored segment inside the given one.
bool qualifies(double s, double e, double start, double end, double l)
{
    bool r = e >= start && end >= s;
    if (start + l > e)
        r = false;
    if (s > end - l)
        r = false;
    if (start >= s && end <= e)
        r = true;
    return r;
}

// Each row's other relative: first the rows that name the relative first, then those that
// name it second, each part in the order the rows were stored.
QueryResult linkedRows(qint64 relativeId, DbError* error)
{
    return Rows::query(QStringLiteral("SELECT RelativeId2 AS Other, Chr, 0 AS Part, Id FROM Triangulations "
                                      "WHERE RelativeId1 = ? "
                                      "UNION ALL SELECT RelativeId1 AS Other, Chr, 1 AS Part, Id FROM Triangulations "
                                      "WHERE RelativeId2 = ? ORDER BY Part, Id"),
                       {relativeId, relativeId}, error);
}

} // namespace

bool TriangulationCovers(double rowStart, double rowEnd, double start, double end)
{
    return qualifies(rowStart, rowEnd, start, end, overlappingLength());
}

bool isTriangulated(qint64 relativeId1, qint64 relativeId2, qint64 chr, double start, double end, DbError* error)
{
    if (relativeId1 == relativeId2)
        return true;
    // Both directions in one indexed query; rows of other chromosomes never qualify.
    QueryResult r = Rows::query(QStringLiteral("SELECT Start_Point, End_Point FROM Triangulations WHERE Chr = ? AND "
                                               "((RelativeId1 = ? AND RelativeId2 = ?) OR "
                                               "(RelativeId1 = ? AND RelativeId2 = ?))"),
                                {chr, relativeId1, relativeId2, relativeId2, relativeId1}, error);
    if (!r.hasRows())
        return false;
    const double l = overlappingLength();
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next())
        if (qualifies(rows.real(QStringLiteral("Start_Point")), rows.real(QStringLiteral("End_Point")), start, end, l))
            return true;
    return false;
}

std::unique_ptr<RowSet> ToTriangulation(qint64 relativeId, DbError* error)
{
    QueryResult r = Rows::query(QStringLiteral("SELECT * FROM Triangulations WHERE RelativeId1 = ? OR RelativeId2 = ? "
                                               "ORDER BY Chr, Start_Point, End_Point ASC, Id"),
                                {relativeId, relativeId}, error);
    if (!r.hasRows())
        return nullptr;
    return std::move(r.rows);
}

QVector<qint64> toTriangulations(qint64 relativeId, qint64 chr, DbError* error)
{
    QVector<qint64> out{relativeId};
    QueryResult r = linkedRows(relativeId, error);
    if (!r.hasRows())
        return out;
    const bool allChromosomes = chr == -1 || chr == 0;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next())
        if (allChromosomes || rows.integer(QStringLiteral("Chr")) == chr)
            out.append(rows.integer(QStringLiteral("Other")));
    return out;
}

QVector<qint64> ToICW(qint64 relativeId, DbError* error)
{
    QVector<qint64> out{relativeId};
    QSet<qint64> seen{relativeId};
    QueryResult r = linkedRows(relativeId, error);
    if (!r.hasRows())
        return out;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 other = rows.integer(QStringLiteral("Other"));
        if (!seen.contains(other)) {
            seen.insert(other);
            out.append(other);
        }
    }
    return out;
}

QString TriangulationRelationship(qint64 relativeId1, qint64 relativeId2, DbError* error)
{
    QueryResult r = Rows::query(QStringLiteral("SELECT Chr, Start_Point, End_Point, cMs FROM Triangulations WHERE "
                                               "(RelativeId1 = ? AND RelativeId2 = ?) OR "
                                               "(RelativeId1 = ? AND RelativeId2 = ?) ORDER BY Id"),
                                {relativeId1, relativeId2, relativeId2, relativeId1}, error);
    if (!r.hasRows())
        return {};
    // One segment stored as (a, b) and again as (b, a) is still one segment.
    std::set<std::tuple<qint64, double, double>> counted;
    double sum = 0;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const auto segment = std::make_tuple(rows.integer(QStringLiteral("Chr")), rows.real(QStringLiteral("Start_Point")),
                                             rows.real(QStringLiteral("End_Point")));
        if (counted.insert(segment).second)
            sum += rows.real(QStringLiteral("cMs"));
    }
    return sum == 0 ? QString() : CalcRelationship(sum);
}

} // namespace Globals
