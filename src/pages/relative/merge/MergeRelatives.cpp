// The merge itself: the duplicate's fields, note pages, summaries, segments, keys,
// triangulations, tree and links fold into the kept relative, then the duplicate goes.
// Everything runs in one transaction (a savepoint inside a caller's), so a failure leaves
// both relatives as they were. Nothing here yields or asks; the lists are refreshed after
// the commit.

#include "pages/relative/merge/MergeContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/merge/CandidateModel.h"
#include "rules/NameRules.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The overlap test writes a segment's positions to one decimal, so 10.04 compares as 10.0.
double oneDecimal(double v)
{
    return QString::number(v, 'f', 1).toDouble();
}

// Column names are compared without regard to case, as SQLite itself does for identifiers.
bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Writes the changed columns of one row, through the checked row writer.
DbError updateColumns(const char* table, qint64 id, const ColumnValues& changes)
{
    // An empty change list counts as success and writes nothing, so callers can hand over whatever
    // they collected without checking it first.
    return changes.isEmpty() ? DbError{} : Rows::update(QLatin1String(table), id, changes);
}

// Takes the whole row because the columns needed are known only at run time, from the ticked
// fields. A missing relative is no error here: the result then has no rows, which the caller turns
// into gone().
QueryResult relativeRow(Database& db, qint64 id)
{
    return db.query(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {id});
}

// Turns a query that worked but found no row into a failure, so a vanished relative takes the same
// rollback and report path as a database error.
DbError gone(qint64 id)
{
    return DbError{SQLITE_NOTFOUND, QStringLiteral("relative %1 no longer exists").arg(id)};
}

} // namespace

// --- the merge ---

bool MergeContainer::readyToMerge() const
{
    // Guards both ways into the merge. The grid must have rows because the ticks are read from it,
    // and the two ids must differ, or the last step would delete the very relative being kept. The
    // ids start at -1, so an unloaded pair fails here as well.
    return m_fields->rowCount() > 0 && ToRelative && !ToRelative->eof() && FromRelative && !FromRelative->eof() &&
           MergeFrom != MergeTo && MergeFrom >= 0 && MergeTo >= 0;
}

bool MergeContainer::settlePageEdits()
{
    // A panel on its own has no page and so no pending edits, which counts as settled.
    RelativeContainer* page = relativePage();
    if (!page)
        return true;
    // Pending edits of the page go first, so the reload after the merge cannot write older
    // values over the merged row; a save that failed (and said so) keeps them pending, and
    // no merge runs under them.
    page->CheckForChange(true);
    return !page->isDataChanged;
}

// Collects what the panel says (mode and ticks) and hands plain values to mergeRows, which does
// not look at the controls again. Both relatives have to be loaded before, since the grid and the
// two ids are read as they stand.
DbError MergeContainer::mergeLoaded(Database& db)
{
    const bool same = SamePerson();
    QStringList tickedFields;
    for (int row = 0; row < m_fields->rowCount(); ++row) {
        const QString field = fieldOfRow(row);
        // The addresses are combined in every merge.
        if (sameText(field, "Contact_Email"))
            setTicked(row, true);
        // Read after the forced tick above, so the address field lands in the list even when the
        // user left it unticked.
        if (ticked(row))
            tickedFields << field;
    }
    // mergeLinks returns at once in the other mode, so the conversion would serve nothing there.
    if (same) {
        // The older link columns become links first, so the merge finds them; a conversion
        // that fails is reported by itself and undone alone.
        Globals::ConvertURLs(MergeFrom);
        Globals::ConvertURLs(MergeTo);
    }
    return mergeRows(db, MergeFrom, MergeTo, tickedFields, same);
}

// The common end of both merge commands, called once the transaction is over. Only a commit leads
// to the refresh; after a failure the lists stay as they are, like the rows they show. The pointer
// goes back to normal either way.
bool MergeContainer::finishMerge(const DbError& failure, qint64 fromId, qint64 toId)
{
    if (failure.failed())
        Globals::myDatabaseException(MergeTag(), failure, false);
    else
        refreshAfterMerge(fromId, toId);
    app().SetPointer(App::Pointer::Finger);
    return !failure.failed();
}

