#pragma once

#include "rules/PedigreeRules.h"

#include <QHash>
#include <QString>
#include <QVector>

class Database;
struct DbError;

// The pedigree work of the Ancestors page that needs no widget: each runs on the given
// connection inside the caller's transaction, never yields, and returns its first error.
namespace PedigreeWork {

// One stored entry as the page's work reads it.
struct Entry
{
    qint64 Id = -1, Seq = 0, Generation = 0;
    QString Sex, Name, Surname, StandardSurname, GrpName;
    Globals::PedigreeFlags flags;
};

// The profile's pedigree in one read, by number (the first row of a number counts).
QHash<qint64, Entry> ReadPedigree(Database& db, qint64 profileId, DbError* error);

// Rewrites the summary of every entry whose summary is empty or of the pedigree's own form.
DbError UpdateEventSummary(Database& db, qint64 profileId);

// Deletes entry s and every stored entry of its ancestor lines; for s of 1 or less the
// whole pedigree of the profile.
DbError RemoveBranch(Database& db, qint64 profileId, qint64 s);
// Deletes the entries by Id.
DbError DeleteEntries(Database& db, const QVector<qint64>& ids);

// Carries the MRCA names of the group's GroupNames rows into the profile's segments of the
// group that hold MRCA names, and into its map segments of the group; found is false when
// GroupNames has no row of that name.
DbError UpdateMRCAs(Database& db, qint64 profileId, const QString& groupName, bool* found);

} // namespace PedigreeWork
