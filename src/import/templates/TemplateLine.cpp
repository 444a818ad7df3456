/*
 * Converts templates to and from "|" lines, and column maps to and from "code:col" text. Reading a
 * line goes through the exact field count first, so the fixed positions used afterwards exist. The
 * numeric readings of a map build on the one function that cuts it into pairs, so malformed pieces
 * are dropped alike everywhere.
 */
#include "import/templates/TemplateLine.h"

#include "shared/Globals.h"
#include "shared/Text.h"

#include <QRegularExpression>

#include <cmath>

namespace TemplateLines {

std::optional<QStringList> split(const QString& line, int fields)
{
    // Empty fields count: "a||b" has three, so a template with blank fields still splits into the
    // full number.
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() != fields)
        return std::nullopt;
    return parts;
}

QString instructionsToLine(const QString& text)
{
    // The two-character break stands first in the pattern, so "\r\n" becomes one "~" and not two.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n|\\x{2029}|\\x{2028}"));
    QString out = text;
    out.replace(breaks, QStringLiteral("~"));
    return out;
}

QString toLine(const DataTemplate& t)
{
    return QStringList{t.Provider,
                       t.DataSource,
                       t.Description,
                       t.InputType,
                       t.DatabaseTable,
                       instructionsToLine(t.Instructions),
                       t.ProfileLocation,
                       t.InputColumns,
                       Text::boolToText(t.HasHeaderRow)}
        .join(QLatin1Char('|'));
}

bool headerFlag(const QString& field)
{
    // Only the end is trimmed; a blank before the word stays part of the flag.
    qsizetype end = field.size();
    while (end > 0 && field.at(end - 1).isSpace())
        --end;
    return Globals::StringToBoolean(field.left(end));
}

std::optional<DataTemplate> fromLine(const QString& line)
{
    const std::optional<QStringList> f = split(line, LineFields);
    if (!f)
        return std::nullopt;
    DataTemplate t;
    t.Provider = f->at(0);
    t.DataSource = f->at(1);
    t.Description = f->at(2);
    t.InputType = f->at(3);
    t.DatabaseTable = f->at(4);
    // Taken over with its "~" marks; line breaks are not restored here.
    t.Instructions = f->at(5);
    t.ProfileLocation = f->at(6);
    t.InputColumns = f->at(7);
    t.HasHeaderRow = headerFlag(f->at(8));
    return t;
}

int fieldWithSeparator(const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).contains(QLatin1Char('|')))
            return i;
    return -1;
}

} // namespace TemplateLines

namespace InputColumns {

QVector<Pair> pairs(const QString& map)
{
    QVector<Pair> out;
    for (const QString& piece : map.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        // A piece such as "5" or "1:2:3" is dropped without ending the reading of the map.
        if (parts.size() == 2)
            out.push_back({parts.at(0), parts.at(1)});
    }
    return out;
}

QVector<std::pair<qint64, qint64>> numericPairs(const QString& map)
{
    QVector<std::pair<qint64, qint64>> out;
    for (const Pair& p : pairs(map)) {
        // A code such as "8.5" names no catalogue field; truncated it would pass for 8.
        const double code = Text::leadingNumber(p.code);
        if (code != std::trunc(code))
            continue;
        out.push_back({Text::leadingInteger(p.code), Text::leadingInteger(p.column)});
    }
    return out;
}

qint64 minimumColumnCount(const QString& map)
{
    // Every pair counts, also one whose code no reader knows: the line must still be long
    // enough for the map as written.
    qint64 most = 0;
    // For "1:3;2:7" the result is 7. An empty map, or one without a column of 1 or more, gives 0
    // and so demands nothing of a line.
    for (const Pair& p : pairs(map)) {
        const qint64 column = Text::leadingInteger(p.column);
        if (column >= 1 && column > most)
            most = column;
    }
    return most;
}

QString join(const QVector<Pair>& pairs)
{
    QStringList out;
    // Pairs without a usable column vanish: codes 1 and 2 with columns 3 and 0 give "1:3".
    for (const Pair& p : pairs)
        if (Text::leadingNumber(p.column) > 0)
            out << p.code + QLatin1Char(':') + p.column;
    return out.join(QLatin1Char(';'));
}

} // namespace InputColumns
