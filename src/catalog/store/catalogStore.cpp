/*
 * Keeps a catalogue's storage. It grows the record, selection, subdirectory and volume arrays,
 * empties the catalogue, counts appended entries, builds selections and answers checked look-ups.
 * Each array's length is its capacity, and the set-max routines only ever grow it: they check free
 * memory first, and when growth fails they tell the user through the catalog host and leave the
 * arrays as they were. The appending steps grow by an increment times a per-array factor, which
 * doubles after each growth and returns to 1 when clearDatabase runs. Notices go through the
 * catalogue's follower link and are skipped when it has none.
 */
#include "catalog/store/catalogStore.h"

#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/options/optionValues.h"
#include "catalog/threads/threadBudget.h"
#include "platform/availableMemory.h"
#include "platform/freshMemory.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <new>
#include <stdexcept>

namespace {

// Below this many records a thread costs more than it saves.
constexpr size_t leastSelectedPerThread = 1u << 16;

// A new array of exactly `capacity` entries, not yet filled. Throws when the
// memory is not there.
template <typename Array>
Array allocateArray(quint32 capacity)
{
    Array fresh;
    // reserve throws std::length_error past max_size and std::bad_alloc when memory runs out;
    // growOne catches both, and `old` is untouched at that point.
    fresh.reserve(capacity);
    return fresh;
}

// Moves the entries of `old` into `fresh` (already reserved, so nothing can
// throw), fills the rest with empty entries and installs the result.
template <typename Array>
void installArray(Array &old, Array &fresh, quint32 capacity)
{
    // The old entries are moved, not copied, into room reserved beforehand, so no reallocation
    // happens here.
    std::move(old.begin(), old.end(), std::back_inserter(fresh));
    // Because the room was reserved, this resize only appends entries; with DefaultInitAllocator,
    // plain entries are left unwritten.
    fresh.resize(capacity);
    // After the swap the old storage sits in `fresh` and is freed when the caller's local goes out
    // of scope.
    old.swap(fresh);
}

void reportGrowthFailure(QObject *parent, const char *text, quint32 requested, quint32 current)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"),
                              coreText(text).arg(requested).arg(current));
}

// Records and the selection grow in place, so neither holds two copies;
// either both grow or neither does.
template <typename A, typename B>
bool growPair(RecordArray<A> &first, RecordArray<B> &second, quint32 capacity)
{
    // Checked before either array is touched; the product is taken in 64 bits, so a capacity near
    // maxCapacity cannot overflow it.
    if (!memoryAvailableFor(quint64(capacity) * (sizeof(A) + sizeof(B))))
        return false;
    const quint32 before = first.size();
    // When the second array cannot grow, the first is shrunk back to its old size, so
    // selectionList stays as long as fileRecords; the result of that shrink is not used.
    if (!first.resize(capacity))
        return false;
    if (second.resize(capacity))
        return true;
    [[maybe_unused]] const bool shrunk = first.resize(before);
    return false;
}

