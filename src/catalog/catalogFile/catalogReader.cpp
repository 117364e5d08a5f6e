#include "catalog/catalogFile/catalogFile.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogFile/catalogEntries.h"
#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/store/blockOrder.h"
#include "catalog/store/catalogStore.h"
#include "catalog/coreText.h"
#include "catalog/catalogFile/entryBatch.h"
#include "catalog/options/optionValues.h"
#include "catalog/catalogFile/subdirBatch.h"
#include "catalog/threads/threadBudget.h"
#include "catalog/edits/volumeRemoval.h"
#include "platform/regularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

void showError(QObject *parent, const QString &text)
{
    catalogHost().showMessage(parent, CatalogHost::Icon::Critical, coreText("Error"), text);
}

// The fewest bytes an entry takes in any layout: no section of a file can hold
// more entries than its remaining bytes allow.
constexpr quint64 smallestVolumeEntry = 12;
constexpr quint64 smallestSubdirEntry = 3;
constexpr quint64 smallestFileEntry = 26;
// Directory paths are rarely longer on average; a longer one only costs a copy.
constexpr quint64 averagePathBytes = 128;

// The header is read through a small buffer, no larger than the file: a
// small catalogue is then read whole at once, and never reads ahead.
constexpr qint64 smallBufferSize = 256 << 10;
int firstBufferSize(qint64 fileSize)
{
    constexpr qint64 page = 4 << 10;
    return int(std::clamp(fileSize, page, smallBufferSize));
}

// The rest through large ones, holding runs of entries worth sharing out
// between threads, yet small beside the file: their fresh pages cost time too.
qint64 largeBufferSize(quint64 remaining)
{
    constexpr quint64 fewest = 4 << 20;
    constexpr quint64 most = 8 << 20;
    const quint64 large = std::clamp<quint64>(remaining / 12, fewest, most);
    // A small file needs no more than itself.
    return qint64(std::max<quint64>(std::min(large, remaining + 1), smallBufferSize));
}

enum class Outcome { Loaded, Failed, ReadError };

// What settling a range found without the records before it: where the
// volume changes (from its first record on), the real files, and the first
// record that needs the ones before it settled.
struct SettledRange
{
    quint32 first = 0;
    quint32 stop = 0;
    quint32 end = 0;
    quint32 realFiles = 0;
    BlockOrder blocks; // of the records settled, first to stop
    std::vector<std::pair<quint32, quint32>> volumeStarts; // record, volume
};

class CatalogLoader
{
public:
    CatalogLoader(Catalogue &target, QObject *messageParent, const QString &name, InputStream &stream, bool merge,
                  const LoadProgress &loadProgress, const LoadPartSizes &partSizes)
        : catalogue(target)
        , parent(messageParent)
        , fileName(name)
        , in(stream)
        , merging(merge)
        , progress(loadProgress)
        , parts(partSizes)
        , V0(catalogue.volumeCount)
        , S0(catalogue.subdirCount)
        , F0(catalogue.fileRecordCount)
        , realFilesBefore(catalogue.realFileCount)
    {
    }

    Outcome load();
    void restoreCounts();
    QString readErrorText() const
    {
        return coreText("Error reading database, nv, ns, nf = %1, %2, %3").arg(nv).arg(ns).arg(nf);
    }

private:
    Outcome readHeader();
    bool reserveArrays();
    bool readVolumes();
    bool readSubdirs();
    // A directory's volume: the stored number moved past the catalogue merged into, and checked.
    quint32 subdirVolume(quint32 subdir, quint32 stored) const;
    bool readRecords();
    bool readRecord(quint32 index);
    // Numbers moved past the catalogue merged into, and checked.
    void settleRecord(quint32 index);
    // A merged file's volume, directory and archive numbers, moved past the catalogue's own.
    void renumberMerged(FileRecord &record) const;
    // A range of records is settled on its decoding thread as far as its
    // records need nothing of those before them; the ranges are then joined
    // in order, the rest of each settled one by one.
    bool settledAlone(quint32 index, FileRecord &record) const;
    void settleRange(quint32 first, quint32 end, SettledRange &range);
    void joinRange(const SettledRange &range);
    void checkSubdirectory(FileRecord &record);
    void repairMember(FileRecord &record, quint32 index);
    QString volumeName(quint32 volume) const;
    // Numbers from the file must lead into what this load brings, never into
    // the catalogue it merges into nor beyond the arrays.
    bool isLoadedVolume(quint32 volume) const { return volume >= V0 && volume < V; }
    bool isLoadedSubdir(quint32 subdir) const { return subdir >= (merging ? S0 : 1) && subdir < S; }
    quint32 readNumber() { return readCatalogInt(in, layout->shortNumbers); }
    // What the rest of the file holds, by its size when the load began.
    quint64 remainingBytes() const { return quint64(std::max<qint64>(in.size() - in.position(), 0)); }
    void reportProgress() const
    {
        if (progress)
            progress(in.position(), in.size());
    }

