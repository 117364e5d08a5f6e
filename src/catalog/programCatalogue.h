#pragma once

#include "catalog/catalogStore.h"

// The one catalogue of the program, read by the sort comparators on their
// worker threads as well as by every window. The catalogue routines take the
// catalogue they work on and never include this.
inline Catalogue catalogue;
