// The segment grid's reload: the rows of the display mode, the filters and the cells.
#include "pages/segments/MatchGridContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridModel.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "rules/ConnectionStamp.h"
#include "rules/RowWrites.h"
#include "rules/SegmentRules.h"
#include "rules/TriangulationRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/SelectBy.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QSet>

#include <sqlcipher/sqlite3.h>


#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

namespace {

using namespace Globals::eSelectBy;

// The columns of the one query of a reload, in the order it selects them.
enum Q {
    // The two key columns at the end have no fixed source: they are appended to the select text as
    // EXISTS tests or as plain zeros, so positions 14 and 15 exist in both cases. A column added
    // to the select in the middle has to be added here at the same place, since addRow reads by
    // position.
    qId, qProfileId, qRelativeId, qSide, qGrp, qChr, qStart, qEnd, qCMs, qSource, qPaternal, qMaternal, qHidden,
    qDateAdded, qHasKeys, qHasSourceKey
};

// Writes to the tables the relatives' facts come from, counted by the connection's update
// hook (from either thread): a write elsewhere (a segment, a setting) leaves the facts
// current, so the grid does not read 45,000 relatives again after each of them. The hook
// is not told of a table emptied at once ("DELETE FROM t" without a condition); the
// tables' highest row ids, compared as well, tell that apart.
enum FactTable { fRelatives, fAhnentafel, fSummaries, fCount };
// Atomic because the hook may count from either thread. Relaxed order is enough: the counters are
// only compared for equality and publish no other data.
std::atomic<quint64> g_factWrites[fCount];

void onRowWritten(int, const char* table, long long)
{
    // Indexed by FactTable, so the order here has to follow that enum.
    static const char* const names[fCount] = {"Relatives", "Ahnentafel", "RelativeToProfile"};
    // The comparison ignores case because SQL table names do. A write to any other table passes
    // through without moving a counter, which is what keeps the caches current.
    for (int t = 0; t < fCount; ++t)
        if (sqlite3_stricmp(table, names[t]) == 0)
            g_factWrites[t].fetch_add(1, std::memory_order_relaxed);
}

// True once the hook listens on the open connection; only then can a cache trust it.
bool hookConnection()
{
    // A function static runs its initialiser once, so the listener is registered a single time and
    // a write is not counted twice, however many reloads ask.
    static const bool added = (RowWrites::addListener(onRowWritten), true);
    (void)added;
    // Asked on each call rather than remembered, because the database connection can be replaced
    // while the program runs.
    return RowWrites::listen();
}

// The state of the tables a cache was read from: the connection, the writes counted and
// the highest row ids.
struct TablesMark
{
    ConnectionStamp connection;
    quint64 writes[fCount] = {0, 0, 0};
    // -1 stands for a table that was not asked for, which differs from the 0 an empty table gets.
    qint64 highest[fCount] = {-1, -1, -1};
    // Moved by a commit of another connection (another copy of the program, a tool on the
    // same file), which this connection's hook is not told of.
    qint64 dataVersion = -1;

