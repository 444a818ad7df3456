#pragma once

#include <QString>
#include <QVector>

#include <memory>

class RowSet;
struct DbError;

// Reading the pairs of relatives in Triangulations: a row on chromosome 1 to 23 is a
// triangulated segment, a row on chromosome 0 an in-common-with (ICW) link. A pair may be
// stored in either order, and more than once; every function looks both ways.
//
// A failed query is reported and then reads as "no rows", unless error is given: then it
// is stored there, nothing is reported, and a caller that deletes or rewrites because
// nothing was found can tell the failure apart.
namespace Globals {

// Do the two relatives triangulate on the segment? True for one relative given twice.
// A stored row of the chromosome qualifies when the segment lies inside it, or when
// their shared stretch is at least the "Minimum segment overlap" setting long.
bool isTriangulated(qint64 relativeId1, qint64 relativeId2, qint64 chr, double start, double end,
                    DbError* error = nullptr);
// The test isTriangulated applies to one stored row (rowStart to rowEnd) of the pair, for
// callers that read a relative's rows once and test many segments in memory.
bool TriangulationCovers(double rowStart, double rowEnd, double start, double end);
// Every row of the relative, ICW links (chromosome 0) first, then by chromosome, start and
// end; none when it has none.
std::unique_ptr<RowSet> ToTriangulation(qint64 relativeId, DbError* error = nullptr);
// The relative itself, then the other relative of every row that links it (of the
// chromosome, or of all with chr -1 or 0): one entry per row.
QVector<qint64> toTriangulations(qint64 relativeId, qint64 chr, DbError* error = nullptr);
// The relative itself, then every other relative linked to it by any row, each once.
QVector<qint64> ToICW(qint64 relativeId, DbError* error = nullptr);
// The relationship estimate of the centimorgans of all rows of the pair, each stored
// segment (chromosome, start and end) counted once however often and in whichever order
// the pair holds it; the empty text when that sum is 0.
QString TriangulationRelationship(qint64 relativeId1, qint64 relativeId2, DbError* error = nullptr);

} // namespace Globals
