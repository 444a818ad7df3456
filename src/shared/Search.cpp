/*
 * Turns a search field and a typed text into LIKE queries and combines the relative ids they
 * yield. A fixed mapping picks the statements, so a caller's field name selects SQL but is never
 * pasted into it. SearchResults runs the field's statements for each term and gathers ids in two
 * lists: one where repeats are counted afterwards to see which relatives matched every term, and
 * one that grows from the ids it was given. The quick search translates its label into a field
 * name and then takes the same path.
 */
#include "shared/Search.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace Globals {

namespace {

// One statement of a search field: its text (the pattern is bound to every "?") and the
// column that gives the relative id.
struct FieldQuery
{
    QString sql;
    // Must equal the number of "?" in the statement, since the pattern is added to the parameters
    // that many times.
    int patterns = 1;
    QString idColumn;
};

// The text columns of Relatives a page may search; a name outside this list and outside
// the special fields never reaches a statement.
const QStringList& relativeTextColumns()
{
    static const QStringList columns = {
        QStringLiteral("Relative_Name"),  QStringLiteral("Sex"),
        QStringLiteral("Maternal_Haplogroup"), QStringLiteral("Paternal_Haplogroup"),
        QStringLiteral("Ethnicity"),      QStringLiteral("Surname_List"),
        QStringLiteral("Ancestor_List"),  QStringLiteral("Family_Locations"),
        QStringLiteral("Contact_Name"),   QStringLiteral("Contact_Email"),
        QStringLiteral("Contact_Phone"),  QStringLiteral("Short_Note"),
        QStringLiteral("Research_Notes"), QStringLiteral("Other_Link_URL"),
        QStringLiteral("Ancestry_URL"),   QStringLiteral("Profile_23andMe_URL"),
        QStringLiteral("Status_Date"),    QStringLiteral("Ancestry_Admin"),
        QStringLiteral("Side"),           QStringLiteral("FamilyGroup"),
        QStringLiteral("UserDefined"),
    };
    return columns;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A field may need several statements: Family_Tree_URL looks in Relatives and in RelativeLinks,
// and the caller merges the hits. An unknown field gives an empty list, so no query runs for it.
QVector<FieldQuery> queriesFor(const QString& field)
{
    // The row order is also the order in which newly found ids are appended to a collected list.
    const QString byRelative = QStringLiteral(" Order By RelativeId, Id");
    if (same(field, "AhnentafelGroups"))
        return {{QStringLiteral("Select RelativeId from Ahnentafel where Lower(GrpName) LIKE ?") + byRelative, 1,
                 QStringLiteral("RelativeId")}};
    if (same(field, "AhnentafelLocations"))
        return {{QStringLiteral("Select RelativeId from Ahnentafel where Lower(BirthPlace) LIKE ? or "
                                "Lower(DeathPlace) LIKE ?") +
                     byRelative,
                 2, QStringLiteral("RelativeId")}};
    if (same(field, "Ahnentafel"))
        return {{QStringLiteral("Select RelativeId from Ahnentafel where Lower(Name) LIKE ?") + byRelative, 1,
                 QStringLiteral("RelativeId")}};
    if (same(field, "MatchKey"))
        return {{QStringLiteral("Select RelativeId from MatchKeys where Lower(MatchKey) LIKE ?") + byRelative, 1,
                 QStringLiteral("RelativeId")}};
    if (same(field, "Grp"))
        return {{QStringLiteral("Select RelativeId from Matches where Lower(Grp) LIKE ?") + byRelative, 1,
                 QStringLiteral("RelativeId")}};
    if (same(field, "Family_Tree_URL"))
        return {{QStringLiteral("Select Id from Relatives where Lower(Family_Tree_URL) LIKE ? Order By Id"), 1,
                 QStringLiteral("Id")},
                {QStringLiteral("Select RelativeId from RelativeLinks where Lower(The_URL) LIKE ?") + byRelative, 1,
                 QStringLiteral("RelativeId")}};
    if (same(field, "RelativeNotes"))
        return {{QStringLiteral("Select RelativeId from RelativeNotes where Lower(Research_Notes) LIKE ? Order By Id"), 1,
                 QStringLiteral("RelativeId")}};
    // The listed spelling goes into the statement, not the caller's. The column is selected beside
    // Id because the surname check reads its text from the row.
    for (const QString& column : relativeTextColumns())
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return {{QStringLiteral("Select Id, %1 from Relatives where Lower(%1) LIKE ? Order By Id").arg(column), 1,
                     QStringLiteral("Id")}};
    return {};
}

// A surname list holds the term as one of its names, not only inside one. Writers store
// "Smith; Jones" as well as "Smith;Jones", so the names are trimmed first.
bool listsSurname(const QString& list, const QString& term)
{
    // Both "|" and ";" separate names: "Smith|Jones; Lee" holds Smith, Jones and Lee, while
    // "Smithson" does not count as Smith.
    QString names = list;
    names.replace(QLatin1Char('|'), QLatin1Char(';'));
    for (const QString& name : names.split(QLatin1Char(';')))
        if (name.trimmed().compare(term, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList SearchTerms(const QString& text)
{
    QString typed = text;
    typed.replace(QLatin1String("; "), QLatin1String(";"));
    // Empty pieces are kept and count as terms: "Smith;" gives "Smith" and "".
    return typed.split(QLatin1Char(';'));
}

QVector<qint64> MultiMatch(QVector<qint64> values, qint64 count)
{
    QVector<qint64> out;
    if (values.isEmpty())
        return out;
    // Sorting puts equal values side by side, so counting run lengths is enough. With count 2,
    // {5,3,5,7,3,5} becomes 3,3,5,5,5,7 and yields only 3, because 5 occurs three times.
    std::sort(values.begin(), values.end());
    qint64 run = 1;
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values.at(i) == values.at(i - 1)) {
            ++run;
            continue;
        }
        if (run == count)
            out << values.at(i - 1);
        run = 1;
    }
    // No different value follows the last run to close it inside the loop, so it is settled here.
    if (run == count)
        out << values.last();
    return out;
}

QVector<qint64> SearchResults(const QString& field, const QString& text, bool all, const QVector<qint64>& ids)
{
    if (text.isEmpty())
        return ids;
    // Taken from the ids as given, not from the list after the profile filter. Otherwise a
    // restriction whose ids were all filtered out would look like no restriction, and every match
    // would be returned.
    const bool listWasEmpty = ids.isEmpty();
    const bool notes = same(field, "RelativeNotes");
    const bool surnames = same(field, "Surname_List");
    const QVector<FieldQuery> queries = queriesFor(field);

    QVector<qint64> list = ids;
    // Mirrors list for quick lookup; both must grow together so that no found id is appended
    // twice.
    QSet<qint64> inList(ids.cbegin(), ids.cend());
    QVector<qint64> found;

    const QStringList terms = SearchTerms(text);
    for (const QString& term : terms) {
        // The pattern is always bound; the user places wildcards by typing "%".
        const QString pattern =
            (term.contains(QLatin1Char('%')) ? term : QLatin1Char('%') + term + QLatin1Char('%')).toLower();
        // Starts empty for each term, so a relative counts once per term however many rows or
        // statements hit it. Without it, two match keys fitting one term would look like matches
        // of two terms.
        QSet<qint64> taken;
        for (const FieldQuery& q : queries) {
            QVariantList params;
            for (int i = 0; i < q.patterns; ++i)
                params << pattern;
            QueryResult r = app().Query(q.sql, params);
            // A result without a row set simply adds no matches.
            for (; r.rows && !r.rows->eof(); r.rows->next()) {
                Yield::maybe();
                const qint64 id = r.rows->integer(q.idColumn);
                if (taken.contains(id))
                    continue;
                // LIKE also finds "Smith" inside "Smithson", so the stored list is checked name by
                // name before the id is taken.
                if (surnames && !listsSurname(r.rows->text(QStringLiteral("Surname_List")), term))
                    continue;
                taken.insert(id);
                // In All mode list keeps just the given ids, which the final intersection relies
                // on. Notes are the exception and are collected into list in either mode.
                if (all && !notes) {
                    found << id;
                } else if (!inList.contains(id)) {
                    list << id;
                    inList.insert(id);
                }
            }
        }
    }
    // A single term skips MultiMatch, so the ascending order has to come from here.
    std::sort(found.begin(), found.end());

    if (app().Options && app().Options->ProfileSpecificSearchResults) {
        // Without a current profile no relative is the profile's, so nothing remains.
        const QVector<qint64> mine = GetProfileRelatives(CurrentProfileId(), false);
        // Both lists are filtered, so given ids outside the profile drop out as well as new
        // matches.
        const QSet<qint64> allowed(mine.cbegin(), mine.cend());
        const auto outside = [&](qint64 id) { return !allowed.contains(id); };
        found.erase(std::remove_if(found.begin(), found.end(), outside), found.end());
        list.erase(std::remove_if(list.begin(), list.end(), outside), list.end());
    }

    if (!all || notes)
        return list;
    // Each term adds an id at most once, so a relative matched by all n terms occurs n times. Two
    // terms finding {1,2} and {2,3} leave {1,2,2,3}, from which only 2 remains.
    if (terms.size() >= 2)
        found = MultiMatch(found, terms.size());
    if (listWasEmpty)
        return found;
    // An id in both lists occurs exactly twice, which makes this an intersection: given {2,5} and
    // found {2,3}, the result is {2}. It needs given ids without duplicates, as a repeated one
    // would upset the count.
    return MultiMatch(list + found, 2);
}

namespace {

// Pairs the label of a quick search with the field name that SearchResults takes.
struct SearchKind
{
    const char* kind;
    const char* key;
};

// The order here is the order of the list offered to the user. Each key must be a field known to
// queriesFor, or its search finds nothing.
constexpr SearchKind kSearchKinds[] = {
    {"Search Names", "Relative_Name"},
    {"Search Emails", "Contact_Email"},
    {"Search Surnames", "Surname_List"},
    {"Search Ancestor List", "Ancestor_List"},
    {"Search Match Keys", "MatchKey"},
    {"Search Contact", "Contact_Name"},
    {"Search MRCA Note", "Short_Note"},
    {"Search Research Notes", "Research_Notes"},
    {"Search Family Group", "FamilyGroup"},
    {"Search User Defined", "UserDefined"},
    {"Search Family Locations", "Family_Locations"},
    {"Search for Group Name", "Grp"},
    {"Maternal Haplogroup", "Maternal_Haplogroup"},
    {"Paternal Haplogroup", "Paternal_Haplogroup"},
    {"Family Tree", "Family_Tree_URL"},
    {"Search Ahnentafel Name", "Ahnentafel"},
    {"Search Ahnentafel Groups", "AhnentafelGroups"},
};

} // namespace

const QStringList& RelativeSearchField()
{
    static const QStringList kinds = [] {
        QStringList out;
        for (const SearchKind& k : kSearchKinds)
            out << QLatin1String(k.kind);
        return out;
    }();
    return kinds;
}

QString RelativeSearchKey(const QString& kind)
{
    for (const SearchKind& k : kSearchKinds)
        if (kind.compare(QLatin1String(k.kind), Qt::CaseInsensitive) == 0)
            return QLatin1String(k.key);
    // The empty key is what SearchByKind takes as an unknown kind.
    return {};
}

QVector<qint64> SearchByKind(const QString& kind, const QString& text)
{
    const QString key = RelativeSearchKey(kind);
    if (key.isEmpty())
        return {};
    // The inner search runs first and requires every term in the relative's own notes. Its ids
    // then seed the note page search, which appends relatives whose pages match even one term. For
    // "farm;mill" a relative with both words in Research_Notes is found, and so is one with a note
    // page holding only "mill".
    if (key == QLatin1String("Research_Notes"))
        return SearchResults(QStringLiteral("RelativeNotes"), text, true, SearchResults(key, text, true, {}));
    return SearchResults(key, text, true, {});
}

} // namespace Globals
