#pragma once

struct ImportJob;
class ImportProgress;

// The import loops, one per import kind, run on the import worker. Each logs every record's
// outcome, commits in batches and returns early, after logging "Import Aborted" with the
// line in hand, once a stop is asked for.
namespace ImportLoops {

void ImportMatches(ImportJob& job, ImportProgress& progress);
void ImportRelatives(ImportJob& job, ImportProgress& progress);
// Triangulations and ICWs (the job's ImportType tells which).
void ImportTriangulations(ImportJob& job, ImportProgress& progress);
void ImportRelativeTriangulations(ImportJob& job, ImportProgress& progress);
void ImportAhnentafels(ImportJob& job, ImportProgress& progress);

} // namespace ImportLoops
