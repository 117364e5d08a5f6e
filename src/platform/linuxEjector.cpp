/*
 * Looks up the volume that holds the path and starts an EjectJob for it; a path on no known volume
 * gets an empty result at once.
 */
#include "platform/linuxEjector.h"

#include "platform/volumeServices.h"

LinuxEjector::LinuxEjector(EjectChannels through) : channels(std::move(through)) {}

void LinuxEjector::ejectVolume(const QString &path, QObject *context, const EjectDone &done)
{
    const std::optional<VolumeInfo> volume = volumeServices().volumeOf(path);
    if (!volume) {
        done({});
        return;
    }
    auto *job = new EjectJob(*volume, channels);
    QObject::connect(job, &EjectJob::finished, context, done);
    job->start();
}
