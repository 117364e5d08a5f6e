// Feeds arbitrary bytes to the catalogue reader: loaded on its own, merged into
// itself, then saved and loaded again. Nothing may crash or read out of bounds.

#include "catalog/catalogFile/catalogFile.h"
#include "catalogueInput.h"

#include <QFile>
#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CatalogueInput input(data, size);
    if (!input.written || !readCatalog(catalogue, nullptr, input.path))
        return 0;
    // Merged or not, what is in memory must save and load again.
    [[maybe_unused]] const bool merged = readCatalog(catalogue, nullptr, input.path);
    QString saved = scratchPath(".dir");
    if (writeCatalog(catalogue, nullptr, saved)) {
        clearDatabase(catalogue);
        if (!readCatalog(catalogue, nullptr, saved))
            abort(); // what the writer wrote must always load
        QFile::remove(saved);
    }
    return 0;
}
