#pragma once

#include "records/Providers.h"
#include "records/Sources.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class RowSet;
struct DbError;

// Fetching, translating and writing single records by key. Functions that take a
// `DbError* error` hand every failure (of a query too) to the caller when it is given and
// report nothing themselves; without it they report through the shared reporter, which
// writes to the import log while an import runs. A failed query is never taken for
// "nothing found" by a function that then writes.
namespace Globals {

// The current profile's id, or -1 when there is none: an id below 1 is no profile.
qint64 CurrentProfileId();

// Selector 0: the profile whose Name equals the trimmed text; 5: whose Id does. Else none.
std::unique_ptr<RowSet> ToProfile(const QString& text, qint64 selector, DbError* error = nullptr);
std::unique_ptr<RowSet> ToRelative(qint64 relativeId, DbError* error = nullptr);
// One column of the relative's row as text ("True"/"False" for Ahnentafel_is_Locked); "" when none.
QString ToRelativeField(qint64 relativeId, const QString& column, DbError* error = nullptr);
// The relative that holds the key at the source (-1: any source); -1 when none, or on failure.
qint64 ToRelativeId(const QString& key, qint64 sourceCode, DbError* error = nullptr);
// The relative's summary rows: of one profile for an id of 0 or more, of every profile otherwise.
std::unique_ptr<RowSet> ToProfileToRelative(qint64 relativeId, qint64 profileId, DbError* error = nullptr);
// The profile's Name and Profile_Initials; "" when there is no such profile.
QString ToProfileName(qint64 profileId);
QString ToProfileInitials(qint64 profileId);
// Every key row of the relative.
std::unique_ptr<RowSet> ToMatchKeyRecords(qint64 relativeId);
// One segment (a Matches row) and one of its columns as text ("" when there is none).
std::unique_ptr<RowSet> GetMatch(qint64 segmentId);
QString ToMatchField(qint64 segmentId, const QString& column);
// Every segment of the relative, of every profile, by chromosome, start and end.
std::unique_ptr<RowSet> ToMatches(qint64 relativeId);
// A GEDCOM staging row by its Id (byId) or by its GEDCOM number among the current
// profile's rows; none without a current profile.
std::unique_ptr<RowSet> ToAncestor(qint64 number, bool byId);

// The current profile's relatives, largest total of shared cM first (the id given is not
// read: the list is always the current profile's). With applyMinimum, totals below the
// option MinimumTotalCMS are left out, but a relative without a recorded total never is.
QVector<qint64> GetProfileRelatives(qint64 profileId, bool applyMinimum);
// True when no summary row of the relative belongs to another profile. After a failed
// query the answer is False (the safe one for a caller that would delete), with the failure
// in error when given, else reported.
bool IsOnlyProfile(qint64 relativeId, qint64 profileId, DbError* error = nullptr);
// True when the relative is some profile's own record; with warn the user is told it cannot
// be deleted. After a failed query the answer is True, so nothing is deleted.
bool IsProfileRelative(qint64 relativeId, bool warn, DbError* error = nullptr);
// The profile's kit keys at the source (its name compared ignoring case), in stored order.
QStringList GetProfileKeys(qint64 profileId, const QString& sourceName, DbError* error = nullptr);
// Stores the kit key unless the profile has it at that source already (ignoring case).
// False only for a blank key; a failure is reported.
bool AddProfileKeys(qint64 profileId, const QString& key, const QString& sourceName);

// A key not stored for the source counts as new.
bool isRelativeNew(const QString& key, qint64 sourceCode);
// True while the option "Load Data for Primary Keys Only" is off, and for a key not stored.
bool isPrimaryKey(const QString& key, qint64 sourceCode);
// The same under the given state of that option (the import worker's copy of it).
bool isPrimaryKey(const QString& key, qint64 sourceCode, bool usePrimaryKey);

// The merge rule of re-imported texts: a new value never blanks a stored one, and replaces
// a non-empty one only with the ReplaceData option on and the caller allowing it.
QString UpdateValueIfEmpty(const QString& oldText, const QString& newText, bool allowReplace);
// The same with the ReplaceData option as given.
QString UpdateValueIfEmpty(const QString& oldText, const QString& newText, bool allowReplace, bool replaceData);

// One column of the relative's summary row for the current profile; returns the value,
// or "" after a failure. "MRCA_Note" also sets Specific_Note.
QString SetRTPField(qint64 relativeId, const QString& column, const QString& value, DbError* error = nullptr);
// The same for the summary row of the given profile (the import worker's copy of the current one).
QString SetRTPField(qint64 relativeId, qint64 profileId, const QString& column, const QString& value,
                    DbError* error = nullptr);
// Writes the checked side code (upper case; "?" for anything unknown) and returns it.
QString SetRelativeSide(qint64 relativeId, const QString& side, DbError* error = nullptr);
QString SetRelativeSide(qint64 relativeId, qint64 profileId, const QString& side, DbError* error = nullptr);

// Tells the user that an edit found the row of the table deleted since the page showed
// it, so nothing was saved.
void TellRowGone(const QString& table);
// How many of the ids name a stored row of Matches or Relatives (any other table counts
// none); -1 after a failure, which is reported.
qint64 StoredRowCount(const QString& table, const QVector<qint64>& ids);

// Field writers of single cells. Each returns the text the page shows (the value as given,
// or the checked side code), or "" after a failure, which is reported. Column names must
// be columns of the table (compared ignoring case); Id is never written.
// A segment's side: one letter of "MPB?I" (any case) is stored as given, anything else as "?".
QString SetMatchSide(qint64 segmentId, const QString& side);
// A segment's group, stored without quotes.
QString SetMatchGroup(qint64 segmentId, const QString& group);
// "True"/"False" become a Boolean only in the Boolean columns (Ahnentafel_is_Locked,
// hasAncestryHint, ConvertedLinks); with intValue 0 or more the column gets that integer.
QString SetRelativeField(qint64 relativeId, const QString& column, const QString& value, qint64 intValue);
// Columns named "...Seq..." or "...Year..." take the leading integer, "isBold" a Boolean.
QString SetAhnentafelField(qint64 rowId, const QString& column, const QString& value);
QString SetProfileAhnentafelField(qint64 rowId, const QString& column, const QString& value);

// The name of a relative status code 0 to 15; "None" for every other code.
QString ToStatusName(qint64 statusCode);
// The relative's short note, or the text of its status; "" when there is no relative.
QString ToRelativeNote(qint64 relativeId);

// The relative's family-tree link for a source; an existing one changes only with update.
void SaveFTLink(qint64 relativeId, qint64 sourceCode, const QString& url, bool update, DbError* error = nullptr);
// The relative's DNA-profile link for a profile and source: replaced, added, or removed.
void UpdateProfileLink(qint64 relativeId, qint64 profileId, qint64 sourceCode, const QString& url, bool remove,
                       DbError* error = nullptr);

// The relative's links: tree links for profile id -1, else that profile's profile links;
// of one source for a code of 0 or more. None when there is no link or on failure.
std::unique_ptr<RowSet> ToRelativeLinks(qint64 relativeId, qint64 profileId, qint64 sourceCode);
// Moves the links of the older link columns into RelativeLinks, once per relative and in
// one transaction: the old columns are emptied only together with the new rows. A relative
// with an "other" link stays unconverted while no profile is current. False after a
// failure (reported, nothing changed) or when it had to wait for a profile.
bool ConvertURLs(qint64 relativeId);

// Lookups in the in-memory source list; "" and -1 when nothing matches.
QString ToMatchSource(qint64 sourceCode, bool shortName);
qint64 ToMatchSourceCode(const QString& name);
// The colour of the source (black for an unknown code); the real form drops the fraction.
QColor ColorMe(qint64 sourceCode);
inline QColor ColorMe(int sourceCode)
{
    return ColorMe(static_cast<qint64>(sourceCode));
}
QColor ColorMe(double sourceCode);

// The stored sources (negative codes left out) and providers in name order; of rows whose
// name repeats the one before (ignoring case) the first wins. Nothing is deleted.
QVector<Sources> GetSources();
QVector<Providers> GetProviders();

// The note shown for the relative under the profile: "~" and the profile's own note when
// that is in force, else the relative's short note; "" without a current profile.
QString GetProfileMRCANote(qint64 profileId, qint64 relativeId);
std::unique_ptr<RowSet> ToRelativeAhnentafel(qint64 relativeId);
// The status name of the relative; "" when there is no relative.
QString ToRelativeStatus(qint64 relativeId);
// The profile that owns the kit key (exact text); -1 when none.
qint64 ToProfileId(const QString& profileKey);
// True when the relative's tree has its root line (number 1).
bool hasAhnentafel(qint64 relativeId);
// The relatives holding the key, one entry per key row (so per source).
QVector<qint64> GetSearchKeys(const QString& matchKey);
// The distinct ids in ascending order; the given list is emptied.
QVector<qint64> ToSortedIntegerList(QVector<qint64>& ids);
// True when the relative has a key of the source.
bool IsSource(qint64 relativeId, qint64 sourceCode);

} // namespace Globals
