#pragma once

#include <QComboBox>

// A list of the mounted volumes, read again each time it is opened: a medium
// mounted meanwhile (desktops mount each one under a new folder) can be picked.
// The chosen entry stays, also when its volume has gone.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Lists the volumes mounted now, and `chosen`, and selects `chosen`.
    void showDrives(const QString &chosen);
    void refreshDrives() { showDrives(currentText()); }
    void showPopup() override;
};
