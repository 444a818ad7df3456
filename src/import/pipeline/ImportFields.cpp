#include "import/pipeline/ImportFields.h"

namespace ImportFields {

QStringList Split(const QString& line)
{
    return line.split(QLatin1Char('~'));
}

QString At(const QStringList& fields, qint64 column)
{
    if (column < 1 || column > fields.size())
        return {};
    return fields.at(static_cast<qsizetype>(column - 1));
}

} // namespace ImportFields
