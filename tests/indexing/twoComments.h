#pragma once

#include "catalog/store/catalogStore.h"
#include "readers/readerContract.h"
#include "readers/recordTexts.h"

// A reader that finds two comments for every file it is given: the second
// raises the question which to keep.
inline ExtractResult twoComments(ExtractionContext &context, const ReaderFile &file)
{
    FileRecord &record = context.catalogue.fileRecords[file.record];
    setRecordComment(context, "first", record);
    setRecordComment(context, "second", record);
    return ExtractResult::Done;
}
