#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "gate/Yield.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include <unistd.h>

namespace {

// Outcomes that report stored records or updates rather than rejections.
constexpr std::array<const char*, 7> kSuccesses = {
    "Added", "Updated", "Triangulation/ICW Added", "Triangulation/ICW Updated", "Match Merged", "Duplicate", "Updates",
};

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isSuccess(const QString& message)
{
    for (const char* s : kSuccesses)
        if (same(message, s))
            return true;
    return false;
}

QString sqlDateTime(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::mutex& fileLock()
{
    static std::mutex m;
    return m;
}

// What the log switches make of an outcome: no line, its own line, or the chromosome
// summary line of "Updates".
enum class OutcomeLine { None, Own, Updates };

OutcomeLine outcomeLine(const QString& message, const UserOptions& o)
{
    if (same(message, "Added") || same(message, "Updated") || same(message, "Triangulation/ICW Added") ||
        same(message, "Triangulation/ICW Updated"))
        return o.LogSuccesses ? OutcomeLine::Own : OutcomeLine::None;
    if (same(message, "Match Merged"))
        return o.LogMerges ? OutcomeLine::Own : OutcomeLine::None;
    if (same(message, "Duplicate"))
        return o.LogDuplicates ? OutcomeLine::Own : OutcomeLine::None;
    if (same(message, "Updates"))
        return OutcomeLine::Updates;
    return OutcomeLine::Own;
}

// The log line of an outcome, as the log switches make it.
void writeOutcomeLine(App& a, const QString& message, const QString& text, OutcomeLine line)
{
    if (line == OutcomeLine::Updates) {
        a.WriteToLog(QStringLiteral("Chromosomes Updated:  ") + text, App::eLogFile::Outcome);
    } else if (line == OutcomeLine::Own) {
        QString csv = Globals::toCSV(message, false);
        if (!text.isEmpty())
            for (const QString& field : text.split(QLatin1Char('~')))
                csv += Globals::toCSV(field, false);
        a.WriteToLog(csv, App::eLogFile::Outcome);
    }
}

// Outcomes an open import batch holds back; guarded by the tally lock. A batch reports
// thousands of outcomes of a few kinds, so they are held as a count of each message, which
// the release adds to the tally at once, and only the outcomes that make a log line are
// kept one by one.
struct HeldOutcomes
{
    struct Count
    {
        QString message;
        OutcomeLine line;
        qint64 n = 0;
    };

    bool on = false;
    QVector<Count> counts;                       // by message, in the order first met
    struct Line
    {
        QString message, text;
        OutcomeLine line;
    };
    QVector<Line> lines;                         // in order
    qsizetype last = -1;                         // the count met last: outcomes come in runs

    void hold(const QString& message, const QString& text, const UserOptions& o)
    {
        if (last < 0 || counts.at(last).message != message) {
            last = -1;
            for (qsizetype i = 0; i < counts.size() && last < 0; ++i)
                if (counts.at(i).message == message)
                    last = i;
            if (last < 0) {
                counts.append({message, outcomeLine(message, o)});
                last = counts.size() - 1;
            }
        }
        Count& c = counts[last];
        if (c.line != OutcomeLine::Updates)
            ++c.n;
        if (c.line != OutcomeLine::None)
            lines.append({message, text, c.line});
    }
    void clear()
    {
        on = false;
        counts.clear();
        lines.clear();
        last = -1;
    }
};

HeldOutcomes& held()
{
    static HeldOutcomes h;
    return h;
}

// The import's row in the history. Without tellRefusedWrite a row the database refuses
// is not reported: after an import that a refused write stopped, and that said so.
void recordImport(App& a, const QString& templateName, qint64 added, bool tellRefusedWrite)
{
    MainWindowSeam* main = a.mainSeam();
    const qint64 profile = main ? main->currentProfileId() : -1;
    if (profile < 1 || !a.db)
        return;
    DbError e;
    a.db->insert(QStringLiteral("INSERT INTO ImportList (ProfileId, TemplateName, ImportDate, Added) VALUES (?, ?, ?, ?)"),
                 {profile, templateName, sqlDateTime(QDateTime::currentDateTime()), added}, &e);
    if (e.failed() && (tellRefusedWrite || !Database::isStorageFailure(e.code)))
        Globals::myDatabaseException(QStringLiteral("WriteImportList"), e, false);
}

} // namespace

void ErrorMessage::AddError(const QString& desc)
{
    auto& tally = app().ErrorMessages;
    for (ErrorMessage& e : tally) {
        if (e.Desc.compare(desc, Qt::CaseInsensitive) == 0) {
            ++e.Qty;
            return;
        }
    }
    tally.append(*this);
}

QString App::LogFilePath()
{
    // Built without creating anything, so the import thread can call it.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QString() : QDir(docs).filePath(QStringLiteral("Kinloom/KLN_Import_Logfile.csv"));
}

void App::AddToLog(const QString& message, const QString& text, int kind)
{
    if (kind < 0 || kind > 2)
        return;
    AddToLog(message, text, static_cast<eLogFile>(kind));
}

void App::AddToLog(const QString& message, const QString& text, eLogFile kind)
{
    // Reporting never fails the import: any failure ends only this one report.
    try {
        switch (kind) {
        case eLogFile::Header: {
            ImportTitle = text;
            // The clock is read only here: reading the local time costs a look at the time
            // zone file, too much for every outcome of a large import.
            const QDateTime now = QDateTime::currentDateTime();
            WriteToLog(QStringLiteral("-----   ") + text + QLatin1Char(' ') + sqlDateTime(now) + QStringLiteral("  -----"),
                       eLogFile::Header);
            std::lock_guard guard(TallyLock);
            ErrorMessages.clear();
            RecordsAdded = 0;
            break;
        }
        case eLogFile::Outcome: {
            OutcomeLine line = OutcomeLine::None;
            {
                std::lock_guard guard(TallyLock);
                if (held().on) {
                    held().hold(message, text, *Options);
                    break;
                }
                line = outcomeLine(message, *Options);
                if (line != OutcomeLine::Updates) {
                    ErrorMessage entry(message);
                    entry.AddError(message);
                    if (same(message, "Added"))
                        ++RecordsAdded;
                }
            }
            writeOutcomeLine(*this, message, text, line);
            break;
        }
        case eLogFile::EndOfImport: {
            while (ImportThreadRunning()) {
                if (m_main) {
                    m_main->setStatus(QStringLiteral("Updating database.  Please be patient."));
                    m_main->repaintNow();
                }
                QEventLoop wait;
                QTimer::singleShot(20, &wait, &QEventLoop::quit);
                wait.exec();
            }
            WriteToLog(QStringLiteral("-----   Finished at ") + sqlDateTime(QDateTime::currentDateTime()) +
                           QStringLiteral("  -----"),
                       eLogFile::EndOfImport);
            SetPointer(Pointer::Finger);
            dialogs().beep();
            // An import stopped by a failed write says why and how far it got, before the
            // summary of what it stored.
            if (!message.isEmpty()) {
                Globals::ShowMsg(mainWidget(), message,
                                 QStringLiteral("Import the same data again once this is fixed: what was stored stays, "
                                                "and the rest is added."));
                // What refused the import refuses the reads and writes after it as well: said
                // once is enough.
                if (db)
                    Globals::StorageFailureTold(db->lastStorageFailure());
            }
            bool anyOutcome;
            {
                std::lock_guard guard(TallyLock);
                anyOutcome = !ErrorMessages.isEmpty();
            }
            if (anyOutcome) {
                if (m_main)
                    m_main->showImportSummary(ImportTitle, LogFileAvailable);
            } else if (message.isEmpty() && !(m_main && m_main->isImportRunning())) {
                if (text == QLatin1String("Completed"))
                    Globals::ShowMsg(mainWidget(), QStringLiteral("Import complete"), QString());
                else if (text == QLatin1String("Aborted"))
                    Globals::ShowMsg(mainWidget(), QStringLiteral("Import aborted"), QString());
            }
            if (!ImportTitle.isEmpty())
                recordImport(*this, ImportTitle, RecordsAdded, message.isEmpty());
            ImportTitle.clear();
            break;
        }
        }
    } catch (...) {
    }
}

namespace {

// The log file stays open while outcomes are appended: opening and closing it for every
// outcome of a large import costs more than the rest of the outcome's handling. It is
// opened again whenever its path changes or the file on disk is no longer the one held
// (removed, or made anew by someone else, which shows in its size).
struct OpenLog
{
    QFile file;
    // Lines gathered while a batch is alive, not yet in the file.
    QByteArray pending;
    QElapsedTimer sinceWrite;
    int batches = 0;
    // The first refusal of the file since the log was made anew, and whether the user is
    // still to hear of it: told once, however many lines are lost after it.
    bool refused = false;
    QString toTell;

