#pragma once

#include "indexing/indexTimeFilterLists.h"

// The filter switches and lists in the program's settings group for them.
void loadIndexTimeFilterSettings();
void saveIndexTimeFilterSettings();
