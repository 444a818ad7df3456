#pragma once

#include "records/Match.h"
#include "records/Triangulation.h"

#include <QString>

struct ImportJob;

// The pieces of a segment import (ImportLoops::ImportMatches): a line becomes a Match, the
// Match is stored for each profile side, and the line's two people become a triangulation.
// They read only the job, never the live state of the user-interface side.
namespace SegmentImport {

// The segment of one import line through the job's column map, checked against the job's
// import criteria and false-positive regions. Always a record: a rejected one carries its
// reason in ErrorMsg ("Too few columns", "Bad Template", "Invalid Chromosome", ...). The
// only database access is the lookup of kit keys in ProfileKeys.
Match FormatMatch(const ImportJob& job, const QString& line);

// Stores the side the caller prepared (ProfileId, ProfileName, MatchKey, RelativeName):
// skipped as another relative's key, merged into an overlapping stored segment, taken up as
// a duplicate, or added, with its relative created or updated on the way. Every outcome but
// a plain add is logged with the line; an add counts in job.ChrUpdates. True when a segment
// row was added. Without summarize the relative's shared-cM summary is not recomputed: the
// caller does it once it has stored the relative's last segment.
bool UpdateMatches(ImportJob& job, Match& m, const QString& line, bool summarize = true);

// The line's two people as a segment triangulation; the relatives are found from the keys
// only when it is stored.
Triangulation FormatTriangulation(const Match& m);

} // namespace SegmentImport
