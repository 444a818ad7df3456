/*
 * Reads the ancestor, group and segment data of a list of relatives and shapes it into rows for
 * display. An id list first goes into a temporary table through PutIds, and the queries then join
 * that table instead of carrying long id lists in their text. CollectSurnames and CollectGroups
 * return parallel lists, where index i of one belongs to index i of the other; the surname
 * functions after them work on such pairs and must keep them aligned. Failed statements are
 * reported under a tag, and the caller gets false, an empty list or entries not marked as found.
 */
#include "pages/analysis/AnalysisData.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/NameRules.h"
#include "rules/StandardSurnames.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/TextFunctions.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace Analysis {

namespace {

// The profile's MRCA note beside each relative's own note: the first summary row of the
// profile decides, as the shared note lookup does.
const char* kNoteColumns =
    "(SELECT p.Specific_Note FROM RelativeToProfile p WHERE p.ProfileId = ? AND p.RelativeId = r.Id "
    "ORDER BY p.Id LIMIT 1) AS SpecNote, "
    "(SELECT p.MRCA_Note FROM RelativeToProfile p WHERE p.ProfileId = ? AND p.RelativeId = r.Id "
    "ORDER BY p.Id LIMIT 1) AS SpecText";

// The row must come from a query that includes kNoteColumns and Short_Note. A profile row with
// SpecNote set wins, and its text gets a leading "~" to tell it from the relative's own
// Short_Note.
QString noteOf(const RowSet& row, qint64 profileId)
{
    // An id below 1 gives an empty note, even where Short_Note has text.
    if (profileId < 1)
        return {};
    if (row.boolean(QStringLiteral("SpecNote")))
        return QLatin1Char('~') + row.text(QStringLiteral("SpecText"));
    return row.text(QStringLiteral("Short_Note"));
}

// Year 0 stands for no year and gives an empty cell.
QString year(qint64 y)
{
    return y == 0 ? QString() : QString::number(y);
}

// With no open database the error is returned without being reported, and rows is null. A failing
// statement is reported here under the tag, so callers only test the result and don't report it
// again.
QueryResult query(const QString& sql, const QVariantList& params, const QString& tag)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return {DbError{21, QStringLiteral("no database is open")}, nullptr};
    QueryResult r = a.db->query(sql, params);
    if (r.failed())
        Globals::myDatabaseException(tag, r.error, false);
    return r;
}

bool equalText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Replaces the table's content with the ids, Pos counting from 0 in list order. Repeated ids are
// kept, since Pos is the key and not Id. The table name is pasted into the SQL, so it must be a
// fixed identifier. Nothing is reported here; the error goes back to the caller.
DbError PutIds(const char* table, const QVector<qint64>& ids)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return DbError{21, QStringLiteral("no database is open")};
    Database& db = *a.db;
    const QString name = QLatin1String(table);
    // Pos is the row id: a join read in Pos order then needs no sort of its own rows, and
    // the planner may walk the other table's index in its stored order.
    DbError e = db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (Pos INTEGER PRIMARY KEY, Id INTEGER)").arg(name));
    // The index belongs to the temp schema, like its table, and serves lookups by Id, while the
    // primary key serves reads in Pos order.
    if (!e.failed())
        e = db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.%1Id ON %1 (Id)").arg(name));
    if (e.failed())
        return e;
    // Deleting the former list and inserting the new one form one transaction, which is committed
    // only when every statement has succeeded.
    Transaction t(db);
    e = t.beginError();
    if (!e.failed())
        e = db.exec(QStringLiteral("DELETE FROM temp.%1").arg(name));
    // Blocks of rows per statement: far fewer statements than ids.
    constexpr int kBlock = 200;
    // 450 ids make blocks of 200, 200 and 50, the last one starting at Pos 400. Each row binds two
    // values, so a full block binds 400, below SQLite's classic limit of 999; a larger kBlock has
    // to respect that. An empty list skips the loop and leaves the table empty.
    for (qsizetype at = 0; !e.failed() && at < ids.size(); at += kBlock) {
        const qsizetype n = std::min<qsizetype>(kBlock, ids.size() - at);
        QString sql = QStringLiteral("INSERT INTO temp.%1 (Pos, Id) VALUES ").arg(name);
        QVariantList params;
        params.reserve(2 * n);
        for (qsizetype i = 0; i < n; ++i) {
            sql += i ? QStringLiteral(",(?,?)") : QStringLiteral("(?,?)");
            params << qint64(at + i) << ids.at(at + i);
        }
        e = db.exec(sql, params);
    }
    if (!e.failed())
        e = t.commit();
    return e;
}

