#include "catalog/catalogFile/entryBatch.h"

#include "catalog/catalogFile/catalogEntries.h"
#include "catalog/store/fileRecord.h"
#include "catalog/store/textStore.h"
#include "platform/freshMemory.h"

#include <QtAlgorithms>

#include <cstring>

namespace {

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
    chain.restart();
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
        chain.ends.push_back(chain.ends.back() + TextStore::blockBytes(name.size(), texts, present));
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

EntryBatch::EntryBatch(quint32 leastBytesPerThread)
    : chains(leastBytesPerThread)
{
}

quint32 EntryBatch::scan(std::string_view bytes, quint32 most, bool isVersionOne)
{
    data = bytes.data();
    dataSize = quint32(bytes.size());
    versionOne = isVersionOne;
    return chains.find(
        dataSize, most, [this](quint32 at) { return looksLikeEntry(data + at, data + dataSize); },
        [this](quint32 from, quint32 limit, quint32 atMost, Chain &chain) { follow(from, limit, atMost, chain); });
}

void EntryBatch::decodePiece(const Piece &piece, const Chain &chain, FileRecord *records, char *blocks,
                             quint64 blocksPlace) const
{
    const char *dataEnd = data + chains.endOffset();
    const quint64 blocksBase = piece.outputOffset - chain.ends[piece.from];
    for (quint32 k = 0; k < piece.count; ++k) {
        const size_t entry = piece.from + k;
        const char *at = data + chain.starts[entry];
        FileRecord &record = records[piece.first + k];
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
        const quint64 offset = blocksBase + chain.ends[entry];
        record.texts = TextStore::writeBlockAt(blocks + offset, blocksPlace + offset, name, texts, present);
        record.flags = flags;
        if (record.isPlaceholder()) {
            record.date = QDate();
            record.time = -1;
        }
    }
}

void EntryBatch::decode(FileRecord *records, TextStore &store, const DecodedRange &decoded) const
{
    if (chains.pieceCount() == 0)
        return;
    quint64 blocksPlace = 0;
    char *blocks = store.appendRun(chains.outputBytes(), blocksPlace);
    chains.forEachPiece([&](size_t index, const Piece &piece, const Chain &chain) {
        // The texts' fresh pages mapped at once, not one fault per page.
        mapForWriting(blocks + piece.outputOffset, chain.ends[piece.from + piece.count] - chain.ends[piece.from]);
        decodePiece(piece, chain, records, blocks, blocksPlace);
        decoded(index, piece.first, piece.first + piece.count);
    });
}