bool MergeContainer::MergeTheseTwo()
{
    App& a = app();
    // These early returns come before the pointer changes to Wait, so they have nothing to
    // restore.
    if (!readyToMerge() || !a.db || !a.isConnected)
        return false;
    // Seconds on a large database: the status line shows the merge going meanwhile.
    const Yield::StatementProgress command(*a.db, QStringLiteral("Merging the relatives"));
    // Lives until the function returns, so it covers the refresh after the commit as well as the
    // merge itself.
    const Yield::Hold noYields;
    if (!settlePageEdits())
        return false;
    a.SetPointer(App::Pointer::Wait);
    // Copied ahead of the call below: C++ leaves the order of evaluating arguments open, and the
    // whole merge runs inside one of them.
    const qint64 fromId = MergeFrom;
    const qint64 toId = MergeTo;
    return finishMerge(Globals::RunInOneTransaction(*a.db, [this](Database& db) { return mergeLoaded(db); }), fromId,
                       toId);
}

// Loads the pair into the panel and then merges it as the button would, so the ticks come from
// what LoadFromRelative sets. A false result means either that the pair could not be merged, which
// is silent, or that the merge failed, which finishMerge reports.
bool MergeContainer::AutoMerge(const RowSet& from, const RowSet& to)
{
    App& a = app();
    if (from.eof() || to.eof() || !a.db || !a.isConnected)
        return false;
    const Yield::Hold noYields;
    if (!settlePageEdits())
        return false;
    a.SetPointer(App::Pointer::Wait);
    // Read before anything is loaded, so from and to are not needed once the panel starts
    // replacing its own rows.
    const qint64 fromId = from.integer(QStringLiteral("Id"));
    const qint64 toId = to.integer(QStringLiteral("Id"));
    // Tells a merge that ran from one that never started, since the lambda returns an empty error
    // in both cases.
    bool ready = false;
    // Loading may move old notes into pages; those writes share the merge's one commit.
    const DbError failure = Globals::RunInOneTransaction(*a.db, [&](Database& db) -> DbError {
        // The kept relative comes first, and -1 preselects no candidate, so the duplicate is
        // chosen only by the next call.
        LoadToRelative(toId, QString(), -1);
        LoadFromRelative(fromId);
        // The ids are compared too, so a load that ended on another relative cannot lead to a
        // merge of the wrong pair.
        ready = readyToMerge() && MergeTo == toId && MergeFrom == fromId;
        return ready ? mergeLoaded(db) : DbError{};
    });
    // Nothing was merged and nothing failed, so there is neither a report nor a refresh; only the
    // pointer has to be put back.
    if (!ready && !failure.failed()) {
        a.SetPointer(App::Pointer::Finger);
        return false;
    }
    return finishMerge(failure, fromId, toId);
}

