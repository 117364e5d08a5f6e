#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// Whether the text blocks of a run of records lie in record order, each
// after the blocks of the records before it, told from their places
// (TextStore::placeOf); records without a block do not count.
struct BlockOrder
{
    bool ordered = true;
    quint64 first = 0; // places of its first and last blocks; 0 when it has none
    quint64 last = 0;

    void add(quint64 place)
    {
        if (place == 0)
            return;
        ordered = ordered && place > last;
        if (first == 0)
            first = place;
        last = place;
    }
    // This run followed by `next`.
    void append(const BlockOrder &next)
    {
        ordered = ordered && next.ordered && (next.first == 0 || next.first > last);
        if (first == 0)
            first = next.first;
        if (next.last != 0)
            last = next.last;
    }
};

// Records that follow one another, end exclusive.
struct RecordRun
{
    quint32 first;
    quint32 end;
};

// The records whose block lies after the block of some later record. The
// blocks of all the others lie in record order. A changed text gets a new
// block after all the others, so after a few edits these are the edited
// records; records appended, moved down or compacted keep their order.
class OutOfOrderRecords
{
public:
    // None: every block lies in record order.
    OutOfOrderRecords() = default;
    // Too many to keep: queries then go through the records one by one.
    static OutOfOrderRecords untracked()
    {
        OutOfOrderRecords many;
        many.tracked = false;
        return many;
    }
    // These runs, sorted and apart, out of `records` records; throws
    // std::bad_alloc when the memory is not there.
    OutOfOrderRecords(std::vector<RecordRun> sortedRuns, quint32 records);

    // The most records out of order kept track of, of `records`: past them,
    // testing every record costs little more than the scan would.
    static quint64 most(quint32 records) { return records / 8; }

    bool isTracked() const { return tracked; }
    quint64 size() const { return count; }
    const std::vector<RecordRun> &runs() const { return runList; }
    bool contains(quint32 record) const
    {
        return !marks.empty() && (marks[record / 64] >> (record % 64)) & 1;
    }
    // The first run that ends after `record`, or the end of runs().
    std::vector<RecordRun>::const_iterator firstEndingAfter(quint32 record) const
    {
        return std::partition_point(runList.begin(), runList.end(),
                                    [record](const RecordRun &run) { return run.end <= record; });
    }
    // The run that holds `record`, one of them.
    const RecordRun &runOf(quint32 record) const { return *firstEndingAfter(record); }

    // Takes in `record`, one of `records`, whose block was just written after
    // all the others; past most() they are no longer tracked. False, and
    // nothing changed, when the memory is not there.
    bool add(quint32 record, quint32 records);

private:
    static size_t words(quint32 records) { return (size_t(records) + 63) / 64; }

    std::vector<RecordRun> runList;
    std::vector<quint64> marks; // a bit per record, set for those in the runs; empty when none
    quint64 count = 0;          // records in the runs
    bool tracked = true;
};
