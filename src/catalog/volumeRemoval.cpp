/*
 * Deletes a volume together with its file records and subdirectory entries, and keeps one volume
 * of each group of equally named volumes. removeVolumeAt compacts the record, volume and
 * subdirectory arrays in place and lowers every volume number, record index and subdirectory index
 * behind what it removes. removeVolume first finds the volume by exact name. purgeDuplicateVolumes
 * sorts the volume numbers in purge order, keeps the first volume of each run of equal names, and
 * renumbers its sorted list after every removal.
 */
#include "catalog/volumeRemoval.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/collators.h"
#include "catalog/coreText.h"
#include "catalog/volumeComparison.h"

#include <new>
#include <vector>

bool removeVolume(Catalogue &catalogue, QObject *, const QString &name, quint32 firstVolume)
{
    // The search starts at firstVolume, so a caller can pick one of several equally named volumes
    // by passing its number.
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
    // The count is lowered first so that the shift loop below moves volume w + 1 down only while w
    // is below the new count, and never reads past the old last volume.
    catalogue.volumeCount -= 1;
    catalogHost().diskListChanged();
    catalogue.noteRecordsChanged();

    // Records: everything behind the volume moves down over it.
    quint32 removed = 0;
    quint32 removedPlaceholders = 0;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        FileRecord &record = catalogue.fileRecords[i];
        if (record.volume == v) {
            ++removed;
            removedPlaceholders += record.isPlaceholder();
            catalogue.texts.release(record);
            continue;
        }
        // A kept record lands `removed` places lower, so an archive member's subdir drops by that
        // same amount. Other records' subdirectories are renumbered further down.
        if (record.volume > v) {
            record.volume -= 1;
            if (record.isArchiveMember())
                record.subdir -= removed;
        }
        if (removed > 0)
            catalogue.fileRecords[i - removed] = record;
    }
    catalogue.fileRecordCount -= removed;
    catalogue.reclaimTextSpace();

    for (quint32 w = v; w < catalogue.volumeCount; ++w) {
        catalogue.volumeRecords[w] = std::move(catalogue.volumeRecords[w + 1]);
        catalogue.volumeRecords[w].firstFile -= removed;
    }

    // Subdirectories: entry 0 is shared by all volumes and stays.
    catalogue.subdirPaths.keepOnly([&catalogue, v](quint32 j) { return j == 0 || catalogue.subdirVolumes[j] != v; });
    quint32 removedSubdirs = 0;
    quint32 firstRemoved = 0;
    for (quint32 j = 1; j < catalogue.subdirCount; ++j) {
        if (catalogue.subdirVolumes[j] == v) {
            if (removedSubdirs++ == 0)
                firstRemoved = j;
            continue;
        }
        if (catalogue.subdirVolumes[j] > v)
            catalogue.subdirVolumes[j] -= 1;
        if (removedSubdirs > 0)
            catalogue.subdirVolumes[j - removedSubdirs] = catalogue.subdirVolumes[j];
    }
    catalogue.realFileCount -= removed - removedPlaceholders;
    // Example: removing entries 3 and 4 gives firstRemoved 3 and removedSubdirs 2, so a record at
    // entry 7 moves to entry 5.
    if (removedSubdirs > 0) {
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
            FileRecord &record = catalogue.fileRecords[i];
            if (!record.isArchiveMember() && record.subdir >= firstRemoved)
                record.subdir -= removedSubdirs;
        }
        catalogue.subdirCount -= removedSubdirs;
    }
    setModified(catalogue, true);
    return {removed - removedPlaceholders, removedSubdirs};
}

void purgeDuplicateVolumes(Catalogue &catalogue, QObject *parent, bool silent)
{
    if (catalogue.volumeCount < 2)
        return;
    CatalogHost &host = catalogHost();
    std::vector<quint32> order;
    try {
        order.resize(catalogue.volumeCount);
    } catch (const std::bad_alloc &) {
        host.showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                         coreText("Insufficient memory to purge duplicate volumes."));
        return;
    }
    for (quint32 i = 0; i < catalogue.volumeCount; ++i)
        order[i] = i;
    // This switches the shared volume sort to the purge order. The loop below relies on equally
    // named volumes coming next to each other, and it keeps the first of each run.
    volumeSortType = 0;
    sortVolumes(catalogue, parent, order.data(), quint32(order.size()), currentVolumeOrder());

    int removals = 0;
    size_t keeper = 0;
    for (size_t k = 1; k < order.size(); ++k) {
        const quint32 volume = order[k];
        if (collatorCompare(catalogue.volumeRecords[volume].name, catalogue.volumeRecords[order[keeper]].name) != 0) {
            keeper = k;
            continue;
        }
        // The search starts at the duplicate's own number with its own name, so it removes that
        // very volume.
        if (!removeVolume(catalogue, parent, catalogue.volumeRecords[volume].name, volume)) {
            host.showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                             coreText("Error: unable to remove duplicates"));
            break;
        }
        ++removals;
        // Volumes behind the removed one have moved down by one. Entries before keeper are not
        // read again, so only the rest are renumbered. Example: with order {2, 0, 5} and volumes 2
        // and 0 alike, volume 0 is removed and order becomes {1, 0, 4}.
        for (size_t m = keeper; m < order.size(); ++m) {
            if (order[m] > volume)
                order[m] -= 1;
        }
    }

    if (removals > 0) {
        host.showMessage(parent, CatalogHost::Icon::Information, coreText("Duplicates removed"),
                         coreText("%1 duplicate volume name%2 found and removed")
                             .arg(removals)
                             .arg(removals == 1 ? coreText(" was") : coreText("s were")));
    } else if (!silent) {
        host.showMessage(parent, CatalogHost::Icon::Information, coreText("No duplicates"), coreText("No duplicates were found"));
    }
}
