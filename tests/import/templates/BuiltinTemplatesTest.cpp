/*
 * Checks the built-in import templates as a list, as parsed records, as database rows and as
 * column maps run on sample exports. The last check starts from the table of samples: a template
 * line is found by its description and parsed, the fixture is turned into "~"-separated data
 * lines, and the map picks fields out of them for comparison with hand-written values.
 * Descriptions tie the parts together, since samples, template lines and stored rows are matched
 * by them, so renaming a template means changing its sample and the expected list too. Nothing is
 * shared between the tests but constant data, and two of them use the application fixture.
 */
#include "support/TestSupport.h"

#include "app/CsvReader.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateLine.h"
#include "import/templates/TemplateWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using BuiltinStore = KinloomTest;

// Field codes of the import field catalogue, by the data type that uses them.
enum Field : qint64 {
    // The underlying type is the one Row uses for its keys and numericPairs() for its codes, so an
    // enumerator can stand in a sample row or be compared with a parsed code without a cast.
    AhnKey = 1, AhnSeq = 2, Birth = 4, Death = 5, BirthPlace = 6, DeathPlace = 7, Given = 51, Surname = 52,
    Key = 8, Key2 = 9, Name = 10, Name2 = 11, Chr = 12, Start = 13, End = 14, CMs = 15, SNPs = 16,
    IcwKey = 18, IcwKey2 = 19,
    TriKey = 20, TriKey2 = 21, TriChr = 22, TriStart = 23, TriEnd = 24, TriCMs = 25,
    RelKey = 26, RelName = 27, Contact = 28, Admin = 29, Hint = 30, Email = 31, Ethnicity = 32, Locations = 33,
    TreeLink = 34, MtHaplo = 37, Notes = 38, DnaLink = 39, YHaplo = 40, Sex = 41, Surnames = 42, TotalCMs = 48,
    TotalSegments = 49,
};

using Row = std::map<qint64, QString>;

// One export layout a built-in template reads, with what each mapped field should receive.
struct Sample
{
    // Must equal the third field of a template line character for character. Two samples may name
    // the same template when it is tried on two layouts, as the Chromosome Browser File is.
    const char* description; // the built-in template
    // The extension decides how importLines() reads it: ".csv" goes through the CSV reader,
    // anything else is split at line breaks.
    const char* fixture;     // under templates/: a CSV file, or (".txt") pasted lines as the import gets them
    // Compared with the template's own flag and used for nothing else; whether a line is dropped
    // depends on the template.
    bool hasHeaderRow;       // the layout starts with a title line
    // These are the values a correct reading would give, also where the map gives something else.
    // A mapped field that is blank in the export must still be listed with "", because the set of
    // codes is compared too.
    std::vector<Row> rows;   // the right value of every mapped field, one entry per data line
    // Exact in both directions: a code listed here has to differ in at least one row, and a code
    // not listed has to match in every row.
    std::set<qint64> misread = {}; // fields the map takes from a wrong column of this layout
    // When set, rows stays empty and just the column counts are tested.
    bool tooFewColumns = false;    // the layout lacks columns the map needs
};

// Objects at namespace scope in one source file are initialised in the order of their definition.
// These strings must therefore stay above the row tables, which copy them while being built.
const QString kMaren = QStringLiteral("f28319181678b705");
const QString kTove = QStringLiteral("6a0d93c41be2f857");
const QString kAncTove = QStringLiteral("9A71C2E4-0F3B-4C55-A1D2-33E4F5061728");
const QString kAncHaugen = QStringLiteral("2B55D0A8-7C6E-4F10-9B2A-1C3D4E5F6071");
const QString kMhTove = QStringLiteral("D-7C0D9F21-5A3B-4E66-8D10-2F4A6B8C0E12");
const QString kMhErling = QStringLiteral("D-19E2A4C6-8B0D-4F13-9A57-6C8E0A2B4D61");
const QString kMhJonas = QStringLiteral("D-55B0C2E4-6A8C-4E0F-8B1D-3F5A7C9E1B23");
// Ends in a hyphen because the samples append a match's id to it: kMhTester + kMhTove gives the
// joined key that the MyHeritage list and segment rows expect.
const QString kMhTester = QStringLiteral("D-3A5C7E9B-1D2F-4A6C-8E0B-2D4F6A8C0E13-");

