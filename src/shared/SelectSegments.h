#pragma once

#include "records/MapSegment.h"
#include "rules/ConnectionStamp.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

// One drawing's map segments: the chromosome strips, the single-chromosome map and the
// Segments page's list hold the same records, so a command that stores one (and takes its
// new id) is seen by all of them.
struct DbError;

using MapSegmentPtr = std::shared_ptr<MapSegment>;
using MapSegmentList = QVector<MapSegmentPtr>;

namespace Globals {

// The profile's map segments of one chromosome (0: every chromosome): the stored ones of
// Segments, then the ones derived from its DNA segments of relatives with a known common
// ancestor on the maternal or paternal side, each merged into the first entry of its group
// and side that it overlaps or touches (a stored entry so widened or given a new name is
// written back). Ordered by side, generation, layer, chromosome, start and end; without
// any DNA segment the stored ones come in chromosome, start, end order. An entry that grows
// may reach a DNA segment that an entry after it took, so the merge runs again from the
// grown stored ones until none grows: what a second selection over the same rows would
// draw is drawn at once, and it writes nothing. The widenings are written only while the
// profile read is still the current one and nothing was written or committed meanwhile
// (the rows are read yielding): never for another profile, another file or changed rows.
// No list after a database error, which is told once (MapReadFailures).
std::optional<MapSegmentList> SelectSegments(qint64 profileId, qint64 chr);

// What a drawn map was selected from: the connection, the rows it has written since it
// opened, less the selections' own widenings (the next selection over the same rows draws
// the same), and the file's version, which a commit of another connection (another copy
// of the program, a tool on the same file) moves.
class MapSource
{
public:
    // Invalid without an open connection or when the file's version cannot be read.
    static MapSource now();
    bool isValid() const { return m_connection.isValid() && m_dataVersion >= 0; }
    bool operator==(const MapSource& other) const
    {
        return m_connection.sameConnection(other.m_connection) && m_changes == other.m_changes
               && m_dataVersion == other.m_dataVersion;
    }
    bool operator!=(const MapSource& other) const { return !(*this == other); }

    // The rows written on the connection since `before` change no map (the selections'
    // widenings, a group's record given the colour it was drawn in): counted as the
    // selections' own.
    static void writtenUnchanged(const ConnectionStamp& before);

private:
    ConnectionStamp m_connection;
    qint64 m_changes = -1;
    qint64 m_dataVersion = -1;
};

// While one lives on this thread, a selection that fails tells nothing itself: the first
// failure is kept, and `tell` says it once, so a map of many selections has one message.
// Outside one, a failed selection tells it itself, once in a command.
class MapReadFailures
{
public:
    MapReadFailures();
    ~MapReadFailures();
    MapReadFailures(const MapReadFailures&) = delete;
    MapReadFailures& operator=(const MapReadFailures&) = delete;

    bool failed() const { return m_failed; }
    // Says the first failure in plain words, when there was one.
    void tell() const;
    // The innermost one living on this thread; none elsewhere.
    static MapReadFailures* current();
    void keep(const DbError& error);

private:
    MapReadFailures* m_outer;
    bool m_failed = false;
    QString m_message;
    int m_code = 0;
    bool m_read = false;
    bool m_gaveWay = false;
};

// A failed read of the map in the user's words: "The segment map could not be read: " and
// the reason; a refusal of the storage as every storage failure is told.
void TellMapReadFailure(const DbError& error);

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
