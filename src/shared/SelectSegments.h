#pragma once

#include "records/MapSegment.h"

#include <QVector>

#include <memory>
#include <optional>

// One drawing's map segments: the chromosome strips, the single-chromosome map and the
// Segments page's list hold the same records, so a command that stores one (and takes its
// new id) is seen by all of them.
using MapSegmentPtr = std::shared_ptr<MapSegment>;
using MapSegmentList = QVector<MapSegmentPtr>;

namespace Globals {

// The profile's map segments of one chromosome (0: every chromosome): the stored ones of
// Segments, then the ones derived from its DNA segments of relatives with a known common
// ancestor on the maternal or paternal side, each merged into the first entry of its group
// and side that it overlaps or touches (a stored entry so widened or given a new name is
// written back at once). Ordered by side, generation, layer, chromosome, start and end;
// without any DNA segment the stored ones come in chromosome, start, end order. No list
// after a database error, which is reported.
std::optional<MapSegmentList> SelectSegments(qint64 profileId, qint64 chr);

// The generation an MRCA name gives a derived segment whose group has no pedigree row:
// the whole part of the number in the last brackets of the paternal name (the maternal one
// when the paternal name is shorter than 5 characters); 1 without brackets.
qint64 GenerationFromMrcaNames(const QString& paternal, const QString& maternal);

// The two selections it reads, bound with the profile id (and the chromosome): the stored
// map segments, and the DNA segments that give derived ones with their relative's name.
QString StoredMapSegmentsQuery(bool oneChromosome);
QString DerivedMapSegmentsQuery(bool oneChromosome);

// The ordering key of a map segment (side, generation, layer, chromosome, start, end).
QString MapSegmentSortKey(const MapSegment& s);

} // namespace Globals

namespace Globals {

// What the status line says of a map segment: "Chr 3 - 10.0 to 20.0:  " with the MRCA
// names (both joined by " and ") and the group in brackets.
QString MapSegmentDescription(const MapSegment& s);

} // namespace Globals
