#include "rules/Relationship.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"

#include <QHash>
#include <QPair>

#include <optional>

namespace Globals {

namespace {
constexpr const char* kLabels[] = {"Distant Cousin", "4th Cousin", "3rd Cousin", "2nd Cousin", "1st Cousin",
                                   "Close Family"};
} // namespace

QString CalcRelationship(double totalCM)
{
    if (totalCM == 0)
        return {};
    const double thresholds[] = {18, 72, 144, 418, 1139};
    int i = 0;
    while (i < 5 && totalCM >= thresholds[i])
        ++i;
    return QLatin1String(kLabels[i]);
}

bool IsCalculated(const QString& text)
{
    for (const char* label : kLabels)
        if (text.compare(QLatin1String(label), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// A pair's summary row as a recomputation finds it: the first row of the pair by Id.
struct StoredSummary
{
    qint64 id = -1;
    QString relationship;
    double total = 0;
};

// One profile's count of a relative's segments.
struct SegmentSum
{
    qint64 profile = 0;
    qint64 count = 0;
    double total = 0;
    double largest = 0;
};

// The value as the integer a bound integer equals in SQL, when it is one.
bool asInteger(const QVariant& v, qint64* out)
{
    if (v.typeId() == QMetaType::LongLong) {
        *out = v.toLongLong();
        return true;
    }
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        *out = static_cast<qint64>(d);
        return static_cast<double>(*out) == d;
    }
    return false;
}

using RowChanges = QVector<QPair<qint64, ColumnValues>>;

// Writes the pair's summary over its stored row, or inserts one when there is none, and
// keeps `stored` as the row now is. With `later` given, a change of a stored row goes there
// instead, for the caller to write in its transaction with the others.
DbError writeSummary(std::optional<StoredSummary>& stored, qint64 relativeId, qint64 profileId, qint64 segments,
                     double totalCM, double largestCM, const QString& relationship, RowChanges* later = nullptr)
{
    if (!stored) {
        const QString label = relationship.isEmpty() ? CalcRelationship(totalCM) : relationship;
        DbError e;
        const qint64 id = Rows::insert(QStringLiteral("RelativeToProfile"),
                                       {{QStringLiteral("ProfileId"), profileId},
                                        {QStringLiteral("RelativeId"), relativeId},
                                        {QStringLiteral("Segments"), segments},
                                        {QStringLiteral("DNA_Shared"), totalCM},
                                        {QStringLiteral("Largest_Segment"), largestCM},
                                        {QStringLiteral("Relationship"), label}},
                                       &e);
        if (!e.failed())
            stored = StoredSummary{id, label, totalCM};
        return e;
    }
    QString label = relationship;
    if (label.isEmpty()) {
        // Text the user typed survives; a computed label follows a growing total, and
        // "Distant Cousin" is recomputed whenever there is a total.
        const QString& was = stored->relationship;
        if (totalCM <= 0)
            label = was; // a total that fell to nothing says nothing about the relationship
        else if (was.isEmpty())
            label = CalcRelationship(totalCM);
        else if (totalCM > stored->total)
            label = IsCalculated(was) ? CalcRelationship(totalCM) : was;
        else
            label = was.compare(QLatin1String("Distant Cousin"), Qt::CaseInsensitive) == 0 ? CalcRelationship(totalCM)
                                                                                           : was;
    }
    ColumnValues values = {{QStringLiteral("Relationship"), label}};
    if (segments > 0)
        values << qMakePair(QStringLiteral("Segments"), QVariant(segments));
    if (totalCM > 0)
        values << qMakePair(QStringLiteral("DNA_Shared"), QVariant(totalCM));
    if (largestCM > 0)
        values << qMakePair(QStringLiteral("Largest_Segment"), QVariant(largestCM));
    DbError e;
    if (later)
        later->append({stored->id, std::move(values)});
    else
        e = Rows::update(QStringLiteral("RelativeToProfile"), stored->id, values);
    if (!e.failed()) {
        stored->relationship = label;
        if (totalCM > 0)
            stored->total = totalCM;
    }
    return e;
}

} // namespace

DbError SummarizeSharedCMS(qint64 relativeId, bool includeX)
{
    return SummarizeSharedCMS(QVector<qint64>{relativeId}, includeX);
}

DbError SummarizeSharedCMS(const QVector<qint64>& relativeIds, bool includeX)
{
    if (relativeIds.isEmpty())
        return {};
    QStringList ids;
    ids.reserve(relativeIds.size());
    for (qint64 id : relativeIds)
        ids << QString::number(id);
    const QString list = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    // A failed read is reported here; nothing is written then. Only the columns the summary
    // reads: an import recomputes it for every relative, and a list's first fill for every
    // pair old imports stored as 0, tens of thousands of rows a batch. They are summed as
    // they are stepped (aside from the window's thread in a command), with SQLite's own
    // reading of each value as a number, as a row set reads it. Each relative's rows come by
    // profile in the order of its index.
    App& a = app();
    if (!a.isConnected || a.isClosing || !a.db)
        return {};
    QHash<qint64, QVector<SegmentSum>> sums;
    enum { RelativeCol, ProfileCol, ChrCol, CmCol };
    const DbError read = a.db->gather(
        QStringLiteral("Select RelativeId, ProfileId, Chr, cMs from Matches where RelativeId IN "
                       "(SELECT value FROM json_each(?)) Order By RelativeId, ProfileId"),
        {list}, [&](const StreamRow& row) {
            if (row.integer(ChrCol) == 23 && !includeX)
                return true;
            QVector<SegmentSum>& of = sums[row.integer(RelativeCol)];
            const qint64 p = row.integer(ProfileCol);
            const double cm = row.real(CmCol);
            if (!of.isEmpty() && of.last().profile == p) {
                SegmentSum& sum = of.last();
                ++sum.count;
                sum.total += cm;
                if (cm > sum.largest)
                    sum.largest = cm;
                return true;
            }
            of.append({p, 1, cm, cm});
            return true;
        });
    if (read.failed()) {
        myDatabaseException(QStringLiteral("App.GetData"), read, false);
        return {};
    }
    if (sums.isEmpty())
        return {};
    // The rows of all profiles are written together or not at all.
    Transaction t(*app().db);
    if (!t.ok())
        return t.beginError();
    DbError e;
    QueryResult summaries = Rows::query(QStringLiteral("Select Id, RelativeId, ProfileId, Relationship, DNA_Shared from "
                                                       "RelativeToProfile where RelativeId IN (SELECT value FROM "
                                                       "json_each(?)) Order By Id"),
                                        {list}, &e);
    if (e.failed())
        return e;
    QHash<QPair<qint64, qint64>, std::optional<StoredSummary>> stored;
    for (RowSet* rows = summaries.rows.get(); rows && !rows->eof(); rows->next()) {
        qint64 relative = 0, profile = 0;
        if (!asInteger(rows->value(QStringLiteral("RelativeId")), &relative) ||
            !asInteger(rows->value(QStringLiteral("ProfileId")), &profile))
            continue;
        std::optional<StoredSummary>& first = stored[{relative, profile}];
        if (!first)
            first = StoredSummary{rows->integer(QStringLiteral("Id")), rows->text(QStringLiteral("Relationship")),
                                  rows->real(QStringLiteral("DNA_Shared"))};
    }
    summaries.rows.reset();
    // The changes of stored rows go in one batch after the new rows: a change may only follow
    // the insert of its own row.
    RowChanges changes;
    for (qint64 relative : relativeIds) {
        const auto of = sums.constFind(relative);
        if (of == sums.cend())
            continue;
        for (const SegmentSum& sum : *of) {
            e = writeSummary(stored[{relative, sum.profile}], relative, sum.profile, sum.count, sum.total, sum.largest,
                             QString(), &changes);
            if (e.failed())
                return e;
        }
    }
    if (e = Rows::updateEach(QStringLiteral("RelativeToProfile"), changes); e.failed())
        return e;
    return t.commit();
}

DbError UpdateProfileToRelative(qint64 relativeId, qint64 profileId, qint64 segments, double totalCM, double largestCM,
                                const QString& relationship)
{
    DbError e;
    auto row = ToProfileToRelative(relativeId, profileId, &e);
    if (e.failed())
        return e;
    std::optional<StoredSummary> stored;
    if (row)
        stored = StoredSummary{row->integer(QStringLiteral("Id")), row->text(QStringLiteral("Relationship")),
                               row->real(QStringLiteral("DNA_Shared"))};
    return writeSummary(stored, relativeId, profileId, segments, totalCM, largestCM, relationship);
}

} // namespace Globals
