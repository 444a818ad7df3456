// Lookups of single records and values by key, profile membership tests, kit keys,
// status names and the stored source and provider lists.

#include "shared/RecordAccess.h"

#include "app/App.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

#include <algorithm>

namespace Globals {

namespace {

// Folds "no row" and "failed" into null. Functions below that must act differently on a failure
// call Rows::query with their own DbError instead.
std::unique_ptr<RowSet> rowsOf(QueryResult r)
{
    if (r.failed() || !r.hasRows())
        return nullptr;
    return std::move(r.rows);
}

// A query whose failure the query layer reports; none for no row or a failure.
std::unique_ptr<RowSet> fetch(const QString& sql, const QVariantList& params)
{
    return rowsOf(app().Query(sql, params));
}

// A missing row and an empty cell both come back as "", so the result cannot prove that the record
// exists.
QString firstText(const QString& sql, const QVariantList& params, const QString& column)
{
    auto rows = fetch(sql, params);
    return rows ? rows->text(column) : QString();
}

} // namespace

// Counts rows, not list entries: for ids 3, 3 and 9 with only row 3 stored, the bound text is
// "[3,3,9]" and the answer is 1. A caller comparing the count with the size of its list must pass
// distinct ids.
qint64 StoredRowCount(const QString& table, const QVector<qint64>& ids)
{
    // The table name is put into the SQL text, where it cannot be bound as a value, so only these
    // two exact spellings get that far.
    const bool known = table == QLatin1String("Matches") || table == QLatin1String("Relatives");
    if (!known || ids.isEmpty())
        return 0;
    // The ids go in as one bound list: a page may show a hundred thousand rows.
    QString list = QStringLiteral("[");
    list.reserve(ids.size() * 8);
    for (qint64 id : ids) {
        // A size of 1 means only the opening bracket is there, so the first id gets no comma.
        if (list.size() > 1)
            list += QLatin1Char(',');
        list += QString::number(id);
    }
    list += QLatin1Char(']');
    const QueryResult r = app().Query(
        QStringLiteral("SELECT count(*) FROM %1 WHERE Id IN (SELECT value FROM json_each(?))").arg(table), {list});
    // The count query yields a row even when nothing matches, so 0 is a real count and -1 is kept
    // for failure.
    return r.failed() || !r.hasRows() ? -1 : r.rows->value(0).toLongLong();
}

QString ToProfileName(qint64 profileId)
{
    return firstText(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {profileId}, QStringLiteral("Name"));
}

QString ToProfileInitials(qint64 profileId)
{
    return firstText(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {profileId},
                     QStringLiteral("Profile_Initials"));
}

std::unique_ptr<RowSet> ToMatchKeyRecords(qint64 relativeId)
{
    return fetch(QStringLiteral("SELECT * FROM MatchKeys WHERE RelativeId = ? Order By Id"), {relativeId});
}

std::unique_ptr<RowSet> GetMatch(qint64 segmentId)
{
    return fetch(QStringLiteral("SELECT * FROM Matches WHERE Id = ?"), {segmentId});
}

QString ToMatchField(qint64 segmentId, const QString& column)
{
    auto rows = GetMatch(segmentId);
    return rows ? rows->text(column) : QString();
}

// Id comes last in the order so that segments with equal chromosome, start and end keep a fixed
// sequence.
std::unique_ptr<RowSet> ToMatches(qint64 relativeId)
{
    return fetch(QStringLiteral("SELECT * FROM Matches WHERE RelativeId = ? Order By Chr, Start_Point, End_Point, Id"),
                 {relativeId});
}

std::unique_ptr<RowSet> ToAncestor(qint64 number, bool byId)
{
    // Checked before byId is looked at, so even a search by Id finds nothing while no profile is
    // current. Only the search by GedcomId names the profile in its query.
    const qint64 profile = CurrentProfileId();
    if (profile < 1)
        return nullptr;
    if (byId)
        return fetch(QStringLiteral("SELECT * FROM Ancestors WHERE Id = ?"), {number});
    return fetch(QStringLiteral("SELECT * FROM Ancestors WHERE GedcomId = ? AND ProfileId = ? Order By Id"),
                 {number, profile});
}

// Rows with equal totals follow in Id order. The result is empty both without a current profile
// and after a failed query.
QVector<qint64> GetProfileRelatives(qint64 profileId, bool applyMinimum)
{
    Q_UNUSED(profileId);
    QVector<qint64> ids;
    const qint64 profile = CurrentProfileId();
    if (profile < 1)
        return ids;
    // The cast puts a total stored as text with the numbers (an empty one as 0) instead of
    // before every number.
    auto rows = fetch(QStringLiteral("Select RelativeId, DNA_Shared from RelativeToProfile where ProfileId = ? "
                                     "Order By CAST(DNA_Shared AS REAL) DESC, Id"),
                      {profile});
    if (!rows)
        return ids;
    const double minimum = app().Options ? static_cast<double>(app().Options->MinimumTotalCMS) : 0.0;
    ids.reserve(rows->rowCount());
    for (; !rows->eof(); rows->next()) {
        const double total = rows->real(QStringLiteral("DNA_Shared"));
        // A total of 0 counts as not recorded and stays in. With a minimum of 20, totals of 45,
        // 20, 12 and 0 leave the relatives with 45, 20 and 0.
        if (!applyMinimum || total >= minimum || total == 0.0)
            ids << rows->integer(QStringLiteral("RelativeId"));
    }
    return ids;
}

// A relative with no summary row at all also gives True, since no other profile is found.
bool IsOnlyProfile(qint64 relativeId, qint64 profileId, DbError* error)
{
    DbError failure;
    QueryResult r = Rows::query(QStringLiteral("Select ProfileId from RelativeToProfile where RelativeId = ?"),
                                {relativeId}, &failure);
    // Must come before the loop: a failed query has no rows to walk, and the function would
    // otherwise end in True.
    if (failure.failed()) {
        Rows::report(QStringLiteral("IsOnlyProfile"), failure, error);
        return false;
    }
    for (; r.rows && !r.rows->eof(); r.rows->next())
        if (r.rows->integer(QStringLiteral("ProfileId")) != profileId)
            return false;
    return true;
}

// Looks for a Profiles row that points to the relative. The message appears only when such a row
// was found, not after a failure, which is reported or handed over instead.
bool IsProfileRelative(qint64 relativeId, bool warn, DbError* error)
{
    DbError failure;
    QueryResult r = Rows::query(QStringLiteral("Select Id from Profiles where RelativeId = ?"), {relativeId}, &failure);
    if (failure.failed()) {
        Rows::report(QStringLiteral("IsProfileRelative"), failure, error);
        return true;
    }
    if (!r.hasRows())
        return false;
    if (warn)
        ShowMsg(app().mainWidget(), QStringLiteral("Cannot delete a Profile relative record.  Remove Profile first."),
                QString());
    return true;
}

// The source name is compared here rather than in the SQL, so the query reads all the profile's
// keys. An empty list may also mean a failure, which a caller that goes on to write must check
// through error.
QStringList GetProfileKeys(qint64 profileId, const QString& sourceName, DbError* error)
{
    QStringList keys;
    DbError failure;
    QueryResult r = Rows::query(QStringLiteral("Select * from ProfileKeys where ProfileId = ? Order By Id"), {profileId},
                                &failure);
    if (failure.failed()) {
        Rows::report(QStringLiteral("GetProfileKeys"), failure, error);
        return keys;
    }
    for (; r.rows && !r.rows->eof(); r.rows->next())
        if (r.rows->text(QStringLiteral("SourceName")).compare(sourceName, Qt::CaseInsensitive) == 0)
            keys << r.rows->text(QStringLiteral("ProfileKey"));
    return keys;
}

// True means only that the key was not blank: it is also the answer when the key was already
// stored or the insert failed. Trimming serves the blank test alone; the key is compared and
// stored as given.
bool AddProfileKeys(qint64 profileId, const QString& key, const QString& sourceName)
{
    if (key.trimmed().isEmpty())
        return false;
    const QString tag = QStringLiteral("AddProfileKeys");
    DbError failure;
    // Handing over the local error keeps GetProfileKeys from reporting it itself, so the failure
    // is told once, at the end, under this function's tag.
    const QStringList known = GetProfileKeys(profileId, sourceName, &failure);
    // Keys that could not be read are not "no keys": adding now could store a repeat.
    if (!failure.failed() && !known.contains(key, Qt::CaseInsensitive))
        Rows::insert(QStringLiteral("ProfileKeys"),
                     {{QStringLiteral("ProfileId"), profileId},
                      {QStringLiteral("ProfileKey"), key},
                      {QStringLiteral("SourceName"), sourceName}},
                     &failure);
    Rows::report(tag, failure, nullptr);
    return true;
}

// The code is the index into the table, from 0 for "New" to 15 for "Adopted", so a name may be
// added at the end but not inserted or moved without changing what stored codes mean.
QString ToStatusName(qint64 statusCode)
{
    static const char* const names[] = {"New",     "Emailed",    "No Reply", "No Info",    "Analysis", "MRCA",
                                        "No MRCA", "IBS",        "No Contact", "Tagged",   "Sharing",  "Requested",
                                        "No Sharing", "No Tree", "Reviewed", "Adopted"};
    // The bound follows the table's size, so a name added at the end is reachable at once.
    if (statusCode < 0 || statusCode >= static_cast<qint64>(std::size(names)))
        return QStringLiteral("None");
    return QLatin1String(names[statusCode]);
}

// A short note that is not blank wins over any status text. Otherwise codes 0, 1, 10 and 11 add
// the status date to their words, and codes from 12 on use the plain name: 13 gives "No Tree" and
// 40 gives "None".
QString ToRelativeNote(qint64 relativeId)
{
    auto rows = fetch(QStringLiteral("SELECT Short_Note, Status, Status_Date FROM Relatives WHERE Id = ?"), {relativeId});
    if (!rows)
        return {};
    const QString note = rows->text(QStringLiteral("Short_Note")).trimmed();
    if (!note.isEmpty())
        return note;
    const qint64 status = rows->integer(QStringLiteral("Status"));
    const QString date = rows->text(QStringLiteral("Status_Date"));
    switch (status) {
    case 0: return QStringLiteral("Added on ") + date;
    case 1: return QStringLiteral("Sent Email on ") + date;
    case 2: return QStringLiteral("No Reply");
    case 3: return QStringLiteral("No Information");
    case 4: return QStringLiteral("In Analysis");
    case 5: return QStringLiteral("MRCA Found");
    case 6: return QStringLiteral("MRCA Not Found");
    case 7: return QStringLiteral("Found to be IBS");
    case 8: return QStringLiteral("No Contact Information");
    case 9: return QStringLiteral("Tagged for Later");
    case 10: return QStringLiteral("Sharing as of ") + date;
    case 11: return QStringLiteral("Sharing Requested ") + date;
    default: return ToStatusName(status);
    }
}

namespace {

// The rows in name order; of rows whose name repeats the one kept before them (ignoring
// case) only the first is taken. Empty names repeat the starting empty name.
template <typename Record, typename Make, typename Skip>
QVector<Record> readNamed(const QString& table, const QString& nameColumn, const QString& tag, Make make, Skip skip)
{
    // The table and column names become part of the SQL text, so they must be fixed names from the
    // code, as both callers pass.
    QVector<Record> out;
    DbError failure;
    QueryResult r = Rows::query(QStringLiteral("Select * from %1 Order By %2, Id").arg(table, nameColumn), {}, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return out;
    }
    QString previous;
    for (; r.rows && !r.rows->eof(); r.rows->next()) {
        const QString name = r.rows->text(nameColumn);
        // Only a kept row becomes the previous one, so a skipped row does not hide a later row of
        // the same name. For three rows named "X" with codes -1, 4 and 7 in Id order, GetSources
        // drops the first, keeps the second and drops the third as a repeat.
        if (name.compare(previous, Qt::CaseInsensitive) == 0 || skip(*r.rows))
            continue;
        out << make(*r.rows);
        previous = name;
    }
    return out;
}

} // namespace

// The skip test runs on the raw row, so no Sources record is built for a negative code.
QVector<Sources> GetSources()
{
    return readNamed<Sources>(
        QStringLiteral("Sources"), QStringLiteral("SourceName"), QStringLiteral("GetSources"),
        [](const RowSet& row) { return Sources(row); },
        [](const RowSet& row) { return row.integer(QStringLiteral("SourceCode")) < 0; });
}

QVector<Providers> GetProviders()
{
    return readNamed<Providers>(
        QStringLiteral("Providers"), QStringLiteral("ProviderName"), QStringLiteral("GetProviders"),
        [](const RowSet& row) {
            // The constructor is given only the name and the flag; the Id has to be set
            // afterwards.
            Providers p(row.text(QStringLiteral("ProviderName")), row.boolean(QStringLiteral("NoDelete")));
            p.Id = row.integer(QStringLiteral("Id"));
            return p;
        },
        [](const RowSet&) { return false; });
}

// The current profile serves only as a gate; the note is looked up for the profile given. With
// Short_Note "Smith" and an MRCA_Note "Jones" the result is "~Jones" while Specific_Note is set,
// else "Smith".
QString GetProfileMRCANote(qint64 profileId, qint64 relativeId)
{
    if (CurrentProfileId() < 1)
        return {};
    QString note = ToRelativeField(relativeId, QStringLiteral("Short_Note"));
    auto rows = fetch(QStringLiteral("Select * from RelativeToProfile where ProfileId = ? AND RelativeId = ? Order By Id"),
                      {profileId, relativeId});
    // The flag decides, not the text: an empty profile note in force still replaces the short note
    // and shows as "~" alone.
    if (rows && rows->boolean(QStringLiteral("Specific_Note")))
        note = QLatin1Char('~') + rows->text(QStringLiteral("MRCA_Note"));
    return note;
}

std::unique_ptr<RowSet> ToRelativeAhnentafel(qint64 relativeId)
{
    return fetch(QStringLiteral("SELECT * FROM Ahnentafel WHERE RelativeId = ? Order By Id"), {relativeId});
}

// Gives the bare status name even when a short note exists, where ToRelativeNote would show the
// note.
QString ToRelativeStatus(qint64 relativeId)
{
    auto rows = fetch(QStringLiteral("SELECT Short_Note, Status, Status_Date FROM Relatives WHERE Id = ?"), {relativeId});
    return rows ? ToStatusName(rows->integer(QStringLiteral("Status"))) : QString();
}

// If several profiles hold the key, the row stored with the lowest Id decides. A failed query
// gives -1 as well.
qint64 ToProfileId(const QString& profileKey)
{
    auto rows = fetch(QStringLiteral("Select ProfileId from ProfileKeys where ProfileKey = ? Order By Id"), {profileKey});
    return rows ? rows->integer(QStringLiteral("ProfileId")) : -1;
}

bool hasAhnentafel(qint64 relativeId)
{
    // Only the presence of a row counts; none of its values is read.
    return fetch(QStringLiteral("Select Id from Ahnentafel where RelativeId = ? and Sequence = 1"), {relativeId}) !=
           nullptr;
}

QVector<qint64> GetSearchKeys(const QString& matchKey)
{
    QVector<qint64> ids;
    // An empty key is answered without a query, so rows stored with an empty MatchKey are never
    // returned.
    if (matchKey.isEmpty())
        return ids;
    auto rows = fetch(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? Order By Id"), {matchKey});
    for (; rows && !rows->eof(); rows->next())
        ids << rows->integer(QStringLiteral("RelativeId"));
    return ids;
}

QVector<qint64> ToSortedIntegerList(QVector<qint64>& ids)
{
    QVector<qint64> out = std::move(ids);
    // A moved-from list is valid but its content is not promised, so the clear is what guarantees
    // the caller an empty one.
    ids.clear();
    // unique drops only neighbouring repeats, so the sort must come first: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool IsSource(qint64 relativeId, qint64 sourceCode)
{
    DbError failure;
    QueryResult r = Rows::query(QStringLiteral("Select Id from MatchKeys where RelativeId = ? and MatchSource = ?"),
                                {relativeId, sourceCode}, &failure);
    // The failure is reported here, since the False returned looks the same as "no key of this
    // source".
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("isSource"), failure, false);
        return false;
    }
    return r.hasRows();
}

} // namespace Globals
