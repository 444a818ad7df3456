#include "rules/Relationship.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"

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

DbError SummarizeSharedCMS(qint64 relativeId, bool includeX)
{
    // A failed query has been reported by the query layer; nothing is written then.
    // Only the columns the summary reads: an import recomputes it for every relative.
    QueryResult r = app().Query(
        QStringLiteral("Select ProfileId, Chr, cMs from Matches where RelativeId = ? Order By ProfileId, RelativeId"),
        {relativeId});
    if (r.failed() || !r.hasRows())
        return {};
    // The rows of all profiles are written together or not at all.
    Transaction t(*app().db);
    if (!t.ok())
        return t.beginError();
    RowSet& rows = *r.rows;
    bool counting = false;
    qint64 profile = -1, count = 0;
    double total = 0, largest = 0;
    DbError e;
    for (; !rows.eof(); rows.next()) {
        if (rows.integer(QStringLiteral("Chr")) == 23 && !includeX)
            continue;
        const qint64 p = rows.integer(QStringLiteral("ProfileId"));
        const double cm = rows.real(QStringLiteral("cMs"));
        if (counting && p == profile) {
            ++count;
            total += cm;
            if (cm > largest)
                largest = cm;
            continue;
        }
        if (counting) {
            e = UpdateProfileToRelative(relativeId, profile, count, total, largest, QString());
            if (e.failed())
                return e;
        }
        counting = true;
        profile = p;
        count = 1;
        total = largest = cm;
    }
    if (counting) {
        e = UpdateProfileToRelative(relativeId, profile, count, total, largest, QString());
        if (e.failed())
            return e;
    }
    return t.commit();
}

DbError UpdateProfileToRelative(qint64 relativeId, qint64 profileId, qint64 segments, double totalCM, double largestCM,
                                const QString& relationship)
{
    DbError e;
    auto row = ToProfileToRelative(relativeId, profileId, &e);
    if (e.failed())
        return e;
    if (!row) {
        Rows::insert(QStringLiteral("RelativeToProfile"),
                     {{QStringLiteral("ProfileId"), profileId},
                      {QStringLiteral("RelativeId"), relativeId},
                      {QStringLiteral("Segments"), segments},
                      {QStringLiteral("DNA_Shared"), totalCM},
                      {QStringLiteral("Largest_Segment"), largestCM},
                      {QStringLiteral("Relationship"),
                       relationship.isEmpty() ? CalcRelationship(totalCM) : relationship}},
                     &e);
        return e;
    }
    QString label = relationship;
    if (label.isEmpty()) {
        // Text the user typed survives; a computed label follows a growing total, and
        // "Distant Cousin" is recomputed whenever there is a total.
        const QString stored = row->text(QStringLiteral("Relationship"));
        if (totalCM <= 0)
            label = stored; // a total that fell to nothing says nothing about the relationship
        else if (stored.isEmpty())
            label = CalcRelationship(totalCM);
        else if (totalCM > row->real(QStringLiteral("DNA_Shared")))
            label = IsCalculated(stored) ? CalcRelationship(totalCM) : stored;
        else
            label = stored.compare(QLatin1String("Distant Cousin"), Qt::CaseInsensitive) == 0 ? CalcRelationship(totalCM)
                                                                                              : stored;
    }
    ColumnValues values = {{QStringLiteral("Relationship"), label}};
    if (segments > 0)
        values << qMakePair(QStringLiteral("Segments"), QVariant(segments));
    if (totalCM > 0)
        values << qMakePair(QStringLiteral("DNA_Shared"), QVariant(totalCM));
    if (largestCM > 0)
        values << qMakePair(QStringLiteral("Largest_Segment"), QVariant(largestCM));
    return Rows::update(QStringLiteral("RelativeToProfile"), row->integer(QStringLiteral("Id")), values);
}

} // namespace Globals
