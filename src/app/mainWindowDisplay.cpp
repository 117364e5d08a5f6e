// What the window does with each page the file table shows.

#include "app/mainWindow.h"

#include "app/catalogueTableView.h"
#include "app/statusTexts.h"
#include "volumes/volTableModel.h"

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
    status->showNoDatabaseStatus();
}

void MainWindow::showPageStatus(quint32 first, quint32 end)
{
    redisplayPending = false;
    updateActionStates();
    status->showPageStatus(first, end);
}
