#pragma once

#include "catalog/store/blockOrder.h"
#include "catalog/store/catalogueEvents.h"
#include "catalog/store/defaultInitAllocator.h"
#include "catalog/store/fileRecord.h"
#include "catalog/store/packedTexts.h"
#include "catalog/store/recordArray.h"
#include "catalog/store/sortWorkspace.h"
#include "catalog/store/textStore.h"
#include "catalog/store/volumeOrder.h"
#include "catalog/store/volumeRecord.h"

#include <QString>

#include <string_view>
#include <vector>

class QObject;

constexpr quint32 noPlaceholder = 0xFFFFFFFFu; // never a record number

// No array ever holds more entries than this.
constexpr quint32 maxCapacity = 2147483647u;

// Each directory's volume. Grown without zeroing, so that the new entries
// are zeroed on every thread: a large catalogue's first touch of them
// costs tens of milliseconds on one.
using SubdirVolumes = std::vector<quint32, DefaultInitAllocator<quint32>>;

// The in-memory catalogue: arrays indexed by 32-bit record numbers. Each
// array's length is its capacity; the counts say how many entries are in use.
// While a catalogue is open the slot at each count exists, because appenders
// write the new entry there first and count it afterwards.
struct Catalogue
{
    RecordArray<FileRecord> fileRecords;
    RecordArray<quint32> selectionList; // always as long as fileRecords
    TextStore texts;                    // the records' names and texts
    std::vector<VolumeRecord> volumeRecords;
    PackedTexts subdirPaths;           // as many as subdirCount
    SubdirVolumes subdirVolumes;       // its length is the capacity

    quint32 fileRecordCount = 0;
    quint32 realFileCount = 0; // records without the placeholder flag
    quint32 volumeCount = 0;   // 0 = no catalogue loaded
    quint32 subdirCount = 0;   // includes entry 0, "Root"
    quint32 selectionCount = 0;

    // Factors applied to the increment options at the next growth.
    quint64 volumeGrowth = 1;
    quint64 fileGrowth = 1;
    quint64 subdirGrowth = 1;

    bool databaseModified = false; // written by setModified() only
    // Who is told what happens to this catalogue.
    FollowerLink follower;

    // The order the volume list and the volume models show the volumes in;
    // a duplicate purge leaves its own.
    VolumeOrder volumeOrder;

    // Whether emptying the catalogue keeps the memory of its texts for the
    // next one instead of giving it back: for a catalogue emptied and filled
    // again many times a second. The record arrays are always given back:
    // sized afresh, a record read past the capacity lies outside their memory.
    bool keepsTextMemory = false;

    // Counts changes of record names and record numbers, so caches built from
    // the records know when they are stale. Every routine that appends,
    // removes, moves or renames records calls noteRecordsChanged().
    quint64 recordsGeneration = 0;
    void noteRecordsChanged() { ++recordsGeneration; }

    // The records whose blocks lie out of record order, as last found since
    // the records and the texts changed; null when nobody has looked since.
    const OutOfOrderRecords *knownBlockOrder() const
    {
        if (blockOrderGeneration != recordsGeneration || blockOrderLayout != texts.layoutStamp())
            return nullptr;
        return &outOfOrder;
    }
    // What was found, kept until the records or the texts change.
    void noteBlockOrder(OutOfOrderRecords found)
    {
        outOfOrder = std::move(found);
        stampBlockOrder();
    }
    // Writes a text of one of the records as an edit does, in a block after
    // all the others. What was found of the blocks' order stays known, the
    // record joining those out of order, so the next query need not look again.
    void editText(FileRecord &record, RecordText kind, const QString &text);

    // Per volume, the record number of its volume placeholder (the last
    // placeholder of the volume's root), or noPlaceholder; see
    // refreshVolumePlaceholderIndex().
    std::vector<quint32> volumePlaceholderIndex;
    quint64 placeholderIndexGeneration = ~quint64(0);

    // Working memory of record sorts, none before the first: not part of the
    // catalogue's contents, so sorting a catalogue it cannot change still uses it.
    mutable SortWorkspace sortWorkspace;

