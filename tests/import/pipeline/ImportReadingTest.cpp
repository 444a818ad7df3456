/*
 * Follows export data from a file or a pasted page to the "~"-separated lines an import works on.
 * Csv::readFile splits the fields and joins them with "~", PageReshaping does the like for a
 * pasted page, and ShapeLines then drops the header row and applies the rewrites that belong to a
 * provider, source and import kind. Most tests go through shaped(), which passes the default site
 * addresses, so stored settings do not affect them. The last two tests cover the choice of import
 * kind and the site settings themselves.
 */
#include "support/TestSupport.h"

#include "app/CsvReader.h"
#include "import/pipeline/ImportReading.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/PageReshaping.h"

#include <QSettings>

#include <vector>

namespace {

using Globals::eImportType;
using ImportReadingStore = KinloomTest;

// Set during static initialization, before a test's SetUp has run, so they come from the defaults
// and not from stored settings.
const QString kMain = ImportReading::DefaultM23MainSite();
const QString kMember = ImportReading::DefaultM23MemberSite();

DataTemplate makeTemplate(const char* provider, const char* source, bool header = false)
{
    DataTemplate t;
    t.Provider = QLatin1String(provider);
    t.DataSource = QLatin1String(source);
    t.HasHeaderRow = header;
    return t;
}

// The lines come in by value, so ShapeLines edits a copy in place and the caller's list stays as
// it was. Kits and names are scratch lists for the GEDmatch prefixes and must be handed back
// empty. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value.
QStringList shaped(QStringList lines, const DataTemplate& t, eImportType kind)
{
    QStringList kits, names;
    ImportReading::ShapeLines(lines, t, kind, kits, names, kMain, kMember);
    EXPECT_TRUE(kits.isEmpty() && names.isEmpty()) << "the working lists are emptied";
    return lines;
}

// The macro has to expand to a string literal, since it is joined to the slash at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(KINLOOM_FIXTURES "/") + QLatin1String(name);
}

// A failed read marks the test as failed but still returns, so callers that index into the result
// check its size first.
QStringList readCsv(const QString& path)
{
    QStringList lines;
    QString error;
    EXPECT_TRUE(Csv::readFile(path, &lines, &error)) << error.toStdString();
    return lines;
}

// The cases fill this by position, so the order of the fields matters; in and out are whole line
// lists because one line can change those after it.
struct ShapeCase
{
    const char* what;
    const char* provider;
    const char* source;
    eImportType kind;
    QStringList in;
    QStringList out;
};

} // namespace

