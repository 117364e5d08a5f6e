#pragma once

#include <QComboBox>

// A volume picker whose list (a VolComboModel) is brought up to date each time it opens.
class DiskBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DiskBox(QWidget *parent = nullptr);

    void showPopup() override;
};
