/*
 * Sets each option of storedOptions to its built-in default.
 */
#include "catalog/optionValues.h"

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
}
