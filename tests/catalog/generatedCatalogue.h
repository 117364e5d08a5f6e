#pragma once

#include <QtGlobal>

// A large catalogue for comparing threaded and serial runs: volumes,
// directories, files and archive members with many equal sizes, dates and
// names, accents, empty and set texts. The same seed builds the same catalogue.
void buildGeneratedCatalogue(quint32 records, quint32 seed);
