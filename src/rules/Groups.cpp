#include "rules/Groups.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/Ancestors.h"
#include "rules/ConnectionStamp.h"
#include "rules/RulesInternal.h"
#include "rules/StandardSurnames.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/SelectSegments.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <mutex>

namespace Globals {

namespace {

QString mrcaName(const QString& name)
{
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    return (paren >= 0 ? name.left(paren).trimmed() : name);
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The positions of the father and mother of n, or -1 where the number would not fit.
qint64 fatherOf(qint64 n)
{
    return n >= 0 && n <= (std::numeric_limits<qint64>::max() - 1) / 2 ? 2 * n : -1;
}
qint64 motherOf(qint64 n)
{
    const qint64 f = fatherOf(n);
    return f >= 0 ? f + 1 : -1;
}

struct TreeEntry
{
    QString stdSurname;
    QString name;
};

QString groupNameOf(const QHash<qint64, TreeEntry>& tree, qint64 n)
{
    const auto father = tree.constFind(fatherOf(n));
    const auto mother = tree.constFind(motherOf(n));
    const bool hasFather = father != tree.cend(), hasMother = mother != tree.cend();
    return CoupleGroupName(hasFather, hasFather ? father->stdSurname : QString(), hasMother,
                           hasMother ? mother->stdSurname : QString(), hasMother ? mother->name : QString());
}

// The label columns a group rename or deletion may touch: (table, column) as the schema
// writes them. Nothing else is ever pasted into a statement.
const QVector<std::pair<QString, QString>>& labelColumns()
{
    static const QVector<std::pair<QString, QString>> columns = {
        {QStringLiteral("Matches"), QStringLiteral("Grp")},
        {QStringLiteral("AncestrySegments"), QStringLiteral("Grp")},
        {QStringLiteral("Segments"), QStringLiteral("SegmentName")},
        {QStringLiteral("Narratives"), QStringLiteral("GrpName")},
        {QStringLiteral("ProfileAhnentafel"), QStringLiteral("GrpName")},
        {QStringLiteral("Ahnentafel"), QStringLiteral("GrpName")},
        {QStringLiteral("Relatives"), QStringLiteral("FamilyGroup")},
        {QStringLiteral("SegmentColors"), QStringLiteral("Grp")},
        {QStringLiteral("GroupNames"), QStringLiteral("GroupName")},
    };
    return columns;
}

bool changeLabelsTogether(const QVector<std::pair<QString, QString>>& columns, const QString& oldName,
                          const QString& newName, DbError* error)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return false;
    DbError failure;
    {
        Transaction t(*a.db);
        failure = t.beginError();
        for (const auto& [table, column] : columns) {
            if (failure.failed())
                break;
            ChangeDBGroupName(table, column, oldName, newName, &failure);
        }
        if (!failure.failed())
            failure = t.commit();
    } // rolled back unless committed; the connection is free again before any message
    Rows::report(QStringLiteral("ChangeDBGroupName"), failure, error);
    return !failure.failed();
}

// --- the colour cache ---

struct ColourCache
{
    std::mutex lock;
    ConnectionStamp stamp;           // what the colours were read under
    QHash<QString, QColor> colours;  // group name -> colour of its first record
    QHash<QString, QColor> pending;  // labels without a record, with the colour to create them in
    ConnectionStamp pendingStamp;    // the connection the pending labels belong to
    bool flushQueued = false;
};

ColourCache& colourCache()
{
    static ColourCache cache;
    return cache;
}

// Reads the records again when anything was written since they were read. The connection
// is used without the cache's lock held: a thread that holds the connection and asks for a
// colour then never waits on one that holds the cache and waits for the connection.
void refreshColours(ColourCache& c)
{
    const ConnectionStamp now = ConnectionStamp::now();
    {
        std::lock_guard guard(c.lock);
        if (now == c.stamp)
            return;
        if (!now.isValid()) {
            c.colours.clear();
            c.stamp = now;
            return;
        }
    }
    // No message box is shown from here, so a failure is not reported; the next refresh
    // tries again.
    QueryResult r = Rows::quietQuery(QStringLiteral("SELECT GroupName, ColorMe FROM GroupNames ORDER BY Id"));
    if (r.failed())
        return;
    QHash<QString, QColor> colours;
    if (r.rows) {
        for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
            const QString name = rows.text(QStringLiteral("GroupName"));
            if (!colours.contains(name))
                colours.insert(name, TextToColor(rows.text(QStringLiteral("ColorMe"))));
        }
    }
    std::lock_guard guard(c.lock);
    c.colours = std::move(colours);
    c.stamp = now;
}

} // namespace

