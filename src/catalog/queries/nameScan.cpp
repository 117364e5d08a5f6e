#include "catalog/queries/nameScan.h"

#include "catalog/queries/namePrefilter.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/wildcardPattern.h"
#include "catalog/store/blockOrder.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// The last record at or before `i` whose block the scan maps places to: one
// with a block in record order. The caller knows there is one. Inline: every
// step of ownerOf()'s search takes it, and it is mostly `i` itself.
inline quint32 scannedAtOrBefore(const FileRecord *records, const OutOfOrderRecords &apart, quint32 i)
{
    for (;;) {
        if (apart.contains(i))
            i = apart.runOf(i).first - 1;
        else if (records[i].texts == 0)
            --i;
        else
            return i;
    }
}

// The first such record in [i, end), or `end`.
quint32 scannedAtOrAfter(const FileRecord *records, const OutOfOrderRecords &apart, quint32 i, quint32 end)
{
    while (i < end) {
        if (apart.contains(i))
            i = apart.runOf(i).end;
        else if (records[i].texts == 0)
            ++i;
        else
            return i;
    }
    return end;
}

// The last scanned record in [from, end) whose block starts at or before
// `place`; `from`'s block does. Their places grow with record numbers, so a
// gallop then a halving finds it.
quint32 ownerOf(const FileRecord *records, const OutOfOrderRecords &apart, quint32 from, quint32 end, quint64 place)
{
    const auto startsBy = [&](quint32 i) {
        return TextStore::placeOf(records[scannedAtOrBefore(records, apart, i)].texts) <= place;
    };
    quint32 low = from;
    quint32 high = end;
    for (quint32 step = 1; step < end - low; step *= 2) {
        if (!startsBy(low + step)) {
            high = low + step;
            break;
        }
        low += step;
    }
    while (high - low > 1) {
        const quint32 middle = low + (high - low) / 2;
        (startsBy(middle) ? low : high) = middle;
    }
    return scannedAtOrBefore(records, apart, low);
}

// Hands out the records of a range that lie out of order, in record order.
class ApartInRange
{
public:
    ApartInRange(const OutOfOrderRecords &apart, RecordRange range)
        : run(apart.firstEndingAfter(range.first))
        , runsEnd(apart.runs().end())
        , end(range.end)
        , next(run == runsEnd ? end : std::max(run->first, range.first))
    {
    }
    // Tests each of them before `limit` with the matcher, writing those kept to `kept`.
    void keepBefore(quint32 limit, QueryMatcher &matcher, quint32 *kept, quint32 &count)
    {
        for (limit = std::min(limit, end); next < limit;) {
            if (matcher.matches(next))
                kept[count++] = next;
            if (++next == run->end) {
                ++run;
                next = run == runsEnd ? end : run->first;
            }
        }
    }

private:
    std::vector<RecordRun>::const_iterator run;
    const std::vector<RecordRun>::const_iterator runsEnd;
    const quint32 end;
    quint32 next;
};

// What one slice of the records holds: the lowest place of its blocks, and
// the records whose block lies after a later block of the slice, last first.
struct SliceOrder
{
    quint64 lowest = ~quint64(0);
    std::vector<quint32> apart;
    bool tooMany = false;
};

// Adds `record` to the slice's records out of order, unless the records
// found so far, on every thread, reach `most`.
void addApart(SliceOrder &slice, quint32 record, std::atomic<quint64> &found, quint64 most)
{
    if (slice.tooMany || found.fetch_add(1, std::memory_order_relaxed) >= most) {
        slice.tooMany = true;
        return;
    }
    try {
        slice.apart.push_back(record);
    } catch (const std::bad_alloc &) {
        slice.tooMany = true;
    }
}

// The runs of the records out of order, or none when they are too many.
std::optional<std::vector<RecordRun>> runsOf(std::vector<SliceOrder> &slices)
{
    std::vector<RecordRun> runs;
    try {
        size_t records = 0;
        for (const SliceOrder &slice : slices)
            records += slice.apart.size();
        runs.reserve(records);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    for (SliceOrder &slice : slices) {
        if (slice.tooMany)
            return std::nullopt;
        std::sort(slice.apart.begin(), slice.apart.end());
        for (const quint32 record : slice.apart) {
            if (!runs.empty() && runs.back().end == record)
                ++runs.back().end;
            else
                runs.push_back({record, record + 1});
        }
        std::vector<quint32>().swap(slice.apart);
    }
    return runs;
}

} // namespace

