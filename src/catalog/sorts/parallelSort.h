#pragma once

#include "catalog/threads/threadBudget.h"
#include "catalog/store/sortWorkspace.h"
#include "platform/availableMemory.h"

#include <QThread>

#include <algorithm>
#include <new>
#include <vector>

class QObject;

// Negative: the first index sorts first; positive: the second; 0: equal.
using IndexComparator = int (*)(quint32, quint32);

// The sort is a template on its comparator (a function or an object such as
// RecordComparator, called as compare(a, b) like an IndexComparator): over
// millions of records an indirect call per comparison shows. Items are record
// numbers, or small values that carry a record number with a key beside it.

// Sorts entries 0 .. count-1 of items in place, stably: a merge sort for
// small arrays or one thread, else a sample sort over worker threads.
// forcedThreads 0 lets threadCount choose. Returns true when sorted; when the
// working memory is missing it says so once and leaves a permutation of the input.
// With a workspace the large working arrays come from it and stay there.
template <typename Item, typename Compare>
bool parallelSort(QObject *parent, Item *items, quint32 count, const Compare &compare, int forcedThreads = 0,
                  SortWorkspace *kept = nullptr);

// How the sample sort shares out n items over t threads. Not sampled: one
// merge sort (one thread, under 1000 items, or too few samples for t bins).
struct SortPlan
{
    bool sampled = false;
    quint32 sampleCount = 0; // (t - 1) * trunc(sqrt(n / t))
    quint32 stride = 0;      // sample i is item stride / 2 + i * stride
    quint32 step = 0;        // splitter j is sample (j + 1) * step
};
SortPlan planSort(quint32 count, int threads);

// Stable merge sort in place; false (items untouched) when its buffer cannot be had.
template <typename Item, typename Compare>
bool mergeSortIndices(Item *items, quint32 count, const Compare &compare);

// The same with a buffer of at least (count + 1) / 2 items.
template <typename Item, typename Compare>
void mergeSortWith(Item *items, quint32 count, Item *buffer, const Compare &compare);

// Puts each item of a range into the bin of the splitters it falls between.
template <typename Item, typename Compare>
class BinSearchThread : public QThread
{
public:
    int binCount;
    quint32 firstItem;
    quint32 endItem;
    const Item *items;
    const Item *splitters;
    qint32 *binOf;
    qint32 *binCounts; // this worker's row of counters
    const Compare *compare;

protected:
    void run() override;
};

// Gathers one bin's items, in input order, into its slice of the output.
template <typename Item>
class FillBinThread : public QThread
{
public:
    quint32 itemCount;
    qint32 bin;
    Item *out;
    const Item *items;
    const qint32 *binOf;

protected:
    void run() override;
};

// Sorts one bin.
template <typename Item, typename Compare>
class MergeSortThread : public QThread
{
public:
    Item *items;
    quint32 itemCount;
    Item *buffer; // (itemCount + 1) / 2 items of its own
    Item *home;   // where the sorted items go, or null to leave them in place
    const Compare *compare;

protected:
    void run() override;
};

