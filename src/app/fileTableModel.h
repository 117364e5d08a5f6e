#pragma once

#include "options/tableDesign.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>

#include <array>
#include <vector>

struct Catalogue;
struct FileRecord;

// Where a field of the design covers more than one cell.
struct CellSpan
{
    int row;
    int column;
    int rows;
    int columns;
};

// One page of the selection, each record laid out over the design's rows as
// the table design in force places it. Cells are computed from the catalogue
// arrays on demand.
class FileTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Cells are laid out as `design` says; dates are shown in `dateFormat`, as
    // QDate::toString takes it.
    FileTableModel(const Catalogue &catalogue, const TableDesignSetting &design, const QString &dateFormat,
                   QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void resetFileTableModel(int rowCount, int columnCount, quint32 firstEntry);
    void setHasData(bool flag) { hasData = flag; }
    // The view's current cell, the only one whose editable field tells how to
    // edit it; a reset forgets it, as the view's selection does.
    void setCurrentCell(const QModelIndex &index) { currentCell = index; }
    void refreshAllCells();
    void buildCellGrid();

    // The display field whose first cell is at this index, or -1.
    int fieldAt(const QModelIndex &index) const;
    // The record shown at this index, or null when there is none.
    const FileRecord *recordAt(const QModelIndex &index) const;
    quint32 firstEntry() const { return firstSelectionEntry; }
    // The spans of the fields whose first cell lies on rows first to last;
    // the view sets them, the model never touches its view's layout.
    std::vector<CellSpan> spansOnRows(int first, int last) const;

signals:
    void signal_fileEditCompleted(const QModelIndex &index, const QString &text);

private:
    QString fieldText(const FileRecord &record, int field) const;
    QVariant foreground(const FileRecord &record, int field) const;

    const Catalogue &catalogue;
    const TableDesignSetting &design;
    const QString dateFormat;
    QPersistentModelIndex currentCell;
    bool hasData = false;
    quint32 firstSelectionEntry = 0;
    int rows = 0;
    int columns = 0;
    std::array<std::array<int, designGridColumns>, designGridRows> cellGrid;
    std::array<QString, designGridColumns> headerLabels;
};
