#pragma once

#include <QtGlobal>

#include <functional>
#include <string_view>
#include <vector>

class TextStore;
struct FileRecord;

// The plain file entries of the current layout that lie whole in a buffer,
// found and decoded on many threads: an entry whose name and texts are kept
// as they are written (see keepsCanonicalUtf8()) needs nothing but its own
// bytes, so a long run of them splits into independent parts. Any other
// entry ends the run, for the entry-by-entry reader to take.
class EntryBatch
{
public:
    // Work done on a decoding thread right after it decoded records
    // [first, end) of the batch, while they are still in its cache; `part`
    // tells the threads' parts apart, below parts().
    using DecodedRange = std::function<void(size_t part, quint32 first, quint32 end)>;

    // Finds the plain entries at the start of `bytes`, at most `most`; their
    // number. Each thread of the budget follows the entries of its own part of
    // the bytes from the first place that looks like an entry; where the
    // entries before lead to a place it found, the rest is taken from it,
    // else that part is followed again from where they lead.
    quint32 scan(std::string_view bytes, quint32 most, bool versionOne);
    // The bytes the entries found take.
    quint64 scannedBytes() const { return endOffset; }
    // How many parts decode() shares the entries found into.
    size_t parts() const { return pieces.size(); }
    // Decodes them into records[0..count) with their names in `store`, as
    // readFileEntry() would, a part on each thread of the budget; each thread
    // then hands its records to `decoded`.
    void decode(FileRecord *records, TextStore &store, const DecodedRange &decoded) const;

private:
    // The entries one thread followed: where each starts, where the texts of
    // each begin counted from the first one's (one more than entries), and
    // where they stopped: at the next entry, or at one that is not plain or
    // not whole (`broken`; `cut` when it runs past the bytes).
    struct Chain
    {
        std::vector<quint32> starts;
        std::vector<quint64> blockEnds;
        quint32 stop = 0;
        bool broken = false;
        bool cut = false;
    };
    // The entries of one chain taken into the batch: from its entry `from`
    // on, `count` of them, the batch's records from `firstRecord` on, their
    // texts from `blocksOffset` of the batch's run.
    struct Piece
    {
        size_t chain = 0;
        size_t from = 0;
        quint32 count = 0;
        quint32 firstRecord = 0;
        quint64 blocksOffset = 0;
    };

    // Follows at most `most` entries from `from` while they start before `limit`.
    void follow(quint32 from, quint32 limit, quint32 most, Chain &chain) const;
    // Whether the entry at `at` runs past the bytes: its fixed fields or one of its lines.
    bool runsPastEnd(const char *at) const;
    // The first place from `from` on where entries seem to start; `limit` when none is found.
    quint32 likelyStart(quint32 from, quint32 limit) const;
    void decodePiece(const Piece &piece, FileRecord *records, char *blocks, quint64 blocksPlace) const;
    // Where the piece's texts end in the batch's run.
    quint64 blocksEnd(const Piece &piece) const;

    const char *data = nullptr;
    quint32 dataSize = 0;
    bool versionOne = false;
    std::vector<Chain> chains; // one a part, kept between batches
    std::vector<Piece> pieces;
    quint64 endOffset = 0;
    // How far into the bytes the next scan looks for entries starting.
    static constexpr quint32 fullWindow = ~quint32(0);
    quint32 window = fullWindow;
};
