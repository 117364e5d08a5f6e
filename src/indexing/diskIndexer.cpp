#include "indexing/diskIndexer.h"

#include "catalog/catalogHost.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/threads/stopToken.h"
#include "indexing/directoryWalk.h"
#include "indexing/indexTimeFilterRules.h"
#include "indexing/startDirectory.h"
#include "indexing/walkExtraction.h"
#include "platform/volumeServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Milliseconds between two passes through the event loop during the walk: short
// enough that Stop and the totals answer at once.
constexpr qint64 eventInterval = 5;

// A drive is a volume mounted now: a folder whose medium has gone must not
// pass for the volume that happens to hold it.
std::optional<VolumeInfo> mountedVolume(const QString &drive)
{
    const QString root = QDir::cleanPath(drive);
    for (const VolumeInfo &volume : volumeServices().indexableVolumes()) {
        if (volume.rootPath == root)
            return volume;
    }
    return std::nullopt;
}

// The directory of the drive where the walk starts (its root without a start
// path): absolute, ending in "/".
QString walkPath(const QString &drive, const QString &startPath)
{
    const QString path = QDir::cleanPath(drive + startPath);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

IndexedDriveKind indexedDriveKind(const VolumeInfo &volume)
{
    switch (volume.kind) {
    case DriveKind::Removable:
        return volume.totalBytes < 2000000 ? IndexedDriveKind::Floppy : IndexedDriveKind::Removable;
    case DriveKind::Network:
        return IndexedDriveKind::Network;
    case DriveKind::Optical:
        return IndexedDriveKind::Optical;
    case DriveKind::Ram:
        return IndexedDriveKind::Ram;
    case DriveKind::Fixed:
        break;
    }
    return IndexedDriveKind::Fixed;
}

DiskIndexer::DiskIndexer(QObject *window, StopToken &stopToken, LibraryDescriber *readersWorker)
    : describer(readersWorker)
    , parent(window)
    , stop(stopToken)
{
}

void DiskIndexer::setExtractionMode(ExtractionMode mode)
{
    if (extraction)
        extraction->mode = mode;
}

void DiskIndexer::say(const QString &line) const
{
    if (log)
        log(line);
}

bool DiskIndexer::filtersConfirmed(const IndexRequest &request)
{
    if (!request.filtering || request.filters.canExclude())
        return true;
    return catalogHost().ask(
               parent, CatalogHost::Icon::Question, QString(),
               tr("<html><head/><body><p>Index-time editing is checked, but the current settings will not exclude any "
                  "files.<p>If you continue, the result will be the same as if this checkbox was not "
                  "checked.</p></body></html>"),
               QString(), {tr("Go ahead and index"), tr("Cancel")}, 0, 1)
        == 0;
}

std::optional<QString> DiskIndexer::settleLabel(const IndexRequest &request, const QString &trueLabel,
                                                IndexOutcome &outcome)
{
    CatalogHost &host = catalogHost();
    std::optional<QString> label;
    switch (request.labelPolicy) {
    case LabelPolicy::Prompt:
        label = host.askText(parent, tr("Prompt for volume requested"),
                             tr("Enter label to use (default is the true label):"), trueLabel);
        break;
    case LabelPolicy::Generate:
        label = request.serialFormat.arg(request.serialNumber);
        outcome.serialNumberUsed = true;
        break;
    case LabelPolicy::TrueLabel:
        label = trueLabel;
        if (trueLabel.isEmpty())
            label = host.askText(parent, tr("Unlabelled Volume"), tr("Volume is unlabelled, enter label to use:"),
                                 QString());
        break;
    }
    if (!label || label->isEmpty())
        return std::nullopt;
    return label;
}

// A drive letter is written "C:"; a mount point is a path and takes no colon.
QString DiskIndexer::missingStartText(const QString &drive)
{
    if (const std::optional<QChar> letter = driveLetter(drive))
        return tr("Index starting directory doesn't exist on %1:").arg(*letter);
    return tr("Index starting directory doesn't exist on %1").arg(drive);
}

IndexOutcome DiskIndexer::index(Catalogue &catalogue, const IndexRequest &request)
{
    IndexOutcome outcome;
    if (!filtersConfirmed(request) || !CatalogueAppender(catalogue, parent).reserveVolume())
        return outcome;
    const QString &drive = request.root;
    bool relative = request.relativePaths;
    QString mountedStart; // a volume mounted on the start directory, indexed as itself
    QString startPath;
    if (!request.startDirectory.isEmpty()) {
        startPath = cleanStartDirectory(request.startDirectory);
        const QString full = QDir::cleanPath(drive + startPath);
        if (!QFileInfo(full).isDir()) {
            catalogHost().showMessage(parent, CatalogHost::Icon::Critical, tr("Error"), missingStartText(drive));
            return outcome;
        }
        // The drive's own root is where its volume is mounted.
        const bool isRoot = startPath == QLatin1String("/");
        if (isRoot || volumeServices().isMountPoint(full)) {
            relative = true;
            const std::optional<VolumeInfo> mounted = volumeServices().volumeOf(full);
            if (mounted && mounted->kind == DriveKind::Network) {
                say(tr("Starting directory points to a mounted disk on a remote volume.  Label and space information "
                       "are not accessible."));
            } else {
                say(tr("Starting directory points to a mounted disk.  This disk will be indexed as itself, not as a "
                       "subdirectory of %1.")
                        .arg(drive));
                if (!isRoot)
                    mountedStart = full;
            }
        }
    }
    outcome.diskReached = true;
    if (diskStarts)
        diskStarts(drive);

    // Nothing is ejected for a drive that is not there: its folder lies on another volume.
    std::optional<VolumeInfo> info = mountedVolume(drive);
    if (info && !mountedStart.isEmpty())
        info = volumeServices().volumeOf(mountedStart);
    if (!info) {
        catalogHost().showMessage(parent, CatalogHost::Icon::Critical, tr("Error"),
                                  tr("Unable to read drive %1").arg(drive));
        return outcome;
    }
    outcome.ejectRoot = mountedStart.isEmpty() ? drive : mountedStart;
    outcome.volume.diskSize = info->totalBytes;
    outcome.volume.bytesFree = info->freeBytes;
    const std::optional<QString> label = settleLabel(request, info->label, outcome);
    if (!label)
        return outcome;
    outcome.volume.name = *label;
    newVolumeFirstRecord = catalogue.fileRecordCount;
    labelAnswer = labelExistsDialog(catalogue, *label);
    if (labelAnswer == LabelAnswer::DontIndex)
        return outcome;
    say(tr("Indexing %1").arg(*label));
    outcome.volume.dateIndexed = QDate::currentDate();
    walkDisk(catalogue, request, startPath, relative, indexedDriveKind(*info), outcome);
    return outcome;
}

// `startPath` is the cleaned start directory ("/" for the drive's root), or
// empty without one.
void DiskIndexer::walkDisk(Catalogue &catalogue, const IndexRequest &request, const QString &startPath,
                           bool relative, IndexedDriveKind kind, IndexOutcome &outcome)
{
    CatalogueAppender appender(catalogue, parent);
    if (!appender.beginVolume(outcome.volume))
        return;
    // Raised once the volume has its first record: the status bar reads a
    // catalogue without records as none at all.
    setModified(catalogue, true);
    stop.reset();
    const QString &drive = request.root;
    const int rootLength = drive == QLatin1String("/") ? 0 : drive.size();
    DirectoryWalk walk(catalogue, parent, stop, rootLength);
    walk.settings = request.walk;
    walk.log = log;
    // A pass through the event loop costs about half as much as indexing a file, a clock
    // read a fortieth of that: events are processed at most every few milliseconds.
    QElapsedTimer sinceEvents;
    if (processEvents) {
        walk.processEvents = [this, &sinceEvents] {
            if (sinceEvents.isValid() && sinceEvents.elapsed() < eventInterval)
                return;
            processEvents();
            sinceEvents.start();
        };
    }
    ExtractionContext readers(catalogue, parent);
    readers.stopToken = &stop;
    readers.describer = describer;
    readers.log = log;
    readers.processEvents = processEvents;
    extractDuringWalk(walk, readers, request.extraction, request.readers);
    extraction = &readers;
    const auto walked = qScopeGuard([this] { extraction = nullptr; });
    IndexTimeFilterRules filters(request.filtering, request.filters);
    const bool rootFilesIndexed = filters.filterWalk(walk);
    if (!startPath.isEmpty()) {
        if (relative) {
            // From the drive's root the stored paths are already relative to it.
            walk.pathCutLength = startPath == QLatin1String("/") ? 0 : startPath.size();
            say(tr("Indexing starts from %1 but only path relative to starting directory will be stored.").arg(startPath));
        } else {
            const std::optional<quint32> number = appender.appendSubdir(startPath);
            if (!number) {
                appender.abandonVolume();
                return;
            }
            walk.currentSubdir = *number;
            say(tr("Indexing starts from %1").arg(startPath));
            kind = IndexedDriveKind::StartDirectory;
        }
    }
    if (walkStarts)
        walkStarts(outcome.volume, kind);
    walk.walk(walkPath(drive, startPath), rootFilesIndexed);
    outcome.newCommentsWin = readers.settings.newCommentsWin;
    outcome.counts = {filters.filesSkipped, filters.filesKeptByInclude, walk.dirsSkipped, filters.dirsKeptByInclude};
    outcome.stopped = stop.requested();
    stop.request();
    if (outcome.stopped && labelAnswer != LabelAnswer::NewLabel && !partialVolumeReplaces(catalogue)) {
        appender.abandonVolume();
        return;
    }
    appender.endVolume();
    outcome.volumeAdded = true;
    noteVolumesChanged(catalogue);
    replaceVolume(catalogue, labelAnswer, outcome);
}
