#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

struct ImportJob;
class ImportProgress;
class Transaction;

// What the loops that link stored relatives share: the triangulation and ICW import, one
// relative's pasted triangulations and the relatives' tree lines.
namespace LinkImport {

// The code of the job's source name in the job's copy of the source list (names compared
// ignoring case); -1 when no source has that name.
qint64 sourceCode(const ImportJob& job);

// The writes of one import, committed in batches: many lines share one transaction, so the
// import does not pay a disk sync per line, and the connection is handed back to the
// user-interface thread every few hundred lines or tenth of a second. Whatever ends the
// loop (its last line, a stop, an empty map) commits the batch in progress.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Counts one written line; commits and starts the next batch when this one is due.
    void step();
    // Commits the batch in progress; a failure is reported.
    void finish();

private:
    void begin();

    std::unique_ptr<Transaction> m_transaction;
    QElapsedTimer m_clock;
    qint64 m_lines = 0;
};

// The loop behind both triangulation imports. With fromRelativePage the first relative is
// the job's RelativeId and only the second key, chromosome, positions and cM are read (a
// pasted segment search of that relative); otherwise both keys come from the line.
void importLinks(ImportJob& job, ImportProgress& progress, bool fromRelativePage);

} // namespace LinkImport
