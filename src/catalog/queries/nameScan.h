#pragma once

#include "catalog/queries/asciiRunScan.h"
#include "catalog/queries/queryDriver.h"

#include <optional>

struct Catalogue;
class QueryMatcher;
struct QueryProgram;

// The short way of a query that keeps only records whose name matches a
// pattern: the blocks of a range of records are scanned as they lie in the
// text store for an ASCII run every matching name holds (or may hold, once
// folded), each place found is mapped back to the record whose name holds
// it, and only those records are tested in full, in record order.
class NameScan
{
public:
    // The scan of the program over the catalogue, or none when it cannot
    // tell which records to test: the program may keep a record whose name it
    // does not test, the pattern has no ASCII run, or the blocks do not lie
    // in record order (see blocksInRecordOrder()).
    static std::optional<NameScan> forQuery(Catalogue &store, const QueryProgram &program,
                                            AsciiRunScan::Kernel kernel = AsciiRunScan::kernels().back());

    // Writes the records of `range` that `matcher` keeps to `kept`, in
    // record order, and returns their count.
    quint32 keptInRange(RecordRange range, QueryMatcher &matcher, quint32 *kept) const;

private:
    NameScan(const Catalogue &scanned, const AsciiRunScan &runScan)
        : store(scanned)
        , finder(runScan)
    {
    }

    const Catalogue &store;
    AsciiRunScan finder;
};

// Whether every record's block lies after the blocks of the records before
// it. Looked at on all threads, then remembered until the records or the
// texts change.
bool blocksInRecordOrder(Catalogue &store);
