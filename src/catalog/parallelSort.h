#pragma once

#include <QThread>

#include <vector>

class QObject;

// Negative: the first index sorts first; positive: the second; 0: equal.
using IndexComparator = int (*)(quint32, quint32);

// Sorts entries 0 .. count-1 of indices in place, stably: a merge sort for
// small arrays or one thread, else a sample sort over worker threads.
// forcedThreads 0 lets threadCount choose. Returns true when sorted; when the
// working memory is missing it says so once and leaves a permutation of the input.
bool parallelSort(QObject *parent, quint32 *indices, quint32 count, IndexComparator compare, int forcedThreads = 0);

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
bool mergeSortIndices(quint32 *items, quint32 count, IndexComparator compare);

// Puts each item of a range into the bin of the splitters it falls between.
class BinSearchThread : public QThread
{
public:
    int binCount;
    quint32 firstItem;
    quint32 endItem;
    const quint32 *items;
    const quint32 *splitters;
    qint32 *binOf;
    qint32 *binCounts; // this worker's row of counters
    IndexComparator compare;

protected:
    void run() override;
};

// Gathers one bin's items, in input order, into its slice of the output.
class FillBinThread : public QThread
{
public:
    quint32 itemCount;
    qint32 bin;
    quint32 *out;
    const quint32 *items;
    const qint32 *binOf;

protected:
    void run() override;
};

// Sorts one bin.
class MergeSortThread : public QThread
{
public:
    quint32 *items;
    quint32 itemCount;
    IndexComparator compare;
    bool outOfMemory = false;

protected:
    void run() override;
};
