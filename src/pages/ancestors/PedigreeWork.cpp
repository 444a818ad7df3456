/*
 * Reads and maintains the stored pedigree of a profile and the ancestor names derived from it,
 * working straight on the database. The functions are independent of each other except that
 * removing a branch collects ids and passes them on for deletion. Errors come back as DbError, or
 * through a pointer where a result is returned. No transaction is opened here, so a caller that
 * needs all or nothing has to provide one.
 */
#include "pages/ancestors/PedigreeWork.h"

#include "app/Database.h"
#include "app/RowSet.h"

namespace PedigreeWork {

// Returns the entries keyed by Ahnentafel number. The hash is empty both for a failed query and
// for a profile without entries; the error tells the two apart.
QHash<qint64, Entry> ReadPedigree(Database& db, qint64 profileId, DbError* error)
{
    QHash<qint64, Entry> bySeq;
    QueryResult r = db.query(QStringLiteral("SELECT Id, Seq, Generation, Sex, Name, Surname, StandardSurname, GrpName, "
                                            "isPaternal, isMaternal, isXM, isXP FROM ProfileAhnentafel "
                                            "WHERE ProfileId = ? ORDER BY Id"),
                             {profileId});
    // Written on success too, so the caller's variable does not keep an older error.
    if (error)
        *error = r.error;
    if (r.failed() || !r.rows)
        return bySeq;
    bySeq.reserve(r.rows->rowCount());
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        // Rows come in Id order, so where a number occurs twice the entry with the lowest Id is
        // kept.
        if (bySeq.contains(seq))
            continue;
        Entry e;
        e.Id = rows.integer(QStringLiteral("Id"));
        e.Seq = seq;
        e.Generation = rows.integer(QStringLiteral("Generation"));
        e.Sex = rows.text(QStringLiteral("Sex"));
        e.Name = rows.text(QStringLiteral("Name"));
        e.Surname = rows.text(QStringLiteral("Surname"));
        e.StandardSurname = rows.text(QStringLiteral("StandardSurname"));
        e.GrpName = rows.text(QStringLiteral("GrpName"));
        e.flags.isPaternal = rows.boolean(QStringLiteral("isPaternal"));
        e.flags.isMaternal = rows.boolean(QStringLiteral("isMaternal"));
        e.flags.isXM = rows.boolean(QStringLiteral("isXM"));
        e.flags.isXP = rows.boolean(QStringLiteral("isXP"));
        bySeq.insert(seq, std::move(e));
    }
    return bySeq;
}

// Works in two passes over one result: the first gathers the names by number, the second rebuilds
// the summaries, which mention relatives that may stand anywhere in the rows. It stops at the
// first failed update and returns that error.
DbError UpdateEventSummary(Database& db, qint64 profileId)
{
    QueryResult r = db.query(QStringLiteral("SELECT Id, Seq, Name, Birth_Date, Birth_Location, Death_Date, "
                                            "Death_Location, Event_Summary FROM ProfileAhnentafel WHERE ProfileId = ? "
                                            "ORDER BY Seq, Id"),
                             {profileId});
    if (r.failed() || !r.hasRows())
        return r.error;
    QHash<qint64, QString> names; // the first entry of a number names it
    names.reserve(r.rows->rowCount());
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 seq = rows.integer(QStringLiteral("Seq"));
        if (!names.contains(seq))
            names.insert(seq, rows.text(QStringLiteral("Name")));
    }
    DbError e;
    // The first pass left the rows at their end, so they are rewound.
    r.rows->first();
    for (RowSet& rows = *r.rows; !rows.eof() && !e.failed(); rows.next()) {
        const QString old = rows.text(QStringLiteral("Event_Summary"));
        // A summary that the test does not recognise as a pedigree summary is left as it is.
        if (!Globals::IsPedigreeSummary(old))
            continue;
        const qint64 s = rows.integer(QStringLiteral("Seq"));
        Globals::SummaryNames n;
        auto find = [&](qint64 seq, bool* has, QString* name) {
            const auto it = names.constFind(seq);
            *has = it != names.cend();
            if (*has)
                *name = *it;
        };
        // For number 6 the father is 12, the mother 13 and the spouse 7; for 7 the spouse is 6.
        // Number 1 has no partner in this numbering, hence the test before the spouse.
        find(2 * s, &n.hasFather, &n.father);
        find(2 * s + 1, &n.hasMother, &n.mother);
        if (s > 1)
            find(s % 2 == 0 ? s + 1 : s - 1, &n.hasSpouse, &n.spouse);
        const QString summary = Globals::PedigreeEventSummary(
            rows.text(QStringLiteral("Birth_Date")), rows.text(QStringLiteral("Birth_Location")),
            rows.text(QStringLiteral("Death_Date")), rows.text(QStringLiteral("Death_Location")), n);
        // Unchanged rows are not written. A NULL is still replaced even if it reads the same as
        // the new text.
        if (summary != old || rows.isNull(QStringLiteral("Event_Summary")))
            e = db.exec(QStringLiteral("UPDATE ProfileAhnentafel SET Event_Summary = ? WHERE Id = ?"),
                        {summary, rows.integer(QStringLiteral("Id"))});
    }
    return e;
}