// --- couple group names ------------------------------------------------------------------

QString CoupleGroupName(bool fatherFound, const QString& fatherStdSurname, bool motherFound,
                        const QString& motherStdSurname, const QString& motherName)
{
    const QString father =
        fatherFound && !fatherStdSurname.isEmpty() ? fatherStdSurname + QLatin1Char('-') : QStringLiteral("Unknown-");
    if (!motherFound) {
        const QString name = father + QStringLiteral("Unknown");
        return same(name, QStringLiteral("Unknown-Unknown")) ? QString() : name;
    }
    if (!motherStdSurname.isEmpty())
        return father + motherStdSurname;
    // Her name without its marks, and " LNU" for the last name nobody knows. A pair of
    // blanks is deleted, not shortened, so "Mary ? Ann" becomes "MaryAnn".
    QString cleaned = motherName;
    cleaned.remove(QLatin1Char('_'));
    cleaned.remove(QLatin1Char(','));
    cleaned.remove(QLatin1Char('?'));
    cleaned.remove(QLatin1String("  "));
    return father + cleaned.trimmed() + QStringLiteral(" LNU");
}

QString GetGroupNames(qint64 relativeId, qint64 n)
{
    // A failed lookup has been reported; the parents then count as missing.
    QueryResult r = app().Query(QStringLiteral("SELECT Sequence, StdSurname, Name FROM Ahnentafel WHERE RelativeId = ? "
                                               "AND Sequence IN (?, ?) ORDER BY Id"),
                                {relativeId, fatherOf(n), motherOf(n)});
    QHash<qint64, TreeEntry> parents;
    if (r.hasRows()) {
        for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
            const qint64 seq = rows.integer(QStringLiteral("Sequence"));
            if (!parents.contains(seq)) // the first row of a position counts
                parents.insert(seq, {rows.text(QStringLiteral("StdSurname")), rows.text(QStringLiteral("Name"))});
        }
    }
    return groupNameOf(parents, n);
}

bool AssignGroupNames(qint64 relativeId)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return false;
    DbError failure;
    {
        // The whole tree or nothing: a failure half-way leaves the names as they were.
        Transaction t(*a.db);
        failure = t.beginError();
        if (!failure.failed())
            failure = detail::assignStdSurnames(relativeId);
        QueryResult r;
        if (!failure.failed()) {
            r = Rows::quietQuery(QStringLiteral("SELECT Id, Sequence, StdSurname, Name, GrpName FROM Ahnentafel "
                                                "WHERE RelativeId = ? ORDER BY Sequence, Id"),
                                 {relativeId});
            failure = r.error;
        }
        if (!failure.failed() && r.hasRows()) {
            // The names read only the parents' standard surnames and names, never a GrpName,
            // so the tree is read once and every entry named from it.
            QHash<qint64, TreeEntry> tree;
            RowSet& rows = *r.rows;
            for (; !rows.eof(); rows.next()) {
                const qint64 seq = rows.integer(QStringLiteral("Sequence"));
                if (!tree.contains(seq))
                    tree.insert(seq, {rows.text(QStringLiteral("StdSurname")), rows.text(QStringLiteral("Name"))});
            }
            for (rows.first(); !rows.eof() && !failure.failed(); rows.next()) {
                const QString name = NoQuote(groupNameOf(tree, rows.integer(QStringLiteral("Sequence"))));
                if (rows.isNull(QStringLiteral("GrpName")) || rows.text(QStringLiteral("GrpName")) != name)
                    failure = Rows::update(QStringLiteral("Ahnentafel"), rows.integer(QStringLiteral("Id")),
                                           {{QStringLiteral("GrpName"), name}});
            }
        }
        if (!failure.failed())
            failure = t.commit();
    }
    if (failure.failed())
        ShowDatabaseError(failure);
    return !failure.failed();
}

