#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"

namespace ImportLoops {

void ImportMatches(ImportJob& job, ImportProgress& progress) {}

} // namespace ImportLoops
