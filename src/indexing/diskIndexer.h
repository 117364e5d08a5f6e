#pragma once

#include "catalog/store/volumeRecord.h"
#include "indexing/indexTimeFilterLists.h"
#include "indexing/walkSettings.h"
#include "readers/readerContract.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class LibraryDescriber;
class QObject;
class StopToken;
struct Catalogue;
struct VolumeInfo;

// How a new volume is named.
enum class LabelPolicy {
    TrueLabel, // the volume's own label, asked for when it has none
    Prompt,    // asked for, the volume's own label offered
    Generate,  // the serial format filled in with the serial number
};

// What the user chose for a label the catalogue holds already.
enum class LabelAnswer {
    NewLabel, // no volume of that name: nothing was asked
    Replace,
    ReplaceAndCopy, // the old volume's comments go to the new one
    DontIndex,
};

// The kind of drive the progress window pictures.
enum class IndexedDriveKind {
    Fixed,
    Removable,
    Network,
    Optical,
    Ram,
    StartDirectory, // a folder of a drive, stored below its own subdirectory
    Floppy,         // a removable medium too small for anything else
};

IndexedDriveKind indexedDriveKind(const VolumeInfo &volume);

// One disk to index, as the indexing window's controls stand.
struct IndexRequest
{
    QString root;           // the drive: a mount point, "/" for the root
    QString startDirectory; // as typed, relative to the drive; empty for the whole drive
    bool relativePaths = false; // store paths relative to the start directory
    ExtractionMode extraction = ExtractionMode::None;
    WalkSettings walk;
    ExtractionSettings readers; // the extraction context takes them at the disk's start
    bool filtering = false; // the master switch over the filter lists
    IndexTimeFilterLists filters;
    LabelPolicy labelPolicy = LabelPolicy::TrueLabel;
    QString serialFormat; // with LabelPolicy::Generate, "%1" takes the serial number
    quint32 serialNumber = 0;
};

// What the filters left out, or kept only by an include entry.
struct FilterCounts
{
    quint32 filesSkipped = 0;
    quint32 filesKeptByInclude = 0;
    quint32 dirsSkipped = 0;
    quint32 dirsKeptByInclude = 0;
};

struct IndexOutcome
{
    // False: refused or cancelled before the drive was looked at; nothing of
    // a disk's end (counts, eject, the next drive) follows.
    bool diskReached = false;
    QString ejectRoot;    // the folder of the medium that was read; empty for none
    bool volumeAdded = false;
    VolumeRecord volume;  // the volume as it began
    FilterCounts counts;
    bool stopped = false; // the walk was stopped before its end
    bool serialNumberUsed = false;
    // The user answered "Stop asking" to two comments: new ones win from now on.
    bool newCommentsWin = false;
    // Files and subdirectories of the volume the new one replaced.
    quint32 replacedFiles = 0;
    quint32 replacedSubdirs = 0;
};

// Indexes one disk at a time into the catalogue it is given: the start
// directory, the drive's volume, its label, the filters, the walk with
// extraction, and the volume it replaces. Its questions go to the catalogue
// host, with `parent` as their window.
class DiskIndexer
{
    Q_DECLARE_TR_FUNCTIONS(DiskIndexer)

public:
    DiskIndexer(QObject *parent, StopToken &stop, LibraryDescriber *describer);

    IndexOutcome index(Catalogue &catalogue, const IndexRequest &request);
    // From the next file on, also in the middle of a disk; each disk starts
    // in its request's mode.
    void setExtractionMode(ExtractionMode mode);

    // What the caller shows; each may be left empty.
    std::function<void(const QString &line)> log;
    std::function<void()> processEvents; // called often during the walk, throttled here, and by the readers
    std::function<void(const QString &drive)> diskStarts;
    std::function<void(const VolumeRecord &volume, IndexedDriveKind kind)> walkStarts;
    // Runs the readers built on libraries we do not control in a worker
    // process from the next disk on; null: they run in this process.
    LibraryDescriber *describer;

private:
    bool filtersConfirmed(const IndexRequest &request);
    std::optional<QString> settleLabel(const IndexRequest &request, const QString &trueLabel, IndexOutcome &outcome);
    LabelAnswer labelExistsDialog(const Catalogue &catalogue, const QString &label);
    bool partialVolumeReplaces(const Catalogue &catalogue);
    void replaceVolume(Catalogue &catalogue, LabelAnswer answer, IndexOutcome &outcome);
    void walkDisk(Catalogue &catalogue, const IndexRequest &request, const QString &startPath, bool relative,
                  IndexedDriveKind kind, IndexOutcome &outcome);
    void say(const QString &line) const;
    static QString missingStartText(const QString &drive);

    QObject *parent;
    StopToken &stop;
    // The readers' side of the disk being walked; null between walks.
    ExtractionContext *extraction = nullptr;
    LabelAnswer labelAnswer = LabelAnswer::NewLabel;
    quint32 replacedVolume = 0;
    quint32 newVolumeFirstRecord = 0;
};
