#pragma once

#include <QString>

class CatalogueDocument;

// Fills the store with a catalogue of this many records: volumes of 100,000
// records, directories of 1,000 files, a comment on every tenth file.
void buildCatalogue(quint32 records);
// The same with volumes of `volumeRecords` records, each named by `volumeName`
// from its number; every volume starts a directory of its own.
void buildCatalogue(quint32 records, quint32 volumeRecords, QString (*volumeName)(quint32 volume));
// Builds a catalogue of `records` records as the first form above does and
// opens it in `document` from a file in `folder`, as the user would open it.
// False when it could not be written or opened.
bool openGenerated(CatalogueDocument &document, quint32 records, const QString &folder);