// Shared by the two FIA templates, whose fixtures differ but must yield the same fields. The
// chromosome is expected as "X", not as a number, since mapped() trims a value and converts
// nothing.
const std::vector<Row> kFiaRows = {
    {{Key, kMaren}, {Key2, kTove}, {Name, "Maren Solvik"}, {Name2, "Tove Lindahl"}, {Chr, "12"},
     {Start, "40117342"}, {End, "52790011"}, {CMs, "14.27"}, {SNPs, "3817"}},
    {{Key, kMaren}, {Key2, kTove}, {Name, "Maren Solvik"}, {Name2, "Tove Lindahl"}, {Chr, "X"},
     {Start, "120551210"}, {End, "131020998"}, {CMs, "9.81"}, {SNPs, "2206"}},
};

// Shared by the two one-to-one templates, which also read the same fixture, so a change to that
// paste affects both samples.
const std::vector<Row> kOneToOneRows = {
    {{Key, "QX4829173"}, {Name, "Maren"}, {Key2, "HK0018842"}, {Name2, "Erling Haugen"}, {Chr, "12"},
     {Start, "40117342"}, {End, "52790011"}, {CMs, "14.3"}, {SNPs, "1612"}},
    {{Key, "QX4829173"}, {Name, "Maren"}, {Key2, "HK0018842"}, {Name2, "Erling Haugen"}, {Chr, "3"},
     {Start, "150023775"}, {End, "159300104"}, {CMs, "7.2"}, {SNPs, "890"}},
};

