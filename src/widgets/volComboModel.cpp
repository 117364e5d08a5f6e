#include "widgets/volComboModel.h"

#include "catalog/collation/collators.h"
#include "catalog/sorts/parallelSort.h"
#include "catalog/sorts/volumeComparison.h"
#include "catalog/store/catalogStore.h"

#include <algorithm>

VolComboModel::VolComboModel(Catalogue &listed, QObject *parentForMessages)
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

bool VolComboModel::isValid() const
{
    return listCurrent && !sortPending && listedVolumes == catalogue.volumeCount;
}

qint64 VolComboModel::volumeAtRow(int row) const
{
    // Rows beyond the last rebuild are never read from the sorted list.
    if (!listCurrent || row < 0 || quint32(row) >= listedVolumes || quint32(row) >= catalogue.volumeCount)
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
    if (isValid())
        return;
    std::vector<quint32> order(std::max<size_t>(sortedVolumes.size(), size_t(catalogue.volumeCount) + 100));
    catalogue.volumeOrder = {1, 1};
    for (quint32 i = 0; i < catalogue.volumeCount; ++i)
        order[i] = i;
    const BusyCatalogue busy(catalogue);
    parallelSort(messageParent, order.data(), catalogue.volumeCount,
                 VolumeComparator(catalogue, catalogue.volumeOrder, sortCollator()));
    sortPending = false;
    const auto count = std::ptrdiff_t(catalogue.volumeCount);
    if (listCurrent && listedVolumes == catalogue.volumeCount
        && std::equal(order.begin(), order.begin() + count, sortedVolumes.begin()))
        return;
    // A reset clears the choice of every picker: their rows would name other volumes now.
    beginResetModel();
    sortedVolumes.swap(order);
    listedVolumes = catalogue.volumeCount;
    listCurrent = true;
    endResetModel();
}
