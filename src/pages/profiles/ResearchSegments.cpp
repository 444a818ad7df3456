#include "pages/profiles/ResearchSegments.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "rules/Relationship.h"
#include "rules/SegmentRules.h"
#include "rules/TriangulationRules.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "gate/Yield.h"

#include <QDate>
#include <QLocale>

namespace {

// Positions as the segment lists show them: one decimal, rounded. Overlaps are looked up
// at this precision, so a segment is never missed or matched because of the fraction that
// whole megabases would drop.
double oneDecimal(double value)
{
    return QLocale::c().toDouble(QString::number(value, 'f', 1));
}

enum class Stored { New, Duplicate, Failed };

// One relative's copy into the research profile. Every method returns the first database
// failure, which ends the copy and rolls all of it back; the few failures that only skip a
// row are reported where they happen.
class Copy
{
public:
    explicit Copy(qint64 researchProfileId)
        : m_research(researchProfileId), m_researchName(Globals::ToProfileName(researchProfileId))
    {
    }

    DbError AddSegments(qint64 relativeId, const QString& groupName)
    {
        QString sql = QStringLiteral("SELECT * FROM Matches WHERE RelativeId = ?");
        QVariantList params{relativeId};
        if (!groupName.isEmpty()) {
            sql += QStringLiteral(" AND Grp = ?");
            params << groupName;
        }
        sql += QStringLiteral(" ORDER BY Id");
        DbError e;
        QueryResult r = Rows::query(sql, params, &e);
        if (e.failed() || !r.hasRows())
            return e;
        for (RowSet& row = *r.rows; !row.eof(); row.next()) {
            e = AddMatch(relativeId, row);
            if (e.failed())
                return e;
            // The research profile's own segments are never copied, and neither is anything
            // that overlaps them there.
            const qint64 profile = row.integer(QStringLiteral("ProfileId"));
            if (profile != m_research) {
                e = AddTriangulations(profile, relativeId, row.integer(QStringLiteral("Chr")),
                                      oneDecimal(row.real(QStringLiteral("Start_Point"))),
                                      oneDecimal(row.real(QStringLiteral("End_Point"))));
                if (e.failed())
                    return e;
            }
            Yield::maybe();
        }
        return {};
    }

private:
    // The segments that the relative and the relatives in common with it have in the same
    // profile and chromosome, where they cover the segment or overlap it by the option's
    // length at both ends. One level deep: a row copied here starts no search of its own.
    DbError AddTriangulations(qint64 profileId, qint64 relativeId, qint64 chr, double start, double end)
    {
        DbError e;
        const QVector<qint64> inCommon = Globals::ToICW(relativeId, &e);
        if (e.failed())
            return e;
        std::unique_ptr<RowSet> rows = Globals::ToOverlappingSegments(profileId, chr, start, end, &e);
        if (e.failed() || !rows)
            return e;
        const App& a = app();
        const double length = a.Options ? static_cast<double>(a.Options->OverlappingLength) : 5.0;
        for (; !rows->eof(); rows->next()) {
            const double rowStart = rows->real(QStringLiteral("Start_Point"));
            const double rowEnd = rows->real(QStringLiteral("End_Point"));
            const bool covers = start >= rowStart && rowEnd >= end;
            const bool overlaps = rowStart + length <= end && start <= rowEnd - length;
            const qint64 other = rows->integer(QStringLiteral("RelativeId"));
            if ((covers || overlaps) && inCommon.contains(other)) {
                e = AddMatch(other, *rows);
                if (e.failed())
                    return e;
            }
            Yield::maybe();
        }
        return {};
    }

