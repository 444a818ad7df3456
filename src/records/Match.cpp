/*
 * Stores imported DNA segments in Matches, either folded into a stored segment that they overlap
 * or as a new row. IsDuplicate and MatchMerged do the folding and need a known RelativeId.
 * AddMatchToDatabase makes no overlap test, so a caller that wants overlaps folded has to try them
 * first. It stores the relative before the segment, because the segment's row refers to the
 * relative's id. ErrorMsg carries the reason for a skipped line or the outcome of a merge, while
 * AddTriangulation hands its data to a separate record.
 */
#include "records/Match.h"

#include "app/App.h"
#include "app/Database.h"
#include "records/Triangulation.h"
#include "rules/NameRules.h"
#include "rules/Relationship.h"
#include "shared/DayText.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

#include <QDate>

#include <algorithm>

namespace {

// The overlap test compares with the bounds rounded to one decimal, as they are shown.
double oneDecimal(double v)
{
    return QString::number(v, 'f', 1).toDouble();
}

// Stored segments of the same relative, profile and chromosome that overlap the record
// (touching ends do not), oldest first. A failure is reported by the query layer.
QueryResult overlapping(const Match& m)
{
    // Only the record's bounds are rounded, not the stored ones. A segment starting at 12.34 is
    // tested as 12.3 and so overlaps a stored one that ends at 12.32.
    return app().Query(QStringLiteral("Select * from Matches where RelativeId = ? AND ProfileId = ? AND Chr = ? AND "
                                      "Start_Point < ? AND End_Point > ? Order By Id"),
                       {m.RelativeId, m.ProfileId, m.Chr, oneDecimal(m.End_Point), oneDecimal(m.Start_Point)});
}

// Widening takes the wider stretch and the larger cM and SNP figures; it adds nothing up.
ColumnValues widened(const RowSet& row, const Match& m)
{
    // Holds only the columns that grow, so an empty result means that there is nothing to write.
    // Stored 10 to 20 with 15 cM against 18 to 25 with 9 cM gives End_Point 25 alone.
    ColumnValues v;
    if (m.Start_Point < row.real(QStringLiteral("Start_Point")))
        v << qMakePair(QStringLiteral("Start_Point"), QVariant(m.Start_Point));
    if (m.End_Point > row.real(QStringLiteral("End_Point")))
        v << qMakePair(QStringLiteral("End_Point"), QVariant(m.End_Point));
    if (m.cMS > row.real(QStringLiteral("cMs")))
        v << qMakePair(QStringLiteral("cMs"), QVariant(m.cMS));
    if (m.SNPs > row.integer(QStringLiteral("SNPs")))
        v << qMakePair(QStringLiteral("SNPs"), QVariant(m.SNPs));
    return v;
}

// The local date as stored in Date_Added, for every segment of a large import.
QString todayText()
{
    // Each thread has its own DayText, so threads that store segments share no state here.
    thread_local DayText day([](const QDate& today) { return today.toString(QStringLiteral("yyyy-MM-dd")); });
    return day.text();
}

} // namespace

// Returns the record to its blank state so that one object can serve for line after line. A new
// field has to be reset here too, or its value would leak into the next line.
void Match::Constructor()
{
    MatchId = -1;
    ProfileId = -1;
    RelativeId = -1;
    Chr = 0;
    Start_Point = End_Point = cMS = 0;
    SNPs = 0;
    Match_Notes.clear();
    isHidden = false;
    MatchKey.clear();
    MatchSource = -1;
    Date_Added = QDateTime::currentDateTimeUtc();
    MRCA_Maternal.clear();
    MRCA_Paternal.clear();
    // The mark for an unknown side. MatchMerged lets a known side replace it in a stored row.
    Side = QStringLiteral("?");
    ProfileName.clear();
    RelativeName.clear();
    Grp.clear();
    ErrorMsg.clear();
    ProfileId2 = -1;
    ProfileName2.clear();
    MatchKey2.clear();
    RelativeName2.clear();
    MatchKey1.clear();
    ProfileName1.clear();
    RelativeName1.clear();
    ProfileId1 = -1;
    // The nested relative is reset together with its changed flag; otherwise the data of one
    // line's relative could be written for the next.
    RelativeData.Constructor();
    RelativeDataChanged = false;
}

QString Match::ToString() const
{
    return QString::number(ProfileId) + QString::number(RelativeId) + Side + QString::number(Chr);
}

