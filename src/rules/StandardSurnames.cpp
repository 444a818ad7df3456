#include "rules/StandardSurnames.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/ConnectionStamp.h"
#include "rules/NameRules.h"
#include "rules/RulesInternal.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace Globals {

namespace {

bool containsIgnoringCase(const QStringList& list, const QString& item)
{
    return list.contains(item, Qt::CaseInsensitive);
}

// The surnames of the current profile's pedigree, read once and kept until anything is
// written to the database or another profile is asked about: the surname lists ask for
// one name after another.
struct ProfileSurnameCache
{
    std::mutex lock;
    ConnectionStamp stamp;
    qint64 profileId = -1;
    QSet<QString> surnames;
};

ProfileSurnameCache& profileSurnames()
{
    static ProfileSurnameCache cache;
    return cache;
}

} // namespace

QString ToStdSurname(const QString& spelling)
{
    const QString cleaned = FixSurname(spelling);
    const SurnameDictionary& map = app().MySurnames;
    return map.contains(cleaned) ? map.value(cleaned) : cleaned;
}

QStringList ToAltSurnames(const QString& spelling)
{
    // The standard surname is compared exactly, as ToStdSurname writes it.
    auto row = app().GetData(QStringLiteral("SELECT Alternate_List FROM Surnames WHERE Surname = ? ORDER BY Id LIMIT 1"),
                             {ToStdSurname(spelling)});
    if (!row)
        return {};
    QStringList pieces;
    for (const QString& piece : row->text(QStringLiteral("Alternate_List")).split(QLatin1Char(','))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty()) // an empty list holds no spelling, not an empty one
            pieces << t;
    }
    return SortedUniqueIgnoringCase(pieces);
}

void RememberSpelling(const QString& spelling, const QString& standardSurname, bool* mapChanged)
{
    const QString key = spelling.trimmed();
    const QString standard = standardSurname.trimmed();
    if (key.isEmpty() || standard.isEmpty())
        return;
    SurnameDictionary& map = app().MySurnames;
    if (map.contains(key))
        return;
    map.insert(key, standard);
    *mapChanged = true;
}

void SaveMySurname(const QString& spelling, const QString& standardSurname)
{
    const QString key = spelling.trimmed();
    const QString standard = standardSurname.trimmed();
    if (key.isEmpty() || standard.isEmpty())
        return;
    App& a = app();
    if (a.MySurnames.contains(key))
        return; // a known spelling keeps the standard surname it has
    a.MySurnames.insert(key, standard);
    a.SaveMySurnames(); // rewrites the table whole in one transaction, or leaves it as it was
}

namespace detail {

DbError assignStdSurnames(qint64 relativeId)
{
    QueryResult r = relativeId == -1
                        ? Rows::quietQuery(QStringLiteral("SELECT Id, RelativeId, Sequence, Surname, StdSurname FROM "
                                                          "Ahnentafel ORDER BY Sequence, Id"))
                        : Rows::quietQuery(QStringLiteral("SELECT Id, RelativeId, Sequence, Surname, StdSurname FROM "
                                                          "Ahnentafel WHERE RelativeId = ? ORDER BY Sequence, Id"),
                                           {relativeId});
    if (r.failed() || !r.hasRows())
        return r.error;
    // A child's number is smaller than its father's, so in this order a child's standard
    // surname is settled before his father's row is reached; what was settled is kept here
    // (the first row of a position of a tree) for the fathers that follow.
    QHash<std::pair<qint64, qint64>, QString> settled;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 tree = rows.integer(QStringLiteral("RelativeId"));
        const qint64 seq = rows.integer(QStringLiteral("Sequence"));
        const QString surname = rows.text(QStringLiteral("Surname"));
        QString standard = ToStdSurname(surname);
        if (seq >= 2 && isEven(seq)) {
            const auto child = settled.constFind({tree, seq / 2});
            if (child != settled.cend() && !child->isEmpty() && !surname.isEmpty()
                && child->at(0).toCaseFolded() == surname.at(0).toCaseFolded())
                standard = *child;
        }
        if (standard.compare(QLatin1String("lnu"), Qt::CaseInsensitive) == 0)
            standard.clear();
        if (standard.isEmpty())
            standard = ToStdSurname(surname);
        if (!settled.contains({tree, seq}))
            settled.insert({tree, seq}, standard);
        if (rows.isNull(QStringLiteral("StdSurname")) || rows.text(QStringLiteral("StdSurname")) != standard) {
            const DbError e = Rows::update(QStringLiteral("Ahnentafel"), rows.integer(QStringLiteral("Id")),
                                           {{QStringLiteral("StdSurname"), standard}});
            if (e.failed())
                return e;
        }
    }
    return {};
}

} // namespace detail

bool AssignStdSurnames(qint64 relativeId)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return true; // no database: nothing to do
    DbError failure;
    {
        Transaction t(*a.db);
        failure = t.beginError();
        if (!failure.failed())
            failure = detail::assignStdSurnames(relativeId);
        if (!failure.failed())
            failure = t.commit();
    } // rolled back unless committed; the connection is free before the message
    if (failure.failed())
        ShowDatabaseError(failure);
    return !failure.failed();
}

bool isProfileSurname(const QString& surname)
{
    const qint64 profile = CurrentProfileId();
    if (profile < 1)
        return false;
    ProfileSurnameCache& c = profileSurnames();
    std::lock_guard guard(c.lock);
    const ConnectionStamp now = ConnectionStamp::now();
    if (!now.isValid())
        return false;
    if (now != c.stamp || profile != c.profileId) {
        // A failed read has been reported; it answers False and is tried again next time.
        QueryResult r = app().Query(QStringLiteral("SELECT Surname FROM ProfileSurnames WHERE ProfileId = ?"), {profile});
        if (r.failed())
            return false;
        c.surnames.clear();
        if (r.rows)
            for (RowSet& rows = *r.rows; !rows.eof(); rows.next())
                c.surnames.insert(rows.text(QStringLiteral("Surname")));
        c.stamp = now;
        c.profileId = profile;
    }
    // Stored surnames are compared exactly, as the database would.
    return c.surnames.contains(ToTitleCase(surname));
}

bool isSurnameFound(const QString& surname)
{
    const QString standard = ToStdSurname(surname);
    if (standard.isEmpty())
        return false;
    if (isProfileSurname(standard))
        return true;
    const SurnameDictionary& map = app().MySurnames;
    if (map.contains(standard))
        for (const QString& piece : map.value(standard).split(QLatin1Char(',')))
            if (isProfileSurname(piece))
                return true;
    return false;
}

bool isGroupSurnameFound(const QString& surname, const QStringList& groupSurnames)
{
    const QString name = ToTitleCase(surname.trimmed());
    if (name.isEmpty())
        return false;
    if (containsIgnoringCase(groupSurnames, name))
        return true;
    const SurnameDictionary& map = app().MySurnames;
    if (map.contains(name))
        for (const QString& piece : map.value(name).split(QLatin1Char(',')))
            if (containsIgnoringCase(groupSurnames, piece))
                return true;
    return false;
}

} // namespace Globals
