// Feeds arbitrary bytes to one reader, FUZZED_READER (its seed folder's name,
// the reader's function without "add"), with every extraction flag on.
// Nothing may crash or read out of bounds.

#include "fuzzedReaderRun.h"
#include "namedReader.h"
#include "readers/readerTable.h"

namespace {

constexpr int fuzzedRow = firstRowReadBy(FUZZED_READER);
static_assert(fuzzedRow < fileTypeCount, "a reader's seed folder is named after the reader's function");
const FileInfoReader fuzzedReader = builtInReaders[size_t(fuzzedRow)];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runFuzzedReader(fuzzedReader, data, size, QStringLiteral("fuzzed.bin"));
    return 0;
}
