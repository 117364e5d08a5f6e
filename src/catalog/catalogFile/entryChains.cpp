#include "catalog/catalogFile/entryChains.h"

#include "catalog/threads/threadBudget.h"

#include <algorithm>

namespace {

// A part's first entry is looked for this far into it at most, and taken
// where this many entries follow from it that look right too: a wrong guess
// only costs following the part again.
constexpr quint32 likelyStartSearch = 1u << 16;
constexpr quint32 likelyStartRun = 4;

} // namespace

quint32 EntryChains::likelyStart(quint32 from, quint32 limit, quint32 size, const LooksLikeStart &looks,
                                 const Follow &follow) const
{
    Chain trial;
    for (quint32 at = from; at < limit && at - from < likelyStartSearch; ++at) {
        if (!looks(at))
            continue;
        follow(at, size, likelyStartRun, trial);
        if (trial.starts.size() < likelyStartRun && trial.broken)
            continue;
        if (std::all_of(trial.starts.begin(), trial.starts.end(), looks))
            return at;
    }
    return limit;
}

quint32 EntryChains::find(quint32 size, quint32 most, const LooksLikeStart &looks, const Follow &follow)
{
    // Entries start within the span; the last ones may end beyond it.
    const quint32 span = std::min(size, window);
    const size_t parts = sliceCount(span, leastBytes);
    const quint32 partBytes = quint32(sliceLength(span, leastBytes));
    if (chains.size() < parts)
        chains.resize(parts);
    // Every part but the first looks for its first entry.
    runInSlices(span, leastBytes, [&](size_t part, size_t first, size_t end) {
        const quint32 start = part == 0 ? 0 : likelyStart(quint32(first), quint32(end), size, looks, follow);
        follow(start, quint32(end), most, chains[part]);
    });

    // Stitched: each part's entries count from where the ones before lead.
    // Only the pieces are noted; the entries stay in their chains.
    pieces.clear();
    taken = 0;
    quint64 output = 0;
    // Returns where the entries taken end.
    const auto take = [&](size_t c, size_t from) {
        const Chain &chain = chains[c];
        const quint32 count = quint32(std::min<size_t>(chain.starts.size() - from, most - taken));
        if (count > 0) {
            pieces.push_back({c, from, count, taken, output});
            taken += count;
            output += chain.ends[from + count] - chain.ends[from];
        }
        return from + count < chain.starts.size() ? chain.starts[from + count] : chain.stop;
    };
    stop = take(0, 0);
    bool broken = chains[0].broken;
    bool cut = chains[0].cut;
    for (size_t part = 1; part < parts && !broken && taken < most; ++part) {
        Chain &chain = chains[part];
        const quint32 partEnd = std::min<quint32>(span, quint32(part + 1) * partBytes);
        if (stop >= partEnd)
            continue;
        const auto joined = std::lower_bound(chain.starts.begin(), chain.starts.end(), stop);
        size_t from = size_t(joined - chain.starts.begin());
        if (joined == chain.starts.end() || *joined != stop) {
            follow(stop, partEnd, most - taken, chain);
            from = 0;
        }
        stop = take(part, from);
        broken = chain.broken;
        cut = chain.cut;
    }
    // A run broken by an entry that cannot be taken wastes what the parts
    // after it followed: after one, a single part looks ahead, and every
    // other run doubles how far the next one looks. Entries that break runs
    // one in two then cost their own bytes, not a round of threads each; an
    // entry cut by the buffer's end is no such break.
    window = broken && !cut ? leastBytes : quint32(std::min<quint64>(quint64(window) * 2, fullWindow));
    return taken;
}

quint64 EntryChains::outputBytes() const
{
    if (pieces.empty())
        return 0;
    const Piece &last = pieces.back();
    const Chain &chain = chains[last.chain];
    return last.outputOffset + chain.ends[last.from + last.count] - chain.ends[last.from];
}

void EntryChains::forEachPiece(const PieceWork &work) const
{
    // The pieces are the threads' parts of the bytes: about as many entries each.
    runInSlices(pieces.size(), 1, [&](size_t, size_t first, size_t end) {
        for (size_t p = first; p < end; ++p)
            work(p, pieces[p], chains[pieces[p].chain]);
    });
}
