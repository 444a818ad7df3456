// The built-in lookup tables of the application object and their loaders.

#include "app/App.h"
#include "app/RowSet.h"
#include "gate/Yield.h"

namespace {

// One row of the field catalogue, kept as plain numbers and pointers so that the table can be
// constexpr; InitializeStaticArrays turns the texts into QStrings as Latin-1, so a text added here
// has to stay within that character set.
struct CatalogueRow
{
    // Not unique, since 50 stands twice, so a search by key alone can meet either of those two
    // rows.
    qint64 key;
    // Not unique either: "Relative Key" stands under the codes 1, 8, 18 and 20, and the data type
    // in record tells them apart.
    const char* name;
    const char* record;
    // A second data type that offers the same field, or an empty text when there is none. "Email",
    // for example, belongs to "Relatives" and is offered for "DNA Segments" as well.
    const char* record2;
    bool required;
};

// The field codes are what templates store; the order is the order the template editor
// lists them in. Code 50 stands twice on purpose ("Secondary Key" and "User Defined").
constexpr CatalogueRow kCatalogue[] = {
    {1, "Relative Key", "Ahnentafel", "", true},
    {2, "Ahnentafel Sequence", "Ahnentafel", "", true},
    {3, "Ancestor Full Name", "Ahnentafel", "", false},
    {51, "Ancestor Given Name", "Ahnentafel", "", false},
    {52, "Ancestor Surname", "Ahnentafel", "", false},
    {4, "Ancestor Birth", "Ahnentafel", "", false},
    {6, "Ancestor Birth Place", "Ahnentafel", "", false},
    {5, "Ancestor Death", "Ahnentafel", "", false},
    {7, "Ancestor Death Place", "Ahnentafel", "", false},
    {8, "Relative Key", "DNA Segments", "", true},
    {9, "Relative Key 2", "DNA Segments", "", true},
    {10, "Relative Name", "DNA Segments", "", true},
    {11, "Relative Name 2", "DNA Segments", "", true},
    {12, "Chromosome", "DNA Segments", "", true},
    {13, "Start Point", "DNA Segments", "", true},
    {14, "End Point", "DNA Segments", "", true},
    {15, "cMs", "DNA Segments", "", true},
    {16, "SNPs", "DNA Segments", "", false},
    {17, "Side", "DNA Segments", "", false},
    {18, "Relative Key", "ICWs", "", true},
    {19, "Relative Key 2", "ICWs", "", true},
    {20, "Relative Key", "Triangulations", "", true},
    {21, "Relative Key 2", "Triangulations", "", true},
    {22, "Chromosome", "Triangulations", "", true},
    {23, "Start Point", "Triangulations", "", true},
    {24, "End Point", "Triangulations", "", true},
    {25, "cMs", "Triangulations", "", true},
    {36, "Profile Key", "Relatives", "", true},
    {26, "Primary Key", "Relatives", "", true},
    {50, "Secondary Key", "Relatives", "", false},
    {27, "Relative Name", "Relatives", "", true},
    {28, "Contact Name", "Relatives", "", false},
    {31, "Email", "Relatives", "DNA Segments", false},
    {32, "Ethnicity", "Relatives", "", false},
    {33, "Family Locations", "Relatives", "DNA Segments", false},
    {34, "Family Tree Link", "Relatives", "DNA Segments", false},
    {37, "Maternal Haplogroup", "Relatives", "DNA Segments", false},
    {40, "Paternal Haplogroup", "Relatives", "DNA Segments", false},
    {38, "Notes", "Relatives", "DNA Segments", false},
    {39, "DNA Profile Link", "Relatives", "", false},
    {41, "Sex", "Relatives", "DNA Segments", false},
    {42, "Surnames", "Relatives", "DNA Segments", false},
    {47, "Side", "Relatives", "", false},
    {48, "Total cMs", "Relatives", "DNA Segments", false},
    {49, "Total Segments", "Relatives", "DNA Segments", false},
    {50, "User Defined", "Relatives", "", false},
};

constexpr const char* kProviders[] = {
    "23andMe",         "529andYou",   "ArchivedDNA", "DNAGedcom", "FTDNA", "GedMatch",
    "GedMatch Tier 1", "Old 23andMe", "MyHeritage",  "Pedigree Thief",
};

// One built-in source. The three semicolon lists stay single texts here and are split by the
// Sources constructor: ".csv;Paste" becomes two entries, while "" becomes an empty list.
struct SourceRow
{
    // The code stored with a source and its segments. Sources::AddToDatabase finds a source's row
    // by it, so changing the code of an existing entry would add a second row instead of updating
    // the first.
    qint64 code;
    const char* name;
    const char* shortName;
    // Written as 0xRRGGBB without an alpha byte, which QColor::fromRgb ignores: 0x055705 gives red
    // 5, green 87, blue 5, fully opaque.
    QRgb colour;
    const char* inputType;
    const char* dataType;
    const char* profileLocation;
    bool includeRelativeData;
    bool divideBasePairs;
};

// Every built-in source is NoDelete. "Combined" (code 0) takes the application's black.
constexpr SourceRow kSources[] = {
    {0, "Combined", "*", 0x000000, "", "", "", true, false},
    {1, "23andMe", "23", 0x055705, ".csv;Paste", "Relatives;DNA Segments", "Use Current Profile;Find Profile in File",
     true, true},
    {2, "FTDNA", "FT", 0x7E0303, ".csv", "Relatives;DNA Segments;ICWs", "Use Current Profile;Not Applicable", false,
     true},
    {3, "GedMatch", "GM", 0x8526DE, ".csv;Paste", "Ahnentafel;Relatives;DNA Segments;Triangulations",
     "Use Current Profile;Find Profile in File;Not Applicable", true, true},
    {4, "CoA", "CoA", 0x055705, ".csv", "DNA Segments", "Use Current Profile", true, false},
    {5, "Archived", "An", 0x945819, ".csv", "Ahnentafel;Relatives;ICWs", "Use Current Profile;Not Applicable", false,
     false},
    {6, "MyHeritage", "MH", 0x80FF00, ".csv;Paste", "Ahnentafel;Relatives;DNA Segments;ICWs;Triangulations",
     "Use Current Profile;Find Profile in File;Not Applicable", false, true},
};

// Palette entries 1 to 18; entry 0 is the application's black.
constexpr QRgb kPalette[] = {
    0x7DE2E2, 0x25C5C5, 0x3A9494, 0x0C8080, 0x123686, 0x698FE7, 0x3966CF, 0xFFBA31, 0xBF994B,
    0xFFCB64, 0xA65410, 0xFF8E31, 0xA62E2E, 0xFF8D8D, 0xFFC0C0, 0xBFAA7F, 0xFFD98D, 0xFFEAC0,
};

// A default region in base pairs. One chromosome may have several rows, as 2 and 15 do, so chr is
// no key.
struct RegionRow
{
    qint64 chr;
    double start; // base pairs
    double end;
};

// Centromeres and other regions of poor coverage; chromosome X has none.
constexpr RegionRow kRegions[] = {
    {3, 89392096, 95019980},    {4, 48694599, 52401027},    {5, 45793062, 50501672},    {6, 58276111, 63405808},
    {7, 57399776, 61385229},    {8, 43186096, 48105627},    {10, 38779433, 42104979},   {11, 51382454, 56400162},
    {12, 33199289, 36514518},   {13, 13500000, 18400000},   {14, 13600000, 19100000},   {15, 14100000, 18400000},
    {16, 34375290, 45007538},   {17, 22066299, 23203917},   {18, 15365878, 17315223},   {19, 24354405, 32455280},
    {20, 25678968, 29267954},   {21, 9935312, 13290191},    {22, 9600000, 16300000},    {1, 118434520, 153401108},
    {2, 85304243, 99558013},    {2, 132695025, 141442636},  {2, 192352906, 198110229},  {8, 10428647, 13469693},
    {9, 38293483, 72605261},    {10, 44555093, 53240188},   {15, 20060673, 25145260},   {15, 27115823, 30295750},
    {16, 19393906, 24031556},   {17, 59518083, 64970531},   {17, 77186666, 78417478},   {21, 16344186, 19375168},
    {22, 16051881, 25095451},
};

} // namespace

