#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/CsvReader.h"
#include "app/Database.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateLine.h"
#include "rules/FalsePositiveSnapshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// A segment import of a large chromosome browser file, timed beside the bare SQL it needs:
// the same segment rows put into an empty encrypted Matches table by one prepared
// statement in one transaction; and beside the bare inserts of every row it stores (the
// segments, the triangulations, the relatives, their keys and summary rows). All run in
// the same process, one after the other.
//
//     bench_import [lines]      (100000 by default)

namespace {

const QString kTemplate = QStringLiteral("2: FTDNA Chromosome Browser File");
const QString kProfileKit = QStringLiteral("B100000");

// Rough chromosome lengths in megabases, 1 to 22 and X.
constexpr double kLength[23] = {248, 242, 198, 190, 181, 171, 159, 145, 138, 134, 135, 133,
                                114, 107, 102, 90,  83,  80,  59,  64,  47,  51,  156};

const char* const kGiven[] = {"Anna", "Erling", "Tove", "Jonas", "Kari", "Maren", "Olav", "Sigrid", "Nils", "Ingrid"};
const char* const kSurname[] = {"Lindahl", "Haugen", "Solvik", "Hedlund", "Berg", "Vik", "Brandt", "Haugland"};

// The export of one kit: every relative shares segments on several chromosomes, X among
// them for some; the companion tool writes the tester's column empty and quotes names.
QString chromosomeBrowserFile(int lines)
{
    QRandomGenerator rng(20240611);
    QString text = QStringLiteral("Name,MatchName,Chromosome,StartLocation,EndLocation,Centimorgans,MatchingSNPs,ResultID\r\n");
    int written = 0;
    for (int relative = 0; written < lines; ++relative) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(kGiven[relative % 10]), QLatin1String(kSurname[relative / 10 % 8]))
                                 .arg(relative);
        const QString quoted = relative % 7 == 0 ? QStringLiteral("\"%1, Jr.\"").arg(name) : QLatin1Char('"') + name + QLatin1Char('"');
        const QString kit = QString::number(1000000 + relative);
        const int segments = std::min(lines - written, 5 + static_cast<int>(rng.bounded(40)));
        for (int s = 0; s < segments; ++s) {
            const int chr = 1 + static_cast<int>(rng.bounded(23));
            // Each segment of a relative lies in its own stretch, so none overlaps another.
            const double slot = kLength[chr - 1] / 40.0;
            const double start = (s % 40) * slot + rng.bounded(slot / 4);
            const double end = start + slot / 2 + rng.bounded(slot / 4);
            const double cm = (chr == 23 ? 10.0 : 7.0) + rng.bounded(40.0);
            text += QStringLiteral(",%1,%2,%3,%4,%5,%6,%7\r\n")
                        .arg(quoted, chr == 23 && relative % 2 ? QStringLiteral("X") : QString::number(chr))
                        .arg(qint64(start * 1e6))
                        .arg(qint64(end * 1e6))
                        .arg(cm, 0, 'f', 2)
                        .arg(500 + rng.bounded(4000))
                        .arg(kit);
        }
        written += segments;
    }
    return text;
}

// The processor time of the calling thread, which runs the import here.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_import: %s failed\n", what);
        std::exit(1);
    }
}

void exec(const QString& sql, const QVariantList& params = {})
{
    const DbError e = app().db->exec(sql, params);
    if (e.failed()) {
        std::fprintf(stderr, "bench_import: %s: %s\n", qPrintable(sql), qPrintable(e.message));
        std::exit(1);
    }
}

// The progress of the user-interface side, reduced to counting.
class CountingProgress : public ImportProgress
{
public:
    void ProgressUpdate(const QString&) override { ++steps; }
    void ProgressRestart(qint64) override {}
    bool StopRequested() const override { return false; }
    qint64 steps = 0;
};

