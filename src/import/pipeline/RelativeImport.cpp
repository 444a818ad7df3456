#include "import/pipeline/RelativeImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportBatch.h"
#include "import/pipeline/ImportFields.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/templates/TemplateLine.h"
#include "rules/SegmentRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"


#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// The field codes of the relatives import (29 and 30 are its own, outside the catalogue).
enum Code : qint64 {
    Key = 26,
    Name = 27,
    Contact = 28,
    Admin = 29,
    Hint = 30,
    Email = 31,
    Ethnicity = 32,
    Locations = 33,
    TreeLink = 34,
    ProfileKey = 36,
    MtHaplo = 37,
    Notes = 38,
    DnaLink = 39,
    YHaplo = 40,
    Sex = 41,
    Surnames = 42,
    Side = 47,
    TotalCMs = 48,
    TotalSegments = 49,
    SecondKey = 50,
};

bool isHandled(qint64 code)
{
    switch (code) {
    case Key: case Name: case Contact: case Admin: case Hint: case Email: case Ethnicity: case Locations:
    case TreeLink: case ProfileKey: case MtHaplo: case Notes: case DnaLink: case YHaplo: case Sex: case Surnames:
    case Side: case TotalCMs: case TotalSegments: case SecondKey:
        return true;
    default:
        return false;
    }
}

// The sources whose lines get rules of their own.
enum class Source { Other, M23, FTDNA, GedMatch, Archived, MyHeritage };

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

Source sourceOf(const QString& name)
{
    if (same(name, "23andMe"))
        return Source::M23;
    if (same(name, "FTDNA"))
        return Source::FTDNA;
    if (same(name, "GedMatch"))
        return Source::GedMatch;
    if (same(name, "Archived"))
        return Source::Archived;
    if (same(name, "MyHeritage"))
        return Source::MyHeritage;
    return Source::Other;
}

// What every line of one import is read with, worked out once from the job.
struct Mapping
{
    QVector<std::pair<qint64, qint64>> pairs; // code, column (from 1), in map order
    qint64 minimumColumns = 0;
    qint64 sourceCode = -1;
    Source source = Source::Other;
    const UserOptions* options = nullptr;
};

Mapping prepare(const ImportJob& job)
{
    Mapping m;
    m.pairs = InputColumns::numericPairs(job.CurrentTemplate.InputColumns);
    m.minimumColumns = job.ImportMinimumColumnCount >= 0 ? job.ImportMinimumColumnCount
                                                         : InputColumns::minimumColumnCount(job.CurrentTemplate.InputColumns);
    // The job's copy of the source list, not the one the user-interface thread may reload.
    for (const Sources& s : job.SourceList)
        if (same(s.Name, job.MatchSource)) {
            m.sourceCode = s.SourceCode;
            break;
        }
    m.source = sourceOf(job.MatchSource);
    m.options = &job.Options;
    return m;
}

// A MyHeritage match id is the tester's kit, "-" and the match's kit, 38 characters each.
constexpr qsizetype kMyHeritageIdLength = 77;
constexpr qsizetype kMyHeritageKitLength = 38;