// More than a test: when it returns true, the segment is already covered by a stored row, which
// has been widened if necessary. False also stands for an unknown relative and for a failed query
// or write.
bool Match::IsDuplicate()
{
    if (RelativeId == -1)
        return false;
    QueryResult source = app().Query(QStringLiteral("Select Data_Source from Relatives where Id = ?"), {RelativeId});
    if (source.failed())
        return false;
    // A relative whose source is 0, combined, takes segments from different sources, so the merge
    // without a source test applies. A null is checked for first, because it must not be read as
    // 0.
    if (source.hasRows() && !source.rows->isNull(QStringLiteral("Data_Source")) &&
        source.rows->integer(QStringLiteral("Data_Source")) == 0)
        return MatchMerged();

    QueryResult r = overlapping(*this);
    if (r.failed() || !r.hasRows())
        return false;
    for (RowSet& row = *r.rows; !row.eof(); row.next()) {
        const qint64 stored = row.integer(QStringLiteral("Match_Source"));
        // Only a combined row or one of the same source can take the segment. With MatchSource 3,
        // a stored row of source 1 is passed over, and a later overlapping row of source 0 or 3 is
        // used.
        if (stored != 0 && stored != MatchSource)
            continue;
        const ColumnValues values = widened(row, *this);
        // A segment that lies within the stored one and has no larger figures needs no write, but
        // is still a duplicate.
        if (!values.isEmpty()) {
            const DbError e = Rows::update(QStringLiteral("Matches"), row.integer(QStringLiteral("Id")), values);
            if (e.failed()) {
                Globals::myDatabaseException(QStringLiteral("Match/IsDuplicate"), e, false);
                return false;
            }
        }
        return true;
    }
    return false;
}

// Folds the segment into the oldest stored row that it overlaps, whatever that row's source.
// ErrorMsg tells the outcomes apart: it is set after a failure and after a merge, and left
// unchanged when no row overlaps.
bool Match::MatchMerged()
{
    if (RelativeId == -1)
        return false;
    QueryResult r = overlapping(*this);
    if (r.failed()) {
        ErrorMsg = QStringLiteral("Merge Error");
        return false;
    }
    if (!r.hasRows())
        return false;
    const RowSet& row = *r.rows;
    ColumnValues values = widened(row, *this);
    // A stored 1 and an incoming 3 give 0, combined; a stored 1 and an incoming 4 leave the 1.
    const qint64 storedSource = row.integer(QStringLiteral("Match_Source"));
    // Segments of two sources become combined, except that a CoA segment keeps the other's source.
    if (storedSource != MatchSource && MatchSource != 4)
        values << qMakePair(QStringLiteral("Match_Source"), QVariant(qint64(0)));
    // Notes and ancestors that are not empty replace the stored ones, and empty ones leave them as
    // they are.
    if (!Match_Notes.isEmpty())
        values << qMakePair(QStringLiteral("Notes"), QVariant(Match_Notes));
    if (!MRCA_Maternal.isEmpty())
        values << qMakePair(QStringLiteral("Maternal_MRCA"), QVariant(Globals::FormatMRCAName(MRCA_Maternal)));
    if (!MRCA_Paternal.isEmpty())
        values << qMakePair(QStringLiteral("Paternal_MRCA"), QVariant(Globals::FormatMRCAName(MRCA_Paternal)));
    // A definite side or a group already stored is never replaced.
    if (row.text(QStringLiteral("Side")) == QLatin1String("?") && !Side.isEmpty())
        values << qMakePair(QStringLiteral("Side"), QVariant(Side));
    if (!Grp.isEmpty() && row.text(QStringLiteral("Grp")).isEmpty())
        values << qMakePair(QStringLiteral("Grp"), QVariant(Globals::NoQuote(Grp)));
    // With nothing to change the update is skipped, and the segment still counts as merged.
    if (!values.isEmpty() &&
        Rows::update(QStringLiteral("Matches"), row.integer(QStringLiteral("Id")), values).failed()) {
        ErrorMsg = QStringLiteral("Merge Error");
        return false;
    }
    ErrorMsg = QStringLiteral("Match Merged");
    return true;
}

// The form for a single segment: it uses the application's own options and current profile and
// brings the relative's totals up to date at once.
bool Match::AddMatchToDatabase()
{
    return AddMatchToDatabase(*app().Options, Globals::CurrentProfileId(), true);
}

bool Match::AddMatchToDatabase(const UserOptions& options, qint64 currentProfileId, bool summarize)
{
    return AddMatchToDatabase(options, currentProfileId, summarize, nullptr);
}

