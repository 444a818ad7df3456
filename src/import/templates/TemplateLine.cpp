#include "import/templates/TemplateLine.h"

namespace TemplateLines {

std::optional<QStringList> split(const QString& line, int fields)
{
    return std::nullopt;
}

QString toLine(const DataTemplate& t)
{
    return {};
}

std::optional<DataTemplate> fromLine(const QString& line)
{
    return std::nullopt;
}

int fieldWithSeparator(const QStringList& fields)
{
    return -1;
}

} // namespace TemplateLines

namespace InputColumns {

QVector<Pair> pairs(const QString& map)
{
    return {};
}

QVector<std::pair<qint64, qint64>> numericPairs(const QString& map)
{
    return {};
}

qint64 minimumColumnCount(const QString& map)
{
    return 0;
}

QString join(const QVector<Pair>& pairs)
{
    return {};
}

} // namespace InputColumns