    // Takes the mark for the given tables only; the others keep their defaults. Two marks are
    // therefore comparable only when both were taken for the same tables, as each cache does with
    // its own pair.
    static TablesMark now(std::initializer_list<FactTable> tables)
    {
        // Returned as it is when the hook cannot listen. Its connection is not valid, so sameAs
        // fails and the caches are read again at every reload instead of relying on counters
        // nobody moves.
        TablesMark m;
        if (!hookConnection())
            return m;
        m.connection = ConnectionStamp::now();
        static const char* const highestOf[fCount] = {"(SELECT max(Id) FROM Relatives)",
                                                      "(SELECT max(rowid) FROM Ahnentafel)",
                                                      "(SELECT max(rowid) FROM RelativeToProfile)"};
        QStringList parts{QStringLiteral("(SELECT data_version FROM pragma_data_version())")};
        // The counter is read before the query for the highest ids runs, so a write that falls in
        // between shows up as a difference at the next comparison and costs one extra read at
        // most.
        for (FactTable t : tables) {
            m.writes[t] = g_factWrites[t].load(std::memory_order_relaxed);
            parts << QLatin1String(highestOf[t]);
        }
        auto r = app().GetData(QStringLiteral("SELECT ") + parts.join(QLatin1Char(',')));
        if (!r) {
            // Without the row ids the mark proves nothing, so its connection is taken back and it
            // matches no other mark.
            m.connection = {};
            return m;
        }
        m.dataVersion = r->value(0).toLongLong();
        // Column 0 is the data version; the row ids follow in the order of the tables list, so
        // both loops have to walk the same list.
        int column = 1;
        for (FactTable t : tables) {
            const QVariant v = r->value(column++);
            // max() over an empty table gives NULL, kept as 0. Emptying a table whose highest id
            // was 45000 thus changes the mark from 45000 to 0, although the hook heard nothing.
            m.highest[t] = v.isNull() ? 0 : v.toLongLong();
        }
        return m;
    }

    // True only when both marks are valid, come from the same connection and agree in every
    // counter. An invalid mark is not even the same as itself, so a default stamp forces a read.
    bool sameAs(const TablesMark& other) const
    {
        if (!connection.isValid() || !other.connection.isValid() || !connection.sameConnection(other.connection)
            || dataVersion != other.dataVersion)
            return false;
        for (int t = 0; t < fCount; ++t)
            if (writes[t] != other.writes[t] || highest[t] != other.highest[t])
                return false;
        return true;
    }
};

// What the cells need of the relatives, read from the whole table and kept while neither
// it nor the trees are written, so choosing another chromosome reads only its segments.
struct RelativeFacts
{
    QString name;
    QString shortNote;
    qint64 status = 0;
    bool hasTree = false;
};

// One instance lives for the whole run and serves every reload. The facts of the relatives and the
// notes of one profile are stamped separately, so a change of profile or a written summary
// refreshes the notes without reading all relatives again.
struct RelativeCache
{
    TablesMark stamp;
    // By id when the ids are dense enough (they are row ids), else in the hash.
    QVector<RelativeFacts> byId;
    // Tells a stored relative from a gap in the ids: byId has an element for both, and only a true
    // value here makes find return it.
    QVector<bool> known;
    QHash<qint64, RelativeFacts> relatives;

    // Gives null for an id without a stored relative. The pointer goes into the containers and
    // holds only until ensure fills them again, so ensure has to run before the rows are read, not
    // between them.
    const RelativeFacts* find(qint64 id) const
    {
        if (id >= 0 && id < byId.size())
            return known.at(id) ? &byId.at(id) : nullptr;
        const auto found = relatives.constFind(id);
        return found == relatives.cend() ? nullptr : &*found;
    }
    // The profile's own notes: whether the first summary row of the relative holds one.
    qint64 notesProfile = -1;
    TablesMark notesStamp;
    // An entry without a value means the relative's first summary row has no own note; a missing
    // entry means it has no summary row. The cells use the relative's short note in both cases.
    QHash<qint64, std::optional<QString>> profileNotes;

