#pragma once

#include "readers/describer/libraryAnswers.h"

// The members of the 7z archive read from `in`, as its header lists them.
LibraryEnd listSevenZip(InputStream &in, LibraryAnswers &answers);