QString GetProfileGroupSide(qint64 profileId, const QString& groupName)
{
    if (groupName.trimmed().isEmpty())
        return QStringLiteral("?");
    auto rows = app().GetData(QStringLiteral("SELECT isPaternal, isMaternal FROM ProfileAhnentafel WHERE ProfileId = ? "
                                             "AND GrpName = ? ORDER BY Id LIMIT 1"),
                              {profileId, groupName});
    if (!rows)
        return QStringLiteral("?");
    if (rows->boolean(QStringLiteral("isPaternal")))
        return QStringLiteral("P");
    if (rows->boolean(QStringLiteral("isMaternal")))
        return QStringLiteral("M");
    return QStringLiteral("?");
}

// --- group records -----------------------------------------------------------------------

bool UpdateGroup(const QString& groupName, const QColor& colour, const QString& surnameList,
                 const QString& paternalMRCA, const QString& maternalMRCA)
{
    App& a = app();
    // A failed lookup has been reported; it is not taken for a missing record, which would
    // insert a second one.
    QueryResult existing = a.Query(QStringLiteral("Select Id from GroupNames where GroupName = ? Order By Id"), {groupName});
    if (existing.failed())
        return false;
    DbError e;
    if (existing.hasRows()) {
        ColumnValues values = {{QStringLiteral("ColorMe"), ColorToText(colour)},
                               {QStringLiteral("Maternal_MRCA"), mrcaName(maternalMRCA)},
                               {QStringLiteral("Paternal_MRCA"), mrcaName(paternalMRCA)}};
        if (!surnameList.isEmpty()) // an empty list keeps the stored one
            values << qMakePair(QStringLiteral("SurnameList"), QVariant(surnameList));
        e = Rows::update(QStringLiteral("GroupNames"), existing.rows->integer(QStringLiteral("Id")), values);
    } else {
        Rows::insert(QStringLiteral("GroupNames"),
                     {{QStringLiteral("GroupName"), groupName},
                      {QStringLiteral("ColorMe"), ColorToText(colour)},
                      {QStringLiteral("SurnameList"), surnameList},
                      {QStringLiteral("Maternal_MRCA"), mrcaName(maternalMRCA)},
                      {QStringLiteral("Paternal_MRCA"), mrcaName(paternalMRCA)}},
                     &e);
    }
    if (e.failed()) {
        myDatabaseException(QStringLiteral("UpdateGrpRecord"), e, false);
        return false;
    }
    return true;
}

QString UpdateGroupName(qint64 profileAhnentafelId, const QString& groupName, const QString& maternalMRCA,
                        const QString& paternalMRCA, bool overwrite)
{
    if (groupName.isEmpty() || same(groupName, QStringLiteral("* End of Line *")))
        return {};
    const QString tag = QStringLiteral("UpdateGroupName");
    const QString surnames = ToAncestorSurnames(profileAhnentafelId).join(QLatin1Char(','));
    DbError e;
    QueryResult found = Rows::query(QStringLiteral("SELECT Id, Maternal_MRCA, Paternal_MRCA FROM GroupNames WHERE "
                                                   "GroupName = ? ORDER BY Id LIMIT 1"),
                                    {groupName}, &e);
    if (e.failed()) {
        myDatabaseException(tag, e, false);
        return {};
    }
    if (found.hasRows()) {
        RowSet& row = *found.rows;
        if (!overwrite) {
            // Another couple's names are never replaced without the user's leave.
            const QString maternal = row.text(QStringLiteral("Maternal_MRCA"));
            const QString paternal = row.text(QStringLiteral("Paternal_MRCA"));
            if ((!maternal.isEmpty() && !same(maternal, maternalMRCA))
                || (!paternal.isEmpty() && !same(paternal, paternalMRCA)))
                return {};
        }
        e = Rows::update(QStringLiteral("GroupNames"), row.integer(QStringLiteral("Id")),
                         {{QStringLiteral("SurnameList"), surnames},
                          {QStringLiteral("Maternal_MRCA"), maternalMRCA},
                          {QStringLiteral("Paternal_MRCA"), paternalMRCA}});
    } else {
        App& a = app();
        Rows::insert(QStringLiteral("GroupNames"),
                     {{QStringLiteral("GroupName"), groupName},
                      {QStringLiteral("SurnameList"), surnames},
                      {QStringLiteral("ColorMe"), ColorToText(a.GetColor(a.RandomGen()))},
                      {QStringLiteral("Maternal_MRCA"), maternalMRCA},
                      {QStringLiteral("Paternal_MRCA"), paternalMRCA}},
                     &e);
    }
    if (e.failed()) {
        myDatabaseException(tag, e, false);
        return {};
    }
    return groupName;
}

