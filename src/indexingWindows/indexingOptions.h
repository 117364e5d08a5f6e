#pragma once

#include "indexing/walkSettings.h"
#include "readers/readerContract.h"

// The options the walk and the readers follow, as they stand: a disk's request
// takes them when the indexing window gathers it.
WalkSettings walkSettingsInForce();
ExtractionSettings extractionSettingsInForce();
