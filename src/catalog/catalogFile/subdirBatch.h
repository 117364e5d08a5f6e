#pragma once

#include "catalog/catalogFile/entryChains.h"
#include "catalog/catalogFile/loadPartSizes.h"

#include <QtGlobal>

#include <functional>
#include <string_view>

class PackedTexts;

// The directory entries of the current layout that lie whole in a buffer and
// whose paths are kept as they are written (see keepsCanonicalUtf8()): found
// and copied into the path store on many threads, so that the store's fresh
// memory is first touched by all of them. Any other entry ends the run, for
// the entry-by-entry reader to take.
class SubdirBatch
{
public:
    // Each thread takes at least `leastBytesPerThread` of the bytes scanned.
    explicit SubdirBatch(quint32 leastBytesPerThread = LoadPartSizes().subdirBytes);

    // Finds the plain entries at the start of `bytes`, at most `most`, on the
    // thread budget (see EntryChains); their number. A volume number's bytes
    // may look like a line feed, so a thread guesses where its first entry
    // starts by numbers below `volumes`, the volumes the file brings.
    quint32 scan(std::string_view bytes, quint32 most, quint32 volumes);
    // The bytes the entries found take.
    qint64 scannedBytes() const { return qint64(chains.endOffset()); }
    // A directory's volume, from its entry's number in the run and the volume number the entry holds.
    using SettleVolume = std::function<quint32(quint32 entry, quint32 stored)>;
    // Appends their paths to `paths` and sets volumes[k] to settle(k, the
    // volume number entry k holds), on the thread budget.
    void copyPaths(PackedTexts &paths, quint32 *volumes, const SettleVolume &settle) const;

private:
    // Follows at most `most` entries from `from` while they start before `limit`.
    void follow(quint32 from, quint32 limit, quint32 most, EntryChains::Chain &chain) const;
    // Whether an entry seems to start at `at`: just after a line feed, with a volume number the file brings.
    bool looksLikeEntry(quint32 at) const;

    const char *data = nullptr;
    quint32 dataSize = 0;
    quint32 volumeCount = 0;
    EntryChains chains; // kept between batches
};
