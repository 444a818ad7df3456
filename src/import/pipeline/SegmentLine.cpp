#include "import/pipeline/SegmentImport.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "import/pipeline/ImportFields.h"
#include "import/pipeline/ImportJob.h"
#include "import/templates/TemplateLine.h"
#include "records/FalsePositive.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"


namespace {

// The 23andMe member site: the key of a profile address is the id behind "/profile/", the
// relative's compare address the id behind the compare page's query.
const QString kProfilePrefix = QStringLiteral("https://you.23andme.com/profile/");
const QString kComparePrefix = QStringLiteral("https://you.23andme.com/tools/compare/match/?remote_id=");

// What a chromosome can hold, entry i for chromosome i + 1 and the last for X. Positions:
// the longest of the chromosome in the three reference builds in use (36, 37, 38), rounded
// up to whole megabases (App::ChrSize is a drawing scale and falls short for several).
// Centimorgans: the sex-averaged map length with a quarter more, so that every company's
// map fits.
constexpr double kMaxPosition[23] = {250, 244, 200, 192, 182, 172, 160, 147, 142, 136, 136, 134,
                                     116, 108, 103, 91,  84,  81,  64,  65,  49,  52,  157};
constexpr double kMaxCMs[23] = {352, 330, 281, 268, 263, 243, 234, 210, 208, 227, 198, 219,
                                158, 150, 177, 168, 161, 148, 135, 136, 79,  93,  246};

// A segment no chromosome can hold: its start not below its end, a negative position, or
// a position or length beyond the chromosome. The chromosome is 1 to 23.
bool implausible(const Match& m)
{
    const qsizetype i = m.Chr - 1;
    return m.Start_Point < 0 || m.Start_Point >= m.End_Point || m.End_Point > kMaxPosition[i] || m.cMS < 0 ||
           m.cMS > kMaxCMs[i];
}

// The field codes a segment line honours.
enum Code : qint64 {
    Key = 8, Key2 = 9, Name = 10, Name2 = 11, Chr = 12, Start = 13, End = 14, CMs = 15, SNPs = 16, Side = 17,
    Email = 31, Locations = 33, TreeLink = 34, M23Url = 43, M23Sharing = 44, MtHaplo = 37, Notes = 38, YHaplo = 40,
    Sex = 41, Surnames = 42, RelativeSide = 47, TotalCMs = 48, TotalSegments = 49,
};

bool honoured(qint64 code)
{
    switch (code) {
    case Key: case Key2: case Name: case Name2: case Chr: case Start: case End: case CMs: case SNPs: case Side:
    case Email: case Locations: case TreeLink: case M23Url: case M23Sharing: case MtHaplo: case Notes: case YHaplo:
    case Sex: case Surnames: case RelativeSide: case TotalCMs: case TotalSegments:
        return true;
    default:
        return false;
    }
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutFirst(QString text, const QString& part)
{
    const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.remove(at, part.size());
    return text;
}

// The source code of the job's source name, from the job's copy of the source list.
qint64 sourceCode(const ImportJob& job)
{
    for (const Sources& s : job.SourceList)
        if (same(s.Name, job.MatchSource))
            return s.SourceCode;
    return -1;
}

// The rules of the job's snapshot; a job without one has no false-positive regions, but
// its positions are still converted by its own source list.
std::shared_ptr<const FalsePositiveSnapshot> rulesOf(const ImportJob& job)
{
    if (job.FalsePositives)
        return job.FalsePositives;
    return std::make_shared<const FalsePositiveSnapshot>(QVector<FalsePositive>{}, job.SourceList);
}

// The key rule of codes 8 and 9 for the job's source.
void applyKey(Match& m, const ImportJob& job, bool second, const QString& value)
{
    QString& own = second ? m.MatchKey2 : m.MatchKey1;
    if (same(job.MatchSource, QStringLiteral("MyHeritage"))) {
        // The 77-character id names the tester's kit, a "-" and the match's kit.
        if (value.size() == 77) {
            m.MatchKey1 = value.left(38);
            m.MatchKey2 = value.right(38);
        } else {
            own = value;
        }
    } else if (same(job.MatchSource, QStringLiteral("23andMe"))) {
        own = withoutFirst(withoutFirst(value, kProfilePrefix), QStringLiteral("/"));
        if (!second)
            m.RelativeData.Family_Tree = own;
    } else {
        own = value;
    }
}

// The name rule of codes 10 and 11: the key read from the same column is filtered too.
void applyName(Match& m, bool second, const QString& value, bool addKit)
{
    QString& key = second ? m.MatchKey2 : m.MatchKey1;
    QString& name = second ? m.RelativeName2 : m.RelativeName1;
    name = Globals::toFilteredName(value);
    if (same(key, value))
        key = name;
    if (addKit)
        name += QStringLiteral(" (") + key + QLatin1Char(')');
}

// Applies one pair of the column map; False when the template names a column below 1.
bool apply(Match& m, const ImportJob& job, const FalsePositiveSnapshot& rules, qint64 code, qint64 column,
           const QStringList& fields)
{
    if (!honoured(code))
        return true;
    if (column < 1)
        return false;
    const QString value = ImportFields::At(fields, column);
    Relative& r = m.RelativeData;
    const bool gedMatchKit = job.Options.AddGedMatchKits && m.MatchSource == 3;
    switch (code) {
    case Key: applyKey(m, job, false, value); return true;
    case Key2: applyKey(m, job, true, value); return true;
    case Name: applyName(m, false, value, gedMatchKit); return true;
    case Name2: applyName(m, true, value, gedMatchKit); return true;
    case Chr:
        m.Chr = same(value, QStringLiteral("X")) ? 23 : Text::leadingInteger(value);
        if (m.Chr == 98)
            m.Chr = 23;
        return true;
    case Start: m.Start_Point = rules.BasePairValue(job.MatchSource, Text::leadingNumber(value)); return true;
    case End: m.End_Point = rules.BasePairValue(job.MatchSource, Text::leadingNumber(value)); return true;
    case CMs: m.cMS = Text::leadingNumber(value); return true;
    case SNPs: m.SNPs = Text::leadingInteger(value); return true;
    case Side:
        if (!value.isEmpty())
            m.Side = value.left(1).toUpper();
        if (m.Side != QLatin1String("M") && m.Side != QLatin1String("P") && m.Side != QLatin1String("B"))
            m.Side = QStringLiteral("?");
        return true;
    default:
        break;
    }
    // Every code below carries relative data.
    m.RelativeDataChanged = true;
    switch (code) {
    case Email: r.Email = value; break;
    case Locations: r.Locations = value; break;
    case TreeLink: r.Family_Tree = value; break;
    case MtHaplo: r.Maternal_Halogroup = value; break;
    case Notes: r.Notes = value; break;
    case YHaplo: r.Paternal_Halogroup = value; break;
    case Sex: r.Sex = value; break;
    case Surnames: r.Surname_List = r.FormatSurnameList(value); break;
    case RelativeSide: r.Side = value; break;
    case TotalCMs: r.TotalCMS = Text::leadingNumber(value); break;
    case TotalSegments: r.TotalSegments = Text::leadingInteger(value); break;
    case M23Url: r.M23_URL = withoutFirst(value, kComparePrefix); break;
    case M23Sharing: r.Set23andMeSharing(value); break;
    default: break;
    }
    return true;
}

// The profile that owns the kit key at the job's source: its id and name, or -1 and "".
// False when the keys could not be read.
bool findProfile(const QString& key, const QString& sourceName, qint64* id, QString* name)
{
    *id = -1;
    name->clear();
    DbError e;
    QueryResult r = Rows::query(QStringLiteral("Select ProfileId from ProfileKeys where lower(ProfileKey) = lower(?) and "
                                               "lower(SourceName) = lower(?) Order By Id"),
                                {key, sourceName}, &e);
    if (e.failed() || r.failed())
        return false;
    if (!r.hasRows())
        return true;
    *id = r.rows->integer(QStringLiteral("ProfileId"));
    *name = Globals::ToProfileName(*id);
    return true;
}

} // namespace

namespace SegmentImport {

// The lines of a file repeat their kits, so each kit key's profile is looked up once
// per import, like the rest of what the import reads of the profiles before it starts.
void SegmentLineReader::findSide(const QString& key, qint64* id, QString* name) const
{
    const auto it = m_profiles.constFind(key);
    if (it != m_profiles.cend()) {
        *id = it->first;
        *name = it->second;
        return;
    }
    if (findProfile(key, m_job.MatchSource, id, name))
        m_profiles.insert(key, {*id, *name});
}

void SegmentLineReader::resolveSides(Match& m) const
{
    const ImportJob& job = m_job;
    if (job.UseCurrentProfile) {
        const Profile& p = *job.CurrentProfile;
        m.ProfileId = m.ProfileId1 = p.Id;
        m.ProfileName = m.ProfileName1 = p.ProfileName;
        // The line names only the match; the tester is the current profile.
        m.MatchKey2 = m.MatchKey1;
        m.RelativeName2 = m.RelativeName1;
        for (const ProfileKey& k : p.ProfileKeys) {
            if (same(k.SourceName, job.MatchSource)) {
                m.MatchKey1 = k.ProfileKey;
                m.RelativeName1 = p.ProfileName;
                break;
            }
        }
        m.ProfileId2 = -1;
        return;
    }
    findSide(m.MatchKey1, &m.ProfileId1, &m.ProfileName1);
    findSide(m.MatchKey2, &m.ProfileId2, &m.ProfileName2);
}

} // namespace SegmentImport

namespace {

void checkCriteria(Match& m, const ImportJob& job, const FalsePositiveSnapshot& rules)
{
    const UserOptions& o = job.Options;
    if (m.cMS < static_cast<double>(o.ImportCMS))
        m.ErrorMsg = QStringLiteral("< Minimum cMs");
    if (m.Chr == 23 && m.cMS < static_cast<double>(o.ImportXCMS))
        m.ErrorMsg = QStringLiteral("< Minimum X cMs");
    if (m.SNPs > 0 && m.SNPs < o.ImportSNPs)
        m.ErrorMsg = QStringLiteral("< Minimum SNPs");
    if (!o.ImportFalsePositives) {
        for (const qint64 profile : {m.ProfileId1, m.ProfileId2})
            if (profile >= 0 && rules.isFalsePositive(m.Chr, profile, m.Start_Point, m.End_Point))
                m.ErrorMsg = QStringLiteral("False Positive Region");
    }
}

} // namespace

namespace SegmentImport {

Match FormatMatch(const ImportJob& job, const QString& line)
{
    return SegmentLineReader(job).read(line);
}

SegmentLineReader::SegmentLineReader(const ImportJob& job)
    : m_job(job), m_pairs(InputColumns::numericPairs(job.CurrentTemplate.InputColumns)), m_source(sourceCode(job)),
      m_rules(rulesOf(job))
{
}

Match SegmentLineReader::read(const QString& line) const
{
    const ImportJob& job = m_job;
    Match m;
    try {
        QStringList fields = ImportFields::Split(Globals::RemoveDoubleSpaces(line));
        if (fields.size() < job.ImportMinimumColumnCount) {
            m.ErrorMsg = QStringLiteral("Too few columns");
            return m;
        }
        for (QString& f : fields)
            f = Globals::RemoveDoubleSpaces(f);

        m.MatchSource = m_source;
        m.RelativeData.DataSource = m.MatchSource;
        m.ErrorMsg.clear();
        m.isHidden = false; // Date_Added is the moment the record was made, that is now

        if (m_pairs.isEmpty()) {
            m.ErrorMsg = QStringLiteral("Bad Template");
            return m;
        }
        for (const auto& [code, column] : m_pairs) {
            if (!apply(m, job, *m_rules, code, column, fields)) {
                m.ErrorMsg = QStringLiteral("Bad Template");
                return m;
            }
        }

        if (m.Chr < 1 || m.Chr > 23)
            m.ErrorMsg = QStringLiteral("Invalid Chromosome");
        if (m.End_Point == 0)
            m.ErrorMsg = QStringLiteral("End Point Missing");
        else if (m.ErrorMsg.isEmpty() && implausible(m))
            m.ErrorMsg = QStringLiteral("Invalid Start/End Point");
        if (m.MatchKey1.isEmpty() && m.MatchKey2.isEmpty())
            m.ErrorMsg = QStringLiteral("Key fields blank");
        if (!m.ErrorMsg.isEmpty())
            return m;

        // Without a profile the segment would belong to nobody and vanish unreported.
        if (job.UseCurrentProfile && (!job.CurrentProfile || job.CurrentProfile->Id < 1)) {
            m.ErrorMsg = QStringLiteral("No profile selected");
            return m;
        }
        resolveSides(m);
        checkCriteria(m, job, *m_rules);
    } catch (...) {
        m.ErrorMsg = QStringLiteral("FormatMatch bad data");
    }
    return m;
}

} // namespace SegmentImport
