#pragma once

#include "rules/NameRules.h" // the other ToGeneration, of a number

#include <QString>
#include <QStringList>

// Ancestors by their Ahnentafel numbers: the profile's pedigree (ProfileAhnentafel) and the
// relatives' trees (Ahnentafel). These read only.
namespace Globals {

// The Name of the current profile's pedigree entry at seq; "" without a profile or entry.
QString GetAncestorName(qint64 seq);
QString ReturnAncestorName(qint64 seq);
// The Name of the relative's tree entry at sequence; "" when there is none.
QString GetAhnentafelName(qint64 relativeId, qint64 sequence);
// The generation of the profile's pedigree entry that carries the couple group name (in
// any letter case): that of the couple's child. -1 when no entry carries it.
qint64 ToGeneration(const QString& groupName, qint64 profileId);
// The distinct surnames of the pedigree entry with that row Id and of every ancestor the
// walk up its pedigree reaches (a missing parent ends its branch), trimmed and sorted.
QStringList ToAncestorSurnames(qint64 ancestorRowId);

} // namespace Globals
