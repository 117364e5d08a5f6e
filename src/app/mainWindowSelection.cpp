// The commands that act on the whole selection.

#include "app/mainWindow.h"

#include "app/appSettings.h"

void MainWindow::slot_pushButtonInvertClicked()
{
    catalogueDocument.invertSelection();
}

void MainWindow::slot_showallClicked()
{
    // The placeholder setting is passed along so that showing everything still leaves placeholders
    // hidden while the switch is on.
    catalogueDocument.showAll(settings.hidePlaceholders.isOn());
}

void MainWindow::slot_pushButtonKillIdClicked()
{
    // Flips the switch. Only switching it on acts on the catalogue straight away.
    const bool hide = !settings.hidePlaceholders.isOn();
    settings.hidePlaceholders.set(hide);
    if (hide)
        catalogueDocument.hidePlaceholders();
}

void MainWindow::slot_closeQueries()
{
    emit signal_close_queries();
}

void MainWindow::slot_closeSorts()
{
    emit signal_close_sorts();
}

