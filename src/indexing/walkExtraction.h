#pragma once

#include "readers/readerContract.h"

class DirectoryWalk;

// Readies `context` for a new disk in extraction `mode` with the readers'
// `settings` and has `walk` hand every file it records to the dispatcher,
// which follows `context.mode` file by file.
void extractDuringWalk(DirectoryWalk &walk, ExtractionContext &context, ExtractionMode mode,
                       const ExtractionSettings &settings);
