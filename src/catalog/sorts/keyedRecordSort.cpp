#include "catalog/sorts/keyedRecordSort.h"

#include "catalog/collation/collationPrefix.h"
#include "catalog/text/numericLabel.h"
#include "catalog/sorts/parallelSort.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// An input position with the place of its record under the first sort key
// (or the first two, base name and extension): rank first, then the prefix
// bytes. Equal ranks and prefixes tie on the program's first keysDecided
// keys; the whole keys, where both are kept, or the full comparison go on
// from there.
struct KeyedRecord
{
    quint64 high = 0;
    quint64 low = 0;
    quint32 position = 0;
    quint16 rank = 0;
    quint16 keysDecided = 0;
};

// Where a record's whole key lies in its slice's buffer; length 0 when none
// is kept.
struct TailPlace
{
    quint32 offset = 0;
    quint32 length = 0;
};

using TextPart = TextPiece;

// Whole collation keys of the records whose key outruns the prefix, so that
// equal prefixes are ordered by bytes instead of by collating the records'
// texts. Each slice of positions has its own buffer, filled by its own thread.
class KeyTails
{
public:
    // Enough for the long names of real trees; records beyond it go to the
    // full comparison.
    static constexpr quint64 bytesPerRecord = 48;

    // Keeps no whole keys when the memory for them is not there.
    void prepare(SortWorkspace &space, quint32 count, quint32 sliceSize)
    {
        slice = std::max<quint32>(sliceSize, 1);
        if (!memoryAvailableFor(quint64(count) * bytesPerRecord))
            return;
        // Each position is cleared by the thread that builds its key.
        places = space.room<TailPlace>(SortWorkspace::KeyTailPlaces, count);
        if (!places)
            return;
        try {
            buffers = &space.sliceBytes(count / slice + 1);
        } catch (const std::bad_alloc &) {
            places = nullptr;
        }
    }

    bool isKept() const { return places != nullptr; }

    // Appends the parts' whole keys, a zero between them, for the record at
    // position; false when none are kept, the slice's buffer is full or ICU
    // fails.
    bool keep(quint32 position, const CollationPrefix &texts, const TextPart *parts, int partCount)
    {
        if (!isKept())
            return false;
        std::vector<quint8> &bytes = (*buffers)[position / slice];
        const quint64 limit = std::min<quint64>(bytesPerRecord * slice, std::numeric_limits<quint32>::max());
        const size_t start = bytes.size();
        bool whole = start < limit;
        for (int i = 0; i < partCount && whole; ++i) {
            if (i > 0 && !appendZero(bytes))
                whole = false;
            else
                whole = texts.appendWhole(parts[i], bytes);
        }
        if (!whole || bytes.size() > limit) {
            bytes.resize(start);
            return false;
        }
        places[position] = {quint32(start), quint32(bytes.size() - start)};
        return true;
    }

    struct Bytes
    {
        const quint8 *start;
        int length;
    };

    Bytes at(quint32 position) const
    {
        const TailPlace &place = places[position];
        return {bytesAt(position, place), int(place.length)};
    }

    // Marks the position as keeping no whole key, before its key is built.
    void clear(quint32 position)
    {
        if (isKept())
            places[position] = {};
    }

    // Points position at a whole key already kept in its slice.
    void share(quint32 position, TailPlace place)
    {
        if (isKept())
            places[position] = place;
    }

    TailPlace placeOf(quint32 position) const { return isKept() ? places[position] : TailPlace(); }

    // Forgets the last key kept in the position's slice.
    void drop(quint32 position)
    {
        (*buffers)[position / slice].resize(places[position].offset);
        places[position] = {};
    }

