/*
 * When a main window is set, rebuilds volComboModel's list before each popup opens.
 */
#include "app/diskBox.h"

#include "app/mainWindow.h"
#include "app/volComboModel.h"

DiskBox::DiskBox(QWidget *parent)
    : QComboBox(parent)
{
}

void DiskBox::showPopup()
{
    if (mainWindow)
        mainWindow->volComboModel->rebuildList();
    QComboBox::showPopup();
}
