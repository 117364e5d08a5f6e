/*
 * Serves one page of the volume list to a Qt view. rowOrder holds volume numbers in sort order and
 * is filled by the document's sortVolumes in rebuild; page row r shows the volume at
 * rowOrder[firstRow + r]. hasData gates every count and lookup. The document's
 * aboutToReplaceRecords signal clears it, and setPage or rebuildVolumeIndex restore it inside a
 * model reset. Edits are not applied here but passed out through signal_volEditCompleted.
 */
#include "volumes/volTableModel.h"

#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "catalog/text/fieldTexts.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QAbstractItemView>

namespace {

constexpr int alignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int alignRight = Qt::AlignRight | Qt::AlignVCenter;

bool isEditableColumn(int column)
{
    return column == 0 || column == 6 || column == 7 || column == 8;
}

} // namespace

// Both indexes are checked against their counts before use. The record must also be a placeholder
// at subdirectory 0 of this same volume.
const FileRecord *volumePlaceholder(const Catalogue &catalogue, quint32 volume)
{
    if (volume >= catalogue.volumeCount)
        return nullptr;
    const quint32 first = catalogue.volumeRecords[volume].firstFile;
    if (first >= catalogue.fileRecordCount)
        return nullptr;
    const FileRecord &record = catalogue.fileRecords[first];
    return record.isPlaceholder() && record.subdir == 0 && record.volume == volume ? &record : nullptr;
}

// rowOrder starts with 1000 zero entries and only grows, in rebuild.
VolTableModel::VolTableModel(CatalogueDocument &listed, const QString &shownDateFormat, QObject *parent)
    : QAbstractTableModel(parent)
    , document(listed)
    , catalogue(listed.catalogue())
    , dateFormat(shownDateFormat)
    , rowOrder(1000)
{
    // Clearing hasData makes rows and columns report 0 and lookups return -1 until the next
    // rebuild.
    connect(&document, &CatalogueDocument::aboutToReplaceRecords, this, [this] { setHasData(false); });
}

int VolTableModel::rowCount(const QModelIndex &parent) const
{
    return hasData && !parent.isValid() ? pageRows : 0;
}

int VolTableModel::columnCount(const QModelIndex &parent) const
{
    return hasData && !parent.isValid() ? pageColumns : 0;
}

qint64 VolTableModel::volumeAt(const QModelIndex &index) const
{
    if (!hasData || index.row() < 0)
        return -1;
    return volumeAtPosition(quint64(index.row()) + firstRow);
}

qint64 VolTableModel::volumeAtPosition(quint64 position) const
{
    // rowOrder can be longer than the volume count, so both bounds are checked. With 3 volumes and
    // 1000 entries, position 5 gives -1.
    if (!hasData || position >= catalogue.volumeCount || position >= rowOrder.size())
        return -1;
    const quint32 volume = rowOrder[position];
    return volume < catalogue.volumeCount ? qint64(volume) : -1;
}

QVariant VolTableModel::data(const QModelIndex &index, int role) const
{
    const qint64 found = volumeAt(index);
    if (found < 0)
        return QVariant();
    const quint32 volume = quint32(found);
    const VolumeRecord &record = catalogue.volumeRecords[volume];
    // The absolute position, not the page row, drives the highlight and the alternating colors, so
    // the stripes continue across pages.
    const quint64 position = quint64(index.row()) + firstRow;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const FileRecord *placeholder = volumePlaceholder(catalogue, volume);
        switch (column) {
        case 0:
            return record.name;
        case 1:
            return formatSize(record.diskSize, disksize_unit);
        case 2:
            return formatSize(record.bytesFree, disksize_unit);
        case 3:
            return tr("%L1").arg(record.files);
        case 4:
            return tr("%L1").arg(record.subdirs);
        case 5:
            return record.dateIndexed.toString(dateFormat);
        case 6:
            return placeholder ? catalogue.texts.text(*placeholder, RecordText::category) : QString();
        case 7:
            return placeholder ? catalogue.texts.text(*placeholder, RecordText::comment) : QString();
        case 8:
            return placeholder ? catalogue.texts.text(*placeholder, RecordText::extraInfo) : QString();
        default:
            return QVariant();
        }
    }
    case Qt::TextAlignmentRole:
        if (column > 8)
            return QVariant();
        // The name and the three text columns align left; the size, count and date columns align
        // right.
        return column == 0 || column >= 6 ? alignLeft : alignRight;
    case Qt::ToolTipRole:
        // The hint is shown only on the view's current cell, and only in an editable column.
        if (listView && isEditableColumn(column) && listView->currentIndex() == index)
            return tr("F2 or double-click to edit");
        return QVariant();
    case Qt::FontRole:
        return volumeListFont.value();
    case Qt::BackgroundRole:
        if (highlightOn && qint64(position) == highlightRow)
            return QColor(Qt::red);
        return VolUseAltColors && (position & 1) ? VolRowColor[1].value() : VolRowColor[0].value();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return QVariant();
    }
}

// Returns true without changing anything. An EditRole value goes out by signal, and the receiver
// applies it.
bool VolTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole)
        emit signal_volEditCompleted(index, value.toString());
    return true;
}

QVariant VolTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(headerLabels.size()))
        return headerLabels[section];
    return QVariant();
}

bool VolTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= int(headerLabels.size()))
        return false;
    headerLabels[section] = value.toString();
    // Sections beyond the current columns are read at the next reset.
    if (section < columnCount())
        emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags VolTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return isEditableColumn(index.column()) ? plain | Qt::ItemIsEditable : plain;
}

void VolTableModel::setPage(int rows, int columns, quint32 first)
{
    beginResetModel();
    // Counts change only between beginResetModel and endResetModel, which is where views expect
    // them to change.
    hasData = false;
    pageRows = rows;
    pageColumns = columns;
    firstRow = first;
    rebuild();
    endResetModel();
}

void VolTableModel::rebuildVolumeIndex()
{
    beginResetModel();
    // Rebuilds only when the data was cleared, as by aboutToReplaceRecords. The reset itself
    // always happens, so views query again.
    if (!hasData)
        rebuild();
    endResetModel();
}

void VolTableModel::rebuild()
{
    // Grows with 100 spare entries: 1200 volumes against 1000 entries gives 1300 zeros. The vector
    // never shrinks.
    if (catalogue.volumeCount > rowOrder.size())
        rowOrder.assign(size_t(catalogue.volumeCount) + 100, 0);
    // sortVolumes writes the order straight into rowOrder's buffer, with the model's parent object
    // passed along.
    document.sortVolumes(parent(), rowOrder.data());
    hasData = true;
}

void VolTableModel::setVolumeHighlight(int row)
{
    highlightOn = true;
    // data compares this value with the absolute position, so callers pass firstRow plus the page
    // row.
    highlightRow = row;
}

void VolTableModel::clearVolumeHighlight()
{
    highlightOn = false;
    highlightRow = 0;
}