template <typename Array>
bool growOne(Array &array, quint32 capacity)
{
    // The same 64-bit check as growPair, for a single array.
    if (!memoryAvailableFor(quint64(capacity) * sizeof(typename Array::value_type)))
        return false;
    try {
        Array fresh = allocateArray<Array>(capacity);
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
    // Example: current 1000, growth 4 and increment 250 give a step of 1000 and a capacity of
    // 2000. An increment of 0 counts as 1, and at maxCapacity the result equals current, which
    // callers read as no room.
    const quint64 step = growth * std::max<quint64>(increment, 1);
    return quint32(std::min<quint64>(quint64(current) + step, maxCapacity));
}

quint64 doubled(quint64 growth)
{
    // Clamped, so repeated doubling cannot overflow the factor.
    return std::min<quint64>(growth * 2, maxCapacity);
}

// After `count` is counted up, the slot at the new count must still exist:
// grows by one step when it would not, and doubles the next step.
template <typename Grow>
bool roomAfterCounting(quint32 count, quint32 capacity, quint64 &growth, quint32 increment, Grow grow)
{
    // The slot at count + 1 is the one the next appender writes before counting, and it exists
    // while count + 1 is below the capacity. Example: count 8 with capacity 10 passes; count 9
    // does not.
    if (quint64(count) + 1 < capacity)
        return true;
    const quint32 grown = grownCapacity(capacity, growth, increment);
    // The grown capacity must hold index count + 1, that is, be at least count + 2, and a clamp at
    // maxCapacity can fall short. Example: count 9, capacity 10, growth 1 and increment 100 give
    // 110, which is enough; the factor then becomes 2, so the next step is 200.
    if (quint64(grown) < quint64(count) + 2 || !grow(grown))
        return false;
    growth = doubled(growth);
    return true;
}

void emptyTexts(Catalogue &catalogue)
{
    if (catalogue.keepsTextMemory)
        catalogue.texts.reset();
    else
        catalogue.texts.clear();
}

} // namespace

void setModified(Catalogue &catalogue, bool modified)
{
    catalogue.databaseModified = modified;
    if (CatalogueEvents *events = catalogue.follower.get())
        events->noteModified(modified);
}

void noteVolumesChanged(Catalogue &catalogue)
{
    if (CatalogueEvents *events = catalogue.follower.get())
        events->noteVolumesChanged();
}

void noteRecordsChanging(Catalogue &catalogue, bool newCatalogue)
{
    if (CatalogueEvents *events = catalogue.follower.get())
        events->noteRecordsChanging(newCatalogue);
}

void noteSelectionQueried(Catalogue &catalogue)
{
    if (CatalogueEvents *events = catalogue.follower.get())
        events->noteSelectionQueried();
}

// The follower is looked up once here, so the destructor reports the end to the same follower even
// if the link changes in between.
BusyCatalogue::BusyCatalogue(const Catalogue &catalogue)
    : events(catalogue.follower.get())
{
    if (events)
        events->noteBusy(true);
}

BusyCatalogue::~BusyCatalogue()
{
    if (events)
        events->noteBusy(false);
}

void clearDatabase(Catalogue &catalogue)
{
    // Counted first, so every cache keyed on recordsGeneration is stale before the arrays empty.
    catalogue.noteRecordsChanged();
    catalogue.fileRecords.clear();
    catalogue.selectionList.clear();
    emptyTexts(catalogue);
    // Swapping with an empty vector gives the memory back, where clear() would keep it; since
    // capacity is the length, it drops to 0.
    std::vector<VolumeRecord>().swap(catalogue.volumeRecords);
    catalogue.subdirPaths.clear();
    SubdirVolumes().swap(catalogue.subdirVolumes);
    catalogue.sortWorkspace.release();
    catalogue.volumeCount = 0;
    catalogue.fileRecordCount = 0;
    catalogue.realFileCount = 0;
    catalogue.selectionCount = 0;
    catalogue.subdirCount = 0;
    // The growth factors return to 1, so the next catalogue grows by plain increments again.
    catalogue.volumeGrowth = 1;
    catalogue.fileGrowth = 1;
    catalogue.subdirGrowth = 1;
    // A cleared catalogue counts as saved, and the follower is told.
    setModified(catalogue, false);
}

