#pragma once

#include <QString>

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

// A key not stored for the source counts as new.
bool isRelativeNew(const QString& key, qint64 sourceCode);
// True while the option "Load Data for Primary Keys Only" is off, and for a key not stored.
bool isPrimaryKey(const QString& key, qint64 sourceCode);

// The merge rule of re-imported texts: a new value never blanks a stored one, and replaces
// a non-empty one only with the ReplaceData option on and the caller allowing it.
QString UpdateValueIfEmpty(const QString& oldText, const QString& newText, bool allowReplace);

// One column of the relative's summary row for the current profile; returns the value,
// or "" after a failure. "MRCA_Note" also sets Specific_Note.
QString SetRTPField(qint64 relativeId, const QString& column, const QString& value, DbError* error = nullptr);
// Writes the checked side code (upper case; "?" for anything unknown) and returns it.
QString SetRelativeSide(qint64 relativeId, const QString& side, DbError* error = nullptr);

// The relative's family-tree link for a source; an existing one changes only with update.
void SaveFTLink(qint64 relativeId, qint64 sourceCode, const QString& url, bool update, DbError* error = nullptr);
// The relative's DNA-profile link for a profile and source: replaced, added, or removed.
void UpdateProfileLink(qint64 relativeId, qint64 profileId, qint64 sourceCode, const QString& url, bool remove,
                       DbError* error = nullptr);

// Lookups in the in-memory source list; "" and -1 when nothing matches.
QString ToMatchSource(qint64 sourceCode, bool shortName);
qint64 ToMatchSourceCode(const QString& name);

} // namespace Globals
