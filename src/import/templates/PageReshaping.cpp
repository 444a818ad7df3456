/*
 * Turns pasted web text into import lines in stages that rely on one another: line breaks become
 * CR, the clean-up works on that CR text and makes the separators "~", and the cut splits at CR.
 * Only then are page titles looked for, in the cleaned text. The segment page reader carries the
 * chromosome of the last heading from line to line, so the lines must stay in page order.
 */
#include "import/templates/PageReshaping.h"

#include "shared/TextFunctions.h"

namespace PageReshaping {

namespace {

const QChar CR(u'\r');

QString removeFirst(QString text, QLatin1String part)
{
    const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.remove(at, part.size());
    return text;
}

QString replaceFirst(QString text, QChar from, QChar to)
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text[at] = to;
    return text;
}

// The chromosome a heading's remainder names: 1 to 23, "X" being 23; 0 when it names none.
int chromosomeOf(const QString& remainder)
{
    if (remainder.startsWith(QLatin1Char('X'), Qt::CaseInsensitive) &&
        (remainder.size() == 1 || !remainder.at(1).isLetterOrNumber()))
        return 23;
    const qint64 number = Globals::toInt(remainder);
    return number >= 1 && number <= 23 ? int(number) : 0;
}

} // namespace

QString NormaliseLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == CR) {
            out += CR;
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += CR;
        } else {
            out += c;
        }
    }
    return out;
}

QString CleanUp(const QString& text)
{
    QString out = text;
    // Takes the grouping out of numbers, "12,345,678" becoming "12345678"; commas in names go as
    // well.
    out.remove(QLatin1Char(','));
    out.replace(QLatin1String(" / "), QLatin1String("\t"));
    out.replace(QLatin1Char('\t'), QLatin1Char('~'));
    // Needs CR as the only line break. A cell broken as "A1", CR, "(Sam)" becomes "A1 (Sam)", the
    // form SegmentMatchingLines takes apart.
    out.replace(QString(CR) + QLatin1Char('('), QStringLiteral(" ("));
    return out;
}

QStringList SplitLines(const QString& cleanedText)
{
    if (cleanedText.isEmpty())
        return {};
    return cleanedText.split(CR);
}

QStringList SegmentMatchingLines(const QStringList& lines)
{
    static const QLatin1String heading("Matching segments on Chromosome");
    QStringList out;
    int chromosome = 0;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('~'));
        if (fields.size() < 4)
            continue;
        if (Globals::Contains(fields.at(3), heading)) {
            // A heading that names no chromosome ends the previous one's rows, so none of
            // its segments can be stored under a wrong chromosome.
            chromosome = chromosomeOf(removeFirst(fields.at(3), heading).trimmed());
            continue;
        }
        if (chromosome == 0)
            continue;

        // "A1 (Sam)" is cut at the "(" into kit "A1" and name "Sam". With several "(" the name is
        // what follows the last one, and the rest is joined into the kit.
        QString kitCell = fields.at(2);
        kitCell.replace(QLatin1Char('('), QLatin1Char('\t'));
        kitCell.remove(QLatin1Char(')'));
        QStringList parts = kitCell.split(QLatin1Char('\t'));
        if (parts.size() < 2)
            continue;
        const QString name = parts.takeLast().trimmed();
        const QString kit = parts.join(QString()).trimmed();
        const QString chr = QString::number(chromosome);

        // One cell can hold several segments, each ending in ")". "100-200 (7.5 cM)" gives
        // "100-200 (7.5 cM", then "100-200 -7.5", then the values 100, 200 and 7.5. The empty
        // piece after the last ")" has too few values and is skipped.
        for (const QString& piece : fields.at(3).split(QLatin1Char(')'))) {
            const QString segment = replaceFirst(removeFirst(piece, QLatin1String(" cM")), QLatin1Char('('), QLatin1Char('-'));
            const QStringList values = segment.split(QLatin1Char('-'));
            if (values.size() < 3)
                continue;
            out << QStringList{kit, name, chr, values.at(0).trimmed(), values.at(1).trimmed(), values.at(2).trimmed()}.join(
                QLatin1Char('~'));
        }
    }
    return out;
}

Result Reshape(const QString& pasted, const QString& matchSource)
{
    Result result;
    result.text = CleanUp(NormaliseLineBreaks(pasted));
    result.lines = SplitLines(result.text);
    if (matchSource.compare(QLatin1String("GedMatch"), Qt::CaseInsensitive) != 0)
        return result;
    // Tested before the segment title, so a page holding both titles keeps its lines as cut.
    if (Globals::Contains(result.text, QStringLiteral("GEDmatch Segment Triangulation")))
        return result;
    if (Globals::Contains(result.text, QStringLiteral("Chromosome Segment Matching")))
        result.lines = SegmentMatchingLines(result.lines);
    return result;
}

} // namespace PageReshaping
