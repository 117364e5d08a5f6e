/*
 * Finds and copies the subdirectory list at the start of a buffer, where each entry is a four-byte
 * little-endian volume number followed by a path ending in a line feed. scan() must run before
 * copyPaths(), because copyPaths() reads the buffer and the chains that scan() left in
 * EntryChains.
 */
#include "catalog/catalogFile/subdirBatch.h"

#include "catalog/store/packedTexts.h"
#include "catalog/store/textStore.h"
#include "platform/freshMemory.h"

#include <QtEndian>

namespace {

// The volume number before each path.
constexpr quint32 numberBytes = 4;

} // namespace

SubdirBatch::SubdirBatch(quint32 leastBytesPerThread)
    : chains(leastBytesPerThread)
{
}

void SubdirBatch::follow(quint32 from, quint32 limit, quint32 most, EntryChains::Chain &chain) const
{
    chain.restart();
    const std::string_view bytes(data, dataSize);
    quint32 at = from;
    while (at < limit && chain.starts.size() < most) {
        // Needs at least one byte past the number. For example, an entry starting four bytes
        // before the end finds no feed, so the chain is marked cut as well as broken.
        const size_t feed = dataSize - at > numberBytes ? bytes.find('\n', at + numberBytes) : std::string_view::npos;
        if (feed == std::string_view::npos) {
            chain.broken = chain.cut = true;
            break;
        }
        const std::string_view path = bytes.substr(at + numberBytes, feed - at - numberBytes);
        // A path that would change when stored ends the run without setting `cut`, so the
        // entry-by-entry reader takes it.
        if (!keepsCanonicalUtf8(path)) {
            chain.broken = true;
            break;
        }
        chain.starts.push_back(at);
        chain.ends.push_back(chain.ends.back() + path.size());
        at = quint32(feed + 1);
    }
    chain.stop = at;
}

bool SubdirBatch::looksLikeEntry(quint32 at) const
{
    // Position zero is never guessed; only the first part starts there, and it needs no guess.
    return at > 0 && data[at - 1] == '\n' && dataSize - at >= numberBytes
        && qFromLittleEndian<quint32>(data + at) < volumeCount;
}

quint32 SubdirBatch::scan(std::string_view bytes, quint32 most, quint32 volumes)
{
    data = bytes.data();
    dataSize = quint32(bytes.size());
    volumeCount = volumes;
    return chains.find(
        dataSize, most, [this](quint32 at) { return looksLikeEntry(at); },
        [this](quint32 from, quint32 limit, quint32 atMost, EntryChains::Chain &chain) {
            follow(from, limit, atMost, chain);
        });
}

void SubdirBatch::copyPaths(PackedTexts &paths, quint32 *volumes, const SettleVolume &settle) const
{
    if (chains.entryCount() == 0)
        return;
    const PackedTexts::Run run = paths.appendRun(chains.entryCount(), chains.outputBytes());
    chains.forEachPiece([&](size_t, const EntryChains::Piece &piece, const EntryChains::Chain &chain) {
        // The chain counts output from its own first entry. With outputOffset 100 and ends[from]
        // 40, the piece's first path lands at 100 of the run.
        const quint64 base = piece.outputOffset - chain.ends[piece.from];
        // The store's fresh pages mapped at once, not one fault per page.
        mapForWriting(run.bytes + piece.outputOffset, chain.ends[piece.from + piece.count] - chain.ends[piece.from]);
        mapForWriting(run.ends + piece.first, piece.count * sizeof(quint64));
        for (quint32 k = 0; k < piece.count; ++k) {
            const size_t entry = piece.from + k;
            const char *at = data + chain.starts[entry];
            // The length is the path size that follow() recorded, read back from the ends.
            const std::string_view path(at + numberBytes, size_t(chain.ends[entry + 1] - chain.ends[entry]));
            PackedTexts::writeRunText(run, piece.first + k, base + chain.ends[entry], path);
            volumes[piece.first + k] = settle(piece.first + k, qFromLittleEndian<quint32>(at));
        }
    });
}
