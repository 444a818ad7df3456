// The Relatives list's row builder and the fills that use it: the list by source and
// status, the group and search listings, the in-common-with views, and the single rows
// the other pages refresh. Every fill reads its rows in one query, after the writes the
// builder owes (recomputed summaries, "Hint" groups) have been made for all of them.
#include "pages/relatives_list/RelativeListContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "app/UserOptions.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "rules/Relationship.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "shared/WritesFor.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {

const QString kFillTag = QStringLiteral("RelativeList/LoadRelatives");
// The fill's status line while it runs as a command of its own.
const QString kFillCaption = QStringLiteral("Listing the relatives");
const QString kSummaryCaption = QStringLiteral("Recomputing the shared cMs");

// Rows read and written per step between two yields.
constexpr int kBlock = 1000;
constexpr int kWriteBatch = 250;
// Relatives whose summaries are recomputed in one transaction: a commit costs as much as
// hundreds of the batch's writes, and the batch's reads and writes step aside as a whole.
constexpr int kSummaryBatch = 2000;

// SQLite's reading of a stored flag as the row sets read it: a number other than 0, or a
// text that is "true" or begins with such a number.
QString truthy(const QString& column)
{
    return QStringLiteral("(CASE WHEN typeof(%1) = 'text' THEN (lower(trim(%1)) = 'true' OR "
                          "CAST(trim(%1) AS INTEGER) <> 0) ELSE ifnull(%1, 0) <> 0 END)")
        .arg(column);
}

// The first summary row of the relative for the profile (bound first), as the record
// lookups take it.
const QString kFirstSummary = QStringLiteral(
    "LEFT JOIN RelativeToProfile t ON t.Id = (SELECT Id FROM RelativeToProfile WHERE RelativeId = r.Id AND "
    "ProfileId = ? ORDER BY Id LIMIT 1) ");

QString selectColumns()
{
    return QStringLiteral(
               "SELECT r.Id AS Id, r.Relative_Name, r.FamilyGroup, r.Maternal_Haplogroup, r.Status, r.Status_Date, "
               "r.Data_Source, r.hasAncestryHint, t.Id AS SummaryId, t.DNA_Shared, t.Largest_Segment, t.Segments, "
               "t.Side, t.Relationship, "
               "CASE WHEN t.Id IS NOT NULL AND %1 THEN '~' || ifnull(t.MRCA_Note, '') "
               "ELSE ifnull(r.Short_Note, '') END AS Note, "
               "(SELECT group_concat(ifnull(p.Profile_Initials, ''), ', ' ORDER BY ifnull(p.Profile_Initials, '')) "
               "FROM RelativeToProfile q LEFT JOIN Profiles p ON p.Id = q.ProfileId WHERE q.RelativeId = r.Id) "
               "AS Initials, "
               "EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = r.Id AND a.Sequence = 1) AS HasTree ")
        .arg(truthy(QStringLiteral("t.Specific_Note")));
}

// The profile's listed relatives: the minimum total rule of the profile's relative list
// (a total of 0 always passes), then the source and the status.
QString profileWhere(bool bySource, bool byStatus)
{
    QString w = QStringLiteral("WHERE d.ProfileId = ? AND (ifnull(CAST(d.DNA_Shared AS REAL), 0) >= ? OR "
                               "ifnull(CAST(d.DNA_Shared AS REAL), 0) = 0%1) ");
    if (bySource)
        w += QStringLiteral("AND EXISTS (SELECT 1 FROM MatchKeys k WHERE k.RelativeId = d.RelativeId AND "
                            "k.MatchSource = ?) ");
    if (byStatus)
        w += QStringLiteral("AND ifnull(CAST(r.Status AS INTEGER), 0) = ? ");
    return w;
}

