#pragma once

#include "readers/readerContract.h"

#include <QString>

#include <memory>

class QFile;
struct FileLocation;

// Describes the file of record `record`, found by the walk at `location`,
// with the reader of its type.
void extractFileInfo(ExtractionContext &context, const FileLocation &location, quint32 record);

// true: skip the file, as the user answered (or remembered for this disk).
bool askBeforeExtracting(ExtractionContext &context, const QString &fileName);

// The file open for reading, or null after a log line naming it as `fileName`.
std::unique_ptr<QFile> openForExtraction(ExtractionContext &context, const FileLocation &location,
                                         const QString &fileName);
