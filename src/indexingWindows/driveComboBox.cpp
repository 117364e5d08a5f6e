#include "indexingWindows/driveComboBox.h"

#include "platform/volumeServices.h"

#include <QSignalBlocker>

void DriveComboBox::showDrives(const QString &chosen)
{
    QStringList drives;
    for (const VolumeInfo &volume : volumeServices().indexableVolumes())
        drives.append(volume.rootPath);
    if (!drives.contains(chosen))
        drives.append(chosen);
    // The choice does not change, so nothing hears of the refill.
    const QSignalBlocker quiet(this);
    clear();
    addItems(drives);
    // Centred like the rest of the box.
    for (int i = 0; i < count(); ++i)
        setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    setCurrentIndex(drives.indexOf(chosen));
}

void DriveComboBox::showPopup()
{
    refreshDrives();
    QComboBox::showPopup();
}
