#pragma once

#include "records/Providers.h"
#include "records/Sources.h"

#include <QString>
#include <QStringList>

// The stored data sources and providers behind the set-up panel: loading them into
// App::SourceList and App::ProviderList, the checks of a new source, saving a source,
// and removing a source or a provider with what hangs on it. Nothing here shows a
// widget; database failures are reported where they happen.
namespace SourceStore {

// The fixed rows of the panel's three check lists, in their order.
QStringList InputTypeRows();
QStringList DataTypeRows();
QStringList ProfileLocationRows();

// The texts of the source popup's own rows, which no source may be named.
const QString& SelectSourceRow();
const QString& AddNewSourceRow();
bool IsReservedName(const QString& name);

// Whether a row of a check list is ticked by the stored list: any element equals the
// row's text, letter case aside (elements are not trimmed).
bool IsTicked(const QStringList& stored, const QString& row);

// A stored source named "Ancestry" (any letter case) becomes "Archived", and so does
// every template that names it, in one transaction. False after a reported failure.
bool ArchiveAncestry();
// Reloads App::SourceList from the table in SourceCode order, repeats of a name left
// out (the table keeps them). When the table yields no source the list stays as it is.
// Deletes nothing.
void LoadSourceList();

// Why a new source's name or abbreviation is refused; empty when it is fine. The texts
// are the messages the user sees. The values are compared with every source of
// App::SourceList, letter case aside; "Ancestry", which every load renames, is refused too.
QString NameProblem(const QString& name);
QString ShortNameProblem(const QString& shortName);

// Writes the source: a new one (code -1) under the next free code, a stored one over its
// row. A stored source keeps its stored NoDelete, so a colour change never makes a
// built-in source removable. On success the record is appended to App::SourceList (a
// reload replaces the list). False after a reported failure.
bool SaveSource(Sources source);

// The first source of App::SourceList with this name (letter case aside); -1 without one.
qsizetype FindSource(const QString& name);
// Removes the source at that index of App::SourceList with its templates (by name),
// every relative that came from it with all their data, the segments, keys, links and
// triangulations recorded under its code, its row, and the profiles' kit keys filed under
// its name: all in one transaction. On
// success the record leaves App::SourceList and the number of relatives removed is given.
// A preloaded source is never removed. False after a reported failure, which changes
// nothing.
bool RemoveSource(qsizetype index, qint64* relativesRemoved = nullptr);

// Writes every provider of App::ProviderList (a preloaded one rewritten, another one
// inserted when its name is missing), then reloads the list from the table in name
// order. When the table yields nothing the list stays as it is.
void LoadProviders();

// The first provider of App::ProviderList with this name (letter case aside); -1 without one.
qsizetype FindProvider(const QString& name);
// Appends a provider of that name (not preloaded) to App::ProviderList and stores it.
// The caller has checked the name. False after a reported failure; the list is unchanged.
bool AddProvider(const QString& name);
// Removes the provider at that index of App::ProviderList with every template filed
// under it, in one transaction; on success it leaves the list. A preloaded provider is
// never removed. False after a reported failure, which changes nothing.
bool RemoveProvider(qsizetype index);

} // namespace SourceStore
