#include "catalog/keyedRecordSort.h"

#include "catalog/catalogStore.h"
#include "catalog/collationPrefix.h"
#include "catalog/parallelSort.h"
#include "catalog/queryProgram.h"
#include "catalog/recordComparison.h"

#include <limits>
#include <memory>

namespace {

// A record number with the position of its record under the first sort key
// (or the first two, base name and extension): rank first, then the prefix
// bytes. Equal ranks and prefixes tie on the program's first keysDecided
// keys; the full comparison goes on from there.
struct KeyedRecord
{
    quint64 high = 0;
    quint64 low = 0;
    quint32 record = 0;
    quint16 rank = 0;
    quint16 keysDecided = 0;
};

class KeyedComparator
{
public:
    explicit KeyedComparator(const RecordComparator &records)
        : full(records)
    {
    }

    int operator()(const KeyedRecord &a, const KeyedRecord &b) const
    {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.high != b.high)
            return a.high < b.high ? -1 : 1;
        if (a.low != b.low)
            return a.low < b.low ? -1 : 1;
        return full.compareFrom(std::min(a.keysDecided, b.keysDecided), a.record, b.record);
    }

private:
    const RecordComparator &full;
};

// Rank 0 is for records that lead whatever the direction (placeholders on the
// name keys, the chosen volume); ranks 1 and 2 swap in descending order.
constexpr quint16 leading = 0;
constexpr quint16 lowRank = 1;
constexpr quint16 highRank = 2;

constexpr int prefixBytes = CollationPrefix::maxBytes;

// Collation key bytes, zero padded: a key that ends inside them leaves a zero.
struct KeyBytes
{
    quint8 bytes[prefixBytes] = {};
    int used = 0;

    // Appends a text's key; true when all of it fits.
    bool append(const CollationPrefix &texts, const QChar *text, int length)
    {
        if (!texts.isValid())
            return false;
        const int room = prefixBytes - used;
        const int written = texts.write(text, length, bytes + used, room);
        used += written;
        return written < room;
    }

    void store(KeyedRecord &keyed) const
    {
        keyed.high = 0;
        keyed.low = 0;
        for (int i = 0; i < 8; ++i) {
            keyed.high = keyed.high << 8 | bytes[i];
            keyed.low = keyed.low << 8 | bytes[i + 8];
        }
    }
};

// Dates and times as one number: the Julian day in the high 36 bits, the time
// plus one in the low 28. Both are clamped, which keeps the order but lets
// clamped values tie: only unclamped ones decide the key.
quint64 timestampPrefix(const FileRecord &record, bool &exact)
{
    constexpr qint64 dayBias = qint64(1) << 35;
    constexpr qint64 timeLimit = (qint64(1) << 28) - 1;
    const qint64 day = record.date.toJulianDay();
    exact = false;
    if (day <= -dayBias)
        return 0;
    if (day >= dayBias - 1)
        return ~quint64(0) << 28;
    const qint64 time = qint64(record.time) + 1;
    exact = time >= 0 && time < timeLimit;
    return quint64(day + dayBias) << 28 | quint64(qBound(qint64(0), time, timeLimit));
}

// Builds the rank and prefix of each record.
class FirstKeyPrefix
{
public:
    FirstKeyPrefix(const Catalogue &records, const SortProgram &program, const QCollator &collator)
        : store(records)
        , texts(collator)
        , key(program.keyCount > 0 ? program.keys[0] : 0)
        , descending(program.keyCount > 0 && program.signs[0] < 0)
        , backupVolume(program.backupVolume)
    {
        // The usual name sort: both name parts in one prefix.
        bothNameParts = program.keyCount > 1 && key == BaseNameKey && program.keys[1] == ExtensionKey
            && (program.signs[0] < 0) == (program.signs[1] < 0);
        // Every record of a volume shares its name: one prefix per volume,
        // and a last one for the empty name of a volume number out of range.
        if (key == VolumeNameKey || key == NumericLabelKey) {
            volumePrefixes.resize(size_t(store.volumeCount) + 1);
            for (quint32 volume = 0; volume <= store.volumeCount; ++volume) {
                const QString &name = store.volumeNameOf(volume);
                KeyedRecord &keyed = volumePrefixes[volume];
                keyed.keysDecided = 1;
                if (key == NumericLabelKey) {
                    keyed.high = quint64(qint64(numericLabel(name)) - std::numeric_limits<qint32>::min());
                    continue;
                }
                KeyBytes bytes;
                keyed.keysDecided = bytes.append(texts, name.constData(), name.size()) ? 1 : 0;
                bytes.store(keyed);
            }
        }
    }

