#include "import/trees/PedigreeNames.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/Groups.h"
#include "rules/NameRules.h"
#include "rules/StandardSurnames.h"
#include "shared/TextFunctions.h"

#include <QHash>

// These run inside the caller's transaction on the main database, so they never yield:
// an event handled meanwhile could write into the transaction.
namespace PedigreeNames {

namespace {

bool isMarker(const QString& standard)
{
    for (const char* m : {"lnu", "unknown", "private"})
        if (standard.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

DbError UpdateProfileSurnames(Database& db, qint64 profileId, const QStringList& surnames)
{
    DbError e = db.exec(QStringLiteral("DELETE FROM ProfileSurnames WHERE ProfileId = ?"), {profileId});
    for (const QString& surname : surnames) {
        if (e.failed())
            break;
        const QString standard = Globals::ToStdSurname(surname);
        if (standard.isEmpty() || isMarker(standard))
            continue;
        const QString cleaned = Globals::FixSurname(surname);
        QueryResult row = db.query(
            QStringLiteral("SELECT Id, Alternate_List FROM Surnames WHERE Surname = ? ORDER BY Id LIMIT 1"), {standard});
        if (row.failed())
            return row.error;
        if (row.hasRows()) {
            QStringList items;
            bool listed = false;
            for (const QString& item : row.rows->text(QStringLiteral("Alternate_List")).split(QLatin1Char(','))) {
                if (item.trimmed().isEmpty())
                    continue;
                items << item;
                listed = listed || item.trimmed().compare(cleaned, Qt::CaseInsensitive) == 0;
            }
            if (listed) {
                // The spelling is listed already: the row stays as it is.
            } else {
            items << cleaned;
            e = db.exec(QStringLiteral("UPDATE Surnames SET Alternate_List = ? WHERE Id = ?"),
                        {Globals::ToSortedList(items).join(QLatin1Char(',')), row.rows->integer(QStringLiteral("Id"))});
            }
        } else {
            e = db.exec(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)"), {standard, cleaned});
        }
        if (e.failed())
            break;
        QueryResult own = db.query(QStringLiteral("SELECT Id FROM ProfileSurnames WHERE ProfileId = ? AND Surname = ? LIMIT 1"),
                                   {profileId, standard});
        if (own.failed())
            return own.error;
        if (!own.hasRows())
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
        if (seq != 1 && seq % 2 == 0) {
            const auto child = stored.constFind(seq / 2);
            if (child != stored.cend())
                standard = *child;
        }
        if (standard.compare(QLatin1String("lnu"), Qt::CaseInsensitive) == 0)
            standard.clear();
        if (standard.isEmpty())
            standard = Globals::ToStdSurname(surname);
        Globals::RememberSpelling(surname, standard, mapChanged);
        e = db.exec(QStringLiteral("UPDATE ProfileAhnentafel SET StandardSurname = ? WHERE Id = ?"),
                    {standard, rows.integer(QStringLiteral("Id"))});
        if (!stored.contains(seq))
            stored.insert(seq, standard);
    }
    return e;
}

DbError SetGroupNames(Database& db, qint64 profileId, bool* mapChanged)
{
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
    QHash<qint64, Entry> bySeq; // the first entry of a number counts
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        if (!bySeq.contains(seq))
            bySeq.insert(seq, {rows.text(QStringLiteral("StandardSurname")), rows.text(QStringLiteral("Name"))});
    }
    r.rows->first();
    for (RowSet& rows = *r.rows; !rows.eof() && !e.failed(); rows.next()) {
        if (rows.integer(QStringLiteral("Generation")) >= 16)
            continue;
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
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
