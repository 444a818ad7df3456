/*
 * Splits import lines into fields and hands them out by a template's column map.
 */
#include "import/pipeline/ImportFields.h"

namespace ImportFields {

QStringList Split(const QString& line)
{
    // Empty fields are kept, so in "a~~c" the c stays in column 3.
    return line.split(QLatin1Char('~'));
}

QString At(const QStringList& fields, qint64 column)
{
    if (column < 1 || column > fields.size())
        return {};
    return fields.at(static_cast<qsizetype>(column - 1));
}

bool WalkMapped(const QVector<std::pair<qint64, qint64>>& columns, const QStringList& fields,
                const std::function<bool(qint64 code)>& reads,
                const std::function<bool(qint64 code, const QString& field)>& take)
{
    for (const auto& [code, column] : columns) {
        if (!reads(code))
            continue;
        if (column < 1)
            return false;
        // Stopping here still returns true; the caller must note its own reason.
        if (!take(code, At(fields, column)))
            break;
    }
    return true;
}

} // namespace ImportFields