// An empty list runs no statement and counts as success.
DbError DeleteEntries(Database& db, const QVector<qint64>& ids)
{
    if (ids.isEmpty())
        return {};
    // One statement over the ids rather than one per entry: a branch holds thousands.
    QString list;
    // The size is just an estimate, 26 characters for three ids; the string grows if the ids are
    // longer.
    list.reserve(ids.size() * 8 + 2);
    list += QLatin1Char('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            list += QLatin1Char(',');
        list += QString::number(ids.at(i));
    }
    list += QLatin1Char(']');
    // The ids are bound as one JSON text such as [4,9,12], which SQLite's json_each turns into
    // rows, so their count is not bound by the limit on statement parameters.
    return db.exec(QStringLiteral("DELETE FROM ProfileAhnentafel WHERE Id IN (SELECT value FROM json_each(?))"), {list});
}

// Removes person s with all of that person's ancestors. Take care with the argument: 1, and also 0
// or a negative number, deletes the profile's whole pedigree.
DbError RemoveBranch(Database& db, qint64 profileId, qint64 s)
{
    if (s <= 1)
        return db.exec(QStringLiteral("DELETE FROM ProfileAhnentafel WHERE ProfileId = ?"), {profileId});
    // Ancestors have higher numbers than s, so the query can leave out the lower ones. It is only
    // a first sieve: the ancestors of 3 are 6, 7, 12 to 15 and so on, yet 4, 5 and 8 come through
    // as well and are sorted out by IsInBranch.
    QueryResult r = db.query(QStringLiteral("SELECT Id, Seq FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq >= ?"),
                             {profileId, s});
    if (r.failed() || !r.hasRows())
        return r.error;
    QVector<qint64> ids;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next())
        if (Globals::IsInBranch(rows.integer(QStringLiteral("Seq")), s))
            ids << rows.integer(QStringLiteral("Id"));
    return DeleteEntries(db, ids);
}

// Carries a group's common-ancestor names into the profile's matches and from there into its map
// segments. The found pointer must not be null; it turns true once the group exists, even if no
// match needs a change.
DbError UpdateMRCAs(Database& db, qint64 profileId, const QString& groupName, bool* found)
{
    *found = false;
    QueryResult groups = db.query(QStringLiteral("SELECT Paternal_MRCA, Maternal_MRCA FROM GroupNames "
                                                 "WHERE GroupName = ? ORDER BY Id"),
                                  {groupName});
    if (groups.failed() || !groups.hasRows())
        return groups.error;
    *found = true;
    // Several rows may bear the same group name. They are applied in Id order, and the matches are
    // read again for each, so a later row works on what an earlier one wrote.
    for (RowSet& g = *groups.rows; !g.eof(); g.next()) {
        const QString paternal = g.text(QStringLiteral("Paternal_MRCA"));
        const QString maternal = g.text(QStringLiteral("Maternal_MRCA"));
        QString workPaternal, workMaternal;
        QueryResult m = db.query(QStringLiteral("SELECT Id, Paternal_MRCA, Maternal_MRCA FROM Matches "
                                                "WHERE ProfileId = ? AND Grp = ?"),
                                 {profileId, groupName});
        if (m.failed())
            return m.error;
        if (!m.hasRows())
            continue;
        for (RowSet& rows = *m.rows; !rows.eof(); rows.next()) {
            const QString storedM = rows.text(QStringLiteral("Maternal_MRCA"));
            const QString storedP = rows.text(QStringLiteral("Paternal_MRCA"));
            if (storedM.isEmpty() && storedP.isEmpty())
                continue;
            bool changedM = false, changedP = false;
            const QString newM = Globals::RewriteMrcaName(storedM, maternal, &changedM);
            const QString newP = Globals::RewriteMrcaName(storedP, paternal, &changedP);
            // The last match rewritten on a side supplies the name for the segments. It is noted
            // before the comparison below, so it counts even if the match itself needs no update.
            if (changedM)
                workMaternal = newM;
            if (changedP)
                workPaternal = newP;
            if (newM == storedM && newP == storedP)
                continue;
            DbError e = db.exec(QStringLiteral("UPDATE Matches SET Maternal_MRCA = ?, Paternal_MRCA = ? WHERE Id = ?"),
                                {newM, newP, rows.integer(QStringLiteral("Id"))});
            if (e.failed())
                return e;
        }
        // A side that no segment rewrote keeps the names the map segments hold.
        if (workPaternal.isEmpty() && workMaternal.isEmpty())
            continue;
        // The numbered parameters let one value serve both the test and the assignment. With only
        // a paternal name at hand, Maternal_Ancestor is set to itself; a value bound as NULL has
        // the same effect, as its comparison is not true.
        DbError e = db.exec(QStringLiteral("UPDATE Segments SET "
                                           "Paternal_Ancestor = CASE WHEN ?1 <> '' THEN ?1 ELSE Paternal_Ancestor END, "
                                           "Maternal_Ancestor = CASE WHEN ?2 <> '' THEN ?2 ELSE Maternal_Ancestor END "
                                           "WHERE ProfileId = ?3 AND SegmentName = ?4"),
                            {workPaternal, workMaternal, profileId, groupName});
        if (e.failed())
            return e;
    }
    return {};
}

} // namespace PedigreeWork
