#include "ui/Main.h"

#include "app/App.h"
#include "import/pipeline/ImportLoops.h"
#include "import/pipeline/widgets/ImportSummary.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"
#include "ui/ImportRun.h"
#include "ui/ImportThread.h"
#include "ui/PagePanel.h"

#include <QLocale>
#include <QPointer>

#include <chrono>
#include <exception>
#include <utility>

namespace {

const QString kGeneration = QStringLiteral("Generation");
const QString kAborted = QStringLiteral("Aborted");
const QString kPause = QStringLiteral("PauseImport");
const QString kProgress = QStringLiteral("MainProgressBar");
const QString kUpdateType = QStringLiteral("UpdateType");
const QString kFinish = QStringLiteral("Finish");
const QString kFailed = QStringLiteral("Failed");
const QString kNotice = QStringLiteral("Notice");
const QString kExplanation = QStringLiteral("Explanation");

ImportRun& runOf(std::unique_ptr<ImportRun>& slot, ImportThread* thread)
{
    if (!slot)
        slot = std::make_unique<ImportRun>(thread);
    return *slot;
}

// The loops' view of the user-interface side, on the worker: counts the records, posts a
// progress record when at least ProgressIntervalMs have passed since the last one, and the
// pause check when its minutes are up. It never waits.
class WorkerProgress final : public ImportProgress
{
public:
    explicit WorkerProgress(ImportRun& run) : m_run(run) {}

    void ProgressUpdate(const QString& typeText) override
    {
        if (m_run.PauseMinutes > 0) {
            const qint64 now = ImportRun::Now();
            if ((now - m_run.ImportStarted.load()) / 60000 >= m_run.PauseMinutes) {
                m_run.ImportStarted = now;
                post({{kPause, true}});
            }
        }
        const qint64 progress = m_run.Progress.fetch_add(1) + 1;
        const qint64 rate = m_run.ProgressRate.load();
        if (rate <= 0 || progress % rate != 0)
            return;
        const qint64 now = ImportRun::Now();
        const qint64 last = m_run.LastProgressPost.load();
        if (last >= 0 && now - last < ImportRun::ProgressIntervalMs)
            return;
        m_run.LastProgressPost = now;
        post({{kProgress, true}, {kUpdateType, typeText}});
    }

    void ProgressRestart(qint64 n) override
    {
        m_run.ProgressMax = n;
        m_run.ProgressRate = ImportRun::RateFor(n);
        m_run.Progress = 0;
    }

    bool StopRequested() const override { return m_run.Thread->StopRequested(); }

    void post(QVariantMap record)
    {
        record.insert(kGeneration, m_run.Generation);
        m_run.Thread->Post(record);
    }

private:
    ImportRun& m_run;
};

// Removes the pause checks still waiting: they were posted before the user's answer.
void dropPauseChecks(ImportRun& run)
{
    for (qsizetype i = run.Pending.size() - 1; i >= 0; --i)
        if (run.Pending[i].contains(kPause))
            run.Pending.removeAt(i);
}

void handleUpdate(Main& main, ImportRun& run, const QVariantMap& record)
{
    // A notice belongs to no one import: it may come from the log's header or closing
    // line, before the import starts or after it ended.
    if (record.contains(kNotice)) {
        Globals::ShowMsg(&main, record.value(kNotice).toString(), record.value(kExplanation).toString());
        return;
    }
    // Records of another import, or of this one after its end, are passed over, so every
    // import ends once.
    if (run.Ended || record.value(kGeneration, run.Generation).toLongLong() != run.Generation)
        return;
    if (record.contains(kAborted)) {
        main.ProgressEnd(QStringLiteral("Aborted"), QString());
    } else if (record.contains(kPause)) {
        run.Asking = true;
        const bool stop = Globals::YesNo(&main, QStringLiteral("Abort Import?"), QStringLiteral("Stop data import?"),
                                         QStringLiteral("If yes, then not all of the import records will be processed."));
        run.Asking = false;
        if (stop) {
            run.Thread->Stop();
            main.ProgressEnd(QStringLiteral("Aborted"), QString());
        } else {
            run.ImportStarted = ImportRun::Now();
            main.ImportStarted = QDateTime::currentDateTime();
            dropPauseChecks(run);
        }
    } else if (record.contains(kProgress)) {
        main.Progress = run.Progress.load();
        main.ProgressMax = run.ProgressMax.load();
        main.setStatus(ImportRun::StatusText(record.value(kUpdateType).toString(), record.contains(kUpdateType),
                                             main.Progress, main.ProgressMax, app().CheckForErrors()));
        main.repaintNow();
    } else if (record.contains(kFinish)) {
        if (record.contains(kFailed))
            main.ProgressEnd(QStringLiteral("Failed"), record.value(kUpdateType).toString(),
                             record.value(kFailed).toString());
        else
            main.ProgressEnd(QStringLiteral("Completed"), record.value(kUpdateType).toString());
    }
}

} // namespace

