#include "catalog/entryBatch.h"

#include "catalog/catalogEntries.h"
#include "catalog/fileRecord.h"
#include "catalog/textStore.h"
#include "catalog/threadBudget.h"
#include "platform/freshMemory.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Below this many bytes per thread, starting a thread costs more than it saves.
constexpr quint32 leastBytesPerThread = 1u << 19;

// A part's first entry is looked for this far into it at most, and taken
// where this many entries follow from it that look right too: a wrong guess
// only costs following the part again.
constexpr quint32 likelyStartSearch = 1u << 16;
constexpr quint32 likelyStartRun = 4;

// Every entry of the current layout announces its name line and no flag
// beyond the known ones.
bool looksLikeEntry(const char *at, const char *end)
{
    constexpr quint16 knownFlags = FileRecord::hasComment | FileRecord::hasCategory | FileRecord::placeholder
        | FileRecord::longName | FileRecord::archiveMember | FileRecord::hasExtraInfo;
    if (end - at < currentFieldBytes)
        return false;
    const quint16 flags = quint16(uchar(at[0]) | uchar(at[1]) << 8);
    return (flags & FileRecord::longName) && !(flags & ~knownFlags);
}

// The line feed ending the line at `from`, or null when none comes before
// `end`; `plain` says whether the line is ASCII without a zero byte.
// Eight bytes at a time: names are short, and a call per name costs more
// than the search.
const char *lineEnd(const char *from, const char *end, bool &plain)
{
    constexpr quint64 ones = 0x0101010101010101u;
    constexpr quint64 highBits = 0x8080808080808080u;
    constexpr quint64 feeds = ones * '\n';
    const auto zeroBytes = [](quint64 word) { return (word - ones) & ~word & highBits; };
    quint64 oddBytes = 0;
    const char *at = from;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        const quint64 feedBytes = zeroBytes(word ^ feeds);
        if (feedBytes) {
            // Only the bytes before the first line feed (the lowest mark is exact).
            const int before = int(qCountTrailingZeroBits(feedBytes)) / 8;
            const quint64 kept = before == 0 ? 0 : ~quint64(0) >> (64 - 8 * before);
            oddBytes |= ((word & highBits) | zeroBytes(word | ~kept)) & kept;
            plain = oddBytes == 0;
            return at + before;
        }
        oddBytes |= (word & highBits) | zeroBytes(word);
    }
    for (; at < end; ++at) {
        if (*at == '\n') {
            plain = oddBytes == 0;
            return at;
        }
        if (*at <= 0)
            oddBytes = 1;
    }
    return nullptr;
}

} // namespace

namespace {

constexpr quint16 textFlag[3] = {FileRecord::hasComment, FileRecord::hasCategory, FileRecord::hasExtraInfo};

// The texts of an entry whose lines start at `at`, as the entry-by-entry
// reader keeps them: an empty line clears its flag, except for the extra
// information. Moves `at` past them; false when a line would change as a
// text (see keepsCanonicalUtf8()) or has no end before `end`.
bool takeTexts(const char *&at, const char *end, quint16 &flags, bool versionOne, std::string_view *texts,
               unsigned &present)
{
    present = 0;
    for (int kind = 0; kind < (versionOne ? 1 : 3); ++kind) {
        if (!(flags & textFlag[kind]))
            continue;
        bool plain = false;
        const char *feed = lineEnd(at, end, plain);
        if (!feed)
            return false;
        const std::string_view line(at, size_t(feed - at));
        if (!plain && !keepsCanonicalUtf8(line))
            return false;
        at = feed + 1;
        if (line.empty() && textFlag[kind] != FileRecord::hasExtraInfo) {
            flags &= quint16(~textFlag[kind]);
            continue;
        }
        texts[kind] = line;
        present |= 1u << kind;
    }
    return true;
}

// The name line, when the flags announce one.
bool takeName(const char *&at, const char *end, quint16 flags, std::string_view &name)
{
    name = {};
    if (!(flags & FileRecord::longName))
        return true;
    bool plain = false;
    const char *feed = lineEnd(at, end, plain);
    if (!feed)
        return false;
    name = std::string_view(at, size_t(feed - at));
    if (!plain && !keepsCanonicalUtf8(name))
        return false;
    at = feed + 1;
    return true;
}

} // namespace

void EntryBatch::follow(quint32 from, quint32 limit, quint32 most, Chain &chain) const
{
    chain.starts.clear();
    chain.blockEnds.assign(1, 0);
    chain.broken = false;
    chain.cut = false;
    const char *at = data + from;
    const char *end = data + dataSize;
    while (at < data + limit && chain.starts.size() < most) {
        const char *next = at + currentFieldBytes;
        std::string_view texts[3];
        unsigned present = 0;
        std::string_view name;
        quint16 flags = end - at >= currentFieldBytes ? quint16(uchar(at[0]) | uchar(at[1]) << 8) : 0;
        if (end - at < currentFieldBytes || !takeTexts(next, end, flags, versionOne, texts, present)
            || !takeName(next, end, flags, name)) {
            chain.broken = true;
            chain.cut = runsPastEnd(at);
            break;
        }
        chain.starts.push_back(quint32(at - data));
        chain.blockEnds.push_back(chain.blockEnds.back() + TextStore::blockBytes(name.size(), texts, present));
        at = next;
    }
    chain.stop = quint32(at - data);
}

