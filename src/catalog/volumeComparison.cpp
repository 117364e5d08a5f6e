#include "catalog/volumeComparison.h"

#include "catalog/catalogStore.h"
#include "catalog/collators.h"

qint32 volumeSortType = 0;
qint32 volumeSortSign = 0;

namespace {

// Same name, then the latest index date, then most files, then the lowest number.
int comparePurgeOrder(quint32 a, quint32 b)
{
    const VolumeRecord &first = volumeRecords[a];
    const VolumeRecord &second = volumeRecords[b];
    if (const int byName = collatorCompare(first.name, second.name))
        return byName;
    if (first.dateIndexed != second.dateIndexed)
        return first.dateIndexed > second.dateIndexed ? -1 : 1;
    if (first.files != second.files)
        return first.files > second.files ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int compareVolumes(quint32 a, quint32 b)
{
    if (volumeSortType == 0)
        return comparePurgeOrder(a, b);
    // Hook: the volume list's nine column orders come here with the volume list.
    return 0;
}