bool ChangeDBGroupName(const QString& table, const QString& column, const QString& oldName, const QString& newName,
                       DbError* error)
{
    const QString tag = QStringLiteral("ChangeDBGroupName");
    const std::pair<QString, QString>* known = nullptr;
    for (const auto& entry : labelColumns())
        if (same(entry.first, table) && same(entry.second, column))
            known = &entry;
    if (!known) {
        Rows::report(tag, DbError{21, QStringLiteral("no group label column %1.%2").arg(table, column)}, error);
        return false;
    }
    App& a = app();
    if (!a.db || !a.isConnected) {
        Rows::report(tag, DbError{21, QStringLiteral("no database is open")}, error);
        return false;
    }
    // The connection's own lower() folds every letter, not only A to Z.
    const DbError e = a.db->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE lower(%2) = lower(?)")
                                     .arg(known->first, known->second),
                                 {newName, oldName});
    Rows::report(tag, e, error);
    return !e.failed();
}

bool RenameGroupLabels(const QString& oldName, const QString& newName, DbError* error)
{
    const auto& all = labelColumns();
    return changeLabelsTogether({all.at(0), all.at(1), all.at(2), all.at(3), all.at(4)}, oldName, newName, error);
}

bool ClearGroupLabels(const QString& groupName, DbError* error)
{
    const auto& all = labelColumns();
    return changeLabelsTogether({all.at(0), all.at(4)}, groupName, QString(), error);
}

QVector<qint64> GetGroupRelatives(const QString& groupName)
{
    QVector<qint64> out;
    const qint64 profile = CurrentProfileId();
    if (profile < 1)
        return out;
    const App& a = app();
    QueryResult r = a.Options && a.Options->ProfileSpecificSearchResults
                        ? app().Query(QStringLiteral("SELECT RelativeId FROM Matches WHERE ProfileId = ? AND Grp = ?"),
                                      {profile, groupName})
                        : app().Query(QStringLiteral("SELECT RelativeId FROM Matches WHERE Grp = ?"), {groupName});
    if (!r.hasRows())
        return out;
    QSet<qint64> seen;
    for (RowSet& rows = *r.rows; !rows.eof(); rows.next()) {
        const qint64 id = rows.integer(QStringLiteral("RelativeId"));
        if (!seen.contains(id)) {
            seen.insert(id);
            out.append(id);
        }
    }
    return out;
}

QStringList GetGroupSurnames(const QString& groupName, qint64 relativeId)
{
    QStringList out;
    auto group = app().GetData(QStringLiteral("SELECT SurnameList FROM GroupNames WHERE GroupName = ? ORDER BY Id LIMIT 1"),
                               {groupName});
    if (!group)
        return out;
    const QStringList groupSurnames = group->text(QStringLiteral("SurnameList")).split(QLatin1Char(','));
    auto relative = ToRelative(relativeId);
    if (!relative)
        return out;
    for (const QString& surname : relative->text(QStringLiteral("Surname_List")).split(QLatin1Char(';'))) {
        if (isGroupSurnameFound(surname, groupSurnames))
            out << surname;
        Yield::maybe();
    }
    return out;
}

// --- group colours -----------------------------------------------------------------------

void RefreshGroupColours()
{
    // Never waits for a transaction of the import thread: a later turn reads them.
    const std::unique_lock held(Database::lock(), std::try_to_lock);
    if (held.owns_lock())
        refreshColours(colourCache());
}

