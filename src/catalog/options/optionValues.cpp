/*
 * Sets each stored option to its default, in declaration order.
 */
#include "catalog/options/optionValues.h"

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
}
