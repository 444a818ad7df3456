/*
 * Finds, lists and applies database cleanups. Review cleanups take two steps: a List function
 * fills ReviewRow entries, ReviewModel shows them and lets some be removed, and ApplyReview
 * carries out what is left according to each row's kind. The other routines change the database at
 * once or collect candidates for a merge. Set statements share the temporary table CleanupIds, in
 * which Kind separates the Ids of different jobs, so a job clears it before filling it. Errors
 * travel as DbError values, and the first one stops the steps after it; long loops report progress
 * through Yield.
 */
#include "pages/options/CleanupWork.h"

#include "app/Database.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/Groups.h"
#include "rules/Relationship.h"
#include "rules/TriangulationRules.h"
#include "shared/ListGrid.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace Cleanup {

namespace {

// The Kind values of the temporary table of Ids; the review kinds use their own numbers.
constexpr int kTreeIds = 20;
// Must equal the number putIds writes for this review kind, because ApplyReview hands this
// constant to deleteRelativesOfKind to find those rows.
constexpr int kRelativeIds = static_cast<int>(ReviewKind::DeleteRelatives);

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// SQLite's changes() reports the latest INSERT, UPDATE or DELETE on the connection, so this has to
// run directly after the statement being counted. The count may be null when it is not wanted.
DbError changes(Database& db, qint64* count)
{
    QueryResult r = db.query(QStringLiteral("SELECT changes() AS n"));
    if (!r.failed() && count)
        *count = r.hasRows() ? r.rows->integer(QStringLiteral("n")) : 0;
    return r.error;
}

// The temporary table of Ids that the set statements work over, emptied for a new run.
DbError clearIds(Database& db)
{
    // The key over (Kind, Id) keeps an Id once per kind and lets the slices search by Id range.
    // The table lives as long as the connection, so a second run finds it there, possibly with
    // rows of a run that failed.
    DbError e = db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS CleanupIds (Kind INTEGER, Id INTEGER, "
                                       "PRIMARY KEY (Kind, Id)) WITHOUT ROWID"));
    if (!e.failed())
        e = db.exec(QStringLiteral("DELETE FROM temp.CleanupIds"));
    return e;
}

// The temporary table filled anew by the statement.
DbError fillIds(Database& db, const QString& insert)
{
    const DbError e = clearIds(db);
    return e.failed() ? e : db.exec(insert);
}

// The running command's progress over a routine of several parts, each with its share.
class Parts
{
public:
    explicit Parts(qint64 parts) : m_parts(std::max<qint64>(1, parts)) {}
    // Done of total within the part (counted from 0).
    void at(qint64 part, qint64 done, qint64 total) const
    {
        // Each part is worth 1000 units. With 4 parts, 50 of 200 done in part 1 gives within = 250
        // and reports 1250 of 4000. A total of 0 counts as nothing done, and the clamp keeps a
        // part from running into the next one's share.
        const qint64 within = total > 0 ? std::clamp<qint64>(done * kScale / total, 0, kScale) : 0;
        Yield::progress(part * kScale + within, m_parts * kScale);
    }

private:
    static constexpr qint64 kScale = 1000;
    qint64 m_parts;
};

// Runs the set statement over the key range in about fifty equal parts, binding each
// part's lowest and highest key after the statement's own values, so a statement over a
// million rows shows its progress between parts (all of them in the caller's transaction).
DbError inSlices(Database& db, const QString& sql, qint64 low, qint64 high, const Parts& parts, qint64 part,
                 const QVariantList& params = {})
{
    // This is the empty range that range() reports when there is no row; the statement is not run
    // at all.
    if (high < low)
        return {};
    constexpr qint64 kSlices = 50;
    // Rounding the width up keeps the number of slices at 50 or fewer. Keys 1 to 120 give a width
    // of 119 / 50 + 1 = 3 and 119 / 3 + 1 = 40 slices, from 1 to 3 up to 118 to 120. A range of 10
    // keys gives 10 slices of one key.
    const qint64 width = (high - low) / kSlices + 1;
    const qint64 slices = (high - low) / width + 1;
    qint64 from = low;
    for (qint64 slice = 0; slice < slices; ++slice, from += width) {
        parts.at(part, slice, slices);
        // The last slice ends at the highest key itself, since the width seldom divides the range
        // evenly.
        const qint64 to = slice + 1 == slices ? high : from + width - 1;
        // The two bounds are bound last, so their placeholders must be the final ones in the
        // statement's text.
        QVariantList values = params;
        values << from << to;
        const DbError e = db.exec(sql, values);
        if (e.failed())
            return e;
    }
    return {};
}

// The lowest and highest value of the query's two columns; high below low when no row.
DbError range(Database& db, const QString& sql, qint64* low, qint64* high)
{
    *low = 0;
    *high = -1;
    QueryResult r = db.query(sql);
    if (r.failed())
        return r.error;
    // min() and max() over no rows still return one row, holding NULLs. The test for NULL leaves 0
    // and -1 standing, which inSlices takes as nothing to do.
    if (r.hasRows() && !r.rows->value(0).isNull()) {
        *low = r.rows->value(0).toLongLong();
        *high = r.rows->value(1).toLongLong();
    }
    return {};
}

// The rows' Ids under their kind, through one prepared insert reused for every row.
DbError putIds(Database& db, const QVector<ReviewRow>& rows, const Parts& parts, qint64 part)
{
    // This works on the raw handle, so the lock is held from the prepare until the statement is
    // finalized. The error text also belongs to the connection and not to the statement, and
    // another call in between could replace it.
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), "INSERT OR IGNORE INTO temp.CleanupIds (Kind, Id) VALUES (?, ?)", -1,
                                &stmt, nullptr);
    for (qsizetype i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
        // Rows of kind Other have no action of their own; left out here, they are passed over by
        // the whole of ApplyReview.
        if (rows[i].kind == ReviewKind::Other)
            continue;
        sqlite3_bind_int(stmt, 1, static_cast<int>(rows[i].kind));
        sqlite3_bind_int64(stmt, 2, rows[i].id);
        rc = sqlite3_step(stmt);
        // A finished step returns SQLITE_DONE, and the reset readies the statement for the next
        // row and turns the code back to SQLITE_OK. Any other code stays in rc, ends the loop and
        // is reported below.
        rc = rc == SQLITE_DONE ? sqlite3_reset(stmt) : rc;
        if ((i & 4095) == 0)
            parts.at(part, i, rows.size());
    }
    DbError e;
    if (rc != SQLITE_OK) {
        e.code = rc;
        e.message = QString::fromUtf8(sqlite3_errmsg(db.handle()));
    }
    // Runs after the message was read, and is harmless when the prepare failed, as finalizing a
    // null statement does nothing.
    sqlite3_finalize(stmt);
    return e;
}