TEST(ImportReading, CompanyLineShapesBecomePlainLines)
{
    const QString profileLink = kMain + QStringLiteral("/user/?profile=");
    const QString compareLink = kMember + QStringLiteral("/tools/compare/match/?remote_id=");
    const QString comparing = QStringLiteral("Comparing Kit A1 (*First Person) and Kit B2 (Second Person)");
    // What the comparing line yields: the kit is the text before "(", the name the text inside the
    // brackets without its leading "*", each followed by "~".
    const QString prefix = QStringLiteral("A1~First Person~B2~Second Person~");
    // A rewrite needs the right source, in any letter case, and the Matches kind; the 23andMe one
    // also depends on the provider. GEDmatch lines are prefixed while exactly two kits are known:
    // three on one line give no prefix, and a second comparing line ends it for itself and all
    // that follow. In "Kit Bo" there is no bracket, so the kit is empty and the name is "Bo",
    // which gives "A1~Ann~~Bo~".
    const std::vector<ShapeCase> cases = {
        {"23andMe: comparison split at the first ' vs ', any letter case", "23andMe", "23andMe", eImportType::Matches,
         {"Maren Solvik VS Tove Lindahl~12~40117342", "Ann vs Bo vs Cy~3"},
         {"Maren Solvik~Tove Lindahl~12~40117342", "Ann~Bo vs Cy~3"}},
        {"23andMe: only the first ' / ' of a line", "DNAGedcom", "23andMe", eImportType::Matches,
         {"Ann / Bo / Cy~7"}, {"Ann~Bo / Cy~7"}},
        {"23andMe: the link prefixes leave the ids", "23andme", "23ANDME", eImportType::Matches,
         {"Tove~" + profileLink + "0c1e55a7d2b4e9f3~" + compareLink.toUpper() + "6a0d93c41be2f857"},
         {"Tove~0c1e55a7d2b4e9f3~6a0d93c41be2f857"}},
        {"23andMe: today's profile-page links are the key rule's, not the rewrite's", "23andMe", "23andMe",
         eImportType::Matches, {"Maren~https://you.23andme.com/profile/f28319181678b705/~"},
         {"Maren~https://you.23andme.com/profile/f28319181678b705/~"}},
        {"23andMe source from another provider: no rewrite", "529andYou", "23andMe", eImportType::Matches,
         {"Ann vs Bo~1"}, {"Ann vs Bo~1"}},
        {"23andMe relatives: no rewrite", "DNAGedcom", "23andMe", eImportType::Relatives, {"Ann vs Bo / Cy~1"},
         {"Ann vs Bo / Cy~1"}},
        {"GEDmatch: lines before the kits stay, the kit line and the later ones get the kits", "GedMatch", "GedMatch",
         eImportType::Matches, {"Some heading", comparing, "12~5000~9000~3.2"},
         {"Some heading", prefix + comparing, prefix + "12~5000~9000~3.2"}},
        {"GEDmatch: a lower-case kit line, source in another case", "GedMatch Tier 1", "gedmatch", eImportType::Matches,
         {"comparing kit A1 (*First Person) AND KIT B2 (Second Person)", "1~2"},
         {prefix + "comparing kit A1 (*First Person) AND KIT B2 (Second Person)", prefix + "1~2"}},
        {"GEDmatch: three kits prefix nothing", "GedMatch", "GedMatch", eImportType::Matches,
         {comparing + " and Kit C3 (Third)", "1~2"}, {comparing + " and Kit C3 (Third)", "1~2"}},
        {"GEDmatch: a second kit line stops the prefixes from there on", "GedMatch", "GedMatch", eImportType::Matches,
         {comparing, "1~2", "Comparing Kit C3 (Third) and Kit D4 (Fourth)", "3~4"},
         {prefix + comparing, prefix + "1~2", "Comparing Kit C3 (Third) and Kit D4 (Fourth)", "3~4"}},
        {"GEDmatch: a part without '(' gives an empty kit", "GedMatch", "GedMatch", eImportType::Matches,
         {"Comparing Kit A1 (Ann) and Kit Bo", "1~2"},
         {"A1~Ann~~Bo~Comparing Kit A1 (Ann) and Kit Bo", "A1~Ann~~Bo~1~2"}},
        {"GEDmatch without a kit line: unchanged", "DNAGedcom", "GedMatch", eImportType::Matches,
         {"~Tove Lindahl~12~40117342~52790011~14.3~612~QX4829173"},
         {"~Tove Lindahl~12~40117342~52790011~14.3~612~QX4829173"}},
        {"GEDmatch triangulations: no rewrite", "GedMatch Tier 1", "GedMatch", eImportType::Triangulations,
         {comparing}, {comparing}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shaped(c.in, makeTemplate(c.provider, c.source), c.kind), c.out);
    }
}

