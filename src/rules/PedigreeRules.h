#pragma once

#include <QString>

// What a pedigree entry's Ahnentafel number tells: its child, its line, its side and X
// flags, and the texts the pedigree derives from its entries. Widget- and database-free.
namespace Globals {

// The side and X-inheritance flags of one pedigree entry.
struct PedigreeFlags
{
    bool isPaternal = false;
    bool isMaternal = false;
    bool isXM = false;
    bool isXP = false;
};

// The profile person entered by hand or from a pasted list: both sides; isXM, and isXP
// too for a woman; a sex other than "M" or "F" carries no X flag.
PedigreeFlags RootFlags(const QString& sex);
// A parent n (2 or more) of a stored child: 2 is the father's side, 3 the mother's, any
// other number the child's sides. A mother takes each X flag of her side from the child;
// a father takes both of a daughter's and none of a son's.
PedigreeFlags ParentFlags(qint64 n, const PedigreeFlags& child, const QString& childSex);

// The child of n: n div 2.
inline qint64 ChildOf(qint64 n)
{
    return n / 2;
}
// True when n, halved one or more times, reaches s (n is an ancestor of s); never for s < 1.
bool IsAncestorOf(qint64 n, qint64 s);
// n is s or one of its ancestors.
inline bool IsInBranch(qint64 n, qint64 s)
{
    return s >= 1 && (n == s || IsAncestorOf(n, s));
}
// n lies on the line from s down to the profile person (s, its child, ..., 1).
bool IsOnDirectLine(qint64 n, qint64 s);

// The summary of a pedigree entry: birth and death lines, an empty line, then the father,
// the mother and the spouse where the pedigree holds them; lines end CR LF, the spouse
// line (the last) has none.
struct SummaryNames
{
    bool hasFather = false, hasMother = false, hasSpouse = false;
    QString father, mother, spouse;
};
QString PedigreeEventSummary(const QString& birthDate, const QString& birthPlace, const QString& deathDate,
                             const QString& deathPlace, const SummaryNames& names);
// Summaries that the pedigree rebuild may rewrite: empty ones and its own form. A
// GEDCOM import's summary (of another form) is kept.
bool IsPedigreeSummary(const QString& summary);

// An MRCA name of a segment with its name part replaced by the group's: the group's name
// followed by the stored tail that starts one character before the first "(" (the whole
// stored name when it begins with "("). A stored name without "(" or a group without a
// name for that side keeps the stored name (changed false).
QString RewriteMrcaName(const QString& stored, const QString& groupName, bool* changed);

// The stored name of a pasted entry: the surname, ", " and the full name without its last
// whole-word occurrence of the surname (ignoring case), trimmed.
QString PastedEntryName(const QString& fullName, const QString& surname);
// The surname of a name typed in the stored form: the text before the first comma (the
// first word when there is none), cleaned by FixSurname.
QString SurnameOfStoredName(const QString& name);

} // namespace Globals
