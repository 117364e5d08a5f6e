#pragma once

#include "platform/linuxEjector.h"
#include "platform/volumeServices.h"
#include "toolRecorder.h"

#include <QDir>
#include <QMap>
#include <QStringList>

// Volumes for tests: folders standing in for mounted disks, with the labels,
// sizes and kinds a test gives them, and their ejector. Installed for as long
// as it lives.
class FakeVolumes : public VolumeServices, public MediumEjector
{
public:
    FakeVolumes()
    {
        setVolumeServices(this);
        setMediumEjector(this);
    }
    ~FakeVolumes() override
    {
        setVolumeServices(nullptr);
        setMediumEjector(nullptr);
    }

    void add(const QString &root, const QString &label, DriveKind kind = DriveKind::Fixed,
             quint64 total = 1000000000, quint64 free = 250000000, const QString &device = QString())
    {
        volumes.insert(QDir::cleanPath(root), VolumeInfo{QDir::cleanPath(root), label, total, free, kind, device});
    }

    // As a medium taken out: its folder may stay behind, on the volume that holds it.
    void remove(const QString &root) { volumes.remove(QDir::cleanPath(root)); }

    QList<VolumeInfo> indexableVolumes() const override { return volumes.values(); }

    // The innermost volume, as with volumes mounted inside one another: a root
    // sorts before the roots inside it, so the last that holds the path wins.
    std::optional<VolumeInfo> volumeOf(const QString &path) const override
    {
        const QString clean = QDir::cleanPath(path);
        std::optional<VolumeInfo> holder;
        for (const VolumeInfo &volume : volumes) {
            if (clean == volume.rootPath || clean.startsWith(volume.rootPath + QLatin1Char('/')))
                holder = volume;
        }
        return holder;
    }

    bool isMountPoint(const QString &directory) const override
    {
        return volumes.contains(QDir::cleanPath(directory));
    }

    // Goes through the real eject steps with no UDisks2 to ask and the tools
    // recorded; the outcome comes before this returns.
    void ejectVolume(const QString &path, QObject *context, const EjectDone &done) override
    {
        ejected.append(QDir::cleanPath(path));
        ejector.ejectVolume(path, context, done);
    }

    QStringList ejected; // what the code under test asked to eject, in order
    ToolRecorder tools;

private:
    QMap<QString, VolumeInfo> volumes;
    LinuxEjector ejector{EjectChannels{noBus, tools.runner()}};
};
