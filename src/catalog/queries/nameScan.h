#pragma once

#include "catalog/queries/asciiRunScan.h"
#include "catalog/queries/queryDriver.h"

#include <optional>

struct Catalogue;
class OutOfOrderRecords;
class QueryMatcher;
struct QueryProgram;

// The short way of a query that keeps only records whose name matches a
// pattern: the blocks of a range of records are scanned as they lie in the
// text store for an ASCII run every matching name holds (or may hold, once
// folded), each place found is mapped back to the record whose name holds
// it, and only those records are tested in full, in record order. The few
// records whose blocks lie out of record order (see outOfOrderRecords()) are
// tested in full one by one, in their place among the others.
class NameScan
{
public:
    // The scan of the program over the catalogue, or none when it cannot
    // tell which records to test: the program may keep a record whose name it
    // does not test, the pattern has no ASCII run, or too many blocks lie out
    // of record order.
    static std::optional<NameScan> forQuery(Catalogue &store, const QueryProgram &program,
                                            AsciiRunScan::Kernel kernel = AsciiRunScan::kernels().back());

    // Writes the records of `range` that `matcher` keeps to `kept`, in
    // record order, and returns their count.
    quint32 keptInRange(RecordRange range, QueryMatcher &matcher, quint32 *kept) const;

private:
    NameScan(const Catalogue &scanned, const OutOfOrderRecords &outOfOrder, const AsciiRunScan &runScan)
        : store(scanned)
        , apart(outOfOrder)
        , finder(runScan)
    {
    }

    const Catalogue &store;
    const OutOfOrderRecords &apart;
    AsciiRunScan finder;
};

// The records whose blocks lie out of record order. Found on all threads,
// then remembered until the records or the texts change; untracked when
// they are more than an eighth of the records or their memory is not there.
const OutOfOrderRecords &outOfOrderRecords(Catalogue &store);