    void ensure()
    {
        // The mark is taken before the tables are read. A write that arrives during the read then
        // leaves the stamp older than the tables, and the next reload reads again; a mark taken
        // afterwards would hide that write.
        const TablesMark now = TablesMark::now({fRelatives, fAhnentafel});
        if (now.sameAs(stamp))
            return;
        relatives.clear();
        byId.clear();
        known.clear();
        qint64 count = 0, maxId = -1;
        // A read that failed (told by the read) leaves the cache unstamped: the next reload
        // reads again instead of going on with what it got.
        stamp = {};
        bool read = true;
        if (auto r = app().GetData(QStringLiteral("SELECT count(*), max(Id) FROM Relatives"))) {
            count = r->value(0).toLongLong();
            maxId = r->value(1).toLongLong();
        } else {
            read = false;
        }
        // Decides whether the array is worth its gaps. With 45,000 relatives the limit is 4 *
        // 45000 + 100000 = 280,000: a highest id of 279,999 uses the array, one of 280,000 leaves
        // byId empty and sends every relative to the hash.
        if (maxId >= 0 && maxId < 4 * count + 100000) {
            byId.resize(maxId + 1);
            known.fill(false, maxId + 1);
        }
        // StreamRows gives a negative number when it fails, while 0 rows is a good result, hence
        // the test for >= 0. After a failed step the short circuit skips the remaining reads.
        read = read && Globals::StreamRows(QStringLiteral("SELECT Id, Relative_Name, Status, Short_Note FROM Relatives"), {},
                            [&](const StreamRow& r) {
                                const qint64 id = r.integer(0);
                                RelativeFacts f{r.text(1), r.text(3), r.integer(2), false};
                                if (id >= 0 && id < byId.size()) {
                                    byId[id] = std::move(f);
                                    known[id] = true;
                                } else {
                                    // Takes negative ids as well as all ids of a sparse table, the
                                    // same split that find makes.
                                    relatives.insert(id, std::move(f));
                                }
                            }) >= 0;
        // Has to follow the read of the relatives, because it only marks entries that are already
        // there.
        read = read && Globals::StreamRows(QStringLiteral("SELECT RelativeId FROM Ahnentafel WHERE Sequence = 1"), {},
                            [&](const StreamRow& r) {
                                const qint64 id = r.integer(0);
                                if (id >= 0 && id < byId.size()) {
                                    // A tree whose relative is not stored leaves the flag false,
                                    // so a gap in the array gains no facts. A flag once set stays
                                    // set when the same relative comes again.
                                    byId[id].hasTree = byId[id].hasTree || known.at(id);
                                } else if (auto found = relatives.find(id); found != relatives.end()) {
                                    found->hasTree = true;
                                }
                            }) >= 0;
        if (read)
            stamp = now;
    }

    // Holds the notes of one profile at a time; asking for another profile drops the previous ones
    // even if no table was written.
    void ensureNotes(qint64 profile)
    {
        const TablesMark now = TablesMark::now({fSummaries});
        if (now.sameAs(notesStamp) && profile == notesProfile)
            return;
        profileNotes.clear();
        notesStamp = {};
        const bool read = Globals::StreamRows(QStringLiteral("SELECT RelativeId, Specific_Note, MRCA_Note FROM RelativeToProfile WHERE "
                                           "ProfileId = ? ORDER BY Id"),
                            {profile}, [&](const StreamRow& r) {
                                const qint64 id = r.integer(0);
                                // The rows come in the order of Id and the first one decides. If
                                // the first has no own note and a later one has, the relative
                                // still counts as having none.
                                if (!profileNotes.contains(id))
                                    profileNotes.insert(id, r.boolean(1) ? std::optional<QString>(r.text(2))
                                                                         : std::nullopt);
                            }) >= 0;
        notesProfile = profile;
        if (read)
            notesStamp = now;
    }
};

RelativeCache& relativeCache()
{
    // Created at first use and kept between reloads, which is the point of the cache.
    static RelativeCache cache;
    return cache;
}

// Globals::DaysApart of a date in the form "yyyy-mm-dd", read straight from its bytes
// (the form the program stores); false for any other form, which DaysApart reads.
bool isoDaysApart(QByteArrayView date, const QDate& today, qint64* days)
{
    // A text such as "2020-1-05" has nine characters and is refused here, leaving days untouched
    // for the caller's slower way.
    if (date.size() != 10 || date.at(4) != '-' || date.at(7) != '-')
        return false;
    int values[3] = {0, 0, 0};
    // Half-open ranges of the year, month and day digits, skipping the dashes at positions 4 and
    // 7.
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int part = 0; part < 3; ++part)
        for (int i = from[part]; i < to[part]; ++i) {
            const char c = date.at(i);
            if (c < '0' || c > '9')
                return false;
            values[part] = values[part] * 10 + (c - '0');
        }
    const QDate stored(values[0], values[1], values[2]);
    // Ten characters of the right shape that name no real day, such as 30 February, are answered
    // here with 99999 and true, so the caller does not try the other reader.
    if (values[0] <= 0 || values[1] < 1 || values[1] > 12 || values[2] < 1 || values[2] > 31 || !stored.isValid()) {
        *days = 99999;
        return true;
    }
    // The distance counts without its sign: a date three days ahead gives 3, like one three days
    // back.
    const qint64 apart = stored.daysTo(today);
    *days = apart < 0 ? -apart : apart;
    return true;
}

