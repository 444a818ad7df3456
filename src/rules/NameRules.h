#pragma once

#include <QString>

// Surname and ancestor-name rules on single texts, shared by the record writers, the
// imports (these run on the import thread too) and the pages.
namespace Globals {

// One spelling cleaned: the markers of missing names ("lnu", "unknown", "private", as
// whole words), quotes and punctuation removed, blanks collapsed, title case. Empty when
// nothing but removed pieces was given.
QString FixSurname(const QString& surname);
// The surname of a full name: the last word of at least two characters once titles and
// suffixes ("Jr.", "III", "Dr." ...) are dropped, as given. "" when none is left, and for a
// single word unless the option "Assume single Ahnentafel name is Surname?" is on.
QString GetSurname(const QString& fullName);
// The stored form of a surname list: cleaned, title-cased, "/"-joined alternatives taken
// apart, sorted, each once, joined by ";".
QString ToFormatedSurnameList(const QString& list, const QString& separator);
// The ";"-separated entries trimmed, sorted and without repeats (in any case), joined by ";".
QString SortedAncestorList(const QString& list);
// "(5) John Smith" becomes "Smith, John (5)"; a name not starting with "(" is unchanged.
QString FormatMRCAName(const QString& name);
// A name of a relative's tree without digits, marks and the "ggf"/"ggm" abbreviations
// (whole words only), blanks collapsed and trimmed.
QString toFilteredAhnentafelName(const QString& name);
// The generation of Ahnentafel number seq: 1 for the root (and anything below 2),
// floor(log2 seq) + 1 above.
qint64 ToGeneration(qint64 seq);

} // namespace Globals
