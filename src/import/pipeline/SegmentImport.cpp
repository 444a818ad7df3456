#include "import/pipeline/SegmentImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportBatch.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/templates/TemplateLine.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/Relationship.h"
#include "rules/SegmentRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kLoopTag = QStringLiteral("ImportMatches");

qint64 currentProfileIdOf(const ImportJob& job)
{
    return job.CurrentProfile && job.CurrentProfile->Id >= 1 ? job.CurrentProfile->Id : -1;
}

void logOutcome(const QString& message, const QString& text)
{
    app().AddToLog(message, text, App::eLogFile::Outcome);
}

// An outcome whose line text is made only when the log writes it: most outcomes of a
// large import are counted, not written.
template <typename MakeText>
void logOutcomeOf(const QString& message, MakeText makeText)
{
    App& a = app();
    a.AddToLog(message, a.LogsOutcome(message) ? makeText() : QString(), App::eLogFile::Outcome);
}

// Relatives whose segments were added but whose shared-cM summary waits: the lines come
// sorted by relative, so it is recomputed once the loop has moved on to other relatives,
// which leaves the summary as a recomputation after every segment would.
class PendingSummaries
{
public:
    // Recomputes every waiting summary but those of the relatives the line just touched.
    void settle(const QSet<qint64>& touched = {})
    {
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (touched.contains(*it)) {
                ++it;
                continue;
            }
            const DbError e = Globals::SummarizeSharedCMS(*it, false);
            if (e.failed())
                Globals::myDatabaseException(QStringLiteral("AddMatchToDatabase"), e, false);
            it = m_ids.erase(it);
        }
    }
    void add(const QSet<qint64>& ids) { m_ids.unite(ids); }

private:
    QSet<qint64> m_ids;
};

// The relatives of keys already found during this import. A key once stored stays with
// its relative while the import runs, so only found ones are kept; a key not yet stored
// is asked again, since a later line may add its relative.
class KnownRelatives
{
public:
    explicit KnownRelatives(qint64 source) : m_source(source) {}
    qint64 of(const QString& key)
    {
        const auto it = m_ids.constFind(key);
        if (it != m_ids.cend())
            return *it;
        const qint64 id = Globals::ToRelativeId(key, m_source);
        if (id != -1)
            m_ids.insert(key, id);
        return id;
    }

private:
    qint64 m_source;
    QHash<QString, qint64> m_ids;
};

// A stored chromosome as "Chr = ?" compares it with a bound chromosome number; -1 for a
// value equal to none (empty, text, a fraction).
qint64 chromosomeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == std::floor(d) && std::abs(d) < 1e9 ? static_cast<qint64>(d) : -1;
    }
    return -1;
}

// The bounds of the stored segments of the relative and profile pairs met in the batch in
// hand, so that a segment none of them overlaps is added without asking the database for
// the overlapping ones (Match::MatchMerged) first. The batch holds the connection's lock,
// so until it ends only this loop writes segments; the bounds are dropped when it ends, and
// a pair's bounds whenever a merge or a widened duplicate rewrites one of its segments.
class KnownSegments
{
public:
    // Whether no stored segment can overlap the record, as the merge's lookup compares
    // them; false when that is not known.
    bool noneOverlaps(const Match& m, qint64 batch)
    {
        const Bounds* bounds = of(m.RelativeId, m.ProfileId, batch);
        if (!bounds)
            return false;
        Rounded start(m.Start_Point);
        Rounded end(m.End_Point);
        for (const Segment& s : bounds->segments)
            if (s.chr == m.Chr && end.above(s.start) && start.below(s.end))
                return false;
        return true;
    }
    void added(const Match& m, qint64 batch)
    {
        if (batch != m_batch)
            return;
        const auto it = m_pairs.find({m.RelativeId, m.ProfileId});
        if (it != m_pairs.end())
            it->segments.append({m.Chr, m.Start_Point, m.End_Point});
    }
    void rewritten(const Match& m) { m_pairs.remove({m.RelativeId, m.ProfileId}); }

private:
    struct Segment
    {
        qint64 chr = 0;
        double start = 0, end = 0;
    };
    struct Bounds
    {
        QVector<Segment> segments;
    };

