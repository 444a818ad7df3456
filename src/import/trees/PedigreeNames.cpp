/*
 * Derives surname data for one profile from the spellings in its pedigree and writes it to the
 * database. UpdateProfileSurnames rebuilds the profile's surname list and adds missing spellings
 * to the shared Surnames rows. SetGroupNames first has StandardizeSurnames write a standard
 * surname to each pedigree entry, then reads those back to name each couple. The pedigree steps
 * rest on its numbering: the father of entry n is 2n and the mother 2n + 1. After an error the
 * remaining writes are skipped and the error is returned, leaving the caller to roll back.
 */
#include "import/trees/PedigreeNames.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "rules/NameRules.h"
#include "rules/StandardSurnames.h"
#include "shared/TextFunctions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

// These run inside the caller's transaction on the main database, so they never yield:
// an event handled meanwhile could write into the transaction.
namespace PedigreeNames {

namespace {

// Compares the whole name without regard to case, so "Unknown" is a marker and a longer name that
// contains it is not. An empty name is no marker, so the caller tests for that itself.
bool isMarker(const QString& standard)
{
    for (const char* m : {"lnu", "unknown", "private"})
        if (standard.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

DbError UpdateProfileSurnames(Database& db, qint64 profileId, const QStringList& surnames, bool* surnamesChanged)
{
    if (surnamesChanged)
        *surnamesChanged = false;
    DbError e = db.exec(QStringLiteral("DELETE FROM ProfileSurnames WHERE ProfileId = ?"), {profileId});
    if (e.failed())
        return e;
    // A pedigree names thousands of spellings of far fewer standard surnames: their Surnames
    // rows (the first of each name) are read in one query and kept up to date here as they
    // are written, and the profile's list, emptied above, holds only what this loop adds.
    struct Spellings
    {
        // -1 means that no Surnames row is known for the name yet; the loop below then inserts
        // one.
        qint64 id = -1;
        QString alternates;
    };
    // Keyed by standard surname and filled before the query, so each name is asked for once
    // however many spellings lead to it.
    QHash<QString, Spellings> known;
    QSet<QString> profileHas;
    QStringList standards;
    standards.reserve(surnames.size());
    QJsonArray wanted;
    for (const QString& surname : surnames) {
        standards << Globals::ToStdSurname(surname);
        if (!known.contains(standards.last())) {
            known.insert(standards.last(), {});
            wanted.append(standards.last());
        }
    }
    // The names travel as one JSON array in a single parameter, so their number does not change
    // the statement or meet the limit on bound values.
    e = db.stream(QStringLiteral("SELECT Id, Surname, Alternate_List FROM Surnames WHERE Surname IN "
                                 "(SELECT value FROM json_each(?)) ORDER BY Id"),
                  {QString::fromUtf8(QJsonDocument(wanted).toJson(QJsonDocument::Compact))}, [&](const StreamRow& r) {
                      Spellings& s = known[r.text(1)];
                      // Rows come in Id order and the first one taken sets the id, so later rows
                      // with the same surname are passed over.
                      if (s.id < 0)
                          s = {r.integer(0), r.text(2)};
                      return true;
                  });
    for (qsizetype i = 0; i < surnames.size() && !e.failed(); ++i) {
        const QString& standard = standards.at(i);
        if (standard.isEmpty() || isMarker(standard))
            continue;
        // The cleaned spelling is what gets listed, while the standard surname is the key. The two
        // lists run in parallel, so index i must mean the same surname in both.
        const QString cleaned = Globals::FixSurname(surnames.at(i));
        // A reference into the hash: what is written to row below is what the next spelling of
        // this surname finds. The loop must not add other keys while it is in use.
        Spellings& row = known[standard];
        if (row.id >= 0) {
            QStringList items;
            bool listed = false;
            for (const QString& item : row.alternates.split(QLatin1Char(','))) {
                if (item.trimmed().isEmpty())
                    continue;
                items << item;
                // With "Smith,Smyth" listed, the spelling "SMYTH" counts as present and nothing is
                // written; "Smythe" would be added and the list sorted again.
                listed = listed || item.trimmed().compare(cleaned, Qt::CaseInsensitive) == 0;
            }
            if (listed) {
                // The spelling is listed already: the row stays as it is.
            } else {
            items << cleaned;
            row.alternates = Globals::ToSortedList(items).join(QLatin1Char(','));
            e = db.exec(QStringLiteral("UPDATE Surnames SET Alternate_List = ? WHERE Id = ?"), {row.alternates, row.id});
            if (surnamesChanged)
                *surnamesChanged = true;
            }
        } else {
            row = {db.insert(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)"),
                             {standard, cleaned}, &e),
                   cleaned};
            if (surnamesChanged)
                *surnamesChanged = true;
        }
        if (e.failed())
            break;
        // Two spellings of one standard surname both reach the Surnames row, but the profile gets
        // the surname once.
        if (profileHas.contains(standard))
            continue;
        profileHas.insert(standard);
        e = db.exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (?, ?)"), {profileId, standard});
    }
    return e;
}

DbError StandardizeSurnames(Database& db, qint64 profileId, bool* mapChanged)
{
    QueryResult r = db.query(QStringLiteral("SELECT Id, Seq, Surname FROM ProfileAhnentafel WHERE ProfileId = ? "
                                            "ORDER BY Seq, Id"),
                             {profileId});
    if (r.failed() || !r.hasRows())
        return r.error;
    QHash<qint64, QString> stored; // Seq -> the standard surname just written
    DbError e;
    for (RowSet& rows = *r.rows; !rows.eof() && !e.failed(); rows.next()) {
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        const QString surname = rows.text(QStringLiteral("Surname"));
        QString standard = Globals::ToStdSurname(surname);
        // Even numbers are fathers. If entry 1 is Smith, entry 2 takes Smith and passes it to 4
        // and 8, while 3 and 5, being mothers, keep their own. Seq order guarantees that seq / 2
        // was handled first; a father whose child is absent keeps his own surname too.
        if (seq != 1 && seq % 2 == 0) {
            const auto child = stored.constFind(seq / 2);
            if (child != stored.cend())
                standard = *child;
        }
        // An "lnu" taken from the child must not hide a known name. If entry 3 is "lnu" and entry
        // 6 is Jones, the inherited value is cleared and the next step gives 6 its own standard
        // surname. An entry whose own surname standardises to "lnu" gets it back there.
        if (standard.compare(QLatin1String("lnu"), Qt::CaseInsensitive) == 0)
            standard.clear();
        if (standard.isEmpty())
            standard = Globals::ToStdSurname(surname);
        Globals::RememberSpelling(surname, standard, mapChanged);
        e = db.exec(QStringLiteral("UPDATE ProfileAhnentafel SET StandardSurname = ? WHERE Id = ?"),
                    {standard, rows.integer(QStringLiteral("Id"))});
        // When a number occurs twice, the entry with the lowest Id is the one that fathers inherit
        // from.
        if (!stored.contains(seq))
            stored.insert(seq, standard);
    }
    return e;
}

DbError SetGroupNames(Database& db, qint64 profileId, bool* mapChanged)
{
    // Has to come before the query below, which reads the StandardSurname values this call writes.
    DbError e = StandardizeSurnames(db, profileId, mapChanged);
    if (e.failed())
        return e;
    QueryResult r = db.query(QStringLiteral("SELECT Id, Seq, Generation, Name, StandardSurname FROM ProfileAhnentafel "
                                            "WHERE ProfileId = ? ORDER BY Seq, Id"),
                             {profileId});
    if (r.failed() || !r.hasRows())
        return r.error;
    struct Entry
    {
        QString standard, name;
    };
    // The parents of an entry come after it in Seq order, so all entries are collected in a first
    // pass and the names are set in a second.
    QHash<qint64, Entry> bySeq; // the first entry of a number counts
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        if (!bySeq.contains(seq))
            bySeq.insert(seq, {rows.text(QStringLiteral("StandardSurname")), rows.text(QStringLiteral("Name"))});
    }
    // The first pass left the rows at their end; without going back to the start the second loop
    // would do nothing.
    r.rows->first();
    for (RowSet& rows = *r.rows; !rows.eof() && !e.failed(); rows.next()) {
        // The entry is passed over, so its GrpName keeps the value it had.
        if (rows.integer(QStringLiteral("Generation")) >= 16)
            continue;
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        // For entry 3 the parents are 6 and 7. Either may be absent, so an iterator is followed
        // only where its flag is true.
        const auto father = bySeq.constFind(2 * seq);
        const auto mother = bySeq.constFind(2 * seq + 1);
        const bool hasFather = father != bySeq.cend(), hasMother = mother != bySeq.cend();
        const QString group = Globals::CoupleGroupName(hasFather, hasFather ? father->standard : QString(), hasMother,
                                                       hasMother ? mother->standard : QString(),
                                                       hasMother ? mother->name : QString());
        e = db.exec(QStringLiteral("UPDATE ProfileAhnentafel SET GrpName = ? WHERE Id = ?"),
                    {Globals::NoQuote(group), rows.integer(QStringLiteral("Id"))});
    }
    return e;
}

} // namespace PedigreeNames
