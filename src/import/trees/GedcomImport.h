#pragma once

#include "import/trees/GedcomRecords.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <memory>

class Database;
class RowSet;
struct DbError;

namespace GedcomText {
struct Result;
}

// The work of the GEDCOM import without its window: the GEDCOM working database (an
// in-memory database without a key, made anew for every file), the reader that fills it,
// the person list, and the save road that marks the chosen person's pedigree and makes
// it a profile's numbered pedigree in the main database.
//
// Each pass over the working database runs in one transaction with prepared statements;
// the main-database part of a save (old rows removed, the profile's GEDCOM number, the
// copy with its surnames, the conversion) is one transaction: a failure leaves the
// profile's pedigree as it was.
class GedcomImport
{
public:
    GedcomImport();
    ~GedcomImport();

    // One row of the person list.
    struct PersonRow
    {
        qint64 Id = -1;   // the row tag: the person's Ancestors.Id in the working database
        QString Name;     // "Surname, Given names" as the privacy filter shows it
        QString Born;     // "b. " and the last word of the birth date
        QString Side;     // "1" maternal only, "0" both sides, "2" otherwise
    };

    // --- reading ---
    // Replaces the working database by a new, empty one with its tables. False with the
    // message ("In Memory Database: " and the error) when it cannot be made.
    bool NewDatabase(QString* message);
    bool CreateTables(QString* message);
    // The kind of a line: 1 family head, 2 person head, 3 husband, 4 wife, 5 marriage,
    // 6 child, 7 name, 8 sex, 9 birth, 10 death, 11 residence, 12 date, 13 place,
    // 14 given name, 15 surname, 0 any other.
    static qint64 GetType(const QString& line);
    // Reads the lines (CONC and CONT joined into their line first), writes every person
    // through AddAncestor and returns the families. The lines are emptied.
    QVector<Family> Step1(QStringList& lines);
    // Writes one person and its residences; a second person of the same number is left
    // out (false).
    bool AddAncestor(Individual& person);
    void Step2(const QVector<Family>& families);
    // Refills AncestorList, sorted by name; false (list unchanged) when nothing is read.
    bool LoadAncestors();
    // The one query function of the working database: none when it is missing or the
    // query fails, silently.
    std::unique_ptr<RowSet> GetData(const QString& sql, const QVariantList& params = {});
    std::unique_ptr<RowSet> GetAncestor(qint64 gedcomId);

    // The whole load of a decoded file: a new working database, Step1, Step2, the list.
    // The notes of the decoding and the reading are in Notes afterwards. False (and the
    // message) when the working database could not be made or written.
    bool Load(GedcomText::Result& text, QString* message);

    // --- saving ---
    // The save road for person aId of the working database into profile pId. False after
    // a failure, which has been reported (main-database errors through
    // Globals::myDatabaseException) and rolled back.
    bool Save(qint64 profileId, qint64 personId);

    // The steps, in the order Save runs them; public for the window and the tests.
    // Marks the pedigree of aId for pId in the working database, every row starting from
    // its load values; root is the root's GEDCOM number, or -1 when there is no such person.
    // Save marks in memory instead (the same walk) and leaves the working rows as loaded.
    DbError MarkAncestors(qint64* root);
    static QString AddEvent(Globals::eEventType kind, const QString& a, const QString& b);
    // Marks the pedigree of aId in memory, gives each marked person its spouse and
    // marriage and its event summary, and collects those of generation 15 or less into
    // Rows; one read of each working table.
    DbError CollectPedigree(qint64* root);
    // On the main database, inside the caller's transaction.
    DbError DeleteAncestors(Database& main);
    // The collected rows as pId's staging rows, each with the number its conversion gives
    // it, and pId's numbered pedigree made from them; then the profile's surnames.
    DbError SaveAncestorsToDisk(Database& main, bool* surnamesChanged);
    // Converts every root left in the staging table into its profile's pedigree (only the
    // given profile's roots when one is given; none of exceptProfileId's).
    static DbError UpgradeAncestors(Database& main, qint64 profileId = -1, qint64 exceptProfileId = -1);
    // One staging row of the main database, as the conversion reads it.
    struct StagingRow
    {
        qint64 Id = -1, ProfileId = -1, GedcomId = -1, FatherId = -1, MotherId = -1, Generation = -1;
        QString Surname, Given_Name, Sex, Birth_Date, Birth_Location, Marriage_Date, Marriage_Location, Death_Date,
            Death_Location, Event_Summary;
        bool isMaternal = false, isPaternal = false, isXM = false, isXP = false;
    };
    static StagingRow ReadStagingRow(const RowSet& row);
    // The pedigree entry of a staging row numbered seq, in the column order of the insert.
    static QVariantList SetRowValues(const StagingRow& row, qint64 seq);

    std::unique_ptr<Database> inMemoryDB;
    qint64 pId = -1;
    qint64 aId = -1;
    QVector<QVariantList> Rows; // the staging rows CollectPedigree took, SeqNum left out
    QVector<PersonRow> AncestorList;
    QStringList Notes;
    // What the last save has to say besides its success: the persons found among their own
    // ancestors, whose loop was left out of the stored pedigree.
    QStringList SaveNotes;

private:
    DbError resetMarks();
    // Inserts the numbered pedigree of the staged rows from the root, depth first with the
    // mother's line before the father's, and gives each row the last number it took.
    static DbError numberPedigree(Database& main, const QVector<StagingRow>& rows, int rootIndex,
                                  QVector<qint64>* seqNum);
    QSet<qint64> m_written;             // GEDCOM numbers already in the working database
    QHash<QString, QString> m_surnames; // surname as read -> as cleaned
    int m_dropped = 0;
    bool m_anyMarked = false; // the last collect found rows of the profile
    bool m_marksWritten = false; // MarkAncestors wrote marks into the working rows
    QString m_writeError;     // the first failure of a working-database write
};