    KeyedRecord of(quint32 number) const
    {
        const FileRecord &record = store.fileRecords[number];
        KeyedRecord keyed;
        keyed.record = number;
        keyed.rank = lowRank;
        keyed.keysDecided = 1;
        KeyBytes bytes;
        switch (key) {
        case BaseNameKey:
        case ExtensionKey:
            if (record.isPlaceholder())
                return leadingRecord(number, bothNameParts ? 2 : 1);
            keyed.keysDecided = nameKeys(record, bytes);
            break;
        case ArchiveBaseNameKey:
        case ArchiveExtensionKey:
            if (record.isPlaceholder())
                return leadingRecord(number, 1);
            if (record.isArchiveMember()) {
                keyed.rank = highRank;
                const NamePart part = namePart(store.archiveOrSelf(record), key == ArchiveBaseNameKey);
                keyed.keysDecided = bytes.append(texts, part.start, part.length) ? 1 : 0;
            }
            break;
        case VolumeNameKey:
        case NumericLabelKey: {
            const KeyedRecord &volume = volumePrefixes[std::min<size_t>(record.volume, store.volumeCount)];
            keyed.high = volume.high;
            keyed.low = volume.low;
            keyed.keysDecided = volume.keysDecided;
            break;
        }
        case SubdirKey: {
            const QString &path = store.subdirPathOf(store.archiveOrSelf(record).subdir);
            keyed.keysDecided = bytes.append(texts, path.constData(), path.size()) ? 1 : 0;
            break;
        }
        case SizeKey:
            keyed.high = record.size;
            break;
        case TimestampKey: {
            bool exact = false;
            keyed.high = timestampPrefix(record, exact);
            keyed.keysDecided = exact ? 1 : 0;
            break;
        }
        case CategoryKey:
            keyed.keysDecided = textKey(record.category, keyed, bytes);
            break;
        case CommentKey:
            keyed.keysDecided = textKey(record.comment, keyed, bytes);
            break;
        case ExtraInfoKey:
            keyed.keysDecided = textKey(record.extraInfo, keyed, bytes);
            break;
        case ChosenVolumeFirstKey:
            // Not a direction: the chosen volume leads and two records on it
            // are equal at once, which the full comparison says.
            if (store.archiveOrSelf(record).volume == backupVolume)
                return leadingRecord(number, 0);
            return keyed;
        default:
            return keyed;
        }
        if (bytes.used > 0)
            bytes.store(keyed);
        if (descending) {
            keyed.rank = lowRank + highRank - keyed.rank;
            keyed.high = ~keyed.high;
            keyed.low = ~keyed.low;
        }
        return keyed;
    }

private:
    struct NamePart
    {
        const QChar *start;
        int length;
    };

    static KeyedRecord leadingRecord(quint32 number, quint16 keysDecided)
    {
        KeyedRecord keyed;
        keyed.record = number;
        keyed.rank = leading;
        keyed.keysDecided = keysDecided;
        return keyed;
    }

    // The base name or the extension, cut as the full comparison cuts them.
    static NamePart namePart(const FileRecord &record, bool base)
    {
        const int nameLength = record.name.size();
        const int position = record.extensionPos;
        if (base) {
            const int length = position == 0 ? nameLength : std::min(position - 1, nameLength);
            return {record.name.constData(), std::max(length, 0)};
        }
        if (position == 0 || position > nameLength)
            return {record.name.constData(), 0};
        return {record.name.constData() + position, nameLength - position};
    }

    // The first name key's bytes, then, for the usual name sort, a zero and
    // the extension's: key bytes are never zero, so this orders by base name
    // and then by extension. Returns the keys the bytes decide.
    quint16 nameKeys(const FileRecord &record, KeyBytes &bytes) const
    {
        const NamePart first = namePart(record, key == BaseNameKey);
        if (!bytes.append(texts, first.start, first.length))
            return 0;
        if (!bothNameParts || bytes.used + 1 >= prefixBytes)
            return 1;
        ++bytes.used;
        const NamePart extension = namePart(record, false);
        return bytes.append(texts, extension.start, extension.length) ? 2 : 1;
    }

    // Empty texts before all others.
    quint16 textKey(const QString &text, KeyedRecord &keyed, KeyBytes &bytes) const
    {
        if (text.isEmpty())
            return 1;
        keyed.rank = highRank;
        return bytes.append(texts, text.constData(), text.size()) ? 1 : 0;
    }

    const Catalogue &store;
    CollationPrefix texts;
    int key;
    bool descending;
    bool bothNameParts = false;
    quint32 backupVolume;
    std::vector<KeyedRecord> volumePrefixes;
};

// Fills keyed[i] for records[i], one slice per thread; small sorts on this one.
void buildKeys(const FirstKeyPrefix &prefixes, const quint32 *records, KeyedRecord *keyed, quint32 count, int threads)
{
    if (threads <= 1 || count < 4096) {
        for (quint32 i = 0; i < count; ++i)
            keyed[i] = prefixes.of(records[i]);
        return;
    }
    const quint32 slice = count / quint32(threads) + 1;
    std::vector<std::unique_ptr<QThread>> workers;
    for (quint32 first = 0; first < count; first += slice) {
        const quint32 end = std::min(count, first + slice);
        workers.emplace_back(QThread::create([&prefixes, records, keyed, first, end] {
            for (quint32 i = first; i < end; ++i)
                keyed[i] = prefixes.of(records[i]);
        }));
    }
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->start();
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
}

} // namespace

bool sortRecords(QObject *parent, const Catalogue &store, const SortProgram &program, const QCollator &collator,
                 quint32 *records, quint32 count, int forcedThreads)
{
    const RecordComparator full(store, program, collator);
    std::vector<KeyedRecord> keyed;
    if (!sortSteps::allocate(keyed, count))
        return parallelSort(parent, records, count, full, forcedThreads);
    buildKeys(FirstKeyPrefix(store, program, collator), records, keyed.data(), count, threadCount(forcedThreads));
    const bool sorted = parallelSort(parent, keyed.data(), count, KeyedComparator(full), forcedThreads);
    for (quint32 i = 0; i < count; ++i)
        records[i] = keyed[i].record;
    return sorted;
}
