/*
 * Serves one page of the catalogue's selection to a Qt table view. buildCellGrid places each
 * enabled design field in a grid cell. fieldAt finds a cell's field from the view row taken modulo
 * the design's row count. recordAt finds the record from the view row divided by that count,
 * offset by the first selection entry and looked up through selectionList. data builds text,
 * alignment, colors and the tool tip from these two lookups. Until resetFileTableModel turns data
 * on, rows and columns read as zero, and edits are passed on by signal, never stored.
 */
#include "app/fileTableModel.h"

#include "catalog/store/catalogStore.h"
#include "catalog/text/fieldTexts.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <algorithm>

namespace {

// The four fields whose cells flags() makes editable and whose current cell shows how to edit.
bool isEditableField(int field)
{
    return field == VolumeField || field == CategoryField || field == CommentField || field == ExtraInfoField;
}

} // namespace

FileTableModel::FileTableModel(const Catalogue &shown, const TableDesignSetting &inForce,
                               const QString &shownDateFormat, QObject *parent)
    : QAbstractTableModel(parent)
    , catalogue(shown)
    , design(inForce)
    , dateFormat(shownDateFormat)
{
    buildCellGrid();
}

// A table: only the invisible root has rows and columns.
int FileTableModel::rowCount(const QModelIndex &parent) const
{
    return hasData && !parent.isValid() ? rows : 0;
}

int FileTableModel::columnCount(const QModelIndex &parent) const
{
    return hasData && !parent.isValid() ? columns : 0;
}

int FileTableModel::fieldAt(const QModelIndex &index) const
{
    // A design of 3 rows maps view row 7 to grid row 1. Negative rows and columns outside the grid
    // give -1 instead of reading past cellGrid.
    if (index.row() < 0 || index.column() < 0 || index.column() >= designGridColumns)
        return -1;
    return cellGrid[index.row() % design.value().rows()][index.column()];
}

const FileRecord *FileTableModel::recordAt(const QModelIndex &index) const
{
    if (!hasData || index.row() < 0)
        return nullptr;
    // The sum is done in 64 bits so a large first entry cannot wrap. For example, first entry 100
    // with a 2-row design puts view row 5 at position 102.
    const quint64 position = quint64(firstSelectionEntry) + quint64(index.row() / design.value().rows());
    // Rows past the end of the selection, as on a short last page, have no record, so data()
    // leaves them blank.
    if (position >= catalogue.selectionCount)
        return nullptr;
    const quint32 recordNumber = catalogue.selectionList[position];
    return recordNumber < catalogue.fileRecordCount ? &catalogue.fileRecords[recordNumber] : nullptr;
}

QString FileTableModel::fieldText(const FileRecord &record, int field) const
{
    // Sizes, dates and indenting follow the global display options; only the date format comes
    // from this model.
    return ::fieldText(catalogue, record, field, {Filesize_unit, dateFormat, DateOnly, Indent_members});
}

QVariant FileTableModel::foreground(const FileRecord &record, int field) const
{
    // Fields other than the four editable ones keep a flag of 0, so the test below is false and
    // they are drawn black.
    quint16 editFlag = 0;
    switch (field) {
    case VolumeField:
        editFlag = FileRecord::volumeRenamed;
        break;
    case CategoryField:
        editFlag = FileRecord::categoryEdited;
        break;
    case CommentField:
        editFlag = FileRecord::commentEdited;
        break;
    case ExtraInfoField:
        editFlag = FileRecord::extraInfoEdited;
        break;
    default:
        break;
    }
    return (record.editFlags & editFlag) ? UpdatedColor : QColor(Qt::black);
}

QVariant FileTableModel::data(const QModelIndex &index, int role) const
{
    const FileRecord *record = recordAt(index);
    if (!record)
        return QVariant();
    const int field = fieldAt(index);
    switch (role) {
    case Qt::DisplayRole:
        if (field < 0)
            return QVariant();
        return fieldText(*record, field);
    case Qt::EditRole:
        return field < 0 ? QVariant() : QVariant(fieldText(*record, field));
    case Qt::ToolTipRole:
        // Only the current cell shows the hint, so it does not pop up over every editable cell the
        // mouse passes.
        if (isEditableField(field) && currentCell == index)
            return tr("F2 or double-click to edit");
        return QVariant();
    case Qt::FontRole:
        return fileListFont.value();
    case Qt::TextAlignmentRole:
        return field < 0 ? QVariant() : QVariant(design.value()[field].alignment);
    case Qt::BackgroundRole: {
        // The color follows the record's position in the selection, not the view row. A record
        // spanning several design rows has one color throughout, and the alternation carries on
        // across pages.
        const quint64 position = quint64(firstSelectionEntry) + quint64(index.row() / design.value().rows());
        return FileUseAltColors && (position & 1) ? FileRowColor[1].value() : FileRowColor[0].value();
    }
    case Qt::ForegroundRole:
        return field < 0 ? QVariant() : foreground(*record, field);
    default:
        return QVariant();
    }
}

bool FileTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The text is only passed on by signal and the model stays unchanged here. True is returned
    // for every role, even when nothing is emitted.
    if (role == Qt::EditRole)
        emit signal_fileEditCompleted(index, value.toString());
    return true;
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < designGridColumns)
        return headerLabels[section];
    return QVariant();
}

bool FileTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= designGridColumns)
        return false;
    headerLabels[section] = value.toString();
    // Sections beyond the current columns are read at the next reset.
    if (section < columnCount())
        emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return isEditableField(fieldAt(index)) ? plain | Qt::ItemIsEditable : plain;
}

void FileTableModel::resetFileTableModel(int rowCount, int columnCount, quint32 firstEntry)
{
    // The reset makes views query sizes and cells again, and it drops currentCell along with all
    // other persistent indexes.
    beginResetModel();
    rows = rowCount;
    columns = columnCount;
    firstSelectionEntry = firstEntry;
    hasData = true;
    endResetModel();
}

std::vector<CellSpan> FileTableModel::spansOnRows(int first, int last) const
{
    std::vector<CellSpan> spans;
    // Rows before 0 and past the last row are skipped. Only a field's first cell that has a record
    // yields a span, stored as height in rows and width in columns.
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const QModelIndex cell = index(row, column);
            const int field = fieldAt(cell);
            if (field < 0 || !recordAt(cell))
                continue;
            const TableDesignField &placed = design.value()[field];
            if (placed.width > 1 || placed.height > 1)
                spans.push_back({row, column, placed.height, placed.width});
        }
    }
    return spans;
}

void FileTableModel::refreshAllCells()
{
    // An empty table has no valid corner indexes, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void FileTableModel::buildCellGrid()
{
    // -1 marks a grid cell with no field. Disabled fields and fields placed outside the grid are
    // left out, and of two fields on one cell the later field wins.
    for (auto &row : cellGrid)
        row.fill(-1);
    for (int field = 0; field < DisplayFieldCount; ++field) {
        const TableDesignField &entry = design.value()[field];
        if (entry.enabled && entry.row >= 0 && entry.row < designGridRows && entry.column >= 0
            && entry.column < designGridColumns)
            cellGrid[entry.row][entry.column] = field;
    }
}
