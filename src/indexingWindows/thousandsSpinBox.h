#pragma once

#include <QSpinBox>

// A spin box that shows its value with the locale's digit grouping.
class ThousandsSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return locale().toString(value); }
};
