#pragma once

#include <QString>
#include <QStringList>

// Reading the fields of import lines, shared by every import loop. Numbers are read with
// Text::leadingNumber / Text::leadingInteger and column maps with InputColumns::numericPairs.
namespace ImportFields {

// The fields of an ImportLine (joined by "~").
QStringList Split(const QString& line);
// Field `column` counted from 1, or "" when the line has fewer fields (or column < 1).
QString At(const QStringList& fields, qint64 column);

} // namespace ImportFields
