#pragma once

#include "platform/volumeServices.h"

// Volumes from the kernel's mount table, sizes from statvfs, labels from
// /dev/disk/by-label, removable media from sysfs.
class LinuxVolumes : public VolumeServices
{
public:
    QList<VolumeInfo> indexableVolumes() const override;
    std::optional<VolumeInfo> volumeOf(const QString &path) const override;
    bool isMountPoint(const QString &directory) const override;

private:
    static QList<MountedVolume> mountTable();
    static VolumeInfo describe(const MountedVolume &volume);
};