    Catalogue &catalogue;
    QObject *parent;
    const QString &fileName;
    InputStream &in;
    const bool merging;
    const LoadProgress &progress;
    const LoadPartSizes parts;
    const CatalogLayout *layout = nullptr;
    bool versionOne = false;

    const quint32 V0, S0, F0, realFilesBefore;
    // The counts in the file's header, and as many entries as its size can hold.
    quint32 Vf = 0, Sf = 0, Ff = 0;
    quint32 Vr = 0, Sr = 0, Fr = 0;
    quint32 V = 0, S = 0, F = 0;
    quint32 realFiles = 0;
    // Whether the blocks of the records read lie in record order, as the
    // queries' name scan needs: a load into an empty catalogue writes them so,
    // and this finds it out while the records are settled. Otherwise, and
    // behind a catalogue merged into, they are looked at when first needed.
    BlockOrder blockOrder;
    qint64 nv = -1, ns = -1, nf = -1;

    quint32 currentVolume = 0;
    quint32 previousVolume = 0;
    bool inconsistencyShown = false;
    bool invalidMemberVolumeShown = false;
    QString lastReindexVolume;
    bool reindexNoteShown = false;
    EntryTexts entryTexts;
    std::vector<SettledRange> settledRanges; // kept between runs
};

Outcome CatalogLoader::load()
{
    catalogue.noteRecordsChanged();
    const Outcome header = readHeader();
    if (header != Outcome::Loaded)
        return header;
    if (!reserveArrays())
        return Outcome::Failed;
    in.readAhead(largeBufferSize(remainingBytes()));
    // The records this load writes, first touched on every thread at once
    // rather than by the decoding threads between their rounds; meanwhile
    // the first buffer is read.
    faultInOnEveryThread(reinterpret_cast<char *>(catalogue.fileRecords.data() + F0), size_t(F - F0) * sizeof(FileRecord));
    const bool read = readVolumes() && readSubdirs() && readRecords();
    in.stopReadingAhead();
    if (!read)
        return Outcome::ReadError;
    catalogue.volumeCount = V;
    catalogue.subdirCount = S;
    catalogue.fileRecordCount = F;
    catalogue.realFileCount = realFilesBefore + realFiles;
    if (!merging && blockOrder.ordered)
        catalogue.noteBlockOrder(OutOfOrderRecords());
    return Outcome::Loaded;
}

Outcome CatalogLoader::readHeader()
{
    QByteArray line;
    if (!readCatalogLine(in, line) || !(layout = layoutForMagic(line))) {
        showError(parent, coreText("%1 is not a KESTRAVA database!").arg(QDir::toNativeSeparators(fileName)));
        return Outcome::Failed;
    }
    if (!readCatalogLine(in, line))
        return Outcome::ReadError;
    versionOne = line.startsWith('1');

    Vf = readNumber();
    Sf = readNumber();
    Ff = readNumber();
    // Every catalogue has the root entry, and records and directories lie on volumes.
    if (in.failed() || Sf == 0 || (Vf == 0 && (Ff > 0 || Sf > 1)))
        return Outcome::ReadError;
    // A damaged header must not make the arrays larger than the file could
    // fill: a count beyond that is cut to one entry more than the rest of the
    // file can hold, so reading still stops where the data ends and the
    // read-error numbers say where that was.
    const quint64 room = remainingBytes();
    const auto readable = [room](quint32 count, quint64 smallestEntry) {
        return quint32(std::min<quint64>(count, room / smallestEntry + 1));
    };
    Vr = readable(Vf, smallestVolumeEntry);
    Sr = readable(Sf, smallestSubdirEntry);
    Fr = readable(Ff, smallestFileEntry);
    const quint64 volumes = quint64(V0) + Vr;
    const quint64 subdirs = merging ? quint64(S0) + Sr - 1 : Sr;
    const quint64 files = quint64(F0) + Fr;
    if (volumes > maxCapacity || subdirs > maxCapacity || files > maxCapacity) {
        showError(parent, coreText("Database too large, requires %1 files, %2 subdirectories, %3 disks")
                              .arg(files)
                              .arg(subdirs)
                              .arg(volumes));
        return Outcome::Failed;
    }
    V = quint32(volumes);
    S = quint32(subdirs);
    F = quint32(files);
    return Outcome::Loaded;
}