namespace {

// Puts the ids into the table; a failure is reported with the tag and gives false.
bool putIdsOrReport(const char* table, const QVector<qint64>& ids, const QString& tag)
{
    const DbError e = PutIds(table, ids);
    if (e.failed())
        Globals::myDatabaseException(tag, e, false);
    return !e.failed();
}

} // namespace

// Fills the two lists with one pair for each named ancestor that has a standard surname. This is
// not a pure read: missing StdSurname values are computed and stored in Ahnentafel first, because
// the final query reads only that column. An id repeated in the input repeats its pairs. On false
// both lists are empty.
bool CollectSurnames(const QVector<qint64>& ids, QStringList* surnames, QVector<qint64>* surnameIds,
                     const QString& tag)
{
    surnames->clear();
    surnameIds->clear();
    if (!putIdsOrReport("AnalysisIds", ids, tag))
        return false;
    // The standard surnames still missing, computed before anything is written.
    QueryResult missing = query(QStringLiteral("SELECT a.Id, a.Surname FROM Ahnentafel a WHERE a.RelativeId IN "
                                               "(SELECT Id FROM temp.AnalysisIds) AND length(a.Name) > 0 AND "
                                               "ifnull(a.StdSurname, '') = ''"),
                                {}, tag);
    if (missing.failed())
        return false;
    QVector<QPair<qint64, QString>> updates;
    // Many ancestors share a surname, so each distinct spelling is standardised once and then
    // looked up.
    QHash<QString, QString> standard;
    for (; missing.rows && !missing.rows->eof(); missing.rows->next()) {
        const QString surname = missing.rows->text(QStringLiteral("Surname"));
        auto it = standard.find(surname);
        if (it == standard.end())
            it = standard.insert(surname, Globals::ToStdSurname(surname));
        // A surname without a standard form is not written. Its row stays out of the final query
        // and is tried again on the next call.
        if (!it.value().isEmpty())
            updates.push_back({missing.rows->integer(QStringLiteral("Id")), it.value()});
    }
    if (!updates.isEmpty()) {
        // The first failing update ends the loop by returning its error, and a false result ends
        // the whole call before the lists are filled.
        const bool stored = Globals::InOneTransaction(tag, [&](Database& db) {
            const QString sql = QStringLiteral("UPDATE Ahnentafel SET StdSurname = ? WHERE Id = ?");
            for (const auto& u : std::as_const(updates)) {
                DbError w = db.exec(sql, {u.second, u.first});
                if (w.failed())
                    return w;
            }
            return DbError{};
        });
        if (!stored)
            return false;
    }
    // In SQLite a CROSS JOIN fixes the join order: the short id table is walked and Ahnentafel is
    // looked up for each id. There is no ORDER BY, so callers that need an order sort the pairs
    // themselves. The values are read by position below, so the column order matters.
    QueryResult rows = query(QStringLiteral("SELECT t.Id AS RelativeId, a.StdSurname FROM temp.AnalysisIds t CROSS JOIN "
                                            "Ahnentafel a ON a.RelativeId = t.Id WHERE length(a.Name) > 0 AND "
                                            "length(a.StdSurname) > 0"),
                             {}, tag);
    if (rows.failed())
        return false;
    if (rows.rows) {
        surnames->reserve(rows.rows->rowCount());
        surnameIds->reserve(rows.rows->rowCount());
        for (; !rows.rows->eof(); rows.rows->next()) {
            surnameIds->push_back(rows.rows->value(0).toLongLong());
            surnames->push_back(rows.rows->value(1).toString());
        }
    }
    return true;
}