// Follows the order of the built-in list, with one extra entry: 29 samples cover 28 templates
// because the Chromosome Browser File appears in a classic and a newer layout. Two codes may be
// fed from one column, as with RelKey and TreeLink in the RF sample, which both expect the same
// id. To add a template, add its sample here, or the count at the end of the last test fails.
const Sample kSamples[] = {
    {"Aggregate Download", "23andme_aggregate.csv", true,
     {{{Name, "Maren Solvik"}, {Chr, "7"}, {Start, "103639565"}, {End, "126948065"}, {CMs, "32.44"}, {SNPs, "4952"},
       {Key, "https://you.23andme.com/profile/" + kMaren + "/"}, {Sex, "Female"}, {MtHaplo, "H1a"}, {YHaplo, ""},
       {Surnames, "Solvik, Brandt"}, {Locations, "Norway"}, {TreeLink, ""}},
      // A relative without segment data: the five segment columns are empty.
      {{Name, "Jonas Hedlund"}, {Chr, ""}, {Start, ""}, {End, ""}, {CMs, ""}, {SNPs, ""},
       {Key, "https://you.23andme.com/profile/0c1e55a7d2b4e9f3/"}, {Sex, "Male"}, {MtHaplo, "U5b1b1"},
       {YHaplo, "R-U106"}, {Surnames, ""}, {Locations, ""}, {TreeLink, ""}}}},
    {"Load FIA Matches with Profile Id as Key", "529andyou.csv", true, kFiaRows},
    {"1: 23andMe: Load RF file", "dnagedcom_23andme_rf.csv", true,
     {{{RelName, "Tove Lindahl"}, {Sex, "Female"}, {TotalSegments, "4"}, {Ethnicity, "Scandinavian"},
       {Surnames, "Lindahl, Solvik"}, {Locations, "Hordaland"}, {DnaLink, "1a2b3c4d5e6f7081"}, {RelKey, kTove},
       {TreeLink, kTove}},
      {{RelName, "Erling Vik"}, {Sex, "Male"}, {TotalSegments, "1"}, {Ethnicity, "Norwegian"}, {Surnames, ""},
       {Locations, ""}, {DnaLink, "9f8e7d6c5b4a3021"}, {RelKey, "3e1f0a9b8c7d6e5f"}, {TreeLink, "3e1f0a9b8c7d6e5f"}}}},
    {"2: 23andMe: Load FIA file", "dnagedcom_23andme_fia.csv", true, kFiaRows},
    {"1: Ancestry Matches", "dnagedcom_ancestry_matches.csv", true,
     {{{RelKey, "9A71C2E4-..."}, {DnaLink, "9A71C2E4-..."}, {RelName, "Tove Lindahl"}, {Admin, "Tove Lindahl"},
       {TotalCMs, "88.5"}, {TotalSegments, "5"}, {Hint, "TRUE"}, {Notes, "wrote 2019"},
       {TreeLink, "https://example.org/tree/1"}, {Ethnicity, "Scandinavia 80%"}},
      {{RelKey, "2B55D0A8-..."}, {DnaLink, "2B55D0A8-..."}, {RelName, "K. Haugen"}, {Admin, "Erling Vik"},
       {TotalCMs, "21"}, {TotalSegments, "1"}, {Hint, "FALSE"}, {Notes, ""}, {TreeLink, ""}, {Ethnicity, ""}}}},
    {"2: Ancestry ICWs (Optional)", "dnagedcom_ancestry_icw.csv", true,
     {{{IcwKey, kAncTove}, {IcwKey2, kAncHaugen}}, {{IcwKey, kAncHaugen}, {IcwKey2, kAncTove}}}},
    {"3: Ancestry Ancestors (Optional)", "dnagedcom_ancestry_ancestors.csv", false,
     {{{AhnKey, kAncTove}, {Surname, "Lindahl"}, {Given, "Anders Olof"}, {Birth, "1889"}, {Death, "1960"},
       {BirthPlace, "Voss"}, {DeathPlace, "Bergen"}, {AhnSeq, "2"}},
      {{AhnKey, kAncTove}, {Surname, "Haugland"}, {Given, "Kari"}, {Birth, "1893"}, {Death, "1971"},
       {BirthPlace, "Voss"}, {DeathPlace, "Voss"}, {AhnSeq, "3"}}}},
    {"1: FTDNA Family Finder Matches File", "dnagedcom_ftdna_matches.csv", true,
     {{{Email, "tove.l@example.org"}, {Surnames, "Lindahl / Solvik"}, {YHaplo, ""}, {MtHaplo, "H5"},
       {RelKey, "1839022"}, {RelName, "Tove Lindahl"}},
      {{Email, ""}, {Surnames, "Haugen"}, {YHaplo, "I-M253"}, {MtHaplo, ""}, {RelKey, "2716070"},
       {RelName, "Erling Haugen"}}}},
    {"2: FTDNA Chromosome Browser File", "dnagedcom_ftdna_chromosome.csv", true,
     {{{Name, "Tove Lindahl"}, {Chr, "12"}, {Start, "40117342"}, {End, "52790011"}, {CMs, "14.27"}, {SNPs, "3817"},
       {Key, "1839022"}},
      {{Name, "Haugen, Jr., Erling"}, {Chr, "23"}, {Start, "120551210"}, {End, "131020998"}, {CMs, "9.81"},
       {SNPs, "2206"}, {Key, "2716070"}}}},
    {"3: FTDNA ICW File", "dnagedcom_ftdna_icw.csv", true,
     {{{IcwKey, "1839022"}, {IcwKey2, "2716070"}}, {{IcwKey, "2716070"}, {IcwKey2, "1839022"}}}},
    {"4. Family Finder Trees", "dnagedcom_ftdna_trees.csv", true,
     {{{AhnKey, "1839022"}, {Surname, "Lindahl"}, {Given, "Tove"}, {Birth, "1961"}, {Death, ""},
       {BirthPlace, "Bergen"}, {DeathPlace, ""}, {AhnSeq, "1"}},
      {{AhnKey, "1839022"}, {Surname, "Lindahl"}, {Given, "Anders Olof"}, {Birth, "1932"}, {Death, "2004"},
       {BirthPlace, "Voss"}, {DeathPlace, "Bergen"}, {AhnSeq, "2"}}}},
    {"1. GedMatch Matches (Relative Data)", "dnagedcom_gedmatch_matches.csv", true,
     {{{Email, "tove.l@example.org"}, {YHaplo, ""}, {MtHaplo, "H5"}, {RelKey, "QX4829173"}, {Notes, ""},
       {RelName, "Tove Lindahl"}},
      {{Email, ""}, {YHaplo, "I-M253"}, {MtHaplo, ""}, {RelKey, "HK0018842"}, {Notes, "alias of E. Haugen"},
       {RelName, "*Erling"}}}},
    {"2. GedMatch Chromosome Browser Data", "dnagedcom_gedmatch_segments.csv", true,
     {{{Name, "Tove Lindahl"}, {Chr, "12"}, {Start, "40117342"}, {End, "52790011"}, {CMs, "14.3"}, {SNPs, "612"},
       {Key, "QX4829173"}},
      {{Name, "*Erling"}, {Chr, "23"}, {Start, "120551210"}, {End, "131020998"}, {CMs, "9.8"}, {SNPs, "431"},
       {Key, "HK0018842"}}}},
    // The match list as downloaded today: the map expects e-mail, surnames and haplogroups
    // three columns further on, and total cM one further on, than they stand.
    {"1: Create Relative Records via the Family Finder Matches File", "ftdna_matches_2023.csv", true,
     {{{RelKey, "Tove Lindahl"}, {RelName, "Tove Lindahl"}, {TotalCMs, "61.61"}, {Email, ""},
       {Surnames, "Lindahl (Norway) / Solvik / Haugland"}, {YHaplo, ""}, {MtHaplo, "H5"}, {Notes, ""}},
      {{RelKey, "Haugen, Jr., Erling"}, {RelName, "Haugen, Jr., Erling"}, {TotalCMs, "21.13"}, {Email, ""},
       {Surnames, ""}, {YHaplo, "I-M253"}, {MtHaplo, ""}, {Notes, "wrote twice, no answer"}}},
     {TotalCMs, Email, Surnames, YHaplo, MtHaplo, Notes}},
    {"2: Import Chromosome Browser data via the Chromosome Browser File", "ftdna_chromosome_classic.csv", true,
     {{{Key, "Tove Lindahl"}, {Name, "Tove Lindahl"}, {Chr, "12"}, {Start, "40117342"}, {End, "52790011"},
       {CMs, "14.269812"}, {SNPs, "3817"}},
      {{Key, "Haugen, Jr., Erling"}, {Name, "Haugen, Jr., Erling"}, {Chr, "X"}, {Start, "120551210"},
       {End, "131020998"}, {CMs, "9.813304"}, {SNPs, "2206"}}}},
    // Today's download has lost the tester's column.
    {"2: Import Chromosome Browser data via the Chromosome Browser File", "ftdna_chromosome_2023.csv", true, {}, {},
     true},
    {"MyHeritage ICWs", "pedigreethief_myheritage_icw.csv", true,
     {{{IcwKey, kMhTove}, {IcwKey2, kMhErling}}, {{IcwKey, kMhErling}, {IcwKey2, kMhTove}}}},
    {"MyHeritage Triangulations", "pedigreethief_myheritage_triangulations.csv", true,
     {{{TriKey, kMhTove}, {TriKey2, kMhErling}, {TriChr, "12"}, {TriCMs, "14.3"}, {TriStart, "40117342"},
       {TriEnd, "52790011"}},
      {{TriKey, kMhTove}, {TriKey2, kMhJonas}, {TriChr, "12"}, {TriCMs, "11.2"}, {TriStart, "41200000"},
       {TriEnd, "50990000"}}}},
    // The example rows give the total (61.6, 21.1) before the largest segment (27.1, 11.0),
    // so column 6 holds the largest segment.
    {"1: One-To-Many DNA Comparison Results", "gedmatch_one_to_many.txt", false,
     {{{RelKey, "QX4829173"}, {RelName, "Tove Lindahl"}, {Email, "tove.l@example.org"}, {TotalCMs, "61.6"}},
      {{RelKey, "HK0018842"}, {RelName, "*Erling"}, {Email, "e.haugen@example.org"}, {TotalCMs, "21.1"}}},
     {TotalCMs}},
    {"2: Autosomal 1-to-1 Comparison", "gedmatch_one_to_one.txt", false, kOneToOneRows},
    {"3: People Who Match Both Kits (ICW)", "pedigreethief_gedmatch_icw.csv", true,
     {{{IcwKey, "QX4829173"}, {IcwKey2, "HK0018842"}}, {{IcwKey, "HK0018842"}, {IcwKey2, "RB7730261"}}}},
    // In the order of the segment search's CSV, column 1 is the tester's own kit and the
    // match's kit stands in column 2.
    {"1: Segment Search (Tier 1)", "gedmatch_tier1_segment_search.txt", false,
     {{{Key, "HK0018842"}, {Chr, "12"}, {Start, "40117342"}, {End, "52790011"}, {CMs, "14.3"}, {SNPs, "612"},
       {Name, "*Erling"}, {Sex, "M"}, {Email, "e.haugen@example.org"}},
      {{Key, "RB7730261"}, {Chr, "X"}, {Start, "120551210"}, {End, "131020998"}, {CMs, "9.8"}, {SNPs, "431"},
       {Name, "Tove Lindahl"}, {Sex, "F"}, {Email, "tove.l@example.org"}}},
     {Key}},
    {"2: Triangulation (Tier 1)", "gedmatch_tier1_triangulation.txt", false,
     {{{TriChr, "12"}, {TriKey, "QX4829173"}, {TriKey2, "HK0018842"}, {TriStart, "40117342"}, {TriEnd, "52790011"},
       {TriCMs, "14.3"}},
      {{TriChr, "12"}, {TriKey, "QX4829173"}, {TriKey2, "RB7730261"}, {TriStart, "41200000"}, {TriEnd, "50990000"},
       {TriCMs, "11.2"}}}},
    {"3: Autosomal One-to-One Comparison (Optional)", "gedmatch_one_to_one.txt", false, kOneToOneRows},
    {"4: One-To-Many DNA Comparison Result (Optional)", "gedmatch_tier1_one_to_many.txt", false,
     {{{RelKey, "QX4829173"}, {RelName, "Tove Lindahl"}, {Email, "tove.l@example.org"}, {TotalCMs, "61.6"}},
      {{RelKey, "HK0018842"}, {RelName, "*Erling"}, {Email, "e.haugen@example.org"}, {TotalCMs, "21.1"}}}},
    {"3. MyHeritage ICW Data", "dnagedcom_myheritage_icw.csv", true,
     {{{IcwKey, kMhTove}, {IcwKey2, kMhErling}}, {{IcwKey, kMhErling}, {IcwKey2, kMhJonas}}}},
    {"4. MyHeritage Triangulation Data", "dnagedcom_myheritage_triangulations.csv", true,
     {{{TriKey, kMhTove}, {TriKey2, kMhErling}, {TriChr, "12"}, {TriCMs, "14.3"}, {TriStart, "40117342"},
       {TriEnd, "52790011"}},
      {{TriKey, kMhTove}, {TriKey2, kMhJonas}, {TriChr, "7"}, {TriCMs, "9.4"}, {TriStart, "88110200"},
       {TriEnd, "97301554"}}}},
    {"1. MyHeritage Relative List", "myheritage_matches.csv", true,
     {{{RelKey, kMhTester + kMhTove}, {RelName, "Tove Lindahl"}, {Contact, "Tove Lindahl"}, {TotalCMs, "250.3"},
       {TotalSegments, "9"}, {DnaLink, "https://www.myheritage.com/dna/match/..."},
       {TreeLink, "https://www.myheritage.com/..."}, {Surnames, "Lindahl, Solvik, Haugland"}},
      {{RelKey, kMhTester + kMhErling}, {RelName, "Erling Haugen"}, {Contact, "Kari Haugen"}, {TotalCMs, "21.1"},
       {TotalSegments, "1"}, {DnaLink, "https://www.myheritage.com/dna/match/..."}, {TreeLink, ""},
       {Surnames, ""}}}},
    {"2. MyHeritage DNA Segments", "myheritage_segments.csv", true,
     {{{Key, kMhTester + kMhTove}, {Key2, kMhTester + kMhTove}, {Name, "Maren Solvik"}, {Name2, "Tove Lindahl"},
       {Chr, "12"}, {Start, "40117342"}, {End, "52790011"}, {CMs, "14.3"}, {SNPs, "5120"}},
      {{Key, kMhTester + kMhErling}, {Key2, kMhTester + kMhErling}, {Name, "Maren Solvik"}, {Name2, "Erling Haugen"},
       {Chr, "3"}, {Start, "150023775"}, {End, "159300104"}, {CMs, "7.2"}, {SNPs, "2790"}}}},
};