TEST(ImportReading, TheHeaderRowIsDroppedWhenTheTemplateHasOne)
{
    // The header contains " vs " itself, so it would come out split like a data line if it were
    // not dropped.
    const DataTemplate withHeader = makeTemplate("DNAGedcom", "23andMe", true);
    EXPECT_EQ(shaped({"Comparison vs Title~Chromosome", "Ann vs Bo~1"}, withHeader, eImportType::Matches),
              QStringList({"Ann~Bo~1"}));
    EXPECT_EQ(shaped({"Title"}, withHeader, eImportType::Relatives), QStringList())
        << "a file of only its header row leaves no line";
    // With the header flag set and no lines at all there is nothing to drop, and the result is
    // just empty.
    EXPECT_EQ(shaped({}, withHeader, eImportType::ICWs), QStringList());
    EXPECT_EQ(shaped({"Name~Kit", "Ann~A1"}, makeTemplate("Pedigree Thief", "MyHeritage"), eImportType::ICWs),
              QStringList({"Name~Kit", "Ann~A1"}))
        << "no header flag: the first line stays";
}

TEST(ImportReading, RealExportsKeepTheirFieldsThroughReadingAndShaping)
{
    // 23andMe's own download: every field quoted, a comma inside the surnames, empty
    // trailing columns, today's profile links left for the key rule.
    const QStringList aggregate =
        shaped(readCsv(fixture("templates/23andme_aggregate.csv")), makeTemplate("23andMe", "23andMe", true),
               eImportType::Matches);
    // Fatal, because at(0) below would be out of range on an empty list.
    ASSERT_EQ(aggregate.size(), 2);
    const QStringList first = aggregate.at(0).split(QLatin1Char('~'));
    // Thirty fields, so index 29 is the last one; it is empty, which shows that trailing empty
    // columns survive both reading and shaping.
    ASSERT_EQ(first.size(), 30);
    EXPECT_EQ(first.at(0), QStringLiteral("Maren Solvik"));
    EXPECT_EQ(first.at(8), QStringLiteral("https://you.23andme.com/profile/f28319181678b705/"));
    // The comma stays in the field because "~" has taken over as the separator.
    EXPECT_EQ(first.at(20), QStringLiteral("Solvik, Brandt"));
    EXPECT_EQ(first.at(29), QString());

    // The companion tool's FIA file: the comparison becomes the two names.
    EXPECT_EQ(shaped(readCsv(fixture("templates/dnagedcom_23andme_fia.csv")), makeTemplate("DNAGedcom", "23andMe", true),
                     eImportType::Matches),
              QStringList({"Maren Solvik~Tove Lindahl~12~40117342~52790011~14.27~3817~f28319181678b705~6a0d93c41be2f857",
                           "Maren Solvik~Tove Lindahl~X~120551210~131020998~9.81~2206~f28319181678b705~6a0d93c41be2f857"}));

    // A quoted name with commas in a GEDmatch-source CSV is not taken for anything.
    EXPECT_EQ(shaped(readCsv(fixture("templates/dnagedcom_gedmatch_segments.csv")),
                     makeTemplate("DNAGedcom", "GedMatch", true), eImportType::Matches),
              QStringList({"~Tove Lindahl~12~40117342~52790011~14.3~612~QX4829173",
                           "~*Erling~23~120551210~131020998~9.8~431~HK0018842"}));
}

TEST_F(ImportReadingStore, LineEndsAndAByteOrderMarkReadAlike)
{
    const QByteArray header = "Name,Match Name,Chromosome,Start,End,cM,SNPs";
    // The quoted name must stay one field despite its two commas, and the comma that ends the
    // first row stands for an empty seventh field, hence the final "~" expected below.
    const QByteArray rows[] = {"Maren Solvik,\"Haugen, Jr., Erling\",X,120551210,131020998,9.81,", "A,B,7,1,2,3,4"};
    const QStringList expected = {"Maren Solvik~Haugen, Jr., Erling~X~120551210~131020998~9.81~", "A~B~7~1~2~3~4"};
    const struct
    {
        const char* what;
        // The start goes before the header row, the end after each of the three rows. A lone CR
        // has to end a line as well, or the file would read as a single row.
        QByteArray start, end;
    } variants[] = {{"CR LF", "", "\r\n"}, {"LF", "", "\n"}, {"CR", "", "\r"}, {"BOM and CR LF", "\xEF\xBB\xBF", "\r\n"}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.what);
        // Each variant writes the same path again, so a read sees the current variant's bytes.
        const QString path = home() + QStringLiteral("/export.csv");
        writeFile(path, v.start + header + v.end + rows[0] + v.end + rows[1] + v.end);
        EXPECT_EQ(shaped(readCsv(path), makeTemplate("FTDNA", "FTDNA", true), eImportType::Matches), expected);
    }
}