// Sorts both lists together by name, ignoring case, and keeps the given order among equal names.
// The lists must have the same length. For example Smith, Jones, SMITH with ids 7, 3, 9 become
// Jones, Smith, SMITH with ids 3, 7, 9.
void SortSurnamePairs(QStringList* surnames, QVector<qint64>* surnameIds)
{
    const auto before = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // A list already in order is left untouched, at the cost of one pass. Equal neighbours count
    // as sorted.
    bool sorted = true;
    for (qsizetype i = 1; sorted && i < surnames->size(); ++i)
        sorted = !before(surnames->at(i), surnames->at(i - 1));
    if (sorted)
        return;
    // Few distinct names among many entries: the entries are gathered by name (in their
    // order), and only the names are sorted.
    QHash<QString, int> slot;
    QStringList names;
    QVector<QVector<int>> members;
    for (int i = 0; i < surnames->size(); ++i) {
        // The folded key puts spellings that differ only in case into one slot, as the comparison
        // above treats them as equal. The slot's name is the first spelling met, but members holds
        // the indexes, so each entry keeps its own spelling in the result.
        const QString key = surnames->at(i).toCaseFolded();
        auto it = slot.find(key);
        if (it == slot.end()) {
            it = slot.insert(key, static_cast<int>(names.size()));
            names << surnames->at(i);
            members.push_back({});
        }
        members[it.value()] << i;
    }
    // Slot numbers are sorted rather than the names themselves, so that each one still leads to
    // its members afterwards.
    QVector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(names.at(a), names.at(b)); });
    QStringList s;
    QVector<qint64> ids;
    s.reserve(surnames->size());
    ids.reserve(surnames->size());
    for (int n : std::as_const(order))
        for (int i : std::as_const(members.at(n))) {
            s << surnames->at(i);
            ids << surnameIds->at(i);
        }
    *surnames = std::move(s);
    *surnameIds = std::move(ids);
}

// Gives the surnames trimmed, with neighbours that are equal apart from case reduced to the first
// spelling.
QStringList DistinctSurnames(QStringList surnames)
{
    // The pair sort needs an id for each name; these zeros only fill that place and are dropped.
    QVector<qint64> none(surnames.size(), 0);
    SortSurnamePairs(&surnames, &none);
    QStringList out;
    QString last;
    for (const QString& s : std::as_const(surnames)) {
        const QString name = s.trimmed();
        // The test for an empty result lets an empty first name through, which would otherwise
        // equal the still empty last.
        if (!out.isEmpty() && equalText(name, last))
            continue;
        out << name;
        last = name;
    }
    // Trimming may reorder a few names; the shared rule gives the final order.
    return Globals::ToSortedList(out);
}

// Gives the surnames held by at least two different relatives. After sorting, equal names form one
// run, and a run with two different ids must have them side by side somewhere, so comparing
// neighbours is enough whatever the order of the ids.
QStringList CommonSurnames(QStringList surnames, QVector<qint64> surnameIds)
{
    // Two entries of different relatives are enough to share a surname.
    if (surnames.size() < 2)
        return {};
    SortSurnamePairs(&surnames, &surnameIds);
    QStringList collected;
    // The walk runs from the end, and its first step compares the last entry with itself, which
    // adds nothing as the ids are equal. With Jones/3, Smith/7, Smith/7, Smith/9 the pair 7 and 9
    // adds Smith, the pair 7 and 7 adds nothing, and Jones has no equal neighbour. Checking the
    // last collected name keeps a run from being added twice.
    QString lastName = surnames.last();
    qint64 lastId = surnameIds.last();
    for (qsizetype i = surnames.size() - 1; i >= 0; --i) {
        if (equalText(surnames.at(i), lastName) && surnameIds.at(i) != lastId &&
            (collected.isEmpty() || !equalText(collected.last(), surnames.at(i))))
            collected << surnames.at(i);
        lastName = surnames.at(i);
        lastId = surnameIds.at(i);
    }
    return Globals::ToSortedList(collected);
}

