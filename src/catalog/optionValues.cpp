#include "catalog/optionValues.h"

bool hideVolSubdirRecords;

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
    hideVolSubdirRecords = false;
}
