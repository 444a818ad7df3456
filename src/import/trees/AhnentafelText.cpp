/*
 * Turns pasted pedigree text into numbered persons. Clean evens out the blanks and wording, Read
 * breaks the result into lines, and ReadLine finds the "born:" and "died:" markers that divide a
 * line into name, birth words and death words; readPart then separates year and place. One2Tree
 * takes another way in: it rebuilds lines of the same form from a page's HTML, so that they can go
 * through the same reading. The functions keep no results between calls.
 */
#include "import/trees/AhnentafelText.h"

#include "rules/NameRules.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QHash>
#include <QRegularExpression>

namespace AhnentafelText {

namespace {

// The whole word must match: "born:1850", written without a blank, is no marker.
bool isMarker(const QString& word, const char* marker)
{
    return word.compare(QLatin1String(marker), Qt::CaseInsensitive) == 0;
}

// A year is the last word whose leading number has exactly four digits and is above 0; the
// word then leaves the place. Without one, the last word with a number above 0 is the year
// and the first occurrence of its digits leaves the place.
void readPart(const QStringList& words, qsizetype from, qsizetype to, qint64* year, QString* place)
{
    qsizetype yearWord = -1;
    for (qsizetype i = from; i < to; ++i) {
        const QString& w = words.at(i);
        qsizetype digits = 0;
        while (digits < w.size() && w.at(digits).isDigit())
            ++digits;
        // Only exactly four leading digits count here, so a day is not taken for the year when a
        // full year is present: "12 May 1850 Ohio" gives 1850 and the place " 12 May Ohio".
        if (digits == 4 && Globals::toInt(w) > 0)
            yearWord = i;
    }
    QString text;
    if (yearWord >= 0) {
        *year = Globals::toInt(words.at(yearWord));
        for (qsizetype i = from; i < to; ++i)
            if (i != yearWord)
                text += QLatin1Char(' ') + words.at(i);
        *place = text;
        return;
    }
    for (qsizetype i = from; i < to; ++i) {
        text += QLatin1Char(' ') + words.at(i);
        const qint64 n = Globals::toInt(words.at(i));
        if (n > 0)
            *year = n;
        Yield::maybe();
    }
    // Without any number *year still holds the caller's -1 and nothing is cut. With "abt 850 Rome"
    // the year is 850 and those digits leave the place.
    if (*year > 0) {
        const qsizetype at = text.indexOf(QString::number(*year));
        if (at >= 0)
            text.remove(at, QString::number(*year).size());
    }
    *place = text;
}

} // namespace

QString Clean(const QString& text)
{
    QString s = text;
    for (const QChar c : {QChar(u'"'), QChar(u'*'), QChar(u'/'), QChar(u'?'), QChar(u'\t'), QChar(0xA0)})
        s.replace(c, QLatin1Char(' '));
    // One pass only halves a run, four blanks becoming two, so it repeats until no pair is left.
    while (s.contains(QLatin1String("  "))) {
        s.replace(QLatin1String("  "), QLatin1String(" "));
        Yield::maybe();
    }
    // The longer name goes first; the other way round, "United States of America" would end as
    // "USA of America".
    s.replace(QLatin1String("United States of America"), QLatin1String("USA"), Qt::CaseInsensitive);
    s.replace(QLatin1String("United States"), QLatin1String("USA"), Qt::CaseInsensitive);
    s.replace(QLatin1String("birth:"), QLatin1String("born:"), Qt::CaseInsensitive);
    s.replace(QLatin1String("death:"), QLatin1String("died:"), Qt::CaseInsensitive);
    return s;
}

bool ReadLine(const QString& line, Entry* entry)
{
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.isEmpty() || line.isEmpty())
        return false;
    QString first = words.at(0);
    first.remove(QLatin1Char('.'));
    const qint64 n = Globals::toInt(first);
    if (n < 1 || Globals::ToGeneration(n) > 15)
        return false;
    Entry e;
    e.Number = n;
    qsizetype b = -1, d = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (b < 0 && isMarker(words.at(i), "born:"))
            b = i;
        if (d < 0 && isMarker(words.at(i), "died:"))
            d = i;
    }
    // The name runs from the word after the number up to "born:", up to "died:" when there is no
    // "born:", or to the end of the line: "2. ann lee born: 1850" has its name in words 1 and 2.
    const qsizetype end = b >= 0 ? b : (d >= 0 ? d : words.size());
    QString name;
    for (qsizetype i = 1; i < end; ++i)
        name = Globals::RemoveDoubleSpaces(name + QLatin1Char(' ') + Globals::ToTitleCase(words.at(i)));
    name = name.trimmed();
    for (const QChar c : {QChar(u','), QChar(u'.'), QChar(u'('), QChar(u')')})
        name.remove(c);
    e.Name = name;
    e.Surname = Globals::GetSurname(name);
    if (b >= 0) {
        // The birth words stop at a later "died:" or at the line's end. When "died:" stands before
        // "born:", the range is empty and the birth values stay unset.
        const qsizetype to = d > b ? d : (d < 0 ? words.size() : b + 1);
        if (to > b + 1)
            readPart(words, b + 1, to, &e.BirthYear, &e.BirthPlace);
    }
    if (d >= 0)
        readPart(words, d + 1, words.size(), &e.DeathYear, &e.DeathPlace);
    *entry = e;
    return true;
}

