/*
 * Rebuilds the volume list model each time the drop-down opens, so the list shows the current
 * disks. Without a main window, the popup shows whatever the model already holds.
 */
#include "shell/diskBox.h"

#include "shell/mainWindow.h"
#include "shell/volComboModel.h"

DiskBox::DiskBox()
    : QComboBox(nullptr)
{
}

void DiskBox::showPopup()
{
    if (mainWindow)
        mainWindow->volComboModel->rebuildList();
    QComboBox::showPopup();
}
