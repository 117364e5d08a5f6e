#pragma once

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

namespace commentCopy {

// One old record with texts, by what its matches must share with it.
struct OldEntry
{
    quint32 directoryClass;
    quint64 keyHash;  // of the collation key or of the plain form
    quint32 position; // in the old records, which are in record order

    bool operator<(const OldEntry &other) const
    {
        if (directoryClass != other.directoryClass)
            return directoryClass < other.directoryClass;
        if (keyHash != other.keyHash)
            return keyHash < other.keyHash;
        return position < other.position;
    }
};

// Old entries sorted by directory class, with where each class's entries lie:
// a look-up searches the few entries of one directory only.
class OldEntries
{
public:
    // Throws std::bad_alloc when the memory is not there.
    OldEntries(const std::vector<OldEntry> &unsorted, size_t classCount);

    // The entries of this class and key hash, in record order.
    std::pair<const OldEntry *, const OldEntry *> find(quint32 directoryClass, quint64 keyHash) const
    {
        if (directoryClass + 1 >= classStart.size() || !mayHold(directoryClass, keyHash))
            return {nullptr, nullptr};
        const OldEntry *begin = entries.data() + classStart[directoryClass];
        const OldEntry *end = entries.data() + classStart[directoryClass + 1];
        const OldEntry probe{directoryClass, keyHash, 0};
        const OldEntry *first = std::lower_bound(begin, end, probe);
        const OldEntry *last = first;
        while (last != end && last->keyHash == keyHash)
            ++last;
        return {first, last};
    }

private:
    size_t bucketOf(quint32 directoryClass, quint64 keyHash) const
    {
        return size_t((keyHash >> 1) ^ (quint64(directoryClass) * 0x9E3779B97F4A7C15u)) & bucketMask;
    }
    bool mayHold(quint32 directoryClass, quint64 keyHash) const
    {
        const size_t bit = bucketOf(directoryClass, keyHash);
        return (buckets[bit / 64] >> (bit % 64)) & 1;
    }

    std::vector<OldEntry> entries;
    std::vector<quint32> classStart;
    // A bit per bucket of class and key hash: most names that no old name
    // equals are turned away by one probe instead of a search.
    std::vector<quint64> buckets;
    size_t bucketMask = 0;
};

} // namespace commentCopy