bool CatalogLoader::reserveArrays()
{
    const auto capacity = [](quint32 initial, quint32 total, quint32 increment) {
        return quint32(std::min<quint64>(std::max<quint64>(initial, quint64(total) + increment), maxCapacity));
    };
    const quint32 files = capacity(Maxfiles_initial, F, Maxfiles_increment);
    const quint32 subdirs = capacity(Maxsubs_initial, S, Maxsubs_increment);
    const quint32 disks = capacity(Maxdisks_initial, V, Maxdisks_increment);
    // A size that could not be set has been reported; what matters is whether the catalogue fits.
    [[maybe_unused]] const bool sized = merging
        ? setMaxFiles(catalogue, parent, files) && setMaxSubdirs(catalogue, parent, subdirs)
            && setMaxVolumes(catalogue, parent, disks)
        : initDatabase(catalogue, parent, files, subdirs, disks);
    if (V > catalogue.volumeCapacity() || S > catalogue.subdirCapacity() || F > catalogue.fileCapacity()) {
        showError(parent,
                  coreText("Database too large, requires %1 files, %2 subdirectories, %3 disks").arg(F).arg(S).arg(V));
        return false;
    }
    return true;
}

bool CatalogLoader::readVolumes()
{
    for (quint32 v = V0; v < V; ++v) {
        nv = v;
        VolumeRecord &volume = catalogue.volumeRecords[v];
        if (!readVolumeName(in, *layout, volume.name)) {
            showError(parent, coreText("Error reading volume names"));
            return false;
        }
        if (!readVolumeFields(in, *layout, volume))
            return false;
    }
    // A cut count was read in full only when the file grew meanwhile or has
    // no size (a pipe): never load such a file cut short.
    return Vr == Vf;
}

bool CatalogLoader::readSubdirs()
{
    quint32 volume = 0;
    QByteArray scratch;
    std::string_view path;
    // The file's root entry merges into the catalogue's own.
    if (merging && !readSubdirEntry(in, *layout, volume, scratch, path))
        return false;
    catalogue.subdirPaths.truncate(merging ? S0 : 0);
    // A guess at the paths' length, never beyond what the file still holds:
    // without it a large catalogue's path store grows by copying itself again and again.
    const quint32 comingPaths = S - (merging ? S0 : 0);
    catalogue.subdirPaths.reserve(comingPaths, std::min<quint64>(quint64(comingPaths) * averagePathBytes, remainingBytes()));
    // Runs of plain entries lying whole in the buffer are found and copied
    // on all cores; any other entry is read on its own.
    SubdirBatch batch(parts.subdirBytes);
    for (quint32 j = merging ? S0 : 0; j < S;) {
        const quint32 count = layout->current ? batch.scan(in.buffered(), S - j, V - V0) : 0;
        if (count == 0) {
            if (!readSubdirEntry(in, *layout, volume, scratch, path))
                return false;
            catalogue.subdirPaths.append(path);
            catalogue.subdirVolumes[j] = subdirVolume(j, volume);
            ns = j++;
            continue;
        }
        batch.copyPaths(catalogue.subdirPaths, catalogue.subdirVolumes.data() + j,
                   [this, j](quint32 k, quint32 stored) { return subdirVolume(j + k, stored); });
        in.skip(batch.scannedBytes());
        j += count;
        ns = j - 1;
    }
    return Sr == Sf;
}

quint32 CatalogLoader::subdirVolume(quint32 subdir, quint32 stored) const
{
    // The root entry is shared by all volumes; every other directory lies on a loaded one.
    if (subdir == 0)
        return 0;
    const quint32 volume = stored + V0;
    return isLoadedVolume(volume) ? volume : V - 1;
}

QString CatalogLoader::volumeName(quint32 volume) const
{
    return isLoadedVolume(volume) ? catalogue.volumeRecords[volume].name : QString();
}

