#include "catalog/nameIndex.h"

#include "catalog/catalogStore.h"
#include "platform/availableMemory.h"

#include <QChar>

#include <new>

NameIndex nameIndex;

namespace {

ushort folded(ushort unit)
{
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? ushort(unit + ('a' - 'A')) : unit;
    return QChar::isSurrogate(unit) ? unit : QChar::toCaseFolded(unit);
}

} // namespace

bool NameIndex::update()
{
    if (built && builtGeneration == recordsGeneration && starts.size() == size_t(fileRecordCount) + 1)
        return true;
    built = false;
    quint64 total = 0;
    for (quint32 i = 0; i < fileRecordCount; ++i)
        total += quint64(fileRecords[i].name.size());
    const quint64 bytes = total * sizeof(ushort) + (quint64(fileRecordCount) + 1) * sizeof(quint64);
    if (!memoryAvailableFor(bytes))
        return false;
    try {
        units.resize(size_t(total));
        starts.resize(size_t(fileRecordCount) + 1);
    } catch (const std::bad_alloc &) {
        std::vector<ushort>().swap(units);
        std::vector<quint64>().swap(starts);
        return false;
    }
    quint64 next = 0;
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        starts[i] = next;
        const QString &name = fileRecords[i].name;
        const ushort *source = name.utf16();
        for (int k = 0; k < name.size(); ++k)
            units[size_t(next++)] = folded(source[k]);
    }
    starts[fileRecordCount] = next;
    builtGeneration = recordsGeneration;
    built = true;
    return true;
}
