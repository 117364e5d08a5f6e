/*
 * Owns the catalogue arrays and counts, and grows them. An array grows either to a maximum the
 * caller sets (setMax*) or by one step when an appender finds no slot past its new count. A step
 * is the increment option times a growth factor that doubles after each successful step, capped at
 * maxCapacity. Growth first asks memoryAvailableFor, then builds the new arrays before touching
 * the old ones, so a failure leaves the catalogue as it was and is reported through catalogHost().
 * The file also fills the selection list and gives bounds-checked look-ups by record number.
 */
#include "catalog/catalogStore.h"

#include "catalog/catalogHost.h"
#include "catalog/optionValues.h"
#include "platform/availableMemory.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>

std::vector<FileRecord> fileRecords;
std::vector<quint32> selectionList;
std::vector<VolumeRecord> volumeRecords;
std::vector<QString> subdirNames;
std::vector<quint32> subdirVolumes;

quint32 fileRecordCount = 0;
quint32 realFileCount = 0;
quint32 volumeCount = 0;
quint32 subdirCount = 0;
quint32 selectionCount = 0;

quint64 volumeGrowth = 1;
quint64 fileGrowth = 1;
quint64 subdirGrowth = 1;

bool databaseModified = false;
quint64 recordsGeneration = 0;

std::vector<quint32> volumePlaceholderIndex;

namespace {

// A new array of exactly `capacity` entries, not yet filled. Throws when the
// memory is not there.
template <typename T>
std::vector<T> allocateArray(quint32 capacity)
{
    std::vector<T> fresh;
    // reserve throws bad_alloc or length_error here, and the growers catch both.
    fresh.reserve(capacity);
    return fresh;
}

// Moves the entries of `old` into `fresh` (already reserved, so nothing can
// throw), fills the rest with empty entries and installs the result.
template <typename T>
void installArray(std::vector<T> &old, std::vector<T> &fresh, quint32 capacity)
{
    std::move(old.begin(), old.end(), std::back_inserter(fresh));
    // The room is already reserved, so resize only default-constructs the tail and reallocates
    // nothing.
    fresh.resize(capacity);
    // After the swap, fresh holds the old buffer, which is freed when it leaves scope.
    old.swap(fresh);
}

bool reportGrowthFailure(QObject *parent, const char *text, quint32 requested, quint32 current)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical,
                              QCoreApplication::translate("MainWindow", "Error"),
                              QCoreApplication::translate("MainWindow", text).arg(requested).arg(current));
    // Returns true so that each setter can pass it on as its own failure result.
    return true;
}

