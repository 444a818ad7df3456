#pragma once

#include <QColor>
#include <QString>

namespace Globals {

// Writes the GroupNames row of the group: inserts it when missing, else updates it. The
// MRCA names are cut before their first "(" and trimmed. False after a reported error.
bool UpdateGroup(const QString& groupName, const QColor& colour, const QString& surnameList,
                 const QString& paternalMRCA, const QString& maternalMRCA);

} // namespace Globals
