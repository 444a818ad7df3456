#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
struct DbError;

// A pasted numbered pedigree list: one person per line, the number first, the name, then
// "born:" and the birth words, then "died:" and the death words.
namespace AhnentafelText {

// One accepted line.
struct Entry
{
    qint64 Number = 0; // the person's number in the pasted list
    QString Name;      // title case, without "," "." "(" ")"
    QString Surname;   // of the name; "" when none is found
    qint64 BirthYear = -1;
    QString BirthPlace; // as pasted, not yet normalised
    qint64 DeathYear = -1;
    QString DeathPlace;
};

// The clean-up of the pasted text, shown back to the user: quotes, "*", "/" and "?" become
// blanks, tabs and non-breaking blanks too, runs of blanks one blank, "United States (of
// America)" becomes "USA", "birth:" "born:" and "death:" "died:".
QString Clean(const QString& text);
// Splits at every line break (CR LF, LF, CR, U+2029) and reads each line; a line without
// a number of 1 to 32767 first is skipped.
QVector<Entry> Read(const QString& cleanedText);
bool ReadLine(const QString& line, Entry* entry);
// The target number of pasted number n when pasted person 1 becomes startingSeq.
qint64 RecalcSeq(qint64 n, qint64 startingSeq);

// The lines of a copied One2Tree page (its HTML), joined by CR LF; empty when the page has
// no person. failed is set when the fragments do not form whole persons.
QString One2Tree(const QString& html, bool* failed);
// Decodes the HTML entities of a text (named ones of the page, decimal and hex ones).
QString DecodeEntities(const QString& text);

} // namespace AhnentafelText

// The row a pedigree import hands to its target, in the target's terms.
struct AhnentafelRow
{
    qint64 Seq = 0;
    QString Name;             // title case
    QString Surname;          // title case
    QString StandardSurname;  // of the surname
    qint64 BirthYear = -1;    // -1 none
    QString BirthPlace;       // normalised
    qint64 DeathYear = -1;
    QString DeathPlace;
};

// What the Ahnentafel import writes into: the profile's pedigree on the Ancestors page, or
// the tree of the relative shown on the Relative page. The import reads every line first;
// then RemoveAncestors, the rows and Store run in one transaction on the main database,
// so a failure (or a paste without one usable line) keeps the old entries. Those three
// run inside the transaction and must not yield to the event loop.
class AhnentafelTarget
{
public:
    virtual ~AhnentafelTarget() = default;
    // Removes the entries the import replaces: for startingSeq 1 (or less) the whole tree,
    // otherwise the selected entry and every entry of its ancestor lines.
    virtual DbError RemoveAncestors(Database& db, qint64 startingSeq) = 0;
    // Empties the target's list and takes the new rows into it.
    virtual void ClearList() = 0;
    virtual void AddRow(const AhnentafelRow& row) = 0;
    // Stores the list.
    virtual DbError Store(Database& db, qint64 startingSeq) = 0;
    // After the commit: summaries, group names, reloads.
    virtual void Stored() {}
    // The relative's surname, ancestor and location lists rebuilt and the relative shown
    // again (the window's "Set Family Comparison Lists to Ahnentafel Values").
    virtual void UpdateRelativeLists() {}
};
