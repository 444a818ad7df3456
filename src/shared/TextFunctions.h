#pragma once

#include <QString>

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

// Today's date as MM/DD/YYYY, the form the program stores for dates it writes itself.
QString toMMDDYYYY();

} // namespace Globals