QString descriptionOf(const QString& line)
{
    // Sections count from 0, so start and end 2 pick the third field alone: "P|S|D|.csv" gives
    // "D". A line with fewer fields gives an empty string.
    return line.section(QLatin1Char('|'), 2, 2);
}

// The lines the template's readers get from a sample: read as the import reads a file or
// takes a paste, without the header row when the template says there is one, and for
// 23andMe segment files with the first " / " and the first " vs " turned into separators.
QStringList importLines(const Sample& s, const DataTemplate& t)
{
    // KINLOOM_FIXTURES has to expand to a string literal, because it is joined to "/templates/" at
    // compile time.
    const QString path = QStringLiteral(KINLOOM_FIXTURES "/templates/") + QString::fromUtf8(s.fixture);
    QStringList lines;
    if (path.endsWith(QLatin1String(".csv"))) {
        QString error;
        // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns
        // a list. After a read error the function goes on with whatever lines it has, and the
        // caller's own checks on the lines follow.
        EXPECT_TRUE(Csv::readFile(path, &lines, &error)) << error.toStdString();
    } else {
        // Empty parts are skipped so that the line break at the end of a paste does not count as
        // one more data line, which would upset the comparison with the number of sample rows.
        lines = readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Goes by the template's flag, not the sample's, so the data is cut as that template asks. The
    // emptiness test is needed because removeFirst() must not be called on an empty list.
    if (t.HasHeaderRow && !lines.isEmpty())
        lines.removeFirst();
    // Table, source and provider must all fit. Elsewhere the same characters are data: the FTDNA
    // match list expects the surnames "Lindahl / Solvik" to arrive whole.
    const bool rewrite = t.DatabaseTable == QLatin1String("DNA Segments") && t.DataSource == QLatin1String("23andMe")
                         && (t.Provider == QLatin1String("23andMe") || t.Provider == QLatin1String("DNAGedcom"));
    if (rewrite) {
        // Each separator is looked for once per line, " / " before " vs ", in any letter case. "A
        // vs B~12" becomes "A~B~12": the replacement adds a column and moves what follows one
        // place on, and the map's column numbers are applied after that shift. Further occurrences
        // in the line stay as text.
        for (QString& line : lines)
            for (const QLatin1String separator : {QLatin1String(" / "), QLatin1String(" vs ")}) {
                // indexOf() gives -1 when the separator is missing, and such a line keeps its
                // columns; position 0 is a valid hit, hence the test for at least 0.
                const qsizetype at = line.indexOf(separator, 0, Qt::CaseInsensitive);
                if (at >= 0)
                    line.replace(at, separator.size(), QLatin1Char('~'));
            }
    }
    return lines;
}

// What the column map gives each field from one line: later pairs overwrite earlier ones;
// blanks around a field are the import's to trim.
Row mapped(const QString& line, const QString& map)
{
    // Empty parts are kept here, unlike in the splitting of a paste, because a column is found by
    // position: "a~~c" has three columns and the second is blank.
    const QStringList fields = line.split(QLatin1Char('~'));
    Row out;
    // Map columns count from 1 and list positions from 0, so "18:6" takes fields.at(5). An
    // unreadable column parses as 0 and a short line may end before the wanted column. In both
    // cases the code is left out of the row rather than set to blank, which the comparison of
    // codes then shows.
    for (const auto& [code, column] : InputColumns::numericPairs(map))
        if (column >= 1 && column <= fields.size())
            out[code] = fields.at(column - 1).trimmed();
    return out;
}

// Drops the values so that the codes can be compared on their own. That reveals a field the map
// fills but the sample does not list, as well as one that is listed but never filled.
std::set<qint64> keysOf(const Row& row)
{
    std::set<qint64> out;
    for (const auto& [code, value] : row)
        out.insert(code);
    return out;
}

} // namespace