namespace sortSteps {

// Sizes the array when the memory for it is there; false when not.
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

void reportOutOfMemory(QObject *parent);

// Sets the collator up on this thread, before any worker shares it.
void begin();

template <typename Worker>
void runAll(std::vector<Worker> &workers)
{
    for (Worker &worker : workers)
        worker.start();
    for (Worker &worker : workers)
        worker.wait();
}

template <typename Item, typename Compare>
void mergeRange(Item *items, Item *buffer, quint32 lo, quint32 hi, const Compare &compare)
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

// An array of count items: from the workspace when there is one, else from
// owned; null when the memory is not there.
template <typename T>
T *workingArray(SortWorkspace *kept, SortWorkspace::Array which, std::vector<T> &owned, size_t count)
{
    if (kept)
        return kept->room<T>(which, count);
    return allocate(owned, count) ? owned.data() : nullptr;
}

// The sample sort; false when its working arrays cannot be had (nothing changed then).
template <typename Item, typename Compare>
bool sampleSort(QObject *parent, Item *indices, quint32 n, const Compare &compare, int t, const SortPlan &plan,
                SortWorkspace *kept, bool &sorted)
{
    const quint32 sampleCount = plan.sampleCount;
    std::vector<Item> sample;
    std::vector<qint32> counters;
    std::vector<qint32> ownedBins;
    std::vector<Item> ownedOutput;
    std::vector<BinSearchThread<Item, Compare>> binWorkers;
    std::vector<FillBinThread<Item>> fillWorkers;
    std::vector<MergeSortThread<Item, Compare>> sortWorkers;
    if (!allocate(sample, sampleCount) || !allocate(counters, size_t(t) * size_t(t)))
        return false;
    qint32 *const binOf = workingArray(kept, SortWorkspace::Bins, ownedBins, n);
    Item *const output = binOf ? workingArray(kept, SortWorkspace::Output, ownedOutput, n) : nullptr;
    if (!output)
        return false;
    try {
        binWorkers = std::vector<BinSearchThread<Item, Compare>>(size_t(t));
        fillWorkers = std::vector<FillBinThread<Item>>(size_t(t));
        sortWorkers = std::vector<MergeSortThread<Item, Compare>>(size_t(t));
    } catch (const std::bad_alloc &) {
        return false;
    }

    for (quint32 i = 0; i < sampleCount; ++i)
        sample[i] = indices[plan.stride / 2 + i * plan.stride];
    if (!mergeSortIndices(sample.data(), sampleCount, compare)) {
        reportOutOfMemory(parent);
        sorted = false;
    }
    for (int j = 0; j < t - 1; ++j)
        sample[size_t(j)] = sample[size_t(j + 1) * plan.step];

    const quint32 chunk = n / quint32(t);
    for (int k = 0; k < t; ++k) {
        BinSearchThread<Item, Compare> &worker = binWorkers[size_t(k)];
        worker.binCount = t;
        worker.firstItem = quint32(k) * chunk;
        worker.endItem = k == t - 1 ? n : quint32(k + 1) * chunk;
        worker.items = indices;
        worker.splitters = sample.data();
        worker.binOf = binOf;
        worker.binCounts = counters.data() + size_t(k) * size_t(t);
        worker.compare = &compare;
    }
    runAll(binWorkers);

    quint32 start = 0;
    for (int b = 0; b < t; ++b) {
        quint32 size = 0;
        for (int k = 0; k < t; ++k)
            size += quint32(counters[size_t(k) * size_t(t) + size_t(b)]);
        FillBinThread<Item> &fill = fillWorkers[size_t(b)];
        fill.itemCount = n;
        fill.bin = b;
        fill.out = output + start;
        fill.items = indices;
        fill.binOf = binOf;
        // Once the bins are filled the input is free: each bin's merge
        // buffer is its own part of it, where its sorted items go back.
        MergeSortThread<Item, Compare> &sorter = sortWorkers[size_t(b)];
        sorter.items = output + start;
        sorter.itemCount = size;
        sorter.buffer = indices + start;
        sorter.home = indices + start;
        sorter.compare = &compare;
        start += size;
    }
    runAll(fillWorkers);
    runAll(sortWorkers);
    return true;
}

} // namespace sortSteps

template <typename Item, typename Compare>
bool mergeSortIndices(Item *items, quint32 count, const Compare &compare)
{
    if (count <= 1)
        return true;
    std::vector<Item> buffer;
    if (!sortSteps::allocate(buffer, (size_t(count) + 1) / 2))
        return false;
    mergeSortWith(items, count, buffer.data(), compare);
    return true;
}

template <typename Item, typename Compare>
void mergeSortWith(Item *items, quint32 count, Item *buffer, const Compare &compare)
{
    if (count > 1)
        sortSteps::mergeRange(items, buffer, 0, count - 1, compare);
}

template <typename Item, typename Compare>
void BinSearchThread<Item, Compare>::run()
{
    for (quint32 position = firstItem; position < endItem; ++position) {
        const Item &item = items[position];
        int lo = 0;
        int hi = binCount - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if ((*compare)(splitters[mid], item) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        binOf[position] = lo;
        ++binCounts[lo];
    }
}

template <typename Item>
void FillBinThread<Item>::run()
{
    Item *next = out;
    for (quint32 position = 0; position < itemCount; ++position) {
        if (binOf[position] == bin)
            *next++ = items[position];
    }
}

template <typename Item, typename Compare>
void MergeSortThread<Item, Compare>::run()
{
    mergeSortWith(items, itemCount, buffer, *compare);
    // Each bin copies itself back, so the copy runs on every thread.
    if (home)
        std::copy(items, items + itemCount, home);
}

template <typename Item, typename Compare>
bool parallelSort(QObject *parent, Item *indices, quint32 count, const Compare &compare, int forcedThreads,
                  SortWorkspace *kept)
{
    sortSteps::begin();
    const int threads = threadCount(forcedThreads);
    const SortPlan plan = planSort(count, threads);
    bool sorted = true;
    const bool sampled =
        plan.sampled && sortSteps::sampleSort(parent, indices, count, compare, threads, plan, kept, sorted);
    if (!sampled && count > 1) {
        std::vector<Item> owned;
        Item *const buffer = sortSteps::workingArray(kept, SortWorkspace::Output, owned, (size_t(count) + 1) / 2);
        if (buffer) {
            mergeSortWith(indices, count, buffer, compare);
        } else {
            sortSteps::reportOutOfMemory(parent);
            sorted = false;
        }
    }
    return sorted;
}
