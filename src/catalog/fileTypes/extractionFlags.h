#pragma once

#include "catalog/fileTypes/fileTypeTable.h"

#include <array>

class QSettings;

// The extraction flags the user has switched on, one entry per file-type row.
using ExtractionFlags = std::array<int, fileTypeCount>;

ExtractionFlags defaultExtractionFlags();

// The flags the indexer uses: the defaults until settings are read or the
// options dialog applies the user's choice.
ExtractionFlags &userExtractionFlags();

// Reads each row's flags from `settings`, opened on the ExtractOpts group: one
// integer per row, keyed by its label in its category's subgroup. A value that
// is missing or outside 0..7 leaves the row as it was; a type keeps only the
// flags it offers.
void readExtractionFlags(ExtractionFlags &flags, QSettings &settings);
// Every row's flags, under the key their reading looks for.
void writeExtractionFlags(const ExtractionFlags &flags, QSettings &settings);
