/*
 * Rebuilds the list of a VolComboModel before every popup; any other model opens unchanged.
 */
#include "widgets/diskBox.h"

#include "widgets/volComboModel.h"

DiskBox::DiskBox(QWidget *parent)
    : QComboBox(parent)
{
}

void DiskBox::showPopup()
{
    if (auto *volumes = qobject_cast<VolComboModel *>(model()))
        volumes->rebuildList();
    QComboBox::showPopup();
}