    // Compares two whole keys when both are kept; false when one is missing.
    bool compare(quint32 a, quint32 b, int &order) const
    {
        const TailPlace &first = places[a];
        const TailPlace &second = places[b];
        if (first.length == 0 || second.length == 0)
            return false;
        // A text repeated in one slice shares one kept key.
        if (a / slice == b / slice && first.offset == second.offset) {
            order = 0;
            return true;
        }
        const int common = int(std::min(first.length, second.length));
        order = std::memcmp(bytesAt(a, first), bytesAt(b, second), size_t(common));
        if (order == 0)
            order = first.length == second.length ? 0 : (first.length < second.length ? -1 : 1);
        return true;
    }

private:
    static bool appendZero(std::vector<quint8> &bytes)
    {
        try {
            bytes.push_back(0);
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    }

    const quint8 *bytesAt(quint32 position, const TailPlace &place) const
    {
        return (*buffers)[position / slice].data() + place.offset;
    }

    quint32 slice = 1;
    TailPlace *places = nullptr;
    std::vector<std::vector<quint8>> *buffers = nullptr;
};

class KeyedComparator
{
public:
    // Whole keys, when kept, settle tailKeys keys; descending ones order
    // backwards.
    KeyedComparator(const RecordComparator &records, const quint32 *recordNumbers, const KeyTails &wholeKeys,
                    int wholeKeysSettle, bool descending)
        : full(records)
        , numbers(recordNumbers)
        , tails(wholeKeys)
        , tailKeys(wholeKeysSettle)
        , sign(descending ? -1 : 1)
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
        int order = 0;
        if (tails.isKept() && tails.compare(a.position, b.position, order)) {
            if (order != 0)
                return order < 0 ? -sign : sign;
            return full.compareFrom(tailKeys, numbers[a.position], numbers[b.position]);
        }
        return full.compareFrom(std::min(a.keysDecided, b.keysDecided), numbers[a.position], numbers[b.position]);
    }

private:
    const RecordComparator &full;
    const quint32 *numbers;
    const KeyTails &tails;
    int tailKeys;
    int sign;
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
    bool append(const CollationPrefix &texts, TextPart text)
    {
        if (!texts.isValid())
            return false;
        const int room = prefixBytes - used;
        const int written = texts.write(text, bytes + used, room);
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

// The texts a record's key is built from, compared by their characters.
struct KeyTexts
{
    TextPart parts[2];
    int count = 0;

    bool operator==(const KeyTexts &other) const
    {
        if (count != other.count)
            return false;
        for (int i = 0; i < count; ++i) {
            const TextPart &mine = parts[i];
            const TextPart &theirs = other.parts[i];
            // Empty texts may point nowhere: only lengths compare them.
            if (mine.utf8 != theirs.utf8 || mine.length != theirs.length
                || (mine.length > 0 && std::memcmp(mine.start, theirs.start, size_t(mine.byteCount())) != 0))
                return false;
        }
        return true;
    }
};

uint qHash(const KeyTexts &texts, uint seed)
{
    for (int i = 0; i < texts.count; ++i)
        seed = qHashBits(texts.parts[i].start, size_t(texts.parts[i].byteCount()), seed) ^ uint(texts.parts[i].length);
    return seed;
}

struct CachedKey
{
    KeyBytes bytes;
    TailPlace tail;
    quint16 keysDecided = 0;
};

// One thread's keys of the texts it collated, so that a text repeated over
// many records (the same name in many folders) goes through ICU once.
class CollatedTexts
{
public:
    // Bounds the memory: texts beyond it are collated each time.
    static constexpr int maxTexts = 1 << 17;

    const CachedKey *find(const KeyTexts &texts) const
    {
        const auto found = keys.constFind(texts);
        return found == keys.constEnd() ? nullptr : &found.value();
    }

    void add(const KeyTexts &texts, const CachedKey &key)
    {
        if (keys.size() >= maxTexts)
            return;
        try {
            keys.insert(texts, key);
        } catch (const std::bad_alloc &) {
            keys.clear();
        }
    }

private:
    QHash<KeyTexts, CachedKey> keys;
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
                keyed.keysDecided = bytes.append(texts, TextPart::of(name)) ? 1 : 0;
                bytes.store(keyed);
            }
        }
    }

    // Whole keys settle this many keys.
    int tailKeys() const { return bothNameParts ? 2 : 1; }
    bool isDescending() const { return descending; }

    // The entry of the record at position; its whole key goes to tails when
    // the prefix leaves keys unsettled and tails are kept.
    KeyedRecord of(quint32 position, quint32 number, KeyTails &tails, CollatedTexts &collated) const
    {
        const FileRecord &record = store.fileRecords[number];
        tails.clear(position);
        KeyedRecord keyed;
        keyed.position = position;
        keyed.rank = lowRank;
        keyed.keysDecided = 1;
        KeyBytes bytes;
        TextPart whole[2];
        int wholeParts = 0;
        switch (key) {
        case BaseNameKey:
        case ExtensionKey:
            if (record.isPlaceholder())
                return leadingRecord(position, bothNameParts ? 2 : 1);
            whole[0] = namePart(store.texts.nameUtf8(record), key == BaseNameKey);
            whole[1] = namePart(store.texts.nameUtf8(record), false);
            wholeParts = bothNameParts ? 2 : 1;
            break;
        case ArchiveBaseNameKey:
        case ArchiveExtensionKey:
            if (record.isPlaceholder())
                return leadingRecord(position, 1);
            if (record.isArchiveMember()) {
                keyed.rank = highRank;
                whole[0] = namePart(store.texts.nameUtf8(store.archiveOrSelf(record)), key == ArchiveBaseNameKey);
                wholeParts = 1;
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
            whole[0] = TextPart::of(store.subdirPathUtf8(store.archiveOrSelf(record).subdir));
            wholeParts = 1;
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
            wholeParts = textPart(store.texts.textUtf8(record, RecordText::category), keyed, whole[0]);
            break;
        case CommentKey:
            wholeParts = textPart(store.texts.textUtf8(record, RecordText::comment), keyed, whole[0]);
            break;
        case ExtraInfoKey:
            wholeParts = textPart(store.texts.textUtf8(record, RecordText::extraInfo), keyed, whole[0]);
            break;
        case ChosenVolumeFirstKey:
            // Not a direction: the chosen volume leads and two records on it
            // are equal at once, which the full comparison says.
            if (store.archiveOrSelf(record).volume == backupVolume)
                return leadingRecord(position, 0);
            return keyed;
        default:
            return keyed;
        }
        if (wholeParts > 0)
            keyed.keysDecided = cachedTextKeys(position, whole, wholeParts, bytes, tails, collated);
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
    static KeyedRecord leadingRecord(quint32 position, quint16 keysDecided)
    {
        KeyedRecord keyed;
        keyed.position = position;
        keyed.rank = leading;
        keyed.keysDecided = keysDecided;
        return keyed;
    }

    // The base name or the extension, cut as the full comparison cuts them.
    static TextPart namePart(std::string_view name, bool base)
    {
        const NameParts parts = splitName(name);
        return TextPart::of(base ? parts.base : parts.extension);
    }

    // textKeys() through the thread's keys of texts it has seen.
    quint16 cachedTextKeys(quint32 position, const TextPart *parts, int partCount, KeyBytes &bytes, KeyTails &tails,
                           CollatedTexts &collated) const
    {
        KeyTexts seen;
        seen.count = partCount;
        std::copy(parts, parts + partCount, seen.parts);
        if (const CachedKey *known = collated.find(seen)) {
            bytes = known->bytes;
            tails.share(position, known->tail);
            return known->keysDecided;
        }
        CachedKey built;
        built.keysDecided = textKeys(position, parts, partCount, bytes, tails);
        built.bytes = bytes;
        built.tail = tails.placeOf(position);
        collated.add(seen, built);
        return built.keysDecided;
    }

    // The first part's key bytes, then, for the usual name sort, a zero and
    // the extension's: key bytes are never zero, so this orders by base name
    // and then by extension. The whole key is kept when the prefix cannot
    // hold it; returns the keys the prefix decides.
    quint16 textKeys(quint32 position, const TextPart *parts, int partCount, KeyBytes &bytes, KeyTails &tails) const
    {
        if (tails.keep(position, texts, parts, partCount)) {
            const KeyTails::Bytes whole = tails.at(position);
            bytes.used = std::min(whole.length, prefixBytes);
            std::copy(whole.start, whole.start + bytes.used, bytes.bytes);
            if (whole.length < prefixBytes) {
                tails.drop(position);
                return quint16(partCount);
            }
            return std::find(bytes.bytes, bytes.bytes + prefixBytes, 0) != bytes.bytes + prefixBytes ? 1 : 0;
        }
        if (!bytes.append(texts, parts[0]))
            return 0;
        if (partCount == 1 || bytes.used + 1 >= prefixBytes)
            return 1;
        ++bytes.used;
        return bytes.append(texts, parts[1]) ? 2 : 1;
    }

    // Empty texts before all others; returns the parts to collate.
    static int textPart(std::string_view text, KeyedRecord &keyed, TextPart &part)
    {
        if (text.empty())
            return 0;
        keyed.rank = highRank;
        part = TextPart::of(text);
        return 1;
    }

    const Catalogue &store;
    CollationPrefix texts;
    int key;
    bool descending;
    bool bothNameParts = false;
    quint32 backupVolume;
    std::vector<KeyedRecord> volumePrefixes;
};

// Below a few thousand records a thread costs more than it saves.
constexpr size_t leastKeysPerSlice = 4096;

// Fills keyed[i] for records[i], one slice per thread.
void buildKeys(const FirstKeyPrefix &prefixes, const quint32 *records, KeyedRecord *keyed, KeyTails &tails,
               quint32 count, int threads)
{
    runInSlices(
        count, leastKeysPerSlice,
        [&](size_t, size_t first, size_t end) {
            CollatedTexts collated;
            for (size_t i = first; i < end; ++i)
                keyed[i] = prefixes.of(quint32(i), records[i], tails, collated);
        },
        threads);
}

} // namespace

