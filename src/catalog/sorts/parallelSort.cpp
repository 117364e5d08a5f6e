#include "catalog/sorts/parallelSort.h"

#include "catalog/catalogHost.h"
#include "catalog/collation/collators.h"
#include "catalog/coreText.h"

#include <QString>

#include <cmath>

namespace {

constexpr quint32 sampleSortThreshold = 1000;

} // namespace

namespace sortSteps {

void reportOutOfMemory(QObject *parent)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                              coreText("Insufficient memory to sort database"));
}

void begin()
{
    // The collator sets itself up at its first comparison; that must happen
    // here, not on several workers at once.
    collatorCompare(QStringLiteral("a"), QStringLiteral("b"));
}

} // namespace sortSteps

SortPlan planSort(quint32 count, int threads)
{
    SortPlan plan;
    if (threads <= 1 || count < sampleSortThreshold)
        return plan;
    plan.sampleCount = quint32(threads - 1) * quint32(std::sqrt(double(count) / threads));
    // Fewer samples than threads would leave bins without a splitter (and a zero step).
    if (plan.sampleCount < quint32(threads))
        return SortPlan();
    plan.sampled = true;
    plan.stride = count / plan.sampleCount;
    plan.step = plan.sampleCount / quint32(threads);
    return plan;
}