    // The overlap test compares with the record's bounds rounded to one decimal, as they
    // are shown. Rounding moves a bound by at most 0.05, so a stored bound farther off
    // than that compares alike with the bound as it is; the rounding, which costs more than
    // the rest of the test, is made only for a stored bound near it.
    class Rounded
    {
    public:
        explicit Rounded(double v) : m_value(v), m_plain(std::abs(v) < 1e6) {}
        bool above(double stored)
        {
            if (m_plain && stored < m_value - kNear)
                return true;
            if (m_plain && stored > m_value + kNear)
                return false;
            return stored < rounded();
        }
        bool below(double stored)
        {
            if (m_plain && stored > m_value + kNear)
                return true;
            if (m_plain && stored < m_value - kNear)
                return false;
            return stored > rounded();
        }

    private:
        static constexpr double kNear = 0.0625;
        double rounded()
        {
            if (!m_hasRounded) {
                m_rounded = QString::number(m_value, 'f', 1).toDouble();
                m_hasRounded = true;
            }
            return m_rounded;
        }
        double m_value;
        bool m_plain; // small enough for the margin to hold
        bool m_hasRounded = false;
        double m_rounded = 0;
    };

    // Null when the pair's segments could not be read or hold a bound that is no number,
    // which compares otherwise in the database.
    const Bounds* of(qint64 relative, qint64 profile, qint64 batch)
    {
        if (relative == -1)
            return nullptr;
        if (batch != m_batch) {
            m_pairs.clear();
            m_batch = batch;
        }
        const std::pair<qint64, qint64> key{relative, profile};
        const auto it = m_pairs.constFind(key);
        if (it != m_pairs.cend())
            return &*it;
        DbError e;
        QueryResult r = Rows::query(
            QStringLiteral("Select Chr, Start_Point, End_Point from Matches where RelativeId = ? AND ProfileId = ?"),
            {relative, profile}, &e);
        if (e.failed() || r.failed())
            return nullptr;
        Bounds bounds;
        for (RowSet& row = *r.rows; !row.eof(); row.next()) {
            const QVariant start = row.value(QStringLiteral("Start_Point"));
            const QVariant end = row.value(QStringLiteral("End_Point"));
            auto number = [](const QVariant& v) {
                return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
            };
            if (!number(start) || !number(end))
                return nullptr;
            bounds.segments.append({chromosomeOf(row.value(QStringLiteral("Chr"))), start.toDouble(), end.toDouble()});
        }
        return &*m_pairs.insert(key, std::move(bounds));
    }

    qint64 m_batch = -1;
    QHash<std::pair<qint64, qint64>, Bounds> m_pairs;
};

// The stored triangulations of the pairs met in the batch in hand, so each pair is read
// once rather than once for every segment the two share. The batch holds the connection's
// lock, so until it ends only this loop writes them; the rows are dropped when it ends.
class KnownPairs
{
public:
    struct Row
    {
        qint64 id = -1, id1 = -1, id2 = -1, chr = 0;
        double start = 0, end = 0, cm = 0;
    };

    // The rows of the pair in either order; null when they could not be read.
    QVector<Row>* of(qint64 r1, qint64 r2, qint64 batch)
    {
        if (batch != m_batch) {
            m_rows.clear();
            m_batch = batch;
        }
        const std::pair<qint64, qint64> key = std::minmax(r1, r2);
        auto it = m_rows.find(key);
        if (it != m_rows.end())
            return &*it;
        DbError e;
        QueryResult r = Rows::query(QStringLiteral("Select Id, RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs "
                                                   "FROM Triangulations where (RelativeId1 = ? AND RelativeId2 = ?) OR "
                                                   "(RelativeId1 = ? AND RelativeId2 = ?)"),
                                    {r1, r2, r2, r1}, &e);
        if (e.failed() || r.failed())
            return nullptr;
        QVector<Row> rows;
        for (RowSet& row = *r.rows; !row.eof(); row.next())
            rows.append({row.integer(QStringLiteral("Id")), row.integer(QStringLiteral("RelativeId1")),
                         row.integer(QStringLiteral("RelativeId2")), chromosomeOf(row.value(QStringLiteral("Chr"))),
                         row.real(QStringLiteral("Start_Point")), row.real(QStringLiteral("End_Point")),
                         row.real(QStringLiteral("cMs"))});
        return &*m_rows.insert(key, std::move(rows));
    }

private:
    qint64 m_batch = -1;
    QHash<std::pair<qint64, qint64>, QVector<Row>> m_rows;
};