QVector<Entry> Read(const QString& cleanedText)
{
    QString text = cleanedText;
    // CR LF goes first, or each pair would give two breaks with an empty line between them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    QVector<Entry> entries;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        Entry e;
        if (ReadLine(line, &e))
            entries << e;
        Yield::maybe();
    }
    return entries;
}

// Halves n down to person 1 and builds the new number on the way back: a father is twice the
// child's number, a mother twice plus 1. With startingSeq 3, number 5 goes by way of 2 to 1, so 3
// becomes 6 and then 13.
qint64 RecalcSeq(qint64 n, qint64 startingSeq)
{
    if (n <= 1)
        return startingSeq;
    if (n % 2 == 1)
        return 2 * RecalcSeq((n - 1) / 2, startingSeq) + 1;
    return 2 * RecalcSeq(n / 2, startingSeq);
}

QString DecodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QHash<QString, QString> named = {
        {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},    {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))},
    };
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    // The matches come from the original text, so a decoded "&" is not read again: "&amp;lt;"
    // gives "&lt;".
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString body = m.captured(1);
        QString replacement = m.captured(0);
        if (body.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = body.at(1).toLower() == QLatin1Char('x') ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok);
            // Control characters, surrogates and other unprintable codes keep their entity text,
            // as unknown names do.
            if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(static_cast<char32_t>(code)))
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (named.contains(body.toLower())) {
            replacement = named.value(body.toLower());
        }
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QString One2Tree(const QString& html, bool* failed)
{
    *failed = false;
    QString text = html;
    text.remove(QLatin1Char('"'));
    const QStringList fragments = text.split(QStringLiteral("><li title="));
    // The text before the first title belongs to no person, so persons begin at fragment 1 and
    // take eight fragments each, of which the first seven are read. With 17 fragments n is 16,
    // which makes two persons.
    const qsizetype n = fragments.size() - 1;
    auto valueOf = [](const QString& fragment) {
        return DecodeEntities(fragment.left(fragment.indexOf(QLatin1String("style="))).trimmed());
    };
    auto yearOf = [](const QString& fragment) { return Globals::toInt(Globals::ToYear(DecodeEntities(fragment))); };
    QStringList lines;
    for (qsizetype offset = 0; offset < n; offset += 8) {
        if (offset + 8 > n) { // the last person lacks fragments
            *failed = true;
            return {};
        }
        const QString given = valueOf(fragments.at(offset + 1));
        const QString surname = valueOf(fragments.at(offset + 2));
        const qint64 born = yearOf(fragments.at(offset + 3));
        const QString birthPlace = valueOf(fragments.at(offset + 4));
        const qint64 died = yearOf(fragments.at(offset + 5));
        const QString deathPlace = valueOf(fragments.at(offset + 6));
        const QString seqFragment = fragments.at(offset + 7);
        // The number stands between the last ">" and the "<" after it: a fragment ending in
        // ">5</span" gives "5</span" and then "5".
        QString seqText = seqFragment.mid(seqFragment.lastIndexOf(QLatin1Char('>')) + 1);
        seqText = seqText.left(seqText.indexOf(QLatin1Char('<')));
        const qint64 seq = Globals::toInt(seqText);
        QString name = Globals::ToTitleCase(given) + QLatin1Char(' ') + Globals::ToTitleCase(surname);
        if (name.trimmed().isEmpty())
            name = QStringLiteral("Private");
        lines << QString::number(seq) + QStringLiteral(".  ") + name + QStringLiteral(" born:  ") + birthPlace +
                     QStringLiteral(",  ") + (born ? QString::number(born) : QString()) + QStringLiteral(" died:  ") +
                     deathPlace + QStringLiteral(",  ") + (died ? QString::number(died) : QString());
        Yield::maybe();
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace AhnentafelText
