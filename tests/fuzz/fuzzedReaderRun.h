#pragma once

#include "inputScope.h"
#include "readerRun.h"

// One input given to `reader` as the bytes of the file `name`, with every
// extraction flag on, inside its own input scope.
inline void runFuzzedReader(FileInfoReader reader, const uint8_t *data, size_t size, const QString &name)
{
    const InputScope scope;
    ExtractionContext context(catalogue);
    context.mode = ExtractionMode::All;
    runReader(context, reader, QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), name);
}
