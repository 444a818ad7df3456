#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class RowSet;
struct DbError;

// The segment rules: when two segments overlap, which stored segments reach into a
// stretch, side codes, false-positive regions, base-pair positions and the order in which
// a segment import takes its lines. Positions are megabases unless said otherwise.
namespace Globals {

// The one overlap rule: a segment inside the other always overlaps; otherwise the shared
// stretch must be at least the "Minimum segment overlap" setting long. The chromosome is
// not read (both segments lie on one).
bool isOverlap(qint64 chr, double start1, double end1, double start2, double end2);

// Every stored segment of the profile on the chromosome that reaches strictly inside the
// bounds rounded to one decimal; none when there is none. A failed query is reported,
// unless error is given: then it is stored there and nothing is reported.
std::unique_ptr<RowSet> ToOverlappingSegments(qint64 profileId, qint64 chr, double start, double end,
                                              DbError* error = nullptr);
// A bound as ToOverlappingSegments compares with it (one decimal), for callers that put the
// same overlap test into a query of their own.
double OverlapBound(double value);

// "M", "P", "B", "?" or "I" from the first character of a free-text side; "?" otherwise.
QString ToSideCode(const QString& text);
// The side of the profile on which Ahnentafel number n stands: "P", "M" or "B" (1 and
// below); the empty text with noSide.
QString isSideorX(qint64 n, bool noSide);

// True when the segment lies in a false-positive region of its profile and chromosome:
// it touches the region and sticks out of it by less than 5 at either end. Reads
// App::FalsePositives as it is, so it belongs to the user-interface thread; the import
// thread asks a FalsePositiveSnapshot taken before it started.
bool isFalsePositive(qint64 chr, qint64 profileId, double start, double end);
// A position of the named source in megabases: base pairs cut down to one decimal when the
// source's DivideBasePairs is on, else unchanged. Reads App::SourceList as it is (see above).
double BasePairValue(const QString& sourceName, double value);

// Orders the lines of a segment import by relative key, chromosome, start and end, the
// fields found through the template's column map ("code:column;..."). Lines with fewer
// fields than minimumColumnCount (by default the largest column the map names) follow the
// others in their order; the segment import rejects them later.
void toSortMatches(QStringList& lines, const QString& inputColumns, qint64 minimumColumnCount = -1);

} // namespace Globals