QString idList(const QSet<qint64>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

// --- the query ---

QString RelativeListContainer::FillQuery(bool forIds, bool bySource, bool byStatus)
{
    if (forIds)
        return selectColumns() +
               QStringLiteral("FROM temp.RelativeListFill f JOIN Relatives r ON r.Id = f.Id ") + kFirstSummary +
               QStringLiteral("ORDER BY f.Pos");
    return profileQuery(bySource, byStatus, QString());
}

QString RelativeListContainer::profileQuery(bool bySource, bool byStatus, const QString& exempt, bool bySide)
{
    // The side test of the row builder, asked of the database so that a side choice reads
    // only the rows it lists: a relative without a summary row always passes, a blank side
    // is "?". The side is bound last.
    const QString side =
        bySide ? QStringLiteral("AND (t.Id IS NULL OR lower(CASE WHEN ifnull(t.Side, '') = '' THEN '?' ELSE t.Side "
                                "END) = lower(?)) ")
               : QString();
    return selectColumns() +
           QStringLiteral("FROM RelativeToProfile d JOIN Relatives r ON r.Id = d.RelativeId ") + kFirstSummary +
           profileWhere(bySource, byStatus).arg(exempt) + side +
           QStringLiteral("ORDER BY CAST(d.DNA_Shared AS REAL) DESC, d.Id");
}

QVariantList RelativeListContainer::FillParams(qint64 profileId, qint64 sourceCode, qint64 statusCode)
{
    QVariantList p{profileId, profileId, minimumTotal()};
    if (sourceCode >= 0)
        p << sourceCode;
    if (statusCode >= 0)
        p << statusCode;
    return p;
}

double RelativeListContainer::minimumTotal()
{
    return app().Options ? static_cast<double>(app().Options->MinimumTotalCMS) : 0.0;
}

// --- the builder ---

bool RelativeListContainer::putFillIds(const QVector<qint64>& ids, DbError* error)
{
    Database& db = *app().db;
    DbError e = db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RelativeListFill (Pos INTEGER PRIMARY KEY, "
                                       "Id INTEGER)"));
    if (!e.failed()) {
        Transaction t(db);
        e = t.beginError();
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM temp.RelativeListFill"));
        const QString insert = QStringLiteral("INSERT INTO temp.RelativeListFill (Pos, Id) VALUES (?, ?)");
        for (int i = 0; !e.failed() && i < ids.size(); ++i)
            e = db.exec(insert, {i, ids.at(i)});
        if (!e.failed())
            e = t.commit();
    }
    if (e.failed() && error)
        *error = e;
    return !e.failed();
}

bool RelativeListContainer::summarize(const QVector<qint64>& ids, quint64 generation, DbError* error)
{
    // Another database opened while the loop yields ends it: the ids are this one's.
    const WritesFor from;
    for (int start = 0; start < ids.size(); start += kSummaryBatch) {
        // A batch's summaries are read and written together, in one transaction.
        const DbError e = Globals::SummarizeSharedCMS(ids.mid(start, kSummaryBatch), false);
        if (e.failed()) {
            *error = e;
            return false;
        }
        if (m_fillReports)
            Yield::progress(std::min<int>(start + kSummaryBatch, ids.size()), ids.size());
        Yield::maybe();
        if (isStale(generation) || !from.connectionHolds())
            return false;
    }
    return true;
}

bool RelativeListContainer::PrepareRows(const QVector<qint64>& ids)
{
    DbError e;
    QSet<qint64> done;
    const bool ok = putFillIds(ids, &e) && prepareFilled(m_fillGeneration, &e, &done);
    reportFailure(e);
    return ok;
}

void RelativeListContainer::ApplyHints(const QVector<RelativeListRow>& rows)
{
    QVector<RelativeListRow> copy = rows;
    DbError e;
    writeHints(&copy, &e);
    reportFailure(e);
}

void RelativeListContainer::reportFailure(const DbError& e)
{
    if (e.failed())
        Globals::myDatabaseException(kFillTag, e, false);
}

bool RelativeListContainer::prepareFilled(quint64 generation, DbError* error, QSet<qint64>* recomputed)
{
    const qint64 profile = Globals::CurrentProfileId();
    // Only relatives with segments outside the X chromosome get a summary: for the others
    // the recomputation writes nothing.
    QueryResult r = app().db->query(
        QStringLiteral("SELECT DISTINCT f.Id FROM temp.RelativeListFill f JOIN Relatives r ON r.Id = f.Id ") +
            kFirstSummary +
            QStringLiteral("WHERE (t.Id IS NULL OR ifnull(CAST(t.DNA_Shared AS REAL), 0) = 0) AND EXISTS (SELECT 1 "
                           "FROM Matches m WHERE m.RelativeId = f.Id AND ifnull(CAST(m.Chr AS INTEGER), 0) <> 23)"),
        {profile});
    if (r.failed()) {
        *error = r.error;
        return false;
    }
    QVector<qint64> ids;
    for (; r.rows && !r.rows->eof(); r.rows->next())
        ids << r.rows->integer(QStringLiteral("Id"));
    for (qint64 id : ids)
        recomputed->insert(id);
    return ids.isEmpty() || summarize(ids, generation, error);
}

