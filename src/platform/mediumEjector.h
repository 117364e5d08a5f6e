#pragma once

#include <QString>

#include <functional>

class QObject;

// What an eject request came to. Fixed and network drives are left alone
// without a failure; a step that was tried and failed says why.
struct EjectResult
{
    bool ejected = false;
    QString failure;
};

using EjectDone = std::function<void(const EjectResult &)>;

class MediumEjector
{
public:
    virtual ~MediumEjector() = default;
    // Unmounts and ejects the removable or optical medium of the volume that
    // holds this path; fixed and network drives are left alone. `done` gets
    // the outcome once, before this returns or later from the event loop, and
    // not at all once `context` is gone.
    virtual void ejectVolume(const QString &path, QObject *context, const EjectDone &done) = 0;
};

// The installed ejector: the real one unless a test installed another.
MediumEjector &mediumEjector();
void setMediumEjector(MediumEjector *ejector);