QColor GetGroupColor(const QString& groupName, qint64 colourSeed)
{
    const QColor fallback = app().GetColor(colourSeed);
    if (groupName.isEmpty())
        return fallback;
    const QString name = NoDoubleQuote(groupName);
    if (name.isEmpty())
        return fallback;
    ColourCache& c = colourCache();
    // A paint, and whatever runs while a step holds the connection, draws from what was read
    // before: the cache is read again outside them (RefreshGroupColours).
    if (Yield::connectionFree() && !Yield::painting())
        refreshColours(c);
    std::lock_guard guard(c.lock);
    if (!c.stamp.isValid())
        return fallback; // unknown is not missing: nothing is created then
    const auto found = c.colours.constFind(name);
    if (found != c.colours.cend())
        return *found;
    const auto waiting = c.pending.constFind(name);
    if (waiting != c.pending.cend())
        return *waiting; // the colour of its first use, which its record will have
    if (!c.pendingStamp.sameConnection(c.stamp))
        c.pending.clear();
    c.pendingStamp = c.stamp;
    c.pending.insert(name, fallback);
    if (!c.flushQueued) {
        // Painting never writes: the record is created once this event has returned.
        c.flushQueued = true;
        Yield::later(&app(), [] { CreatePendingGroups(); });
    }
    return fallback;
}

void CreatePendingGroups()
{
    QHash<QString, QColor> pending;
    ConnectionStamp owner;
    {
        ColourCache& c = colourCache();
        std::lock_guard guard(c.lock);
        c.flushQueued = false;
        pending.swap(c.pending);
        owner = c.pendingStamp;
    }
    App& a = app();
    // Labels seen under a database that has since been closed belong to no record here.
    if (pending.isEmpty() || !a.db || !a.isConnected || a.isClosing || !owner.sameConnection(ConnectionStamp::now()))
        return;
    DbError failure;
    const ConnectionStamp before = ConnectionStamp::now();
    {
        Transaction t(*a.db);
        failure = t.beginError();
        for (auto it = pending.cbegin(); it != pending.cend() && !failure.failed(); ++it)
            failure = a.db->exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, "
                                                "Paternal_MRCA) SELECT ?, ?, '', '', '' WHERE NOT EXISTS "
                                                "(SELECT 1 FROM GroupNames WHERE GroupName = ?)"),
                                 {it.key(), ColorToText(it.value()), it.key()});
        if (!failure.failed())
            failure = t.commit();
    }
    if (failure.failed())
        myDatabaseException(QStringLiteral("UpdateGrpRecord"), failure, false);
    else
        // Each record holds the colour its group was drawn in since it was first met: no
        // map drawn meanwhile shows anything else once it is stored.
        Globals::MapSource::writtenUnchanged(before);
}

bool UpdateGroupColor(const QString& groupName, const QString& colourText)
{
    if (groupName.isEmpty())
        return true;
    const QString tag = QStringLiteral("UpdateGroupColor");
    DbError e;
    QueryResult found = Rows::query(QStringLiteral("SELECT Id FROM GroupNames WHERE GroupName = ? ORDER BY Id LIMIT 1"),
                                    {groupName}, &e);
    if (!e.failed()) {
        if (found.hasRows()) {
            if (colourText.isEmpty())
                return true;
            e = Rows::update(QStringLiteral("GroupNames"), found.rows->integer(QStringLiteral("Id")),
                             {{QStringLiteral("ColorMe"), colourText}});
        } else {
            App& a = app();
            Rows::insert(QStringLiteral("GroupNames"),
                         {{QStringLiteral("GroupName"), groupName},
                          {QStringLiteral("SurnameList"), QString()},
                          {QStringLiteral("ColorMe"),
                           colourText.isEmpty() ? ColorToText(a.GetColor(a.RandomGen())) : colourText},
                          {QStringLiteral("Maternal_MRCA"), QString()},
                          {QStringLiteral("Paternal_MRCA"), QString()}},
                         &e);
        }
    }
    if (e.failed()) {
        myDatabaseException(tag, e, false);
        return false;
    }
    return true;
}

} // namespace Globals
