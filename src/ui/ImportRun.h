#pragma once

#include "import/pipeline/ImportJob.h"

#include <QString>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <functional>

class ImportThread;

// The state of the import in hand, kept by the main window: the worker's copy of what it
// imports, the progress counters both threads read, and the bookkeeping that makes every
// import end exactly once.
struct ImportRun
{
    explicit ImportRun(ImportThread* thread) : Thread(thread) {}
    // Stops a worker still at work and waits for it, so the worker never outlives the
    // state it works on (the main window going away mid-import).
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    ImportThread* Thread;
    ImportJob Job;

    // Counted by the worker, read by the status line; whole values, never torn.
    std::atomic<qint64> Progress{0};
    std::atomic<qint64> ProgressMax{0};
    std::atomic<qint64> ProgressRate{1};
    // Start of the current pause interval and time of the last progress record, in
    // milliseconds of Now(); replaced as a whole.
    std::atomic<qint64> ImportStarted{0};
    std::atomic<qint64> LastProgressPost{-1};
    // Minutes between pause checks, copied from the options with the job.
    qint64 PauseMinutes = 0;

    // Each import gets its own number; records carry it, and a record of another import
    // or one that arrives after this import ended is passed over.
    qint64 Generation = 0;
    bool Ended = true;
    // The end of the import is running (it waits for the worker and shows its messages).
    bool Ending = false;

    // Records that arrived while the update handler (or the abort question) was busy; they
    // are handled in arrival order once it is free again, never from inside a question.
    QVector<QVariantMap> Pending;
    int Hold = 0;
    // A question of the update handler is open: Escape is left to it.
    bool Asking = false;

    // Progress records are posted at most this often.
    static constexpr qint64 ProgressIntervalMs = 100;

    // Lines per progress record by the count of lines: 1, or trunc(n / 1000) above 1000.
    static qint64 RateFor(qint64 n);
    // The status line during an import.
    static QString StatusText(const QString& typeText, bool hasType, qint64 progress, qint64 progressMax,
                              qint64 skipped);
    // "#,0": digits grouped by ",", no decimals.
    static QString Grouped(qint64 n);

    // Milliseconds on a steady clock (or the test clock).
    static qint64 Now();

    // Test hooks: a stand-in for the import loop the worker would run, and a clock.
    static inline std::function<void(ImportJob&, ImportProgress&)> LoopStandIn;
    static inline std::function<qint64()> ClockStandIn;
};