    void close()
    {
        if (file.isOpen())
            file.close();
    }
    bool isCurrent(const QString& path)
    {
        if (!file.isOpen() || file.fileName() != path)
            return false;
        const QFileInfo onDisk(path);
        return onDisk.exists() && onDisk.size() == file.size();
    }
    void refuse(const QString& reason)
    {
        if (refused)
            return;
        refused = true;
        toTell = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    }
    // Appends the bytes; a file that takes them only in part (a full disk) has refused
    // them. Written past the file's buffer: a disk that takes a part of a write refuses
    // only the next one, whose reason the buffer would lose ("Unknown error").
    void put(const QByteArray& bytes)
    {
        if (const int error = Paths::writeWhole(file.handle(), bytes.constData(), bytes.size()))
            refuse(Paths::failureWords(error));
    }
    // Opens the existing file to append; a missing file is not made here.
    bool reopen(const QString& path)
    {
        close();
        file.setFileName(path);
        if (!file.exists())
            return false;
        if (!file.open(QIODevice::Append)) {
            refuse(file.errorString());
            return false;
        }
        return true;
    }
    // Appends the gathered lines to the log file as it is now; without one they are lost,
    // as a line written alone would be.
    void writeOut()
    {
        sinceWrite.start();
        if (pending.isEmpty())
            return;
        const QByteArray lines = std::exchange(pending, QByteArray());
        const QString path = App::LogFilePath();
        if (path.isEmpty())
            return;
        if (!isCurrent(path) && !reopen(path))
            return;
        put(lines); // flushed: readable at once, as if it had been closed
    }
};

// How long gathered lines wait at most, and how much of them.
constexpr qint64 kGatherMilliseconds = 250;
constexpr qsizetype kGatherBytes = 256 * 1024;

OpenLog& openLog()
{
    static OpenLog log;
    return log;
}

} // namespace

ImportLogBatch::ImportLogBatch()
{
    std::lock_guard guard(fileLock());
    OpenLog& log = openLog();
    if (log.batches++ == 0)
        log.sinceWrite.start();
}

namespace {

// Tells a refusal of the log file once the file lock is released: telling it posts to the
// user-interface thread, which must never wait for that lock. Declared before the lock.
struct TellRefusalAfter
{
    ~TellRefusalAfter()
    {
        QString reason;
        {
            std::lock_guard guard(fileLock());
            reason = std::exchange(openLog().toTell, QString());
        }
        if (!reason.isEmpty())
            app().TellLogWriteFailure(reason);
    }
};

} // namespace

ImportLogBatch::~ImportLogBatch()
{
    const TellRefusalAfter tell;
    std::lock_guard guard(fileLock());
    OpenLog& log = openLog();
    if (--log.batches == 0)
        log.writeOut();
}

bool App::LogsOutcome(const QString& message) const
{
    return LogFileAvailable && outcomeLine(message, *Options) != OutcomeLine::None;
}

void App::WriteToLog(const QString& line, eLogFile kind)
{
    if (!LogFileAvailable)
        return;
    // The log is a CSV file for spreadsheet programs: CR LF line ends on every platform.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    const TellRefusalAfter tell;
    std::lock_guard guard(fileLock());
    OpenLog& log = openLog();
    if (kind == eLogFile::Outcome) {
        log.pending += bytes;
        if (log.batches > 0 && log.pending.size() < kGatherBytes && log.sinceWrite.elapsed() < kGatherMilliseconds)
            return;
        log.writeOut();
        return;
    }
    // The lines gathered so far come before this one.
    log.writeOut();
    const QString path = LogFilePath();
    if (path.isEmpty())
        return;
    QFile& f = log.file;
    if (kind == eLogFile::Header) {
        // A new log: its refusals are told anew.
        log.refused = false;
        log.toTell.clear();
        log.close();
        f.setFileName(path);
        if (f.exists())
            f.remove();
        if (!f.open(QIODevice::WriteOnly)) {
            log.refuse(f.errorString());
            return;
        }
    } else if (!log.isCurrent(path) && !log.reopen(path)) {
        return;
    }
    log.put(bytes);
    if (kind == eLogFile::EndOfImport)
        log.close();
}

void App::TellLogWriteFailure(const QString& reason)
{
    const QString message = QStringLiteral("The import log could not be written (") + reason + QStringLiteral(").");
    const QString explanation =
        QStringLiteral("The import goes on and its summary counts every record, but the log file lacks the lines "
                       "from here on.");
    // Queued to the user-interface thread: the import thread never shows a message.
    Yield::later(this, [this, message, explanation] {
        if (!(m_main && m_main->showImportNotice(message, explanation)))
            Globals::ShowMsg(mainWidget(), message, explanation);
    });
}

void App::HoldOutcomes()
{
    std::lock_guard guard(TallyLock);
    held().on = true;
}

void App::ReleaseOutcomes()
{
    // Reporting never fails the import, as in AddToLog.
    try {
        HeldOutcomes batch;
        {
            std::lock_guard guard(TallyLock);
            batch = std::exchange(held(), {});
            // In the order first met, as one by one they would have been counted.
            for (const HeldOutcomes::Count& c : std::as_const(batch.counts)) {
                if (c.n == 0)
                    continue;
                auto it = std::find_if(ErrorMessages.begin(), ErrorMessages.end(), [&c](const ErrorMessage& e) {
                    return e.Desc.compare(c.message, Qt::CaseInsensitive) == 0;
                });
                if (it != ErrorMessages.end()) {
                    it->Qty += c.n;
                } else {
                    ErrorMessage entry(c.message);
                    entry.Qty = c.n;
                    ErrorMessages.append(entry);
                }
                if (same(c.message, "Added"))
                    RecordsAdded += c.n;
            }
        }
        for (const HeldOutcomes::Line& l : std::as_const(batch.lines))
            writeOutcomeLine(*this, l.message, l.text, l.line);
    } catch (...) {
    }
}

void App::DropOutcomes()
{
    std::lock_guard guard(TallyLock);
    held().clear();
}

qint64 App::CheckForErrors()
{
    std::lock_guard guard(TallyLock);
    qint64 n = 0;
    for (const ErrorMessage& e : ErrorMessages)
        if (!isSuccess(e.Desc))
            n += e.Qty;
    return n;
}

void App::WriteImportList(const QString& templateName, qint64 added)
{
    recordImport(*this, templateName, added, true);
}