Relative format(const Mapping& m, const QString& line)
{
    Relative r;
    QStringList fields = ImportFields::Split(line);
    for (QString& f : fields)
        f = Globals::RemoveDoubleSpaces(f);
    if (fields.size() < m.minimumColumns) {
        r.ErrorMsg = QStringLiteral("Too few columns");
        return r;
    }
    for (QString& f : fields)
        f = f.trimmed();
    r.DataSource = m.sourceCode;
    if (m.pairs.isEmpty()) {
        r.ErrorMsg = QStringLiteral("Bad Template");
        return r;
    }
    const UserOptions& options = *m.options;
    // The name as read, before a kit number is appended, for the title-row test.
    QString nameBeforeKit;
    bool kitAppended = false;

    for (const auto& [code, column] : m.pairs) {
        if (!isHandled(code))
            continue;
        if (column < 1) {
            r.ErrorMsg = QStringLiteral("Bad Template");
            return r;
        }
        const QString field = ImportFields::At(fields, column);
        switch (code) {
        case Key: {
            if (m.source == Source::MyHeritage && field.size() == kMyHeritageIdLength)
                r.PrimaryKey = field.right(kMyHeritageKitLength);
            else
                r.PrimaryKey = field;
            if (m.source == Source::Archived)
                r.Archived_URL = field;
            DbError e;
            r.Id = Globals::ToRelativeId(r.PrimaryKey, m.sourceCode, &e);
            if (e.failed()) {
                r.ErrorMsg = QStringLiteral("Database Error: ") + e.message;
                return r;
            }
            if (r.Id != -1 && options.SkipRelatives) {
                r.ErrorMsg = QStringLiteral("Existing Relative Skipped");
                return r;
            }
            if (!Globals::isPrimaryKey(r.PrimaryKey, r.DataSource, options.UsePrimaryKey)) {
                r.ErrorMsg = QStringLiteral("Skipped Other Relative");
                return r;
            }
            break;
        }
        case Name:
            r.Relative_Name = field;
            nameBeforeKit = field;
            kitAppended = false;
            // Key and name taken from one column: the key is stored as the filtered name.
            if (same(r.PrimaryKey, r.Relative_Name))
                r.PrimaryKey = Globals::toFilteredName(r.Relative_Name);
            if (options.AddGedMatchKits && m.source == Source::GedMatch) {
                r.Relative_Name += QStringLiteral(" (") + r.PrimaryKey + QLatin1Char(')');
                kitAppended = true;
            }
            break;
        case Contact:
            r.Contact_Name = Globals::toFilteredName(field);
            break;
        case Admin:
            r.Archived_Admin = field;
            // An empty administrator names nobody: nothing is appended.
            if (!field.isEmpty() && !same(field, r.Relative_Name))
                r.Relative_Name = r.Relative_Name.trimmed() + QStringLiteral(" (") + field + QLatin1Char(')');
            break;
        case Hint:
            r.hasHint = Globals::StringToBoolean(field);
            break;
        case Email:
            r.Email = field;
            break;
        case Ethnicity:
            r.Ethnicity = r.FormatEthnicity(field);
            break;
        case Locations:
            r.Locations = field;
            break;
        case TreeLink:
            r.Family_Tree = field;
            break;
        case ProfileKey:
            r.ProfileKey = field;
            r.ProfileId = Globals::ToProfileId(field);
            break;
        case MtHaplo:
            r.Maternal_Halogroup = field;
            break;
        case Notes:
            r.Short_Note = field;
            break;
        case DnaLink:
            r.OtherLink = field;
            break;
        case YHaplo:
            r.Paternal_Halogroup = field;
            break;
        case Sex:
            r.Sex = field;
            break;
        case Surnames:
            r.Surname_List = r.FormatSurnameList(field);
            break;
        case Side:
            r.Side = Globals::ToSideCode(field);
            break;
        case TotalCMs:
            r.TotalCMS = Text::leadingNumber(field);
            break;
        case TotalSegments: {
            // A count beyond the integer range is no count: the line is bad data rather than
            // a clamped total that would overflow every later sum of segments.
            const double n = std::trunc(Text::leadingNumber(field));
            const double limit = static_cast<double>(std::numeric_limits<qint64>::max()); // 2^63
            if (!(n < limit && n >= -limit)) {
                r.ErrorMsg = QStringLiteral("FormatRelative bad data");
                return r;
            }
            r.TotalSegments = static_cast<qint64>(n);
            break;
        }
        case SecondKey:
            r.SecondaryKey = field;
            if (same(r.SecondaryKey, r.Relative_Name))
                r.SecondaryKey = Globals::toFilteredName(r.Relative_Name);
            break;
        default:
            break;
        }
    }

    // Title rows carry the column headings instead of data.
    const QString title = QStringLiteral("Title Row");
    switch (m.source) {
    case Source::M23:
        if (same(r.Relative_Name, "Name") || same(r.Relative_Name, "Display Name"))
            r.ErrorMsg = title;
        break;
    case Source::FTDNA:
        if (same(r.Email, "E-mail"))
            r.ErrorMsg = title;
        break;
    case Source::GedMatch:
        if (same(r.Relative_Name, "Name") || (kitAppended && same(nameBeforeKit, "Name")))
            r.ErrorMsg = title;
        break;
    case Source::Archived:
        if (same(r.Relative_Name, "name") || same(r.PrimaryKey, "matchid"))
            r.ErrorMsg = title;
        // A line without a total, or with a hint, is kept whatever its total.
        else if (r.TotalCMS > 0 && static_cast<double>(options.ImportCMS) > r.TotalCMS && !r.hasHint)
            r.ErrorMsg = QStringLiteral("< Minimum cMs");
        break;
    case Source::Other:
    case Source::MyHeritage:
        break;
    }
    if (r.Relative_Name.isEmpty())
        r.ErrorMsg = QStringLiteral("Name Blank");
    if (r.PrimaryKey.isEmpty())
        r.ErrorMsg = QStringLiteral("Key Blank");
    return r;
}

// A mapping failure spoils only its own line. A stop is a flag, so it cannot end up here.
Relative formatGuarded(const Mapping& m, const QString& line)
{
    try {
        return format(m, line);
    } catch (const std::exception&) {
        Relative r;
        r.ErrorMsg = QStringLiteral("FormatRelative bad data");
        return r;
    }
}

} // namespace

namespace ImportLoops {

Relative FormatRelative(const ImportJob& job, const QString& line)
{
    return formatGuarded(prepare(job), line);
}

void ImportRelatives(ImportJob& job, ImportProgress& progress)
{
    const ImportLogBatch logBatch;
    App& a = app();
    const Mapping mapping = prepare(job);
    if (mapping.pairs.isEmpty()) {
        // Said once for the template, not once for every line it cannot read.
        a.AddToLog(QStringLiteral("Bad Template"), job.CurrentTemplate.Description, App::eLogFile::Outcome);
        return;
    }
    const RelativeWriteContext context{&job.Options, job.CurrentProfile ? job.CurrentProfile->Id : -1};
    const QString typeText = QStringLiteral("Relatives");
    // Batches short enough that the user-interface thread never waits long for the
    // connection, which an open batch holds.
    ImportBatch batch(job, QStringLiteral("ImportRelatives"), 500, 200);
    QString cleaned;
    auto abort = [&] {
        batch.finish();
        a.AddToLog(QStringLiteral("Import Aborted"), cleaned, App::eLogFile::Outcome);
    };
    for (const QString& line : std::as_const(job.Lines)) {
        cleaned = line;
        cleaned.remove(QLatin1String("&amp;"), Qt::CaseInsensitive);
        if (progress.StopRequested())
            return abort();
        try {
            Relative record = formatGuarded(mapping, cleaned);
            // A stop that came while the line was mapped: the line is not stored.
            if (progress.StopRequested())
                return abort();
            if (!record.ErrorMsg.isEmpty())
                a.AddToLog(record.ErrorMsg, line, App::eLogFile::Outcome);
            else if (record.AddRelativeToDatabase(false, context) == -1)
                a.AddToLog(record.ErrorMsg, line, App::eLogFile::Outcome);
            // A stored line is logged by the writer ("Added" or "Updated").
        } catch (const std::exception&) {
            return abort();
        }
        progress.ProgressUpdate(typeText);
        if (!batch.step())
            return;
    }
    batch.finish();
}

} // namespace ImportLoops
