#pragma once

#include "catalog/store/catalogStore.h"

// A catalogue for tests, benchmarks and tools to build records in. The
// program never includes this: the catalogue it shows is its document's.
inline Catalogue catalogue;
