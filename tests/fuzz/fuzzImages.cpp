// Feeds arbitrary bytes to the image readers: the first byte picks the
// reader, the rest is the file. Nothing may crash or read out of bounds.

#include "catalog/catalogHost.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "quietHost.h"
#include "readerRun.h"
#include "readers/readerTable.h"

#include <array>

namespace {

constexpr std::array<FileTypeId, 7> imageTypes{FileTypeId::Bmp, FileTypeId::Gif, FileTypeId::Jpg, FileTypeId::Pcx,
                                               FileTypeId::Png, FileTypeId::Tga, FileTypeId::Tif};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static QuietHost host;
    setCatalogHost(&host);
    setCoreOptionDefaults();
    ExtractionContext context(catalogue);
    context.mode = 2;
    const FileInfoReader reader = builtInReaders[size_t(imageTypes[data[0] % imageTypes.size()])];
    runReader(context, reader, QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1)),
              QStringLiteral("fuzzed.img"));
    return 0;
}
