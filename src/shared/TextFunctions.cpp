/*
 * Compares, quotes, cleans, pads and sorts short texts, and reads dates kept as text. The
 * functions hold no state and lean on each other: the list and place clean-ups re-case through
 * ToTitleCase, both list functions end in SortedUniqueIgnoringCase, and DaysApart takes apart what
 * ToYYYYMMDD returns. Numbers inside dates go through toInt, where a piece without a number reads
 * as 0, so the date code has to refuse 0 itself. ToSortedList is the one function that changes its
 * argument.
 */
#include "shared/TextFunctions.h"

#include "shared/Text.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace Globals {

namespace {

bool isLetterAt(const QString& s, qsizetype i)
{
    return i >= 0 && i < s.size() && s.at(i).isLetter();
}

} // namespace

bool Contains(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

bool StartsWith(const QString& text, const QString& prefix)
{
    // An empty prefix matches every text, a null one included.
    return prefix.isEmpty() || text.startsWith(prefix, Qt::CaseInsensitive);
}

qint64 toInt(const QString& text)
{
    return Text::leadingInteger(text);
}

// A letter is raised only at the start of a word. Digits, apostrophes and combining marks carry a
// word on, and any other character ends it: "o'brien" gives "O'brien", "2ND" gives "2nd" and
// "smith-jones" gives "Smith-Jones".
QString ToTitleCase(const QString& text)
{
    QString out = text.toLower();
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isLetter()) {
            if (start)
                out[i] = c.toUpper();
            start = false;
        } else if (c.isDigit() || c == QLatin1Char('\'') || c.isMark()) {
            start = false;
        } else {
            start = true;
        }
    }
    return out;
}

QString NoDoubleQuote(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('"'));
    return s;
}

QString NoQuote(const QString& text)
{
    QString s = NoDoubleQuote(text);
    s.remove(QLatin1Char('\''));
    return s;
}

QString DoubleQuote(const QString& text)
{
    return SingleQuote(text);
}

// Makes an SQL string literal: quotes inside are doubled, so O'Neil becomes 'O''Neil'.
QString SingleQuote(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Turns a typed list into one sorted, semicolon-joined line without repeats. Slashes, backslashes
// and line breaks all count as separators: "smith/Jones/SMITH" gives "Jones;smith".
QString ToFormatedData(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    s.replace(QLatin1Char('\\'), QLatin1Char(';'));
    s.replace(QLatin1Char('/'), QLatin1Char(';'));
    s.replace(QLatin1String("\r\n"), QLatin1String(";"));
    s.replace(QLatin1Char('\r'), QLatin1Char(';'));
    s.replace(QLatin1Char('\n'), QLatin1Char(';'));
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char('?'));
    s.remove(QLatin1Char('"'));
    if (s.isEmpty())
        return {};
    QStringList kept;
    for (QString piece : s.split(QLatin1Char(';'))) {
        // Only a piece that held a run of blanks is re-cased; others keep their letters as typed.
        qsizetype pair;
        // Each pass takes one blank out of the first pair, so a run of three needs two passes.
        while ((pair = piece.indexOf(QLatin1String("  "))) >= 0) {
            piece.replace(pair, 2, QLatin1String(" "));
            piece = ToTitleCase(piece);
        }
        piece = piece.trimmed();
        if (!piece.isEmpty())
            kept << piece;
    }
    if (kept.isEmpty())
        return {};
    return SortedUniqueIgnoringCase(kept).join(QLatin1Char(';'));
}

QString FixLocationString(const QString& place)
{
    QString s = place.toLower();
    // The long name has to go before the short one below, which would otherwise leave "USA of
    // america".
    s.replace(QLatin1String("united states of america"), QLatin1String("USA"), Qt::CaseInsensitive);
    s.remove(QLatin1String("county"), Qt::CaseInsensitive);
    s.remove(QLatin1String("unknown"), Qt::CaseInsensitive);
    s.replace(QLatin1String("united states"), QLatin1String("USA"), Qt::CaseInsensitive);
    s = ToTitleCase(s.trimmed());
    // Title case turned the country code into "Usa"; restore it where it stands as a word of its own.
    for (qsizetype i = s.indexOf(QLatin1String("Usa")); i >= 0; i = s.indexOf(QLatin1String("Usa"), i + 3)) {
        if (!isLetterAt(s, i - 1) && !isLetterAt(s, i + 3))
            s.replace(i, 3, QLatin1String("USA"));
    }
    s.replace(QLatin1Char('.'), QLatin1Char(' '));
    // Words removed above leave empty parts behind. "Unknown, Cork County, Ireland" is ", Cork ,
    // Ireland" by now; trimming the parts gives ", Cork, Ireland", and the loops below strip
    // commas from both ends to leave "Cork, Ireland".
    QStringList parts = s.split(QLatin1Char(','));
    for (QString& p : parts)
        p = p.trimmed();
    s = parts.join(QLatin1String(", ")).trimmed();
    while (s.startsWith(QLatin1Char(',')))
        s = s.mid(1).trimmed();
    while (s.endsWith(QLatin1Char(',')))
        s = s.left(s.size() - 1).trimmed();
    return NoDoubleQuote(s);
}

// Also cuts: a text longer than the width keeps its first characters, so "abcdef" at width 4 gives
// "abcd".
QString PadRight(const QString& text, qint64 width)
{
    if (width <= 0)
        return {};
    return (text + QString(width, QLatin1Char(' '))).left(width);
}

