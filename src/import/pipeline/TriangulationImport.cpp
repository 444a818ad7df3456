#include "import/pipeline/TriangulationImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportBatch.h"
#include "import/pipeline/ImportFields.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/templates/TemplateLine.h"
#include "records/FalsePositive.h"
#include "records/Triangulation.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"

namespace LinkImport {

namespace {

// Field codes of the import field catalogue that the triangulation loops read.
enum Code : qint64 {
    IcwKey = 18,
    IcwKey2 = 19,
    TriangulationKey = 20,
    TriangulationKey2 = 21,
    Chromosome = 22,
    StartPoint = 23,
    EndPoint = 24,
    CMs = 25,
};

void log(const QString& message, const QString& text)
{
    app().AddToLog(message, text, App::eLogFile::Outcome);
}

// Positions through the job's copy of the source list, also when the job came without the
// false-positive snapshot.
std::shared_ptr<const FalsePositiveSnapshot> positionRules(const ImportJob& job)
{
    if (job.FalsePositives)
        return job.FalsePositives;
    return std::make_shared<FalsePositiveSnapshot>(QVector<FalsePositive>{}, job.SourceList);
}

} // namespace

qint64 sourceCode(const ImportJob& job)
{
    for (const Sources& s : job.SourceList)
        if (s.Name.compare(job.MatchSource, Qt::CaseInsensitive) == 0)
            return s.SourceCode;
    return -1;
}

void importLinks(ImportJob& job, ImportProgress& progress, bool fromRelativePage)
{
    const QString& map = job.CurrentTemplate.InputColumns;
    const QVector<std::pair<qint64, qint64>> columns = InputColumns::numericPairs(map);
    if (columns.isEmpty()) {
        log(QStringLiteral("Bad Template"), job.CurrentTemplate.Description);
        return;
    }
    // The pasted segment search comes reshaped into six fields, so its map, not a fixed
    // count, says how many fields a line needs.
    const qint64 minimum = fromRelativePage || job.ImportMinimumColumnCount < 0 ? InputColumns::minimumColumnCount(map)
                                                                                 : job.ImportMinimumColumnCount;
    const qint64 source = sourceCode(job);
    const std::shared_ptr<const FalsePositiveSnapshot> positions = positionRules(job);
    const QString tag = fromRelativePage ? QStringLiteral("ImportRelativeTriangulations")
                                         : QStringLiteral("ImportTriangulations");
    const auto handled = [fromRelativePage](qint64 code) {
        // The relative of a pasted search is the one the Relative page showed.
        return fromRelativePage ? code >= TriangulationKey2 && code <= CMs : code >= IcwKey && code <= CMs;
    };

    ImportBatch batch(job, tag, kBatchLines, kBatchMilliseconds);
    for (const QString& line : job.Lines) {
        if (progress.StopRequested()) {
            log(QStringLiteral("Import Aborted"), line);
            break;
        }
        QStringList fields = ImportFields::Split(line);
        for (QString& field : fields)
            field = Globals::RemoveDoubleSpaces(field);
        if (fields.size() < minimum) {
            log(QStringLiteral("Too few columns"), line);
            // Counted all the same, so a failure tells how far the input was stored.
            if (!batch.step())
                return;
            continue;
        }

        Triangulation t;
        t.MatchSource = source;
        if (fromRelativePage)
            t.r1 = job.RelativeId > 0 ? job.RelativeId : -1;
        bool namesChromosome = false;
        DbError failure;
        const bool badColumn = !ImportFields::WalkMapped(columns, fields, handled, [&](qint64 code, const QString& field) {
            switch (code) {
            case IcwKey:
            case TriangulationKey:
                t.r1MatchKey = field;
                t.r1 = Globals::ToRelativeId(field, source, &failure);
                break;
            case IcwKey2:
            case TriangulationKey2:
                t.r2MatchKey = field;
                t.r2 = Globals::ToRelativeId(field, source, &failure);
                break;
            case Chromosome:
                namesChromosome = true;
                t.Chr = field.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 ? 23 : Text::leadingInteger(field);
                break;
            case StartPoint:
                t.StartPoint = positions->BasePairValue(job.MatchSource, Text::leadingNumber(field));
                break;
            case EndPoint:
                t.EndPoint = positions->BasePairValue(job.MatchSource, Text::leadingNumber(field));
                break;
            case CMs:
                t.cMs = Text::leadingNumber(field);
                break;
            default:
                break;
            }
            return !failure.failed();
        });

        if (badColumn) {
            log(QStringLiteral("Bad Template"), line);
        } else if (failure.failed()) {
            // A failed key lookup is no missing relative: the error is the line's outcome.
            Globals::myDatabaseException(tag, failure, false);
        } else if (namesChromosome && (t.Chr < 1 || t.Chr > 23)) {
            // Stored as chromosome 0 it would pass for an in-common-with link.
            log(QStringLiteral("Invalid Chromosome"), line);
        } else if (t.r1 == -1) {
            log(QStringLiteral("Key1 Relative Not Found"), line);
        } else if (t.r2 == -1) {
            log(QStringLiteral("Key2 Relative Not Found"), line);
        } else if (t.AddToDatabase()) {
            log(t.ErrorMsg == QLatin1String("Triangulation/ICW Added") ? QStringLiteral("Added") : t.ErrorMsg, QString());
        } else if (!t.ErrorMsg.isEmpty()) {
            log(t.ErrorMsg, QString());
        }
        // Both keys of one relative, or an ICW link already stored: nothing to report.

        const bool segment = fromRelativePage || namesChromosome || t.Chr != 0;
        progress.ProgressUpdate(segment ? QStringLiteral("Triangulations") : QStringLiteral("ICWs"));
        if (!batch.step())
            return;
    }
    batch.finish();
}

} // namespace LinkImport

namespace ImportLoops {

void ImportTriangulations(ImportJob& job, ImportProgress& progress)
{
    const ImportLogBatch logBatch;
    LinkImport::importLinks(job, progress, false);
}

} // namespace ImportLoops
