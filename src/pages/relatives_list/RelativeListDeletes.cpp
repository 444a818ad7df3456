// Menu commands that delete relatives, or take them off the current profile.

#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListMenuSupport.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"

#include <memory>

using namespace RelativeListCommands;

// Declining the question returns before anything is read or changed. After the deletions no reload
// is needed, unlike in the other two commands here.
RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdDeleteSelected(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Delete Relatives?"), QStringLiteral("Delete Selected Relatives"),
                        QStringLiteral("Warning:  Backup first.  This will permanently remove the selected Relatives "
                                       "from the database.")))
        return MenuCommandEnd::NotHandled;
    // The ids are taken first: each deletion takes its relative's row out of the list.
    QVector<qint64> ids;
    for (int row : SelectedRows())
        ids << RowTag(row);
    // Seconds for a large selection: no other command may start while the rows go.
    const Yield::Busy command(QStringLiteral("Delete Selected Relatives"));
    // The last selected goes first, while progress still counts upwards: with three ids, i runs 2,
    // 1, 0 and the reports are 1, 2, 3 of 3.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        Globals::DeleteRelative(ids.at(i));
        Yield::progress(ids.size() - i, ids.size());
    }
    return MenuCommandEnd::CommonEnd;
}

// Compares the stored total of each listed relative for the current profile with the import
// minimum. One below it is deleted if it belongs to this profile alone; otherwise it is at most
// unlinked, and only if the second question was answered yes.
RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdRemoveBelowMinimum(const QString&)
{
    const qint64 threshold = app().Options->ImportCMS;
    if (!Globals::YesNo(QStringLiteral("Remove Relatives?"),
                        QStringLiteral("Remove Relatives for this Profile with Total cMs < %1?").arg(threshold),
                        QStringLiteral("Backup first!  This may take a long time to finish.")))
        return MenuCommandEnd::NotHandled;
    app().SetPointer(App::Pointer::Wait);
    // Answering no here does not cancel the command: it spares the relatives shared with other
    // profiles, and the rest are still deleted.
    const bool unlinkShared =
        Globals::YesNo(QStringLiteral("Multiple Profiles?"),
                       QStringLiteral("If the Relative record is associated with another profile, do you want to "
                                      "disassociate it with this profile?"),
                       QString());
    const qint64 profileId = Globals::CurrentProfileId();
    // The loop works on this list of ids and not on row numbers, so rows that vanish during it
    // cannot shift its position.
    const QVector<qint64> ids = ListedIds();
    {
        const Yield::Busy command(QStringLiteral("Remove Relatives < Minimum cMs"));
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            const qint64 id = ids.at(i);
            const QueryResult summary = queryOrThrow(
                QStringLiteral("Select DNA_Shared from RelativeToProfile where RelativeId = ? and ProfileId = ? "
                               "order by Id limit 1"),
                {id, profileId});
            // A relative without a summary row for this profile is left alone. The comparison is
            // strict: with a minimum of 7, a total of 6.9 qualifies and 7.0 does not.
            if (summary.hasRows() && summary.rows->real(QStringLiteral("DNA_Shared")) < static_cast<double>(threshold)) {
                DbError error;
                const bool only = Globals::IsOnlyProfile(id, profileId, &error);
                // An unreadable membership is not "no other profile": nothing is deleted on it.
                if (error.failed())
                    throw DbException(error);
                if (only)
                    Globals::DeleteRelative(id);
                else if (unlinkShared)
                    RemoveRTP(id);
            }
            Yield::progress(ids.size() - i, ids.size());
        }
    }
    // The block above has closed by now, so the busy state is over before the database is
    // compacted and the list read again.
    Globals::Vacuum();
    LoadRelatives();
    return MenuCommandEnd::CommonEnd;
}

// The segment rows decide between three outcomes: none at all deletes the relative, some but none
// for the current profile removes only the association, and at least one for the current profile
// leaves everything as it is.
RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdDeleteWithoutChromosomeData(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Delete Relatives?"), QStringLiteral("Delete Relatives without Chromosome data?"),
                        QStringLiteral("Warning:  Backup first.  This will permanently remove those Relatives Except "
                                       "Archived Only from the database.")))
        return MenuCommandEnd::NotHandled;
    app().SetPointer(App::Pointer::Wait);
    const qint64 profileId = Globals::CurrentProfileId();
    qint64 deleted = 0, unlinked = 0;
    // Held by pointer so that it can be ended by hand before the reload and the closing message,
    // without a nested block around the loop.
    auto command = std::make_unique<Yield::Busy>(QStringLiteral("Delete Relatives without Chromosome Data"));
    const int rows = RowCount();
    // Going from the bottom up, a removal shifts only rows already visited: with five rows, taking
    // out row 3 moves row 4 into its place, and the loop goes on with row 2.
    for (int row = RowCount() - 1; row >= 0; --row) {
        // If the list has shrunk by more than the row just handled, row numbers past its new end
        // are skipped instead of read.
        if (row >= RowCount())
            continue;
        // Relatives of the Archived source are never touched.
        if (CellText(row, 12) == QLatin1String("5")) {
            Yield::progress(rows - row, rows);
            continue;
        }
        const qint64 id = RowTag(row);
        // A failed read is not "no segments": the relative is left alone (the failure has
        // been reported).
        const QueryResult segments =
            app().Query(QStringLiteral("Select ProfileId from Matches where RelativeId = ? order by Id"), {id});
        if (segments.failed()) {
            Yield::progress(rows - row, rows);
            continue;
        }
        // The query does not filter by profile, so a relative with segments under another profile
        // only is not deleted here.
        if (!segments.hasRows()) {
            // Counted only when the deletion reports success, so the closing message does not
            // include failed ones.
            if (Globals::DeleteRelative(id))
                ++deleted;
        } else {
            bool ofProfile = false;
            // Stops at the first segment of the current profile, since one is enough to keep the
            // association.
            for (; !segments.rows->eof() && !ofProfile; segments.rows->next())
                ofProfile = segments.rows->integer(QStringLiteral("ProfileId")) == profileId;
            if (!ofProfile) {
                ++unlinked;
                RemoveRTP(id);
                // The row is removed only if it still carries this id; otherwise a neighbour that
                // has moved up to this number would be taken off the list.
                if (row < RowCount() && RowTag(row) == id)
                    RemoveRow(row);
            }
        }
        Yield::progress(rows - row, rows);
    }
    command.reset();
    LoadRelatives();
    Globals::ShowMsg(app().mainWidget(),
                     QStringLiteral("Deleted %1 Relatives and removed profile association for %2 Relatives")
                         .arg(deleted)
                         .arg(unlinked),
                     QString());
    Globals::Vacuum();
    return MenuCommandEnd::CommonEnd;
}
