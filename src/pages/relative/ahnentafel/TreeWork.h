#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
struct DbError;

// The work on a relative's tree (table Ahnentafel) that needs no widget. The database
// functions run on the given connection inside the caller's transaction, never yield and
// return their first error.
namespace TreeWork {

// Deletes entry s and every stored entry of its ancestor lines, whether the list shows
// them or not; for s of 1 the whole tree. Nothing for s below 1.
DbError RemoveBranch(Database& db, qint64 relativeId, qint64 s);
// Deletes the entries by Id; ids below 0 (rows not stored) are passed over.
DbError DeleteEntries(Database& db, const QVector<qint64>& ids);
// Rewrites every stored entry of the relative in number order: the name filtered of
// digits and marks, the surname taken from the filtered name.
DbError CleanupNames(Database& db, qint64 relativeId);
// Rebuilds the relative's Surname_List, Ancestor_List and Family_Locations from its
// entries; a list for which the tree gives nothing keeps its stored text, and a relative
// without a record or without entries is passed over.
DbError UpdateLists(Database& db, qint64 relativeId);

// The ancestor name key of a pedigree entry stored as "surname, given names": the given
// names, a blank and the surname in lower case, "~", the birth year, "~", the death year,
// blanks collapsed and trimmed. "" for a name without ", ".
QString AncestorNameKey(const QString& storedName, const QString& birthDate, const QString& deathDate);

// One key taken apart: the name and its two years (an empty year reads as 0).
struct AncestorName
{
    QString name;
    qint64 born = 0;
    qint64 died = 0;
};
// Keys that do not give exactly three parts at "~" are skipped; the order is kept.
QVector<AncestorName> ParseAncestorNames(const QStringList& keys);
// A row of the relative's tree and an ancestor of the profile are likely one person: the
// birth years lie within ten years of each other (bounds included), or else the death
// years lie strictly within ten years.
bool LikelySamePerson(qint64 rowBorn, qint64 rowDied, const AncestorName& ancestor);

} // namespace TreeWork