// Checks the line, stores or updates its relative, then inserts the segment. storedNames may be
// null; otherwise it is a cache from relative id to stored name that spares a query per segment
// and must be kept in step with the relatives written here.
bool Match::AddMatchToDatabase(const UserOptions& options, qint64 currentProfileId, bool summarize,
                               QHash<qint64, QString>* storedNames)
{
    using namespace Globals;
    App& a = app();
    if (!isPrimaryKey(MatchKey, MatchSource, options.UsePrimaryKey)) {
        ErrorMsg = QStringLiteral("Skipped Other Relative");
        return false;
    }
    // Tests the record's own profile, the one the segment is stored under. currentProfileId is
    // only passed on to the relative's writer.
    if (ProfileId < 1) {
        ErrorMsg = QStringLiteral("No profile selected");
        return false;
    }
    // The relative's identity is copied from the line before either call of its writer below.
    RelativeData.PrimaryKey = MatchKey;
    RelativeData.ProfileId = ProfileId;
    RelativeData.Relative_Name = RelativeName;
    // The relative's keys belong to the line's source; a key stored under no source
    // would never be found again.
    if (RelativeData.DataSource == -1)
        RelativeData.DataSource = MatchSource;

    if (RelativeId == -1) {
        if (!options.ImportAddRelatives) {
            ErrorMsg = QStringLiteral("New Relative Skipped");
            return false;
        }
        RelativeId = RelativeData.AddRelativeToDatabase(false, options, currentProfileId);
        // The writer may have changed the name, so a cached one is dropped and read again below.
        if (storedNames)
            storedNames->remove(RelativeId);
        if (RelativeId == -1) {
            // No segment without its relative: the relative writer's reason stands.
            ErrorMsg = RelativeData.ErrorMsg;
            return false;
        }
    } else {
        if (options.SkipRelatives && !isRelativeNew(MatchKey, MatchSource)) {
            ErrorMsg = QStringLiteral("Existing Relative Skipped");
            return false;
        }
        // An existing relative is written again only when the line brought changed data, which
        // spares a write for each further segment of the same relative.
        if (RelativeDataChanged) {
            const qint64 id = RelativeData.AddRelativeToDatabase(false, options, currentProfileId);
            if (storedNames) {
                // The writer may return another id than the one passed in, so the cached names of
                // both are dropped.
                storedNames->remove(RelativeId);
                storedNames->remove(id);
            }
            if (id == -1) {
                ErrorMsg = RelativeData.ErrorMsg;
                return false;
            }
            RelativeId = id;
        }
    }

    const QString tag = QStringLiteral("AddMatchToDatabase");
    DbError e;
    // The stored name, as the relative's writer left it; one column, not the whole row.
    const auto known = storedNames ? storedNames->constFind(RelativeId) : QHash<qint64, QString>::const_iterator();
    // Decided before the insert into the cache below, which can invalidate the iterator. Without a
    // cache the iterator is never compared.
    const bool isKnown = storedNames && known != storedNames->cend();
    QString storedName;
    if (isKnown) {
        storedName = *known;
    } else {
        QueryResult stored =
            Rows::query(QStringLiteral("Select Relative_Name from Relatives where Id = ?"), {RelativeId}, &e);
        if (!e.failed()) {
            // A relative without a row gives an empty name, and that is cached as well.
            storedName = stored.hasRows() ? stored.rows->text(QStringLiteral("Relative_Name")) : QString();
            if (storedNames)
                storedNames->insert(RelativeId, storedName);
        }
    }
    // Skipped when the name could not be read, so that the check below reports the first error and
    // no segment is stored without its name.
    if (!e.failed()) {
        // One fixed statement, compiled once for the whole import.
        a.db->insert(QStringLiteral("INSERT INTO Matches (ProfileId, Profile_Name, RelativeId, Relative_Name, Match_Source, "
                                    "Side, Grp, Chr, Start_Point, End_Point, cMs, SNPs, Notes, Maternal_MRCA, "
                                    "Paternal_MRCA, isHidden, Date_Added) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {ProfileId, ProfileName, RelativeId, storedName, MatchSource, Side, NoDoubleQuote(Grp), Chr,
                      Start_Point, End_Point, cMS, SNPs, Match_Notes, NoDoubleQuote(FormatMRCAName(MRCA_Maternal)),
                      NoDoubleQuote(FormatMRCAName(MRCA_Paternal)), false, todayText()},
                     &e);
    }
    if (e.failed()) {
        myDatabaseException(tag, e, false);
        return false;
    }
    a.AddToLog(QStringLiteral("Added"), RelativeName, App::eLogFile::Outcome);
    // A caller that stores many segments can pass false and must then call SummarizeSharedCMS for
    // the relatives itself. When the summary below fails, the result is false although the
    // segment's row has been inserted.
    if (!summarize)
        return true;
    e = SummarizeSharedCMS(RelativeId, false);
    if (e.failed()) {
        myDatabaseException(tag, e, false);
        return false;
    }
    return true;
}

// Builds a triangulation from MatchKey1 and MatchKey2, not from MatchKey or RelativeId. Both keys
// are looked up under the line's source, and the keys themselves go along with the ids. ErrorMsg
// is not set here, so only the result tells whether it was stored.
bool Match::AddTriangulation()
{
    Triangulation t;
    t.r1 = Globals::ToRelativeId(MatchKey1, MatchSource);
    t.r2 = Globals::ToRelativeId(MatchKey2, MatchSource);
    t.r1MatchKey = MatchKey1;
    t.r2MatchKey = MatchKey2;
    t.MatchSource = MatchSource;
    t.Chr = Chr;
    t.StartPoint = Start_Point;
    t.EndPoint = End_Point;
    t.cMs = cMS;
    return t.AddToDatabase();
}
