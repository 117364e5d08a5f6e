// The status bar's account of the page the file table shows.

#include "app/mainWindow.h"

#include "app/catalogueTableView.h"
#include "catalog/store/catalogStore.h"
#include "volumes/volTableModel.h"

#include <QDir>
#include <QLabel>

void MainWindow::slot_updateDisplay(bool goToStart)
{
    table->showPage(goToStart);
}

// Every page shown, by a redisplay or by paging, is the one the options last asked for.
void MainWindow::showNothingShown()
{
    redisplayPending = false;
    updateActionStates();
    volTableModel->setHasData(false);
    showNoDatabaseStatus();
}

void MainWindow::showDatabaseName()
{
    databaseNameText->setText(tr("  %L1  ").arg(QDir::toNativeSeparators(catalogueDocument.name())));
}

QString MainWindow::countsStatusText(quint64 files, quint64 directories, quint64 disks) const
{
    // Counts fit an int: no array of the catalogue grows past maxCapacity.
    return tr("  %1, %2, %3  ")
        .arg(tr("%Ln files", nullptr, int(files)), tr("%Ln directories", nullptr, int(directories)),
             tr("%Ln disks", nullptr, int(disks)));
}

QString MainWindow::selectionStatusText(quint64 selected, quint64 first, quint64 last) const
{
    return tr("  %Ln items selected, %L1-%L2 displayed  ", nullptr, int(selected)).arg(first).arg(last);
}

void MainWindow::showPageStatus(quint32 first, quint32 end)
{
    redisplayPending = false;
    updateActionStates();
    showDatabaseName();
    const Catalogue &catalogue = catalogueDocument.catalogue();
    databaseCountsText->setText(
        countsStatusText(catalogue.realFileCount, catalogue.subdirCount - 1, catalogue.volumeCount));
    if (catalogue.selectionCount == 0)
        selectionCountsText->setText(tr("  No items selected  "));
    else
        selectionCountsText->setText(selectionStatusText(catalogue.selectionCount, quint64(first) + 1, end));
    showModifiedState(catalogueDocument.isModified());
}
