// The commands that act on the whole selection.

#include "app/mainWindow.h"

#include "app/appSettings.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/specialQueries.h"
#include "catalog/store/catalogStore.h"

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
}

void MainWindow::removeSeparatorEntries()
{
    dropRemovedEntries(catalogue);
    slot_updateDisplay(true);
}

void MainWindow::slot_closeQueries()
{
    emit signal_close_queries();
}

void MainWindow::slot_closeSorts()
{
    emit signal_close_sorts();
}