// The statements in order; the running command's progress counts them.
DbError execAll(Database& db, std::initializer_list<QString> statements, const QVariantList& params = {})
{
    // The same parameters are bound to each statement, so the texts must agree in their
    // placeholders. Statements before a failing one have run; undoing them is left to the caller's
    // transaction.
    qint64 done = 0;
    for (const QString& sql : statements) {
        Yield::progress(done++, static_cast<qint64>(statements.size()));
        const DbError e = db.exec(sql, params);
        if (e.failed())
            return e;
    }
    return {};
}

// The rules of Globals::DeleteRelative for every relative of the kind in the temporary
// table; profiles' own records are taken out first, so Profiles.RelativeId never dangles.
DbError deleteRelativesOfKind(Database& db, int kind)
{
    // One subselect serves all the deletes, so the first statement must have removed the profiles'
    // own relatives before any other runs. The Ids stay in the temporary table afterwards, and
    // DeleteRelativesWithoutSegments counts them there.
    const QString ids = QStringLiteral("(SELECT Id FROM temp.CleanupIds WHERE Kind = %1)").arg(kind);
    return execAll(db,
                   {QStringLiteral("DELETE FROM temp.CleanupIds WHERE Kind = %1 AND Id IN (SELECT RelativeId FROM "
                                   "Profiles WHERE RelativeId IS NOT NULL)")
                        .arg(kind),
                    QStringLiteral("DELETE FROM RelativeToProfile WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM MatchKeys WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM Matches WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM Triangulations WHERE RelativeId1 IN ") + ids,
                    QStringLiteral("DELETE FROM Triangulations WHERE RelativeId2 IN ") + ids,
                    QStringLiteral("DELETE FROM Ahnentafel WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM RelativeLinks WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM RelativeNotes WHERE RelativeId IN ") + ids,
                    QStringLiteral("DELETE FROM Relatives WHERE Id IN ") + ids});
}

// Digits written straight into the text: a listing formats millions of numbers.
void appendInteger(QString& out, qint64 value)
{
    char16_t digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
    // value, whose plain negation would overflow.
    quint64 v = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    // The loop body runs at least once, so 0 is written as "0". Digits come out lowest first: 405
    // is stored as 5, 0, 4 and copied out backwards below.
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        out += QLatin1Char('-');
    while (n > 0)
        out += QChar(digits[--n]);
}

// Rounds to whole tenths first and then writes integers: 12.34 becomes 123 and "12.3". The sign is
// written separately because -0.5 has the whole part 0, which would lose it; -0.04 rounds to 0
// tenths and shows as "0.0" without a minus.
void appendTenth(QString& out, double value, QChar decimalPoint)
{
    const qint64 tenths = std::llround(value * 10.0);
    if (tenths < 0)
        out += QLatin1Char('-');
    const qint64 a = tenths < 0 ? -tenths : tenths;
    appendInteger(out, a / 10);
    out += decimalPoint;
    out += QChar(static_cast<char16_t>(u'0' + a % 10));
}

} // namespace

// These texts are shown in the first column and are read back by KindOf, so the two must stay in
// step. Other has no fixed text; the model shows the row's otherKind in its place.
QString KindText(ReviewKind kind)
{
    switch (kind) {
    case ReviewKind::Segment: return QStringLiteral("Segment");
    case ReviewKind::FalsePositive: return QStringLiteral("False Positive");
    case ReviewKind::HideFalsePositive: return QStringLiteral("Hide False Positive");
    case ReviewKind::DeleteRelatives: return QStringLiteral("Delete Relatives");
    case ReviewKind::RemoveKeys: return QStringLiteral("Remove Keys");
    case ReviewKind::Other: break;
    }
    return {};
}

// The inverse of KindText, ignoring case. A text that matches none of the five kinds, an empty one
// included, becomes Other.
ReviewKind KindOf(const QString& text)
{
    for (ReviewKind k : {ReviewKind::Segment, ReviewKind::FalsePositive, ReviewKind::HideFalsePositive,
                         ReviewKind::DeleteRelatives, ReviewKind::RemoveKeys})
        if (text.compare(KindText(k), Qt::CaseInsensitive) == 0)
            return k;
    return ReviewKind::Other;
}

// --- the model ---

ReviewModel::ReviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int ReviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Besides the two displayed columns a row offers its record Id under RowTagRole, in either column.
// Other roles get an empty value.
QVariant ReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ReviewRow& r = m_rows[index.row()];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? (r.kind == ReviewKind::Other ? r.otherKind : KindText(r.kind)) : r.text;
    if (role == Globals::RowTagRole)
        return r.id;
    return {};
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Type")
                        : QStringLiteral("Data Impacted by Cleanup Action  (Right click to remove item from list)");
}

// Sorts the rows themselves, by the text shown in the column and not by the number of the kind.
// Descending order swaps the operands instead of reversing the result, so rows with equal text
// keep their relative order in both directions.
void ReviewModel::sort(int column, Qt::SortOrder order)
{
    Q_EMIT layoutAboutToBeChanged();
    auto key = [column](const ReviewRow& r) -> QString {
        return column == 0 ? (r.kind == ReviewKind::Other ? r.otherKind : KindText(r.kind)) : r.text;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ReviewRow& a, const ReviewRow& b) {
        return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
    });
    Q_EMIT layoutChanged();
}

