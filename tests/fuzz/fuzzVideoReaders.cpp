// Feeds arbitrary bytes to the movie readers that parse headers themselves,
// AVI and FLI/FLC, with every extraction flag on. Nothing may crash or read
// out of bounds. (The formats MediaInfoLib reads need a file on disk.)

#include "catalog/catalogHost.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "quietHost.h"
#include "readerRun.h"
#include "readers/readerTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QuietHost host;
    setCatalogHost(&host);
    setCoreOptionDefaults();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    for (const FileTypeId type : {FileTypeId::Avi, FileTypeId::Flc}) {
        ExtractionContext context(catalogue);
        context.mode = 2;
        runReader(context, builtInReaders[size_t(type)], bytes, QStringLiteral("fuzzed.bin"));
    }
    return 0;
}