// Cuts from the other end than PadRight: "abcdef" at width 4 gives "cdef".
QString PadLeft(const QString& text, qint64 width)
{
    if (width <= 0)
        return {};
    return (QString(width, QLatin1Char(' ')) + text).right(width);
}

QString ToFirstName(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A name with an @ in it is taken for an email address and is not passed on.
    if (name.contains(QLatin1Char('@')))
        return QStringLiteral("Private email");
    QString s = name;
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList pieces = s.split(QLatin1Char(' '));
    // A leading dash is a piece of its own and is stepped over: "- Anna Lee" gives "Anna".
    if (s.startsWith(QLatin1String("- ")) && pieces.size() >= 2)
        return pieces.at(1);
    return pieces.first();
}

QStringList ToSortedList(QStringList& items)
{
    if (items.isEmpty())
        return {};
    for (QString& item : items)
        item = item.trimmed();
    // The caller's list is left trimmed and sorted too.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Only the returned list loses its repeats; the caller's keeps them.
    return SortedUniqueIgnoringCase(items);
}

// Sorting puts texts that differ only in case side by side, so comparing with the last one kept
// finds every repeat. The sort is stable, so the spelling that came first in the input stays. The
// list is taken by value, which leaves the caller's order alone.
QStringList SortedUniqueIgnoringCase(QStringList items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString& item : items)
        if (out.isEmpty() || out.last().compare(item, Qt::CaseInsensitive) != 0)
            out << item;
    return out;
}

QString RemoveDoubleSpaces(const QString& text)
{
    // Most fields hold no double space: they are only trimmed, without a copy.
    if (!text.isEmpty() && !text.contains(QLatin1String("  ")))
        return text.trimmed();
    // The result is never longer than the input, so one buffer of that size is enough; the loop
    // writes the first blank of each run, and the unused tail is cut off afterwards.
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    bool afterSpace = false;
    for (const QChar c : text) {
        const bool space = c == QLatin1Char(' ');
        if (!(space && afterSpace))
            *to++ = c;
        afterSpace = space;
    }
    out.truncate(to - out.constData());
    return out.trimmed();
}

// Today by the local clock, in the month, day, year order that ToYYYYMMDD takes apart.
QString toMMDDYYYY()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1/%2/%3")
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'))
        .arg(today.year());
}

namespace {

// At least width digits, zeros in front, the sign before them.
QString zeroPadded(qint64 value, int width)
{
    const QString digits = QStringLiteral("%1").arg(value < 0 ? -value : value, width, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

bool isFourDigits(const QString& piece)
{
    if (piece.size() != 4)
        return false;
    // Tests for ASCII digits because toInt reads no others.
    for (const QChar c : piece)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// Expects month, day, year: "3-7-2021" gives "2021/03/07". Any other shape comes back with only
// its dashes turned into slashes, so a date that already starts with the year, such as
// "2021-03-07", also ends up as "2021/03/07".
QString ToYYYYMMDD(const QString& date)
{
    QString s = date;
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() != 3 || parts.at(2).size() != 4)
        return s;
    return zeroPadded(toInt(parts.at(2)), 4) + QLatin1Char('/') + zeroPadded(toInt(parts.at(0)), 2) + QLatin1Char('/') +
           zeroPadded(toInt(parts.at(1)), 2);
}

// The distance has no sign: a date before the moment and one after it count alike. A missing or
// unreadable date gives 99999, so it compares as very far away.
qint64 DaysApart(const QString& date, const QDateTime& moment)
{
    constexpr qint64 none = 99999;
    if (!moment.isValid())
        return none;
    QString s = ToYYYYMMDD(date);
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() != 3 || parts.at(0).size() != 4)
        return none;
    const qint64 year = toInt(parts.at(0));
    const qint64 month = toInt(parts.at(1));
    const qint64 day = toInt(parts.at(2));
    // Checked while still 64 bits wide, since a long run of digits would not fit the int casts
    // below. A month in letters has become 0 and is refused here.
    if (year <= 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return none;
    const QDate stored(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    // The range test lets 31 April through; the calendar does not.
    if (!stored.isValid())
        return none;
    // Whole calendar days of the local dates: the hour and the zone offset play no part.
    const qint64 days = stored.daysTo(moment.toLocalTime().date());
    return days < 0 ? -days : days;
}

// May is not in the table, as it has no shorter form. Months are found in any letter case and the
// result is re-cased at the end, so "12 MARCH 1901" gives "12 Mar 1901" and "12 JAN 1901" gives
// "12 Jan 1901".
QString ToShortDate(const QString& date)
{
    static const char* const months[][2] = {
        {"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},     {"April", "Apr"},
        {"June", "Jun"},    {"July", "Jul"},     {"August", "Aug"},    {"September", "Sep"},
        {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"},
    };
    QString s = date;
    for (const auto& m : months) {
        const QLatin1String full(m[0]);
        const qsizetype at = s.indexOf(full, 0, Qt::CaseInsensitive);
        if (at >= 0)
            s.replace(at, full.size(), QLatin1String(m[1]));
    }
    return ToTitleCase(s);
}

// Gives the first piece of exactly four digits, so "12 Mar 1901-1905" gives "1901". "0000" is
// passed over, "1850s" does not count, and a text without a year gives an empty string.
QString ToYear(const QString& date)
{
    QString s = date;
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    s.replace(QLatin1Char(' '), QLatin1Char('/'));
    for (const QString& piece : s.split(QLatin1Char('/')))
        if (isFourDigits(piece) && toInt(piece) > 0)
            return piece;
    return {};
}

} // namespace Globals