// Grows two parallel arrays together: either both grow or neither changes.
template <typename A, typename B>
bool growPair(std::vector<A> &first, std::vector<B> &second, quint32 capacity)
{
    // The memory check covers both arrays together, since the pair grows or fails as one.
    const quint64 bytes = quint64(capacity) * (sizeof(A) + sizeof(B));
    if (!memoryAvailableFor(bytes))
        return false;
    try {
        // Both allocations happen before either install, and the installs cannot throw, so the two
        // arrays never end up with different lengths.
        std::vector<A> freshFirst = allocateArray<A>(capacity);
        std::vector<B> freshSecond = allocateArray<B>(capacity);
        installArray(first, freshFirst, capacity);
        installArray(second, freshSecond, capacity);
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
    return true;
}

// The single-array form of growPair, with the same memory check and the same all-or-nothing
// install.
template <typename A>
bool growOne(std::vector<A> &array, quint32 capacity)
{
    if (!memoryAvailableFor(quint64(capacity) * sizeof(A)))
        return false;
    try {
        std::vector<A> fresh = allocateArray<A>(capacity);
        installArray(array, fresh, capacity);
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
    return true;
}

// Capacity after one growth step, or the current one when it cannot grow.
quint32 grownCapacity(quint32 current, quint64 growth, quint32 increment)
{
    // The max with 1 keeps an increment option of 0 from stopping growth. For example, current
    // 1000, growth 4 and increment 500 give 1000 + 2000 = 3000.
    const quint64 step = growth * std::max<quint64>(increment, 1);
    // The sum is made in 64 bits, so it cannot wrap before the cap applies.
    return quint32(std::min<quint64>(quint64(current) + step, maxCapacity));
}

quint64 doubled(quint64 growth)
{
    return std::min<quint64>(growth * 2, maxCapacity);
}

} // namespace

void clearDatabase()
{
    noteRecordsChanged();
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<FileRecord>().swap(fileRecords);
    std::vector<quint32>().swap(selectionList);
    std::vector<VolumeRecord>().swap(volumeRecords);
    std::vector<QString>().swap(subdirNames);
    std::vector<quint32>().swap(subdirVolumes);
    volumeCount = 0;
    fileRecordCount = 0;
    realFileCount = 0;
    selectionCount = 0;
    subdirCount = 0;
    volumeGrowth = 1;
    fileGrowth = 1;
    subdirGrowth = 1;
    setModified(false);
}

bool initDatabase(QObject *parent, quint32 files, quint32 subdirs, quint32 disks)
{
    noteRecordsChanged();
    // clear() empties the arrays, so every capacity drops to zero and the setters below really
    // grow.
    fileRecords.clear();
    selectionList.clear();
    volumeRecords.clear();
    subdirNames.clear();
    subdirVolumes.clear();
    volumeCount = 0;
    subdirCount = 0;
    fileRecordCount = 0;
    realFileCount = 0;
    // A floor of ten entries lets addRootSubdir write slot 0 before the requested sizes are tried.
    // The || stops at the first failure and returns true.
    if (setMaxFiles(parent, 10) || setMaxSubdirs(parent, 10) || setMaxVolumes(parent, 10))
        return true;
    addRootSubdir();
    // Requested sizes of ten or less change nothing, since the setters only grow.
    return setMaxFiles(parent, files) || setMaxSubdirs(parent, subdirs) || setMaxVolumes(parent, disks);
}

void addRootSubdir()
{
    subdirNames[0] = QStringLiteral("Root");
    subdirVolumes[0] = 0;
    subdirCount = 1;
}

bool setMaxVolumes(QObject *parent, quint32 capacity)
{
    capacity = std::min(capacity, maxCapacity);
    // A smaller or equal capacity is neither a change nor a failure.
    if (capacity <= volumeCapacity())
        return false;
    if (!growOne(volumeRecords, capacity))
        return reportGrowthFailure(parent, "Not enough memory to set maximum number of disks to %L1, using %L2",
                                   capacity, volumeCapacity());
    return false;
}

bool setMaxFiles(QObject *parent, quint32 capacity)
{
    capacity = std::min(capacity, maxCapacity);
    if (capacity <= fileCapacity())
        return false;
    if (!growPair(fileRecords, selectionList, capacity))
        return reportGrowthFailure(parent, "Not enough memory to set maximum number of files to %L1, using %L2",
                                   capacity, fileCapacity());
    return false;
}

bool setMaxSubdirs(QObject *parent, quint32 capacity)
{
    capacity = std::min(capacity, maxCapacity);
    if (capacity <= subdirCapacity())
        return false;
    if (!growPair(subdirNames, subdirVolumes, capacity))
        return reportGrowthFailure(parent,
                                   "Not enough memory to set maximum number of subdirectories to %L1, using %L2",
                                   capacity, subdirCapacity());
    return false;
}

bool reserveVolume(QObject *parent)
{
    if (volumeCount < volumeCapacity())
        return false;
    const quint32 capacity = grownCapacity(volumeCapacity(), volumeGrowth, Maxdisks_increment);
    // When the cap leaves no step, grownCapacity returns the current capacity, which is no more
    // than volumeCount, so this counts as a failure.
    if (capacity <= volumeCount || setMaxVolumes(parent, capacity))
        return true;
    // The factor is doubled only after a successful step, so the next step is twice as large.
    volumeGrowth = doubled(volumeGrowth);
    return false;
}

bool addFileRecord(QObject *parent, bool isPlaceholder)
{
    // Growth happens when the new count would have no slot of its own. With capacity 10, count 9
    // grows, while count 8 does not because slot 9 still exists.
    if (quint64(fileRecordCount) + 1 >= fileCapacity()) {
        const quint32 capacity = grownCapacity(fileCapacity(), fileGrowth, Maxfiles_increment);
        // After counting, the slot at the new count must still exist.
        if (quint64(capacity) < quint64(fileRecordCount) + 2 || setMaxFiles(parent, capacity))
            return true;
        fileGrowth = doubled(fileGrowth);
    }
    // The count rises only after any growth has succeeded, so a failure leaves the counts
    // unchanged.
    ++fileRecordCount;
    if (!isPlaceholder)
        ++realFileCount;
    noteRecordsChanged();
    return false;
}

bool addSubdir(QObject *parent)
{
    if (quint64(subdirCount) + 1 >= subdirCapacity()) {
        const quint32 capacity = grownCapacity(subdirCapacity(), subdirGrowth, Maxsubs_increment);
        // The same rule as for file records: the slot at subdirCount + 1 must exist after
        // counting.
        if (quint64(capacity) < quint64(subdirCount) + 2 || setMaxSubdirs(parent, capacity))
            return true;
        subdirGrowth = doubled(subdirGrowth);
    }
    ++subdirCount;
    return false;
}

void addPlaceholderRecord(quint32 currentSubdir, PlaceholderKind kind)
{
    // Writes into the slot at the current count without counting it. That slot exists by the
    // store's rule, and counting is left to addFileRecord.
    FileRecord &record = fileRecords[fileRecordCount];
    // Resetting first clears fields left in the slot by an earlier use.
    record = FileRecord();
    record.volume = volumeCount;
    record.subdir = currentSubdir;
    record.flags = FileRecord::placeholder | FileRecord::longName;
    if (kind == PlaceholderKind::Volume)
        volumeRecords[volumeCount].firstFile = fileRecordCount;
}

void selectAllFiles()
{
    quint32 count = 0;
    // Only real files take a place, so selectionList holds their indices in record order, packed
    // from 0.
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        if (!fileRecords[i].isPlaceholder())
            selectionList[count++] = i;
    }
    selectionCount = count;
}