void ReviewModel::setRows(QVector<ReviewRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ReviewModel::clear()
{
    setRows({});
}

void ReviewModel::append(const ReviewRow& row)
{
    const int n = static_cast<int>(m_rows.size());
    // Qt wants the insertion announced, with the first and last new row, before the data changes;
    // both are n because one row is added at the end.
    beginInsertRows({}, n, n);
    m_rows.append(row);
    endInsertRows();
}

void ReviewModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// Works from the highest row down, since each removal shifts the rows below it up. For 5, 2, 5 the
// list becomes 2, 5 and row 5 goes before row 2; without dropping the repeat, a second row would
// be removed at position 5.
void ReviewModel::removeRowsAt(QVector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        removeRowAt(*it);
}

// Copies the text column alone, in the current order, with a line end after every row including
// the last.
QString ReviewModel::clipboardText() const
{
    QString out;
    for (const ReviewRow& r : m_rows) {
        out += r.text;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// Compares by character code, so case matters and capitals come before small letters. Rows with
// equal text keep the order in which they were read.
void SortByText(QVector<ReviewRow>& rows)
{
    // A listing of every segment sorts a million texts, seconds that give the event loop no
    // turn: within a command the sort runs aside (it touches nothing but the rows).
    Yield::step([&rows] {
        std::stable_sort(rows.begin(), rows.end(), [](const ReviewRow& a, const ReviewRow& b) { return a.text < b.text; });
    });
}

// --- listings ---

QString SegmentText(const QString& profileName, const QString& relativeName, qint64 chr, double start, double end,
                    double cms, qint64 snps, QChar decimalPoint)
{
    // For start 12.34, end 45.67, length 33.4, 5200 SNPs and chromosome 7 this gives "A vs B  7:
    // 12.3-45.7 33.4 cMs 5200 SNPs". The reserve covers the fixed words and usual numbers, so the
    // text seldom has to grow.
    QString out;
    out.reserve(profileName.size() + relativeName.size() + 48);
    out += profileName;
    out += QLatin1String(" vs ");
    out += relativeName;
    out += QLatin1String("  ");
    appendInteger(out, chr);
    out += QLatin1String(": ");
    appendTenth(out, start, decimalPoint);
    out += QLatin1Char('-');
    appendTenth(out, end, decimalPoint);
    out += QLatin1Char(' ');
    appendTenth(out, cms, decimalPoint);
    out += QLatin1String(" cMs ");
    appendInteger(out, snps);
    out += QLatin1String(" SNPs");
    return out;
}

// Rounds by way of text, so 7.26 gives the double nearest to 7.3, the same value that reading
// "7.3" would give. Both directions use the C format and do not depend on the user's locale.
double ToTenth(double value)
{
    return QLocale::c().toDouble(QString::number(value, 'f', 1));
}

// Text that is no finite number counts as 0, while blanks around a number are ignored: " 7.5 "
// gives 7.5. A criterion of 0 makes the "less than" filters below match no positive value.
double CriterionValue(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// The limit is rounded to one decimal, the precision in which listings show lengths: 7.26 is
// applied as 7.3.
SegmentFilter CmsFilter(double cms)
{
    return {QStringLiteral("cMs < ?"), {ToTenth(cms)}};
}

// A segment whose SNP count is 0 or NULL is left out, although 0 would be below any positive
// limit.
SegmentFilter SnpsFilter(double snps)
{
    return {QStringLiteral("SNPs > 0 AND SNPs < ?"), {snps}};
}

SegmentFilter LengthFilter(double length)
{
    return {QStringLiteral("End_Point - Start_Point < ?"), {length}};
}

// ListSegments puts the condition right after WHERE and joins more with AND, so even the widest
// filter must supply one.
SegmentFilter AllSegmentsFilter()
{
    return {QStringLiteral("End_Point > 0"), {}};
}

// Joins the filter's condition with source, profile and Id range, then streams the matches slice
// by slice. The optional queried count covers the rows the statement returned, before the region
// test, so it can exceed the number of rows listed.
DbError ListSegments(Database& db, const SegmentFilter& filter, ReviewKind kind, const FalsePositiveSnapshot* regions,
                     QVector<ReviewRow>* out, qint64* queried)
{
    qint64 seen = 0;
    QString sql = QStringLiteral("SELECT Id, Profile_Name, Relative_Name, Chr, Start_Point, End_Point, cMs, SNPs, "
                                 "ProfileId FROM Matches WHERE ") +
                  filter.condition;
    // Parameters are bound by position, so they must be added in the order of the text: the
    // condition's own, then source, profile and the two Ids.
    QVariantList params = filter.params;
    if (!filter.allSources) {
        sql += QStringLiteral(" AND Match_Source = ?");
        params << filter.sourceCode;
    }
    // A negative profile Id means all profiles.
    if (filter.profileId >= 0) {
        sql += QStringLiteral(" AND ProfileId = ?");
        params << filter.profileId;
    }
    const bool testRegions = kind == ReviewKind::FalsePositive || kind == ReviewKind::HideFalsePositive;
    const QChar dp = QLocale().decimalPoint().at(0);
    out->clear();
    // A listing reads up to every segment, seconds on a large database: it reads them in
    // parts of the Id range, between which the running command shows its progress.
    qint64 low = 0, high = -1;
    DbError e = range(db, QStringLiteral("SELECT min(Id), max(Id) FROM Matches"), &low, &high);
    sql += QStringLiteral(" AND Id BETWEEN ? AND ?");
    const Parts parts(1);
    constexpr qint64 kSlices = 50;
    // The slices are cut as in inSlices: Ids 1 to 120 give a width of 3, and the last slice starts
    // at 118.
    const qint64 width = high >= low ? (high - low) / kSlices + 1 : 1;
    for (qint64 from = low; !e.failed() && from <= high; from += width) {
        parts.at(0, from - low, high - low + 1);
        QVariantList values = params;
        // Measuring what is left by subtraction, here and at the loop's end, avoids adding the
        // width to an Id near the top of the number range.
        values << from << (high - from < width ? high : from + width - 1);
        e = db.stream(sql, values, [&](const StreamRow& r) {
            ++seen;
            const qint64 chr = r.integer(3);
            const double start = r.real(4), end = r.real(5);
            // For the two false positive kinds a row needs a region that covers it. Without a
            // snapshot nothing can be confirmed, so the row is counted but not listed.
            if (testRegions && (!regions || !regions->isFalsePositive(chr, r.integer(8), start, end)))
                return true;
            out->append({kind, r.integer(0),
                         SegmentText(r.text(1), r.text(2), chr, start, end, r.real(6), r.integer(7), dp), {}});
            return true;
        });
        if (high - from < width)
            break;
    }
    if (queried)
        *queried = seen;
    // A partial list is thrown away, so that a later ApplyReview cannot act on half a result.
    if (e.failed())
        out->clear();
    else
        SortByText(*out);
    return e;
}

namespace {
// A review list of one kind from a query of (Id, text); empty after a failure.
DbError listIdAndText(Database& db, const QString& sql, ReviewKind kind, bool sorted, QVector<ReviewRow>* out)
{
    out->clear();
    // The query must give the Id first and the text second.
    const DbError e = db.stream(sql, {}, [&](const StreamRow& r) {
        out->append({kind, r.integer(0), r.text(1), {}});
        return true;
    });
    if (e.failed())
        out->clear();
    else if (sorted)
        SortByText(*out);
    return e;
}
} // namespace

DbError ListKeysWithBlanks(Database& db, QVector<ReviewRow>* out)
{
    return listIdAndText(db, QStringLiteral("SELECT Id, MatchKey FROM MatchKeys WHERE MatchKey LIKE '% %'"),
                         ReviewKind::RemoveKeys, true, out);
}

// Lists relatives that no profile refers to, neither through RelativeToProfile nor as the
// profile's own record. The order is the one the query delivers, as no sort is asked for.
DbError ListRelativesWithoutProfile(Database& db, QVector<ReviewRow>* out)
{
    return listIdAndText(db,
                         QStringLiteral("SELECT Id, Relative_Name FROM Relatives r WHERE NOT EXISTS (SELECT 1 "
                                        "FROM RelativeToProfile t WHERE t.RelativeId = r.Id) AND NOT EXISTS "
                                        "(SELECT 1 FROM Profiles p WHERE p.RelativeId = r.Id)"),
                         ReviewKind::DeleteRelatives, false, out);
}

DbError Exists(Database& db, const QString& sql, bool* found, const QVariantList& params)
{
    *found = false;
    // Returning false ends the stream at the first row, so a query over a large table costs no
    // more than finding one hit.
    return db.stream(sql, params, [found](const StreamRow&) {
        *found = true;
        return false;
    });
}

// --- applying ---

QString ApplyingText(const QVector<ReviewRow>& rows)
{
    // False positives are counted under Segment because both kinds delete matches. Three segments
    // and two false positives thus form one kind and read "Deleting 5 listed segments".
    QHash<ReviewKind, qint64> counts;
    for (const ReviewRow& r : rows)
        if (r.kind != ReviewKind::Other)
            ++counts[r.kind == ReviewKind::FalsePositive ? ReviewKind::Segment : r.kind];
    qint64 total = 0;
    for (const qint64 n : std::as_const(counts))
        total += n;
    QLocale grouped = QLocale::c();
    // The C locale leaves out group separators by default; resetting the options brings them back,
    // so 12345 is written "12,345".
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const auto text = [&](const char* verb, const char* one, const char* many) {
        return QLatin1String(verb) + QLatin1Char(' ') + grouped.toString(total) + QStringLiteral(" listed ") +
               QLatin1String(total == 1 ? one : many);
    };
    // A mixed list has no single verb that fits, and neither does one without an applicable row;
    // both get the general wording.
    if (counts.size() != 1)
        return text("Applying", "change", "changes");
    switch (counts.constBegin().key()) {
    case ReviewKind::HideFalsePositive: return text("Hiding", "segment", "segments");
    case ReviewKind::DeleteRelatives: return text("Deleting", "relative", "relatives");
    case ReviewKind::RemoveKeys: return text("Deleting", "key", "keys");
    default: return text("Deleting", "segment", "segments");
    }
}

DbError ApplyReview(Database& db, const QVector<ReviewRow>& rows)
{
    // The parts in order: the Ids, the listed segments' places, the triangulations inside
    // them, then each kind's own statement; a list of a million segments takes many
    // seconds, so each long statement runs in slices between which the window repaints.
    enum { pIds, pPlaces, pTriangulations, pSegments, pFalsePositives, pHidden, pRest, pCount };
    const Parts parts(pCount);
    DbError e = clearIds(db);
    if (!e.failed())
        e = putIds(db, rows, parts, pIds);
    if (e.failed())
        return e;
    // The subselect holds two placeholders that inSlices fills with the bounds of each slice, so
    // it has to stand at the end of a statement.
    const auto ids = [](ReviewKind k) {
        return QStringLiteral("(SELECT Id FROM temp.CleanupIds WHERE Kind = %1 AND Id BETWEEN ? AND ?)")
            .arg(static_cast<int>(k));
    };
    const auto kindRange = [&db](ReviewKind k, qint64* low, qint64* high) {
        return range(db, QStringLiteral("SELECT min(Id), max(Id) FROM temp.CleanupIds WHERE Kind = %1").arg(static_cast<int>(k)),
                     low, high);
    };
    qint64 low = 0, high = -1;
    // The triangulations a listed segment carries are found from the segments before any
    // of them goes, as Globals::DeleteMatch finds them: the relative's rows on the
    // segment's chromosome (never an ICW link) lying inside it, the relative in either place.
    e = execAll(db, {QStringLiteral("DROP TABLE IF EXISTS temp.CleanupSegments"),
                     QStringLiteral("CREATE TEMP TABLE CleanupSegments (R INTEGER, C INTEGER, S REAL, E REAL)")});
    if (!e.failed())
        e = kindRange(ReviewKind::Segment, &low, &high);
    if (!e.failed())
        e = inSlices(db,
                     QStringLiteral("INSERT INTO temp.CleanupSegments (R, C, S, E) SELECT RelativeId, Chr, Start_Point, "
                                    "End_Point FROM Matches WHERE Chr <> 0 AND Id IN ") +
                         ids(ReviewKind::Segment),
                     low, high, parts, pPlaces);
    // Remembers whether any segment is listed. Without one the whole walk over Triangulations can
    // be left out.
    const bool segments = high >= low;
    // Built after the table is filled, which is cheaper than keeping it up during the inserts. Its
    // columns are those the two lookups below search by: relative, chromosome, start.
    if (!e.failed())
        e = db.exec(QStringLiteral("CREATE INDEX temp.CleanupSegmentsIndex ON CleanupSegments (R, C, S)"));
    qint64 firstTriangulation = 0, lastTriangulation = -1;
    if (!e.failed() && segments)
        e = range(db, QStringLiteral("SELECT min(rowid), max(rowid) FROM Triangulations"), &firstTriangulation,
                  &lastTriangulation);
    // A triangulation goes when a listed segment contains it whole. A segment from 10 to 50 takes
    // one from 12 to 48 on its chromosome, but not one from 8 to 30. Each of the two relatives has
    // its own EXISTS, so that either lookup can use the index.
    if (!e.failed() && segments)
        e = inSlices(db,
                     QStringLiteral("DELETE FROM Triangulations WHERE Chr <> 0 AND (EXISTS (SELECT 1 FROM "
                                    "temp.CleanupSegments s WHERE s.R = Triangulations.RelativeId1 AND s.C = "
                                    "Triangulations.Chr AND s.S <= Triangulations.Start_Point AND s.E >= "
                                    "Triangulations.End_Point) OR EXISTS (SELECT 1 FROM temp.CleanupSegments s WHERE "
                                    "s.R = Triangulations.RelativeId2 AND s.C = Triangulations.Chr AND s.S <= "
                                    "Triangulations.Start_Point AND s.E >= Triangulations.End_Point)) AND "
                                    "Triangulations.rowid BETWEEN ? AND ?"),
                     firstTriangulation, lastTriangulation, parts, pTriangulations);
    if (!e.failed())
        e = db.exec(QStringLiteral("DROP TABLE temp.CleanupSegments"));
    // The bounds are still those of the Segment kind; the loop below overwrites them. The matches
    // go last because CleanupSegments was read from them.
    if (!e.failed())
        e = inSlices(db, QStringLiteral("DELETE FROM Matches WHERE Id IN ") + ids(ReviewKind::Segment), low, high,
                     parts, pSegments);
    // Each text ends where the subselect of Ids begins. These kinds touch their own table alone: a
    // false positive deletes the match but does not look for triangulations inside it.
    const struct
    {
        ReviewKind kind;
        const char* statement;
        int part;
    } byKind[] = {{ReviewKind::FalsePositive, "DELETE FROM Matches WHERE Id IN ", pFalsePositives},
                  {ReviewKind::HideFalsePositive, "UPDATE Matches SET isHidden = 1 WHERE Id IN ", pHidden},
                  {ReviewKind::RemoveKeys, "DELETE FROM MatchKeys WHERE Id IN ", pRest}};
    for (const auto& k : byKind) {
        if (!e.failed())
            e = kindRange(k.kind, &low, &high);
        if (!e.failed())
            e = inSlices(db, QLatin1String(k.statement) + ids(k.kind), low, high, parts, k.part);
    }
    if (!e.failed())
        e = deleteRelativesOfKind(db, kRelativeIds);
    if (!e.failed())
        e = db.exec(QStringLiteral("DELETE FROM temp.CleanupIds"));
    return e;
}

// --- immediate routines ---

DbError RecalculateTotals(Database& db, bool resetRelationship, qint64* pairs)
{
    struct Pair
    {
        qint64 profile, relative, count;
        double total, largest;
    };
    QVector<Pair> all;
    // The totals are collected in full before the first write. SQLite's total() gives 0.0 for a
    // pair whose lengths are all NULL, where sum() would give NULL.
    DbError e = db.stream(QStringLiteral("SELECT ProfileId, RelativeId, count(*), total(cMs), max(cMs) FROM Matches "
                                         "GROUP BY ProfileId, RelativeId ORDER BY ProfileId, RelativeId"),
                          {}, [&](const StreamRow& r) {
                              // Matches without a profile or a relative form groups too, but there
                              // is no pair to update for them.
                              if (!r.isNull(0) && !r.isNull(1))
                                  all.append({r.integer(0), r.integer(1), r.integer(2), r.real(3), r.real(4)});
                              return true;
                          });
    *pairs = 0;
    for (const Pair& p : all) {
        if (e.failed())
            break;
        if ((*pairs & 255) == 0)
            Yield::progress(*pairs, all.size());
        // Without a reset an empty relationship is passed on; with one it is worked out anew from
        // the total.
        e = Globals::UpdateProfileToRelative(p.relative, p.profile, p.count, p.total, p.largest,
                                             resetRelationship ? Globals::CalcRelationship(p.total) : QString());
        ++*pairs;
    }
    return e;
}

// Drops the items that are exactly "true" or "false", in any case: "H1;true;U5;FALSE" becomes
// "H1;U5". An item with blanks around the word, or with the word inside a longer one, stays.
QString WithoutTrueFalse(const QString& haplogroup)
{
    QStringList items = haplogroup.split(QLatin1Char(';'));
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const QString& i) { return same(i, "true") || same(i, "false"); }),
                items.end());
    return items.join(QLatin1Char(';'));
}

// True when every item is one of the two words, as in "true;False". An empty note splits into one
// empty item and gives false, so it is left alone.
bool OnlyTrueFalse(const QString& note)
{
    const QStringList items = note.split(QLatin1Char(';'));
    return std::all_of(items.begin(), items.end(), [](const QString& i) { return same(i, "true") || same(i, "false"); });
}

DbError RemoveTrueFalse(Database& db)
{
    struct Change
    {
        qint64 id;
        QString maternal, paternal, note;
    };
    QVector<Change> writes;
    // The LIKE tests are a coarse sieve that also lets through longer words containing "true" or
    // "false". The exact comparison of items happens in the callback, and a row that comes out
    // unchanged is not written.
    const DbError e = db.stream(
        QStringLiteral("SELECT Id, Maternal_Haplogroup, Paternal_Haplogroup, Short_Note FROM Relatives WHERE "
                       "lower(Maternal_Haplogroup) LIKE '%true%' OR lower(Maternal_Haplogroup) LIKE '%false%' OR "
                       "lower(Paternal_Haplogroup) LIKE '%true%' OR lower(Paternal_Haplogroup) LIKE '%false%' OR "
                       "lower(Short_Note) LIKE '%true%' OR lower(Short_Note) LIKE '%false%'"),
        {}, [&](const StreamRow& r) {
            const QString m = r.text(1), p = r.text(2), n = r.text(3);
            // The two haplogroups lose single items, but a note is cleared just when it consists
            // of nothing else; a note with other content keeps its words.
            Change c{r.integer(0), WithoutTrueFalse(m), WithoutTrueFalse(p), OnlyTrueFalse(n) ? QString() : n};
            if (c.maternal != m || c.paternal != p || c.note != n)
                writes.append(c);
            return true;
        });
    if (e.failed())
        return e;
    // The writes wait until the read is finished, so the table is not changed under its own
    // running query.
    for (const Change& c : writes) {
        const DbError w = db.exec(QStringLiteral("UPDATE Relatives SET Maternal_Haplogroup = ?, Paternal_Haplogroup = "
                                                 "?, Short_Note = ? WHERE Id = ?"),
                                  {c.maternal, c.paternal, c.note, c.id});
        if (w.failed())
            return w;
    }
    return {};
}

DbError DeleteAllRelativeData(Database& db)
{
    // The rows that refer to relatives go first and Relatives itself last.
    return execAll(db, {QStringLiteral("Delete from Ahnentafel"), QStringLiteral("Delete from MatchKeys"),
                        QStringLiteral("Delete from Matches"), QStringLiteral("Delete from RelativeNotes"),
                        QStringLiteral("Delete from RelativeLinks"), QStringLiteral("Delete from RelativeToProfile"),
                        QStringLiteral("Delete from Triangulations"), QStringLiteral("Delete from Relatives")});
}

DbError RemoveUnusedGroupNames(Database& db, qint64* removed)
{
    // Without the filter a NULL Grp would make NOT IN unknown for every group and keep all.
    DbError e = db.exec(QStringLiteral("DELETE FROM GroupNames WHERE GroupName IS NULL OR GroupName NOT IN (SELECT Grp "
                                       "FROM Matches WHERE Grp IS NOT NULL)"));
    if (!e.failed())
        e = changes(db, removed);
    return e;
}

DbError RemoveTriangulations(Database& db)
{
    return db.exec(QStringLiteral("Delete from Triangulations"));
}

DbError RemoveSegmentsAndTriangulations(Database& db)
{
    return execAll(db, {QStringLiteral("Delete from Triangulations"), QStringLiteral("Delete from Matches")});
}

DbError DeleteRelativesWithoutSegments(Database& db, qint64* deleted)
{
    *deleted = 0;
    // The coalesce makes a missing Data_Source count as 0. A plain comparison of NULL with 5 would
    // be unknown, and those relatives would be skipped.
    DbError e = fillIds(db, QStringLiteral("INSERT INTO temp.CleanupIds (Kind, Id) SELECT %1, Id FROM Relatives r WHERE "
                                           "coalesce(Data_Source, 0) <> 5 AND NOT EXISTS (SELECT 1 FROM Matches m WHERE "
                                           "m.RelativeId = r.Id)")
                                .arg(kRelativeIds));
    if (!e.failed())
        e = deleteRelativesOfKind(db, kRelativeIds);
    if (!e.failed()) {
        // Counted after the deletion, because deleteRelativesOfKind first takes the profiles' own
        // relatives out of the table; the number is thus what was deleted and not what was found.
        QueryResult n = db.query(QStringLiteral("SELECT count(*) AS n FROM temp.CleanupIds WHERE Kind = %1").arg(kRelativeIds));
        if (n.failed())
            return n.error;
        *deleted = n.rows->integer(QStringLiteral("n"));
        e = db.exec(QStringLiteral("DELETE FROM temp.CleanupIds"));
    }
    return e;
}

DbError DeleteWeakTriangulations(Database& db, double threshold, qint64* deleted)
{
    // Rows on chromosome 0 are ICW links and not segments, so the length limit leaves them alone.
    DbError e = db.exec(QStringLiteral("DELETE FROM Triangulations WHERE Chr > 0 AND cMs < ?"), {threshold});
    if (!e.failed())
        e = changes(db, deleted);
    return e;
}

// IS NOT treats NULL as a value, so a match with no name at all is filled as well. Matches whose
// relative does not exist are kept out by the IN test; for them the subselect would yield NULL and
// wipe the name.
DbError ResetRelativeNames(Database& db)
{
    // Only the copies that differ are written.
    return db.exec(QStringLiteral("UPDATE Matches SET Relative_Name = (SELECT coalesce(r.Relative_Name, '') FROM "
                                  "Relatives r WHERE r.Id = Matches.RelativeId) WHERE RelativeId IN (SELECT Id FROM "
                                  "Relatives) AND Relative_Name IS NOT (SELECT coalesce(r.Relative_Name, '') FROM "
                                  "Relatives r WHERE r.Id = Matches.RelativeId)"));
}

DbError LockAhnentafels(Database& db)
{
    return db.exec(QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = 1 WHERE Id IN (SELECT RelativeId FROM "
                                  "Ahnentafel WHERE Sequence = 1)"));
}

DbError UnlockAhnentafels(Database& db)
{
    return db.exec(QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = 0"));
}

DbError RemoveTreesWithoutParents(Database& db, qint64* removed)
{
    *removed = 0;
    // EXCEPT takes the relatives that have an entry 2 or 3 away from those that have any entry. A
    // relative with entries 1, 4 and 5 is chosen, one with 1 and 2 is not. NULL Ids are filtered
    // because the temporary table's key does not accept them.
    DbError e = fillIds(db, QStringLiteral("INSERT INTO temp.CleanupIds (Kind, Id) SELECT %1, RelativeId FROM (SELECT "
                                           "RelativeId FROM Ahnentafel WHERE RelativeId IS NOT NULL EXCEPT SELECT "
                                           "RelativeId FROM Ahnentafel WHERE Sequence IN (2, 3))")
                                .arg(kTreeIds));
    // Counts the Ids just inserted, one per tree; after the deletes below it would count something
    // else.
    if (!e.failed())
        e = changes(db, removed);
    const QString ids = QStringLiteral("(SELECT Id FROM temp.CleanupIds WHERE Kind = %1)").arg(kTreeIds);
    if (!e.failed())
        e = execAll(db, {QStringLiteral("DELETE FROM Ahnentafel WHERE RelativeId IN ") + ids,
                         QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = 0 WHERE Id IN ") + ids,
                         QStringLiteral("DELETE FROM temp.CleanupIds")});
    return e;
}

// Gives each relative once, in the order of the first entry with Sequence 1, even when several
// such entries exist. Locked trees are included only when all is true.
DbError TreesToName(Database& db, bool all, QVector<qint64>* ids)
{
    ids->clear();
    QSet<qint64> seen;
    return db.stream(QStringLiteral("SELECT a.RelativeId, r.Ahnentafel_is_Locked FROM Ahnentafel a JOIN Relatives r ON "
                                    "r.Id = a.RelativeId WHERE a.Sequence = 1 ORDER BY a.Id"),
                     {}, [&](const StreamRow& r) {
                         const qint64 id = r.integer(0);
                         if ((all || !r.boolean(1)) && !seen.contains(id)) {
                             seen.insert(id);
                             ids->append(id);
                         }
                         return true;
                     });
}

DbError LockTree(Database& db, qint64 relativeId)
{
    return db.exec(QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = 1 WHERE Id = ?"), {relativeId});
}

// --- MRCA groups ---

QVector<int> MrcaGenerations(const QString& maternal, const QString& paternal)
{
    // Matches a number in parentheses at the very end of the name; it is static so that the
    // pattern is compiled once.
    static const QRegularExpression ending(QStringLiteral("\\((\\d+)\\)$"));
    QVector<int> out;
    for (const QString& name : {maternal, paternal}) {
        const QRegularExpressionMatch m = ending.match(name);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const int g = m.captured(1).toInt(&ok);
        // The limits keep the value usable as an index into the 16 slots of byGeneration. Names
        // ending in "(5)" and "(5)" give a single 5, while "(16)", "(0)" or a number too large for
        // an int give nothing.
        if (ok && g >= 1 && g <= 15 && !out.contains(g))
            out.append(g);
    }
    return out;
}

// Spreads group and side from segments with an MRCA name to overlapping ones without a side. All
// reading is done first, into memory; the passes then write matches one at a time, the first
// asking for a covering triangulation and the optional second for any shared row of
// Triangulations.
DbError AssignMrcaGroups(Database& db, int lowestTriangulationGeneration, bool icw, bool* found, MrcaCounts* counts)
{
    struct Known
    {
        qint64 profile, relative, chr;
        double start, end;
        QString side, grp;
    };
    QVector<Known> known;
    // Slot g holds positions in known for generation g, and slot 0 stays empty. Positions are
    // stored and not pointers, since known grows while it is read.
    std::array<QVector<int>, 16> byGeneration;
    QSet<qint64> knownRelatives;
    QSet<std::pair<qint64, qint64>> knownPlaces;
    *found = false;
    *counts = {};
    // The parts of the routine's progress: three reads (counted by row id), then the passes.
    enum { pKnown, pCandidates, pTriangulations, pFirstPass, pSecondPass, pCount };
    const Parts parts(pCount);
    qint64 firstSegment = 0, lastSegment = -1, firstTriangulation = 0, lastTriangulation = -1;
    DbError e = range(db, QStringLiteral("SELECT min(Id), max(Id) FROM Matches"), &firstSegment, &lastSegment);
    if (!e.failed())
        e = range(db, QStringLiteral("SELECT min(rowid), max(rowid) FROM Triangulations"), &firstTriangulation,
                  &lastTriangulation);
    if (e.failed())
        return e;
    qint64 streamed = 0;
    // One counter serves all three reads and reports every 1024 rows. The place of the row's Id in
    // its range stands for the share done, so no rows need counting beforehand.
    const auto reading = [&](int part, qint64 id, qint64 first, qint64 last) {
        if ((++streamed & 1023) == 0)
            parts.at(part, id - first, last - first + 1);
    };
    e = db.stream(QStringLiteral("SELECT ProfileId, RelativeId, Chr, Start_Point, End_Point, Side, Grp, "
                                         "Maternal_MRCA, Paternal_MRCA, Id FROM Matches WHERE LENGTH(Maternal_MRCA) > 0 OR "
                                         "LENGTH(Paternal_MRCA) > 0"),
                          {}, [&](const StreamRow& r) {
                              reading(pKnown, r.integer(9), firstSegment, lastSegment);
                              *found = true;
                              const QString side = r.text(5);
                              // The row has already set found, which says that named segments
                              // exist even if none of them can assign anything.
                              if (!same(side, "M") && !same(side, "P"))
                                  return true; // assigns nothing
                              const QVector<int> gens = MrcaGenerations(r.text(7), r.text(8));
                              if (gens.isEmpty())
                                  return true;
                              known.append({r.integer(0), r.integer(1), r.integer(2), r.real(3), r.real(4), side,
                                            Globals::NoQuote(r.text(6))});
                              knownRelatives.insert(r.integer(1));
                              knownPlaces.insert({r.integer(0), r.integer(2)});
                              // A segment whose two names carry different generations is entered
                              // under both.
                              for (int g : gens)
                                  byGeneration[g].append(static_cast<int>(known.size() - 1));
                              return true;
                          });
    if (e.failed() || known.isEmpty())
        return e;

    // The candidates, read once and kept by profile and chromosome in order of start: a
    // segment of side "?" without an MRCA name. Only this run's assignments take one out.
    struct Candidate
    {
        double start, end;
        qint64 id, relative;
        bool assigned;
    };
    struct Place
    {
        QVector<Candidate> rows;
        // The greatest length among the candidates here; it tells the passes how far before a
        // known segment an overlapping one can start.
        double longest = 0;
    };
    QHash<std::pair<qint64, qint64>, Place> places;
    e = db.stream(QStringLiteral("SELECT Id, ProfileId, RelativeId, Chr, Start_Point, End_Point FROM Matches WHERE "
                                 "Side = '?' AND coalesce(Maternal_MRCA, '') = '' AND coalesce(Paternal_MRCA, '') = '' "
                                 "AND Start_Point IS NOT NULL AND End_Point IS NOT NULL"),
                  {}, [&](const StreamRow& r) {
                      reading(pCandidates, r.integer(0), firstSegment, lastSegment);
                      const std::pair<qint64, qint64> at{r.integer(1), r.integer(3)};
                      // A candidate on a profile and chromosome without a known segment could not
                      // be assigned, so it is not kept.
                      if (!knownPlaces.contains(at))
                          return true;
                      Place& p = places[at];
                      const double start = r.real(4), end = r.real(5);
                      p.rows.append({start, end, r.integer(0), r.integer(2), false});
                      p.longest = std::max(p.longest, end - start);
                      return true;
                  });
    if (e.failed())
        return e;
    // The binary search and the early stop in the passes both depend on this order.
    for (Place& p : places)
        std::sort(p.rows.begin(), p.rows.end(), [](const Candidate& a, const Candidate& b) { return a.start < b.start; });

    // Each known relative's rows of Triangulations, read once: the other relative with the
    // chromosome and bounds of every row (ICW links on chromosome 0 included).
    struct Row
    {
        qint64 chr;
        double start, end;
    };
    QHash<qint64, QHash<qint64, QVector<Row>>> partners;
    e = db.stream(QStringLiteral("SELECT RelativeId1, RelativeId2, Chr, Start_Point, End_Point, rowid FROM Triangulations"),
                  {}, [&](const StreamRow& r) {
                      reading(pTriangulations, r.integer(5), firstTriangulation, lastTriangulation);
                      const qint64 a = r.integer(0), b = r.integer(1);
                      const Row row{r.integer(2), r.real(3), r.real(4)};
                      // Each row is entered from both sides, so a lookup by the known relative
                      // finds its partner whichever column it stands in. The second test keeps a
                      // row that names one relative twice from being entered twice.
                      if (knownRelatives.contains(a))
                          partners[a][b].append(row);
                      if (b != a && knownRelatives.contains(b))
                          partners[b][a].append(row);
                      return true;
                  });
    if (e.failed())
        return e;

    const QHash<qint64, QVector<Row>> none;
    // Every known segment is one step of a pass.
    auto pass = [&](int lowest, bool byTriangulation) -> DbError {
        qint64 step = 0;
        // Higher generations go first, and an assigned candidate is not taken again. Where
        // segments of generations 6 and 3 could both claim a candidate, the one of generation 6
        // gets it.
        for (int g = 15; g >= lowest; --g) {
            for (int index : byGeneration[g]) {
                if ((++step & 63) == 0)
                    parts.at(byTriangulation ? pFirstPass : pSecondPass, step, known.size());
                const Known& k = known[index];
                auto place = places.find({k.profile, k.chr});
                if (place == places.end())
                    continue;
                // The overlap rule of Globals::ToOverlappingSegments: bounds to one decimal.
                const double lower = ToTenth(k.start), upper = ToTenth(k.end);
                QVector<Candidate>& rows = place->rows;
                // For a known segment from 20.0 to 30.0 and a longest candidate of 15, one that
                // starts before 5.0 must end before 20.0, so the scan begins at 5.0. It stops at
                // the first start of 30.0 or more.
                auto from = std::lower_bound(rows.begin(), rows.end(), lower - place->longest,
                                             [](const Candidate& c, double v) { return c.start < v; });
                auto pit = partners.constFind(k.relative);
                const QHash<qint64, QVector<Row>>& mine = pit == partners.constEnd() ? none : pit.value();
                for (auto c = from; c != rows.end() && c->start < upper; ++c) {
                    // The comparison is strict, so a candidate that ends exactly where the known
                    // segment starts does not overlap it.
                    if (c->assigned || !(c->end > lower))
                        continue;
                    // Another segment of the same relative needs no triangulation as proof; the
                    // overlap is enough, in either pass.
                    bool takes = c->relative == k.relative;
                    if (!takes && byTriangulation) {
                        // The row must lie on the known segment's chromosome and meet the covering
                        // rule, so an ICW link does not count in this pass.
                        for (const Row& row : mine.value(c->relative))
                            if (row.chr == k.chr && Globals::TriangulationCovers(row.start, row.end, k.start, k.end)) {
                                takes = true;
                                break;
                            }
                    } else if (!takes) {
                        // Here any row shared by the two relatives is enough, whatever its
                        // chromosome, which lets ICW links in.
                        takes = mine.contains(c->relative);
                    }
                    if (!takes)
                        continue;
                    const DbError q = db.exec(QStringLiteral("UPDATE Matches SET Grp = ?, Side = ? WHERE Id = ?"),
                                              {k.grp, k.side, c->id});
                    if (q.failed())
                        return q;
                    // Marks the copy in memory, as the candidates are not read again between
                    // passes.
                    c->assigned = true;
                    ++(byTriangulation ? counts->triangulation : counts->icw);
                }
            }
        }
        return {};
    };
    // The limit is raised to at least 1, and one above 15 makes the pass do nothing. The second
    // pass covers all generations but finds only what the first left unassigned.
    e = pass(std::max(1, lowestTriangulationGeneration), true);
    if (!e.failed() && icw)
        e = pass(1, false);
    return e;
}

DbError AssignTreeGroupNames(Database& db, bool all)
{
    QVector<qint64> ids;
    // A failed read leaves its error in e, and the loop ends at its first check.
    DbError e = TreesToName(db, all, &ids);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i);
        if (e.failed())
            break;
        Yield::progress(i, ids.size());
        // A relative is locked only once its group names are written.
        if (!Globals::AssignGroupNames(id))
            return {AlreadyReported, QString()};
        e = LockTree(db, id);
    }
    return e;
}

// --- notes ---

DbError ReplaceNotes(Database& db, const QString& oldValue, const QString& newValue, qint64* rows)
{
    *rows = 0;
    // Every text contains the empty string, so going on would rewrite all notes.
    if (oldValue.isEmpty())
        return {};
    // Takes its text by value, because replace() changes the string it is called on. Replacing
    // "foo" with "bar" turns "Foo and foo" into "bar and bar".
    auto replaced = [&](QString text) { return text.replace(oldValue, newValue, Qt::CaseInsensitive); };
    struct Change
    {
        qint64 id;
        QString a, b;
    };
    QVector<Change> relatives, profiles;
    DbError e = db.stream(QStringLiteral("SELECT Id, Short_Note, Research_Notes FROM Relatives"), {},
                          [&](const StreamRow& r) {
                              const QString a = r.text(1), b = r.text(2);
                              // One hit is enough to store both notes; the other is written back
                              // as it was read.
                              if (a.contains(oldValue, Qt::CaseInsensitive) || b.contains(oldValue, Qt::CaseInsensitive))
                                  relatives.append({r.integer(0), replaced(a), replaced(b)});
                              return true;
                          });
    if (!e.failed())
        e = db.stream(QStringLiteral("SELECT Id, MRCA_Note FROM RelativeToProfile"), {}, [&](const StreamRow& r) {
            const QString a = r.text(1);
            if (a.contains(oldValue, Qt::CaseInsensitive))
                profiles.append({r.integer(0), replaced(a), {}});
            return true;
        });
    for (const Change& c : relatives) {
        if (e.failed())
            break;
        e = db.exec(QStringLiteral("UPDATE Relatives SET Short_Note = ?, Research_Notes = ? WHERE Id = ?"), {c.a, c.b, c.id});
    }
    for (const Change& c : profiles) {
        if (e.failed())
            break;
        e = db.exec(QStringLiteral("UPDATE RelativeToProfile SET MRCA_Note = ? WHERE Id = ?"), {c.a, c.id});
    }
    // Counts the records changed, not the places replaced, and stays 0 after a failure.
    if (!e.failed())
        *rows = relatives.size() + profiles.size();
    return e;
}

// --- automatic merge ---

DbError CommonSegments(Database& db, qint64 keptId, qint64 otherId, bool* agree)
{
    // Two relatives agree when both have the same number of segments, from 1 to 5, and each
    // segment of the kept one overlaps one of the other on the same profile and chromosome.
    struct Seg
    {
        qint64 profile, chr;
        double start, end;
    };
    *agree = false;
    QVector<Seg> kept, other;
    for (auto [id, list] : {std::pair{keptId, &kept}, std::pair{otherId, &other}}) {
        const DbError e = db.stream(QStringLiteral("SELECT ProfileId, Chr, Start_Point, End_Point FROM Matches WHERE "
                                                   "RelativeId = ? ORDER BY Chr, Start_Point, End_Point"),
                                    {id}, [list = list](const StreamRow& r) {
                                        list->append({r.integer(0), r.integer(1), r.real(2), r.real(3)});
                                        return list->size() <= 6; // more than 5 decides already
                                    });
        if (e.failed())
            return e;
    }
    if (kept.isEmpty() || other.isEmpty() || kept.size() != other.size() || kept.size() > 5)
        return {};
    for (const Seg& s : kept) {
        const bool met = std::any_of(other.begin(), other.end(), [&](const Seg& t) {
            // Both comparisons are strict: 10 to 20 meets 15 to 30, but not 20 to 30.
            return t.profile == s.profile && t.chr == s.chr && s.start < t.end && t.start < s.end;
        });
        if (!met)
            return {};
    }
    *agree = true;
    return {};
}

DbError EmailEntries(Database& db, bool* found, QVector<MergeEntry>* entries)
{
    *found = false;
    entries->clear();
    QVector<std::pair<qint64, QString>> cleanedBack;
    DbError e = db.stream(QStringLiteral("SELECT Id, Contact_Email FROM Relatives WHERE LENGTH(Contact_Email) > 0"), {},
                          [&](const StreamRow& r) {
                              *found = true;
                              const QString stored = r.text(1);
                              // Removes surrounding blanks and line breaks anywhere; a text this
                              // changes is written back later, with its capitals kept. Stored as
                              // "P; q" and a line break, it becomes "P; q" in the table and gives
                              // the keys "p" and "q".
                              QString cleaned = stored.trimmed();
                              cleaned.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
                              cleaned = cleaned.trimmed();
                              if (cleaned != stored)
                                  cleanedBack.append({r.integer(0), cleaned});
                              for (const QString& part : cleaned.toLower().split(QLatin1Char(';'))) {
                                  const QString key = part.trimmed();
                                  if (!key.isEmpty())
                                      entries->append({key, r.integer(0)});
                              }
                              return true;
                          });
    // The updates wait for the end of the read; the entries were already made from the cleaned
    // texts.
    for (const auto& [id, text] : cleanedBack) {
        if (e.failed())
            break;
        e = db.exec(QStringLiteral("UPDATE Relatives SET Contact_Email = ? WHERE Id = ?"), {text, id});
    }
    return e;
}

DbError NameEntries(Database& db, bool* found, QVector<MergeEntry>* entries)
{
    *found = false;
    entries->clear();
    return db.stream(QStringLiteral("SELECT Id, Relative_Name FROM Relatives"), {}, [&](const StreamRow& r) {
        *found = true;
        // Names are matched without regard to case or surrounding blanks. Relatives with a blank
        // name set found but give no entry, as they would otherwise all pair with each other.
        const QString key = r.text(1).toLower().trimmed();
        if (!key.isEmpty())
            entries->append({key, r.integer(0)});
        return true;
    });
}

// Sorting brings equal keys together, and the walk from the end compares each entry with the one
// before it. For one key with Ids 4, 9, 9 the first step counts a common key but gives no pair, as
// the Ids are equal; the second gives the pair 9 and 4, so commonKeys is 2. An empty list or a
// single entry skips the loop.
QVector<MergePair> PairEntries(QVector<MergeEntry> entries, qint64* commonKeys)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MergeEntry& a, const MergeEntry& b) { return a.key < b.key; });
    QVector<MergePair> out;
    *commonKeys = 0;
    for (qsizetype n = entries.size() - 1; n >= 1; --n) {
        if (entries[n].key != entries[n - 1].key)
            continue;
        ++*commonKeys;
        if (entries[n].id != entries[n - 1].id)
            out.append({entries[n].id, entries[n - 1].id});
    }
    return out;
}

} // namespace Cleanup
