// Sorting the selection by header clicks, and the header's sort indicator.

#include "app/catalogueTableView.h"

#include "app/appSettings.h"
#include "document/catalogueDocument.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// The sort keys of each display field, in field order.
const int fieldKeys[DisplayFieldCount][2] = {
    {BaseNameKey, ExtensionKey}, {ExtensionKey, 0}, {VolumeNameKey, 0}, {SubdirKey, 0},
    {ArchiveBaseNameKey, ArchiveExtensionKey}, {SizeKey, 0}, {TimestampKey, 0}, {CategoryKey, 0},
    {CommentKey, 0}, {ExtraInfoKey, 0},
};

// The field whose first cell is highest in this column; Filename when none starts there.
int fieldStartingIn(const TableDesign &design, int column)
{
    // Starting below every grid row, any enabled field in the column wins; on a tie, the earlier
    // field stays.
    int chosen = FilenameField;
    int chosenRow = designGridRows;
    for (int field = 0; field < DisplayFieldCount; ++field) {
        const TableDesignField &entry = design[field];
        if (entry.enabled && entry.column == column && entry.row < chosenRow) {
            chosen = field;
            chosenRow = entry.row;
        }
    }
    return chosen;
}

// The display field a sort key belongs to, or -1 (keys 11 and 12 show no indicator).
int fieldOfKey(int key)
{
    switch (key) {
    case BaseNameKey:
        return FilenameField;
    case ExtensionKey:
        return ExtensionField;
    case VolumeNameKey:
        return VolumeField;
    case SubdirKey:
        return SubdirectoryField;
    case SizeKey:
        return SizeField;
    case TimestampKey:
        return TimestampField;
    case CategoryKey:
        return CategoryField;
    case CommentKey:
        return CommentField;
    case ExtraInfoKey:
        return ExtraInfoField;
    case ArchiveBaseNameKey:
        return ArchiveField;
    default:
        return -1;
    }
}

} // namespace

void CatalogueTableView::headerClicked(int column)
{
    const int field = fieldStartingIn(settings.tableDesign.value(), column);
    // Any value below 1 becomes ascending (1) and ascending becomes descending (-1), so clicks
    // alternate; each field keeps its own direction.
    const int direction = headerSortDirection[size_t(field)] < 1 ? 1 : -1;
    headerSortDirection[size_t(field)] = direction;
    SortProgram program;
    // Zero marks an unused second key; Filename sorts by base name and then extension, both in the
    // clicked direction.
    for (const int key : fieldKeys[field]) {
        if (key)
            program.append(key, direction);
    }
    sortBy(program);
}

const SortProgram &CatalogueTableView::sortProgram() const
{
    return document.sortProgram();
}

void CatalogueTableView::showSortIndicator()
{
    const SortProgram &lastSort = document.sortProgram();
    QHeaderView *header = view->horizontalHeader();
    // Only the program's first key decides the indicator.
    const int field = lastSort.keyCount > 0 ? fieldOfKey(lastSort.keys[0]) : -1;
    const TableDesign &design = settings.tableDesign.value();
    // The indicator shows only for an enabled field in the first design row, whose column header
    // it sits on. With no keys, a key without a field, or a field on a lower row, it is hidden.
    if (field < 0 || !design[field].enabled || design[field].row != 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    // A sign of 0 or below shows as descending.
    header->setSortIndicator(design[field].column, lastSort.signs[0] <= 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
}

void CatalogueTableView::sortBy(const SortProgram &program)
{
    document.sort(window, program);
}