    quint32 fileCapacity() const { return quint32(fileRecords.size()); }
    quint32 volumeCapacity() const { return quint32(volumeRecords.size()); }
    quint32 subdirCapacity() const { return quint32(subdirVolumes.size()); }

    // Makes entry 0, "Root", the only subdirectory.
    void addRootSubdir();

    // Refills volumePlaceholderIndex when records or volumes changed since it
    // was last filled. Runs before volumes are sorted, never during a sort.
    void refreshVolumePlaceholderIndex();

    void selectAllFiles();
    void selectAllRecords();
    // Every record, or every file when placeholders are hidden: what "show all" shows.
    void selectAllShown(bool hidePlaceholders);
    // Sets the inSelection edit flag of exactly the selected records.
    void markSelection();

    // Checked look-ups for numbers read from records: a number outside the
    // arrays (a damaged catalogue) gives an empty text, never a read past them.
    const QString &volumeNameOf(quint32 volume) const;
    QString subdirPathOf(quint32 subdir) const;
    std::string_view subdirPathUtf8(quint32 subdir) const;
    // A member's archive record, or the record itself (also for a broken link).
    const FileRecord &archiveOrSelf(const FileRecord &record) const;

    // Gives back the room of texts no record uses any more, when that is
    // much; after records were taken away or texts replaced.
    void reclaimTextSpace() { texts.compactIfWasteful(fileRecords.data(), fileRecordCount); }

private:
    // The records generation and text layout at which the blocks' order was
    // last found, and what it was.
    quint64 blockOrderGeneration = ~quint64(0);
    quint64 blockOrderLayout = ~quint64(0);
    OutOfOrderRecords outOfOrder;
    void stampBlockOrder()
    {
        blockOrderGeneration = recordsGeneration;
        blockOrderLayout = texts.layoutStamp();
    }
};

// The routines that may have to tell the user something (through the catalog
// host) take the catalogue as their first argument. Those that can fail
// return false after telling the user; what failed changed nothing.
void clearDatabase(Catalogue &catalogue);
// Marks the catalogue modified or saved and tells its follower; the only
// writer of databaseModified.
void setModified(Catalogue &catalogue, bool modified);
// Tell the catalogue's follower, when it has one.
void noteVolumesChanged(Catalogue &catalogue);
void noteRecordsChanging(Catalogue &catalogue, bool newCatalogue);
void noteSelectionQueried(Catalogue &catalogue);

// Tells the catalogue's follower that a long step runs for as long as it lives.
class BusyCatalogue
{
public:
    explicit BusyCatalogue(const Catalogue &catalogue);
    ~BusyCatalogue();
    BusyCatalogue(const BusyCatalogue &) = delete;
    BusyCatalogue &operator=(const BusyCatalogue &) = delete;

private:
    CatalogueEvents *events;
};
[[nodiscard]] bool initDatabase(Catalogue &catalogue, QObject *parent, quint32 files, quint32 subdirs, quint32 disks);
[[nodiscard]] bool setMaxVolumes(Catalogue &catalogue, QObject *parent, quint32 capacity);
[[nodiscard]] bool setMaxFiles(Catalogue &catalogue, QObject *parent, quint32 capacity);
[[nodiscard]] bool setMaxSubdirs(Catalogue &catalogue, QObject *parent, quint32 capacity);
// Bytes the record arrays of these capacities take, texts not counted.
quint64 capacityBytes(quint32 files, quint32 subdirs, quint32 volumes);
// The growth steps under CatalogueAppender: the slot at volumeCount, and
// counting the entry written at the file or subdirectory count.
[[nodiscard]] bool reserveVolume(Catalogue &catalogue, QObject *parent);
[[nodiscard]] bool addFileRecord(Catalogue &catalogue, QObject *parent, bool isPlaceholder);
// Counts subdirectory `path`, appended after the others; nothing changes when
// it cannot be stored.
[[nodiscard]] bool addSubdir(Catalogue &catalogue, QObject *parent, const QString &path);
// Gives `record` (not yet counted) its name in the catalogue's texts.
[[nodiscard]] bool setRecordName(Catalogue &catalogue, QObject *parent, FileRecord &record, const QString &name);