// Gives one row for each matching ancestor, so a relative can appear several times. The two lists
// are a pair as CollectSurnames fills them. No match or a failed query gives an empty result.
QVector<SurnameRow> SurnameRelatives(const QString& surname, const QStringList& surnames,
                                     const QVector<qint64>& surnameIds, qint64 profileId)
{
    QVector<SurnameRow> out;
    QVector<qint64> ids;
    QSet<qint64> seen;
    // Each relative goes into the id table once; a repeated id would repeat all its ancestor rows
    // through the join.
    for (qsizetype i = 0; i < surnames.size(); ++i)
        if (equalText(surnames.at(i), surname) && !seen.contains(surnameIds.at(i))) {
            seen.insert(surnameIds.at(i));
            ids << surnameIds.at(i);
        }
    if (ids.isEmpty())
        return out;
    const QString tag = QStringLiteral("SurnameAnalysisContainer.GetSurnameRelatives");
    if (!putIdsOrReport("SurnameIds", ids, tag))
        return out;
    const QString sql =
        QStringLiteral("SELECT a.Id, a.RelativeId, a.Name, a.BirthYear, a.BirthPlace, a.DeathYear, a.DeathPlace, "
                       "a.GrpName, r.Relative_Name, r.Data_Source, r.FamilyGroup, r.Short_Note, %1 "
                       "FROM temp.SurnameIds t CROSS JOIN Ahnentafel a ON a.RelativeId = t.Id "
                       "JOIN Relatives r ON r.Id = a.RelativeId WHERE lower(a.StdSurname) = lower(?) ORDER BY a.Id")
            .arg(QLatin1String(kNoteColumns));
    // The first two parameters belong to the subqueries of kNoteColumns, which stand in the SELECT
    // list ahead of the surname's placeholder.
    QueryResult r = query(sql, {profileId, profileId, surname}, tag);
    if (!r.rows)
        return out;
    out.reserve(r.rows->rowCount());
    // The display name is worked out once per relative, since its ancestors' rows all show the
    // same one.
    QHash<qint64, QString> shownNames;
    for (; !r.rows->eof(); r.rows->next()) {
        const RowSet& row = *r.rows;
        SurnameRow s;
        s.relativeId = row.integer(QStringLiteral("RelativeId"));
        auto name = shownNames.find(s.relativeId);
        if (name == shownNames.end())
            name = shownNames.insert(s.relativeId, Globals::ToPrivitizedName(row.text(QStringLiteral("Relative_Name"))));
        s.cells = {name.value(),
                   row.text(QStringLiteral("Name")),
                   year(row.integer(QStringLiteral("BirthYear"))),
                   row.text(QStringLiteral("BirthPlace")),
                   year(row.integer(QStringLiteral("DeathYear"))),
                   row.text(QStringLiteral("DeathPlace")),
                   row.text(QStringLiteral("GrpName")),
                   [&] {
                       // Line breaks become slashes so that the note stays on one line of the
                       // list. Each character is replaced by itself, so a "\r\n" pair shows as
                       // "//".
                       QString n = noteOf(row, profileId);
                       n.replace(QLatin1Char('\n'), QLatin1Char('/'));
                       n.replace(QLatin1Char('\r'), QLatin1Char('/'));
                       return n;
                   }(),
                   QString::number(row.integer(QStringLiteral("Data_Source"))),
                   row.text(QStringLiteral("FamilyGroup"))};
        out.push_back(std::move(s));
    }
    return out;
}

// Joins the four fields with "~", for example 12~F~M~4 for relative 12, father F, mother M and
// generation 4.
QString GroupEntry::Text() const
{
    return QStringList{QString::number(relativeId), father, mother, QString::number(generation)}.join(QLatin1Char('~'));
}

// Compares field by field as text without regard to case, so id 10 comes before id 9. This differs
// from comparing the joined texts: 9 comes before 95 here, while "9~" would come after "95"
// because "~" sorts above the digits.
int CompareEntries(const GroupEntry& a, const GroupEntry& b)
{
    const QString fa[] = {QString::number(a.relativeId), a.father, a.mother, QString::number(a.generation)};
    const QString fb[] = {QString::number(b.relativeId), b.father, b.mother, QString::number(b.generation)};
    for (int i = 0; i < 4; ++i)
        if (const int c = fa[i].compare(fb[i], Qt::CaseInsensitive))
            return c < 0 ? -1 : 1;
    return 0;
}