void selectAllRecords()
{
    for (quint32 i = 0; i < fileRecordCount; ++i)
        selectionList[i] = i;
    selectionCount = fileRecordCount;
}

void selectAllShown(bool hidePlaceholders)
{
    if (hidePlaceholders)
        selectAllFiles();
    else
        selectAllRecords();
}

void markSelection()
{
    // Clearing every record first drops marks left by an earlier selection before the current one
    // is set.
    for (quint32 i = 0; i < fileRecordCount; ++i)
        fileRecords[i].editFlags &= ~quint16(FileRecord::inSelection);
    for (quint32 i = 0; i < selectionCount; ++i)
        fileRecords[selectionList[i]].editFlags |= FileRecord::inSelection;
}

const QString &volumeNameOf(quint32 volume)
{
    static const QString none;
    // One static empty text serves every miss, so the returned reference stays valid after the
    // call.
    return volume < volumeCount ? volumeRecords[volume].name : none;
}

const QString &subdirPathOf(quint32 subdir)
{
    static const QString none;
    return subdir < subdirCount ? subdirNames[subdir] : none;
}

const FileRecord &archiveOrSelf(const FileRecord &record)
{
    // A link outside the records falls back to the record itself rather than reading past the
    // array.
    if (record.isArchiveMember() && record.archiveRecord() < fileRecordCount)
        return fileRecords[record.archiveRecord()];
    return record;
}

quint16 extensionPosition(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Gives the index just after the last dot. For "a.tar.gz" that is 6, and for ".profile" it is
    // 1. A name with no dot, or a dot beyond what quint16 can hold, gives 0.
    if (dot < 0 || dot + 1 > 0xFFFF)
        return 0;
    return quint16(dot + 1);
}
