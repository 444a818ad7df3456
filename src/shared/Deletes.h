#pragma once

#include <QtGlobal>

class Database;
struct DbError;

// Removing stored data with everything that hangs on it, and compacting the file. Each
// delete is all or nothing: it runs in one transaction, rolls back at the first failure
// and reports it after the rollback. None asks a question of its own.
namespace Globals {

// The relative with its summaries, keys, segments, triangulations and ICW links (in either
// position), tree lines, links and notes, of every profile; then it leaves the Relatives
// list page (also when there was no such relative). False after a reported failure, which
// changes nothing.
bool DeleteRelative(qint64 relativeId);
// The rows of that delete on the given database, inside the caller's transaction, reporting
// nothing and leaving the lists alone: the first failure, or none.
DbError DeleteRelativeRows(Database& db, qint64 relativeId);
// That delete's statements, in its order, each taking the relative's id (after a lookup of
// the relative by its id).
extern const char* const RelativeLookup;
extern const char* const RelativeDeletes[9];
// The segment with the triangulations of its relative lying inside it on its chromosome
// (both ends inclusive); ICW links stay. False after a reported failure.
bool DeleteMatch(qint64 segmentId);
// A stored map segment (-1 is one that is not stored: nothing happens); tells the user.
void DeleteSegment(qint64 segmentId);
// Asks, then compacts the database file and tells the user.
void Vacuum();

} // namespace Globals