// Works in a fixed order: the Relatives row, the note pages, the four steps, and the deletion of
// the duplicate last. The first failure is returned at once and the caller's transaction undoes
// what came before it.
DbError MergeContainer::mergeRows(Database& db, qint64 fromId, qint64 toId, const QStringList& tickedFields, bool same)
{
    // Both rows are read afresh inside the transaction; only changed columns are written.
    QueryResult to = relativeRow(db, toId);
    if (to.failed())
        return to.error;
    QueryResult from = relativeRow(db, fromId);
    if (from.failed())
        return from.error;
    // A failed query and a missing row are kept apart: the first passes on the database's error,
    // the second gets its own message.
    if (!to.hasRows())
        return gone(toId);
    if (!from.hasRows())
        return gone(fromId);
    const RowSet& kept = *to.rows;
    const RowSet& dup = *from.rows;

    ColumnValues changes;
    // Collects a column only when its value differs, so a merge that alters nothing in the row
    // issues no update for it.
    auto change = [&](const QString& column, const QVariant& value, bool differs) {
        if (differs)
            changes.append({column, value});
    };
    bool moveNotes = false;
    for (const QString& field : tickedFields) {
        const QString keptValue = kept.text(field);
        const QString dupValue = dup.text(field);
        QString merged;
        if (sameText(field, "Research_Notes")) {
            // Notes are not a column to replace: whole pages change owner further down, once the
            // row itself is written.
            moveNotes = true;
            continue;
        }
        // The two lists are joined before sorting, so neither side is lost: "a;b" and "c" go in as
        // "a;b;c". With an empty kept value the joined text starts with a semicolon.
        if (sameText(field, "Contact_Email") || sameText(field, "Ancestor_List") || sameText(field, "Family_Locations"))
            merged = Globals::SortedAncestorList(keptValue + QLatin1Char(';') + dupValue);
        else if (sameText(field, "Surname_List"))
            merged = Globals::ToFormatedSurnameList(
                Globals::SortedAncestorList(keptValue + QLatin1Char(';') + dupValue), QStringLiteral(";"));
        else
            merged = dupValue;
        // For a plain field the tick alone decides: the duplicate's value replaces the kept one
        // even when it is empty, so "X" against "" writes "".
        change(field, merged, merged != keptValue);
    }
    if (same) {
        // Two different sources become 0: kept 2 and duplicate 3 give 0, while equal sources stay
        // as they are and a kept 0 is not written again.
        const qint64 keptSource = kept.integer(QStringLiteral("Data_Source"));
        change(QStringLiteral("Data_Source"), qint64(0),
               keptSource != dup.integer(QStringLiteral("Data_Source")) && keptSource != 0);
        // A duplicate without a status date never replaces the kept status and date.
        const QString dupDate = dup.text(QStringLiteral("Status_Date"));
        // The earlier date wins and brings its status along: a duplicate dated 20190301 replaces a
        // kept 20200110, while an equal or later one changes nothing.
        if (!dupDate.isEmpty() &&
            Globals::ToYYYYMMDD(dupDate) < Globals::ToYYYYMMDD(kept.text(QStringLiteral("Status_Date")))) {
            // The strict comparison above already proves that the dates differ, so no further test
            // is needed.
            change(QStringLiteral("Status_Date"), dupDate, true);
            change(QStringLiteral("Status"), dup.integer(QStringLiteral("Status")),
                   dup.integer(QStringLiteral("Status")) != kept.integer(QStringLiteral("Status")));
        }
        // A kept relative with an admin keeps its Ancestry columns untouched here. Without one,
        // each column is taken only where the duplicate has something to give: kept 3 segments
        // against 0 stays 3, against 5 becomes 5.
        if (kept.text(QStringLiteral("Ancestry_Admin")).isEmpty()) {
            const qint64 segments = dup.integer(QStringLiteral("Ancestry_Segments"));
            change(QStringLiteral("Ancestry_Segments"), segments,
                   segments > 0 && segments != kept.integer(QStringLiteral("Ancestry_Segments")));
            const double cms = dup.real(QStringLiteral("Ancestry_cMs"));
            change(QStringLiteral("Ancestry_cMs"), cms, cms > 0.0 && cms != kept.real(QStringLiteral("Ancestry_cMs")));
            const QString admin = dup.text(QStringLiteral("Ancestry_Admin"));
            // The kept admin is known to be empty here, so any text counts as a difference.
            change(QStringLiteral("Ancestry_Admin"), admin, !admin.isEmpty());
            // The hint is only ever switched on; a duplicate without it does not clear the kept
            // one.
            change(QStringLiteral("hasAncestryHint"), qint64(1),
                   dup.boolean(QStringLiteral("hasAncestryHint")) && !kept.boolean(QStringLiteral("hasAncestryHint")));
        }
    }
    DbError e = updateColumns("Relatives", toId, changes);
    if (e.failed())
        return e;

    if (moveNotes) {
        // Runs only when the notes field was ticked; otherwise the pages stay with the duplicate.
        const QueryResult pages = db.query(QStringLiteral("Select Id, Research_Notes from RelativeNotes where RelativeId = ? "
                                                          "Order By DateCreated DESC, DateUpdated DESC"),
                                           {fromId});
        if (pages.failed())
            return pages.error;
        // Put in front of each moved page, so its origin can still be read after the duplicate is
        // deleted. The kept relative's own pages are not altered.
        const QString marker = QStringLiteral("*** Merged from ") + dup.text(QStringLiteral("Relative_Name")) +
                               QStringLiteral(" ***\n");
        for (RowSet* p = pages.rows.get(); p && !p->eof(); p->next()) {
            const QString text = p->text(QStringLiteral("Research_Notes"));
            // Empty pages are not moved, which spares the kept relative pages that would hold
            // nothing but the marker.
            if (text.isEmpty())
                continue;
            // The page is moved rather than copied: it keeps its Id, and its dates are not
            // written.
            e = db.exec(QStringLiteral("UPDATE RelativeNotes SET RelativeId = ?, Research_Notes = ? WHERE Id = ?"),
                        {toId, marker + text, p->integer(QStringLiteral("Id"))});
            if (e.failed())
                return e;
        }
    }
    // The && chain stops at the first step that fails and leaves that error in e, so the deletion
    // is reached only after all four succeeded. It has to come last, because the steps read the
    // duplicate's rows and move what should survive.
    if (!(e = mergeRTP(db, fromId, toId, same)).failed() && !(e = mergeMatches(db, fromId, toId, same)).failed() &&
        !(e = mergeAhnentafel(db, fromId, toId)).failed() && !(e = mergeLinks(db, fromId, toId, same)).failed())
        e = Globals::DeleteRelativeRows(db, fromId);
    return e;
}