bool CatalogLoader::readRecords()
{
    // The names and texts are fewer bytes than the rest of the file: one
    // chunk holds them all, and pages no name reaches are never touched.
    catalogue.texts.reserve(remainingBytes());
    currentVolume = V0;
    // Runs of plain entries lying whole in the buffer are decoded on all
    // cores; any other entry is read on its own.
    EntryBatch batch(parts.entryBytes);
    // Entries read one by one report as often as a run of plain ones.
    constexpr quint32 entriesBetweenReports = 1u << 16;
    for (quint32 i = F0; i < F;) {
        const quint32 count = layout->current ? batch.scan(in.buffered(), F - i, versionOne) : 0;
        if (count == 0) {
            nf = i;
            if (!readRecord(i))
                return false;
            if (++i % entriesBetweenReports == 0)
                reportProgress();
            continue;
        }
        // Each thread settles what it decoded; the parts are joined in order.
        settledRanges.resize(std::max(settledRanges.size(), batch.parts()));
        batch.decode(catalogue.fileRecords.data() + i, catalogue.texts, [&](size_t part, quint32 first, quint32 end) {
            settleRange(i + first, i + end, settledRanges[part]);
        });
        for (size_t part = 0; part < batch.parts(); ++part)
            joinRange(settledRanges[part]);
        in.skip(qint64(batch.scannedBytes()));
        i += count;
        reportProgress();
    }
    return Fr == Ff;
}

void CatalogLoader::checkSubdirectory(FileRecord &record)
{
    if (record.isArchiveMember() || record.subdir == 0)
        return;
    const bool exists = isLoadedSubdir(record.subdir);
    if (exists && catalogue.subdirVolumes[record.subdir] == record.volume)
        return;
    if (!inconsistencyShown) {
        inconsistencyShown = true;
        const QString name = isLoadedVolume(record.volume) ? volumeName(record.volume) : volumeName(currentVolume + 1);
        showError(parent, coreText("Inconsistent subdirectory info found starting at disk %1").arg(name));
    }
    // A number beyond the table would be read as an index later.
    if (!exists)
        record.subdir = 0;
}

void CatalogLoader::repairMember(FileRecord &record, quint32 index)
{
    bool linkSound = record.archiveRecord() >= F0 && record.archiveRecord() < index;
    if (record.volume != currentVolume) {
        if (!invalidMemberVolumeShown) {
            invalidMemberVolumeShown = true;
            showError(parent, coreText("Invalid volume number found for archive file member(s)"));
        }
        record.volume = currentVolume;
        // The link is kept only when it still leads to an archive on this volume.
        linkSound = linkSound && catalogue.fileRecords[record.archiveRecord()].volume == currentVolume;
    }
    if (linkSound)
        return;
    const QString name = volumeName(currentVolume);
    if (!reindexNoteShown || name != lastReindexVolume) {
        catalogHost().showMessage(parent, CatalogHost::Icon::Information, coreText("Warning"),
                                  coreText("Please reindex %1").arg(name));
        reindexNoteShown = true;
        lastReindexVolume = name;
    }
    record.subdir = 0;
}

bool CatalogLoader::readRecord(quint32 index)
{
    if (!readFileEntry(in, *layout, versionOne, catalogue.fileRecords[index], catalogue.texts, entryTexts))
        return false;
    settleRecord(index);
    return true;
}

void CatalogLoader::renumberMerged(FileRecord &record) const
{
    if (!merging)
        return;
    record.volume += V0;
    if (record.isArchiveMember())
        record.subdir += F0;
    else if (record.subdir != 0)
        record.subdir += S0 - 1;
}

void CatalogLoader::settleRecord(quint32 index)
{
    FileRecord &record = catalogue.fileRecords[index];
    renumberMerged(record);

    if (isLoadedVolume(record.volume))
        currentVolume = record.volume;
    checkSubdirectory(record);
    if (record.isArchiveMember())
        repairMember(record, index);
    else if (!isLoadedVolume(record.volume))
        record.volume = currentVolume;

    if (index == F0 || record.volume != previousVolume)
        catalogue.volumeRecords[record.volume].firstFile = index;
    previousVolume = record.volume;
    if (!record.isPlaceholder())
        ++realFiles;
    blockOrder.add(TextStore::placeOf(record.texts));
}

// Settles a copy of the record as settleRecord() would when that shows no
// message and needs no state of the records before it: a volume and
// directory of this load, or a member of an earlier archive. False for any
// other record.
bool CatalogLoader::settledAlone(quint32 index, FileRecord &record) const
{
    record = catalogue.fileRecords[index];
    renumberMerged(record);
    if (!isLoadedVolume(record.volume))
        return false;
    if (record.isArchiveMember()) {
        if (record.archiveRecord() < F0 || record.archiveRecord() >= index)
            return false;
    } else if (record.subdir != 0
               && (!isLoadedSubdir(record.subdir) || catalogue.subdirVolumes[record.subdir] != record.volume)) {
        return false;
    }
    return true;
}

