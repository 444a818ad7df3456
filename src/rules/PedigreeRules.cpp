/*
 * Works on Ahnentafel numbers, where halving a number gives the child, and on the texts kept with
 * pedigree entries. Side and X flags start at the root and pass upward one generation at a time,
 * so a child's flags must be known before its parents'. The functions keep no state between calls.
 */
#include "rules/PedigreeRules.h"

#include "rules/NameRules.h"

#include <QRegularExpression>

namespace Globals {

PedigreeFlags RootFlags(const QString& sex)
{
    PedigreeFlags f;
    f.isPaternal = f.isMaternal = true;
    if (sex == QLatin1String("M")) {
        f.isXM = true;
    } else if (sex == QLatin1String("F")) {
        f.isXM = f.isXP = true;
    }
    return f;
}

PedigreeFlags ParentFlags(qint64 n, const PedigreeFlags& child, const QString& childSex)
{
    PedigreeFlags f;
    if (n == 2) {
        f.isPaternal = true;
    } else if (n == 3) {
        f.isMaternal = true;
    } else {
        f.isPaternal = child.isPaternal;
        f.isMaternal = child.isMaternal;
    }
    // The side test narrows what a daughter's father received: for a female root, 2 holds both X
    // flags, but his mother 5 is paternal and keeps only isXP.
    if (n % 2 == 1) {
        f.isXM = f.isMaternal && child.isXM;
        f.isXP = f.isPaternal && child.isXP;
    } else if (childSex == QLatin1String("F")) {
        f.isXM = child.isXM;
        f.isXP = child.isXP;
    }
    return f;
}

bool IsAncestorOf(qint64 n, qint64 s)
{
    // Without this guard a negative s would loop forever, since n stays at 0 once halved that far.
    if (s < 1)
        return false;
    // Halving comes before the first comparison, so n is not its own ancestor; 13 goes to 6, then
    // 3.
    for (n /= 2; n >= s; n /= 2)
        if (n == s)
            return true;
    return false;
}

bool IsOnDirectLine(qint64 n, qint64 s)
{
    if (n < 1)
        return false;
    for (; s >= 1; s /= 2)
        if (n == s)
            return true;
    return false;
}

QString PedigreeEventSummary(const QString& birthDate, const QString& birthPlace, const QString& deathDate,
                             const QString& deathPlace, const SummaryNames& names)
{
    const QString crlf = QStringLiteral("\r\n");
    // IsPedigreeSummary recognises this opening "Birth: ", so the two must change together.
    QString s = QStringLiteral("Birth: ") + birthDate + QStringLiteral(" in ") + birthPlace + crlf +
                QStringLiteral("Death: ") + deathDate + QStringLiteral(" in ") + deathPlace + crlf + crlf;
    if (names.hasFather)
        s += QStringLiteral("Father:  ") + names.father + crlf;
    if (names.hasMother)
        s += QStringLiteral("Mother:  ") + names.mother + crlf;
    if (names.hasSpouse)
        s += QStringLiteral("Spouse:  ") + names.spouse;
    return s;
}

bool IsPedigreeSummary(const QString& summary)
{
    return summary.isEmpty() || summary.startsWith(QLatin1String("Birth: "));
}

QString RewriteMrcaName(const QString& stored, const QString& groupName, bool* changed)
{
    *changed = false;
    // "John Smith (5)" with group name "Smith-Jones" gives p = 11, and the tail from 10 keeps the
    // blank: "Smith-Jones (5)".
    const qsizetype p = stored.indexOf(QLatin1Char('('));
    if (p < 0 || groupName.isEmpty())
        return stored;
    *changed = true;
    // The tail of (length - p + 1) characters: from one before the "(" to the end.
    return groupName + (p == 0 ? stored : stored.mid(p - 1));
}

QString PastedEntryName(const QString& fullName, const QString& surname)
{
    QString given = fullName;
    if (!surname.isEmpty()) {
        // The apostrophe counts as part of a word, so "Brien" is not cut out of "O'Brien".
        const QRegularExpression word(QStringLiteral("(?<![\\w'])") + QRegularExpression::escape(surname) +
                                          QStringLiteral("(?![\\w'])"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        qsizetype last = -1, length = 0;
        for (auto it = word.globalMatch(fullName); it.hasNext();) {
            const auto m = it.next();
            last = m.capturedStart();
            length = m.capturedLength();
        }
        if (last >= 0)
            given.remove(last, length);
    }
    return surname + QStringLiteral(", ") + given.simplified();
}

QString SurnameOfStoredName(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // Trimming first keeps a leading blank from yielding an empty first word.
    QString part = comma >= 0 ? name.left(comma) : name.trimmed().section(QLatin1Char(' '), 0, 0);
    return FixSurname(part);
}

} // namespace Globals
