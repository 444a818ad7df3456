#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

// Reading the fields of import lines, shared by every import loop. Numbers are read with
// Text::leadingNumber / Text::leadingInteger and column maps with InputColumns::numericPairs.
namespace ImportFields {

// The fields of an ImportLine (joined by "~").
QStringList Split(const QString& line);
// Field `column` counted from 1, or "" when the line has fewer fields (or column < 1).
QString At(const QStringList& fields, qint64 column);

// Walks a line's mapped fields in map order: pairs whose code the import does not read are
// passed over; take gets each other code with its field and returns false to stop the walk.
// False when a pair the import reads names a column below 1 (the template is bad for this
// line); the walk stops there.
bool WalkMapped(const QVector<std::pair<qint64, qint64>>& columns, const QStringList& fields,
                const std::function<bool(qint64 code)>& reads,
                const std::function<bool(qint64 code, const QString& field)>& take);

} // namespace ImportFields