std::optional<NameScan> NameScan::forQuery(Catalogue &store, const QueryProgram &program, AsciiRunScan::Kernel kernel)
{
    const int code = requiredNameCode(program);
    if (code == 0)
        return std::nullopt;
    const std::optional<AsciiRunScan> prefilter =
        namePrefilter(WildcardPattern(program.fileNamePattern), code == FoldedFileNameCode, kernel);
    if (!prefilter)
        return std::nullopt;
    const OutOfOrderRecords &apart = outOfOrderRecords(store);
    if (!apart.isTracked())
        return std::nullopt;
    return NameScan(store, apart, *prefilter);
}

quint32 NameScan::keptInRange(RecordRange range, QueryMatcher &matcher, quint32 *kept) const
{
    const FileRecord *records = store.fileRecords.data();
    quint32 count = 0;
    ApartInRange apartRecords(apart, range);
    const quint32 first = scannedAtOrAfter(records, apart, range.first, range.end);
    if (first < range.end) {
        const quint32 last = scannedAtOrBefore(records, apart, range.end - 1);
        quint32 owner = first;
        const quint64 runLength = quint64(finder.runLength());
        store.texts.forEachStretch(records[first].texts, records[last].texts,
                                   [&](const char *begin, const char *end, quint64 place) {
            for (const char *at = finder.next(begin, end); at != end;) {
                const quint64 hit = place + quint64(at - begin);
                owner = ownerOf(records, apart, owner, last + 1, hit);
                const TextStore::Places name = store.texts.namePlaces(records[owner].texts);
                // A stop byte stands for itself; the run must lie whole in the
                // name, not in the texts after it, across two blocks, nor in a
                // block no scanned record has (replaced, or out of order).
                const quint64 hitEnd = hit + (uchar(*at) >= 0x80 ? 1 : runLength);
                if (hit < name.start || hitEnd > name.end) {
                    at = finder.next(at + 1, end);
                    continue;
                }
                apartRecords.keepBefore(owner, matcher, kept, count);
                if (matcher.matches(owner))
                    kept[count++] = owner;
                at = finder.next(begin + (name.end - place), end);
            }
        });
    }
    apartRecords.keepBefore(range.end, matcher, kept, count);
    return count;
}

const OutOfOrderRecords &outOfOrderRecords(Catalogue &store)
{
    if (const OutOfOrderRecords *known = store.knownBlockOrder())
        return *known;
    const quint32 count = store.fileRecordCount;
    const quint64 most = OutOfOrderRecords::most(count);
    constexpr size_t recordsPerSlice = 1u << 16;
    std::vector<SliceOrder> slices;
    try {
        slices.resize(sliceCount(count, recordsPerSlice));
    } catch (const std::bad_alloc &) {
        store.noteBlockOrder(OutOfOrderRecords::untracked());
        return *store.knownBlockOrder();
    }
    const FileRecord *records = store.fileRecords.data();
    std::atomic<quint64> found{0};
    // Within each slice, from its end: a block lies in order when it lies
    // before every later block of the slice.
    runInSlices(count, recordsPerSlice, [&](size_t slice, size_t begin, size_t end) {
        SliceOrder &order = slices[slice];
        for (size_t i = end; i-- > begin && !order.tooMany;) {
            const quint64 place = TextStore::placeOf(records[i].texts);
            if (place == 0)
                continue;
            if (place < order.lowest)
                order.lowest = place;
            else
                addApart(order, quint32(i), found, most);
        }
    });
    // The blocks of the later slices then put out of order the last of the
    // slice's ordered blocks, those that do not lie before all of them.
    std::vector<quint64> lowestAfter(slices.size(), ~quint64(0));
    for (size_t slice = slices.size(); slice-- > 1;)
        lowestAfter[slice - 1] = std::min(lowestAfter[slice], slices[slice].lowest);
    const bool tooMany = std::any_of(slices.begin(), slices.end(), [](const SliceOrder &order) { return order.tooMany; });
    runInSlices(tooMany ? 0 : count, recordsPerSlice, [&](size_t slice, size_t begin, size_t end) {
        SliceOrder &order = slices[slice];
        const size_t alreadyApart = order.apart.size(); // last first, as found
        size_t nextApart = 0;
        for (size_t i = end; i-- > begin && !order.tooMany;) {
            const quint64 place = TextStore::placeOf(records[i].texts);
            if (place == 0)
                continue;
            if (nextApart < alreadyApart && order.apart[nextApart] == i) {
                ++nextApart;
                continue;
            }
            if (place < lowestAfter[slice])
                break;
            addApart(order, quint32(i), found, most);
        }
    });
    std::optional<std::vector<RecordRun>> runs = runsOf(slices);
    try {
        store.noteBlockOrder(runs ? OutOfOrderRecords(std::move(*runs), count) : OutOfOrderRecords::untracked());
    } catch (const std::bad_alloc &) {
        store.noteBlockOrder(OutOfOrderRecords::untracked());
    }
    return *store.knownBlockOrder();
}
