#include "indexing/walkExtraction.h"

#include "indexing/directoryWalk.h"
#include "readers/extractionDispatcher.h"

void extractDuringWalk(DirectoryWalk &walk, ExtractionContext &context, ExtractionMode mode,
                       const ExtractionSettings &settings)
{
    // "Yes to all" and "No to all" hold for one disk.
    context.extractAllAnswered = false;
    context.mode = mode;
    context.settings = settings;
    // Every file goes to the dispatcher, which reads the mode afresh: the user
    // may change it in the middle of a disk.
    walk.extract = [&context](const FileLocation &file, quint32 record) { extractFileInfo(context, file, record); };
}
