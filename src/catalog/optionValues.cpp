#include "catalog/optionValues.h"

#include <QThread>

#include <algorithm>

bool hideVolSubdirRecords;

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
    hideVolSubdirRecords = false;
}
