#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// Entries at the start of a buffer, found on many threads for a layout in
// which a thread starting mid-buffer cannot be sure where an entry begins:
// each thread of the budget follows the entries of its own part of the bytes
// from the first place that looks like an entry; where the entries before
// lead to a place it found, the rest is taken from it, else that part is
// followed again from where they lead. A wrong guess costs time, never
// changes what is found.
class EntryChains
{
public:
    // The entries one thread followed: where each starts, where the output of
    // each ends counted from the first one's (one more than entries), and
    // where they stopped: at the next entry, or at one that cannot be taken
    // (`broken`; `cut` when it runs past the bytes).
    struct Chain
    {
        std::vector<quint32> starts;
        std::vector<quint64> ends;
        quint32 stop = 0;
        bool broken = false;
        bool cut = false;

        // Empty, for following anew; the vectors keep their memory.
        void restart()
        {
            starts.clear();
            ends.assign(1, 0);
            broken = false;
            cut = false;
        }
    };
    // The entries of one chain taken: from its entry `from` on, `count` of
    // them, the run's entries from `first` on, their output from
    // `outputOffset` of the run's.
    struct Piece
    {
        size_t chain = 0;
        size_t from = 0;
        quint32 count = 0;
        quint32 first = 0;
        quint64 outputOffset = 0;
    };
    // Follows at most `most` entries from `from` while they start before `limit`.
    using Follow = std::function<void(quint32 from, quint32 limit, quint32 most, Chain &chain)>;
    // Whether an entry may start at `at`.
    using LooksLikeStart = std::function<bool(quint32 at)>;
    using PieceWork = std::function<void(size_t index, const Piece &piece, const Chain &chain)>;

    explicit EntryChains(quint32 leastBytesPerThread)
        : leastBytes(leastBytesPerThread)
        , window(fullWindow)
    {
    }

    // Finds the entries at the start of `size` bytes, at most `most`; their number.
    quint32 find(quint32 size, quint32 most, const LooksLikeStart &looks, const Follow &follow);
    quint32 entryCount() const { return taken; }
    // Where the entries found end in the bytes.
    quint32 endOffset() const { return stop; }
    // The output of all of them.
    quint64 outputBytes() const;
    size_t pieceCount() const { return pieces.size(); }
    // Runs work over the pieces, in order of the entries, on the thread budget.
    void forEachPiece(const PieceWork &work) const;

private:
    // The first place from `from` on where entries seem to start; `limit` when none is found.
    quint32 likelyStart(quint32 from, quint32 limit, quint32 size, const LooksLikeStart &looks,
                        const Follow &follow) const;

    const quint32 leastBytes;
    std::vector<Chain> chains; // one a part, kept between finds
    std::vector<Piece> pieces;
    quint32 taken = 0;
    quint32 stop = 0;
    // How far into the bytes the next find looks for entries starting.
    static constexpr quint32 fullWindow = ~quint32(0);
    quint32 window;
};
