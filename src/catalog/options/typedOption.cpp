/*
 * Links each option row onto the tail of its set as it is constructed, so setting defaults,
 * reading and writing walk the options in declaration order.
 */
#include "catalog/options/typedOption.h"

OptionRow::OptionRow(OptionSet &set, const char *key)
    : keyText(key)
{
    if (set.last)
        set.last->next = this;
    else
        set.first = this;
    set.last = this;
}

void OptionSet::setDefaults() const
{
    for (OptionRow &row : *this)
        row.setDefault();
}

void OptionSet::read(const QSettings &settings) const
{
    for (OptionRow &row : *this) {
        row.read(settings);
        // Clamping right after each read keeps an out-of-range stored value from becoming current.
        row.clamp();
    }
}

void OptionSet::write(QSettings &settings) const
{
    for (OptionRow &row : *this)
        row.write(settings);
}