// The job as the starter fills it for the template and the lines.
ImportJob jobFor(const QStringList& lines, qint64 profile)
{
    ImportJob job;
    for (const QString& line : BuiltinTemplates::Lines(true)) {
        const std::optional<DataTemplate> t = TemplateLines::fromLine(line);
        if (t && t->Description == kTemplate)
            job.CurrentTemplate = *t;
    }
    must(job.CurrentTemplate.Description == kTemplate, "finding the template");
    job.ImportType = Globals::eImportType::Matches;
    job.Lines = lines;
    job.MatchSource = job.CurrentTemplate.DataSource;
    job.ImportMinimumColumnCount = InputColumns::minimumColumnCount(job.CurrentTemplate.InputColumns);
    job.isCSV = true;
    job.UseCurrentProfile = job.CurrentTemplate.ProfileLocation == QLatin1String("Use Current Profile");
    Profile p;
    p.Id = profile;
    p.ProfileName = QStringLiteral("Maren Solvik");
    p.ProfileKeys << ProfileKey{-1, profile, kProfileKit, job.MatchSource};
    job.CurrentProfile = p;
    job.Options = *app().Options;
    job.SourceList = app().SourceList;
    job.FalsePositives = FalsePositiveSnapshot::take();
    return job;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    App& application = session.application();
    const QString home = session.home();
    session.openNew(QStringLiteral("Import.sqlite"));

    // The tested person, with the kit key of the file's source and a relative record of her
    // own, as the Profiles page leaves them; the built-in false-positive regions are hers.
    exec(QStringLiteral("INSERT INTO Profiles (Name, RelativeId) VALUES ('Maren Solvik', -1)"));
    const qint64 profile = 1;
    exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (?, ?, 'FTDNA')"),
         {profile, kProfileKit});
    exec(QStringLiteral("INSERT INTO Relatives (Relative_Name, Data_Source) VALUES ('Maren Solvik', 2)"));
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey, MatchName) "
                        "VALUES (2, ?, 1, 1, 1, 'Maren Solvik')"),
         {kProfileKit});
    exec(QStringLiteral("UPDATE Profiles SET RelativeId = 1"));
    application.FalsePositives.clear();
    for (FalsePositive fp : application.FalsePositiveDefault) {
        fp.ProfileId = profile;
        application.FalsePositives << fp;
    }

    // The file is read as the import reads it, its title row dropped.
    const QString file = home + QStringLiteral("/chromosome_browser.csv");
    {
        QFile f(file);
        must(f.open(QIODevice::WriteOnly), "writing the export");
        f.write(chromosomeBrowserFile(lines).toUtf8());
    }
    QStringList records;
    QString error;
    must(Csv::readFile(file, &records, &error), "reading the export");
    records.removeFirst();

    ImportJob job = jobFor(records, profile);
    application.AddToLog(QStringLiteral("DNAGedcom: ") + kTemplate, kTemplate, App::eLogFile::Header);
    CountingProgress progress;
    QElapsedTimer clock;
    const double cpuBefore = threadCpuSeconds();
    clock.start();
    ImportLoops::ImportMatches(job, progress);
    const double importSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double importCpuSeconds = threadCpuSeconds() - cpuBefore;

    auto countOf = [](const char* table) {
        return app().db->query(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).rows->value(0).toLongLong();
    };
    // The bare SQL: the stored segment rows put again into a fresh encrypted Matches table.
    const BareSql::StoredRows rows = BareSql::Stored(QStringLiteral("Matches"));
    const double bareSeconds =
        BareSql::InsertIntoFreshFile(home + QStringLiteral("/Bare.sqlite"), QStringLiteral("Matches"), rows);

    // What bounds the import besides its segments: it stores a triangulation of the tested
    // person and the relative for every segment, and each relative with its key and its
    // summary row. Those rows too, each table into a fresh file of its own, as a second bare.
    double everyRowSeconds = bareSeconds;
    qint64 everyRow = static_cast<qint64>(rows.values.size());
    int fresh = 0;
    for (const char* table : {"Triangulations", "Relatives", "MatchKeys", "RelativeToProfile"}) {
        const BareSql::StoredRows stored = BareSql::Stored(QLatin1String(table));
        everyRow += static_cast<qint64>(stored.values.size());
        everyRowSeconds += BareSql::InsertIntoFreshFile(
            home + QStringLiteral("/Bare%1.sqlite").arg(++fresh), QLatin1String(table), stored);
    }

    std::printf("segment lines          %d (%lld relatives, %lld segments stored, %lld triangulations, %lld rejected)\n",
                lines, countOf("Relatives") - 1, countOf("Matches"), countOf("Triangulations"),
                application.CheckForErrors());
    std::printf("import                 %8.3f s  %10.0f lines/s\n", importSeconds, lines / importSeconds);
    // On a loaded machine the rest of the time is spent waiting: for the processor, and
    // for the disk at each batch's commit.
    std::printf("  of it on the CPU     %8.3f s\n", importCpuSeconds);
    std::printf("bare prepared insert   %8.3f s  %10.0f rows/s\n", bareSeconds,
                static_cast<double>(rows.values.size()) / bareSeconds);
    std::printf("ratio import / bare    %8.1f\n", importSeconds / bareSeconds);
    std::printf("bare insert, all rows  %8.3f s  (%lld rows: segments, triangulations, relatives, keys, summaries)\n",
                everyRowSeconds, everyRow);
    std::printf("ratio import / all    %8.1f\n", importSeconds / everyRowSeconds);
    return 0;
}
