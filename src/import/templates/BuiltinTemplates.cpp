/*
 * Holds a fixed table of import templates and turns it into text lines, one template per line,
 * with the fields separated by bars. The table is constant and private to this source, so the one
 * function outside the inner namespace is the way to its content. A call walks the table from top
 * to bottom, drops the archived templates if the caller's switch is off, and joins the nine fields
 * of each remaining entry in a fixed order. Nothing is kept between calls, so no set-up is needed
 * and the order of calls does not matter.
 */
#include "import/templates/BuiltinTemplates.h"

namespace BuiltinTemplates {

namespace {

// One template, filled by position from the braces in the table. All nine members have the same
// type, so two values written in the wrong order still compile and simply end up in each other's
// field. The order here must therefore agree with every table entry; the order in the joined line
// is set separately in Lines, so a new field needs a change in all three places. The pointers
// refer to string literals, which live as long as the program, so nothing is freed.
struct Builtin
{
    // First field of the joined line. Entries of one provider are not all next to each other:
    // DNAGedcom has a long run near the top and two more entries, for MyHeritage, close to the
    // end. Code that groups by provider cannot rely on a change of value to mark a finished group.
    const char* provider;
    // Besides being output, this value decides whether an entry can be left out: the exact text
    // "Archived", capital letter included, marks those that depend on the switch. Changing that
    // word in an entry, or in the test in Lines, but not in both, would keep the entry in the list
    // even with the switch off.
    const char* dataSource;
    // The leading number is plain text that nothing here sorts by or checks; the table order alone
    // sets the list order. It follows the loading order the instructions ask for, and can run
    // across providers: for MyHeritage data, the MyHeritage provider has 1 and 2, and DNAGedcom
    // goes on with 3 and 4.
    const char* description;
    // Either ".csv" or "Paste" in this table. Every "Paste" entry has "False" as its header flag,
    // while the ".csv" entries have "True" except the Ancestry ancestors file, whose instructions
    // say it has no header row. The flag therefore cannot be derived from this field alone.
    const char* inputType;
    // One of "Relatives", "DNA Segments", "ICWs", "Triangulations" or "Ahnentafel". It goes
    // together with the left-hand numbers of inputColumns, so changing the table name of an entry
    // means revisiting its column pairs too.
    const char* databaseTable;
    // Two marks in a row, "~~", give an empty line. The marks and the names in braces, such as
    // {kit}, are passed on unchanged by Lines, so turning them into something else is left to the
    // reader of the line. Long texts are split into adjacent literals that the compiler joins
    // without adding anything, so the space between two words has to stay inside one of the
    // pieces.
    const char* instructions; // "~" for every line break; never a "|"
    // One of three texts. The "DNA Segments" entries show how it ties in with inputColumns: those
    // with "Find Profile in File" have a pair starting with 9, such as "9:3", and those with "Use
    // Current Profile" have none. Change the two together.
    const char* profileLocation;
    // Number pairs "left:right" separated by ";". The left number belongs to the target table and
    // the right one varies with the input: each "ICWs" entry has 18 and 19 on the left, but one
    // reads "18:1;19:4" and another "18:6;19:7". A left number occurs once per entry, while a
    // right one may repeat, as in "8:1;9:1", and the pairs need not be in ascending order.
    const char* inputColumns;
    // The text "True" or "False" rather than a bool, since it is joined into the line like the
    // other fields. It is the last field, so no bar follows it.
    const char* hasHeaderRow;
};

// In list order. The three "Archived" lines are the fifth to seventh; they are left out
// when the Delta switch is off.
const Builtin kLines[] = {
    {"23andMe", "23andMe", "Aggregate Download", ".csv", "DNA Segments",
     "This loads the KLN Relative and DNA Segment data from the 23andMe DNA Relatives download, one line for every "
     "shared segment.~~On the 23andMe site:~1. Open DNA Relatives.~2. Scroll to the end of the list of matches and "
     "click 'Download aggregate data'.~3. Save the file when the download is ready.~~On KLN import:~Select the "
     "downloaded file named {name}_relatives_download.csv.",
     "Use Current Profile", "8:9;10:1;12:3;13:4;14:5;15:6;16:7;33:22;34:30;37:19;40:20;41:10;42:21", "True"},
    {"529andYou", "23andMe", "Load FIA Matches with Profile Id as Key", ".csv", "DNA Segments",
     "On 529andYou Tab:~~1. Select ALL from Show matches of~2. Shift-Click Download CSV~3. When asked select file "
     "named 529andYou_{date}.csv",
     "Find Profile in File", "8:8;9:9;10:1;11:2;12:3;13:4;14:5;15:6;16:7", "True"},
    {"DNAGedcom", "23andMe", "1: 23andMe: Load RF file", ".csv", "Relatives",
     "This imports Relative data like surnames and locations.  The DNAGedcom client writes this file each time it "
     "gathers the matches of a 23andMe profile.  Load it before the FIA file so that the segments find their "
     "relatives.~~On KLN import: ~Select the file named {user}_{profile}_23andMe_RF.csv in the DNAGedcom folder.",
     "Use Current Profile", "26:28;27:1;32:13;33:15;34:28;39:27;41:2;42:14;49:8", "True"},
    {"DNAGedcom", "23andMe", "2: 23andMe: Load FIA file", ".csv", "DNA Segments",
     "This imports DNA Segment data.  The DNAGedcom client writes this Family Inheritance: Advanced file together "
     "with the RF file; load the RF file first.  The profile is found through its 23andMe profile id, so the "
     "profile needs its 23andMe key.~~On KLN import: ~Select the file named {user}_{profile}_23andMe_FIA.csv in the "
     "DNAGedcom folder.",
     "Find Profile in File", "8:8;9:9;10:1;11:2;12:3;13:4;14:5;15:6;16:7", "True"},
    {"DNAGedcom", "Archived", "1: Ancestry Matches", ".csv", "Relatives",
     "Run DNAGedcom Client for the Ancestry kit and gather its matches.  Ancestry no longer lets the client gather "
     "this data, so use this template for files gathered earlier.  Load the matches before the ICWs and the "
     "ancestors.~~On KLN import: ~Select the file named {kit}_Ancestry_Matches.csv in the DNAGedcom folder.",
     "Use Current Profile", "26:2;27:3;32:22;34:19;38:16;39:2;48:8;49:9;29:4;30:14", "True"},
    {"DNAGedcom", "Archived", "2: Ancestry ICWs (Optional)", ".csv", "ICWs",
     "Run DNAGedcom Client for the Ancestry kit with the in-common-with option on.  Load the Ancestry Matches file "
     "first to avoid Relative Not Found errors.~~On KLN import: ~Select the file named {kit}_Ancestry_ICW.csv in the "
     "DNAGedcom folder.",
     "Not Applicable", "18:1;19:4", "True"},
    {"DNAGedcom", "Archived", "3: Ancestry Ancestors (Optional)", ".csv", "Ahnentafel",
     "Run DNAGedcom Client for the Ancestry kit with the trees option on.  Load the Ancestry Matches file first; "
     "this file has no header row.~~On KLN import: ~Select the file named {kit}_Ancestry_Ancestors.csv in the DNAGedcom folder.",
     "Not Applicable", "1:2;2:11;51:6;52:5;4:7;6:9;5:8;7:10", "False"},
    {"DNAGedcom", "FTDNA", "1: FTDNA Family Finder Matches File", ".csv", "Relatives",
     "The DNAGedcom client only needs to be run once for each kit.  This is one of the 3 files produced.  Load this "
     "file first, before the Chromosome Browser and ICW files.~~On KLN import: ~Select the file named "
     "{kit}_Family_Finder_Matches.csv in the DNAGedcom folder.",
     "Use Current Profile", "26:12;27:14;31:8;37:11;40:10;42:9", "True"},
    {"DNAGedcom", "FTDNA", "2: FTDNA Chromosome Browser File", ".csv", "DNA Segments",
     "The DNAGedcom client only needs to be run once for each kit.  This is one of the 3 files produced.  Load the "
     "Family Finder file before the segments so that every segment finds its relative.~~On KLN import: ~Select the "
     "file named {kit}_Chromosome_Browser.csv in the DNAGedcom folder.",
     "Use Current Profile", "8:8;10:2;12:3;13:4;14:5;15:6;16:7", "True"},
    {"DNAGedcom", "FTDNA", "3: FTDNA ICW File", ".csv", "ICWs",
     "The DNAGedcom client only needs to be run once for each kit.  This is one of the 3 files produced.  Load the "
     "Family Finder file before ICWs to avoid Relative Not Found errors.~~On KLN import: ~Select the file named "
     "{kit}_ICW.csv in the DNAGedcom folder.",
     "Not Applicable", "18:6;19:7", "True"},
    {"DNAGedcom", "FTDNA", "4. Family Finder Trees", ".csv", "Ahnentafel",
     "Run DNAGedcom Client for the Family Finder kit with the trees option on.  Load the Family Finder Matches file "
     "first so that every tree finds its relative.~~On KLN import: ~Select the file named {kit}_Family_Finder_Trees.csv "
     "in the DNAGedcom folder.",
     "Not Applicable", "1:2;2:11;51:6;52:5;4:7;6:9;5:8;7:10", "True"},
    {"DNAGedcom", "GedMatch", "1. GedMatch Matches (Relative Data)", ".csv", "Relatives",
     "Run the DNAGedcom Client:~1. Choose GedMatch and sign in with your GedMatch account.~2. Enter your kit number "
     "and gather the One-to-Many matches.~3. Load this file before the Chromosome Browser data.~~On KLN import: "
     "~Select the file named {kit}_GedMatch_Matches.csv in the DNAGedcom folder.",
     "Use Current Profile", "26:12;27:14;31:8;37:11;40:10;38:13", "True"},
    {"DNAGedcom", "GedMatch", "2. GedMatch Chromosome Browser Data", ".csv", "DNA Segments",
     "Run the DNAGedcom Client:~1. Choose GedMatch and sign in with your GedMatch account.~2. Enter your kit number "
     "and gather the segment data of the matches.~3. Load the GedMatch Matches file first.~~On KLN import: ~Select "
     "the file named {kit}_GedMatch_Segments.csv in the DNAGedcom folder.",
     "Use Current Profile", "8:8;10:2;12:3;13:4;14:5;15:6;16:7", "True"},
    {"FTDNA", "FTDNA", "1: Create Relative Records via the Family Finder Matches File", ".csv", "Relatives",
     "This import creates or updates Relative data from the FTDNA Family Finder file.  The match's name is its key, "
     "so load this file before the Chromosome Browser file.~~On the FTDNA site:~1. Open Family Finder and then "
     "Matches.~2. Click 'CSV' above the list of matches.~3. Save the file.~~On KLN import: ~Select the downloaded "
     "file named {kit}_Family_Finder_Matches_{date}.csv.",
     "Use Current Profile", "26:1;27:1;31:11;37:14;40:13;38:15;42:12;48:8", "True"},
    {"FTDNA", "FTDNA", "2: Import Chromosome Browser data via the Chromosome Browser File", ".csv", "DNA Segments",
     "This import loads DNA segments from the FTDNA Chromosome Browser file.  Load the Family Finder Matches file "
     "first.~~On the FTDNA site:~1. Open Family Finder and then Chromosome Browser.~2. Click 'Download All Matches to "
     "Excel (CSV Format)'.~3. Save the file.~~On KLN import: ~Select the downloaded file named "
     "{kit}_Chromosome_Browser_Results_{date}.csv.",
     "Use Current Profile", "8:2;10:2;12:3;13:4;14:5;15:6;16:7", "True"},
    {"Pedigree Thief", "MyHeritage", "MyHeritage ICWs", ".csv", "ICWs",
     "Load the MyHeritage email files first.  To activate the MyHeritage database in PT, the user must set MyHeritage "
     "to True in the 'Options' screen. They can then import both files from MH to populate the database then use PT "
     "to gather ICWs and Triangulations.~~1. Navigate to MyHeritage Match page.~2. Click 'Pedigree Thief' icon.~3. "
     "Wait for data to be downloaded.~4. Click 'Save ICW' button.~",
     "Not Applicable", "18:1;19:3", "True"},
    {"Pedigree Thief", "MyHeritage", "MyHeritage Triangulations", ".csv", "Triangulations",
     "Load the MyHeritage email files first.  Pedigree Thief gathers the triangulations from the MyHeritage match "
     "pages once MyHeritage is set to True in its 'Options' screen.~~1. Navigate to MyHeritage Match page.~2. Click "
     "'Pedigree Thief' icon.~3. Wait for data to be downloaded.~4. Click 'Save Triangulations' button.~5. On KLN "
     "import select the saved file.",
     "Find Profile in File", "20:1;21:2;22:3;23:10;24:11;25:6", "True"},
    {"GedMatch", "GedMatch", "1: One-To-Many DNA Comparison Results", "Paste", "Relatives",
     "This import creates or updates the Relative Records from the kits displayed on the GedMatch One-to-Many "
     "page.~~On the GedMatch site:~1. Run One-To-Many DNA Comparison Results for your kit.~2. Select the table of "
     "matches from its heading to its last row and copy it.~~On KLN import: ~Click Paste in the Paste Data window, "
     "then Import.",
     "Use Current Profile", "26:1;27:3;31:4;48:6", "False"},
    {"GedMatch", "GedMatch", "2: Autosomal 1-to-1 Comparison", "Paste", "DNA Segments",
     "KLN preprocesses this data to get kit #s and remove commas.~~On the GedMatch site:~1. Run Autosomal One-To-One "
     "DNA Comparison for your kit and the match's kit with the segment positions shown.~2. Select the page from the "
     "line 'Comparing Kit' to the end of the segment table and copy it.~~On KLN import: ~Click Paste in the Paste "
     "Data window, then Import.",
     "Find Profile in File", "8:1;9:3;10:2;11:4;12:5;13:6;14:7;15:8;16:9", "False"},
    {"GedMatch", "GedMatch", "3: People Who Match Both Kits (ICW)", ".csv", "ICWs",
     "The Chrome Extension Pedigree Thief is required to use this template.~~On the GedMatch site:~1. Open 'People "
     "who match both, or 1 of 2 kits' for your kit and the match's kit.~2. Click the 'Pedigree Thief' icon.~3. Wait "
     "for the data to be gathered and save the ICW file.~~On KLN import: ~Select the saved file.",
     "Not Applicable", "18:2;19:3", "True"},
    {"GedMatch Tier 1", "GedMatch", "1: Segment Search (Tier 1)", "Paste", "DNA Segments",
     "This imports creates or updates Chromosome Browser data from the GedMatch Tier 1 Segment Search function.~~On "
     "the GedMatch site:~1. Run Segment Search for your kit.~2. Select the table of segments from its heading to "
     "its last row and copy it.~~On KLN import: ~Click Paste in the Paste Data window, then Import.",
     "Use Current Profile", "8:1;10:8;12:3;13:4;14:5;15:6;16:7;31:10;41:9", "False"},
    {"GedMatch Tier 1", "GedMatch", "2: Triangulation (Tier 1)", "Paste", "Triangulations",
     "KLN preprocesses this data to remove commas.~~On the GedMatch site:~1. Run Triangulation for your kit.~2. "
     "Select the page from its title 'GEDmatch Segment Triangulation' to the end of the table and copy it.~~On KLN "
     "import: ~Click Paste in the Paste Data window, then Import.",
     "Not Applicable", "20:2;21:5;22:1;23:8;24:9;25:10", "False"},
    {"GedMatch Tier 1", "GedMatch", "3: Autosomal One-to-One Comparison (Optional)", "Paste", "DNA Segments",
     "KLN preprocesses this data to get kit #s and remove commas.~~On the GedMatch site:~1. Run the Tier 1 "
     "Autosomal One-To-One Comparison for your kit and the match's kit with the segment positions shown.~2. Select "
     "the page from the line 'Comparing Kit' to the end of the segment table and copy it.~~On KLN import: ~Click "
     "Paste in the Paste Data window, then Import.",
     "Find Profile in File", "8:1;9:3;10:2;11:4;12:5;13:6;14:7;15:8;16:9", "False"},
    {"GedMatch Tier 1", "GedMatch", "4: One-To-Many DNA Comparison Result (Optional)", "Paste", "Relatives",
     "This import creates or updates the Relative Records from the kits displayed on the GedMatch One-to-Many "
     "page.~~On the GedMatch site:~1. Run the Tier 1 One-To-Many DNA Comparison Result for your kit.~2. Select the "
     "table of matches from its heading to its last row and copy it.~~On KLN import: ~Click Paste in the Paste Data "
     "window, then Import.",
     "Use Current Profile", "26:1;27:4;31:5;48:7", "False"},
    {"DNAGedcom", "MyHeritage", "3. MyHeritage ICW Data", ".csv", "ICWs",
     "Run the DNAGedcom Client and load the files that were emailed from MyHeritage.  The client then gathers the "
     "in-common-with lists of the MyHeritage matches.  Load the MyHeritage Relative List first to avoid Relative Not "
     "Found errors.~~On KLN import: ~Select the file named {kit}_MyHeritage_ICW.csv in the DNAGedcom folder.",
     "Not Applicable", "18:6;19:7", "True"},
    {"DNAGedcom", "MyHeritage", "4. MyHeritage Triangulation Data", ".csv", "Triangulations",
     "Run the DNAGedcom Client and load the files that were emailed from MyHeritage.  The client then gathers the "
     "triangulations of the MyHeritage matches.  Load the MyHeritage Relative List first.~~On KLN import: ~Select "
     "the file named {kit}_MyHeritage_Triangulations.csv in the DNAGedcom folder.",
     "Not Applicable", "20:2;21:3;22:4;23:10;24:11;25:7", "True"},
    {"MyHeritage", "MyHeritage", "1. MyHeritage Relative List", ".csv", "Relatives",
     "On the MyHeritage site (www.myheritage.com):~~1. Open DNA Matches.~2. Choose the profile person whose matches "
     "you want.~3. From the menu of the three vertical dots choose 'Export DNA Matches list'.~4. Wait for the list to "
     "arrive by e-mail and unzip it.~5. On KLN import select the unzipped file.",
     "Use Current Profile", "26:1;27:2;28:6;34:18;39:14;42:22;48:10;49:12", "True"},
    {"MyHeritage", "MyHeritage", "2. MyHeritage DNA Segments", ".csv", "DNA Segments",
     "On the MyHeritage site (www.myheritage.com):~~1. Open DNA Matches.~2. Choose the profile person whose segments "
     "you want.~3. From the menu of the three vertical dots choose 'Export shared DNA segment info'.~4. Wait for the "
     "file to arrive by e-mail and unzip it.~5. On KLN import select the unzipped file.",
     "Find Profile in File", "8:1;9:1;10:2;11:3;12:4;13:5;14:6;15:9;16:10", "True"},
};

} // namespace

// Builds a fresh list on each call, in table order. With delta true it has 28 lines, with false
// 25, so it is never empty.
QStringList Lines(bool delta)
{
    // Positions in this list depend on the switch. The first FTDNA entry of DNAGedcom is at index
    // 7 with delta on and at index 4 with it off, because the three entries before it are gone. An
    // index is thus no lasting identity for a template.
    QStringList out;
    for (const Builtin& b : kLines) {
        // The test looks at the entry's value and not its position, so entries can be added or
        // moved without touching it. The provider plays no part: other DNAGedcom entries stay.
        if (!delta && QLatin1String(b.dataSource) == QLatin1String("Archived"))
            continue;
        // Nine fields give eight bars, as in "DNAGedcom|Archived|2: Ancestry ICWs
        // (Optional)|.csv|ICWs|...|Not Applicable|18:1;19:4|True". Nothing is escaped, so a bar
        // inside any field, not just the instructions, would add a tenth part and shift those
        // after it. An empty text would still keep its place between two bars.
        out << QStringList{QString::fromUtf8(b.provider),      QString::fromUtf8(b.dataSource),
                           QString::fromUtf8(b.description),   QString::fromUtf8(b.inputType),
                           QString::fromUtf8(b.databaseTable), QString::fromUtf8(b.instructions),
                           QString::fromUtf8(b.profileLocation), QString::fromUtf8(b.inputColumns),
                           QString::fromUtf8(b.hasHeaderRow)}
                   .join(QLatin1Char('|'));
    }
    // The strings were converted into their own storage, so the caller may change or keep the list
    // without affecting the table or a later call.
    return out;
}

} // namespace BuiltinTemplates
