#include "shared/TextFunctions.h"

#include "shared/Text.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace Globals {

namespace {

// Sorted without regard to case; of items equal but for case the first in sorted order stays.
QStringList sortedUnique(QStringList items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString& item : items)
        if (out.isEmpty() || out.last().compare(item, Qt::CaseInsensitive) != 0)
            out << item;
    return out;
}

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
    return prefix.isEmpty() || text.startsWith(prefix, Qt::CaseInsensitive);
}

qint64 toInt(const QString& text)
{
    return Text::leadingInteger(text);
}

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

QString SingleQuote(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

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
    return sortedUnique(kept).join(QLatin1Char(';'));
}

QString FixLocationString(const QString& place)
{
    QString s = place.toLower();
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

QString toMMDDYYYY()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1/%2/%3")
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'))
        .arg(today.year());
}

} // namespace Globals
