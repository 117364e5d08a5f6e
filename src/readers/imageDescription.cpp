/*
 * Shared endings for the image readers. One formats an image's size text, one stores a description
 * as the file record's extra info and sets the record's flag for it, and one logs a corrupt image
 * under its directory and name.
 */
#include "readers/imageDescription.h"

#include "readers/readerKit.h"

QString imageSizeText(qint64 width, qint64 height, const QString &colours)
{
    return coreText("%1x%2x%3").arg(width).arg(height).arg(colours);
}

ExtractResult describeImage(ExtractionContext &context, const ReaderFile &file, const QString &description)
{
    FileRecord &record = context.catalogue.fileRecords[file.record];
    context.catalogue.texts.setText(record, RecordText::extraInfo, description);
    record.flags |= FileRecord::hasExtraInfo;
    return ExtractResult::Done;
}

ExtractResult imageCorrupt(ExtractionContext &context, const ReaderFile &file, const char *line)
{
    context.say(dirNameArg(coreText(line), file.directory, file.name));
    return ExtractResult::Corrupt;
}