// Rounds the limits of the overlap query: 12.34 becomes 123.4, then 123, then 12.3.
double roundedToOneDecimal(double v)
{
    return std::round(v * 10.0) / 10.0;
}

using MainReach::mainExists;

} // namespace

void MatchGridContainer::SetGraphHeading()
{
    // Falls back to the heading without notes while no options are loaded, so it can be called
    // before AddMatches would do anything.
    const bool notes = app().Options && app().Options->DisplayNotes;
    m_MatchListBox->listModel()->setHeading(MatchGrid::ColNote, MatchGrid::GraphHeading(notes));
}

// Builds the rows in three stages: one query narrowed by the display mode, addRow for the filters
// and the mode's finer test, then the finished rows handed to the model in one go. Nothing in the
// grid changes until that last step, so a return before it leaves the earlier rows standing.
void MatchGridContainer::AddMatches()
{
    App& a = app();
    const qint64 profile = Globals::CurrentProfileId();
    // These returns come before m_loading is set and so need no finish. A chromosome index below 0
    // has to stop here, because the query uses index + 1.
    if (!a.AppLoaded || profile < 1 || m_btnChr->currentIndex() < 0 || !a.Options || !a.db)
        return;
    // Several requests during one reload collapse into a single further one, which finish starts.
    if (m_loading) {
        m_reloadAgain = true;
        return;
    }
    m_loading = true;
    a.SetPointer(App::Pointer::Wait);
    SetGraphHeading();
    const UserOptions& o = *a.Options;
    m_btncMs->setToolTip(QStringLiteral("Hide matches under %1 cMs").arg(o.HideCMS));
    m_btnMaxCMS->setToolTip(QStringLiteral("Hide matches over %1 cMs").arg(o.HideMaxCMS));

    // Every return after m_loading was set has to call this; otherwise the flag stays true and
    // each later reload is only put off. The flag is cleared before the nested AddMatches, which
    // would otherwise turn back at its own check.
    const auto finish = [&] {
        a.SetPointer(App::Pointer::Finger);
        m_loading = false;
        if (m_reloadAgain) {
            m_reloadAgain = false;
            AddMatches();
        }
    };

    QVector<qint64> icw;
    if (DisplayOption != SurnameSearch)
        RelativeList.clear();

    const bool notes = o.DisplayNotes;
    const qint64 chosenSource = m_SourceList->currentIndex() >= 0
                                    ? m_SourceList->RowTag(m_SourceList->currentIndex()).toLongLong()
                                    : 0;
    // The codes of the sources named "Combined": their rows pass the source filter by the
    // relative's keys, read in the same query.
    QStringList combinedCodes;
    QSet<qint64> combined;
    for (const Sources& s : a.SourceList)
        if (s.Name.compare(QLatin1String("Combined"), Qt::CaseInsensitive) == 0) {
            combined.insert(s.SourceCode);
            combinedCodes << QString::number(s.SourceCode);
        }
    // The key lookups are made only when a source is chosen and a combined source exists; in other
    // cases their result cannot matter for the choice.
    const bool readKeys = chosenSource >= 1 && !combinedCodes.isEmpty();

    QString select = QStringLiteral(
        "SELECT m.Id, m.ProfileId, m.RelativeId, m.Side, m.Grp, m.Chr, m.Start_Point, m.End_Point, m.cMs, "
        "m.Match_Source, m.Paternal_MRCA, m.Maternal_MRCA, m.isHidden, m.Date_Added");
    QVariantList params;
    if (readKeys) {
        // Integers of the program's own source list, not outside text.
        const QString codes = combinedCodes.join(QLatin1Char(','));
        // One arg call fills both places of %1. Rows of other sources get NULL from the CASE and
        // cost no lookup in MatchKeys.
        select += QStringLiteral(", CASE WHEN m.Match_Source IN (%1) THEN EXISTS (SELECT 1 FROM MatchKeys k WHERE "
                                 "k.RelativeId = m.RelativeId) END, CASE WHEN m.Match_Source IN (%1) THEN EXISTS "
                                 "(SELECT 1 FROM MatchKeys k WHERE k.RelativeId = m.RelativeId AND k.MatchSource = ?) END")
                      .arg(codes);
        // Has to be the first parameter, since its question mark stands in the select list, ahead
        // of those in the WHERE clause.
        params << chosenSource;
    } else {
        select += QStringLiteral(", 0, 0");
    }
    // The relatives matched to another profile as well, in one query.
    QSet<qint64> otherProfiles;
    if (DisplayOption == UniqueToProfile)
        Globals::StreamRows(QStringLiteral("SELECT DISTINCT RelativeId FROM RelativeToProfile WHERE ProfileId <> ?"),
                            {profile}, [&](const StreamRow& r) { otherProfiles.insert(r.integer(0)); });
    select += QStringLiteral(" FROM Matches m WHERE ");

    QString sql;
    // The list starts with chromosome 1 at index 0. The full display follows this choice, while
    // the overlap displays use the Chr field set by whoever opened them.
    const qint64 popupChr = m_btnChr->currentIndex() + 1;
    switch (DisplayOption) {
    case FullDisplay:
    case UniqueToProfile:
        sql = select + QStringLiteral("m.ProfileId = ? AND m.Chr = ? ORDER BY m.Chr, m.Start_Point, m.End_Point");
        params << profile << popupChr;
        break;
    case Overlapping:
    case Triangulations:
    case ICW:
    case NotICW:
        // Strict comparisons: a segment that starts exactly at the rounded end, or ends exactly at
        // the rounded start, is not read. For 10.04 to 20.0 a row from 5 to 10.0 is left out and
        // one from 5 to 10.1 is read. All four modes share this range and differ in the test
        // addRow makes.
        sql = select + QStringLiteral("m.ProfileId = ? AND m.Chr = ? AND m.Start_Point < ? AND m.End_Point > ?");
        params << profile << Chr << roundedToOneDecimal(EndPoint) << roundedToOneDecimal(StartPoint);
        break;
    case NameSearch: {
        const QString text = m_SearchBox->text();
        // An empty search leaves the present rows in place instead of listing every match.
        if (text.isEmpty()) {
            finish();
            return;
        }
        sql = select + QStringLiteral("m.Relative_Name LIKE ?");
        // A text with its own percent sign is the pattern as typed: "smi%" finds names that begin
        // so, while "smi" becomes "%smi%" and finds it anywhere. The query is not bound to a
        // profile or chromosome, so rows of several profiles can be listed.
        params << (text.contains(QLatin1Char('%')) ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        break;
    }
    case SurnameSearch: {
        QStringList ids;
        for (qint64 id : RelativeList)
            ids << QString::number(id);
        // Our own integers; an empty list reads no row.
        sql = select + QStringLiteral("m.RelativeId IN (%1) ORDER BY m.Id").arg(ids.join(QLatin1Char(',')));
        break;
    }
    default:
        break;
    }

    // What the mode test needs, read once before the rows.
    QHash<qint64, QVector<QPair<double, double>>> triangulations;
    if (DisplayOption == Triangulations) {
        auto t = a.GetData(QStringLiteral("SELECT RelativeId1, RelativeId2, Start_Point, End_Point FROM Triangulations "
                                          "WHERE Chr = ? AND (RelativeId1 = ? OR RelativeId2 = ?)"),
                           {Chr, RelativeId, RelativeId});
        for (; t && !t->eof(); t->next()) {
            const qint64 r1 = t->value(0).toLongLong();
            // The relative may stand in either column. With RelativeId 7, the rows (7, 12) and
            // (12, 7) both store their range under 12.
            const qint64 other = r1 == RelativeId ? t->value(1).toLongLong() : r1;
            triangulations[other].append({t->value(2).toDouble(), t->value(3).toDouble()});
        }
    }
    if (DisplayOption == ICW || DisplayOption == NotICW)
        icw = Globals::ToICW(RelativeId);
    // Sets, because the membership test runs for each row that passes the filters.
    const QSet<qint64> icwSet(icw.cbegin(), icw.cend());
    const QSet<qint64> surnameSet(RelativeList.cbegin(), RelativeList.cend());

    MatchGrid::Filter filter;
    filter.maternal = m_btnMaternal->isChecked();
    filter.paternal = m_btnPaternal->isChecked();
    filter.unknown = m_btnUnknown->isChecked();
    filter.hidden = m_btnHidden->isChecked();
    filter.minCms = m_btncMs->isChecked();
    filter.maxCms = m_btnMaxCMS->isChecked();
    filter.sourceCode = chosenSource;
    filter.hideCms = static_cast<double>(o.HideCMS);
    filter.hideMaxCms = static_cast<double>(o.HideMaxCMS);

    // Maps built once per reload; the cells of repeated values share one text.
    TextPool pool;
    // The rows hold numbers of texts in the pool, so a repeated text is stored once and a row
    // stays small.
    QHash<qint64, quint32> initials;
    if (auto p = a.GetData(QStringLiteral("SELECT Id, Profile_Initials FROM Profiles ORDER BY Id")))
        for (; !p->eof(); p->next())
            if (!initials.contains(p->value(0).toLongLong()))
                initials.insert(p->value(0).toLongLong(), pool.add(p->value(1).toString()));
    // Status codes 0 to 15 are turned into text once here; addRow asks for the name of any other
    // code row by row.
    quint32 statusNames[16];
    QStringList statusTexts;
    for (int st = 0; st < 16; ++st) {
        statusTexts << Globals::ToStatusName(st);
        statusNames[st] = pool.add(statusTexts.last());
    }
    RelativeCache& cache = relativeCache();
    cache.ensure();
    if (notes)
        cache.ensureNotes(profile);
    // The relative's privacy-filtered name, once per relative and reload.
    QHash<qint64, quint32> people;
    QVector<quint32> peopleById(cache.byId.size(), 0);
    // Needed beside peopleById because 0 may be a real number in the pool and so cannot mean "not
    // yet made".
    QVector<bool> peopleSeen(cache.byId.size(), false);
    // The relative's note cells, once per relative and reload, as its name.
    struct NoteCells
    {
        quint32 stored = 0, shown = 0;
        bool profileNote = false, hasText = false;
    };
    QHash<qint64, NoteCells> noteCells;
    QHash<QByteArray, qint64> days;

    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.toLocalTime().date();
    QVector<MatchGridModel::Row> rows;
    QVector<qint64> rowRelatives;
    // Runs for each row of the query. The cheap facts and filters come first, and the texts of
    // names, notes and dates are made only for a row that stays.
    const auto addRow = [&](const StreamRow& set) {
        const qint64 relative = set.integer(qRelativeId);
        const RelativeFacts* known = cache.find(relative);
        const bool hasRelative = known != nullptr;
        MatchGridModel::Row row;
        row.side = pool.add(set.utf8(qSide));
        MatchGrid::RowFacts facts;
        facts.side = pool.at(row.side);
        facts.isHidden = set.boolean(qHidden);
        facts.source = set.integer(qSource);
        facts.combinedSource = combined.contains(facts.source);
        facts.relativeHasKeys = set.boolean(qHasKeys);
        facts.relativeHasSourceKey = set.boolean(qHasSourceKey);
        facts.cMs = set.real(qCMs);
        if (hasRelative) {
            const qint64 code = known->status;
            if (code >= 0 && code < 16) {
                row.status = statusNames[code];
                facts.statusName = statusTexts.at(static_cast<int>(code));
            } else {
                facts.statusName = Globals::ToStatusName(code);
                row.status = pool.add(facts.statusName);
            }
        }
        // The filter applies in every display mode, so even the segment whose overlaps are shown
        // disappears when its side or source is switched off.
        bool keep = MatchGrid::PassesFilter(filter, facts);
        const double start = set.real(qStart), end = set.real(qEnd);
        if (keep) {
            switch (DisplayOption) {
            case UniqueToProfile: keep = !otherProfiles.contains(relative); break;
            case ICW: keep = icwSet.contains(relative); break;
            case NotICW: keep = !icwSet.contains(relative); break;
            // Tests again with the unrounded points, since the query compared with limits rounded
            // to one decimal.
            case Overlapping: keep = Globals::isOverlap(Chr, StartPoint, EndPoint, start, end); break;
            case Triangulations: {
                // The relative the display was opened for stays listed without a triangulation of
                // its own; any other needs at least one stored range that covers StartPoint to
                // EndPoint.
                keep = relative == RelativeId;
                const auto found = triangulations.constFind(relative);
                if (!keep && found != triangulations.cend())
                    for (const auto& [s, e] : *found)
                        if (Globals::TriangulationCovers(s, e, StartPoint, EndPoint)) {
                            keep = true;
                            break;
                        }
                break;
            }
            case SurnameSearch: keep = surnameSet.contains(relative); break;
            default: break;
            }
        }
        if (!keep)
            return;

        quint32 name = 0;
        if (relative >= 0 && relative < peopleById.size()) {
            if (!peopleSeen.at(relative)) {
                peopleSeen[relative] = true;
                peopleById[relative] = pool.add(Globals::ToPrivitizedName(hasRelative ? known->name : QString()));
            }
            name = peopleById.at(relative);
        } else {
            // For ids outside the array, which includes all of them when the cache uses its hash.
            auto person = people.constFind(relative);
            if (person == people.cend())
                person = people.insert(relative,
                                       pool.add(Globals::ToPrivitizedName(hasRelative ? known->name : QString())));
            name = *person;
        }
        const QByteArrayView date = set.utf8(qDateAdded);
        qint64 ageDays = 0;
        if (!isoDaysApart(date, today, &ageDays)) {
            // Looks up without copying the bytes. They belong to the current row, so the insert
            // below makes its own copy for the key; keeping this one would leave a key pointing at
            // bytes that later change.
            const QByteArray dateKey = QByteArray::fromRawData(date.data(), date.size());
            auto age = days.constFind(dateKey);
            if (age == days.cend())
                age = days.insert(QByteArray(date.data(), date.size()),
                                  Globals::DaysApart(QString::fromUtf8(date), now));
            ageDays = *age;
        }

        row.id = set.integer(qId);
        row.relativeId = relative;
        row.source = facts.source;
        row.days = ageDays;
        row.start = start;
        row.end = end;
        row.cms = facts.cMs;
        row.chr = static_cast<qint32>(set.integer(qChr));
        row.profile = initials.value(set.integer(qProfileId));
        row.name = name;
        row.group = pool.add(set.utf8(qGrp));
        row.paternal = pool.add(set.utf8(qPaternal));
        row.maternal = pool.add(set.utf8(qMaternal));
        row.tree = hasRelative && known->hasTree;
        if (notes && hasRelative) {
            auto cells = noteCells.constFind(relative);
            if (cells == noteCells.cend()) {
                NoteCells made;
                const auto own = cache.profileNotes.constFind(relative);
                // An own note wins even when its text is empty: the cell then shows nothing, and
                // the short note is not used instead.
                made.profileNote = own != cache.profileNotes.cend() && own->has_value();
                const QString& stored = made.profileNote ? **own : known->shortNote;
                // The stored text is kept as it is. The shown one gets "~" in front when it is the
                // profile's own and passes through NoteCellText and the privacy filter, so the two
                // must not be exchanged.
                made.stored = pool.add(stored);
                made.hasText = !stored.isEmpty();
                if (made.hasText)
                    made.shown = pool.add(Globals::ToPrivitizedName(
                        MatchGrid::NoteCellText(made.profileNote ? QLatin1Char('~') + stored : stored)));
                cells = noteCells.insert(relative, made);
            }
            row.profileNote = cells->profileNote;
            row.storedNote = cells->stored;
            if (cells->hasText)
                row.note = cells->shown;
        }
        rows.append(row);
        // Kept in step with rows, one relative for each, because the row to select is later found
        // by position.
        rowRelatives.append(relative);
    };

    // Stays -1 when the mode has no query. Otherwise it reflects what the query delivered, not
    // what addRow kept, since addRow reports nothing back.
    qint64 read = -1;
    bool failed = false;
    if (!sql.isEmpty()) {
        try {
            read = Globals::StreamRows(sql, params, addRow);
        } catch (const std::exception&) {
            // Rows added before the exception are kept and shown, followed by the message.
            failed = true;
        }
    }
    if (DisplayOption == FullDisplay && mainExists())
        HoverHelp::showIdle();
    // These three displays leave the former rows standing when the query brings nothing. The
    // others, such as the overlap display, go on and empty the grid.
    if (read <= 0 && !failed && (DisplayOption == Triangulations || DisplayOption == ICW || DisplayOption == NotICW)) {
        finish();
        return;
    }
    // Rows and pool go together, since the numbers in the rows mean something only with the pool
    // that gave them.
    m_model->setRows(std::move(rows), std::move(pool));
    // With nothing read, the focus, the sort mark and ScrollIndex stay as they are. A query whose
    // rows were all filtered out does not stop here.
    if (read <= 0 && !failed) {
        finish();
        return;
    }
    if (failed)
        Globals::ShowMsg(this, QStringLiteral("Error:  Soft landing"), QString());

    // After the last row: no sort mark, the focus, the row to select.
    m_MatchListBox->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Look::FocusIfShown(m_MatchListBox);
    const qint64 current = mainExists() ? mainWindow().RelativePage()->RelativeId : -1;
    // Brings the list to the length the grid really has before a position in it is chosen.
    rowRelatives.resize(m_MatchListBox->RowCount());
    // The result is written back to ScrollIndex, so the next reload starts from the row chosen
    // now.
    ScrollIndex = MatchGrid::FinalScrollIndex(rowRelatives, current, ScrollIndex);
    m_MatchListBox->SetListIndex(static_cast<int>(ScrollIndex));
    finish();
}

// Compares in lower case on both sides and finds the text anywhere in the list of surnames.
std::optional<QVector<qint64>> MatchGridContainer::surnameRelatives(const QString& text)
{
    auto rows = app().GetData(QStringLiteral("SELECT Id FROM Relatives WHERE lower(Surname_List) LIKE ?"),
                              {QLatin1Char('%') + text.toLower() + QLatin1Char('%')});
    if (!rows)
        return std::nullopt;
    QVector<qint64> ids;
    for (; !rows->eof(); rows->next())
        ids.append(rows->value(0).toLongLong());
    return ids;
}

void MatchGridContainer::btnSurnamesSearch_MouseUp(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    const QString text = m_SearchBox->text();
    if (text.isEmpty())
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    std::optional<QVector<qint64>> found = surnameRelatives(text);
    // Nothing has been changed yet, so the grid keeps its present display and rows.
    if (!found) {
        Globals::ShowMsg(this, QStringLiteral("None to Display"), QString());
        a.SetPointer(App::Pointer::Finger);
        return;
    }
    RelativeList = std::move(*found);
    m_surnamesSearched = text;
    // Has to be set before AddMatches, which empties RelativeList in any other mode and would lose
    // the relatives just found.
    DisplayOption = SurnameSearch;
    AddMatches();
    // Set here too, because AddMatches can return before it reaches its own reset of the pointer.
    a.SetPointer(App::Pointer::Finger);
}
