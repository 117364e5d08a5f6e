/*
 * Runs a query over every catalogue record, either serially or split across worker threads, and
 * rebuilds the selection from the matches. runQuery prepares the query's expressions first, then
 * tries to set up one worker per contiguous record range. When there are too few records, a single
 * thread is chosen, or memory runs short, it falls back to a serial pass. Each worker collects its
 * matches in ascending order, and joining them in worker order leaves the selection sorted by
 * record index, just as the serial pass does.
 */
#include "catalog/queryDriver.h"

#include "catalog/catalogHost.h"
#include "catalog/optionValues.h"
#include "catalog/programCatalogue.h"
#include "catalog/queryProgram.h"
#include "platform/availableMemory.h"

#include <memory>
#include <new>

namespace {

// Below this many records queryRanges returns no ranges, so the query runs serially.
constexpr quint32 threadedQueryThreshold = 1000;

// Passes thread index 0, the same index the first worker gets.
void runSerially()
{
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        if (recordMatchesQuery(i, 0))
            catalogue.selectionList[catalogue.selectionCount++] = i;
    }
}

// The workers with their result arrays, all allocated before anything
// changes; none when the memory is not there.
std::vector<std::unique_ptr<QueryThread>> makeWorkers(const std::vector<RecordRange> &ranges)
{
    std::vector<std::unique_ptr<QueryThread>> workers;
    // Together the result arrays hold at most one quint32 per record, since the ranges cover each
    // record once.
    if (!memoryAvailableFor(quint64(catalogue.fileRecordCount) * sizeof(quint32)))
        return workers;
    try {
        for (size_t k = 0; k < ranges.size(); ++k)
            workers.push_back(std::make_unique<QueryThread>(ranges[k].first, ranges[k].end, int(k)));
    } catch (const std::bad_alloc &) {
        // A failed allocation drops the workers already made, so the query falls back to the
        // serial pass.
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
    // Example: 2500 records over 3 threads gives a share of 833 and ranges [0,833), [833,1666) and
    // [1666,2500), where the last range takes the remainder.
    const quint32 share = records / quint32(threads);
    for (int k = 0; k < threads; ++k) {
        const quint32 first = quint32(k) * share;
        ranges.push_back({first, k == threads - 1 ? records : first + share});
    }
    return ranges;
}

int threadCount(int forced)
{
    if (forced > 0)
        return forced;
    // Without a forced count, this is the ideal thread count capped by Max_threads, and never
    // below one.
    return std::max(1, std::min(idealThreadCount(), Max_threads.value()));
}

QueryThread::QueryThread(quint32 first, quint32 end, int index)
    : firstRecord(first)
    , endRecord(end)
    , matches(new quint32[end - first])
    , threadIndex(index)
{
}

void QueryThread::run()
{
    for (quint32 i = firstRecord; i < endRecord; ++i) {
        if (recordMatchesQuery(i, threadIndex))
            matches[matchCount++] = i;
    }
}

void runQuery(QObject *)
{
    CatalogHost &host = catalogHost();
    host.setBusy(true);
    prepareQueryRegExps();
    host.columnsNeedBalancing();
    // Workers and their result arrays come first: without them the query runs
    // serially, and the selection is only emptied once the way is clear.
    const std::vector<std::unique_ptr<QueryThread>> workers = makeWorkers(queryRanges(catalogue.fileRecordCount, threadCount(0)));
    catalogue.selectionCount = 0;
    if (workers.empty()) {
        runSerially();
    } else {
        for (auto &worker : workers)
            worker->start();
        for (auto &worker : workers)
            worker->wait();
        for (const auto &worker : workers) {
            // The ranges are consecutive and ascending, so copying in worker order keeps the
            // selection sorted by record.
            std::copy_n(worker->matches.get(), worker->matchCount, catalogue.selectionList.begin() + catalogue.selectionCount);
            catalogue.selectionCount += worker->matchCount;
        }
    }
    host.setBusy(false);
}