// Fills two parallel lists with one element per ancestor row that has a usable group name. Parents
// are found by ahnentafel numbering: person n has father 2n and mother 2n + 1, so sequence 5 looks
// up 10 and 11. With profileOnly, groups outside profileGroups are skipped, so an empty
// profileGroups then gives nothing.
bool CollectGroups(const QVector<qint64>& ids, bool profileOnly, const QStringList& profileGroups,
                   QStringList* groups, QVector<GroupEntry>* entries)
{
    groups->clear();
    entries->clear();
    const QString tag = QStringLiteral("GroupAnalysisContainer.LoadRelatives");
    if (!putIdsOrReport("AnalysisIds", ids, tag))
        return false;
    // A repeated id gives the same entries again, which the caller's repeat removal drops,
    // so each relative is read once.
    QueryResult r = query(
        QStringLiteral("SELECT a.RelativeId, a.Sequence, a.GrpName, "
                       "(SELECT f.Name FROM Ahnentafel f WHERE f.RelativeId = a.RelativeId AND f.Sequence = 2 * a.Sequence "
                       "ORDER BY f.Id LIMIT 1) AS Father, "
                       "(SELECT m.Name FROM Ahnentafel m WHERE m.RelativeId = a.RelativeId AND m.Sequence = 2 * a.Sequence + 1 "
                       "ORDER BY m.Id LIMIT 1) AS Mother "
                       "FROM (SELECT DISTINCT Id FROM temp.AnalysisIds) t CROSS JOIN Ahnentafel a ON a.RelativeId = t.Id "
                       "WHERE length(a.GrpName) > 0 ORDER BY a.RelativeId, a.Id"),
        {}, tag);
    if (r.failed())
        return false;
    QSet<QString> allowed;
    // Lower-cased here and again for each row below, so that the group filter ignores case.
    for (const QString& g : profileGroups)
        allowed.insert(g.toLower());
    for (; r.rows && !r.rows->eof(); r.rows->next()) {
        const QString name = r.rows->text(QStringLiteral("GrpName"));
        const QString lower = name.toLower();
        if (profileOnly && !allowed.contains(lower))
            continue;
        // End markers and any name containing "private" are no real groups to compare and are left
        // out.
        if (name.isEmpty() || lower == QLatin1String("* end of line *") || lower.contains(QLatin1String("private")))
            continue;
        GroupEntry entry;
        entry.relativeId = r.rows->integer(QStringLiteral("RelativeId"));
        entry.father = r.rows->text(QStringLiteral("Father"));
        entry.mother = r.rows->text(QStringLiteral("Mother"));
        // The generation is that of the parents and not of the ancestor itself, hence the doubled
        // sequence: for sequence 5 it is taken from 10, the father's number.
        entry.generation = Globals::ToGeneration(2 * r.rows->integer(QStringLiteral("Sequence")));
        groups->push_back(name);
        entries->push_back(std::move(entry));
    }
    return true;
}

// Gives one entry per id at the same index, repeats included, so callers can pair the result with
// their list. An id without a relative keeps its place with found unset. Only an empty list or a
// failure to store the ids gives an empty result.
QVector<RelativeInfo> ReadRelatives(const QVector<qint64>& ids, qint64 profileId)
{
    QVector<RelativeInfo> out;
    if (ids.isEmpty())
        return out;
    const QString tag = QStringLiteral("Analysis.ReadRelatives");
    if (!putIdsOrReport("AnalysisRelatives", ids, tag))
        return out;
    QueryResult r = query(QStringLiteral("SELECT t.Pos, r.Id, r.Relative_Name, r.Status, r.Data_Source, r.FamilyGroup, "
                                         "r.Short_Note, %1 FROM temp.AnalysisRelatives t LEFT JOIN Relatives r ON "
                                         "r.Id = t.Id ORDER BY t.Pos")
                              .arg(QLatin1String(kNoteColumns)),
                          {profileId, profileId}, tag);
    out.reserve(ids.size());
    // All entries exist before any row is read. PutIds numbers Pos from 0, so Pos is directly the
    // index into this list, and a failed query still leaves one entry per id.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        RelativeInfo info;
        info.id = ids.at(i);
        out.push_back(info);
    }
    for (; r.rows && !r.rows->eof(); r.rows->next()) {
        const qint64 pos = r.rows->integer(QStringLiteral("Pos"));
        // The LEFT JOIN returns a row for an unknown id too, with a null Id; such an entry stays
        // as prepared above.
        if (pos < 0 || pos >= out.size() || r.rows->isNull(QStringLiteral("Id")))
            continue;
        RelativeInfo& info = out[pos];
        info.found = true;
        info.name = r.rows->text(QStringLiteral("Relative_Name"));
        info.status = r.rows->integer(QStringLiteral("Status"));
        info.source = r.rows->integer(QStringLiteral("Data_Source"));
        info.familyGroup = r.rows->text(QStringLiteral("FamilyGroup"));
        info.note = noteOf(*r.rows, profileId);
    }
    return out;
}

