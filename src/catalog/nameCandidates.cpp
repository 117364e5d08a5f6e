#include "catalog/nameCandidates.h"

#include "catalog/nameIndex.h"
#include "catalog/wildcardPattern.h"

#include <algorithm>

namespace {

// Bytes searched ahead at a time, so that a worker reads little past its own
// records when the rest of them holds no hit.
constexpr quint64 searchWindow = 1u << 16;

} // namespace

bool NameCandidates::mayMatch(const WildcardPattern &pattern, quint32 record)
{
    const QByteArray &run = pattern.requiredRun();
    if (run.isEmpty())
        return true;
    if (qint64(record) <= lastAsked) {
        searchedTo = names.start(record);
        candidate = -1;
    }
    lastAsked = record;
    // Most records lie before a hit found already, or in a stretch searched without one.
    if (candidate >= qint64(record))
        return candidate == qint64(record);
    const quint64 end = names.start(record + 1);
    if (end <= searchedTo)
        return false;
    const quint64 begin = names.start(record);
    const char *data = names.data();
    const quint64 total = names.byteCount();
    const quint64 runSize = quint64(run.size());
    for (quint64 from = std::max(searchedTo, begin);;) {
        const quint64 limit = std::min(total, from + searchWindow);
        // Runs starting before `limit`, which may reach past it.
        const char *hit = findFoldedRun(data + from, data + std::min(total, limit + runSize - 1), run,
                                        pattern.requiredRunKey());
        if (!hit) {
            searchedTo = limit;
            if (end <= limit)
                return false;
            from = limit;
            continue;
        }
        const quint64 at = quint64(hit - data);
        searchedTo = at + 1;
        const quint32 holder = at < end ? record : names.recordAt(at, record);
        const quint64 holderStart = names.start(holder);
        const quint64 holderEnd = names.start(holder + 1);
        if (at + runSize <= holderEnd
            && pattern.requiredSegmentAt(data + holderStart, int(holderEnd - holderStart), int(at - holderStart))) {
            candidate = holder;
            return holder == record;
        }
        if (end <= searchedTo)
            return false;
        from = at + 1;
    }
}
