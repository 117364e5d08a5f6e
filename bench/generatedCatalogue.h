#pragma once

#include <QtGlobal>

// Fills the store with a catalogue of this many records: volumes of 100,000
// records, directories of 1,000 files, a comment on every tenth file.
void buildCatalogue(quint32 records);
