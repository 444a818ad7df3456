#pragma once

#include <QString>

// Surname and ancestor-name rules shared by the record writers and the pages.
namespace Globals {

// One spelling cleaned: markers of missing names, quotes and punctuation removed, blanks
// collapsed, title case. Empty when nothing but removed pieces was given.
QString FixSurname(const QString& surname);
// The stored form of a surname list: cleaned, title-cased, sorted, each once, joined by ";".
QString ToFormatedSurnameList(const QString& list, const QString& separator);
// The ";"-separated entries trimmed, sorted and without repeats (in any case), joined by ";".
QString SortedAncestorList(const QString& list);
// "(5) John Smith" becomes "Smith, John (5)"; a name not starting with "(" is unchanged.
QString FormatMRCAName(const QString& name);

} // namespace Globals