// Runs after the commit and brings the screen in line: first the page's list, then the candidates
// and the main window's list, and last the reload of the kept relative. Nothing here can undo the
// merge.
void MergeContainer::refreshAfterMerge(qint64 fromId, qint64 toId)
{
    RelativeContainer* page = relativePage();
    if (page && page->RelativeList() && page->RelativeList()->model()) {
        QAbstractItemModel* list = page->RelativeList()->model();
        // Noted before any row goes, because removing rows changes the list and would make the
        // copy look outdated. With this answer the copy can drop the same rows instead of being
        // read again.
        const bool copyCurrent = m_listCopyValid && list == m_listModel;
        const int choice = m_DisplayChoice->ListIndex();
        QVector<qint64> removed;
        // Goes from the last row up, so a removal does not shift the rows still to be visited.
        for (int r = list->rowCount() - 1; r >= 0; --r) {
            const qint64 tag = list->index(r, 0).data(Globals::RowTagRole).toLongLong();
            // Of an identical-names or -emails list the kept relative leaves too once it has
            // no candidate left beside the duplicate.
            const bool keptAlone = tag == toId && (choice == 1 || choice == 2) && m_candidates->rowCount() == 0;
            if (tag == fromId || keptAlone) {
                list->removeRow(r);
                removed << tag;
            }
        }
        dropFromPageListCopy(removed, copyCurrent);
    }
    // Also from the end, for the same reason.
    for (int r = m_candidates->rowCount() - 1; r >= 0; --r)
        if (m_candidates->Tag(r) == fromId)
            m_candidates->removeRows(r, 1);
    if (MainWindowSeam* main = app().mainSeam())
        main->removeRelativeFromList(fromId);
    // One refresh: showing the kept relative on the page hands it to this panel again. The
    // duplicate is gone, so the page's history lets go of it first.
    if (page) {
        page->ForgetRelative(fromId);
        page->LoadRelativeRecord(toId, -1);
        if (MergeTo == toId)
            return;
        // The page's criterion goes along so that the candidates come from the matching source;
        // with none chosen the name is empty.
        const CustomPopupMenu* criteria = page->ShowRelativeList();
        LoadToRelative(toId, criteria && criteria->ListIndex() >= 0 ? criteria->currentText() : QString(),
                       page->SelectedRelative);
    } else {
        // Without a page there is no list criterion and no row to preselect.
        LoadToRelative(toId, QString(), -1);
    }
}

// --- the steps, each also on its own ---