// The switch may only remove lines, never reorder or reword the rest, and the two lists are
// compared whole to prove it.
TEST(BuiltinTemplates, ArchivedLinesOnlyWithTheDeltaSwitch)
{
    const QStringList on = BuiltinTemplates::Lines(true);
    const QStringList off = BuiltinTemplates::Lines(false);
    // Fatal, because the fixed positions used further down mean something only while these totals
    // hold: 28 lines, less the three archived ones, leaves 25.
    ASSERT_EQ(on.size(), 28);
    ASSERT_EQ(off.size(), 25);

    QStringList descriptions;
    for (const QString& line : on)
        descriptions << descriptionOf(line);
    // Order and spelling both count, including the mixture of "1:" and "1." prefixes. The samples
    // and the database query find templates by exactly these texts.
    EXPECT_EQ(descriptions,
              QStringList({"Aggregate Download", "Load FIA Matches with Profile Id as Key", "1: 23andMe: Load RF file",
                           "2: 23andMe: Load FIA file", "1: Ancestry Matches", "2: Ancestry ICWs (Optional)",
                           "3: Ancestry Ancestors (Optional)", "1: FTDNA Family Finder Matches File",
                           "2: FTDNA Chromosome Browser File", "3: FTDNA ICW File", "4. Family Finder Trees",
                           "1. GedMatch Matches (Relative Data)", "2. GedMatch Chromosome Browser Data",
                           "1: Create Relative Records via the Family Finder Matches File",
                           "2: Import Chromosome Browser data via the Chromosome Browser File", "MyHeritage ICWs",
                           "MyHeritage Triangulations", "1: One-To-Many DNA Comparison Results",
                           "2: Autosomal 1-to-1 Comparison", "3: People Who Match Both Kits (ICW)",
                           "1: Segment Search (Tier 1)", "2: Triangulation (Tier 1)",
                           "3: Autosomal One-to-One Comparison (Optional)",
                           "4: One-To-Many DNA Comparison Result (Optional)", "3. MyHeritage ICW Data",
                           "4. MyHeritage Triangulation Data", "1. MyHeritage Relative List",
                           "2. MyHeritage DNA Segments"}));

    const QString ftdna = QStringLiteral("1: FTDNA Family Finder Matches File");
    // Returns the position from 0, or -1 if the description is missing, so a lost line fails the
    // expectations below instead of reading past the end.
    const auto indexIn = [&](const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i)
            if (descriptionOf(lines.at(i)) == ftdna)
                return i;
        return -1;
    };
    // The three archived lines stand at positions 4 to 6, directly before this one, so leaving
    // them out moves it from 7 to 4.
    EXPECT_EQ(indexIn(on), 7);
    EXPECT_EQ(indexIn(off), 4);

    // Without the switch the list is the same less the three archived lines.
    QStringList archived;
    QStringList rest;
    // The conditional expression names one of the two lists itself, not a copy, so the line is
    // appended to it. Both lists keep the original order, which the comparisons below rely on.
    for (const QString& line : on)
        (line.section(QLatin1Char('|'), 1, 1) == QLatin1String("Archived") ? archived : rest) << line;
    // Also proves that the archived lines stand together: mid(4, 3) takes positions 4, 5 and 6.
    EXPECT_EQ(archived, on.mid(4, 3));
    EXPECT_EQ(off, rest);
}

