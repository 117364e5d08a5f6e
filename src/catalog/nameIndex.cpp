#include "catalog/nameIndex.h"

#include "catalog/catalogStore.h"
#include "catalog/wildcardPattern.h"
#include "platform/availableMemory.h"

#include <limits>
#include <new>

bool NameIndex::update(const Catalogue &store)
{
    if (built && builtGeneration == store.recordsGeneration && starts.size() == size_t(store.fileRecordCount) + 1)
        return true;
    built = false;
    quint64 units = 0;
    for (quint32 i = 0; i < store.fileRecordCount; ++i)
        units += quint64(store.fileRecords[i].name.size());
    // A unit becomes at most three bytes; offsets are 32 bits.
    const quint64 mostBytes = units * 3;
    if (mostBytes >= std::numeric_limits<quint32>::max()
        || !memoryAvailableFor(units * 2 + (quint64(store.fileRecordCount) + 1) * sizeof(quint32)))
        return false;
    try {
        bytes.clear();
        bytes.reserve(size_t(units + units / 4));
        starts.resize(size_t(store.fileRecordCount) + 1);
        for (quint32 i = 0; i < store.fileRecordCount; ++i) {
            starts[i] = quint32(bytes.size());
            appendFoldedUtf8(store.fileRecords[i].name, bytes);
        }
        starts[store.fileRecordCount] = quint32(bytes.size());
    } catch (const std::bad_alloc &) {
        std::vector<char>().swap(bytes);
        std::vector<quint32>().swap(starts);
        return false;
    }
    builtGeneration = store.recordsGeneration;
    built = true;
    return true;
}
