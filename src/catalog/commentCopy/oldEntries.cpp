/*
 * Builds the class-ordered index in two steps: a counting pass places entries by directory class,
 * then each class's range is sorted on worker threads. A bit filter over class and key hash is
 * filled along the way for find().
 */
#include "catalog/commentCopy/oldEntries.h"

#include "catalog/threads/threadBudget.h"

namespace commentCopy {

OldEntries::OldEntries(const std::vector<OldEntry> &unsorted, size_t classCount)
    : entries(unsorted.size())
    , classStart(classCount + 1, 0)
{
    // Counts go one slot up so that the prefix sum below makes classStart[c] the first index of
    // class c. For example, counts of 2 and 3 give {0, 2, 5}.
    for (const OldEntry &entry : unsorted)
        ++classStart[entry.directoryClass + 1];
    for (size_t c = 1; c < classStart.size(); ++c)
        classStart[c] += classStart[c - 1];
    // Placed by class in the order they come, then each class sorted on its own.
    std::vector<quint32> next(classStart.begin(), classStart.end() - 1);
    // Picks a power of two of at least 64 bits and at least 16 per entry. Ten entries need 160, so
    // 256 bits in 4 words.
    size_t bits = 64;
    while (bits < unsorted.size() * 16)
        bits *= 2;
    bucketMask = bits - 1;
    buckets.assign(bits / 64, 0);
    for (const OldEntry &entry : unsorted) {
        entries[next[entry.directoryClass]++] = entry;
        const size_t bit = bucketOf(entry.directoryClass, entry.keyHash);
        buckets[bit / 64] |= quint64(1) << (bit % 64);
    }
    // Each slice sorts whole classes, and the classes' ranges do not overlap, so threads never
    // touch the same entries.
    runInSlices(classCount, 64, [this](size_t, size_t begin, size_t end) {
        std::sort(entries.begin() + classStart[begin], entries.begin() + classStart[end]);
    });
}

} // namespace commentCopy
