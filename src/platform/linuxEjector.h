#pragma once

#include "platform/ejectJob.h"
#include "platform/mediumEjector.h"

// Ejects the medium of a volume from the mount table through the channels it
// is given, one job per request.
class LinuxEjector : public MediumEjector
{
public:
    explicit LinuxEjector(EjectChannels through);
    void ejectVolume(const QString &path, QObject *context, const EjectDone &done) override;

private:
    EjectChannels channels;
};
