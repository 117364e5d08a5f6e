// Sorting by header clicks and the commands that act on the whole selection.

#include "app/mainWindow.h"

#include "app/appSettings.h"
#include "ui_mainWindow.h"

#include "catalog/store/catalogStore.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/queries/specialQueries.h"
#include "widgets/balanceColumns.h"

#include <QHeaderView>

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

void MainWindow::slot_tableClicked(int column)
{
    const int field = fieldStartingIn(settings.tableDesign.value(), column);
    const int direction = headerSortDirection[size_t(field)] < 1 ? 1 : -1;
    headerSortDirection[size_t(field)] = direction;
    SortProgram program;
    for (const int key : fieldKeys[field]) {
        if (key)
            program.append(key, direction);
    }
    slot_sortdatabase(program);
}

void MainWindow::showSortIndicator()
{
    QHeaderView *header = ui->tableView->horizontalHeader();
    const int field = sortProgram.keyCount > 0 ? fieldOfKey(sortProgram.keys[0]) : -1;
    const TableDesign &design = settings.tableDesign.value();
    if (field < 0 || !design[field].enabled || design[field].row != 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicator(design[field].column, sortProgram.signs[0] <= 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
}

void MainWindow::slot_sortdatabase(const SortProgram &program)
{
    sortProgram = program;
    slot_sortforcedatabase(0);
    slot_updateDisplay(true);
    showSortIndicator();
}

void MainWindow::slot_sortProgramUsed(const SortProgram &program)
{
    sortProgram = program;
    showSortIndicator();
}

void MainWindow::slot_sortforcedatabase(int threads)
{
    sortRecords(this, catalogue, sortProgram, sortCollator(), catalogue.selectionList.data(), catalogue.selectionCount,
                threads);
}

void MainWindow::slot_pushButtonInvertClicked()
{
    invertSelection(catalogue);
    slot_updateDisplay(true);
}

void MainWindow::slot_showallClicked()
{
    if (catalogue.volumeCount == 0)
        return;
    catalogue.selectAllShown(settings.hidePlaceholders.isOn());
    slot_updateDisplay(true);
}

void MainWindow::slot_pushButtonKillIdClicked()
{
    const bool hide = !settings.hidePlaceholders.isOn();
    settings.hidePlaceholders.set(hide);
    if (hide) {
        hideVolSubdirInSelection(true);
        slot_updateDisplay(true);
    }
}

void MainWindow::hideVolSubdirInSelection(bool on)
{
    if (!on)
        return;
    catalogue.markSelection();
    runQuery(catalogue, placeholdersOutOfSelection());
    columnBalancer->balanced = false;
}

void MainWindow::removeSeparatorEntries()
{
    dropRemovedEntries(catalogue);
    slot_updateDisplay(true);
}

void MainWindow::slot_pushButtonQueryClicked()
{
    openSimpleQuery();
}

void MainWindow::slot_pushButtonSpecialClicked()
{
    openSpecialQuery();
}

void MainWindow::slot_pushButtonSortClicked()
{
    openSimpleSort();
}

void MainWindow::slot_pushButtonFullSortClicked()
{
    openFullSort();
}

void MainWindow::slot_openIndex()
{
    openIndexWindow();
}

void MainWindow::slot_closeQueries()
{
    emit signal_close_queries();
}

void MainWindow::slot_closeSorts()
{
    emit signal_close_sorts();
}

void MainWindow::slot_diskListChanged()
{
    emit signal_diskListChanged();
}

void MainWindow::slot_relayDisknameChange()
{
    emit signal_diskListChanged();
}
