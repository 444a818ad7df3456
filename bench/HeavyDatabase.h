#pragma once

#include <QString>
#include <QtGlobal>

// The encrypted database of a heavy user, shared by every page's benchmark: three profiles,
// four sources, about 45,000 relatives (20,000 of them on the listed profile), a million
// segments, keys, summaries, ICW and triangulation rows, trees, pedigrees, links, notes,
// groups and map segments. The file is made once per generator version and scale and kept
// (generating the full size takes a while); a benchmark that writes works on a copy.
//
// A benchmark's main:
//
//     const double scale = HeavyDatabase::ScaleFromArguments(&argc, argv);
//     QTemporaryDir home;
//     HeavyDatabase::UseHome(home.path());      // before the application object exists
//     App application(argc, argv);
//     application.InitializeApp();
//     const QString file = HeavyDatabase::Ensure(scale);
//     HeavyDatabase::Open(HeavyDatabase::FreshCopy(file, home.path()));
//
// The file lives in $KINLOOM_BENCH_DATA, or in "kinloom-bench" under the temporary folder.

namespace HeavyDatabase {

// Bumped whenever the generator writes other rows, so an old file is never reused.
constexpr int Version = 1;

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
// Call before the application object is created.
void UseHome(const QString& folder);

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

// Prints the row count of every table of the open database.
void PrintCounts();

} // namespace HeavyDatabase
