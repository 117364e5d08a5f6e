#pragma once

#include <QThread>

#include <memory>
#include <vector>

struct Catalogue;
class NameScan;
class QueryMatcher;
struct QueryProgram;

// A contiguous range of record numbers, end exclusive.
struct RecordRange
{
    quint32 first;
    quint32 end;
    bool operator==(const RecordRange &other) const { return first == other.first && end == other.end; }
};

// How a query of `records` records is shared out: one range per worker, or no
// ranges when it runs on the calling thread (one thread, or under 1000 records).
std::vector<RecordRange> queryRanges(quint32 records, int threads);

// Tests one contiguous range of record numbers with its own matcher.
class QueryThread : public QThread
{
public:
    QueryThread(quint32 first, quint32 end, std::unique_ptr<QueryMatcher> rangeMatcher);
    ~QueryThread() override;

    quint32 firstRecord;
    quint32 endRecord;
    // The kept records of the range, in record order. Left unfilled: zeroing
    // it would touch every page of it, while a query usually keeps few records.
    std::unique_ptr<quint32[]> matches;
    quint32 matchCount = 0;
    std::unique_ptr<QueryMatcher> matcher;
    // When set, only the records it finds are tested.
    const NameScan *nameScan = nullptr;

protected:
    void run() override;
};

// Runs the program over every record of `store` and replaces its selection
// with the kept record numbers, in record order. Catalogues of 1000 records
// or more are split over worker threads.
void runQuery(Catalogue &store, const QueryProgram &program);
