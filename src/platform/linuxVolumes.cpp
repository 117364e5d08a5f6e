/*
 * Reads /proc/self/mountinfo on each call and turns mounts into VolumeInfo: sizes from statvfs,
 * the label from QStorageInfo, and the kind from the file system type or else the removable flag
 * in sysfs. indexableVolumes drops pseudo and system mounts and mounts hidden under later ones.
 * volumeOf picks the longest mount point that holds a path. isMountPoint compares device numbers,
 * then looks in the table.
 */
#include "platform/linuxVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

bool readsOne(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "1";
}

// A block device, or the disk that holds a partition, marked removable by the kernel.
bool isRemovable(quint32 major, quint32 minor)
{
    const QString device = QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor);
    // For a partition the flag is on its disk, one folder up.
    return readsOne(device + QStringLiteral("/removable")) || readsOne(device + QStringLiteral("/../removable"));
}

} // namespace

QList<MountedVolume> LinuxVolumes::mountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(file.readAll());
}

VolumeInfo LinuxVolumes::describe(const MountedVolume &volume)
{
    VolumeInfo info;
    info.rootPath = volume.mountPoint;
    info.device = volume.source;
    struct statvfs sizes {};
    if (statvfs(QFile::encodeName(volume.mountPoint).constData(), &sizes) == 0) {
        // f_frsize is the unit of both block counts, and f_bavail leaves out blocks only root may
        // use; for example, 1000 available blocks of 4096 bytes make 4096000 free bytes.
        info.totalBytes = quint64(sizes.f_blocks) * sizes.f_frsize;
        info.freeBytes = quint64(sizes.f_bavail) * sizes.f_frsize;
    }
    info.label = QStorageInfo(volume.mountPoint).name();
    // A file system type that settles the kind wins; only when it does not does the removable flag
    // choose between Removable and Fixed.
    info.kind = kindOfFileSystem(volume.fileSystemType)
                    .value_or(isRemovable(volume.deviceMajor, volume.deviceMinor) ? DriveKind::Removable
                                                                                  : DriveKind::Fixed);
    return info;
}

QList<VolumeInfo> LinuxVolumes::indexableVolumes() const
{
    QList<MountedVolume> mounts;
    for (const MountedVolume &volume : mountTable()) {
        if (isPseudoFileSystem(volume.fileSystemType) || isSystemMount(volume.mountPoint))
            continue;
        // A later mount on the same point hides the earlier one.
        mounts.erase(std::remove_if(mounts.begin(), mounts.end(),
                                    [&](const MountedVolume &other) { return other.mountPoint == volume.mountPoint; }),
                     mounts.end());
        mounts.append(volume);
    }
    // Sorted by mount point, so / comes first and the order does not depend on the order of the
    // table.
    std::sort(mounts.begin(), mounts.end(),
              [](const MountedVolume &a, const MountedVolume &b) { return a.mountPoint < b.mountPoint; });
    QList<VolumeInfo> volumes;
    for (const MountedVolume &volume : mounts)
        volumes.append(describe(volume));
    return volumes;
}

std::optional<VolumeInfo> LinuxVolumes::volumeOf(const QString &path) const
{
    // Links are resolved so that the path compares with mount points; the result is empty when the
    // path does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    const MountedVolume *best = nullptr;
    const QList<MountedVolume> mounts = mountTable();
    for (const MountedVolume &volume : mounts) {
        // / holds every path, and the added slash keeps /media/usb from holding /media/usb2.
        const bool holds = volume.mountPoint == QLatin1String("/") || canonical == volume.mountPoint
            || canonical.startsWith(volume.mountPoint + QLatin1Char('/'));
        // >= lets a later mount on the same point win, as it hides the earlier one; for /home/a/x,
        // / and then /home match, and /home is picked.
        if (holds && (!best || volume.mountPoint.size() >= best->mountPoint.size()))
            best = &volume;
    }
    if (!best)
        return std::nullopt;
    return describe(*best);
}

bool LinuxVolumes::isMountPoint(const QString &directory) const
{
    struct stat self {};
    struct stat parent {};
    const QByteArray path = QFile::encodeName(directory);
    if (::lstat(path.constData(), &self) != 0 || !S_ISDIR(self.st_mode))
        return false;
    // A directory on another device than its parent is the root of a mount.
    if (::stat(QFile::encodeName(directory + QStringLiteral("/..")).constData(), &parent) == 0
        && parent.st_dev != self.st_dev)
        return true;
    // A bind mount keeps the device of its parent: only the table knows it.
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    for (const MountedVolume &volume : mountTable()) {
        // / is never reported: its .. is itself, and the table check skips it.
        if (volume.mountPoint == canonical && canonical != QLatin1String("/"))
            return true;
    }
    return false;
}