bool initDatabase(Catalogue &catalogue, QObject *parent, quint32 files, quint32 subdirs, quint32 disks)
{
    catalogue.noteRecordsChanged();
    catalogue.fileRecords.clear();
    catalogue.selectionList.clear();
    emptyTexts(catalogue);
    // clear() keeps the vectors' memory but sets their length, and so their capacity, to 0.
    catalogue.volumeRecords.clear();
    catalogue.subdirPaths.clear();
    catalogue.subdirVolumes.clear();
    catalogue.volumeCount = 0;
    catalogue.subdirCount = 0;
    catalogue.fileRecordCount = 0;
    catalogue.realFileCount = 0;
    // Every array first gets room for at least 10 entries, so addRootSubdir can write entry 0 even
    // when the requested counts are 0; a request below 10 leaves 10.
    if (!setMaxFiles(catalogue, parent, 10) || !setMaxSubdirs(catalogue, parent, 10)
        || !setMaxVolumes(catalogue, parent, 10))
        return false;
    catalogue.addRootSubdir();
    // Each call returns at once when the capacity already covers the request; the first failure
    // stops the rest after telling the user.
    return setMaxFiles(catalogue, parent, files) && setMaxSubdirs(catalogue, parent, subdirs)
        && setMaxVolumes(catalogue, parent, disks);
}

void Catalogue::addRootSubdir()
{
    subdirPaths.clear();
    subdirPaths.append(std::string_view("Root"));
    // Requires subdirVolumes to hold at least one entry, which initDatabase makes sure of first.
    subdirVolumes[0] = 0;
    subdirCount = 1;
}

bool setMaxVolumes(Catalogue &catalogue, QObject *parent, quint32 capacity)
{
    // Clamped first, so a request beyond maxCapacity grows to maxCapacity instead of failing;
    // capacities never shrink here.
    capacity = std::min(capacity, maxCapacity);
    if (capacity <= catalogue.volumeCapacity())
        return true;
    if (growOne(catalogue.volumeRecords, capacity))
        return true;
    // The message shows the request and the capacity kept, which a failed growth leaves unchanged.
    reportGrowthFailure(parent, "Not enough memory to set maximum number of disks to %L1, using %L2", capacity,
                        catalogue.volumeCapacity());
    return false;
}

bool setMaxFiles(Catalogue &catalogue, QObject *parent, quint32 capacity)
{
    capacity = std::min(capacity, maxCapacity);
    if (capacity <= catalogue.fileCapacity())
        return true;
    if (growPair(catalogue.fileRecords, catalogue.selectionList, capacity))
        return true;
    reportGrowthFailure(parent, "Not enough memory to set maximum number of files to %L1, using %L2", capacity,
                        catalogue.fileCapacity());
    return false;
}

bool setMaxSubdirs(Catalogue &catalogue, QObject *parent, quint32 capacity)
{
    capacity = std::min(capacity, maxCapacity);
    if (capacity <= catalogue.subdirCapacity())
        return true;
    // Remembered before growth, because the entries from here to the new capacity are left
    // unwritten by DefaultInitAllocator.
    const quint32 before = catalogue.subdirCapacity();
    if (growOne(catalogue.subdirVolumes, capacity)) {
        // Only the new tail is handed over, in bytes; example: growing from 100 to 300 passes 200
        // entries, or 800 bytes.
        faultInOnEveryThread(reinterpret_cast<char *>(catalogue.subdirVolumes.data() + before),
                             size_t(capacity - before) * sizeof(quint32));
        return true;
    }
    reportGrowthFailure(parent, "Not enough memory to set maximum number of subdirectories to %L1, using %L2",
                        capacity, catalogue.subdirCapacity());
    return false;
}

quint64 capacityBytes(quint32 files, quint32 subdirs, quint32 volumes)
{
    // Counts what the three set-max routines allocate: each file a FileRecord plus a selection
    // entry, each subdirectory its volume number, each volume a VolumeRecord.
    return quint64(files) * (sizeof(FileRecord) + sizeof(quint32)) + quint64(subdirs) * sizeof(quint32)
        + quint64(volumes) * sizeof(VolumeRecord);
}

