#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

#include "import/templates/DataTemplate.h"

// The text forms of an import template. A TemplateLine is nine fields joined by "|"
// (provider, source name, description, input type, table, instructions with "~" for line
// breaks, profile location, column map, header flag "True"/"False"); a template file holds
// one TemplateFileLine, the same with the source's short name as a second field (ten in
// all). Nothing is escaped, so a "|" inside a field cannot be written.
namespace TemplateLines {

constexpr int LineFields = 9;
constexpr int FileLineFields = 10;

// The fields of the line, or none unless it splits at "|" into exactly `fields` fields.
std::optional<QStringList> split(const QString& line, int fields);
// The nine-field line of the template ("~" for every line break of the instructions).
QString toLine(const DataTemplate& t);
// The template of a nine-field line; none for any other field count.
std::optional<DataTemplate> fromLine(const QString& line);
// The first field that holds a "|" (so the line could not be read back), or -1.
int fieldWithSeparator(const QStringList& fields);
// A header flag as read from a line: "TRUE" in any letter case once trailing line breaks
// and blanks are removed, so a flag at the end of a file line still counts.
bool headerFlag(const QString& field);
// Instructions as a line holds them: every line break ("\r\n", "\r", "\n", U+2029) a "~".
QString instructionsToLine(const QString& text);

} // namespace TemplateLines

// The column map "code:col;code:col": field codes of the import field catalogue and
// 1-based field numbers of an ImportLine.
namespace InputColumns {

// One pair as written: both parts as text.
struct Pair
{
    QString code;
    QString column;
};

// The editor's reading: pieces split at ";" (empty ones skipped), each used only when it
// splits at ":" into exactly two parts; the texts as they stand, in map order.
QVector<Pair> pairs(const QString& map);
// The import's reading: the same pieces, both parts read as leading numbers (the column's
// integer part), in map order; a pair whose code is not a whole number is left out, as it
// names no catalogue field.
QVector<std::pair<qint64, qint64>> numericPairs(const QString& map);
// The largest column of 1 or more: the least number of fields an input line must have.
qint64 minimumColumnCount(const QString& map);
// Joins the pairs whose column reads as a number above 0 (Text::leadingNumber; the column
// kept as typed).
QString join(const QVector<Pair>& pairs);

} // namespace InputColumns
