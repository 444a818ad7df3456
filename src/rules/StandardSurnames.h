#pragma once

#include <QString>
#include <QStringList>

// Standard surnames: one spelling stands for every spelling of a family name. The map of
// spellings (App::MySurnames) is the one read here; table Surnames is its stored copy.
namespace Globals {

// The standard surname of a spelling: the cleaned spelling (FixSurname) as the map knows
// it, or the cleaned spelling itself when the map does not.
QString ToStdSurname(const QString& spelling);
// The other spellings stored with the spelling's standard surname, trimmed, sorted, each
// once; empty when it has none (or the lookup fails, which is reported).
QStringList ToAltSurnames(const QString& spelling);
// Records a new spelling of a standard surname and rewrites table Surnames from the map,
// all or nothing. A known spelling keeps its standard surname; an empty text changes nothing.
void SaveMySurname(const QString& spelling, const QString& standardSurname);
// Adds a spelling the map does not know yet to the map only, both texts trimmed, and sets
// *mapChanged; an empty text or a known spelling changes nothing. The caller saves the map.
void RememberSpelling(const QString& spelling, const QString& standardSurname, bool* mapChanged);

// Fills Ahnentafel.StdSurname of one relative's tree (-1: of every tree); a father whose
// surname begins with the letter of his child's standard surname takes that standard, so
// it carries up the father line. One transaction; a failure is shown after the rollback.
bool AssignStdSurnames(qint64 relativeId);
// True when the current profile's pedigree holds the surname (in title case).
bool isProfileSurname(const QString& surname);
// The same for any spelling, through its standard surname and the spellings it stands for.
bool isSurnameFound(const QString& surname);
// True when the surname (trimmed, title case) or its standard surname is one of the
// group's surnames, in any letter case.
bool isGroupSurnameFound(const QString& surname, const QStringList& groupSurnames);

} // namespace Globals
