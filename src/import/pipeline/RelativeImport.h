#pragma once

#include "records/Relative.h"

#include <QString>

struct ImportJob;

namespace ImportLoops {

// Maps one relatives line (fields joined by "~") through the job's column map onto a new
// Relative and applies the relatives import's checks. A rejected line is told only by the
// record's ErrorMsg (empty when the line is accepted); nothing is written.
Relative FormatRelative(const ImportJob& job, const QString& line);

} // namespace ImportLoops
