#include "catalog/optionValues.h"

#include <QThread>

#include <algorithm>

bool messageLogOpen;
qint32 volumeLabelMode;
bool indexingInProgress;
bool hideVolSubdirRecords;
QString indexStartDir;

int idealThreadCount()
{
    return std::max(1, QThread::idealThreadCount());
}

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
    messageLogOpen = false;
    volumeLabelMode = 0;
    indexingInProgress = false;
    hideVolSubdirRecords = false;
}
