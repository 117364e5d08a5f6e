// Feeds arbitrary bytes to one reader of a family of file types, FUZZED_TYPES
// (FileTypeId values named by the build): the first byte picks the type, the
// rest is the file. Nothing may crash or read out of bounds.

#include "fuzzedReaderRun.h"
#include "readers/readerTable.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

const FileTypeId fuzzedTypes[] = {FUZZED_TYPES};
constexpr size_t typeCount = std::size(fuzzedTypes);

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (FileTypeId type : fuzzedTypes) {
        if (!builtInReaders[size_t(type)]) {
            std::fprintf(stderr, "no reader is built for file type %d\n", int(type));
            std::exit(1);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    runFuzzedReader(builtInReaders[size_t(fuzzedTypes[data[0] % typeCount])], data + 1, size - 1,
                    QStringLiteral("fuzzed.bin"));
    return 0;
}