bool EntryBatch::runsPastEnd(const char *at) const
{
    const char *end = data + dataSize;
    if (end - at < currentFieldBytes)
        return true;
    const quint16 flags = quint16(uchar(at[0]) | uchar(at[1]) << 8);
    int lines = (flags & FileRecord::longName) ? 1 : 0;
    for (int kind = 0; kind < (versionOne ? 1 : 3); ++kind)
        lines += (flags & textFlag[kind]) ? 1 : 0;
    const char *line = at + currentFieldBytes;
    for (; lines > 0; --lines) {
        const void *feed = std::memchr(line, '\n', size_t(end - line));
        if (!feed)
            return true;
        line = static_cast<const char *>(feed) + 1;
    }
    return false;
}

quint32 EntryBatch::likelyStart(quint32 from, quint32 limit) const
{
    Chain trial;
    for (quint32 at = from; at < limit && at - from < likelyStartSearch; ++at) {
        if (!looksLikeEntry(data + at, data + dataSize))
            continue;
        follow(at, dataSize, likelyStartRun, trial);
        if (trial.starts.size() < likelyStartRun && trial.broken)
            continue;
        if (std::all_of(trial.starts.begin(), trial.starts.end(),
                        [this](quint32 start) { return looksLikeEntry(data + start, data + dataSize); }))
            return at;
    }
    return limit;
}

quint32 EntryBatch::scan(std::string_view bytes, quint32 most, bool isVersionOne)
{
    data = bytes.data();
    dataSize = quint32(bytes.size());
    versionOne = isVersionOne;
    // Entries start within the span; the last ones may end beyond it.
    const quint32 span = std::min(dataSize, window);
    const size_t parts = sliceCount(span, leastBytesPerThread);
    const quint32 partBytes = quint32(sliceLength(span, leastBytesPerThread));
    if (chains.size() < parts)
        chains.resize(parts);
    // Every part but the first looks for its first entry.
    runInSlices(span, leastBytesPerThread, [&](size_t part, size_t first, size_t end) {
        const quint32 start = part == 0 ? 0 : likelyStart(quint32(first), quint32(end));
        follow(start, quint32(end), most, chains[part]);
    });

    // Stitched: each part's entries count from where the ones before lead.
    // Only the pieces are noted; the entries stay in their chains.
    pieces.clear();
    quint32 taken = 0;
    quint64 blocks = 0;
    // Returns where the entries taken end.
    const auto take = [&](size_t c, size_t from) {
        const Chain &chain = chains[c];
        const quint32 count = quint32(std::min<size_t>(chain.starts.size() - from, most - taken));
        if (count > 0) {
            pieces.push_back({c, from, count, taken, blocks});
            taken += count;
            blocks += chain.blockEnds[from + count] - chain.blockEnds[from];
        }
        return from + count < chain.starts.size() ? chain.starts[from + count] : chain.stop;
    };
    quint32 stop = take(0, 0);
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
    endOffset = stop;
    // A run broken by an entry the batch cannot take wastes what the parts
    // after it followed: after one, a single part looks ahead, and every
    // other run doubles how far the next one looks. Names that are not kept
    // as they are (one in two, on an old disk) then cost their own bytes,
    // not a round of threads each; an entry cut by the buffer's end is no
    // such break.
    window = broken && !cut ? leastBytesPerThread : quint32(std::min<quint64>(quint64(window) * 2, fullWindow));
    return taken;
}

void EntryBatch::decodePiece(const Piece &piece, FileRecord *records, char *blocks, quint64 blocksPlace) const
{
    const Chain &chain = chains[piece.chain];
    const char *dataEnd = data + endOffset;
    const quint64 blocksBase = piece.blocksOffset - chain.blockEnds[piece.from];
    for (quint32 k = 0; k < piece.count; ++k) {
        const size_t entry = piece.from + k;
        const char *at = data + chain.starts[entry];
        FileRecord &record = records[piece.firstRecord + k];
        record = FileRecord();
        quint16 flags = 0;
        decodeCurrentFields(reinterpret_cast<const uchar *>(at), flags, record);
        if (record.volume & memberBit) {
            record.volume &= ~memberBit;
            flags |= FileRecord::archiveMember;
        }
        // The scan found every line: these cannot fail.
        at += currentFieldBytes;
        std::string_view texts[3];
        unsigned present = 0;
        std::string_view name;
        takeTexts(at, dataEnd, flags, versionOne, texts, present);
        takeName(at, dataEnd, flags, name);
        if (versionOne)
            flags &= quint16(~(FileRecord::hasCategory | FileRecord::hasExtraInfo));
        const quint64 offset = blocksBase + chain.blockEnds[entry];
        record.texts = TextStore::writeBlockAt(blocks + offset, blocksPlace + offset, name, texts, present);
        record.flags = flags;
        if (record.isPlaceholder()) {
            record.date = QDate();
            record.time = -1;
        }
    }
}

quint64 EntryBatch::blocksEnd(const Piece &piece) const
{
    const Chain &chain = chains[piece.chain];
    return piece.blocksOffset + chain.blockEnds[piece.from + piece.count] - chain.blockEnds[piece.from];
}

void EntryBatch::decode(FileRecord *records, TextStore &store, const DecodedRange &decoded) const
{
    if (pieces.empty())
        return;
    quint64 blocksPlace = 0;
    char *blocks = store.appendRun(blocksEnd(pieces.back()), blocksPlace);
    // The pieces are the threads' parts of the bytes: about as many entries each.
    runInSlices(pieces.size(), 1, [&](size_t, size_t first, size_t end) {
        // The texts' fresh pages mapped at once, not one fault per page.
        mapForWriting(blocks + pieces[first].blocksOffset, blocksEnd(pieces[end - 1]) - pieces[first].blocksOffset);
        for (size_t p = first; p < end; ++p) {
            decodePiece(pieces[p], records, blocks, blocksPlace);
            decoded(p, pieces[p].firstRecord, pieces[p].firstRecord + pieces[p].count);
        }
    });
}
