#pragma once

#include "catalog/store/catalogStore.h"

// The program's catalogue, which main hands to the main window; tests,
// benchmarks and tools use it as their own. Everything else takes the
// catalogue it works on and never includes this.
inline Catalogue catalogue;