namespace {

// The query's columns, in the order of RowContext::columns.
enum Col {
    cId, cName, cGroup, cHaplogroup, cStatus, cDate, cSource, cHint, cSummary, cShared, cLargest, cSegments, cSide,
    cRelationship, cNote, cInitials, cTree, cCount
};
const char* const kColumnNames[cCount] = {"Id", "Relative_Name", "FamilyGroup", "Maternal_Haplogroup", "Status",
                                          "Status_Date", "Data_Source", "hasAncestryHint", "SummaryId", "DNA_Shared",
                                          "Largest_Segment", "Segments", "Side", "Relationship", "Note", "Initials",
                                          "HasTree"};

} // namespace

std::optional<RelativeListRow> RelativeListContainer::rowFrom(const RowSet& q, bool showAll, RowContext& c) const
{
    auto at = [&](int col) -> const QVariant& { return q.cell(c.columns[col]); };
    const qint64 id = RowSet::integerOf(at(cId));
    double cm = 0;
    qint64 segments = 0;
    QString relationship;
    static const QString unknownSide = QStringLiteral("?");
    QString side = unknownSide;
    if (!at(cSummary).isNull()) {
        cm = c.longest ? RowSet::realOf(at(cLargest)) : RowSet::realOf(at(cShared));
        segments = RowSet::integerOf(at(cSegments));
        QString s = RowSet::textOf(at(cSide));
        if (!s.isEmpty())
            side = std::move(s);
        relationship = RowSet::textOf(at(cRelationship));
        if (relationship.isEmpty()) {
            const QString label = Globals::CalcRelationship(cm);
            auto it = c.labels.constFind(label);
            relationship = it != c.labels.constEnd() ? *it : *c.labels.insert(label, label);
        }
        if (!c.side.isEmpty() && side.compare(c.side, Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    if (!showAll && cm <= 0)
        return std::nullopt;

    QString note = RowSet::textOf(at(cNote));
    if (note.contains(QLatin1Char('\n')) || note.contains(QLatin1Char('\r'))) {
        note.replace(QLatin1Char('\n'), QLatin1Char('/'));
        note.replace(QLatin1Char('\r'), QLatin1Char('/'));
    }
    const QString date = RowSet::textOf(at(cDate));
    auto dateIt = c.dates.constFind(date);
    if (dateIt == c.dates.constEnd())
        dateIt = c.dates.insert(date, {Globals::ToYYYYMMDD(date), Globals::DaysApart(date, c.now)});
    const qint64 source = RowSet::integerOf(at(cSource));
    auto colorIt = c.colors.constFind(source);
    if (colorIt == c.colors.constEnd())
        colorIt = c.colors.insert(source, Globals::ColorMe(source));
    const qint64 status = RowSet::integerOf(at(cStatus));
    auto statusIt = c.statuses.constFind(status);
    if (statusIt == c.statuses.constEnd())
        statusIt = c.statuses.insert(status, Globals::ToStatusName(status));

    static const QString yes = QStringLiteral("True");
    static const QString no = QStringLiteral("False");
    static const QString absent = QStringLiteral("-1");
    RelativeListRow row;
    row.Tag = id;
    auto& cells = row.Cells;
    cells[0] = Globals::ToPrivitizedName(RowSet::textOf(at(cName)));
    cells[1] = side;
    cells[2] = RowSet::textOf(at(cGroup));
    cells[3] = RowSet::textOf(at(cHaplogroup));
    cells[4] = relationship;
    cells[5] = QString::number(cm, 'f', 1);
    cells[6] = QString::number(segments);
    cells[7] = *statusIt;
    cells[8] = dateIt->first;
    if (note.startsWith(QLatin1Char('~'))) {
        cells[10] = note.mid(1);
        row.Checked = true;
    } else {
        cells[10] = std::move(note);
    }
    cells[11] = QString::number(dateIt->second);
    cells[12] = QString::number(source);
    cells[13] = QStringLiteral("Profiles: ") + RowSet::textOf(at(cInitials));
    cells[14] = RowSet::booleanOf(at(cTree)) ? yes : no;
    const int position = c.mutual.value(id, -1);
    cells[15] = position < 0 ? absent : QString::number(position);
    row.TextColor = *colorIt;
    if (c.delta && cells[2].isEmpty() && RowSet::booleanOf(at(cHint)))
        row.NeedsHint = true;
    return row;
}

RelativeListContainer::RowContext RelativeListContainer::rowContext() const
{
    RowContext c;
    App& a = app();
    c.longest = a.Options && a.Options->DisplayLongestSegment;
    c.delta = a.Delta;
    c.now = QDateTime::currentDateTime();
    if (m_btnSelectSide->ListIndex() > 0)
        c.side = m_btnSelectSide->currentText();
    for (int i = static_cast<int>(MutualrIds.size()) - 1; i >= 0; --i)
        c.mutual.insert(MutualrIds.at(i), i);
    return c;
}

bool RelativeListContainer::readRows(const QString& sql, const QVariantList& params, bool showAll,
                                     quint64 generation, QVector<RelativeListRow>* out, DbError* error,
                                     QVector<qint64>* listedIds)
{
    QueryResult r = app().db->query(sql, params);
    if (r.failed()) {
        *error = r.error;
        return false;
    }
    if (!r.rows)
        return true;
    RowContext c = rowContext();
    RowSet& q = *r.rows;
    for (int i = 0; i < cCount; ++i) {
        c.columns[i] = static_cast<int>(q.columns().indexOf(QLatin1String(kColumnNames[i])));
        Q_ASSERT(c.columns[i] >= 0);
    }
    out->reserve(q.rowCount());
    const WritesFor from;
    int n = 0;
    for (; !q.eof(); q.next()) {
        if (listedIds)
            listedIds->append(RowSet::integerOf(q.value(c.columns[cId])));
        if (std::optional<RelativeListRow> row = rowFrom(q, showAll, c))
            out->append(std::move(*row));
        if (++n % kBlock == 0) {
            if (m_fillReports)
                Yield::progress(n, q.rowCount());
            Yield::maybe();
            if (isStale(generation) || !from.connectionHolds())
                return false;
        }
    }
    return true;
}

bool RelativeListContainer::writeHints(QVector<RelativeListRow>* rows, DbError* error)
{
    int first = -1;
    for (int i = 0; i < rows->size(); ++i)
        if (rows->at(i).NeedsHint) {
            first = i;
            break;
        }
    if (first < 0)
        return true;
    Database& db = *app().db;
    const QString sql = QStringLiteral("UPDATE Relatives SET FamilyGroup = 'Hint' WHERE Id = ?");
    for (int start = first; start < rows->size(); start += kWriteBatch) {
        Transaction t(db);
        DbError e = t.beginError();
        const int end = std::min<int>(start + kWriteBatch, rows->size());
        int i = start;
        for (; !e.failed() && i < end; ++i)
            if (rows->at(i).NeedsHint)
                e = db.exec(sql, {rows->at(i).Tag});
        if (!e.failed())
            e = t.commit();
        if (e.failed()) {
            // The batch is undone: its rows and those after it are not listed.
            *error = e;
            int keep = start;
            while (keep < end && !(*rows)[keep].NeedsHint)
                ++keep;
            rows->resize(keep);
            return false;
        }
        for (int j = start; j < end; ++j)
            if ((*rows)[j].NeedsHint) {
                (*rows)[j].Cells[2] = QStringLiteral("Hint");
                (*rows)[j].NeedsHint = false;
            }
    }
    return true;
}

QVector<RelativeListRow> RelativeListContainer::BuildRows(const QVector<qint64>& ids, bool showAll, bool* failed)
{
    if (failed)
        *failed = false;
    QVector<RelativeListRow> rows;
    const qint64 profile = Globals::CurrentProfileId();
    if (ids.isEmpty() || profile < 1 || !app().db || !app().isConnected)
        return rows;
    const quint64 generation = m_fillGeneration;
    // The steps yield: a newer fill, or another database opened meanwhile, ends this one.
    const WritesFor from;
    const auto stale = [&] { return isStale(generation) || !from.connectionHolds(); };
    DbError e;
    QSet<qint64> recomputed;
    bool ok = putFillIds(ids, &e) && prepareFilled(generation, &e, &recomputed);
    if (ok && !stale())
        ok = readRows(FillQuery(true, false, false), {profile}, showAll, generation, &rows, &e, nullptr);
    if (ok && !stale())
        ok = writeHints(&rows, &e);
    if (e.failed()) {
        reportFailure(e);
        if (failed)
            *failed = true;
    }
    if (stale())
        rows.clear();
    return rows;
}

std::optional<RelativeListRow> RelativeListContainer::BuildRow(qint64 relativeId, bool showAll)
{
    QVector<RelativeListRow> rows = BuildRows({relativeId}, showAll);
    if (rows.isEmpty())
        return std::nullopt;
    return std::move(rows.first());
}

// --- appending ---

void RelativeListContainer::AppendBuiltRows(QVector<RelativeListRow> rows)
{
    m_model->AppendRows(std::move(rows));
}

void RelativeListContainer::AddRelativeListRow(const RowSet* row, bool showAll)
{
    if (!row || row->columns().isEmpty() || row->eof() || Globals::CurrentProfileId() < 1)
        return;
    if (std::optional<RelativeListRow> built = BuildRow(row->integer(QStringLiteral("Id")), showAll))
        m_model->AppendRow(std::move(*built));
}

void RelativeListContainer::AddRelativeListRows(const QVector<qint64>& ids, bool showAll)
{
    if (ids.isEmpty() || Globals::CurrentProfileId() < 1)
        return;
    m_model->AppendRows(BuildRows(ids, showAll));
}

void RelativeListContainer::AddSearchRow(const RowSet* row)
{
    AddRelativeListRow(row, true);
}

bool RelativeListContainer::RefillWithIds(const QVector<qint64>& ids, bool showAll)
{
    const quint64 generation = ++m_fillGeneration;
    QVector<RelativeListRow> rows = BuildRows(ids, showAll);
    if (isStale(generation))
        return false;
    m_model->ResetWith(std::move(rows));
    m_model->Resort();
    return true;
}

void RelativeListContainer::RefreshRelativeRow(qint64 relativeId, const RowSet*)
{
    const int row = m_model->FindRow(relativeId);
    if (row < 0)
        return;
    ReplaceRow(row, relativeId);
    m_model->Resort();
}

bool RelativeListContainer::ReplaceRow(int row, qint64 relativeId)
{
    if (!m_model->IsRow(row))
        return false;
    std::optional<RelativeListRow> built = BuildRow(relativeId, true);
    // The builder may have yielded; the row is found again by its tag.
    const int at = m_model->Tag(row) == relativeId ? row : m_model->FindRow(relativeId);
    if (at < 0)
        return false;
    if (!built) {
        m_model->RemoveRow(at);
        return false;
    }
    m_model->ReplaceRow(at, std::move(*built));
    return true;
}

// --- the fill by source and status ---

bool RelativeListContainer::fillBySource(quint64 generation)
{
    const WritesFor from;
    const auto stale = [&] { return isStale(generation) || !from.connectionHolds(); };
    const qint64 profile = Globals::CurrentProfileId();
    const qint64 source = m_SourceList->RowTag(m_SourceList->ListIndex()).toLongLong();
    const bool bySource = source != 9999;
    const int statusRow = m_btnStatusSelect->ListIndex();
    const bool byStatus = statusRow > 0;
    QVariantList params = FillParams(profile, bySource ? source : -1, byStatus ? statusRow - 1 : -1);
    // The writes the builder owes, for every relative of the fill: a summary where its row
    // for the profile has a total of 0 and it has segments.
    QVariantList prepParams = params.mid(1);
    QueryResult r = app().db->query(
        QStringLiteral("SELECT DISTINCT d.RelativeId AS Id FROM RelativeToProfile d JOIN Relatives r ON r.Id = "
                       "d.RelativeId ") +
            profileWhere(bySource, byStatus).arg(QString()) +
            QStringLiteral("AND ifnull(CAST(d.DNA_Shared AS REAL), 0) = 0 AND EXISTS (SELECT 1 FROM Matches m WHERE "
                           "m.RelativeId = d.RelativeId AND ifnull(CAST(m.Chr AS INTEGER), 0) <> 23)"),
        prepParams);
    DbError e;
    QSet<qint64> recomputed;
    bool ok = !r.failed();
    if (!ok)
        e = r.error;
    if (ok) {
        QVector<qint64> ids;
        for (; r.rows && !r.rows->eof(); r.rows->next())
            ids << r.rows->integer(QStringLiteral("Id"));
        recomputed = QSet<qint64>(ids.cbegin(), ids.cend());
        if (!ids.isEmpty()) {
            if (m_fillReports)
                Yield::stage(kSummaryCaption);
            ok = summarize(ids, generation, &e);
            if (m_fillReports)
                Yield::stage(kFillCaption);
        }
    }
    QVector<RelativeListRow> rows;
    QVector<qint64> listed;
    if (ok && !stale()) {
        // A relative whose total was 0 before its summary passes the minimum, as it did
        // when the list was read.
        const QString exempt =
            recomputed.isEmpty() ? QString() : QStringLiteral(" OR d.RelativeId IN (%1)").arg(idList(recomputed));
        const bool bySide = m_btnSelectSide->ListIndex() > 0;
        QVariantList readParams = params;
        if (bySide)
            readParams << m_btnSelectSide->currentText();
        ok = readRows(profileQuery(bySource, byStatus, exempt, bySide), readParams, true, generation, &rows, &e,
                      bySide ? nullptr : &listed);
    }
    if (ok && !stale())
        ok = writeHints(&rows, &e);
    if (stale())
        return false;
    // The user asked for something else meanwhile (a close, another page): the list shown
    // stays, and is read again when it is shown next.
    if (e.gaveWay) {
        m_refusedFill = RefusedFill{generation, Yield::commandNumber()};
        return false;
    }
    // Only an unfiltered read lists every relative of the profile.
    if (ok && !bySource && !byStatus && m_btnSelectSide->ListIndex() <= 0)
        ProfileRelatives = listed;
    if (Database::isInUseElsewhere(e.code)) {
        // The summaries a fill stores are its own upkeep: to the user the page was not read,
        // and it is read again when shown next, as the message says.
        e.read = true;
        m_refusedFill = RefusedFill{generation, Yield::commandNumber()};
    }
    if (e.failed())
        reportFailure(e);
    m_model->ResetWith(std::move(rows));
    m_model->Resort();
    return true;
}

bool RelativeListContainer::fill()
{
    App& a = app();
    if (!a.AppLoaded || Globals::CurrentProfileId() < 1)
        return false;
    HoverHelp::showIdle();
    if (m_SourceList->ListIndex() < 0)
        return false;
    const quint64 generation = ++m_fillGeneration;
    FollowRelativePage();
    a.SetPointer(App::Pointer::Wait);
    MutualrIds.clear();
    MutuallyICWs.clear();
    // The shown list stays until the new one is read whole: it then takes its place in one
    // reset, and a fill overtaken meanwhile leaves the newer one alone.
    if (m_SourceList->ListIndex() > 0 && a.db && a.isConnected) {
        // A command of its own, unless it is part of one: the status line tells how far it
        // is, and the window paints and answers through its long statements. The popup that
        // chose the source is taken off the screen first.
        const bool own = !Yield::Busy::running();
        // A fill that only reads gives way to a close or another page asked for meanwhile.
        const Yield::ReadsAside reads(this);
        const Yield::Busy command(kFillCaption);
        if (own)
            Yield::afterModal();
        const bool wasReporting = m_fillReports;
        m_fillReports = own;
        const bool filled = fillBySource(generation);
        m_fillReports = wasReporting;
        if (!filled)
            return false;
        ScrollToIndex();
    } else {
        m_model->Clear();
    }
    a.SetPointer(App::Pointer::Finger);
    return true;
}

void RelativeListContainer::LoadRelatives()
{
    fill();
}

// --- the display filters' frame ---

bool RelativeListContainer::WriteListedIds()
{
    Database& db = *app().db;
    DbError e = db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RelativeListIds (Id INTEGER, Pos INTEGER)"));
    if (!e.failed())
        e = db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.RelativeListIdsId ON RelativeListIds (Id)"));
    if (!e.failed()) {
        Transaction t(db);
        e = t.beginError();
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM temp.RelativeListIds"));
        const QString insert = QStringLiteral("INSERT INTO temp.RelativeListIds (Id, Pos) VALUES (?, ?)");
        for (int i = 0; !e.failed() && i < m_model->RowCount(); ++i)
            e = db.exec(insert, {m_model->Tag(i), i});
        if (!e.failed())
            e = t.commit();
    }
    if (e.failed())
        Globals::myDatabaseException(QStringLiteral("RelativeListBox/MenuAction"), e, false);
    return !e.failed();
}

bool RelativeListContainer::KeepRowsWhere(const QString& idQuery, const QVariantList& binds)
{
    if (!app().db || !app().isConnected || !WriteListedIds())
        return false;
    QueryResult r = app().db->query(idQuery, binds);
    if (r.failed()) {
        Globals::myDatabaseException(QStringLiteral("RelativeListBox/MenuAction"), r.error, false);
        return false;
    }
    QSet<qint64> keep;
    for (; r.rows && !r.rows->eof(); r.rows->next())
        keep.insert(r.rows->value(0).toLongLong());
    m_model->KeepTags(keep);
    return true;
}