// Runs on the longer list, which contains the shorter one, so one pass covers both settings of the
// switch. The fixture is needed for the field catalogue in app().
TEST_F(BuiltinStore, EveryLineIsAWellFormedTemplate)
{
    const QSet<QString> inputTypes{".csv", "Paste"};
    const QSet<QString> tables{"DNA Segments", "Relatives", "Triangulations", "ICWs", "Ahnentafel"};
    const QSet<QString> locations{"Use Current Profile", "Find Profile in File", "Not Applicable"};
    QSet<QString> descriptions;
    for (const QString& line : BuiltinTemplates::Lines(true)) {
        SCOPED_TRACE(line.toStdString());
        // Both this and the parse are fatal: without a parsed template there is nothing to
        // dereference in the checks that follow.
        ASSERT_TRUE(TemplateLines::split(line, TemplateLines::LineFields));
        const std::optional<DataTemplate> t = TemplateLines::fromLine(line);
        ASSERT_TRUE(t);
        // Parsing and writing must give back the very same text, so a line cannot hold a form that
        // the writer would spell differently, such as "true" for the flag.
        EXPECT_EQ(TemplateLines::toLine(*t), line);
        EXPECT_TRUE(inputTypes.contains(t->InputType));
        EXPECT_TRUE(tables.contains(t->DatabaseTable));
        EXPECT_TRUE(locations.contains(t->ProfileLocation));
        // Needed beside the parsed flag because a field such as "Yes" reads as false without any
        // error.
        EXPECT_TRUE(line.endsWith(QLatin1String("|True")) || line.endsWith(QLatin1String("|False")));
        // Pasted lines begin with data. A set flag would make the first match of a paste disappear
        // as if it were a title line.
        if (t->InputType == QLatin1String("Paste")) {
            EXPECT_FALSE(t->HasHeaderRow);
        }
        // Any one of the three being empty is enough to fail.
        EXPECT_FALSE(t->Provider.isEmpty() || t->DataSource.isEmpty() || t->Instructions.isEmpty());
        EXPECT_EQ(TemplateLines::instructionsToLine(t->Instructions), t->Instructions) << "breaks are written as ~";
        // Descriptions serve as lookup keys in the other tests, so a duplicate would hide one
        // template behind another. The test must come before the insertion, or a line would find
        // itself.
        EXPECT_FALSE(descriptions.contains(t->Description));
        descriptions << t->Description;

        // Every pair reads back as written, and names a catalogue field of the template's
        // data type (29 and 30 are the relatives import's own).
        EXPECT_EQ(InputColumns::join(InputColumns::pairs(t->InputColumns)), t->InputColumns);
        // The comparison above already rules out malformed pieces, since pairs() drops a piece
        // without exactly two parts and join() drops columns not above zero.
        for (const auto& [code, column] : InputColumns::numericPairs(t->InputColumns)) {
            // Still needed after the comparison above: a column written "0.5" survives join() but
            // reads as 0, which is no column.
            EXPECT_GE(column, 1);
            // These two codes skip the catalogue lookup, so they are tied to the one template
            // allowed to use them.
            if (code == Admin || code == Hint) {
                EXPECT_EQ(t->Description, "1: Ancestry Matches");
                continue;
            }
            // A catalogue entry can serve two data types, so a match in either Record or Record2
            // is enough. A code that exists but belongs to another data type still fails.
            const bool known = std::any_of(app().ImportItems.cbegin(), app().ImportItems.cend(), [&](const ImportItem& i) {
                return i.Key == code && (i.Record == t->DatabaseTable || i.Record2 == t->DatabaseTable);
            });
            EXPECT_TRUE(known) << "code " << code;
        }
    }
}

