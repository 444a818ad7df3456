#pragma once

#include "import/pipeline/ImportJob.h"

#include <QString>
#include <QStringList>

class DataTemplate;

// The shaping of the lines an import has read (ImportLines, fields joined by "~") into the
// form the import loops read: the header row dropped and the line shapes of a few
// companies' exports rewritten into plain lines. Nothing here touches a widget, so the
// main window's start of an import calls these and tests call them directly.
namespace ImportReading {

// The scheme and host of the 23andMe web sites whose links the exports carry. They are
// settings of the program ("M23MainSite", "M23MemberSite"); a trailing "/" is ignored.
QString DefaultM23MainSite();
QString DefaultM23MemberSite();
QString M23MainSite();
QString M23MemberSite();

// The link prefixes a 23andMe line loses, so that a link field keeps only its id.
QString ProfileLinkPrefix(const QString& mainSite);
QString CompareLinkPrefix(const QString& memberSite);

// The import kind a template's DatabaseTable stands for, in any letter case ("DNA Matches"
// counts as "DNA Segments"); None for a table the pipeline does not know.
Globals::eImportType ImportTypeFor(const QString& databaseTable);

// Removes the first line when the template says its input starts with a header row.
void DropHeaderRow(QStringList& lines, const DataTemplate& t);

// Which segment rewrite a template gets: the 23andMe one for source "23andMe" from the
// providers "23andMe" or "DNAGedcom", the kit one for source "GedMatch".
bool Uses23andMeRewrite(const DataTemplate& t);
bool UsesGedMatchRewrite(const DataTemplate& t);

// One 23andMe line: the first " / " and the first " vs " become field separators, and the
// first profile-link and the first compare-link prefix are removed; letter case ignored.
QString Rewrite23andMeLine(const QString& line, const QString& mainSite, const QString& memberSite);

// The kits and names of a "Comparing Kit A (Name) and Kit B (Name)" line, appended to the
// lists. A part without "(" gives an empty kit.
void ReadComparingKits(const QString& line, QStringList& kits, QStringList& names);

// The GEDmatch kit rewrite: from the first "Comparing Kit" line on, while exactly two kits
// and two names have been read, each line gets kit 1, name 1, kit 2, name 2 in front. The
// working lists are emptied when it ends. No line is added or removed.
void RewriteGedMatchKits(QStringList& lines, QStringList& kits, QStringList& names);

// Everything a start of an import does to the lines read, for the kind: the header row
// dropped and, for segment imports only, the company rewrite of the template.
void ShapeLines(QStringList& lines, const DataTemplate& t, Globals::eImportType kind, QStringList& kits,
                QStringList& names, const QString& mainSite, const QString& memberSite);

} // namespace ImportReading
