#pragma once

#include "indexing/indexTimeFilterLists.h"

// The filter switches and lists in the program's settings group for them.
IndexTimeFilterLists loadIndexTimeFilterSettings();
void saveIndexTimeFilterSettings(const IndexTimeFilterLists &filters);
