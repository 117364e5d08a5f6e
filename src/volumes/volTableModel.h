#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

class QAbstractItemView;
class CatalogueDocument;
struct Catalogue;
struct FileRecord;

// One page of the volume list's nine columns, in the current volume sort order.
class VolTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Dates are shown in `dateFormat`; questions of a sort are asked over
    // `parent`. Nothing is shown while the document's arrays change.
    VolTableModel(CatalogueDocument &document, const QString &dateFormat, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setPage(int rows, int columns, quint32 first);
    void rebuildVolumeIndex();
    void setHasData(bool flag) { hasData = flag; }
    void setVolumeHighlight(int row);
    void clearVolumeHighlight();
    // The view whose current cell shows the edit tool tip.
    void setListView(QAbstractItemView *view) { listView = view; }

    // The volume shown at this index, or -1.
    qint64 volumeAt(const QModelIndex &index) const;
    // The volume at this position of the whole order (any page), or -1.
    qint64 volumeAtPosition(quint64 position) const;

signals:
    void signal_volEditCompleted(const QModelIndex &index, const QString &text);

private:
    void rebuild();

    CatalogueDocument &document;
    const Catalogue &catalogue;
    const QString dateFormat;
    std::vector<quint32> rowOrder;
    bool hasData = false;
    quint32 firstRow = 0;
    bool highlightOn = false;
    int highlightRow = 0;
    int pageRows = 0;
    int pageColumns = 0;
    std::array<QString, 10> headerLabels;
    QAbstractItemView *listView = nullptr;
};

// A volume's placeholder record: its first record when that is the
// placeholder of this volume, else null.
const FileRecord *volumePlaceholder(const Catalogue &catalogue, quint32 volume);
