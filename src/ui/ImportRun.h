#pragma once

#include "import/pipeline/ImportJob.h"

// The state of the import in hand, kept by the main window: the worker's copy of what it
// imports.
struct ImportRun
{
    ImportJob Job;
};
