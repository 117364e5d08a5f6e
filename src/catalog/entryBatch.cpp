#include "catalog/entryBatch.h"

#include "catalog/catalogEntries.h"
#include "catalog/fileRecord.h"
#include "catalog/textStore.h"
#include "catalog/threadBudget.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Below this many entries per thread, starting a thread costs more than it saves.
constexpr quint32 leastEntriesPerThread = 1u << 14;

// The line feed ending the line at `from`, or null when none comes before
// `end`; `plain` says whether the line is plain ASCII (see isPlainAscii()).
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
// information. Moves `at` past them; false when a line is not plain or has
// no end before `end`.
bool takeTexts(const char *&at, const char *end, quint16 &flags, bool versionOne, std::string_view *texts,
               unsigned &present)
{
    present = 0;
    for (int kind = 0; kind < (versionOne ? 1 : 3); ++kind) {
        if (!(flags & textFlag[kind]))
            continue;
        bool plain = false;
        const char *feed = lineEnd(at, end, plain);
        if (!feed || !plain)
            return false;
        const std::string_view line(at, size_t(feed - at));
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
    if (!feed || !plain)
        return false;
    name = std::string_view(at, size_t(feed - at));
    at = feed + 1;
    return true;
}

} // namespace

quint32 EntryBatch::scan(std::string_view bytes, quint32 most, bool isVersionOne)
{
    data = bytes.data();
    versionOne = isVersionOne;
    starts.clear();
    blockOffsets.assign(1, 0);
    const char *at = bytes.data();
    const char *end = bytes.data() + bytes.size();
    while (starts.size() < most && end - at >= currentFieldBytes) {
        quint16 flags = quint16(uchar(at[0]) | uchar(at[1]) << 8);
        const char *next = at + currentFieldBytes;
        std::string_view texts[3];
        unsigned present = 0;
        std::string_view name;
        if (!takeTexts(next, end, flags, versionOne, texts, present) || !takeName(next, end, flags, name))
            break;
        starts.push_back(quint32(at - bytes.data()));
        blockOffsets.push_back(blockOffsets.back() + TextStore::blockBytes(name.size(), texts, present));
        at = next;
    }
    endOffset = quint64(at - bytes.data());
    return quint32(starts.size());
}

void EntryBatch::decodeRange(FileRecord *records, char *blocks, quint64 blocksPlace, quint32 first,
                             quint32 end) const
{
    const char *dataEnd = data + endOffset;
    for (quint32 i = first; i < end; ++i) {
        const char *at = data + starts[i];
        FileRecord &record = records[i];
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
        record.texts = TextStore::writeBlockAt(blocks + blockOffsets[i], blocksPlace + blockOffsets[i], name, texts,
                                               present);
        record.flags = flags;
        if (record.isPlaceholder()) {
            record.date = QDate();
            record.time = -1;
        }
    }
}

void EntryBatch::decode(FileRecord *records, TextStore &store) const
{
    const quint32 count = quint32(starts.size());
    if (count == 0)
        return;
    quint64 blocksPlace = 0;
    char *blocks = store.appendRun(blockOffsets.back(), blocksPlace);
    runInSlices(count, leastEntriesPerThread, [&](size_t, size_t first, size_t end) {
        decodeRange(records, blocks, blocksPlace, quint32(first), quint32(end));
    });
}

