#include "indexing/walkExtraction.h"

#include "indexing/directoryWalk.h"
#include "readers/extractionDispatcher.h"

void extractDuringWalk(DirectoryWalk &walk, ExtractionContext &context, int mode)
{
    // "Yes to all" and "No to all" hold for one disk.
    context.extractAllAnswered = false;
    context.mode = mode;
    walk.extract = nullptr;
    if (mode != 0)
        walk.extract = [&context](const FileLocation &file, quint32 record) { extractFileInfo(context, file, record); };
}
