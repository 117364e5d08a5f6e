#include "widgets/volComboModel.h"

#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"

#include <algorithm>

VolComboModel::VolComboModel(CatalogueDocument &listed, QObject *parentForMessages)
    : document(listed)
    , catalogue(listed.catalogue())
    , messageParent(parentForMessages)
    , sortedVolumes(1000)
{
    // Opening, merging, renaming and indexing all change the list the pickers sort.
    connect(&document, &CatalogueDocument::volumesChanged, this, &VolComboModel::invalidate);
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
    document.setVolumeOrder({1, 1});
    document.sortVolumes(messageParent, order.data());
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
