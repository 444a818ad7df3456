#pragma once

#include "import/pipeline/ImportJob.h"

#include <QStringList>

#include <atomic>

// Stands for the user-interface side of an import in loop tests: records every progress
// step and can ask for a stop after a given number of steps.
class RecordingProgress : public ImportProgress
{
public:
    QStringList steps;       // the type text of every step, in order
    QVector<qint64> restarts; // the n of every ProgressRestart
    qint64 stopAfter = -1;   // steps after which StopRequested answers true; -1 never

    void ProgressUpdate(const QString& typeText) override
    {
        steps << typeText;
        if (stopAfter >= 0 && steps.size() >= stopAfter)
            stop = true;
    }
    void ProgressRestart(qint64 n) override { restarts << n; }
    bool StopRequested() const override { return stop.load(); }

    std::atomic<bool> stop{false};
};
