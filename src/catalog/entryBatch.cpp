#include "catalog/entryBatch.h"

#include "catalog/catalogEntries.h"
#include "catalog/fileRecord.h"
#include "catalog/textStore.h"

#include <QThread>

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
            const int before = __builtin_ctzll(feedBytes) / 8;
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

quint32 EntryBatch::scan(std::string_view bytes, quint32 most, bool isVersionOne)
{
    data = bytes.data();
    versionOne = isVersionOne;
    starts.clear();
    nameOffsets.assign(1, 0);
    endOffset = 0;
    const quint16 textFlags =
        FileRecord::hasComment | (versionOne ? 0 : FileRecord::hasCategory | FileRecord::hasExtraInfo);
    const size_t size = bytes.size();
    size_t at = 0;
    while (starts.size() < most && at + currentFieldBytes <= size) {
        const quint16 flags = quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8);
        if (flags & textFlags)
            break;
        size_t end = at + currentFieldBytes;
        quint64 nameLength = 0;
        if (flags & FileRecord::longName) {
            bool plain = false;
            const char *feed = lineEnd(bytes.data() + end, bytes.data() + size, plain);
            if (!feed || !plain)
                break;
            nameLength = quint64(feed - (bytes.data() + end));
            if (nameLength >= 0xFFFF)
                break;
            end += nameLength + 1;
        }
        starts.push_back(quint32(at));
        nameOffsets.push_back(nameOffsets.back() + nameLength);
        at = end;
    }
    endOffset = at;
    return quint32(starts.size());
}

void EntryBatch::decodeRange(FileRecord *records, char *names, quint64 namesReference, quint32 first,
                             quint32 end) const
{
    for (quint32 i = first; i < end; ++i) {
        const auto *fields = reinterpret_cast<const uchar *>(data + starts[i]);
        FileRecord &record = records[i];
        record = FileRecord();
        quint16 flags = 0;
        decodeCurrentFields(fields, flags, record);
        if (record.volume & memberBit) {
            record.volume &= ~memberBit;
            flags |= FileRecord::archiveMember;
        }
        if (versionOne)
            flags &= quint16(~(FileRecord::hasCategory | FileRecord::hasExtraInfo));
        const quint64 length = nameOffsets[i + 1] - nameOffsets[i];
        std::memcpy(names + nameOffsets[i], fields + currentFieldBytes, length);
        record.texts = TextStore::nameInRun(namesReference, nameOffsets[i], length);
        record.flags = flags;
        if (record.isPlaceholder()) {
            record.date = QDate();
            record.time = -1;
        }
    }
}

void EntryBatch::decode(FileRecord *records, TextStore &store, int threads) const
{
    const quint32 count = quint32(starts.size());
    if (count == 0)
        return;
    quint64 namesReference = 0;
    char *names = store.appendRun(nameOffsets.back(), namesReference);
    const quint32 parts = quint32(std::clamp<qint64>(count / leastEntriesPerThread, 1, std::max(threads, 1)));
    std::vector<std::unique_ptr<QThread>> workers;
    for (quint32 part = 1; part < parts; ++part) {
        const quint32 first = quint32(quint64(count) * part / parts);
        const quint32 end = quint32(quint64(count) * (part + 1) / parts);
        workers.emplace_back(QThread::create(
            [=] { decodeRange(records, names, namesReference, first, end); }));
        workers.back()->start();
    }
    decodeRange(records, names, namesReference, 0, quint32(quint64(count) / parts));
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
}
