#pragma once

#include "app/Database.h"

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

struct ImportJob;

// The writes of one import, committed in batches: many lines share one transaction, so the
// import does not pay a disk sync per line, and between batches the connection's lock is
// free for the user-interface thread. While a batch is open the outcomes it reports are held
// back and counted only once it is committed.
//
// A write that the storage refuses (a full disk, an I/O error, a read-only file), or a
// commit that fails, ends the import: the batch is rolled back with its outcomes, the job's
// Failure says why and how many lines were stored, and the loop stops at once. Stored
// batches stay, so importing the same data again completes it.
class ImportBatch
{
public:
    // A batch ends after so many lines or so much time, whichever comes first; the tag
    // names the loop in a reported begin failure.
    ImportBatch(ImportJob& job, QString tag, qint64 lines, qint64 milliseconds);
    // Commits the batch in hand.
    ~ImportBatch();
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // After each input line, stored or not: ends the batch when it is due and starts the
    // next. False once the import has failed; the loop then returns without another write.
    [[nodiscard]] bool step();
    // Commits the batch in hand and starts none; false when the import has failed.
    bool finish();
    // Commits the lines so far and counts the items of a new phase from here on, named in
    // the failure ("triangulations"); false when the import has failed.
    [[nodiscard]] bool countAs(const QString& items);

    // Work that belongs in every batch before it is committed (summaries that wait for
    // later lines), so a rolled-back batch never leaves a stored batch without it.
    void setBeforeCommit(std::function<void()> work) { m_beforeCommit = std::move(work); }

    bool failed() const { return m_failed; }
    // Whether a transaction is open, and how many batches have ended: what was read inside
    // one batch stays true only until it ends.
    bool open() const { return m_transaction.has_value(); }
    qint64 ended() const { return m_ended; }

    // What the user is told of a failure: the cause and how far the import got.
    static QString FailureText(const DbError& error, qint64 stored, const QString& items);
    // The same for a load that is all or nothing and so stored none of its items, when the
    // storage refused a write (the error itself, or any refusal the connection counted since
    // it stood at failuresBefore); empty for any other failure.
    static QString RefusedLoadText(const DbError& error, qint64 failuresBefore, const QString& items);

    // Test hook: lines per batch in place of every loop's own count when above 0, so a
    // short import spans several batches.
    static inline qint64 LinesStandIn = 0;

private:
    void begin();
    bool commit();
    bool refused() const;
    bool fail(const DbError& error);

    ImportJob& m_job;
    QString m_tag;
    qint64 m_maxLines;
    qint64 m_maxMilliseconds;
    std::optional<Transaction> m_transaction;
    QElapsedTimer m_clock;
    qint64 m_lines = 0;            // lines of the batch in hand
    qint64 m_ended = 0;
    qint64 m_counted = 0;          // lines stepped, of the current phase
    qint64 m_stored = 0;           // of them, in committed batches
    qint64 m_failuresAtBegin = 0;  // the connection's storage refusals when the batch began
    QVector<qint64> m_chrAtBegin;  // the job's segment counts when the batch began
    QString m_items = QStringLiteral("lines");
    std::function<void()> m_beforeCommit;
    bool m_inBatch = false;        // between a begin and the batch's end
    bool m_failed = false;
};
