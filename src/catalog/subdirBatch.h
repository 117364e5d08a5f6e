#pragma once

#include <QtGlobal>

#include <functional>
#include <string_view>
#include <vector>

class PackedTexts;

// The directory entries of the current layout that lie whole in a buffer and
// whose paths are kept as they are written (see keepsCanonicalUtf8()): found in one
// pass, since a volume number's bytes may look like a line feed, then copied
// into the path store on many threads, so that the store's fresh memory is
// first touched by all of them. Any other entry ends the run, for the
// entry-by-entry reader to take.
class SubdirBatch
{
public:
    // Finds the plain entries at the start of `bytes`, at most `most`; their number.
    quint32 scan(std::string_view bytes, quint32 most);
    // The bytes the entries found take.
    qint64 scannedBytes() const { return endOffset; }
    // A directory's volume, from its entry's number in the run and the volume number the entry holds.
    using SettleVolume = std::function<quint32(quint32 entry, quint32 stored)>;
    // Appends their paths to `paths` and sets volumes[k] to settle(k, the
    // volume number entry k holds), on the thread budget.
    void copy(PackedTexts &paths, quint32 *volumes, const SettleVolume &settle) const;

private:
    const char *data = nullptr;
    std::vector<quint32> starts;   // where each entry starts in the bytes
    std::vector<quint64> pathEnds; // where each path ends in the run, after a 0; one more than entries
    qint64 endOffset = 0;
};
