#pragma once

#include <QString>

// Fills the store with a catalogue of this many records: volumes of 100,000
// records, directories of 1,000 files, a comment on every tenth file.
void buildCatalogue(quint32 records);
// The same with volumes of `volumeRecords` records, each named by `volumeName`
// from its number; every volume starts a directory of its own.
void buildCatalogue(quint32 records, quint32 volumeRecords, QString (*volumeName)(quint32 volume));
