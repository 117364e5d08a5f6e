#pragma once

#include "catalog/options/typedOption.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// A check box that means the opposite of its option.
struct InvertedBox
{
    QCheckBox *box;
};

// What the options dialog needs to show an option in its control and to take
// the control's value back. A spin box takes its range from the option's row,
// so a stored value outside it shows clamped. Applying returns true when the
// option changed. A combo box's items are the option's values from its lowest
// on.
void showOption(QSpinBox *box, const Option<qint32> &option);
void showOption(QSpinBox *box, const Option<quint32> &option);
void showOption(QCheckBox *box, const Option<bool> &option);
void showOption(InvertedBox box, const Option<bool> &option);
void showOption(QComboBox *box, const Option<qint32> &option);
bool applyOption(Option<qint32> &option, const QSpinBox *box);
bool applyOption(Option<quint32> &option, const QSpinBox *box);
bool applyOption(Option<bool> &option, const QCheckBox *box);
bool applyOption(Option<bool> &option, InvertedBox box);
bool applyOption(Option<qint32> &option, const QComboBox *box);
