/*
 * Each change is a chain of statements inside one transaction callback: the labels that hold the
 * name as text go first and the GroupNames record last, and the first failed step returns its
 * error, which ends the chain.
 */
#include "pages/options/GroupCascade.h"

#include "app/Database.h"
#include "rules/Groups.h"
#include "shared/OneTransaction.h"

namespace GroupCascade {

bool Rename(qint64 groupId, const QString& oldName, const QString& newName)
{
    return Globals::InOneTransaction(QStringLiteral("GroupListBox/Change"), [&](Database& db) {
        DbError e;
        if (!Globals::RenameGroupLabels(oldName, newName, &e))
            return e;
        // Takes just the lowest Id among the other holders of the name: with groupId 2 and records
        // 4 and 7 both matching, 4 goes and 7 stays. Leaving out groupId keeps the record itself
        // when only its letter case changes.
        e = db.exec(QStringLiteral("DELETE FROM GroupNames WHERE Id = (SELECT Id FROM GroupNames WHERE "
                                   "lower(GroupName) = lower(?) AND Id <> ? ORDER BY Id LIMIT 1)"),
                    {newName, groupId});
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("UPDATE GroupNames SET GroupName = ? WHERE Id = ?"), {newName, groupId});
    });
}

bool Delete(qint64 groupId, const QString& name)
{
    return Globals::InOneTransaction(QStringLiteral("DeleteGroup"), [&](Database& db) {
        DbError e;
        if (!Globals::ClearGroupLabels(name, &e))
            return e;
        e = db.exec(QStringLiteral("DELETE FROM AncestrySegments WHERE Grp = ?"), {name});
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM Segments WHERE SegmentName = ?"), {name});
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM GroupNames WHERE Id = ?"), {groupId});
        return e;
    });
}

} // namespace GroupCascade