// Fills the five lists from the constant tables above. It works in memory alone: the database is
// neither read nor written here, and anything added to these lists since the last run is dropped.
void App::InitializeStaticArrays()
{
    // Each list is emptied first, so File > New can run this again.
    DefaultColors.clear();
    // Black has to go in first, so that the palette colours land on the indexes 1 to 18 that
    // GetColor and RandomGen count on.
    DefaultColors << ColorBlack;
    for (QRgb c : kPalette)
        DefaultColors << QColor::fromRgb(c);

    FalsePositiveDefault.clear();
    // The FalsePositive constructor divides by a million, so 89392096 is held as 89.392096. Both
    // -1 arguments mark a default that belongs to no profile and has no stored row.
    for (const RegionRow& r : kRegions)
        FalsePositiveDefault << FalsePositive(r.chr, -1, r.start, r.end, -1);

    ImportItems.clear();
    // The fourth argument is the source, left empty because these fields are offered for every
    // source; record2 comes after it, unlike the order in CatalogueRow.
    for (const CatalogueRow& r : kCatalogue)
        ImportItems << ImportItem(r.key, QString::fromLatin1(r.name), QString::fromLatin1(r.record), QString(),
                                  QString::fromLatin1(r.record2), r.required);

    ProviderList.clear();
    for (const char* name : kProviders)
        ProviderList << Providers(QString::fromLatin1(name), true);

    SourceList.clear();
    // The true before divideBasePairs is the noDelete argument. SaveSources relies on it to tell
    // the built-in sources from the others.
    for (const SourceRow& r : kSources)
        SourceList << Sources(r.code, QString::fromLatin1(r.name), QString::fromLatin1(r.shortName),
                              r.code == 0 ? ColorBlack : QColor::fromRgb(r.colour), QString::fromLatin1(r.inputType),
                              QString::fromLatin1(r.dataType), QString::fromLatin1(r.profileLocation),
                              r.includeRelativeData, true, r.divideBasePairs);
}