bool reserveVolume(Catalogue &catalogue, QObject *parent)
{
    // beginVolume writes the slot at volumeCount before endVolume counts it, so the slot must
    // exist first.
    if (catalogue.volumeCount < catalogue.volumeCapacity())
        return true;
    const quint32 capacity = grownCapacity(catalogue.volumeCapacity(), catalogue.volumeGrowth, Maxdisks_increment);
    // A capacity already at maxCapacity comes back unchanged and fails here without a message; a
    // failed setMaxVolumes has already told the user.
    if (capacity <= catalogue.volumeCount || !setMaxVolumes(catalogue, parent, capacity))
        return false;
    // The factor doubles only after a successful growth, so the steps go 1, 2, 4 times the
    // increment.
    catalogue.volumeGrowth = doubled(catalogue.volumeGrowth);
    return true;
}

bool addFileRecord(Catalogue &catalogue, QObject *parent, bool isPlaceholder)
{
    // Growth goes through setMaxFiles, so the selection list grows with the records and any
    // failure is reported.
    const auto grow = [&catalogue, parent](quint32 capacity) { return setMaxFiles(catalogue, parent, capacity); };
    if (!roomAfterCounting(catalogue.fileRecordCount, catalogue.fileCapacity(), catalogue.fileGrowth,
                           Maxfiles_increment, grow))
        return false;
    // Counted only once room is assured; the caller has already written the record at the old
    // count.
    ++catalogue.fileRecordCount;
    if (!isPlaceholder)
        ++catalogue.realFileCount;
    catalogue.noteRecordsChanged();
    return true;
}

bool addSubdir(Catalogue &catalogue, QObject *parent, const QString &path)
{
    const auto grow = [&catalogue, parent](quint32 capacity) { return setMaxSubdirs(catalogue, parent, capacity); };
    // subdirVolumes grows first; if the path then cannot be stored, the larger capacity stays but
    // no count changes.
    if (!roomAfterCounting(catalogue.subdirCount, catalogue.subdirCapacity(), catalogue.subdirGrowth,
                           Maxsubs_increment, grow))
        return false;
    try {
        catalogue.subdirPaths.append(path);
    } catch (const std::bad_alloc &) {
        reportGrowthFailure(parent, "Not enough memory to set maximum number of subdirectories to %L1, using %L2",
                            catalogue.subdirCount + 1, catalogue.subdirCapacity());
        return false;
    }
    // Counted last, after the path, so subdirPaths holds exactly subdirCount entries when this
    // succeeds.
    ++catalogue.subdirCount;
    return true;
}

bool setRecordName(Catalogue &catalogue, QObject *parent, FileRecord &record, const QString &name)
{
    try {
        // Runs on a record not yet counted; a memory failure in the text store is reported with
        // the file message, asking for one more than the count.
        catalogue.texts.setName(record, name);
    } catch (const std::bad_alloc &) {
        reportGrowthFailure(parent, "Not enough memory to set maximum number of files to %L1, using %L2",
                            catalogue.fileRecordCount + 1, catalogue.fileCapacity());
        return false;
    }
    return true;
}

void Catalogue::editText(FileRecord &record, RecordText kind, const QString &text)
{
    // Read before the text is written, because writing can change the texts' layout stamp and make
    // knownBlockOrder() return null afterwards.
    const bool orderKnown = knownBlockOrder() != nullptr;
    texts.setText(record, kind, text);
    // The record's number comes from its address, so `record` must lie in fileRecords. When add()
    // succeeds, restamping makes the found order, now including this record, current again;
    // otherwise it stays stale and the next query looks again.
    if (orderKnown && outOfOrder.add(quint32(&record - fileRecords.data()), fileRecordCount))
        stampBlockOrder();
}

void Catalogue::refreshVolumePlaceholderIndex()
{
    // Reused only when no records changed since it was filled and its length still matches
    // volumeCount.
    if (placeholderIndexGeneration == recordsGeneration && volumePlaceholderIndex.size() == volumeCount)
        return;
    // Every volume starts at noPlaceholder, and one without a root placeholder keeps that value.
    volumePlaceholderIndex.assign(volumeCount, noPlaceholder);
    for (quint32 i = 0; i < fileRecordCount; ++i) {
        const FileRecord &record = fileRecords[i];
        // A root placeholder (subdir 0) of a volume in range. Later ones overwrite earlier ones,
        // so the last wins, and volume numbers out of range are skipped.
        if (record.isPlaceholder() && record.subdir == 0 && record.volume < volumeCount)
            volumePlaceholderIndex[record.volume] = i;
    }
    placeholderIndexGeneration = recordsGeneration;
}