// --- the state of the import in hand ---

ImportRun::~ImportRun()
{
    if (Thread) {
        Thread->Stop();
        Thread->wait();
    }
}

qint64 ImportRun::RateFor(qint64 n)
{
    return n > 1000 ? static_cast<qint64>(static_cast<double>(n) / 1000.0) : 1;
}

QString ImportRun::Grouped(qint64 n)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(n);
}

QString ImportRun::StatusText(const QString& typeText, bool hasType, qint64 progress, qint64 progressMax,
                              qint64 skipped)
{
    QString text = hasType ? typeText + QLatin1Char(' ') : QString();
    text += QStringLiteral("Processed ") + Grouped(progress);
    if (skipped == 0 || progressMax != 1)
        text += QStringLiteral(" of ") + Grouped(progressMax);
    if (skipped > 0)
        text += QStringLiteral("   Skipped: ") + Grouped(skipped) + QStringLiteral("   -   ESC to Abort");
    return text;
}

qint64 ImportRun::Now()
{
    if (ClockStandIn)
        return ClockStandIn();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- import thread and progress ---

void Main::ProgressSetup(qint64 n)
{
    // Never under a running import: its counters belong to its worker.
    if (!m_ImportData->isActive()) {
        ImportRun& run = runOf(m_importRun, m_ImportData);
        run.Progress = 0;
        run.ProgressMax = n;
        run.ProgressRate = ImportRun::RateFor(n);
        run.ImportStarted = ImportRun::Now();
        run.LastProgressPost = -1;
        Progress = 0;
        ProgressMax = n;
        ProgressRate = run.ProgressRate.load();
        ImportStarted = QDateTime::currentDateTime();
    }
    repaintNow();
    if (m_myPagePanel->isEnabled())
        m_importPlace = Yield::Place(this);
    m_myPagePanel->setEnabled(false);
}

bool Main::StartImport()
{
    if (m_ImportData->isActive())
        return false;
    // The last worker has ended its body; let it finish returning.
    if (m_ImportData->isRunning())
        m_ImportData->wait();
    App& a = app();
    ImportRun& run = runOf(m_importRun, m_ImportData);

    // Everything the worker reads is copied here, before it starts.
    ImportJob job;
    job.ImportType = static_cast<Globals::eImportType>(ImportType);
    job.Lines = std::move(Lines);
    Lines.clear();
    if (CurrentTemplate)
        job.CurrentTemplate = *CurrentTemplate;
    job.MatchSource = MatchSource;
    job.ImportMinimumColumnCount = ImportMinimumColumnCount;
    job.isCSV = isCSV;
    job.UseCurrentProfile = UseCurrentProfile;
    job.CurrentProfile = CurrentProfile;
    if (a.Options)
        job.Options = *a.Options;
    job.SourceList = a.SourceList;
    job.FalsePositives = FalsePositiveSnapshot::take();
    job.RelativeId = ImportRelativeId;
    run.Job = std::move(job);
    run.PauseMinutes = run.Job.Options.PauseImport;

    ++run.Generation;
    run.Ended = false;
    run.Pending.clear();
    if (!m_ImportData->Run()) {
        run.Ended = true;
        return false;
    }
    return true;
}

void Main::ImportData_Run()
{
    ImportRun& run = *m_importRun;
    ImportJob& job = run.Job;
    WorkerProgress progress(run);
    // A loop that fails ends the import like any other: the failure goes to the log and the
    // finish is still posted.
    try {
        if (ImportRun::LoopStandIn) {
            ImportRun::LoopStandIn(job, progress);
        } else {
            switch (job.ImportType) {
            case Globals::eImportType::Matches: ImportLoops::ImportMatches(job, progress); break;
            case Globals::eImportType::Relatives: ImportLoops::ImportRelatives(job, progress); break;
            case Globals::eImportType::Triangulations:
            case Globals::eImportType::ICWs: ImportLoops::ImportTriangulations(job, progress); break;
            case Globals::eImportType::RelativeTriangulations:
                ImportLoops::ImportRelativeTriangulations(job, progress);
                break;
            case Globals::eImportType::Ahnentafels: ImportLoops::ImportAhnentafels(job, progress); break;
            default: break;
            }
        }
    } catch (const std::exception& e) {
        app().AddToLog(QStringLiteral("Import Failed"), QString::fromLocal8Bit(e.what()), App::eLogFile::Outcome);
    } catch (...) {
        app().AddToLog(QStringLiteral("Import Failed"), QString(), App::eLogFile::Outcome);
    }
    const QString typeText =
        job.ImportType == Globals::eImportType::Ahnentafels ? QStringLiteral("Ahnentafel") : QString();
    job.Lines.clear();
    QVariantMap finish{{kFinish, true}, {kUpdateType, typeText}};
    if (!job.Failure.isEmpty())
        finish.insert(kFailed, job.Failure);
    progress.post(finish);
}

void Main::ImportData_UserInterfaceUpdate(const QVariantMap& record)
{
    ImportRun& run = runOf(m_importRun, m_ImportData);
    if (!record.isEmpty())
        run.Pending.append(record);
    // Called again from a question's or a wait's event loop: the outer call handles it.
    if (run.Hold > 0)
        return;
    ++run.Hold;
    struct Release
    {
        ImportRun& run;
        ~Release() { --run.Hold; }
    } release{run};
    while (!run.Pending.isEmpty())
        handleUpdate(*this, run, run.Pending.takeFirst());
}

void Main::ProgressEnd(const QString& outcome, const QString& typeText, const QString& failure)
{
    App& a = app();
    ImportRun& run = runOf(m_importRun, m_ImportData);
    run.Ended = true;
    run.Ending = true;
    struct Done
    {
        ImportRun& run;
        ~Done() { run.Ending = false; }
    } done{run};

    // Waits for the worker, closes the log, shows the message or the summary and records
    // the import in the history.
    a.AddToLog(failure, outcome, App::eLogFile::EndOfImport);

    Progress = run.Progress.load();
    ProgressMax = run.ProgressMax.load();
    ProgressRate = run.ProgressRate.load();
    if (!m_ImportData->isActive()) {
        ChrUpdates = run.Job.ChrUpdates;
        run.Job = ImportJob();
    }
    setStatus(QStringLiteral("Processed ") + ImportRun::Grouped(ProgressMax) + QStringLiteral(" of ") +
              ImportRun::Grouped(ProgressMax));
    repaintNow();
    m_myPagePanel->setEnabled(true);
    a.SetPointer(App::Pointer::Finger);
    // A failed import was stopped by a refused write (a full disk): the group names would
    // be refused as well, and the failure is what the user needs to hear.
    if (outcome != QLatin1String("Failed") && typeText.compare(QLatin1String("Ahnentafel"), Qt::CaseInsensitive) == 0)
        if (DatabaseCleanup* cleanup = m_OptionsPage->DatabaseCleanupPage())
            cleanup->AssignAhnentafelGroupNames(false);
    a.SearchOn = false;
    // The user on the Relatives list comes back to it filled again by its filters, the
    // imported data in it; anywhere else its filters are reset, which empties it.
    const Yield::Place place = std::exchange(m_importPlace, Yield::Place());
    if (QWidget* on = place.control(); on && m_DetailedList->isAncestorOf(on) && on->isVisibleTo(this))
        m_DetailedList->LoadRelatives();
    else
        m_DetailedList->ResetSourceFilter();
    // Last: the list the user was on was filled again on the way.
    place.giveBack();
}

bool Main::isImportRunning()
{
    if (!m_ImportData->isActive() && !app().ImportThreadActive())
        return false;
    Globals::ShowMsg(this, QStringLiteral("An import is already running, try again when it finishes"), QString());
    return true;
}

bool Main::showImportNotice(const QString& message, const QString& explanation)
{
    // In turn with the import's records, so it never opens inside one of its questions.
    ImportData_UserInterfaceUpdate({{kNotice, message}, {kExplanation, explanation}});
    return true;
}

void Main::showImportSummary(const QString& title, bool logAvailable)
{
    App& a = app();
    Globals::ShutDown(a.Summary);
    QPointer<ImportSummary> window = new ImportSummary();
    window->Open();
    window->setWindowTitle(title);
    window->btnShowLog()->setEnabled(logAvailable);
    a.Summary = window.data();
    Globals::ShowWindow(window);
    if (window)
        window->Closing();
    a.Summary = nullptr;
    delete window.data();
}
