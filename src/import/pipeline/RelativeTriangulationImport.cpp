#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"

namespace ImportLoops {

void ImportRelativeTriangulations(ImportJob& job, ImportProgress& progress) {}

} // namespace ImportLoops
