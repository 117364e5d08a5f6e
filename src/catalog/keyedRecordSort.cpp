#include "catalog/keyedRecordSort.h"

#include "catalog/catalogStore.h"
#include "catalog/collationPrefix.h"
#include "catalog/parallelSort.h"
#include "catalog/queryProgram.h"
#include "catalog/recordComparison.h"

#include <limits>
#include <memory>

namespace {

// A record number with the position of its record under the first sort key:
// rank first, then prefix; equal ranks and prefixes decide nothing.
struct KeyedRecord
{
    CollationPrefix::Prefix prefix;
    quint32 rank;
    quint32 record;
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
        if (a.prefix.high != b.prefix.high)
            return a.prefix.high < b.prefix.high ? -1 : 1;
        if (a.prefix.low != b.prefix.low)
            return a.prefix.low < b.prefix.low ? -1 : 1;
        return full(a.record, b.record);
    }

private:
    const RecordComparator &full;
};

// Rank 0 is for records that lead whatever the direction (placeholders on the
// name keys, the chosen volume); ranks 1 and 2 swap in descending order.
constexpr quint32 leading = 0;
constexpr quint32 lowRank = 1;
constexpr quint32 highRank = 2;

// Dates and times as one number: the Julian day in the high 36 bits, the time
// plus one in the low 28. Both are clamped, which keeps the order but lets
// clamped values tie; days beyond the range all tie, whatever their times.
quint64 timestampPrefix(const FileRecord &record)
{
    constexpr qint64 dayBias = qint64(1) << 35;
    constexpr qint64 timeLimit = (qint64(1) << 28) - 1;
    const qint64 day = record.date.toJulianDay();
    if (day <= -dayBias)
        return 0;
    if (day >= dayBias - 1)
        return ~quint64(0) << 28;
    const quint64 dayPart = quint64(day + dayBias) << 28;
    return dayPart | quint64(qBound(qint64(0), qint64(record.time) + 1, timeLimit));
}

// Builds the first key's rank and prefix of each record.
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
        // Every record of a volume shares its name: one prefix per volume,
        // and a last one for the empty name of a volume number out of range.
        if (key == VolumeNameKey || key == NumericLabelKey) {
            volumePrefixes.resize(size_t(store.volumeCount) + 1);
            for (quint32 volume = 0; volume <= store.volumeCount; ++volume) {
                const QString &name = store.volumeNameOf(volume);
                if (key == VolumeNameKey)
                    volumePrefixes[volume] = texts.of(name.constData(), name.size());
                else
                    volumePrefixes[volume].high = quint64(qint64(numericLabel(name)) - std::numeric_limits<qint32>::min());
            }
        }
    }

    KeyedRecord of(quint32 number) const
    {
        const FileRecord &record = store.fileRecords[number];
        KeyedRecord keyed{{}, lowRank, number};
        switch (key) {
        case BaseNameKey:
        case ExtensionKey:
            if (record.isPlaceholder())
                return {{}, leading, number};
            keyed.prefix = namePart(record);
            break;
        case ArchiveBaseNameKey:
        case ArchiveExtensionKey:
            if (record.isPlaceholder())
                return {{}, leading, number};
            if (record.isArchiveMember()) {
                keyed.rank = highRank;
                keyed.prefix = namePart(store.archiveOrSelf(record));
            }
            break;
        case VolumeNameKey:
        case NumericLabelKey:
            keyed.prefix = volumePrefixes[std::min<size_t>(record.volume, store.volumeCount)];
            break;
        case SubdirKey: {
            const QString &path = store.subdirPathOf(store.archiveOrSelf(record).subdir);
            keyed.prefix = texts.of(path.constData(), path.size());
            break;
        }
        case SizeKey:
            keyed.prefix.high = record.size;
            break;
        case TimestampKey:
            keyed.prefix.high = timestampPrefix(record);
            break;
        case CategoryKey:
            textKey(record.category, keyed);
            break;
        case CommentKey:
            textKey(record.comment, keyed);
            break;
        case ExtraInfoKey:
            textKey(record.extraInfo, keyed);
            break;
        case ChosenVolumeFirstKey:
            // Not a direction: the chosen volume leads, the rest tie.
            return {{}, store.archiveOrSelf(record).volume == backupVolume ? leading : lowRank, number};
        default:
            return keyed;
        }
        if (descending) {
            keyed.rank = lowRank + highRank - keyed.rank;
            keyed.prefix = {~keyed.prefix.high, ~keyed.prefix.low};
        }
        return keyed;
    }

private:
    // The base name for the base name keys, else the extension, as the full comparison cuts them.
    CollationPrefix::Prefix namePart(const FileRecord &record) const
    {
        const bool base = key == BaseNameKey || key == ArchiveBaseNameKey;
        const int nameLength = record.name.size();
        const int position = record.extensionPos;
        if (base) {
            const int length = position == 0 ? nameLength : std::min(position - 1, nameLength);
            return texts.of(record.name.constData(), std::max(length, 0));
        }
        if (position == 0 || position > nameLength)
            return texts.of(record.name.constData(), 0);
        return texts.of(record.name.constData() + position, nameLength - position);
    }

    // Empty texts before all others.
    void textKey(const QString &text, KeyedRecord &keyed) const
    {
        if (text.isEmpty())
            return;
        keyed.rank = highRank;
        keyed.prefix = texts.of(text.constData(), text.size());
    }

    const Catalogue &store;
    CollationPrefix texts;
    int key;
    bool descending;
    quint32 backupVolume;
    std::vector<CollationPrefix::Prefix> volumePrefixes;
};

// Fills keyed[i] for records[i], one slice per thread.
void buildKeys(const FirstKeyPrefix &prefixes, const quint32 *records, KeyedRecord *keyed, quint32 count, int threads)
{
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
