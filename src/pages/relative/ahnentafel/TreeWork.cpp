/*
 * Cleans up and condenses the rows of table Ahnentafel for one relative, and matches such rows
 * against a profile's ancestors. The writing functions go straight to the given connection and
 * stop at the first failed statement, so what ran before it is undone only if the caller rolls
 * back. UpdateLists reads the surnames that CleanupNames stores, so a cleanup shows in the lists
 * only when it runs first. The ancestor keys make a round trip: AncestorNameKey joins name and
 * years with "~", ParseAncestorNames splits them again, and LikelySamePerson compares the years it
 * gets.
 */
#include "pages/relative/ahnentafel/TreeWork.h"

#include "app/Database.h"
#include "rules/NameRules.h"
#include "rules/PedigreeRules.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"

#include <QSet>

#include <algorithm>

namespace TreeWork {

namespace {

// The list items met so far, each once ignoring case: the first form met stays.
class UniqueItems
{
public:
    void add(const QString& item)
    {
        if (item.isEmpty())
            return;
        // The folded key serves only the lookup. After "Smith", an added "SMITH" finds the key
        // "smith" and is dropped, and the list keeps "Smith".
        const QString key = item.toCaseFolded();
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_items << item;
    }
    // Hands out the list itself so that sortItems can order it in place. The lookup set does not
    // depend on the order.
    QStringList& items() { return m_items; }

private:
    QSet<QString> m_seen;
    QStringList m_items;
};

// Ascending, items that differ only in case next to each other.
void sortItems(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // The tie-break by exact text gives spellings that differ only in case a fixed order,
        // whatever order the rows were read in.
        return c != 0 ? c < 0 : a < b;
    });
}

// "Surname, Given names b. year d. year"; "" when the entry yields no name.
QString ancestorEntry(const QString& storedSurname, const QString& name, qint64 born, qint64 died)
{
    const QString surname = storedSurname.trimmed();
    QString given = name;
    // The stored name can contain the surname as well, so it is taken out before the surname is
    // put in front: "John Smith" with surname "Smith" becomes "Smith, John".
    if (!surname.isEmpty())
        given.remove(surname, Qt::CaseInsensitive);
    QString text = surname + QStringLiteral(", ") + given;
    if (born > 0)
        text += QStringLiteral(" b. ") + QString::number(born);
    if (died > 0)
        text += QStringLiteral(" d. ") + QString::number(died);
    text = text.trimmed();
    // With no surname, name or years only the separator is left, and trimming turns it into ",".
    return text == QLatin1String(",") ? QString() : text;
}

} // namespace

DbError RemoveBranch(Database& db, qint64 relativeId, qint64 s)
{
    if (s < 1)
        return {};
    if (s == 1)
        return db.exec(QStringLiteral("DELETE FROM Ahnentafel WHERE RelativeId = ?"), {relativeId});
    // The Ids are gathered first and deleted after the stream has ended, so no row is deleted
    // while the SELECT is still reading the same table.
    QVector<qint64> ids;
    const DbError e = db.stream(QStringLiteral("SELECT Id, Sequence FROM Ahnentafel WHERE RelativeId = ?"), {relativeId},
                                [&](const StreamRow& row) {
                                    if (Globals::IsInBranch(row.integer(1), s))
                                        ids << row.integer(0);
                                    return true;
                                });
    if (e.failed())
        return e;
    return DeleteEntries(db, ids);
}

DbError DeleteEntries(Database& db, const QVector<qint64>& ids)
{
    for (qint64 id : ids) {
        if (id < 0)
            continue;
        const DbError e = db.exec(QStringLiteral("DELETE FROM Ahnentafel WHERE Id = ?"), {id});
        if (e.failed())
            return e;
    }
    return {};
}

