/*
 * Sorts record indices stably, either with one merge sort or, for larger arrays on several
 * threads, with a sample sort. The sample sort sorts evenly spaced items and keeps t-1 of them as
 * splitters. Bin workers then give each item a bin and count per worker, fill workers copy each
 * bin in input order into its own slice of an output array, and sort workers merge-sort the
 * slices. Each group is waited for before the next starts, because each reads what the one before
 * wrote.
 */
#include "catalog/parallelSort.h"

#include "catalog/catalogHost.h"
#include "catalog/collators.h"
#include "catalog/coreText.h"
#include "catalog/queryDriver.h"
#include "platform/availableMemory.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr quint32 sampleSortThreshold = 1000;

// Sorts items[lo..hi], both ends inclusive, by halves; only the left half is copied to buffer, and
// the write position never overtakes the unread right items.
void mergeRange(quint32 *items, quint32 *buffer, quint32 lo, quint32 hi, IndexComparator compare)
{
    if (lo >= hi)
        return;
    const quint32 mid = lo + (hi - lo) / 2;
    mergeRange(items, buffer, lo, mid, compare);
    mergeRange(items, buffer, mid + 1, hi, compare);
    const quint32 leftCount = mid - lo + 1;
    std::copy(items + lo, items + mid + 1, buffer);
    quint32 k = 0;
    quint32 i = mid + 1;
    quint32 a = lo;
    // Taking the left item on a tie keeps equal items in input order.
    while (i <= hi && k < leftCount)
        items[a++] = compare(buffer[k], items[i]) <= 0 ? buffer[k++] : items[i++];
    while (k < leftCount)
        items[a++] = buffer[k++];
}

// Checks available memory before sizing the vector, and turns a failed allocation into false
// instead of an exception.
template <typename T>
bool allocate(std::vector<T> &array, size_t count)
{
    if (!memoryAvailableFor(quint64(count) * sizeof(T)))
        return false;
    try {
        array.assign(count, T());
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void reportOutOfMemory(QObject *parent)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                              coreText("Insufficient memory to sort database"));
}

template <typename Worker>
void runAll(std::vector<Worker> &workers)
{
    for (Worker &worker : workers)
        worker.start();
    for (Worker &worker : workers)
        worker.wait();
}

// The sample sort; false when its working arrays cannot be had (nothing changed then).
bool sampleSort(QObject *parent, quint32 *indices, quint32 n, IndexComparator compare, int t, const SortPlan &plan,
                bool &sorted)
{
    const quint32 sampleCount = plan.sampleCount;
    std::vector<quint32> sample;
    std::vector<qint32> binOf;
    std::vector<qint32> counters;
    std::vector<quint32> output;
    std::vector<BinSearchThread> binWorkers;
    std::vector<FillBinThread> fillWorkers;
    std::vector<MergeSortThread> sortWorkers;
    if (!allocate(sample, sampleCount) || !allocate(binOf, n) || !allocate(counters, size_t(t) * size_t(t))
        || !allocate(output, n))
        return false;
    try {
        binWorkers = std::vector<BinSearchThread>(size_t(t));
        fillWorkers = std::vector<FillBinThread>(size_t(t));
        sortWorkers = std::vector<MergeSortThread>(size_t(t));
    } catch (const std::bad_alloc &) {
        return false;
    }

    for (quint32 i = 0; i < sampleCount; ++i)
        sample[i] = indices[plan.stride / 2 + i * plan.stride];
    // Sorting the sample here also lets the collator set itself up before the workers share it.
    if (!mergeSortIndices(sample.data(), sampleCount, compare)) {
        reportOutOfMemory(parent);
        sorted = false;
    }
    // Moves the t-1 splitters to the front of sample; index (j+1)*step is always past j, so no
    // splitter is overwritten before it is read.
    for (int j = 0; j < t - 1; ++j)
        sample[size_t(j)] = sample[size_t(j + 1) * plan.step];

    // The last worker also takes the n mod t items left over by the even chunks.
    const quint32 chunk = n / quint32(t);
    for (int k = 0; k < t; ++k) {
        BinSearchThread &worker = binWorkers[size_t(k)];
        worker.binCount = t;
        worker.firstItem = quint32(k) * chunk;
        worker.endItem = k == t - 1 ? n : quint32(k + 1) * chunk;
        worker.items = indices;
        worker.splitters = sample.data();
        worker.binOf = binOf.data();
        // Each worker counts into its own row of the t-by-t counters, so no two threads write the
        // same counter.
        worker.binCounts = counters.data() + size_t(k) * size_t(t);
        worker.compare = compare;
    }
    runAll(binWorkers);

    // Bin b's size is the sum of column b over all rows; bins lie one after another in output, so
    // start is the running total.
    quint32 start = 0;
    for (int b = 0; b < t; ++b) {
        quint32 size = 0;
        for (int k = 0; k < t; ++k)
            size += quint32(counters[size_t(k) * size_t(t) + size_t(b)]);
        FillBinThread &fill = fillWorkers[size_t(b)];
        fill.itemCount = n;
        fill.bin = b;
        fill.out = output.data() + start;
        fill.items = indices;
        fill.binOf = binOf.data();
        MergeSortThread &sorter = sortWorkers[size_t(b)];
        sorter.items = output.data() + start;
        sorter.itemCount = size;
        sorter.compare = compare;
        start += size;
    }
    // Fill workers each scan every item but write only their own slice, so they run together;
    // sorting starts only after all fills end.
    runAll(fillWorkers);
    runAll(sortWorkers);
    bool binOutOfMemory = false;
    for (const MergeSortThread &sorter : sortWorkers)
        binOutOfMemory = binOutOfMemory || sorter.outOfMemory;
    if (binOutOfMemory) {
        reportOutOfMemory(parent);
        sorted = false;
    }
    // The bins are copied back even when one failed to sort, so indices stays a permutation of the
    // input.
    std::copy(output.begin(), output.end(), indices);
    return true;
}

} // namespace