TEST_F(BuiltinStore, EveryLineIsStoredByTheWriter)
{
    ASSERT_TRUE(openDatabase());
    const QStringList lines = BuiltinTemplates::Lines(true);
    // The second round stores lines that are already there. The count must stay at 28 instead of
    // growing to 56, so storing a template again may not add a row.
    for (int round = 0; round < 2; ++round)
        for (const QString& line : lines)
            Globals::AddTemplateToDatabase(line);
    // A dialog raised while storing would mean that a line was refused or questioned; the
    // collected texts are printed to show which.
    EXPECT_TRUE(dialogsSeam.messages.isEmpty()) << dialogsSeam.texts().join('\n').toStdString();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 28);

    for (const QString& line : lines) {
        // The lookup by description finds the right row only because descriptions are unique. The
        // query result is a temporary that lives until the whole declaration is done, so it is
        // still valid while the constructor reads from it.
        const DataTemplate stored(app()
                                      .GetData(QStringLiteral("SELECT * FROM Templates WHERE Description = ?"),
                                               {descriptionOf(line)})
                                      .get());
        // Comparing whole lines covers the nine fields at once. Line breaks are written as "~", so
        // the comparison holds whether the instructions are stored with breaks or with tildes.
        EXPECT_EQ(TemplateLines::toLine(stored), line);
    }
}