// Lists each relative of the group that is linked to the profile once, ordered by its lowest
// Ahnentafel id in that group. With segmentsOnly the relative also needs a row in Matches,
// whatever that row's profile.
QVector<qint64> GroupRelatives(const QString& group, qint64 profileId, bool segmentsOnly)
{
    QVector<qint64> out;
    QString sql = QStringLiteral("SELECT a.RelativeId, min(a.Id) AS First FROM Ahnentafel a WHERE lower(a.GrpName) = "
                                 "lower(?) AND EXISTS (SELECT 1 FROM RelativeToProfile p WHERE p.RelativeId = "
                                 "a.RelativeId AND p.ProfileId = ?)");
    if (segmentsOnly)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId = a.RelativeId)");
    sql += QStringLiteral(" GROUP BY a.RelativeId ORDER BY First");
    // The optional condition adds no placeholder, so the same two parameters fit both forms of the
    // statement. A failure gives an empty list.
    QueryResult r = query(sql, {group, profileId}, QStringLiteral("GroupCompareContainer.AddRelatives"));
    for (; r.rows && !r.rows->eof(); r.rows->next())
        out << r.rows->value(0).toLongLong();
    return out;
}

namespace {

// The value in tenths as "##0.0" shows it: the exact binary value rounded, a tie away from
// zero, the sign kept where a negative value rounds to zero. False where the integer path
// cannot hold the value exactly (not finite, too large, or no wide enough long double).
bool roundedTenths(double value, qint64* tenths, bool* negative)
{
    // Where long double is no wider than double the product below would not be exact, so the
    // callers use their slower text path there.
    if constexpr (std::numeric_limits<long double>::digits < 57)
        return false;
    // The bound keeps the tenths around 1e14 at most, far inside qint64, so the cast cannot
    // overflow.
    if (!std::isfinite(value) || std::fabs(value) >= 1e13)
        return false;
    // 53 bits times ten need 57: the product and its fraction are exact.
    const long double scaled = std::fabs(10.0L * static_cast<long double>(value));
    // 12.25 scales to exactly 122.5, whole is 122 and the half rounds up to 123, shown as 12.3.
    // -0.04 scales to about 0.4 and gives 0 tenths with the sign kept, shown as -0.0.
    const long double whole = std::floor(scaled);
    *tenths = static_cast<qint64>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
    *negative = value < 0;
    return true;
}

// Writes the text from its last character backwards; tenths must not be negative, the sign comes
// apart. 123 gives "3", then the point, then "2" and "1", which reads 12.3. The 24 places hold the
// 19 digits of the largest qint64 with point and sign.
QString tenthsText(qint64 tenths, bool negative)
{
    char16_t buffer[24];
    char16_t* end = buffer + std::size(buffer);
    char16_t* at = end;
    *--at = static_cast<char16_t>(u'0' + tenths % 10);
    *--at = u'.';
    qint64 whole = tenths / 10;
    // The loop body runs at least once, so 5 tenths give 0.5 and not .5.
    do {
        *--at = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative)
        *--at = u'-';
    // The length is passed because the buffer has no terminator, and QString copies the
    // characters, so the local buffer may go.
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

} // namespace

QString OneDecimal(double value)
{
    qint64 tenths = 0;
    bool negative = false;
    if (roundedTenths(value, &tenths, &negative))
        return tenthsText(tenths, negative);
    // Takes the values the integer path refuses, such as NaN, infinities and very large numbers.
    return QString::number(value, 'f', 1);
}

namespace {

// The number a cell of OneDecimal's text holds, as the list reads it: the text's digits over
// ten (the nearest double to the decimal text, as a parse of it gives).
double tenthsOf(const QString& text)
{
    // The point is skipped and the digits are read as one integer, which is right only for text
    // with exactly one decimal: "-3.4" gives 34 with the sign noted, then -3.4. Any other
    // character, as in "nan", gives NaN.
    qint64 tenths = 0;
    bool negative = false, digits = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('-') && !digits && !negative)
            negative = true;
        else if (c.isDigit() && c.unicode() < 128 && tenths < 100000000000000LL)
            tenths = tenths * 10 + (c.unicode() - '0'), digits = true;
        else if (c != QLatin1Char('.'))
            return std::numeric_limits<double>::quiet_NaN();
    }
    // Text without digits, or with too many for this path, goes to the general cell parser, and
    // NaN stands for no number.
    if (!digits || tenths >= 100000000000000LL) {
        double v = 0;
        return Globals::CellNumber(text, &v) ? v : std::numeric_limits<double>::quiet_NaN();
    }
    // Both operands are exact as doubles, so the division gives the double nearest to the decimal
    // text. Multiplying by 0.1 would not, as 0.1 itself is inexact.
    const double v = static_cast<double>(tenths) / 10.0;
    return negative ? -v : v;
}

} // namespace

