#include "catalog/optionValues.h"

bool messageLogOpen;
qint32 volumeLabelMode;
bool indexingInProgress;
bool hideVolSubdirRecords;
QString indexStartDir;

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
    messageLogOpen = false;
    volumeLabelMode = 0;
    indexingInProgress = false;
    hideVolSubdirRecords = false;
}
