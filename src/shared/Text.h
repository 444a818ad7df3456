#pragma once

#include <QString>

#include <optional>

// Number and Boolean text forms shared by everything that stores values as text
// (settings lists, options file, SQL and CSV): always the C locale.
namespace Text {

// The decimal number at the start of the text (after leading blanks): optional sign,
// digits, optional decimal point and digits, optional exponent; 0 when there is none. A
// thousands separator ends it ("1,234" is 1).
double leadingNumber(const QString& text);
// A plain decimal: an optional minus, at most 15 digits with one optional decimal point
// between two of them, not zero. It reads to the value every full parser gives it,
// without their set-up cost; anything else comes back empty, for the full parser to read.
std::optional<double> plainDecimal(QStringView text);
// The leading number truncated toward zero: "12.9" gives 12, "-3.7" gives -3.
qint64 leadingInteger(const QString& text);
// Plain decimal text without grouping, shortest form that reads back the same.
QString numberToText(double value);
QString boolToText(bool value);

} // namespace Text
