#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

class TextStore;
struct FileRecord;

// The plain file entries of the current layout that lie whole in a buffer,
// found and decoded on many threads: an entry whose name and texts are ASCII
// needs nothing but its own bytes, so a long run of them splits into
// independent parts. Any other entry ends the run, for the entry-by-entry
// reader to take.
class EntryBatch
{
public:
    // Finds the plain entries at the start of `bytes`, at most `most`; their
    // number. Each thread of the budget follows the entries of its own part of
    // the bytes from the first place that looks like an entry; where the
    // entries before lead to a place it found, the rest is taken from it,
    // else that part is followed again from where they lead.
    quint32 scan(std::string_view bytes, quint32 most, bool versionOne);
    // The bytes the entries found take.
    quint64 scannedBytes() const { return endOffset; }
    // Decodes them into records[0..count) with their names in `store`, as
    // readFileEntry() would, on the thread budget.
    void decode(FileRecord *records, TextStore &store) const;

private:
    // The entries one thread followed: where each starts and the bytes its
    // texts take, and where they stopped: at the next entry, or at one that
    // is not plain or not whole (`broken`).
    struct Chain
    {
        std::vector<quint32> starts;
        std::vector<quint32> blockBytes;
        quint32 stop = 0;
        bool broken = false;
    };

    // Follows at most `most` entries from `from` while they start before `limit`.
    void follow(quint32 from, quint32 limit, quint32 most, Chain &chain) const;
    // The first place from `from` on where entries seem to start; `limit` when none is found.
    quint32 likelyStart(quint32 from, quint32 limit) const;
    void decodeRange(FileRecord *records, char *blocks, quint64 blocksPlace, quint32 first, quint32 end) const;

    const char *data = nullptr;
    quint32 dataSize = 0;
    bool versionOne = false;
    std::vector<Chain> chains;         // one a part, kept between batches
    std::vector<quint32> starts;       // where each entry starts in the bytes
    std::vector<quint64> blockOffsets; // where each entry's texts go in the batch's run; one more than entries
    quint64 endOffset = 0;
};