void CatalogLoader::settleRange(quint32 first, quint32 end, SettledRange &range)
{
    range.first = first;
    range.end = end;
    range.realFiles = 0;
    range.blocks = BlockOrder();
    range.volumeStarts.clear();
    quint32 i = first;
    for (FileRecord record; i < end && settledAlone(i, record); ++i) {
        if (i == first || record.volume != range.volumeStarts.back().second) {
            // Without the memory the rest of the range is settled one by one.
            try {
                range.volumeStarts.emplace_back(i, record.volume);
            } catch (const std::bad_alloc &) {
                break;
            }
        }
        catalogue.fileRecords[i] = record;
        if (!record.isPlaceholder())
            ++range.realFiles;
        range.blocks.add(TextStore::placeOf(record.texts));
    }
    range.stop = i;
}

void CatalogLoader::joinRange(const SettledRange &range)
{
    for (const auto &[index, volume] : range.volumeStarts) {
        if (index != range.first || index == F0 || volume != previousVolume)
            catalogue.volumeRecords[volume].firstFile = index;
        previousVolume = volume;
        currentVolume = volume;
    }
    realFiles += range.realFiles;
    blockOrder.append(range.blocks);
    for (quint32 i = range.stop; i < range.end; ++i)
        settleRecord(i);
    if (range.end > range.first)
        nf = range.end - 1;
}

void CatalogLoader::restoreCounts()
{
    catalogue.subdirPaths.truncate(S0);
    // The records read so far hold texts; the one that failed holds none.
    for (qint64 i = F0; i <= nf; ++i)
        catalogue.texts.release(catalogue.fileRecords[quint32(i)]);
    catalogue.volumeCount = V0;
    catalogue.subdirCount = S0;
    catalogue.fileRecordCount = F0;
    catalogue.realFileCount = realFilesBefore;
}

// Asks whether to merge; returns false when the user cancels.
bool askMerge(const Catalogue &catalogue, QObject *parent, bool &merging)
{
    merging = false;
    if (catalogue.volumeCount == 0)
        return true;
    const QString unsaved =
        catalogue.databaseModified ? coreText("<b>The current database has changes which have not been saved.</b>") : QString();
    const QStringList buttons{coreText("Merge databases"), coreText("Discard current database"), coreText("Cancel")};
    const int answer = catalogHost().ask(parent, CatalogHost::Icon::Question, QString(),
                                         coreText("Merge with in-memory database?"), unsaved, buttons, 0, 2);
    if (answer != 0 && answer != 1)
        return false;
    merging = answer == 0;
    return true;
}

} // namespace

bool readCatalog(Catalogue &catalogue, QObject *parent, const QString &fileName, const LoadProgress &progress,
                 const LoadPartSizes &parts)
{
    // Refused before the merge question: a FIFO or device is no catalogue to merge.
    const QString notRegular = notRegularFileReason(fileName);
    if (!notRegular.isEmpty()) {
        showError(parent, coreText("Can't open input file %1: %2").arg(fileName, notRegular));
        return false;
    }
    bool merging = false;
    if (!askMerge(catalogue, parent, merging))
        return false;
    QFile file;
    QString reason; // not shown: a missing or unreadable file gets the plain message
    if (!openRegularFile(file, fileName, reason)) {
        showError(parent, coreText("Can't open input file %1").arg(fileName));
        return false;
    }
    noteRecordsChanging(catalogue, !merging);
    if (!merging)
        clearDatabase(catalogue);

    std::unique_ptr<InputStream> in;
    try {
        in = std::make_unique<InputStream>(&file, firstBufferSize(file.size()));
    } catch (const std::bad_alloc &) {
        showError(parent, coreText("Out of memory in routine getkst"));
        return false;
    }

    CatalogLoader loader(catalogue, parent, fileName, *in, merging, progress, parts);
    Outcome outcome = Outcome::Failed;
    try {
        outcome = loader.load();
    } catch (const std::bad_alloc &) {
        showError(parent, coreText("Out of memory in routine getkst"));
    }
    if (outcome != Outcome::Loaded) {
        if (outcome == Outcome::ReadError)
            showError(parent, loader.readErrorText());
        // Without merging the old catalogue is gone already: leave none.
        if (merging) {
            loader.restoreCounts();
            catalogue.reclaimTextSpace();
        } else
            clearDatabase(catalogue);
        return false;
    }
    if (merging)
        purgeDuplicateVolumes(catalogue, parent, true);
    setModified(catalogue, merging);
    file.close();
    if (file.error() != QFileDevice::NoError)
        showError(parent, coreText("Error closing file"));
    return true;
}
