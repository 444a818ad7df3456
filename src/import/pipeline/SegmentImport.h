#pragma once

#include "records/Match.h"
#include "records/Triangulation.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <utility>

class FalsePositiveSnapshot;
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

// FormatMatch for every line of one job: the column map, the source code and the rules
// are read once. The job must outlive the reader and stay unchanged meanwhile.
class SegmentLineReader
{
public:
    explicit SegmentLineReader(const ImportJob& job);
    Match read(const QString& line) const;

private:
    const ImportJob& m_job;
    QVector<std::pair<qint64, qint64>> m_pairs;
    qint64 m_source = -1;
    std::shared_ptr<const FalsePositiveSnapshot> m_rules;
    // The profile of each kit key met so far, as its id and name (-1 and "" for none).
    mutable QHash<QString, std::pair<qint64, QString>> m_profiles;

    void findSide(const QString& key, qint64* id, QString* name) const;
    void resolveSides(Match& m) const;
};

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