bool sortRecords(QObject *parent, const Catalogue &store, const SortProgram &program, const QCollator &collator,
                 quint32 *records, quint32 count, int forcedThreads)
{
    const BusyCatalogue busy(store);
    const RecordComparator full(store, program, collator);
    SortWorkspace &space = store.sortWorkspace;
    KeyedRecord *const keyed = space.room<KeyedRecord>(SortWorkspace::Keys, count);
    if (!keyed)
        return parallelSort(parent, records, count, full, forcedThreads, &space);
    const FirstKeyPrefix prefixes(store, program, collator);
    const int threads = threadCount(forcedThreads);
    KeyTails tails;
    tails.prepare(space, count, quint32(sliceLength(count, leastKeysPerSlice, threads)));
    buildKeys(prefixes, records, keyed, tails, count, threads);
    const KeyedComparator compare(full, records, tails, prefixes.tailKeys(), prefixes.isDescending());
    const bool sorted = parallelSort(parent, keyed, count, compare, forcedThreads, &space);
    // Positions to record numbers in the entries first: records is read until then.
    for (quint32 i = 0; i < count; ++i)
        keyed[i].position = records[keyed[i].position];
    for (quint32 i = 0; i < count; ++i)
        records[i] = keyed[i].position;
    return sorted;
}