// Triangulation::AddToDatabase for a segment's triangulation (a chromosome, both
// relatives found and different) inside an open batch, against the pair's known rows:
// the first stored row of the chromosome that the segment overlaps or holds, the line's
// own order first and then the oldest, is widened; without one the segment is added.
// Outcomes and failures as there.
bool addSegmentTriangulation(Triangulation& t, QVector<KnownPairs::Row>& rows)
{
    QVector<KnownPairs::Row*> stored;
    for (KnownPairs::Row& row : rows)
        if (row.chr == t.Chr)
            stored.append(&row);
    std::stable_sort(stored.begin(), stored.end(), [&t](const KnownPairs::Row* a, const KnownPairs::Row* b) {
        return std::make_pair(a->id1 != t.r1, a->id) < std::make_pair(b->id1 != t.r1, b->id);
    });
    for (KnownPairs::Row* row : std::as_const(stored)) {
        // Touching ends count as overlapping; so does a stored segment within the new one.
        const bool overlaps = row->start <= t.EndPoint && row->end >= t.StartPoint;
        const bool within = row->start >= t.StartPoint && row->end <= t.EndPoint;
        if (!overlaps && !within)
            continue;
        const double start = std::min(row->start, t.StartPoint);
        const double end = std::max(row->end, t.EndPoint);
        const double cm = std::max(row->cm, t.cMs);
        const DbError e = Rows::update(QStringLiteral("Triangulations"), row->id,
                                       {{QStringLiteral("Start_Point"), start},
                                        {QStringLiteral("End_Point"), end},
                                        {QStringLiteral("cMs"), cm}});
        if (e.failed()) {
            Globals::myDatabaseException(QStringLiteral("Triangulation/UpdateDatabase"), e, false);
            return false;
        }
        row->start = start;
        row->end = end;
        row->cm = cm;
        t.ErrorMsg = QStringLiteral("Triangulation/ICW Updated");
        return true;
    }
    DbError e;
    const qint64 id =
        app().db->insert(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                                        "End_Point, cMs) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {t.r1, t.r2, t.MatchSource, t.Chr, t.StartPoint, t.EndPoint, t.cMs}, &e);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("Triangulation/AddToDatabase"), e, false);
        return false;
    }
    rows.append({id, t.r1, t.r2, t.Chr, t.StartPoint, t.EndPoint, t.cMs});
    t.ErrorMsg = QStringLiteral("Triangulation/ICW Added");
    return true;
}

// A queued triangulation stored: through the pair's known rows while a batch is open,
// else as Triangulation::AddToDatabase stores it.
bool addTriangulation(Triangulation& t, KnownPairs& pairs, const ImportBatch& batch)
{
    if (!batch.open() || t.Chr == 0)
        return t.AddToDatabase();
    // Both sides are resolved before the test, so the caller sees which one was not found.
    if (t.r1 == -1)
        t.r1 = Globals::ToRelativeId(t.r1MatchKey, t.MatchSource);
    if (t.r2 == -1)
        t.r2 = Globals::ToRelativeId(t.r2MatchKey, t.MatchSource);
    if (t.r1 == -1 || t.r2 == -1 || t.r1 == t.r2)
        return false;
    QVector<KnownPairs::Row>* rows = pairs.of(t.r1, t.r2, batch.ended());
    if (!rows)
        return t.AddToDatabase();
    return addSegmentTriangulation(t, *rows);
}

// The stored names of the relatives met in the batch in hand, which each segment row
// repeats. The batch holds the connection's lock, so until it ends only this loop writes
// relatives, and the segment writer drops the name of each relative it writes; the names
// are dropped when the batch ends.
class KnownNames
{
public:
    QHash<qint64, QString>* of(qint64 batch)
    {
        if (batch < 0)
            return nullptr;
        if (batch != m_batch) {
            m_names.clear();
            m_batch = batch;
        }
        return &m_names;
    }

private:
    qint64 m_batch = -1;
    QHash<qint64, QString> m_names;
};

