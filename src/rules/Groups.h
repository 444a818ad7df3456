#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

struct DbError;

// Family groups: the relatives who descend from one ancestral couple, named after it
// ("Smith-Jones"), with one GroupNames record each (colour, surnames, MRCA names).
// Group names are looked up exactly (case-sensitive), and always bound, never pasted.
namespace Globals {

// --- couple group names ---

// The couple group name from what the tree holds for the two parents of one person:
// the father's standard surname and "-" (or "Unknown-"), then the mother's standard
// surname, or her cleaned name and " LNU", or "Unknown". "Unknown-Unknown" is no group ("").
// The profile's pedigree names its couples by the same rule.
QString CoupleGroupName(bool fatherFound, const QString& fatherStdSurname, bool motherFound,
                        const QString& motherStdSurname, const QString& motherName);
// The couple group name of the parents of person n in the relative's tree. Reads only.
QString GetGroupNames(qint64 relativeId, qint64 n);
// Refreshes the standard surnames of the relative's tree and rewrites the GrpName of every
// entry (without quotes; "" clears a stale name), all in one transaction. A failure is
// shown after the rollback; False then.
bool AssignGroupNames(qint64 relativeId);
// "P" or "M" from the first pedigree row of the profile that carries the group name
// exactly; "?" for a blank name, no row, or a row on neither side.
QString GetProfileGroupSide(qint64 profileId, const QString& groupName);

// --- group records ---

// Writes the GroupNames row of the group: inserts it when missing, else updates it (the
// surname list only when one is given). The MRCA names are cut before their first "(" and
// trimmed. False after a reported error; a failed lookup writes nothing.
bool UpdateGroup(const QString& groupName, const QColor& colour, const QString& surnameList,
                 const QString& paternalMRCA, const QString& maternalMRCA);
// Records the couple who are the parents of the pedigree entry, with the surnames of its
// ancestry. Without overwrite, a record whose stored MRCA names are other persons is left
// alone. The group name when written, else "" (also for "" and "* End of Line *").
QString UpdateGroupName(qint64 profileAhnentafelId, const QString& groupName, const QString& maternalMRCA,
                        const QString& paternalMRCA, bool overwrite);
// Sets the column to newName in every row of the table where it holds oldName in any
// letter case. Only the group-label columns of the schema are accepted (Matches.Grp,
// AncestrySegments.Grp, Segments.SegmentName, Narratives.GrpName, ProfileAhnentafel.GrpName,
// Ahnentafel.GrpName, Relatives.FamilyGroup, SegmentColors.Grp, GroupNames.GroupName).
// One statement, so a table is renamed whole or not at all. A failure is reported under
// "ChangeDBGroupName", unless error is given.
bool ChangeDBGroupName(const QString& table, const QString& column, const QString& oldName, const QString& newName,
                       DbError* error = nullptr);
// A group rename carried into every table that labels segments and pedigree rows with it,
// and a group deletion (the labels of segments and pedigree rows emptied): each in one
// transaction, reported after the rollback. A caller that also changes the GroupNames
// record opens its own Transaction around both; this one then nests inside it.
bool RenameGroupLabels(const QString& oldName, const QString& newName, DbError* error = nullptr);
bool ClearGroupLabels(const QString& groupName, DbError* error = nullptr);
// The relatives with segments in the group (of the current profile only, with the option
// "Search functions return profile specific results?"), each once; empty without a profile.
QVector<qint64> GetGroupRelatives(const QString& groupName);
// The relative's surnames (its stored list) that belong to the group's surname list.
QStringList GetGroupSurnames(const QString& groupName, qint64 relativeId);

// --- group colours ---

// The group's colour, for painting: read from a cache of the GroupNames records, never
// from a query per cell, and never written to from here. Outside a paint the cache is read
// again first when anything was written since; a paint, and whatever runs while a step
// holds the connection, takes what was read before, so it never waits for the connection. An empty name gives the palette colour of colourSeed. A label
// without a record gives that colour too, and its record (with that colour) is created
// right after the current event (the paint) returns, before the next repaint.
QColor GetGroupColor(const QString& groupName, qint64 colourSeed);
// Reads the cache of colours again when anything was written since it was read (or the
// database was changed). Runs when a database opens and before the paints of each turn of
// the event loop that leaves the connection free, never inside a paint.
void RefreshGroupColours();
// Creates now the records that GetGroupColor found missing. Runs by itself after the
// paint; callers outside painting that need the record at once may call it.
void CreatePendingGroups();
// Sets the stored colour text (already "#RRGGBB"; "" keeps the stored one), creating the
// record when missing (then with a random palette colour when no text is given).
bool UpdateGroupColor(const QString& groupName, const QString& colourText);

} // namespace Globals
