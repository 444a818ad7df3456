#include "import/pipeline/SegmentImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/templates/TemplateLine.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/Relationship.h"
#include "rules/SegmentRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <map>
#include <optional>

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

// The import's writes go in batches: one disk sync per batch instead of one per
// statement, and between batches the connection's lock is free for the user-interface
// thread. Whatever ends the import, the batch in hand is committed, so every line logged
// as stored stays stored.
class Batch
{
public:
    Batch() { begin(); }
    ~Batch() { commit(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // After each record: a batch ends after so many records or so much time.
    void step()
    {
        if (++m_records < kRecords && m_clock.elapsed() < kMilliseconds)
            return;
        commit();
        begin();
    }
    void commit()
    {
        if (!m_transaction)
            return;
        const DbError e = m_transaction->commit();
        m_transaction.reset();
        if (e.failed())
            Globals::myDatabaseException(kLoopTag, e, false);
    }

private:
    static constexpr int kRecords = 10000;
    static constexpr qint64 kMilliseconds = 500;

    void begin()
    {
        m_records = 0;
        m_clock.start();
        App& a = app();
        if (!a.db || !a.db->isOpen())
            return;
        m_transaction.emplace(*a.db);
        if (!m_transaction->ok()) {
            Globals::myDatabaseException(kLoopTag, m_transaction->beginError(), false);
            m_transaction.reset();
        }
    }

    std::optional<Transaction> m_transaction;
    int m_records = 0;
    QElapsedTimer m_clock;
};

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

QString chromosomeSummary(const QVector<qint64>& counts)
{
    QString text;
    for (int c = 1; c <= counts.size() && c <= 23; ++c)
        if (counts.at(c - 1) > 0)
            text += QString::number(c) + QLatin1Char(':') + QString::number(counts.at(c - 1)) + QStringLiteral("  ");
    return text;
}

// UpdateMatches with the import's relatives of keys already found, when it keeps them.
bool updateMatches(ImportJob& job, Match& m, const QString& line, bool summarize, KnownRelatives* known)
{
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
        if (m.MatchMerged()) {
            if (m.RelativeDataChanged) {
                m.RelativeData.PrimaryKey = m.MatchKey;
                m.RelativeData.ProfileId = m.ProfileId;
                m.RelativeData.AddRelativeToDatabase(false, job.Options, current);
            }
            logOutcome(m.ErrorMsg, line);
            return false;
        }
        // Both look for the same overlapping segments, so the duplicate test can find one
        // only when the merge failed on a database error.
        if (m.ErrorMsg == QLatin1String("Merge Error") && m.IsDuplicate()) {
            m.ErrorMsg = QStringLiteral("Duplicate");
            logOutcome(m.ErrorMsg, line);
            return false;
        }
        if (m.AddMatchToDatabase(job.Options, current, summarize)) {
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
    return updateMatches(job, m, line, summarize, nullptr);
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
    job.ChrUpdates = QVector<qint64>(23, 0);
    if (InputColumns::numericPairs(job.CurrentTemplate.InputColumns).isEmpty()) {
        // Every line would fail alike: one entry says it.
        logOutcome(QStringLiteral("Bad Template"), QString());
        return;
    }
    Globals::toSortMatches(job.Lines, job.CurrentTemplate.InputColumns, job.ImportMinimumColumnCount);

    QString inHand; // the line last taken, logged with an abort
    const SegmentLineReader reader(job);
    Batch batch;
    PendingSummaries summaries;
    QVector<Triangulation> queue;
    std::map<qint64, KnownRelatives> known; // by source code
    auto abort = [&]() {
        summaries.settle();
        batch.commit();
        logOutcome(QStringLiteral("Import Aborted"), inHand);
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
                if (m.ProfileId1 != -1) {
                    m.ProfileId = m.ProfileId1;
                    m.ProfileName = m.ProfileName1;
                    m.RelativeName = m.RelativeData.Relative_Name = m.RelativeName2;
                    m.MatchKey = m.MatchKey2;
                    if (updateMatches(job, m, line, false, &relatives))
                        added.insert(m.RelativeId);
                }
                if (m.ProfileId2 != -1) {
                    m.ProfileId = m.ProfileId2;
                    m.ProfileName = m.ProfileName2;
                    m.RelativeName = m.RelativeData.Relative_Name = m.RelativeName1;
                    m.MatchKey = m.MatchKey1;
                    if (updateMatches(job, m, line, false, &relatives))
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
            batch.step();
        }
        summaries.settle();

        if (!queue.isEmpty())
            progress.ProgressRestart(queue.size());
        for (Triangulation& t : queue) {
            if (progress.StopRequested())
                return abort();
            if (t.AddToDatabase())
                logOutcome(t.ErrorMsg, t.toLine());
            else if (t.r1 == -1)
                logOutcome(QStringLiteral("Key1 Relative Not Found"), t.toLine());
            else if (t.r2 == -1)
                logOutcome(QStringLiteral("Key2 Relative Not Found"), t.toLine());
            else if (!t.ErrorMsg.isEmpty())
                logOutcome(t.ErrorMsg, t.toLine());
            progress.ProgressUpdate(QStringLiteral("Triangulations"));
            batch.step();
        }
        queue.clear();
        batch.commit();
    } catch (...) {
        return abort();
    }

    const QString updates = chromosomeSummary(job.ChrUpdates);
    if (!updates.isEmpty())
        logOutcome(QStringLiteral("Updates"), updates);
}

} // namespace ImportLoops