DbError CleanupNames(Database& db, qint64 relativeId)
{
    QueryResult r = db.query(QStringLiteral("SELECT Id, Name FROM Ahnentafel WHERE RelativeId = ? ORDER BY Sequence, Id"),
                             {relativeId});
    if (r.failed())
        return r.error;
    for (RowSet* rows = r.rows.get(); rows && !rows->eof(); rows->next()) {
        const QString name = Globals::toFilteredAhnentafelName(rows->text(QStringLiteral("Name")));
        const DbError e = db.exec(QStringLiteral("UPDATE Ahnentafel SET Name = ?, Surname = ? WHERE Id = ?"),
                                  {name, Globals::GetSurname(name), rows->integer(QStringLiteral("Id"))});
        if (e.failed())
            return e;
    }
    return {};
}

DbError UpdateLists(Database& db, qint64 relativeId)
{
    QueryResult relative = db.query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {relativeId});
    if (relative.failed() || !relative.hasRows())
        return relative.error;
    UniqueItems surnames, places;
    QStringList ancestors;
    const DbError read = db.stream(
        QStringLiteral("SELECT Surname, Name, BirthYear, BirthPlace, DeathYear, DeathPlace FROM Ahnentafel "
                       "WHERE RelativeId = ?"),
        {relativeId}, [&](const StreamRow& row) {
            const QString surname = row.text(0);
            const QString entry = ancestorEntry(surname, row.text(1), row.integer(2), row.integer(4));
            if (!entry.isEmpty())
                ancestors << entry;
            surnames.add(surname.trimmed());
            places.add(row.text(3).trimmed());
            places.add(row.text(5).trimmed());
            return true;
        });
    if (read.failed())
        return read;
    sortItems(surnames.items());
    sortItems(places.items());
    sortItems(ancestors);

    // sets and values grow in step, because the placeholders are bound by position; the relative's
    // Id must come last, for the WHERE. If only places were found, the statement is "UPDATE
    // Relatives SET Family_Locations = ? WHERE Id = ?" with two values.
    QStringList sets;
    QVariantList values;
    if (!surnames.items().isEmpty()) {
        sets << QStringLiteral("Surname_List = ?");
        values << surnames.items().join(QLatin1Char(';'));
    }
    if (!ancestors.isEmpty()) {
        sets << QStringLiteral("Ancestor_List = ?");
        values << Globals::SortedAncestorList(ancestors.join(QLatin1Char(';')));
    }
    if (!places.items().isEmpty()) {
        sets << QStringLiteral("Family_Locations = ?");
        values << places.items().join(QLatin1Char(':'));
    }
    if (sets.isEmpty())
        return {};
    values << relativeId;
    return db.exec(QStringLiteral("UPDATE Relatives SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Id = ?"),
                   values);
}

QString AncestorNameKey(const QString& storedName, const QString& birthDate, const QString& deathDate)
{
    // Only the first two pieces count: "Smith, John, Jr" gives the name "john smith".
    const QStringList parts = storedName.split(QStringLiteral(", "));
    if (parts.size() < 2)
        return {};
    return Globals::RemoveDoubleSpaces(parts.at(1).toLower() + QLatin1Char(' ') + parts.at(0).toLower() +
                                       QLatin1Char('~') + Globals::ToYear(birthDate) + QLatin1Char('~') +
                                       Globals::ToYear(deathDate));
}

QVector<AncestorName> ParseAncestorNames(const QStringList& keys)
{
    QVector<AncestorName> out;
    out.reserve(keys.size());
    for (const QString& key : keys) {
        // The split keeps empty pieces, so "john smith~1850~" still has three parts.
        const QStringList parts = key.split(QLatin1Char('~'));
        if (parts.size() != 3)
            continue;
        out << AncestorName{parts.at(0), Text::leadingInteger(parts.at(1)), Text::leadingInteger(parts.at(2))};
    }
    return out;
}

bool LikelySamePerson(qint64 rowBorn, qint64 rowDied, const AncestorName& ancestor)
{
    // A row born 1850 accepts 1840 to 1860. Outside that the death years can still decide: for a
    // row that died in 1900, 1891 to 1909 match and 1890 does not.
    if (ancestor.born >= rowBorn - 10 && ancestor.born <= rowBorn + 10)
        return true;
    return ancestor.died > rowDied - 10 && ancestor.died < rowDied + 10;
}

} // namespace TreeWork
