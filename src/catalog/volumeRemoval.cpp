#include "catalog/volumeRemoval.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/collators.h"
#include "catalog/parallelSort.h"
#include "catalog/volumeComparison.h"

#include <QCoreApplication>

#include <new>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

bool removeVolume(QObject *, const QString &name, quint32 firstVolume)
{
    quint32 v = firstVolume;
    while (v < volumeCount && volumeRecords[v].name != name)
        ++v;
    if (v >= volumeCount)
        return true;

    volumeCount -= 1;
    catalogHost().diskListChanged();
    noteRecordsChanged();

    // Records: everything behind the volume moves down over it.
    quint32 removed = 0;
    quint32 removedPlaceholders = 0;
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        FileRecord &record = fileRecords[i];
        if (record.volume == v) {
            ++removed;
            removedPlaceholders += record.isPlaceholder();
            continue;
        }
        if (record.volume > v) {
            record.volume -= 1;
            if (record.isArchiveMember())
                record.subdir -= removed;
        }
        if (removed > 0)
            fileRecords[i - removed] = std::move(record);
    }
    fileRecordCount -= removed;

    for (quint32 w = v; w < volumeCount; ++w) {
        volumeRecords[w] = std::move(volumeRecords[w + 1]);
        volumeRecords[w].firstFile -= removed;
    }

    // Subdirectories: entry 0 is shared by all volumes and stays.
    quint32 removedSubdirs = 0;
    quint32 firstRemoved = 0;
    for (quint32 j = 1; j < subdirCount; ++j) {
        if (subdirVolumes[j] == v) {
            if (removedSubdirs++ == 0)
                firstRemoved = j;
            continue;
        }
        if (subdirVolumes[j] > v)
            subdirVolumes[j] -= 1;
        if (removedSubdirs > 0) {
            subdirNames[j - removedSubdirs] = std::move(subdirNames[j]);
            subdirVolumes[j - removedSubdirs] = subdirVolumes[j];
        }
    }
    realFileCount -= removed - removedPlaceholders;
    if (removedSubdirs > 0) {
        for (quint32 i = 0; i < fileRecordCount; ++i) {
            FileRecord &record = fileRecords[i];
            if (!record.isArchiveMember() && record.subdir >= firstRemoved)
                record.subdir -= removedSubdirs;
        }
        subdirCount -= removedSubdirs;
    }
    setModified(true);
    return false;
}

void purgeDuplicateVolumes(QObject *parent, bool silent)
{
    if (volumeCount < 2)
        return;
    CatalogHost &host = catalogHost();
    std::vector<quint32> order;
    try {
        order.resize(volumeCount);
    } catch (const std::bad_alloc &) {
        host.showMessage(parent, CatalogHost::Icon::Critical, tr("Error"),
                         tr("Insufficient memory to purge duplicate volumes."));
        return;
    }
    for (quint32 i = 0; i < volumeCount; ++i)
        order[i] = i;
    volumeSortType = 0;
    parallelSort(parent, order.data(), quint32(order.size()), compareVolumes);

    int removals = 0;
    size_t keeper = 0;
    for (size_t k = 1; k < order.size(); ++k) {
        const quint32 volume = order[k];
        if (collatorCompare(volumeRecords[volume].name, volumeRecords[order[keeper]].name) != 0) {
            keeper = k;
            continue;
        }
        if (removeVolume(parent, volumeRecords[volume].name, volume)) {
            host.showMessage(parent, CatalogHost::Icon::Critical, tr("Error"),
                             tr("Error: unable to remove duplicates"));
            break;
        }
        ++removals;
        for (size_t m = keeper; m < order.size(); ++m) {
            if (order[m] > volume)
                order[m] -= 1;
        }
    }

    if (removals > 0) {
        host.showMessage(parent, CatalogHost::Icon::Information, tr("Duplicates removed"),
                         tr("%1 duplicate volume name%2 found and removed")
                             .arg(removals)
                             .arg(removals == 1 ? tr(" was") : tr("s were")));
    } else if (!silent) {
        host.showMessage(parent, CatalogHost::Icon::Information, tr("No duplicates"), tr("No duplicates were found"));
    }
}