SortPlan planSort(quint32 count, int threads)
{
    SortPlan plan;
    if (threads <= 1 || count < sampleSortThreshold)
        return plan;
    // With 10000 items on 4 threads: sqrt(2500) is 50, giving 150 samples, stride 10000/150 = 66
    // and step 150/4 = 37.
    plan.sampleCount = quint32(threads - 1) * quint32(std::sqrt(double(count) / threads));
    // Fewer samples than threads would leave bins without a splitter (and a zero step).
    if (plan.sampleCount < quint32(threads))
        return SortPlan();
    plan.sampled = true;
    plan.stride = count / plan.sampleCount;
    plan.step = plan.sampleCount / quint32(threads);
    return plan;
}

bool mergeSortIndices(quint32 *items, quint32 count, IndexComparator compare)
{
    if (count <= 1)
        return true;
    // Only the left half is buffered, at most (count+1)/2 items: 7 items need 4 slots.
    const size_t bufferSize = (size_t(count) + 1) / 2;
    std::vector<quint32> buffer;
    if (!allocate(buffer, bufferSize))
        return false;
    mergeRange(items, buffer.data(), 0, count - 1, compare);
    return true;
}

void BinSearchThread::run()
{
    for (quint32 position = firstItem; position < endItem; ++position) {
        const quint32 item = items[position];
        int lo = 0;
        int hi = binCount - 1;
        // Finds the first splitter not below the item, else the last bin: with splitters 10, 20
        // and 30, item 20 goes to bin 1 and item 35 to bin 3.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (compare(splitters[mid], item) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        binOf[position] = lo;
        ++binCounts[lo];
    }
}

void FillBinThread::run()
{
    quint32 *next = out;
    // Scanning positions in order keeps each bin in input order, which the stable merge sort then
    // preserves.
    for (quint32 position = 0; position < itemCount; ++position) {
        if (binOf[position] == bin)
            *next++ = items[position];
    }
}

void MergeSortThread::run()
{
    outOfMemory = !mergeSortIndices(items, itemCount, compare);
}

bool parallelSort(QObject *parent, quint32 *indices, quint32 count, IndexComparator compare, int forcedThreads)
{
    CatalogHost &host = catalogHost();
    host.setBusy(true);
    const int threads = threadCount(forcedThreads);
    const SortPlan plan = planSort(count, threads);
    // The collator sets itself up at its first comparison; that must happen
    // here, not on several workers at once.
    collatorCompare(QStringLiteral("a"), QStringLiteral("b"));
    bool sorted = true;
    // When sampleSort returns false nothing has changed, so one merge sort then sorts the whole
    // array.
    const bool sampled = plan.sampled && sampleSort(parent, indices, count, compare, threads, plan, sorted);
    if (!sampled && !mergeSortIndices(indices, count, compare)) {
        reportOutOfMemory(parent);
        sorted = false;
    }
    host.setBusy(false);
    return sorted;
}
