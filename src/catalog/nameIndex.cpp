#include "catalog/nameIndex.h"

#include "catalog/catalogStore.h"
#include "catalog/optionValues.h"
#include "catalog/wildcardPattern.h"
#include "platform/availableMemory.h"

#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

// Below this many records per thread, starting a thread costs more than the folding it takes over.
constexpr quint32 leastRecordsPerThread = 1u << 12;

struct FoldRange
{
    quint32 first = 0;
    quint32 end = 0;
    quint64 units = 0;
    std::vector<char> bytes;
    bool failed = false;
};

// Runs `work` on each range, on threads of their own but the first.
template <typename Work>
void forEachRange(std::vector<FoldRange> &ranges, const Work &work)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 1; i < ranges.size(); ++i) {
        threads.emplace_back(QThread::create([&work, &range = ranges[i]] { work(range); }));
        threads.back()->start();
    }
    work(ranges.front());
    for (const auto &thread : threads)
        thread->wait();
}

} // namespace

bool NameIndex::update(const Catalogue &store)
{
    if (built && builtGeneration == store.recordsGeneration && starts.size() == size_t(store.fileRecordCount) + 1)
        return true;
    built = false;
    const quint32 count = store.fileRecordCount;
    const quint32 threadCount =
        std::max(1u, std::min(quint32(Max_threads.value()), count / leastRecordsPerThread));
    std::vector<FoldRange> ranges(threadCount);
    for (quint32 i = 0; i < threadCount; ++i) {
        ranges[i].first = quint32(quint64(count) * i / threadCount);
        ranges[i].end = quint32(quint64(count) * (i + 1) / threadCount);
    }
    forEachRange(ranges, [&store](FoldRange &range) {
        for (quint32 i = range.first; i < range.end; ++i)
            range.units += quint64(store.fileRecords[i].name.size());
    });
    quint64 units = 0;
    for (const FoldRange &range : ranges)
        units += range.units;
    // A unit becomes at most three bytes; offsets are 32 bits.
    const quint64 mostBytes = units * 3;
    if (mostBytes >= std::numeric_limits<quint32>::max()
        || !memoryAvailableFor(units * 3 + (quint64(count) + 1) * sizeof(quint32)))
        return false;
    try {
        // The old names go first: the ranges' buffers and the new index are two copies already.
        decltype(bytes)().swap(bytes);
        starts.resize(size_t(count) + 1);
        // Each range folds into a buffer of its own with offsets from its start...
        forEachRange(ranges, [this, &store](FoldRange &range) {
            try {
                range.bytes.reserve(size_t(range.units + range.units / 4) + 4096);
                for (quint32 i = range.first; i < range.end; ++i) {
                    starts[i] = quint32(range.bytes.size());
                    appendFoldedUtf8(store.fileRecords[i].name, range.bytes);
                }
            } catch (const std::bad_alloc &) {
                range.failed = true;
            }
        });
        quint64 total = 0;
        for (const FoldRange &range : ranges) {
            if (range.failed)
                throw std::bad_alloc();
            total += range.bytes.size();
        }
        bytes.resize(size_t(total));
        // ...and then moves to its place in the index.
        std::vector<quint32> offsets(threadCount, 0);
        for (quint32 i = 1; i < threadCount; ++i)
            offsets[i] = offsets[i - 1] + quint32(ranges[i - 1].bytes.size());
        forEachRange(ranges, [this, &ranges, &offsets](FoldRange &range) {
            const quint32 offset = offsets[size_t(&range - ranges.data())];
            std::copy(range.bytes.begin(), range.bytes.end(), bytes.begin() + offset);
            for (quint32 i = range.first; i < range.end; ++i)
                starts[i] += offset;
            std::vector<char>().swap(range.bytes);
        });
        starts[count] = quint32(total);
    } catch (const std::bad_alloc &) {
        decltype(bytes)().swap(bytes);
        std::vector<quint32>().swap(starts);
        return false;
    }
    builtGeneration = store.recordsGeneration;
    built = true;
    return true;
}

quint32 NameIndex::recordAt(quint64 offset, quint32 from) const
{
    // Empty names share their start with the next one: take the last record starting at or before `offset`.
    const auto after = std::upper_bound(starts.begin() + from, starts.end(), offset);
    return quint32(after - starts.begin()) - 1;
}
