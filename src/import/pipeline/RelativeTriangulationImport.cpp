#include "app/App.h"
#include "import/pipeline/ImportJob.h"
#include "import/pipeline/ImportLoops.h"
#include "import/pipeline/TriangulationImport.h"

namespace ImportLoops {

// One relative's pasted segment search: every listed person is paired with the relative
// the Relative page showed when the import started (the job's RelativeId).
void ImportRelativeTriangulations(ImportJob& job, ImportProgress& progress)
{
    const ImportLogBatch logBatch;
    LinkImport::importLinks(job, progress, true);
}

} // namespace ImportLoops
