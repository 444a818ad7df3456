#pragma once

#include <QString>

// Number and Boolean text forms shared by everything that stores values as text
// (settings lists, options file, SQL and CSV): always the C locale.
namespace Text {

// The number at the start of the text (after leading blanks), 0 when there is none.
double leadingNumber(const QString& text);
// The leading number truncated toward zero: "12.9" gives 12, "-3.7" gives -3.
qint64 leadingInteger(const QString& text);
// Plain decimal text without grouping, shortest form that reads back the same.
QString numberToText(double value);
QString boolToText(bool value);

} // namespace Text
