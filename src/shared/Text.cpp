/*
 * Reads the number a text begins with and writes numbers and Booleans back as text, the same under
 * every user locale. leadingNumber marks off the characters that form a number, hands them to
 * plainDecimal for the quick route through std::from_chars, and leaves what that declines to Qt's
 * own parser. leadingInteger builds on it by truncating and clamping. Text without a number reads
 * as 0, so a caller cannot tell "abc" from "0".
 */
#include "shared/Text.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace Text {

namespace {
// QChar::isDigit also accepts the digits of other scripts, which would not survive the cast to
// char in plainDecimal.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

std::optional<double> plainDecimal(QStringView text)
{
    constexpr qsizetype kMaxDigits = 15; // every such decimal rounds to the same double
    char buffer[kMaxDigits + 2];
    // Fifteen digits, a minus and a point make 17 characters, the size of the buffer, so this test
    // keeps the loop from writing past its end.
    if (text.isEmpty() || text.size() > kMaxDigits + 2)
        return std::nullopt;
    qsizetype n = 0, digits = 0;
    bool point = false;
    QChar previous;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            ++digits;
        else if (c == QLatin1Char('.') && !point && isAsciiDigit(previous))
            point = true; // digits on both sides: no form a parser might read otherwise
        else if (!(c == QLatin1Char('-') && n == 0))
            return std::nullopt;
        buffer[n++] = static_cast<char>(c.unicode());
        previous = c;
    }
    // Turns away a lone "-" and a text that ends in its point, such as "12.".
    if (digits == 0 || digits > kMaxDigits || !isAsciiDigit(previous))
        return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + n, v);
    // A zero is left to the full parser, which decides its sign.
    if (error != std::errc() || end != buffer + n || v == 0)
        return std::nullopt;
    return v;
}

double leadingNumber(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (i < n && isAsciiDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it ("2e" is 2).
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // Looks ahead with k and moves i only once a digit is found: "1.5e3x" reads as 1500, while
        // "2e+" leaves i at the "e".
        int k = i + 1;
        if (k < n && (text.at(k) == QLatin1Char('-') || text.at(k) == QLatin1Char('+')))
            ++k;
        if (k < n && isAsciiDigit(text.at(k))) {
            while (k < n && isAsciiDigit(text.at(k)))
                ++k;
            i = k;
        }
    }
    const QStringView number = QStringView(text).mid(start, i - start);
    if (const std::optional<double> plain = plainDecimal(number))
        return *plain;
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0 and not infinity.
    return ok && std::isfinite(v) ? v : 0.0;
}

qint64 leadingInteger(const QString& text)
{
    const double v = std::trunc(leadingNumber(text));
    // The largest qint64 becomes 2^63 as a double, one more than the type holds, so the test needs
    // >=; casting such a value would be undefined.
    if (v >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (v <= static_cast<double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

QString numberToText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString boolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace Text
