#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportBatch.h"
#include "import/pipeline/ImportFields.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/pipeline/TriangulationImport.h"
#include "import/templates/TemplateLine.h"
#include "records/Ahnentafel.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"

namespace {

// Field codes of the import field catalogue's "Ahnentafel" entries.
enum Code : qint64 {
    RelativeKey = 1,
    Sequence = 2,
    FullName = 3,
    Birth = 4,
    Death = 5,
    BirthPlace = 6,
    DeathPlace = 7,
    GivenName = 51,
    Surname = 52,
};

// Relatives' trees are kept to 15 generations, the relative being the first.
constexpr qint64 kGenerations = 15;

bool handled(qint64 code)
{
    return (code >= RelativeKey && code <= DeathPlace) || code == GivenName || code == Surname;
}

void log(const QString& message, const QString& text)
{
    app().AddToLog(message, text, App::eLogFile::Outcome);
}

qint64 yearOf(const QString& field)
{
    return Text::leadingInteger(Globals::ToYear(field));
}

} // namespace

namespace ImportLoops {

void ImportAhnentafels(ImportJob& job, ImportProgress& progress)
{
    const ImportLogBatch logBatch;
    const QString& map = job.CurrentTemplate.InputColumns;
    const QVector<std::pair<qint64, qint64>> columns = InputColumns::numericPairs(map);
    if (columns.isEmpty()) {
        log(QStringLiteral("Bad Template"), job.CurrentTemplate.Description);
        return;
    }
    const qint64 minimum =
        job.ImportMinimumColumnCount < 0 ? InputColumns::minimumColumnCount(map) : job.ImportMinimumColumnCount;
    const qint64 source = LinkImport::sourceCode(job);
    const QString tag = QStringLiteral("ImportAhnentafels");

    ImportBatch batch(job, tag, LinkImport::kBatchLines, LinkImport::kBatchMilliseconds);
    for (const QString& line : job.Lines) {
        if (progress.StopRequested()) {
            log(QStringLiteral("Import Aborted"), line);
            break;
        }
        // Tree fields are taken as they stand: the record's writer cleans names and places.
        const QStringList fields = ImportFields::Split(line);
        if (fields.size() < minimum) {
            log(QStringLiteral("Too few columns"), line);
            // Counted all the same, so a failure tells how far the input was stored.
            if (!batch.step())
                return;
            continue;
        }

        Ahnentafel a;
        // A map without the key or the number leaves them at 0.
        a.RelativeId = 0;
        a.Seq = 0;
        DbError failure;
        const bool badColumn = !ImportFields::WalkMapped(columns, fields, handled, [&](qint64 code, const QString& field) {
            switch (code) {
            case RelativeKey: a.RelativeId = Globals::ToRelativeId(field, source, &failure); break;
            case Sequence: a.Seq = Text::leadingInteger(field); break;
            case FullName: a.Name = field; break;
            case GivenName: a.GivenName = field; break;
            case Surname: a.Surname = field; break;
            case Birth: a.Born = yearOf(field); break;
            case Death: a.Died = yearOf(field); break;
            case BirthPlace: a.BirthPlace = field; break;
            case DeathPlace: a.DeathPlace = field; break;
            default: break;
            }
            return !failure.failed();
        });

        QString record = line;
        record.replace(QLatin1Char('~'), QLatin1Char(','));
        std::unique_ptr<RowSet> relative;
        if (badColumn) {
            log(QStringLiteral("Bad Template"), record);
        } else if (failure.failed()) {
            Globals::myDatabaseException(tag, failure, false);
        } else if (a.RelativeId < 0) {
            log(QStringLiteral("Unknown Relative Key"), record);
        } else if (a.Seq < 1 || Globals::ToGeneration(a.Seq) > kGenerations) {
            log(QStringLiteral("Invalid Ahnentafel Seq #"), record);
        } else if (relative = Globals::ToRelative(a.RelativeId, &failure); failure.failed()) {
            // Taken for "not found" the failure would hide the line's real outcome.
            Globals::myDatabaseException(tag, failure, false);
        } else if (!relative || relative->eof()) {
            log(QStringLiteral("Relative not found"), record);
        } else if (relative->boolean(QStringLiteral("Ahnentafel_is_Locked"))) {
            log(QStringLiteral("Ahnentafel Locked"), record);
        } else if (a.AddtoDatabase(a.RelativeId) >= 0) {
            // The relative's own line counts as the added tree, every ancestor as an update.
            log(a.Seq == 1 ? QStringLiteral("Added") : QStringLiteral("Updated"), record);
        }
        // A failed write was reported by the writer; the line is not stored, so it is not
        // counted as added or updated.

        progress.ProgressUpdate(QStringLiteral("Ahnentafels"));
        if (!batch.step())
            return;
    }
    batch.finish();
}

} // namespace ImportLoops