// Maps a generation or palette index to a colour without ever reading outside the list. With the
// 19 default entries, 0 is black, 18 is the last palette colour, and 19 gives black again.
QColor App::GetColor(qint64 index) const
{
    // Callers pass a generation number, which is -1 for a group missing from the pedigree.
    if (index < 0 || index >= DefaultColors.size())
        return ColorBlack;
    return DefaultColors.at(index);
}

// Draws a palette index for GetColor and also leaves it in RandomNumber, where the last draw can
// be read again.
qint64 App::RandomGen()
{
    // The generator is made and seeded at the first draw and then kept, so later draws continue
    // one sequence.
    if (!Randomizer)
        Randomizer = std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded());
    // The upper bound is exclusive, so the result lies between 2 and 18, the last index of the
    // palette. A colour added to kPalette is not drawn until this bound is raised too.
    RandomNumber = Randomizer->bounded(2, 19); // 0 (black) and 1 are never drawn
    return RandomNumber;
}

// Replaces the list with the stored regions of all profiles; each entry keeps its ProfileId, so
// choosing those of one profile is left to the reader of the list.
void App::LoadFalsePositives()
{
    // Emptied before the query, so a load that gets no rows leaves an empty list and not the
    // regions of an earlier load.
    FalsePositives.clear();
    // No row set: an empty table, no database, closing, or a failure already reported.
    auto rows = GetData(QStringLiteral("Select * from FalsePositiveSegments"));
    if (!rows)
        return;
    // The row set already stands on its first row, so the end is tested before each read and
    // next() comes last.
    for (; !rows->eof(); rows->next()) {
        // Stored in megabases; the constructor takes base pairs.
        FalsePositives << FalsePositive(rows->integer(QStringLiteral("Chr")), rows->integer(QStringLiteral("ProfileId")),
                                        rows->real(QStringLiteral("Start_Point")) * 1000000.0,
                                        rows->real(QStringLiteral("End_Point")) * 1000000.0,
                                        rows->integer(QStringLiteral("Id")));
        Yield::maybe();
    }
}

// Brings the table of sources in line with the list. A source without a row is inserted with its
// colour; an existing row is rewritten only for a NoDelete source, so a stored source of the
// user's own stays as it is.
void App::SaveSources()
{
    // The size is read again at every step: the yield may let the list change.
    for (qsizetype i = 0; i < SourceList.size(); ++i) {
        // A reference and not a copy: AddToDatabase gives a source that has code -1 its new code,
        // and that code has to end up in the list.
        Sources& s = SourceList[i];
        // A built-in source follows its definition but keeps a colour the user gave it.
        s.AddToDatabase(false, s.NoDelete);
        // The reference s must not be used after this call, because a change to the list may move
        // its elements.
        Yield::maybe();
    }
}
