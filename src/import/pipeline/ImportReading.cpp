/*
 * Prepares raw input lines for the import loops and picks the import kind from a template's table
 * name. ShapeLines drives the line work: it drops the header row, then for segment matches applies
 * the rewrite that suits the template's source, turning names, kits and links into "~" columns.
 * The site addresses come from the settings, with built-in defaults, and are passed in by the
 * caller.
 */
#include "import/pipeline/ImportReading.h"

#include "import/templates/DataTemplate.h"
#include "shared/TextFunctions.h"

#include <QSettings>

namespace ImportReading {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The first occurrence of `what`, in any letter case, replaced by `with`.
void replaceFirst(QString& text, const QString& what, const QString& with)
{
    // An empty text would be found at position 0; ReadComparingKits passes an empty kit when a
    // part has no bracket.
    if (what.isEmpty())
        return;
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

QString site(const char* key, const QString& fallback)
{
    QString value = QSettings().value(QLatin1String(key), fallback).toString().trimmed();
    // The link prefixes start with their own slash, so a trailing one here would double it and the
    // prefix would no longer match. A value of nothing but slashes ends up empty and gives the
    // fallback.
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString DefaultM23MainSite()
{
    return QStringLiteral("https://www.23andme.com");
}

QString DefaultM23MemberSite()
{
    return QStringLiteral("https://you.23andme.com");
}

QString M23MainSite()
{
    return site("M23MainSite", DefaultM23MainSite());
}

QString M23MemberSite()
{
    return site("M23MemberSite", DefaultM23MemberSite());
}

QString ProfileLinkPrefix(const QString& mainSite)
{
    return mainSite + QStringLiteral("/user/?profile=");
}

QString CompareLinkPrefix(const QString& memberSite)
{
    return memberSite + QStringLiteral("/tools/compare/match/?remote_id=");
}

Globals::eImportType ImportTypeFor(const QString& databaseTable)
{
    using Globals::eImportType;
    if (same(databaseTable, "DNA Segments") || same(databaseTable, "DNA Matches"))
        return eImportType::Matches;
    if (same(databaseTable, "Relatives"))
        return eImportType::Relatives;
    if (same(databaseTable, "Triangulations"))
        return eImportType::Triangulations;
    if (same(databaseTable, "ICWs"))
        return eImportType::ICWs;
    if (same(databaseTable, "Ahnentafel"))
        return eImportType::Ahnentafels;
    // Any other table name gives None; RelativeTriangulations is never chosen here.
    return eImportType::None;
}

void DropHeaderRow(QStringList& lines, const DataTemplate& t)
{
    // Each call removes a line, so shaping the same list twice would lose a data row.
    if (t.HasHeaderRow && !lines.isEmpty())
        lines.removeFirst();
}

bool Uses23andMeRewrite(const DataTemplate& t)
{
    return same(t.DataSource, "23andMe") && (same(t.Provider, "23andMe") || same(t.Provider, "DNAGedcom"));
}

bool UsesGedMatchRewrite(const DataTemplate& t)
{
    return same(t.DataSource, "GedMatch");
}

QString Rewrite23andMeLine(const QString& line, const QString& mainSite, const QString& memberSite)
{
    QString out = line;
    // Only the first match of each separator becomes a column break: "Ann vs Bob~7" turns into
    // "Ann~Bob~7", while a second " vs " stays in its field.
    replaceFirst(out, QStringLiteral(" / "), QStringLiteral("~"));
    replaceFirst(out, QStringLiteral(" vs "), QStringLiteral("~"));
    // Cutting the prefix leaves just the id that followed it in the link.
    replaceFirst(out, ProfileLinkPrefix(mainSite), QString());
    replaceFirst(out, CompareLinkPrefix(memberSite), QString());
    return out;
}

void ReadComparingKits(const QString& line, QStringList& kits, QStringList& names)
{
    QString rest = line;
    replaceFirst(rest, QStringLiteral("Comparing Kit"), QString());
    // For "Comparing Kit A1 (*Ann) and Kit B2 (Bob)" the parts are " A1 (*Ann)" and " B2 (Bob)",
    // which give kits A1 and B2 and names Ann and Bob. A part without a bracket gives an empty kit
    // and keeps its whole text as the name.
    const QStringList parts = rest.split(QStringLiteral(" and Kit"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    for (const QString& part : parts) {
        const qsizetype open = part.indexOf(QLatin1Char('('));
        const QString kit = open >= 0 ? part.left(open).trimmed() : QString();
        QString name = part;
        replaceFirst(name, kit, QString());
        for (const char* mark : {"(", "*", ")"})
            replaceFirst(name, QLatin1String(mark), QString());
        kits << kit;
        names << name.trimmed();
    }
}

void RewriteGedMatchKits(QStringList& lines, QStringList& kits, QStringList& names)
{
    for (QString& line : lines) {
        if (Globals::StartsWith(line, QStringLiteral("Comparing Kit")))
            ReadComparingKits(line, kits, names);
        // Once one heading has given two kits, the heading itself and the lines after it get four
        // columns in front, as in "A1~Ann~B2~Bob~" and then the line. Lines before the heading
        // stay as they are.
        if (kits.size() == 2 && names.size() == 2)
            line = kits.at(0) + QLatin1Char('~') + names.at(0) + QLatin1Char('~') + kits.at(1) + QLatin1Char('~') +
                   names.at(1) + QLatin1Char('~') + line;
    }
    // Emptied so that the next call with these lists does not start with this input's kits.
    kits.clear();
    names.clear();
}

void ShapeLines(QStringList& lines, const DataTemplate& t, Globals::eImportType kind, QStringList& kits,
                QStringList& names, const QString& mainSite, const QString& memberSite)
{
    DropHeaderRow(lines, t);
    if (kind != Globals::eImportType::Matches)
        return;
    if (Uses23andMeRewrite(t)) {
        for (QString& line : lines)
            line = Rewrite23andMeLine(line, mainSite, memberSite);
    } else if (UsesGedMatchRewrite(t)) {
        RewriteGedMatchKits(lines, kits, names);
    }
}

} // namespace ImportReading