bool MergeContainer::runStep(const QString& tag, const std::function<DbError(Database&)>& work)
{
    // Gives a public step its own transaction and reports a failure under its tag. The full merge
    // bypasses this and calls the private steps directly on its open transaction, so a failure
    // there is reported only once, by finishMerge.
    return Globals::InOneTransaction(tag, work);
}

bool MergeContainer::MergeRTP(qint64 fromId, qint64 toId)
{
    const bool same = SamePerson();
    return runStep(QStringLiteral("MergeContainer/MergeRTP"),
                   [&](Database& db) { return mergeRTP(db, fromId, toId, same); });
}

bool MergeContainer::MergeMatches(qint64 fromId, qint64 toId)
{
    const bool same = SamePerson();
    return runStep(QStringLiteral("MergeContainer/MergeMatches"),
                   [&](Database& db) { return mergeMatches(db, fromId, toId, same); });
}

bool MergeContainer::MergeAhnentafel(qint64 fromId, qint64 toId)
{
    // Takes no mode: the tree is handled alike for the same person and for another one.
    return runStep(QStringLiteral("MergeContainer/MergeAhnentafel"),
                   [&](Database& db) { return mergeAhnentafel(db, fromId, toId); });
}

bool MergeContainer::MergeLinks(qint64 fromId, qint64 toId)
{
    const bool same = SamePerson();
    // mergeLinks reads only RelativeLinks, so links still held in the older columns have to be
    // converted before it runs. Here that happens before the step opens its transaction.
    if (same) {
        Globals::ConvertURLs(fromId);
        Globals::ConvertURLs(toId);
    }
    return runStep(QStringLiteral("MergeContainer/MergeLinks"),
                   [&](Database& db) { return mergeLinks(db, fromId, toId, same); });
}

// Folds the per-profile summaries. For each profile the duplicate's row either changes owner or
// fills gaps in the kept row; it never overwrites a value the kept row already has.
DbError MergeContainer::mergeRTP(Database& db, qint64 fromId, qint64 toId, bool same)
{
    // In the other mode the summaries describe a different person, so they are not carried over.
    if (!same || fromId == toId)
        return {};
    const QueryResult dupRows = db.query(QStringLiteral("Select * from RelativeToProfile where RelativeId = ? "
                                                        "Order By ProfileId, Id"),
                                         {fromId});
    if (dupRows.failed())
        return dupRows.error;
    // Used as a set of the profiles already handled. The query sorts by profile and Id, so the row
    // that counts is the one with the lowest Id.
    QHash<qint64, bool> seen;
    for (RowSet* d = dupRows.rows.get(); d && !d->eof(); d->next()) {
        const qint64 profile = d->integer(QStringLiteral("ProfileId"));
        // Of each relative only the first row under a profile counts.
        if (seen.contains(profile))
            continue;
        seen.insert(profile, true);
        const QueryResult keptRow = db.query(QStringLiteral("Select * from RelativeToProfile where RelativeId = ? and "
                                                            "ProfileId = ? Order By Id LIMIT 1"),
                                             {toId, profile});
        if (keptRow.failed())
            return keptRow.error;
        DbError e;
        if (!keptRow.hasRows()) {
            // A summary only the duplicate has passes to the kept relative, as its segments do.
            e = db.exec(QStringLiteral("UPDATE RelativeToProfile SET RelativeId = ? WHERE Id = ?"),
                        {toId, d->integer(QStringLiteral("Id"))});
        } else {
            const RowSet& k = *keptRow.rows;
            ColumnValues changes;
            // Zero stands for a gap: a kept DNA_Shared of 0 against 42.5 becomes 42.5, while a
            // kept 40 stays 40 although the duplicate has more.
            for (const char* column : {"DNA_Shared", "Largest_Segment"})
                if (k.real(QLatin1String(column)) == 0.0 && d->real(QLatin1String(column)) != 0.0)
                    changes.append({QLatin1String(column), d->real(QLatin1String(column))});
            if (k.integer(QStringLiteral("Segments")) == 0 && d->integer(QStringLiteral("Segments")) != 0)
                changes.append({QStringLiteral("Segments"), d->integer(QStringLiteral("Segments"))});
            if (k.text(QStringLiteral("Relationship")).isEmpty() && !d->text(QStringLiteral("Relationship")).isEmpty())
                changes.append({QStringLiteral("Relationship"), d->text(QStringLiteral("Relationship"))});
            e = updateColumns("RelativeToProfile", k.integer(QStringLiteral("Id")), changes);
        }
        if (e.failed())
            return e;
    }
    return {};
}

