#pragma once

#include <QString>

struct ImportJob;
class ImportProgress;

// What the loops that link stored relatives share: the triangulation and ICW import, one
// relative's pasted triangulations and the relatives' tree lines.
namespace LinkImport {

// The code of the job's source name in the job's copy of the source list (names compared
// ignoring case); -1 when no source has that name.
qint64 sourceCode(const ImportJob& job);

// Their batches end after this many lines or this much time, whichever comes first.
inline constexpr qint64 kBatchLines = 500;
inline constexpr qint64 kBatchMilliseconds = 100;

// The loop behind both triangulation imports. With fromRelativePage the first relative is
// the job's RelativeId and only the second key, chromosome, positions and cM are read (a
// pasted segment search of that relative); otherwise both keys come from the line.
void importLinks(ImportJob& job, ImportProgress& progress, bool fromRelativePage);

} // namespace LinkImport