TEST(ImportReading, APastedOneToOnePageGetsBothKitsOnEveryLine)
{
    // Two stages: Reshape turns the page text into "~" lines, then ShapeLines finds the comparing
    // line and puts both kits in front of it and the later ones.
    const PageReshaping::Result pasted =
        PageReshaping::Reshape(readFile(fixture("pipeline/reading/gedmatch_one_to_one_page.txt")), QStringLiteral("GedMatch"));
    const QStringList lines = shaped(pasted.lines, makeTemplate("GedMatch", "GedMatch"), eImportType::Matches);
    // The paste's final line break gives a last, empty line of its own.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    const QString kits = QStringLiteral("QX4829173~Maren~HK0018842~Erling Haugen~");
    EXPECT_TRUE(lines.at(0).startsWith(kits + QStringLiteral("Comparing Kit")));
    EXPECT_TRUE(lines.at(1).startsWith(kits + QStringLiteral("Chr~")));
    // The data rows are the lines the built-in template's column map is checked against.
    const QStringList expected = readFile(fixture("templates/gedmatch_one_to_one.txt")).split('\n', Qt::SkipEmptyParts);
    // Skips the comparing line and the titles and takes the two data rows. The expected file
    // already carries the kit prefix, so whole lines are compared.
    EXPECT_EQ(lines.mid(2, 2), expected);
}

TEST(ImportReading, ImportKindsFollowTheTargetTable)
{
    // The table name is matched in any letter case but otherwise exactly: the plural "Ahnentafels"
    // and a trailing space both give None.
    const struct
    {
        const char* table;
        eImportType kind;
    } cases[] = {
        {"DNA Segments", eImportType::Matches}, {"DNA MATCHES", eImportType::Matches},
        {"relatives", eImportType::Relatives},  {"Triangulations", eImportType::Triangulations},
        {"ICWs", eImportType::ICWs},            {"Ahnentafel", eImportType::Ahnentafels},
        {"Ahnentafels", eImportType::None},     {"", eImportType::None},
        {"DNA Segments ", eImportType::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportReading::ImportTypeFor(QLatin1String(c.table)), c.kind) << c.table;
}

TEST_F(ImportReadingStore, TheSiteSettingsHaveDefaultsAndIgnoreATrailingSlash)
{
    // Both defaults are checked before anything is stored; after the setting below, the member
    // site would differ.
    EXPECT_EQ(ImportReading::M23MainSite(), QStringLiteral("https://www.23andme.com"));
    EXPECT_EQ(ImportReading::M23MemberSite(), QStringLiteral("https://you.23andme.com"));
    {
        // The block ends the QSettings object, whose destructor writes pending changes, before the
        // site is read back.
        QSettings settings;
        settings.setValue(QStringLiteral("M23MemberSite"), QStringLiteral("https://members.example.org/"));
    }
    const QString member = ImportReading::M23MemberSite();
    EXPECT_EQ(member, QStringLiteral("https://members.example.org"));
    // The link prefix is the site followed by "/tools/compare/match/?remote_id=", so a slash kept
    // at the end of the site would double and the link would not match. With it removed, only
    // "abc" is left of the link.
    EXPECT_EQ(ImportReading::Rewrite23andMeLine(
                  QStringLiteral("x~https://members.example.org/tools/compare/match/?remote_id=abc"), kMain, member),
              QStringLiteral("x~abc"));
}