// Works in three parts: segments, keys, triangulations. Overlapping segments are joined and the
// keys move in both modes; segments without an overlap and the triangulations move only for the
// same person.
DbError MergeContainer::mergeMatches(Database& db, qint64 fromId, qint64 toId, bool same)
{
    if (fromId == toId)
        return {};
    const QueryResult segments = db.query(QStringLiteral("SELECT Id, ProfileId, Chr, Start_Point, End_Point, cMs, SNPs, "
                                                         "Match_Source FROM Matches WHERE RelativeId = ? "
                                                         "Order By Chr, Start_Point, End_Point"),
                                          {fromId});
    if (segments.failed())
        return segments.error;
    DbError e;
    for (RowSet* s = segments.rows.get(); s && !s->eof(); s->next()) {
        const qint64 segmentId = s->integer(QStringLiteral("Id"));
        const double start = s->real(QStringLiteral("Start_Point"));
        const double end = s->real(QStringLiteral("End_Point"));
        // Asked again for each segment, so those moved or widened in earlier rounds count too.
        // With no kept segments, a duplicate's 10-20 moves over, and its 18-30 under the same
        // profile and chromosome then widens it to 10-30. The limits are strict: a kept 10-20 and
        // a duplicate's 20-30 only touch and stay apart. Only the duplicate's ends are rounded, so
        // a start of 20.04 still meets a kept end of 20.02.
        const QueryResult overlap =
            db.query(QStringLiteral("SELECT Id, Start_Point, End_Point, cMs, SNPs, Match_Source FROM Matches "
                                    "WHERE RelativeId = ? AND ProfileId = ? AND Chr = ? AND Start_Point < ? AND "
                                    "End_Point > ? ORDER BY Chr, Start_Point, End_Point ASC LIMIT 1"),
                     {toId, s->integer(QStringLiteral("ProfileId")), s->integer(QStringLiteral("Chr")), oneDecimal(end),
                      oneDecimal(start)});
        if (overlap.failed())
            return overlap.error;
        if (overlap.hasRows()) {
            const RowSet& t = *overlap.rows;
            ColumnValues changes;
            // The kept segment grows to cover both, using the unrounded positions, while cMs and
            // SNPs take the larger value and are not added up: 10-20 with 8 cMs and 15-25 with 9
            // cMs give 10-25 with 9 cMs.
            if (start < t.real(QStringLiteral("Start_Point")))
                changes.append({QStringLiteral("Start_Point"), start});
            if (end > t.real(QStringLiteral("End_Point")))
                changes.append({QStringLiteral("End_Point"), end});
            if (s->real(QStringLiteral("cMs")) > t.real(QStringLiteral("cMs")))
                changes.append({QStringLiteral("cMs"), s->real(QStringLiteral("cMs"))});
            // Compared as numbers but written as the stored value, so no conversion gets into the
            // column.
            if (s->real(QStringLiteral("SNPs")) > t.real(QStringLiteral("SNPs")))
                changes.append({QStringLiteral("SNPs"), s->value(QStringLiteral("SNPs"))});
            // Differing sources become 0, as with Data_Source of the relative; a kept 0 needs no
            // write.
            if (s->integer(QStringLiteral("Match_Source")) != t.integer(QStringLiteral("Match_Source")) &&
                t.integer(QStringLiteral("Match_Source")) != 0)
                changes.append({QStringLiteral("Match_Source"), qint64(0)});
            e = updateColumns("Matches", t.integer(QStringLiteral("Id")), changes);
            // The duplicate's segment goes only once the kept one has taken in its extent.
            if (!e.failed())
                e = db.exec(QStringLiteral("DELETE FROM Matches WHERE Id = ?"), {segmentId});
        } else if (same) {
            // No overlap: the segment changes owner as it is. In the other mode it stays with the
            // duplicate.
            e = db.exec(QStringLiteral("UPDATE Matches SET RelativeId = ? WHERE Id = ?"), {toId, segmentId});
        }
        if (e.failed())
            return e;
    }

    // All keys pass over in either mode, but they count as primary only for the same person;
    // another person's keys arrive with isPrimaryKey 0.
    e = db.exec(QStringLiteral("UPDATE MatchKeys SET RelativeId = ?, isPrimaryKey = ? WHERE RelativeId = ?"),
                {toId, same ? 1 : 0, fromId});
    if (e.failed() || !same)
        return e;

    // The kept relative's links, read once: by the other relative, per chromosome, the
    // stretches it covers (chromosome 0 is an in-common-with link).
    struct Stretch
    {
        double start;
        double end;
    };
    // Keyed by the other relative and the chromosome. With the kept relative 7, a link between 12
    // and 7 on chromosome 3 is filed under (12, 3), whichever side 7 stands on.
    QHash<QPair<qint64, qint64>, QVector<Stretch>> keptLinks;
    // A relative can stand on either side of a link, so its id is bound twice. The same text
    // serves the kept relative and the duplicate.
    const QString links = QStringLiteral("Select Id, RelativeId1, RelativeId2, Chr, Start_Point, End_Point from "
                                         "Triangulations where RelativeId1 = ? or RelativeId2 = ? "
                                         "Order By Chr, Start_Point, End_Point");
    const QueryResult kept = db.query(links, {toId, toId});
    if (kept.failed())
        return kept.error;
    for (RowSet* k = kept.rows.get(); k && !k->eof(); k->next()) {
        const qint64 one = k->integer(QStringLiteral("RelativeId1"));
        const qint64 two = k->integer(QStringLiteral("RelativeId2"));
        // Links between the two being merged are left out here, since the loop below deletes them.
        if (one == fromId || two == fromId)
            continue;
        keptLinks[{one == toId ? two : one, k->integer(QStringLiteral("Chr"))}].append(
            {k->real(QStringLiteral("Start_Point")), k->real(QStringLiteral("End_Point"))});
    }
    const QueryResult dupLinks = db.query(links, {fromId, fromId});
    if (dupLinks.failed())
        return dupLinks.error;
    for (RowSet* d = dupLinks.rows.get(); d && !d->eof(); d->next()) {
        const qint64 id = d->integer(QStringLiteral("Id"));
        const qint64 one = d->integer(QStringLiteral("RelativeId1"));
        const qint64 two = d->integer(QStringLiteral("RelativeId2"));
        const qint64 chr = d->integer(QStringLiteral("Chr"));
        bool drop = one == toId || two == toId; // a link between the two being merged
        if (!drop) {
            // constFind adds no entry when nothing is held, so the map stays as it was read.
            const auto held = keptLinks.constFind({one == fromId ? two : one, chr});
            if (held != keptLinks.cend()) {
                const double start = d->real(QStringLiteral("Start_Point"));
                const double end = d->real(QStringLiteral("End_Point"));
                // On chromosome 0 any held link to the same relative makes this one a repeat.
                // Elsewhere the stretches must truly overlap: a kept 10-20 drops a duplicate's
                // 15-25, but one at 20-30 moves over.
                for (const Stretch& k : *held)
                    if (chr == 0 || (k.start < end && k.end > start)) {
                        drop = true;
                        break;
                    }
            }
        }
        // The CASE replaces only the side that holds the duplicate: with duplicate 5 and kept 7,
        // the pair (5, 12) becomes (7, 12) and (12, 5) becomes (12, 7). The numbered parameters
        // let one bound id serve both sides.
        e = drop ? db.exec(QStringLiteral("DELETE FROM Triangulations WHERE Id = ?"), {id})
                 : db.exec(QStringLiteral("UPDATE Triangulations SET RelativeId1 = CASE WHEN RelativeId1 = ?1 THEN ?2 "
                                          "ELSE RelativeId1 END, RelativeId2 = CASE WHEN RelativeId2 = ?1 THEN ?2 ELSE "
                                          "RelativeId2 END WHERE Id = ?3"),
                           {fromId, toId, id});
        if (e.failed())
            return e;
    }
    return {};
}

