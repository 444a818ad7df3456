#include "rules/Groups.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

namespace Globals {

namespace {
QString mrcaName(const QString& name)
{
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    return (paren >= 0 ? name.left(paren) : name).trimmed();
}
} // namespace

bool UpdateGroup(const QString& groupName, const QColor& colour, const QString& surnameList,
                 const QString& paternalMRCA, const QString& maternalMRCA)
{
    App& a = app();
    QueryResult existing = a.Query(QStringLiteral("Select Id from GroupNames where GroupName = ? Order By Id"), {groupName});
    if (existing.failed())
        return false;
    const QVariantList values = {ColorToText(colour), surnameList, mrcaName(maternalMRCA), mrcaName(paternalMRCA)};
    DbError e;
    if (existing.hasRows()) {
        QVariantList p = values;
        p << existing.rows->integer(QStringLiteral("Id"));
        e = a.db->exec(QStringLiteral("UPDATE GroupNames SET ColorMe = ?, SurnameList = ?, Maternal_MRCA = ?, "
                                      "Paternal_MRCA = ? WHERE Id = ?"),
                       p);
    } else {
        QVariantList p = {groupName};
        p << values;
        e = a.db->exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, "
                                      "Paternal_MRCA) VALUES (?, ?, ?, ?, ?)"),
                       p);
    }
    if (e.failed()) {
        myDatabaseException(QStringLiteral("UpdateGrpRecord"), e, false);
        return false;
    }
    return true;
}

} // namespace Globals
