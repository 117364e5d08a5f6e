#include "catalog/edits/volumeRemoval.h"

#include "catalog/catalogHost.h"
#include "catalog/collation/collators.h"
#include "catalog/coreText.h"
#include "catalog/sorts/volumeComparison.h"
#include "catalog/store/catalogStore.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// For each number, how many marked numbers lie below it; numbers at or past
// the end take the count of all marked ones.
std::vector<quint32> markedBelow(const std::vector<bool> &marked)
{
    std::vector<quint32> below(marked.size() + 1);
    quint32 count = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        below[i] = count;
        count += marked[i];
    }
    below[marked.size()] = count;
    return below;
}

quint32 lookUp(const std::vector<quint32> &table, quint32 number)
{
    return table[std::min<size_t>(number, table.size() - 1)];
}

// Takes the marked volumes out with their records and subdirectories, one
// pass over each array; every number ends where removing the volumes one
// after another would leave it.
RemovedEntries removeMarkedVolumes(Catalogue &catalogue, const std::vector<bool> &marked, quint32 removals)
{
    const quint32 volumes = catalogue.volumeCount;
    auto isRemoved = [&marked, volumes](quint32 volume) { return volume < volumes && marked[volume]; };
    const std::vector<quint32> volumeDrop = markedBelow(marked);
    std::vector<quint32> recordsOf(volumes, 0);

    // A record's subdirectory drops by the entries of every removed volume
    // whose first entry lies at or before it. Entry 0 is shared and stays.
    const quint32 subdirs = catalogue.subdirCount;
    std::vector<quint32> subdirDrop(size_t(subdirs) + 1, 0);
    {
        std::vector<quint32> firstEntry(volumes, 0);
        std::vector<quint32> entries(volumes, 0);
        for (quint32 j = 1; j < subdirs; ++j) {
            const quint32 volume = catalogue.subdirVolumes[j];
            if (isRemoved(volume) && entries[volume]++ == 0)
                firstEntry[volume] = j;
        }
        for (quint32 v = 0; v < volumes; ++v)
            subdirDrop[firstEntry[v]] += entries[v];
        for (quint32 j = 1; j <= subdirs; ++j)
            subdirDrop[j] += subdirDrop[j - 1];
    }
    const quint32 removedSubdirs = subdirDrop[subdirs];

    catalogue.volumeCount -= removals;
    catalogue.noteRecordsChanged();
    if (removedSubdirs > 0)
        catalogue.subdirPaths.keepOnly([&](quint32 j) { return j == 0 || !isRemoved(catalogue.subdirVolumes[j]); });
    quint32 keptSubdirs = 1;
    for (quint32 j = 1; j < subdirs; ++j) {
        const quint32 volume = catalogue.subdirVolumes[j];
        if (!isRemoved(volume))
            catalogue.subdirVolumes[keptSubdirs++] = volume - lookUp(volumeDrop, volume);
    }

    // Records: every kept one moves down over the removed ones before it.
    quint32 removed = 0;
    quint32 removedPlaceholders = 0;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        FileRecord record = catalogue.fileRecords[i];
        if (isRemoved(record.volume)) {
            ++removed;
            ++recordsOf[record.volume];
            removedPlaceholders += record.isPlaceholder();
            catalogue.texts.release(record);
            continue;
        }
        // Members follow their archive on its volume: as many records went before both.
        if (record.isArchiveMember())
            record.subdir -= removed;
        else
            record.subdir -= lookUp(subdirDrop, record.subdir);
        record.volume -= lookUp(volumeDrop, record.volume);
        catalogue.fileRecords[i - removed] = record;
    }
    catalogue.fileRecordCount -= removed;
    catalogue.realFileCount -= removed - removedPlaceholders;
    catalogue.subdirCount -= removedSubdirs;
    catalogue.reclaimTextSpace();

    quint32 recordsBefore = 0;
    quint32 kept = 0;
    for (quint32 v = 0; v < volumes; ++v) {
        if (marked[v]) {
            recordsBefore += recordsOf[v];
            continue;
        }
        if (kept != v)
            catalogue.volumeRecords[kept] = std::move(catalogue.volumeRecords[v]);
        catalogue.volumeRecords[kept++].firstFile -= recordsBefore;
    }
    // Told once, when the arrays agree again, so that the disk lists read the volumes that stay.
    noteVolumesChanged(catalogue);
    setModified(catalogue, true);
    return {removed - removedPlaceholders, removedSubdirs};
}

} // namespace

bool removeVolume(Catalogue &catalogue, QObject *, const QString &name, quint32 firstVolume)
{
    quint32 v = firstVolume;
    while (v < catalogue.volumeCount && catalogue.volumeRecords[v].name != name)
        ++v;
    if (v >= catalogue.volumeCount)
        return false;
    removeVolumeAt(catalogue, v);
    return true;
}

RemovedEntries removeVolumeAt(Catalogue &catalogue, quint32 v)
{
    std::vector<bool> marked(catalogue.volumeCount, false);
    marked[v] = true;
    return removeMarkedVolumes(catalogue, marked, 1);
}

void purgeDuplicateVolumes(Catalogue &catalogue, QObject *parent, bool silent)
{
    if (catalogue.volumeCount < 2)
        return;
    CatalogHost &host = catalogHost();
    std::vector<quint32> order;
    std::vector<bool> duplicate;
    try {
        order.resize(catalogue.volumeCount);
        duplicate.resize(catalogue.volumeCount, false);
    } catch (const std::bad_alloc &) {
        host.showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                         coreText("Insufficient memory to purge duplicate volumes."));
        return;
    }
    for (quint32 i = 0; i < catalogue.volumeCount; ++i)
        order[i] = i;
    catalogue.volumeOrder.type = 0;
    sortVolumes(catalogue, parent, order.data(), quint32(order.size()), catalogue.volumeOrder);

    // In each group of equal names the volume sorted first stays.
    quint32 removals = 0;
    size_t keeper = 0;
    for (size_t k = 1; k < order.size(); ++k) {
        const QString &name = catalogue.volumeRecords[order[k]].name;
        if (collatorCompare(name, catalogue.volumeRecords[order[keeper]].name) != 0) {
            keeper = k;
            continue;
        }
        duplicate[order[k]] = true;
        ++removals;
    }
    if (removals > 0) {
        removeMarkedVolumes(catalogue, duplicate, removals);
        host.showMessage(parent, CatalogHost::Icon::Information, coreText("Duplicates removed"),
                         coreText("%1 duplicate volume name%2 found and removed")
                             .arg(removals)
                             .arg(removals == 1 ? coreText(" was") : coreText("s were")));
    } else if (!silent) {
        host.showMessage(parent, CatalogHost::Icon::Information, coreText("No duplicates"), coreText("No duplicates were found"));
    }
}
