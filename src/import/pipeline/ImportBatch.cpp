/*
 * Groups an import's writes into transactions and ends the import once the storage refuses one.
 * begin() notes the connection's refusal count and the job's segment counts; step() checks for
 * refusals after each line and, when lines or time run out, goes through commit() to the next
 * begin(). A failure found in step() or commit() ends in fail(), after which both return false.
 */
#include "import/pipeline/ImportBatch.h"

#include "app/App.h"
#include "import/pipeline/ImportJob.h"
#include "shared/Globals.h"

#include <QLocale>

#include <sqlcipher/sqlite3.h>

#include <utility>

ImportBatch::ImportBatch(ImportJob& job, QString tag, qint64 lines, qint64 milliseconds)
    : m_job(job), m_tag(std::move(tag)), m_maxLines(lines), m_maxMilliseconds(milliseconds)
{
    begin();
}

ImportBatch::~ImportBatch()
{
    finish();
}

void ImportBatch::begin()
{
    m_lines = 0;
    m_clock.start();
    m_inBatch = true;
    m_chrAtBegin = m_job.ChrUpdates;
    App& a = app();
    if (!a.db || !a.db->isOpen())
        return;
    m_failuresAtBegin = a.db->storageFailures();
    m_transaction.emplace(*a.db);
    if (!m_transaction->ok()) {
        // The lines are still written, each on its own.
        Globals::myDatabaseException(m_tag, m_transaction->beginError(), false);
        m_transaction.reset();
        return;
    }
    // Reached only with a transaction open, so outcomes are held only where commit() or fail()
    // will later release or drop them.
    a.HoldOutcomes();
}

bool ImportBatch::refused() const
{
    const App& a = app();
    // Comparing the connection's count also catches a refusal that the import loop merely logged
    // and passed over.
    return a.db && a.db->storageFailures() != m_failuresAtBegin;
}

bool ImportBatch::commit()
{
    if (m_failed)
        return false;
    // A repeated finish(), such as the destructor's, ends here, so m_beforeCommit does not run
    // again without a batch.
    if (!m_inBatch)
        return true;
    // Runs before refused() is asked, so a write refused in this work fails the batch too.
    if (m_beforeCommit)
        m_beforeCommit();
    m_inBatch = false;
    // A refused statement leaves the batch without part of its lines: none of it is kept.
    if (refused())
        return fail(app().db->lastStorageFailure());
    if (m_transaction) {
        ++m_ended;
        const DbError e = m_transaction->commit(); // rolled back when it fails
        // Emptied before fail(), which would otherwise roll back and count the same batch again.
        m_transaction.reset();
        if (e.failed())
            return fail(e);
        app().ReleaseOutcomes();
    }
    m_stored = m_counted;
    return true;
}

bool ImportBatch::fail(const DbError& error)
{
    m_inBatch = false;
    if (m_transaction) {
        ++m_ended;
        m_transaction->rollback();
        m_transaction.reset();
    }
    App& a = app();
    a.DropOutcomes();
    // Takes out the segments counted for lines that the rollback removed.
    m_job.ChrUpdates = m_chrAtBegin;
    m_failed = true;
    m_job.Failure = FailureText(error, m_stored, m_items);
    a.AddToLog(QStringLiteral("Import Failed"), m_job.Failure, App::eLogFile::Outcome);
    return false;
}

bool ImportBatch::step()
{
    if (m_failed)
        return false;
    ++m_counted;
    if (refused())
        return fail(app().db->lastStorageFailure());
    const qint64 maxLines = LinesStandIn > 0 ? LinesStandIn : m_maxLines;
    if (++m_lines < maxLines && m_clock.elapsed() < m_maxMilliseconds)
        return true;
    if (!commit())
        return false;
    begin();
    return true;
}

bool ImportBatch::finish()
{
    return commit();
}

bool ImportBatch::countAs(const QString& items)
{
    if (!commit())
        return false;
    m_items = items;
    m_counted = m_stored = 0;
    begin();
    return true;
}

QString ImportBatch::RefusedLoadText(const DbError& error, qint64 failuresBefore, const QString& items)
{
    if (Database::isStorageFailure(error.code))
        return FailureText(error, 0, items);
    const App& a = app();
    if (a.db && a.db->storageFailures() != failuresBefore)
        return FailureText(a.db->lastStorageFailure(), 0, items);
    return {};
}

QString ImportBatch::FailureText(const DbError& error, qint64 stored, const QString& items)
{
    QString cause;
    // The low byte holds SQLite's primary code: the extended code 778 (3 * 256 + 10) is matched as
    // 10, SQLITE_IOERR.
    switch (error.code & 0xff) {
    case SQLITE_BUSY: cause = QStringLiteral("The database is in use by another program"); break;
    case SQLITE_FULL: cause = QStringLiteral("The disk is full"); break;
    case SQLITE_READONLY: cause = QStringLiteral("The database file is read-only"); break;
    case SQLITE_CANTOPEN: cause = QStringLiteral("The database folder cannot be written"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: cause = QStringLiteral("The database file is damaged"); break;
    case SQLITE_IOERR:
        cause = Database::isReadFailure(error.code) ? QStringLiteral("The disk could not be read")
                                                    : QStringLiteral("The disk could not be written");
        break;
    default: cause = QStringLiteral("The database could not be written (") + error.message + QLatin1Char(')'); break;
    }
    if (stored <= 0)
        return cause + QStringLiteral(": no ") + items + QStringLiteral(" were stored");
    QLocale c = QLocale::c();
    // The C locale omits group separators by default; with these options 12345 is written as
    // 12,345.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return cause + QStringLiteral(": ") + items + QStringLiteral(" after ") + c.toString(stored) +
           QStringLiteral(" were not stored");
}
