#include "app/fileTableModel.h"

#include "app/mainWindow.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "widgets/appearanceOptions.h"
#include "widgets/sizeFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QTableView>
#include <QTime>

namespace {

bool isEditableField(int field)
{
    return field == VolumeField || field == CategoryField || field == CommentField || field == ExtraInfoField;
}

// A member's archive when its link is sound, else null.
const FileRecord *archiveOf(const FileRecord &record)
{
    if (!record.isArchiveMember() || record.archiveRecord() >= catalogue.fileRecordCount)
        return nullptr;
    return &catalogue.fileRecords[record.archiveRecord()];
}

QString editedText(const FileRecord &record, quint16 editFlag, const QString &text)
{
    if ((record.editFlags & editFlag) && text.isEmpty())
        return QCoreApplication::translate("MainWindow", "<Deleted>");
    return text;
}

QString timestampText(const FileRecord &record)
{
    if (!record.date.isValid() || record.date.year() <= 1600)
        return QString();
    const QString date = record.date.toString(dateFormat);
    if (DateOnly || record.time < 0)
        return date;
    return date + QLatin1Char(' ') + QTime::fromMSecsSinceStartOfDay(record.time).toString(Qt::TextDate);
}

} // namespace

FileTableModel::FileTableModel(QTableView *tableView, QObject *parent)
    : QAbstractTableModel(parent)
    , view(tableView)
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
    if (index.row() < 0 || index.column() < 0 || index.column() >= designGridColumns || designRows < 1)
        return -1;
    return cellGrid[index.row() % designRows][index.column()];
}

const FileRecord *FileTableModel::recordAt(const QModelIndex &index) const
{
    if (!hasData || index.row() < 0 || designRows < 1)
        return nullptr;
    const quint64 position = quint64(firstSelectionEntry) + quint64(index.row() / designRows);
    if (position >= catalogue.selectionCount)
        return nullptr;
    const quint32 recordNumber = catalogue.selectionList[position];
    return recordNumber < catalogue.fileRecordCount ? &catalogue.fileRecords[recordNumber] : nullptr;
}

QString FileTableModel::fieldText(const FileRecord &record, int field) const
{
    const FileRecord *archive = archiveOf(record);
    switch (field) {
    case FilenameField:
        if (record.isPlaceholder())
            return record.subdir == 0 ? tr("<Volume>") : tr("<Subdir>");
        if (record.isArchiveMember() && Indent_members > 0)
            return QString(Indent_members, QLatin1Char(' ')) + record.name;
        return record.name;
    case ExtensionField:
        return record.extensionPos != 0 && !record.isPlaceholder() ? record.name.mid(record.extensionPos) : QString();
    case VolumeField:
        return catalogue.volumeNameOf(record.volume);
    case SubdirectoryField:
        if (record.isPlaceholder() && record.subdir == 0)
            return QString();
        if (record.isArchiveMember())
            return archive ? QDir::toNativeSeparators(catalogue.subdirPathOf(archive->subdir)) : QString();
        return QDir::toNativeSeparators(catalogue.subdirPathOf(record.subdir));
    case ArchiveField:
        return archive ? archive->name : QString();
    case SizeField:
        return record.isPlaceholder() ? QString() : formatSize(record.size, Filesize_unit);
    case TimestampField:
        return timestampText(record);
    case CategoryField:
        return editedText(record, FileRecord::categoryEdited, record.category);
    case CommentField:
        return editedText(record, FileRecord::commentEdited, record.comment);
    case ExtraInfoField:
        return editedText(record, FileRecord::extraInfoEdited, record.extraInfo);
    default:
        return QString();
    }
}

QVariant FileTableModel::foreground(const FileRecord &record, int field) const
{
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

// Spans are set while the view asks for a spanning cell's text; setting one
// that is already there would make the view repaint again, forever.
void FileTableModel::setSpanOnce(int row, int column, const TableDesignField &field) const
{
    if (view->rowSpan(row, column) != field.height || view->columnSpan(row, column) != field.width)
        view->setSpan(row, column, field.height, field.width);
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
        if (tableDesign[field].width > 1 || tableDesign[field].height > 1)
            setSpanOnce(index.row(), index.column(), tableDesign[field]);
        return fieldText(*record, field);
    case Qt::EditRole:
        return field < 0 ? QVariant() : QVariant(fieldText(*record, field));
    case Qt::ToolTipRole:
        if (isEditableField(field) && view->currentIndex() == index)
            return tr("F2 or double-click to edit");
        return QVariant();
    case Qt::FontRole:
        return fileListFont.value();
    case Qt::TextAlignmentRole:
        return field < 0 ? QVariant() : QVariant(tableDesign[field].alignment);
    case Qt::BackgroundRole: {
        const quint64 position = quint64(firstSelectionEntry) + quint64(index.row() / designRows);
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
    beginResetModel();
    rows = rowCount;
    columns = columnCount;
    firstSelectionEntry = firstEntry;
    hasData = true;
    endResetModel();
}

void FileTableModel::refreshAllCells()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void FileTableModel::buildCellGrid()
{
    for (auto &row : cellGrid)
        row.fill(-1);
    for (int field = 0; field < DisplayFieldCount; ++field) {
        const TableDesignField &entry = tableDesign[field];
        if (entry.enabled && entry.row >= 0 && entry.row < designGridRows && entry.column >= 0
            && entry.column < designGridColumns)
            cellGrid[entry.row][entry.column] = field;
    }
}
