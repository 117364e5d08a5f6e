#include "catalog/optionValues.h"

#include <QThread>

#include <algorithm>

bool messageLogOpen;
qint32 volumeLabelMode;
bool indexingInProgress;
bool hideVolSubdirRecords;
QString indexStartDir;

namespace {

std::optional<int> threadCountOverride;

} // namespace

int idealThreadCount()
{
    return std::max(1, threadCountOverride.value_or(QThread::idealThreadCount()));
}

void setIdealThreadCountOverride(std::optional<int> count)
{
    threadCountOverride = count;
}

void setCoreOptionDefaults()
{
    storedOptions.setDefaults();
    messageLogOpen = false;
    volumeLabelMode = 0;
    indexingInProgress = false;
    hideVolSubdirRecords = false;
}