    DbError AddMatch(qint64 relativeId, const RowSet& segment)
    {
        if (segment.integer(QStringLiteral("ProfileId")) == m_research)
            return {};
        switch (isDuplicate(relativeId, segment)) {
        case Stored::Failed:
            return {}; // reported; the segment is left out rather than stored twice
        case Stored::Duplicate:
            return Globals::SummarizeSharedCMS(relativeId, false);
        case Stored::New:
            break;
        }
        DbError e;
        const QString relativeName = Globals::ToRelativeField(relativeId, QStringLiteral("Relative_Name"), &e);
        if (e.failed())
            return e;
        Rows::insert(QStringLiteral("Matches"),
                     {{QStringLiteral("ProfileId"), m_research},
                      {QStringLiteral("Profile_Name"), m_researchName},
                      {QStringLiteral("RelativeId"), relativeId},
                      {QStringLiteral("Relative_Name"), relativeName},
                      {QStringLiteral("Match_Source"), segment.value(QStringLiteral("Match_Source"))},
                      {QStringLiteral("Side"), QStringLiteral("?")},
                      {QStringLiteral("Grp"), segment.value(QStringLiteral("Grp"))},
                      {QStringLiteral("Chr"), segment.value(QStringLiteral("Chr"))},
                      {QStringLiteral("Start_Point"), segment.value(QStringLiteral("Start_Point"))},
                      {QStringLiteral("End_Point"), segment.value(QStringLiteral("End_Point"))},
                      {QStringLiteral("cMs"), segment.value(QStringLiteral("cMs"))},
                      {QStringLiteral("SNPs"), segment.value(QStringLiteral("SNPs"))},
                      {QStringLiteral("Notes"), segment.value(QStringLiteral("Notes"))},
                      {QStringLiteral("Maternal_MRCA"), segment.value(QStringLiteral("Maternal_MRCA"))},
                      {QStringLiteral("Paternal_MRCA"), segment.value(QStringLiteral("Paternal_MRCA"))},
                      {QStringLiteral("isHidden"), false},
                      {QStringLiteral("Date_Added"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}},
                     &e);
        if (e.failed())
            return e;
        AddProfileToRelative(relativeId, segment);
        return Globals::SummarizeSharedCMS(relativeId, false);
    }

    // A stored segment of the research profile that the incoming one overlaps (strictly, at
    // one decimal) on the same chromosome, of the same source or of the combined one (0),
    // takes the wider bounds and the larger cM and SNP count.
    Stored isDuplicate(qint64 relativeId, const RowSet& segment)
    {
        const QString tag = QStringLiteral("Match/IsDuplicate");
        const double start = segment.real(QStringLiteral("Start_Point"));
        const double end = segment.real(QStringLiteral("End_Point"));
        DbError e;
        QueryResult r = Rows::query(QStringLiteral("SELECT * FROM Matches WHERE RelativeId = ? AND ProfileId = ? AND "
                                                   "Chr = ? AND Start_Point < ? AND End_Point > ? ORDER BY Id"),
                                    {relativeId, m_research, segment.integer(QStringLiteral("Chr")), oneDecimal(end),
                                     oneDecimal(start)},
                                    &e);
        if (e.failed()) {
            Globals::myDatabaseException(tag, e, false);
            return Stored::Failed;
        }
        if (!r.hasRows())
            return Stored::New;
        const qint64 source = segment.integer(QStringLiteral("Match_Source"));
        for (RowSet& row = *r.rows; !row.eof(); row.next()) {
            const qint64 storedSource = row.integer(QStringLiteral("Match_Source"));
            if (storedSource != 0 && storedSource != source)
                continue;
            ColumnValues wider;
            if (start < row.real(QStringLiteral("Start_Point")))
                wider << qMakePair(QStringLiteral("Start_Point"), QVariant(start));
            if (end > row.real(QStringLiteral("End_Point")))
                wider << qMakePair(QStringLiteral("End_Point"), QVariant(end));
            const double cms = segment.real(QStringLiteral("cMs"));
            if (cms > row.real(QStringLiteral("cMs")))
                wider << qMakePair(QStringLiteral("cMs"), QVariant(cms));
            const qint64 snps = segment.integer(QStringLiteral("SNPs"));
            if (snps > row.integer(QStringLiteral("SNPs")))
                wider << qMakePair(QStringLiteral("SNPs"), QVariant(snps));
            if (!wider.isEmpty()) {
                e = Rows::update(QStringLiteral("Matches"), row.integer(QStringLiteral("Id")), wider);
                if (e.failed()) {
                    Globals::myDatabaseException(tag, e, false);
                    return Stored::Failed;
                }
            }
            return Stored::Duplicate;
        }
        return Stored::New;
    }

    // The first segment gives the relative its summary row in the research profile; a row
    // that exists is left alone (the summary that follows brings its totals up to date).
    void AddProfileToRelative(qint64 relativeId, const RowSet& segment)
    {
        if (Globals::CurrentProfileId() < 1)
            return;
        DbError e;
        std::unique_ptr<RowSet> existing = Globals::ToProfileToRelative(relativeId, m_research, &e);
        if (!e.failed() && (!existing || existing->rowCount() == 0))
            Rows::insert(QStringLiteral("RelativeToProfile"),
                         {{QStringLiteral("ProfileId"), m_research},
                          {QStringLiteral("RelativeId"), relativeId},
                          {QStringLiteral("Segments"), qint64(1)},
                          {QStringLiteral("DNA_Shared"), static_cast<qint64>(segment.real(QStringLiteral("cMs")))},
                          {QStringLiteral("Side"), QStringLiteral("?")}},
                         &e);
        if (e.failed())
            Globals::myDatabaseException(QStringLiteral("Relative/AddProfileToRelative"), e, false);
    }

    qint64 m_research;
    QString m_researchName;
};

} // namespace

namespace Research {

bool AddSegments(qint64 researchProfileId, qint64 relativeId, const QString& groupName)
{
    Copy copy(researchProfileId);
    return Globals::InOneTransaction(QStringLiteral("ResearchProfile"),
                                     [&](Database&) { return copy.AddSegments(relativeId, groupName); });
}

} // namespace Research
