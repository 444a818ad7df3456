#pragma once

#include <QString>
#include <QtGlobal>

// The encrypted database of a heavy user, shared by every page's benchmark: three profiles,
// four sources, about 45,000 relatives (20,000 of them on the listed profile), a million
// segments, keys, summaries, ICW and triangulation rows, trees, pedigrees, links, notes,
// groups and map segments. The file is made once per generator version and scale and kept
// (generating the full size takes a while); a benchmark that writes works on a copy.
//
// A benchmark's main sets it up through its session (BenchSession.h):
//
//     BenchSession session(argc, argv);         // scale, repeat, home, application, answers
//     session.openHeavyCopy();
//     Main& window = session.window(HeavyDatabase::ListedProfile);
//
// The file lives in $KINLOOM_BENCH_DATA, or in "kinloom-bench" under the temporary folder.
// BareSql.h has the bare SQL and timing helpers to set beside the program's work.
//
// What the full file holds (a scale shrinks the counts with it):
// - Profiles 1 "Maren Solvik" (MS), 2 "Ingrid Solvik" (IS, her mother), 3 "Erling Haugen"
//   (EH, her uncle); relatives 1 to 3 are their own records, each with a key per source,
//   and each profile lists the other two as close family. Relatives of profile 1 shared
//   with profile 2 or 3 are on her mother's side.
// - About 45,000 relatives: 20,002 on profile 1, 16,000 on 2, 17,000 on 3. 15% are typed in
//   by hand ("Combined", no key), 4% merged ("Combined" with keys of two sources), the rest
//   of 23andMe, FTDNA or GedMatch with one key: 40,000 keys. Statuses, dates (M/D/YYYY,
//   some ISO, some empty), sides ("M", "P", "B", "?", "", "m" and the grandparent lines),
//   family groups, notes with line breaks, e-mails (some shared), hints.
// - A summary in RelativeToProfile per relative and profile, made from its segments (X
//   left out) and at least the default minimum total; 9% from a relatives file without
//   segments, 1% with no figure at all, 9% (one in ten of those with segments) with segments
//   but a stale total of 0, as old imports stored it: about 1,800 of profile 1's relatives.
// - 1,000,000 segments, 45% on profile 1 (about 38,000 on its chromosome 1), placed by
//   chromosome length without overlap per relative, with every side, hidden flags, groups,
//   MRCA names, notes, dates in both forms and empty, and "Combined" segments.
// - 300,000 Triangulations: 200,000 chromosome-0 ICW links among FTDNA relatives (the 30
//   FTDNA relatives of profile 1 with the most segments have 2,000 partners each), 100,000
//   segment triangulations among GedMatch relatives, 50 rows naming a deleted relative.
// - Trees for a tenth of the relatives (about 600,000 Ahnentafel rows, up to generation 15),
//   a 600-person pedigree per profile, 500 groups with MRCA names, tree and profile links,
//   research notes, 4,500 map segments (20 of a deleted profile 4), ancestry-composition
//   segments, the built-in false-positive regions of every profile.

namespace HeavyDatabase {

// Bumped whenever the generator writes other rows, so an old file is never reused; the
// file's name also carries a stamp of the schema, so a changed layout makes a new file.
constexpr int Version = 2;

// The profile with 20,000 relatives, the one the list and grid benchmarks show.
constexpr qint64 ListedProfile = 1;
constexpr qint64 ProfileCount = 3;

// Source codes of the four sources the data comes from ("Combined" is 0).
constexpr qint64 Combined = 0;
constexpr qint64 Source23andMe = 1;
constexpr qint64 SourceFTDNA = 2;
constexpr qint64 SourceGedMatch = 3;

// The scale of the full database is 1; "--small" stands for SmallScale.
constexpr double SmallScale = 0.05;

// Takes "--small" or "--scale=X" (0 < X <= 1) out of the arguments, so the benchmark's own
// parser does not see them, and returns the scale (1 without either).
double ScaleFromArguments(int* argc, char** argv);

// Points HOME and the configuration folder at the folder and picks the offscreen platform,
// so the application object's options file and data folder stay out of the user's own.
// With keepPlatform a platform already chosen in QT_QPA_PLATFORM stays (a benchmark that
// watches the window system). Call before the application object is created.
void UseHome(const QString& folder, bool keepPlatform = false);

// The generated file of the scale, made first when it is missing; its table counts are
// printed when it is made. Needs the initialised application object; no database is open
// afterwards. Ends the process with a message when the file cannot be made.
QString Ensure(double scale);

// A private copy of the file in the folder, for a benchmark that writes. Ends the process
// with a message when the copy fails.
QString FreshCopy(const QString& file, const QString& folder);

// Opens the file as the program opens it (App::OpenDatabase over the options), which also
// runs the schema step. Ends the process with a message when it fails.
void Open(const QString& file);

// For a benchmark that makes its own rows: opens a new, empty database of the name in the
// program's data folder under the home folder given to UseHome, made as the program makes
// one. Ends the process with a message when it fails.
void OpenNew(const QString& home, const QString& name);

// Prints the row count of every table of the open database.
void PrintCounts();

} // namespace HeavyDatabase
