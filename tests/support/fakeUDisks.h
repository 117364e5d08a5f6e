#pragma once

#include "platform/udisks.h"

#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>

// UDisks2 as an eject meets it, on the private bus: the system disk mounted
// at "/", and one drive whose file system is mounted at the point a test
// gives. It records each call it gets, as in `recordedCall`, and answers as
// the test sets it up.
namespace recordedCall {
inline const QString lookUp = QStringLiteral("GetManagedObjects");
inline const QString unmount = QStringLiteral("Unmount block_devices/sdc1 auth.no_user_interaction=true");
inline const QString powerOff = QStringLiteral("PowerOff drives/Kestrel_Key auth.no_user_interaction=true");
inline const QString eject = QStringLiteral("Eject drives/Kestrel_Key auth.no_user_interaction=true");
} // namespace recordedCall

class FakeUDisks : public QDBusVirtualObject
{
public:
    // `driveProperty` is the one of Optical, CanPowerOff and Ejectable that is
    // true of the drive; empty when none is.
    FakeUDisks(const QString &mountPoint, const QString &driveProperty);
    ~FakeUDisks() override;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    QStringList calls;
    QMap<QString, QString> refusals; // method, and UDisks2's error text for it
    QStringList unanswered;          // methods that never answer
    bool garbled = false;            // GetManagedObjects answers with text

    // The drive's file system gives its mount point as text, not as bytes.
    void garbleMountPoints();

private:
    QDBusConnection bus;
    ManagedObjects objects;
};
