#include "app/diskBox.h"

#include "app/mainWindow.h"
#include "app/volComboModel.h"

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
