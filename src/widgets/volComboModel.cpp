#include "widgets/volComboModel.h"

#include "catalog/catalogStore.h"
#include "catalog/collators.h"
#include "catalog/parallelSort.h"
#include "catalog/volumeComparison.h"

VolComboModel::VolComboModel(const Catalogue &listed, QObject *parentForMessages)
    : catalogue(listed)
    , messageParent(parentForMessages)
    , sortedVolumes(1000)
{
}

QModelIndex VolComboModel::index(int row, int column, const QModelIndex &parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex VolComboModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

// A flat list: only the invisible root has rows.
int VolComboModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(catalogue.volumeCount);
}

int VolComboModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

qint64 VolComboModel::volumeAtRow(int row) const
{
    // Rows beyond the last rebuild are never read from the sorted list.
    if (!listValid || row < 0 || quint32(row) >= listedVolumes || quint32(row) >= catalogue.volumeCount)
        return -1;
    const quint32 volume = sortedVolumes[size_t(row)];
    return volume < catalogue.volumeCount ? qint64(volume) : -1;
}

QVariant VolComboModel::data(const QModelIndex &index, int role) const
{
    if (catalogue.volumeCount == 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const qint64 volume = volumeAtRow(index.row());
    return volume < 0 ? QVariant() : QVariant(catalogue.volumeRecords[quint32(volume)].name);
}

void VolComboModel::rebuildList()
{
    beginResetModel();
    if (!listValid) {
        if (catalogue.volumeCount > sortedVolumes.size())
            sortedVolumes.assign(size_t(catalogue.volumeCount) + 100, 0);
        volumeSortType = 1;
        volumeSortSign = 1;
        for (quint32 i = 0; i < catalogue.volumeCount; ++i)
            sortedVolumes[i] = i;
        parallelSort(messageParent, sortedVolumes.data(), catalogue.volumeCount,
                     VolumeComparator(catalogue, currentVolumeOrder(), sortCollator()));
        listedVolumes = catalogue.volumeCount;
        listValid = true;
    }
    endResetModel();
}