DbError MergeContainer::mergeAhnentafel(Database& db, qint64 fromId, qint64 toId)
{
    // A relative's tree never merges into itself: with equal ids nothing happens.
    if (fromId == toId)
        return {};
    // One row is enough to know that the kept relative has a tree. Trees are never mixed: an
    // existing one stays as it is, and the duplicate's moves over only when there is none.
    const QueryResult keptTree = db.query(QStringLiteral("Select Id from Ahnentafel where RelativeId = ? LIMIT 1"), {toId});
    if (keptTree.failed())
        return keptTree.error;
    if (!keptTree.hasRows()) {
        const DbError e = db.exec(QStringLiteral("UPDATE Ahnentafel SET RelativeId = ? WHERE RelativeId = ?"), {toId, fromId});
        if (e.failed())
            return e;
    }
    // Removes the duplicate's tree when the kept one stands; after a move it finds no rows and
    // changes nothing.
    return db.exec(QStringLiteral("Delete from Ahnentafel where RelativeId = ?"), {fromId});
}

// Gives the kept relative the links it lacks, tree links by source and profile links by profile
// and source. A link it already holds is not replaced, and the duplicate's own rows are not
// touched here.
DbError MergeContainer::mergeLinks(Database& db, qint64 fromId, qint64 toId, bool same)
{
    if (!same || fromId == toId)
        return {};
    const QueryResult trees = db.query(QStringLiteral("Select Data_Source, The_URL from RelativeLinks where RelativeId = ? "
                                                      "and Type_URL = 'Tree' Order By Id"),
                                       {fromId});
    if (trees.failed())
        return trees.error;
    DbError e;
    for (RowSet* t = trees.rows.get(); t && !t->eof(); t->next()) {
        const qint64 source = t->integer(QStringLiteral("Data_Source"));
        // Asked inside the loop, so it also sees what earlier rounds wrote for the same source.
        const QueryResult held = db.query(QStringLiteral("Select Id from RelativeLinks where RelativeId = ? and "
                                                         "Type_URL = 'Tree' and Data_Source = ? LIMIT 1"),
                                          {toId, source});
        if (held.failed())
            return held.error;
        // The error comes back through the last argument, so e has to be checked right after the
        // call.
        if (!held.hasRows())
            Globals::SaveFTLink(toId, source, t->text(QStringLiteral("The_URL")), false, &e);
        if (e.failed())
            return e;
    }
    // The inner join leaves out links whose profile no longer exists, so no link is made for a
    // missing profile.
    const QueryResult profiles = db.query(QStringLiteral("Select l.ProfileId, l.Data_Source, l.The_URL from RelativeLinks l "
                                                         "join Profiles p on p.Id = l.ProfileId where l.RelativeId = ? "
                                                         "and l.Type_URL = 'Profile' Order By p.Id, l.Id"),
                                          {fromId});
    if (profiles.failed())
        return profiles.error;
    for (RowSet* l = profiles.rows.get(); l && !l->eof(); l->next()) {
        const qint64 profile = l->integer(QStringLiteral("ProfileId"));
        const qint64 source = l->integer(QStringLiteral("Data_Source"));
        const QString url = l->text(QStringLiteral("The_URL"));
        const QueryResult held = db.query(QStringLiteral("Select Id from RelativeLinks where RelativeId = ? and "
                                                         "ProfileId = ? and Type_URL = 'Profile' and Data_Source = ? "
                                                         "LIMIT 1"),
                                          {toId, profile, source});
        if (held.failed())
            return held.error;
        // Written only when the kept relative has no link for this profile and source, and only
        // when there is an address to write.
        if (!held.hasRows() && !url.isEmpty())
            Globals::UpdateProfileLink(toId, profile, source, url, false, &e);
        if (e.failed())
            return e;
    }
    return {};
}
