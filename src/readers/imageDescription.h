#pragma once

#include <QString>

struct ExtractionContext;
struct ReaderFile;
enum class ExtractResult;

// "640x480x256": an image's size and its colours, colourCountText() of its
// bit depth or a palette's size.
QString imageSizeText(qint64 width, qint64 height, const QString &colours);

// Puts an image's description in the file's record, replacing what was there.
ExtractResult describeImage(ExtractionContext &context, const ReaderFile &file, const QString &description);

// Logs `line` (its %1 and %2 the directory and the file name): a corrupt or
// misnamed image.
ExtractResult imageCorrupt(ExtractionContext &context, const ReaderFile &file, const char *line);