void Catalogue::selectAllFiles()
{
    // Counted per slice first, so that each slice knows where its records go.
    std::vector<quint32> sliceFiles(sliceCount(fileRecordCount, leastSelectedPerThread));
    runInSlices(fileRecordCount, leastSelectedPerThread, [&](size_t slice, size_t first, size_t end) {
        sliceFiles[slice] = quint32(std::count_if(fileRecords.begin() + first, fileRecords.begin() + end,
                                                  [](const FileRecord &record) { return !record.isPlaceholder(); }));
    });
    const quint32 files = std::accumulate(sliceFiles.begin(), sliceFiles.end(), 0u);
    std::vector<quint32> sliceStarts(sliceFiles.size());
    // Each slice's start is the sum of the counts before it. Example: counts 3, 0, 5 give starts
    // 0, 3, 3 and 8 files in all.
    std::exclusive_scan(sliceFiles.begin(), sliceFiles.end(), sliceStarts.begin(), 0u);
    // The same count and minimum as the first pass, so the slices cover the same records; each
    // writes only its own disjoint part of the list, in ascending record order.
    runInSlices(fileRecordCount, leastSelectedPerThread, [&](size_t slice, size_t first, size_t end) {
        quint32 at = sliceStarts[slice];
        mapForWriting(selectionList.data() + at, size_t(sliceFiles[slice]) * sizeof(quint32));
        for (size_t i = first; i < end; ++i) {
            if (!fileRecords[quint32(i)].isPlaceholder())
                selectionList[at++] = quint32(i);
        }
    });
    selectionCount = files;
}

void Catalogue::selectAllRecords()
{
    // A fresh selection list is written for the first time here: its pages
    // are mapped and faulted in on every thread.
    runInSlices(fileRecordCount, leastSelectedPerThread, [this](size_t, size_t first, size_t end) {
        // The same range serves records and selection entries alike, because entry i holds record
        // i.
        mapForWriting(selectionList.data() + first, (end - first) * sizeof(quint32));
        std::iota(selectionList.begin() + first, selectionList.begin() + end, quint32(first));
    });
    selectionCount = fileRecordCount;
}

void Catalogue::selectAllShown(bool hidePlaceholders)
{
    if (hidePlaceholders)
        selectAllFiles();
    else
        selectAllRecords();
}

void Catalogue::markSelection()
{
    // The flag is cleared on every counted record first and then set on each selected one, so a
    // record listed twice is simply marked.
    for (quint32 i = 0; i < fileRecordCount; ++i)
        fileRecords[i].editFlags &= ~quint16(FileRecord::inSelection);
    for (quint32 i = 0; i < selectionCount; ++i)
        fileRecords[selectionList[i]].editFlags |= FileRecord::inSelection;
}

const QString &Catalogue::volumeNameOf(quint32 volume) const
{
    // Static, so the reference returned for an out-of-range number stays valid after the call.
    static const QString none;
    return volume < volumeCount ? volumeRecords[volume].name : none;
}

QString Catalogue::subdirPathOf(quint32 subdir) const
{
    return subdir < subdirCount ? subdirPaths.text(subdir) : QString();
}

std::string_view Catalogue::subdirPathUtf8(quint32 subdir) const
{
    return subdir < subdirCount ? subdirPaths.utf8(subdir) : std::string_view();
}

const FileRecord &Catalogue::archiveOrSelf(const FileRecord &record) const
{
    // The archive's number is range-checked, so a broken link falls back to the record itself.
    if (record.isArchiveMember() && record.archiveRecord() < fileRecordCount)
        return fileRecords[record.archiveRecord()];
    return record;
}
