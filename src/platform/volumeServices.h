#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the indexer needs to know of the disks it indexes. On this platform a
// "drive" is the root of a mounted volume, or any directory below one.
enum class DriveKind {
    Fixed = 0,     // also unknown
    Removable = 1, // USB keys and the like
    Network = 2,
    Optical = 3,
    Ram = 4,
};

struct MountedVolume
{
    QString mountPoint;     // absolute, "/" for the root
    QString fileSystemType; // as the kernel names it: ext4, vfat, nfs4, iso9660, ...
    QString source;         // the device or share mounted there
    quint32 deviceMajor = 0;
    quint32 deviceMinor = 0;
};

struct VolumeInfo
{
    QString rootPath;  // the mount point of the volume
    QString label;     // empty when the volume has none
    quint64 totalBytes = 0;
    quint64 freeBytes = 0;
    DriveKind kind = DriveKind::Fixed;
    QString device;    // the device or share mounted there
};

class VolumeServices
{
public:
    virtual ~VolumeServices() = default;

    // The volumes a user may index: "/" and every mounted volume that is not a
    // pseudo file system of the kernel, in mount-point order.
    virtual QList<VolumeInfo> indexableVolumes() const = 0;
    // The volume that holds this path, when the path exists.
    virtual std::optional<VolumeInfo> volumeOf(const QString &path) const = 0;
    // Whether another file system is mounted on this directory.
    virtual bool isMountPoint(const QString &directory) const = 0;
};

// The installed services: the real ones unless a test installed others.
VolumeServices &volumeServices();
void setVolumeServices(VolumeServices *services);

// The entries of a /proc/self/mountinfo text, escapes in paths decoded.
QList<MountedVolume> parseMountInfo(const QByteArray &text);
// Kernel file systems that hold no user files (proc, sysfs, cgroup, ...).
bool isPseudoFileSystem(const QString &type);
// Mounts the system makes for itself (below /proc, /sys, /dev, /run), which
// hold no user's disk; the desktop's removable media under /run/media do.
bool isSystemMount(const QString &mountPoint);
// The kind of drive for a file system type, where the type alone tells.
std::optional<DriveKind> kindOfFileSystem(const QString &type);
// The letter of a drive given by its letter ("C:", "C:/"), which texts write
// as "C:"; nothing for a mount point, which is written as it is.
std::optional<QChar> driveLetter(const QString &drive);
