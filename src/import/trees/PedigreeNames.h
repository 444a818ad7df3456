#pragma once

#include <QString>
#include <QStringList>

class Database;
struct DbError;

// The surname and group-name upkeep of a profile's pedigree, without widgets. Each runs
// on the given connection inside the caller's transaction and returns its first error.
namespace PedigreeNames {

// The profile's ProfileSurnames become the distinct standard surnames of the list
// (without "", "lnu", "unknown" and "private"); each gets its Surnames row, which lists
// the spelling met among its alternates. surnamesChanged, when given, tells whether a
// Surnames row was added or changed (the surname map then needs reading again).
DbError UpdateProfileSurnames(Database& db, qint64 profileId, const QStringList& surnames,
                              bool* surnamesChanged = nullptr);
// Sets StandardSurname of every entry in Seq order: a father takes his child's, so the
// standard surname passes up every father line; new spellings go into the surname map.
DbError StandardizeSurnames(Database& db, qint64 profileId, bool* mapChanged);
// Standardises, then sets GrpName of every entry below generation 16 to the couple group
// name of its parents (without quotes).
DbError SetGroupNames(Database& db, qint64 profileId, bool* mapChanged);

} // namespace PedigreeNames
