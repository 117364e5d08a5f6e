#pragma once

#include "catalog/catalogFile/entryChains.h"
#include "catalog/catalogFile/loadPartSizes.h"

#include <QtGlobal>

#include <functional>
#include <string_view>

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
    // Each thread takes at least `leastBytesPerThread` of the bytes scanned.
    explicit EntryBatch(quint32 leastBytesPerThread = LoadPartSizes().entryBytes);

    // Work done on a decoding thread right after it decoded records
    // [first, end) of the batch, while they are still in its cache; `part`
    // tells the threads' parts apart, below parts().
    using DecodedRange = std::function<void(size_t part, quint32 first, quint32 end)>;

    // Finds the plain entries at the start of `bytes`, at most `most`, on
    // the thread budget (see EntryChains); their number.
    quint32 scan(std::string_view bytes, quint32 most, bool versionOne);
    // The bytes the entries found take.
    quint64 scannedBytes() const { return chains.endOffset(); }
    // How many parts decode() shares the entries found into.
    size_t parts() const { return chains.pieceCount(); }
    // Decodes them into records[0..count) with their names in `store`, as
    // readFileEntry() would, a part on each thread of the budget; each thread
    // then hands its records to `decoded`.
    void decode(FileRecord *records, TextStore &store, const DecodedRange &decoded) const;

private:
    using Chain = EntryChains::Chain;
    using Piece = EntryChains::Piece;

    // Follows at most `most` entries from `from` while they start before `limit`.
    void follow(quint32 from, quint32 limit, quint32 most, Chain &chain) const;
    // Whether the entry at `at` runs past the bytes: its fixed fields or one of its lines.
    bool runsPastEnd(const char *at) const;
    void decodePiece(const Piece &piece, const Chain &chain, FileRecord *records, char *blocks,
                     quint64 blocksPlace) const;

    const char *data = nullptr;
    quint32 dataSize = 0;
    bool versionOne = false;
    EntryChains chains; // kept between batches
};
