// The profile-key upgrade and the profile-relative repair that every listing of the
// profiles runs.
#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/profiles/ProfileContainer.h"
#include "records/Relative.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"

namespace {

enum class KeyStore { Blank, Stored, AlreadyPresent, Failed };

// Stores one kit key of a profile unless the profile already has it under that source
// name, as Globals::AddProfileKeys does, but tells a stored key from a failed one: the
// upgrade empties the old columns only when nothing failed. A blank key is not a key; a
// failure is reported under "AddProfileKeys".
KeyStore addProfileKey(qint64 profileId, const QString& key, const QString& sourceName)
{
    if (key.trimmed().isEmpty())
        return KeyStore::Blank;
    App& a = app();
    const QString tag = QStringLiteral("AddProfileKeys");
    if (!a.db || !a.isConnected) {
        Globals::myDatabaseException(tag, DbError{21, QStringLiteral("no database is open")}, false);
        return KeyStore::Failed;
    }
    DbError e;
    const QStringList stored = Globals::GetProfileKeys(profileId, sourceName, &e);
    if (e.failed()) {
        Globals::myDatabaseException(tag, e, false);
        return KeyStore::Failed;
    }
    if (stored.contains(key))
        return KeyStore::AlreadyPresent;
    e = a.db->exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (?, ?, ?)"),
                   {profileId, key, sourceName});
    if (e.failed()) {
        Globals::myDatabaseException(tag, e, false);
        return KeyStore::Failed;
    }
    return KeyStore::Stored;
}

} // namespace

void Main::UpgradeProfileKeys(const RowSet& profileRow)
{
    const qint64 id = profileRow.integer(QStringLiteral("Id"));
    bool anyKey = false;
    bool allStored = true;
    auto take = [&](const QString& key, const QString& source) {
        switch (addProfileKey(id, key, source)) {
        case KeyStore::Blank: break;
        case KeyStore::Stored:
        case KeyStore::AlreadyPresent: anyKey = true; break;
        case KeyStore::Failed:
            anyKey = true;
            allStored = false;
            break;
        }
    };
    const std::pair<const char*, const char*> single[] = {
        {"MatchKey_23andMe", "23andMe"}, {"ProfileId_23andMe", "23andMe"}, {"MatchKey_FTDNA", "FTDNA"},
        {"Kit_FTDNA", "FTDNA"},          {"Ancestry_TestId", "Archived"},
    };
    for (const auto& [column, source] : single)
        take(profileRow.text(QLatin1String(column)), QLatin1String(source));
    for (const QString& gedMatchKey : profileRow.text(QStringLiteral("MatchKeys_GedMatch")).split(QLatin1Char(' '))) {
        take(gedMatchKey, QStringLiteral("GedMatch"));
    }
    // The old columns are emptied only once every key in them is safely in ProfileKeys;
    // after a failure the next listing offers the keys again.
    if (!anyKey || !allStored)
        return;
    App& a = app();
    if (!a.db)
        return;
    const DbError e = a.db->exec(QStringLiteral("UPDATE Profiles SET MatchKey_23andMe = '', ProfileId_23andMe = '', "
                                                "MatchKey_FTDNA = '', Kit_FTDNA = '', MatchKeys_GedMatch = '', "
                                                "Ancestry_TestId = '' WHERE Id = ?"),
                                 {id});
    if (e.failed())
        throw DbException(e);
}

// Over one profile's keys, a handful: neither this nor the keys' upgrade above yields, so
// what they write goes into the file the keys were read from (the profiles' listing yields
// between two profiles, and checks that file is still the one open).
void Main::FixProfileRelatives(qint64 profileId)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    auto fail = [this](const DbError& e) {
        Globals::ShowDatabaseError(this, e);
    };
    QueryResult profile = a.db->query(QStringLiteral("Select * from Profiles where Id = ?"), {profileId});
    if (profile.failed())
        return fail(profile.error);
    if (!profile.hasRows())
        return;
    const QString name = profile.rows->text(QStringLiteral("Name"));

    QueryResult keys =
        a.db->query(QStringLiteral("Select * from ProfileKeys where ProfileId = ? Order By Id"), {profileId});
    if (keys.failed())
        return fail(keys.error);

    // Every key is looked up first, so a known relative is used whichever key knows it and
    // a second relative is never made for a person who already has one.
    struct Key
    {
        QString key;
        qint64 source = -1;
        qint64 relative = -1;
    };
    QVector<Key> list;
    qint64 relativeId = -1;
    for (RowSet* r = keys.rows.get(); r && !r->eof(); r->next()) {
        Key k;
        k.key = r->text(QStringLiteral("ProfileKey"));
        k.source = Globals::ToMatchSourceCode(r->text(QStringLiteral("SourceName")));
        QueryResult known = a.db->query(QStringLiteral("SELECT m.RelativeId FROM MatchKeys m JOIN Relatives r ON r.Id = "
                                                       "m.RelativeId WHERE m.MatchKey = ? AND m.MatchSource = ? "
                                                       "Order By m.Id"),
                                        {k.key, k.source});
        if (known.failed())
            return fail(known.error);
        if (known.hasRows()) {
            k.relative = known.rows->integer(QStringLiteral("RelativeId"));
            relativeId = k.relative; // the last key found decides
        }
        list << k;
    }

    // A profile without keys has nothing to find its person by; the relative record the
    // Profiles page gave it stays linked while it exists.
    if (list.isEmpty() && !profile.rows->isNull(QStringLiteral("RelativeId"))) {
        QueryResult own = a.db->query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"),
                                      {profile.rows->integer(QStringLiteral("RelativeId"))});
        if (own.failed())
            return fail(own.error);
        if (own.hasRows())
            return;
    }
    if (relativeId == -1) {
        for (Key& k : list) {
            Relative person;
            person.Relative_Name = name;
            person.ProfileId = profileId;
            person.PrimaryKey = k.key;
            person.DataSource = k.source;
            relativeId = person.AddRelativeToDatabase(false);
            if (person.ErrorMsg.startsWith(QLatin1String("Database Error: "))) {
                Globals::ShowMsg(this, person.ErrorMsg, QString());
                return;
            }
            if (relativeId != -1) {
                k.relative = relativeId;
                break;
            }
        }
    }
    if (relativeId != -1) {
        for (const Key& k : std::as_const(list)) {
            if (k.relative == -1)
                m_ProfilePage->AddMatchKeys(relativeId, k.source, k.key);
        }
    }
    const DbError e = a.db->exec(QStringLiteral("UPDATE Profiles SET RelativeId = ? WHERE Id = ?"), {relativeId, profileId});
    if (e.failed())
        fail(e);
}