// Gives the profile's segments with the listed relatives, in the order of the list and then by
// Matches id. Each row has seven cells and seven numbers side by side, with NaN as the number of
// the three text columns.
QVector<SegmentRow> ProfileSegments(const QVector<qint64>& relativeIds, qint64 profileId)
{
    QVector<SegmentRow> out;
    if (relativeIds.isEmpty())
        return out;
    const QString tag = QStringLiteral("GroupCompareContainer.RelativeListBox_Change");
    if (!putIdsOrReport("CompareIds", relativeIds, tag) || !app().db)
        return out;
    // The rows are read straight from the statement: a group's relatives may share
    // thousands of segments.
    QHash<qint64, QString> shownNames;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    // Groups, sides and chromosomes repeat from segment to segment: each text is made once
    // and shared by the cells that show it, so a long list costs far fewer allocations to
    // fill and to clear.
    QVector<QPair<QByteArray, QString>> texts;
    // Compares the raw bytes first, so a known text costs no decoding. Null and empty are kept
    // apart although their bytes are equal. At most 32 texts are remembered, which keeps this
    // linear search short; later ones are simply made anew.
    const auto shared = [&texts](QByteArrayView bytes) {
        for (const auto& t : std::as_const(texts))
            if (t.first.isNull() == bytes.isNull() && QByteArrayView(t.first) == bytes)
                return t.second;
        QString text = QString::fromUtf8(bytes);
        if (texts.size() < 32)
            texts.push_back({bytes.toByteArray(), text});
        return text;
    };
    // Indexed by the chromosome number itself, 0 to 31; a number outside that range gets a fresh
    // text each time.
    QString chromosomes[32];
    const auto chromosome = [&chromosomes](qint64 chr) {
        if (chr < 0 || chr >= qint64(std::size(chromosomes)))
            return QString::number(chr);
        if (chromosomes[chr].isEmpty())
            chromosomes[chr] = QString::number(chr);
        return chromosomes[chr];
    };
    // A cell of one decimal beside its number, the number as a parse of the cell gives it.
    const auto decimal = [](double value, double* number) {
        qint64 tenths = 0;
        bool negative = false;
        if (!roundedTenths(value, &tenths, &negative)) {
            QString text = QString::number(value, 'f', 1);
            *number = tenthsOf(text);
            return text;
        }
        // The number comes from the rounded tenths and not from the raw value, so it agrees with
        // what the cell shows: 12.25 gives the cell 12.3 and the number 12.3.
        const double v = static_cast<double>(tenths) / 10.0;
        *number = negative ? -v : v;
        return tenthsText(tenths, negative);
    };
    const DbError e = app().db->stream(
        QStringLiteral("SELECT m.RelativeId, m.Grp, m.Side, m.Chr, m.Start_Point, m.End_Point, m.cMs, r.Relative_Name "
                       "FROM temp.CompareIds t CROSS JOIN Matches m ON m.RelativeId = t.Id AND m.ProfileId = ? LEFT "
                       "JOIN Relatives r ON r.Id = m.RelativeId ORDER BY t.Pos, m.Id"),
        {profileId}, [&](const StreamRow& row) {
            // Columns are read by position, so these indexes must follow the SELECT list above.
            SegmentRow s;
            s.relativeId = row.integer(0);
            auto name = shownNames.find(s.relativeId);
            if (name == shownNames.end())
                name = shownNames.insert(s.relativeId, Globals::ToPrivitizedName(row.text(7)));
            const qint64 chr = row.integer(3);
            double start = 0, end = 0, cMs = 0;
            s.cells = {name.value(),
                       shared(row.utf8(1)),
                       shared(row.utf8(2)),
                       chromosome(chr),
                       decimal(row.real(4), &start),
                       decimal(row.real(5), &end),
                       decimal(row.real(6), &cMs)};
            // Must come after the cells: start, end and cMs are set by the decimal calls made
            // while the cells are built and would still be 0 before that.
            s.numbers = {none, none, none, static_cast<double>(chr), start, end, cMs};
            out.push_back(std::move(s));
            return true;
        });
    // An error may come after some rows were already added; they are dropped, so a partial list is
    // not taken for the full one.
    if (e.failed()) {
        Globals::myDatabaseException(tag, e, false);
        out.clear();
    }
    return out;
}

} // namespace Analysis
