// Feeds arbitrary bytes to the reader of one file type, FUZZED_TYPE (a
// FileTypeId value named by the build), with every extraction flag on.
// Nothing may crash or read out of bounds.

#include "fuzzedReaderRun.h"
#include "readers/readerTable.h"

#include <cstdio>
#include <cstdlib>

namespace {

const FileInfoReader fuzzedReader = builtInReaders[size_t(FileTypeId::FUZZED_TYPE)];

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!fuzzedReader) {
        std::fprintf(stderr, "no reader is built for this file type\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runFuzzedReader(fuzzedReader, data, size, QStringLiteral("fuzzed.bin"));
    return 0;
}
