#include "pages/profiles/ProfileContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"

ProfileContainer::ProfileContainer(QWidget* parent) : QWidget(parent) {}

void ProfileContainer::OnProfileChange() {}

void ProfileContainer::OnPageChange() {}

void ProfileContainer::LoadProfileList() {}

void ProfileContainer::AddMatchKeys(qint64 relativeId, qint64 sourceCode, const QString& key)
{
    App& a = app();
    if (key.isEmpty() || relativeId == -1 || !a.db || !a.isConnected)
        return;
    const QString tag = QStringLiteral("Profiles");
    QueryResult relative = a.db->query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {relativeId});
    if (relative.failed())
        return Globals::myDatabaseException(tag, relative.error, false);
    if (!relative.hasRows())
        return;
    QueryResult known = a.db->query(QStringLiteral("SELECT Id FROM MatchKeys WHERE MatchKey = ? AND MatchSource = ?"),
                                    {key, sourceCode});
    if (known.failed())
        return Globals::myDatabaseException(tag, known.error, false);
    if (known.hasRows())
        return;
    const DbError e = a.db->exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, "
                                                "isPrimaryKey) VALUES (?, ?, ?, 1, 1)"),
                                 {sourceCode, key, relativeId});
    if (e.failed())
        Globals::myDatabaseException(tag, e, false);
}
