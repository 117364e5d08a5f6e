#pragma once

// The file-type table's extraction options in the ExtractOpts group: one
// integer per row, keyed by its label in its category's subgroup.
void loadExtractionOptions();
// Every row's options, all of them, under the key its loading reads.
void saveExtractionOptions();
