// Menu commands that rewrite stored data of the listed relatives: names, shared-cM
// summaries, family lists, the association with the profile, trees.

#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "pages/relatives_list/RelativeListMenuSupport.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "rules/Relationship.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/Main.h"

#include <QElapsedTimer>

using namespace RelativeListCommands;

QString RelativeListContainer::RemoveMarksFromName(const QString& name)
{
    QString s = name;
    for (QChar c : {QLatin1Char('*'), QLatin1Char('('), QLatin1Char(')'), QLatin1Char('<'), QLatin1Char('>')})
        s.remove(c);
    return s;
}

QString RelativeListContainer::RemoveTitlesFromName(const QString& name)
{
    QString s = name;
    for (const QString& title :
         {QStringLiteral("Mr. "), QStringLiteral("Mrs. "), QStringLiteral("Ms. "), QStringLiteral("Dr. ")}) {
        const qsizetype at = s.indexOf(title, 0, Qt::CaseInsensitive);
        if (at >= 0)
            s.remove(at, title.size());
    }
    return s;
}

void RelativeListContainer::menuRenameRelative(qint64 relativeId, const QString& name)
{
    // The relative's row and every segment row carrying its name change together or not
    // at all; a failure ends the command, the relatives renamed before it stay renamed.
    inOneTransactionOrThrow([&](Database& db) -> DbError {
        const DbError e =
            db.exec(QStringLiteral("UPDATE Relatives SET Relative_Name = ? WHERE Id = ?"), {name, relativeId});
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("UPDATE Matches SET Relative_Name = ? WHERE RelativeId = ?"), {name, relativeId});
    });
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdCapitalizeName(const QString&)
{
    const int row = SelectedIndex();
    const qint64 id = RowTag(row);
    const QueryResult r = queryOrThrow(QStringLiteral("Select Relative_Name from Relatives where Id = ?"), {id});
    if (!r.hasRows())
        return MenuCommandEnd::CommonEnd;
    const QString name = Globals::ToTitleCase(r.rows->text(QStringLiteral("Relative_Name")));
    menuRenameRelative(id, name);
    Model()->SetCellText(row, 0, Globals::ToPrivitizedName(name));
    // Only the page that shows this relative has its name to update; the segment rows
    // carry the new name already.
    RelativeContainer* page = mainWindow().RelativePage();
    if (page->RelativeId == id)
        page->UpdateRelativeName(id, name);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdCleanNames(const QString& command)
{
    const bool marks = Globals::Contains(command, QStringLiteral("()"));
    app().SetPointer(App::Pointer::Wait);
    const int n = RowCount();
    const Yield::Busy busy(command);
    for (int row = 0; row < n && row < RowCount(); ++row) {
        const qint64 id = RowTag(row);
        const std::unique_ptr<RowSet> r =
            app().GetData(QStringLiteral("Select Relative_Name from Relatives where Id = ?"), {id});
        if (!r) {
            Yield::progress(row + 1, n);
            continue;
        }
        const QString old = r->text(QStringLiteral("Relative_Name"));
        const QString name = marks ? RemoveMarksFromName(old) : RemoveTitlesFromName(old);
        menuRenameRelative(id, name);
        Model()->SetCellText(row, 0, Globals::ToPrivitizedName(name));
        Yield::progress(row + 1, n);
    }
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdComputeSharedCMs(const QString&)
{
    const bool includeX = Globals::YesNo(QStringLiteral("Include X cMs?"),
                                         QStringLiteral("Do you want to include chromosome 23 cMs in the calculation?"),
                                         QStringLiteral("Note that not all testing companies provide this data."));
    app().SetPointer(App::Pointer::Wait);
    const QVector<qint64> ids = ListedIds();
    App& a = app();
    if (!a.db || !a.isConnected)
        throw DbException(DbError{21, QStringLiteral("no database is open")});
    // Each relative's summary is its own savepoint; the batches only spare a disk sync per
    // relative. A batch is committed before the window is given a turn, so nothing stays
    // open across a yield.
    const Yield::Busy command(QStringLiteral("Compute Shared cMs"));
    int next = 0;
    while (next < ids.size()) {
        DbError failure;
        {
            Transaction batch(*a.db);
            if (!batch.ok())
                throw DbException(batch.beginError());
            QElapsedTimer clock;
            clock.start();
            while (next < ids.size() && clock.elapsed() < 200) {
                failure = Globals::SummarizeSharedCMS(ids.at(next), includeX);
                ++next;
                if (failure.failed())
                    break;
            }
            // The failed relative's own savepoint has rolled back; the ones before it are kept.
            const DbError committed = batch.commit();
            if (!failure.failed())
                failure = committed;
        }
        if (failure.failed())
            throw DbException(failure);
        Yield::progress(next, ids.size());
    }
    ProfileRelatives.clear();
    LoadRelatives();
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdSetListsFromAhnentafel(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Update Relative Lists?"),
                        QStringLiteral("Do you want to replace the Relative's surname, location and ancestor list with "
                                       "the values from their ahnentafel for all Relatives listed?"),
                        QString()))
        return MenuCommandEnd::NotHandled;
    // In batches of one transaction each, as a command: the window's input waits for its end.
    const Yield::Busy command(QStringLiteral("Set Relative Lists to Ahnentafel Values"));
    mainWindow().RelativePage()->AhnentafelPage()->UpdateLists(ListedIds());
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdRemoveProfileAssociation(const QString&)
{
    const int row = SelectedIndex();
    const qint64 id = RowTag(row);
    RemoveRTP(id);
    RemoveRow(row);
    RelativeContainer* page = mainWindow().RelativePage();
    if (page->RelativeId == id)
        page->AssignMRCAs()->LoadMatches(id, -1);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdRemoveAhnentafels(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Remove Ahnentafels?"),
                        QStringLiteral("Remove Ahnentafel data for Relatives displayed?"),
                        QStringLiteral("Backup first!  This will permanently remove them from the database.")))
        return MenuCommandEnd::NotHandled;
    app().SetPointer(App::Pointer::Wait);
    const QVector<qint64> ids = ListedIds();
    // Relative by relative: a failing statement is reported and the loop goes on.
    {
        const Yield::Busy command(QStringLiteral("Remove Ahnentafel for Displayed Relatives"));
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            app().dbExecute(QStringLiteral("Delete from Ahnentafel where RelativeId = ?"), {ids.at(i)});
            Yield::progress(ids.size() - i, ids.size());
        }
    }
    Globals::Vacuum();
    return MenuCommandEnd::CommonEnd;
}