QString chromosomeSummary(const QVector<qint64>& counts)
{
    QString text;
    for (int c = 1; c <= counts.size() && c <= 23; ++c)
        if (counts.at(c - 1) > 0)
            text += QString::number(c) + QLatin1Char(':') + QString::number(counts.at(c - 1)) + QStringLiteral("  ");
    return text;
}

// What the segment loop keeps between its lines, and the batch it is in.
struct LoopMemory
{
    KnownRelatives* relatives = nullptr;
    KnownSegments* segments = nullptr;
    KnownNames* names = nullptr;
    qint64 batch = -1; // the batch's number while one is open, else -1
};

// UpdateMatches with what the import keeps between lines, when it keeps them.
bool updateMatches(ImportJob& job, Match& m, const QString& line, bool summarize, const LoopMemory& memory)
{
    KnownRelatives* known = memory.relatives;
    KnownSegments* segments = memory.batch >= 0 ? memory.segments : nullptr;
    QHash<qint64, QString>* names = memory.names ? memory.names->of(memory.batch) : nullptr;
    const qint64 current = currentProfileIdOf(job);
    // A record stored for a second profile side carries the first side's outcome.
    m.ErrorMsg.clear();
    try {
        m.RelativeId = known ? known->of(m.MatchKey) : Globals::ToRelativeId(m.MatchKey, m.MatchSource);
        if (!Globals::isPrimaryKey(m.MatchKey, m.MatchSource, job.Options.UsePrimaryKey)) {
            m.ErrorMsg = QStringLiteral("Skipped Other Relative");
            logOutcome(m.ErrorMsg, line);
            return false;
        }
        const bool mayOverlap = !segments || !segments->noneOverlaps(m, memory.batch);
        if (mayOverlap && m.MatchMerged()) {
            if (segments)
                segments->rewritten(m);
            if (m.RelativeDataChanged) {
                m.RelativeData.PrimaryKey = m.MatchKey;
                m.RelativeData.ProfileId = m.ProfileId;
                m.RelativeData.AddRelativeToDatabase(false, job.Options, current);
                if (names)
                    names->remove(m.RelativeId);
            }
            logOutcome(m.ErrorMsg, line);
            return false;
        }
        // Both look for the same overlapping segments, so the duplicate test can find one
        // only when the merge failed on a database error.
        if (m.ErrorMsg == QLatin1String("Merge Error") && m.IsDuplicate()) {
            if (segments)
                segments->rewritten(m);
            m.ErrorMsg = QStringLiteral("Duplicate");
            logOutcome(m.ErrorMsg, line);
            return false;
        }
        if (m.AddMatchToDatabase(job.Options, current, summarize, names)) {
            if (segments)
                segments->added(m, memory.batch);
            if (job.ChrUpdates.size() < 23)
                job.ChrUpdates.resize(23);
            ++job.ChrUpdates[m.Chr - 1];
            return true;
        }
        // The writers' reason: a relative that could not be written rejects its segment.
        logOutcome(m.ErrorMsg, line);
        return false;
    } catch (...) {
        m.ErrorMsg = QStringLiteral("Invalid Data");
        logOutcome(m.ErrorMsg, line);
        return false;
    }
}

} // namespace

namespace SegmentImport {

bool UpdateMatches(ImportJob& job, Match& m, const QString& line, bool summarize)
{
    return updateMatches(job, m, line, summarize, LoopMemory{});
}

Triangulation FormatTriangulation(const Match& m)
{
    Triangulation t;
    t.r1MatchKey = m.MatchKey1;
    t.r2MatchKey = m.MatchKey2;
    t.MatchSource = m.MatchSource;
    t.Chr = m.Chr;
    t.StartPoint = m.Start_Point;
    t.EndPoint = m.End_Point;
    t.cMs = m.cMS;
    return t;
}

} // namespace SegmentImport

