#pragma once

#include <QAbstractItemModel>

#include <vector>

class CatalogueDocument;
struct Catalogue;

// All volume names in name order, for the volume pickers.
class VolComboModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // messageParent: the window over any message of the name sort. Sorting by
    // name leaves the catalogue's volume order at names ascending. The rows
    // name no volume from the moment the document's volumes change.
    VolComboModel(CatalogueDocument &document, QObject *messageParent);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Sorts the volumes by name again unless the list is still valid. The
    // pickers keep their chosen rows when the order comes out unchanged.
    void rebuildList();
    // The volume list changed: the rows name no volume until the next rebuild.
    void invalidate() { listCurrent = false; }
    // The name order may have changed (a picker opens): the next popup sorts
    // again, and until then every row keeps the volume it was chosen as.
    void resortLater() { sortPending = true; }
    bool isValid() const;
    // The volume shown in a picker row, or -1.
    qint64 volumeAtRow(int row) const;

private:
    CatalogueDocument &document;
    const Catalogue &catalogue;
    QObject *messageParent;
    bool listCurrent = false; // the rows name the catalogue's volumes
    bool sortPending = false;
    std::vector<quint32> sortedVolumes;
    quint32 listedVolumes = 0; // how many rows the last rebuild sorted
};
