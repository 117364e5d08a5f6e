/*
 * Moves option values into Qt controls and back. The show functions set a control from an option.
 * The apply functions write the control's value into the option and report whether it changed.
 * Shared templates handle spin-box ranges and the no-change test.
 */
#include "options/optionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

// A spin box holds an int: an unsigned range is cut where int ends.
template <class T>
int spinValue(T value)
{
    // Example: a quint32 highest of 4294967295 shows as 2147483647. Negative qint32 values pass
    // through unchanged.
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

template <class T>
void showNumber(QSpinBox *box, const Option<T> &option)
{
    box->setRange(spinValue(option.lowest()), spinValue(option.highest()));
    box->setValue(spinValue(option.value()));
}

template <class T>
bool apply(Option<T> &option, const T &value)
{
    // An equal value is not assigned, so a control that was not changed reports false.
    if (option.value() == value)
        return false;
    option = value;
    return true;
}

} // namespace

void showOption(QSpinBox *box, const Option<qint32> &option)
{
    showNumber(box, option);
}

void showOption(QSpinBox *box, const Option<quint32> &option)
{
    showNumber(box, option);
}

void showOption(QCheckBox *box, const Option<bool> &option)
{
    box->setChecked(option);
}

void showOption(InvertedBox box, const Option<bool> &option)
{
    box.box->setChecked(!option);
}

void showOption(QComboBox *box, const Option<qint32> &option)
{
    // Example: with lowest 1 and value 3, index 2 is selected. A value outside the range selects
    // the first or last item.
    box->setCurrentIndex(std::clamp(option.value(), option.lowest(), option.highest()) - option.lowest());
}

bool applyOption(Option<qint32> &option, const QSpinBox *box)
{
    return apply(option, qint32(box->value()));
}

bool applyOption(Option<quint32> &option, const QSpinBox *box)
{
    return apply(option, quint32(box->value()));
}

bool applyOption(Option<bool> &option, const QCheckBox *box)
{
    return apply(option, box->isChecked());
}

bool applyOption(Option<bool> &option, InvertedBox box)
{
    return apply(option, !box.box->isChecked());
}

bool applyOption(Option<qint32> &option, const QComboBox *box)
{
    // A combo box with no current item (index -1) is taken as the lowest value.
    return apply(option, qint32(option.lowest() + std::max(box->currentIndex(), 0)));
}