namespace ImportLoops {

void ImportMatches(ImportJob& job, ImportProgress& progress)
{
    using namespace SegmentImport;
    const ImportLogBatch logBatch;
    job.ChrUpdates = QVector<qint64>(23, 0);
    if (InputColumns::numericPairs(job.CurrentTemplate.InputColumns).isEmpty()) {
        // Every line would fail alike: one entry says it.
        logOutcome(QStringLiteral("Bad Template"), QString());
        return;
    }
    Globals::toSortMatches(job.Lines, job.CurrentTemplate.InputColumns, job.ImportMinimumColumnCount);

    QString inHand; // the line last taken, logged with an abort
    const SegmentLineReader reader(job);
    PendingSummaries summaries; // before the batch, whose last commit settles it
    // One disk sync per batch instead of one per statement. Whatever ends the import, the
    // batch in hand is committed, so every line logged as stored stays stored; a refused
    // write rolls it back and ends the import.
    ImportBatch batch(job, kLoopTag, 10000, 500);
    // A relative's summary waits for its last line, which may come in the next batch.
    batch.setBeforeCommit([&summaries] { summaries.settle(); });
    QVector<Triangulation> queue;
    std::map<qint64, KnownRelatives> known; // by source code
    KnownPairs pairs;
    KnownSegments segments;
    KnownNames names;
    auto abort = [&]() {
        summaries.settle();
        batch.finish();
        logOutcome(QStringLiteral("Import Aborted"), inHand);
    };
    // The segments per chromosome stored, also when a refused write ended the import.
    auto logUpdates = [&job]() {
        const QString updates = chromosomeSummary(job.ChrUpdates);
        if (!updates.isEmpty())
            logOutcome(QStringLiteral("Updates"), updates);
    };

    try {
        for (const QString& line : std::as_const(job.Lines)) {
            if (progress.StopRequested())
                return abort();
            inHand = line;
            Match m = reader.read(line);
            QSet<qint64> added;
            if (!m.ErrorMsg.isEmpty()) {
                logOutcome(m.ErrorMsg, line);
            } else {
                KnownRelatives& relatives = known.try_emplace(m.MatchSource, m.MatchSource).first->second;
                const LoopMemory memory{&relatives, &segments, &names, batch.open() ? batch.ended() : -1};
                if (m.ProfileId1 != -1) {
                    m.ProfileId = m.ProfileId1;
                    m.ProfileName = m.ProfileName1;
                    m.RelativeName = m.RelativeData.Relative_Name = m.RelativeName2;
                    m.MatchKey = m.MatchKey2;
                    if (updateMatches(job, m, line, false, memory))
                        added.insert(m.RelativeId);
                }
                if (m.ProfileId2 != -1) {
                    m.ProfileId = m.ProfileId2;
                    m.ProfileName = m.ProfileName2;
                    m.RelativeName = m.RelativeData.Relative_Name = m.RelativeName1;
                    m.MatchKey = m.MatchKey1;
                    if (updateMatches(job, m, line, false, memory))
                        added.insert(m.RelativeId);
                }
                const qint64 r1 = relatives.of(m.MatchKey1);
                const qint64 r2 = relatives.of(m.MatchKey2);
                if (r1 != r2) {
                    Triangulation t = FormatTriangulation(m);
                    // A side found now is the side the store would find; the others are
                    // looked up when the queue is stored, once every relative is in.
                    t.r1 = r1;
                    t.r2 = r2;
                    queue.append(t);
                }
            }
            summaries.settle(added);
            summaries.add(added);
            progress.ProgressUpdate(QStringLiteral("DNA Segments"));
            if (!batch.step())
                return logUpdates();
        }
        summaries.settle();

        if (!queue.isEmpty()) {
            progress.ProgressRestart(queue.size());
            if (!batch.countAs(QStringLiteral("triangulations")))
                return logUpdates();
        }
        for (Triangulation& t : queue) {
            if (progress.StopRequested())
                return abort();
            const auto line = [&t]() { return t.toLine(); };
            if (addTriangulation(t, pairs, batch))
                logOutcomeOf(t.ErrorMsg, line);
            else if (t.r1 == -1)
                logOutcomeOf(QStringLiteral("Key1 Relative Not Found"), line);
            else if (t.r2 == -1)
                logOutcomeOf(QStringLiteral("Key2 Relative Not Found"), line);
            else if (!t.ErrorMsg.isEmpty())
                logOutcomeOf(t.ErrorMsg, line);
            progress.ProgressUpdate(QStringLiteral("Triangulations"));
            if (!batch.step())
                return logUpdates();
        }
        queue.clear();
        batch.finish();
    } catch (...) {
        return abort();
    }
    logUpdates();
}

} // namespace ImportLoops
