/*
 * Builds and grows the set of out-of-order records, kept both as sorted, separate runs and as a
 * bitmap of the same records. The constructor marks every record of the given runs; add merges one
 * record into the runs, joining it to its neighbours, and stops tracking once the count would pass
 * most(records).
 */
#include "catalog/store/blockOrder.h"

#include <iterator>
#include <new>

OutOfOrderRecords::OutOfOrderRecords(std::vector<RecordRun> sortedRuns, quint32 records)
    : runList(std::move(sortedRuns))
{
    // Without runs the marks stay empty, which contains reads as no record.
    if (runList.empty())
        return;
    marks.assign(words(records), 0);
    for (const RecordRun &run : runList) {
        for (quint32 i = run.first; i < run.end; ++i)
            marks[i / 64] |= quint64(1) << (i % 64);
        count += run.end - run.first;
    }
}

bool OutOfOrderRecords::add(quint32 record, quint32 records)
{
    if (!tracked || contains(record))
        return true;
    // With 800 records at most 100 are tracked; the 101st switches to untracked, which still
    // counts as success.
    if (count + 1 > most(records)) {
        *this = untracked();
        return true;
    }
    try {
        if (marks.empty())
            marks.assign(words(records), 0);
        // This turns the const iterator from firstEndingAfter into a mutable one at the same
        // place.
        const auto at = runList.begin() + (firstEndingAfter(record) - runList.begin());
        const bool joinsBefore = at != runList.begin() && std::prev(at)->end == record;
        const bool joinsAfter = at != runList.end() && at->first == record + 1;
        if (joinsBefore && joinsAfter) {
            std::prev(at)->end = at->end;
            runList.erase(at);
        } else if (joinsBefore) {
            ++std::prev(at)->end;
        } else if (joinsAfter) {
            --at->first;
        } else {
            runList.insert(at, {record, record + 1});
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    // The bit and count are set only once the run list has taken the record.
    marks[record / 64] |= quint64(1) << (record % 64);
    ++count;
    return true;
}
