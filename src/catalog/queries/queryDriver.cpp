/*
 * Runs a query over every file record and fills the catalogue's selection list with the matches in
 * record order. runQuery first tries to make one worker per range from queryRanges, each with its
 * own matcher and result array, and runs serially when it gets none. Workers fill their own arrays
 * concurrently, and the arrays are then copied in range order, which keeps record order. When
 * NameScan::forQuery gives a scan, both paths test only the records it picks.
 */
#include "catalog/queries/queryDriver.h"

#include "catalog/queries/nameScan.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"
#include "platform/availableMemory.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Below this many records, queryRanges gives no ranges and the query runs serially.
constexpr quint32 threadedQueryThreshold = 1000;

void runSerially(Catalogue &store, const QueryProgram &program, const NameScan *nameScan)
{
    QueryMatcher matcher(store, program);
    if (nameScan) {
        store.selectionCount = nameScan->keptInRange({0, store.fileRecordCount}, matcher, store.selectionList.data());
        return;
    }
    for (quint32 i = 0; i < store.fileRecordCount; ++i) {
        if (matcher.matches(i))
            store.selectionList[store.selectionCount++] = i;
    }
}

// The workers with their result arrays, all allocated before anything
// changes; none when the memory is not there.
std::vector<std::unique_ptr<QueryThread>> makeWorkers(const Catalogue &store, const QueryProgram &program,
                                                      const std::vector<RecordRange> &ranges)
{
    std::vector<std::unique_ptr<QueryThread>> workers;
    // All workers' arrays together hold one quint32 per record, so that is the memory asked about.
    if (!memoryAvailableFor(quint64(store.fileRecordCount) * sizeof(quint32)))
        return workers;
    try {
        for (const RecordRange &range : ranges)
            workers.push_back(std::make_unique<QueryThread>(
                range.first, range.end, std::make_unique<QueryMatcher>(store, program)));
    } catch (const std::bad_alloc &) {
        // A partial set of workers would leave ranges untested, so any failed allocation drops
        // them all and the query runs serially.
        workers.clear();
    }
    return workers;
}

} // namespace

std::vector<RecordRange> queryRanges(quint32 records, int threads)
{
    std::vector<RecordRange> ranges;
    if (threads <= 1 || records < threadedQueryThreshold)
        return ranges;
    // With 2503 records and 4 threads the share is 625: ranges [0,625), [625,1250), [1250,1875),
    // and the last, [1875,2503), takes the remainder.
    const quint32 share = records / quint32(threads);
    for (int k = 0; k < threads; ++k) {
        const quint32 first = quint32(k) * share;
        ranges.push_back({first, k == threads - 1 ? records : first + share});
    }
    return ranges;
}

// The result array is sized to the range, the most it can keep.
QueryThread::QueryThread(quint32 first, quint32 end, std::unique_ptr<QueryMatcher> rangeMatcher)
    : firstRecord(first)
    , endRecord(end)
    , matches(new quint32[end - first])
    , matcher(std::move(rangeMatcher))
{
}

QueryThread::~QueryThread() = default;

void QueryThread::run()
{
    // nameScan is set by runQuery before start(); without one every record of the range is tested.
    if (nameScan) {
        matchCount = nameScan->keptInRange({firstRecord, endRecord}, *matcher, matches.get());
        return;
    }
    for (quint32 i = firstRecord; i < endRecord; ++i) {
        if (matcher->matches(i))
            matches[matchCount++] = i;
    }
}

void runQuery(Catalogue &store, const QueryProgram &program)
{
    const BusyCatalogue busy(store);
    // Workers and their result arrays come first: without them the query runs
    // serially, and the selection is only emptied once the way is clear.
    const std::vector<std::unique_ptr<QueryThread>> workers =
        makeWorkers(store, program, queryRanges(store.fileRecordCount, threadCount(0)));
    // Records whose names cannot match are then never looked at.
    const std::optional<NameScan> nameScan = NameScan::forQuery(store, program);
    // Emptied only now, after the workers and the scan are in place.
    store.selectionCount = 0;
    if (workers.empty()) {
        runSerially(store, program, nameScan ? &*nameScan : nullptr);
    } else {
        for (auto &worker : workers) {
            // The scan lives in runQuery's frame, and every worker is waited for before it
            // returns.
            worker->nameScan = nameScan ? &*nameScan : nullptr;
            worker->start();
        }
        for (auto &worker : workers)
            worker->wait();
        for (const auto &worker : workers) {
            // Copied in range order, each array already in record order, so the selection stays
            // sorted.
            std::copy_n(worker->matches.get(), worker->matchCount, store.selectionList.begin() + store.selectionCount);
            store.selectionCount += worker->matchCount;
        }
    }
    noteSelectionQueried(store);
}
