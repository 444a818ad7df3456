#pragma once

#include <QString>
#include <QStringList>

class QDateTime;

// Text shaping shared by the record writers and the pages. Every comparison and
// replacement here ignores letter case, as everywhere in the program.
namespace Globals {

bool Contains(const QString& text, const QString& part);
// An empty prefix gives True; a prefix longer than the text gives False.
bool StartsWith(const QString& text, const QString& prefix);
// The number the text begins with, truncated toward zero; 0 when it begins with none.
qint64 toInt(const QString& text);

// The one title-case conversion of the program: a letter that follows no letter, digit
// or apostrophe starts a word and is upper-cased; every other letter is lower-cased.
QString ToTitleCase(const QString& text);

QString NoDoubleQuote(const QString& text);
// Removes double quotes, then single quotes.
QString NoQuote(const QString& text);
// Correct SQLite string literals: single quotes around the text, inner single quotes doubled.
// (A double-quoted token would be an identifier to SQLite.)
QString DoubleQuote(const QString& text);
QString SingleQuote(const QString& text);

// A free-text list (ethnicity, locations) normalised to sorted, repeat-free items joined by ";".
QString ToFormatedData(const QString& text);
// A place name normalised to title-cased parts joined by ", ", with "USA" for the country.
QString FixLocationString(const QString& place);

// Exactly width characters: blanks appended (PadRight) or put in front (PadLeft); a longer
// text loses its right end (PadRight) or its left end (PadLeft). A width of 0 or less gives "".
QString PadRight(const QString& text, qint64 width);
QString PadLeft(const QString& text, qint64 width);
// The salutation name of form letters: the first blank-separated piece ("," counts as a
// blank), the second after a leading "- ", and "Private email" for an address.
QString ToFirstName(const QString& name);
// Trims every item and sorts the given list itself (ignoring case); returns its items
// without case-insensitive repeats. Empty items stay (one of them).
QStringList ToSortedList(QStringList& items);
// Sorted without regard to case; of items equal but for case the first in sorted order stays.
QStringList SortedUniqueIgnoringCase(QStringList items);
// Runs of blanks become one blank, then white space is trimmed at both ends.
QString RemoveDoubleSpaces(const QString& text);

// Today's date as MM/DD/YYYY, the form the program stores for dates it writes itself.
QString toMMDDYYYY();
// "3-7-2020" and "3/7/2020" become "2020/03/07"; a text without three parts or without a
// four-character year comes back with "-" turned into "/", otherwise unchanged.
QString ToYYYYMMDD(const QString& date);
// Calendar days between the stored date and the moment's local date; 99999 when either is
// no usable date (an invalid moment included).
qint64 DaysApart(const QString& date, const QDateTime& moment);
// The first of each full month name (but May) shortened to three letters, then title case.
QString ToShortDate(const QString& date);
// The first piece (split at "/", "-" and blanks) of exactly four digits worth more than 0;
// "" when there is none.
QString ToYear(const QString& date);

// Person names. The privacy filter changes display text only and nothing while the
// privacy option is off; with it on it gives the initials form or a made-up name of the
// same shape (vowels stay vowels, everything else becomes a consonant).
QString ToPrivitizedName(const QString& name);
// "John Michael Smith" gives "J M Smith".
QString ToInitialsLastName(const QString& name);
// "Smith, John" gives "John Smith"; a name without a comma is only trimmed.
QString ReformatName(const QString& name);
// Trimmed, without backslashes, quotes and "*", with single blanks between words.
QString toFilteredName(const QString& name);
// True when the two ";"-separated address lists share an address (ignoring case).
bool ContainsCommonEmail(const QString& list1, const QString& list2);

} // namespace Globals