// Runs each sample through its template's map and demands the right value in every field, except
// where the sample records a misreading. The recorded cases are pinned down as firmly as the
// correct ones, so a changed map shows up either way.
TEST(BuiltinTemplates, EachColumnMapReadsItsExportFormat)
{
    const QStringList lines = BuiltinTemplates::Lines(true);
    QSet<QString> covered;
    for (const Sample& s : kSamples) {
        // Names the fixture as well as the template, because the description alone does not tell
        // two layouts of one template apart.
        SCOPED_TRACE(std::string(s.description) + " reading " + s.fixture);
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const QString& l) { return descriptionOf(l) == QLatin1String(s.description); });
        // Must come before the iterator is dereferenced; a misspelt description in a sample stops
        // the test here.
        ASSERT_NE(line, lines.cend());
        const DataTemplate t = *TemplateLines::fromLine(*line);
        // A set, so that two samples of one template count once and the total can be compared with
        // the number of lines.
        covered << t.Description;
        EXPECT_EQ(t.HasHeaderRow, s.hasHeaderRow);

        const QStringList data = importLines(s, t);
        // The highest column in the map: "18:6;19:7" needs seven columns, although it uses just
        // two of them.
        const qint64 minimum = InputColumns::minimumColumnCount(t.InputColumns);
        // Such a sample has no expected rows, so it must leave the loop before the number of rows
        // is compared.
        if (s.tooFewColumns) {
            // Without at least one line the loop below would check nothing and pass.
            ASSERT_FALSE(data.isEmpty());
            for (const QString& l : data)
                EXPECT_LT(l.split(QLatin1Char('~')).size(), minimum) << l.toStdString();
            continue;
        }
        // Fatal because data.at() is indexed by the sample's rows below. The cast avoids comparing
        // a signed with an unsigned count.
        ASSERT_EQ(data.size(), static_cast<qsizetype>(s.rows.size()));
        // Collected over all lines of the sample, because a wrong column can agree with the right
        // value by chance, for instance when both are blank. One line that differs is enough.
        std::set<qint64> wrong;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            const QString& l = data.at(static_cast<qsizetype>(i));
            EXPECT_GE(l.split(QLatin1Char('~')).size(), minimum) << l.toStdString();
            const Row got = mapped(l, t.InputColumns);
            const Row& right = s.rows[i];
            EXPECT_EQ(keysOf(got), keysOf(right)) << "every mapped field is checked";
            for (const auto& [code, value] : right) {
                const auto it = got.find(code);
                // A missing code has already been reported by the comparison of codes, so it is
                // skipped here rather than dereferencing the end iterator.
                if (it == got.end())
                    continue;
                // A listed code never fails on a single line; a difference is noted, and the
                // verdict falls after the last line.
                if (s.misread.count(code)) {
                    if (it->second != value)
                        wrong.insert(code);
                    continue;
                }
                EXPECT_EQ(it->second, value) << "field " << code << " of data line " << i + 1;
            }
        }
        // Just listed codes can enter the set, so the two differ only when a listed code was right
        // on every line. If the map of the one-to-many template were changed to read the total,
        // the set would be empty against {TotalCMs}, and the code would have to be taken out of
        // the sample.
        EXPECT_EQ(wrong, s.misread) << "the map now reads a field of this layout it used to misread";
    }
    EXPECT_EQ(covered.size(), lines.size()) << "every built-in template has a sample";
}
