#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QVariantMap>

#include <optional>

// What UDisks2's object manager answers: each object's interfaces with their properties.
using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;
Q_DECLARE_METATYPE(InterfaceProperties)
Q_DECLARE_METATYPE(ManagedObjects)

namespace udisks {
inline const QString service = QStringLiteral("org.freedesktop.UDisks2");
inline const QString objectsPath = QStringLiteral("/org/freedesktop/UDisks2");
inline const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString block = QStringLiteral("org.freedesktop.UDisks2.Block");
inline const QString filesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
inline const QString drive = QStringLiteral("org.freedesktop.UDisks2.Drive");
} // namespace udisks

// How a drive lets its medium go once the volume is unmounted.
enum class DriveRelease {
    None,
    Eject,    // optical discs, card readers
    PowerOff, // USB keys and disks
};

struct MountedBlock
{
    QDBusObjectPath filesystem; // the block object that carries the file system
    QDBusObjectPath drive;
    DriveRelease release = DriveRelease::None;
};

// The bus named by KESTRAVA_SYSTEM_BUS_ADDRESS, else the system bus; not
// connected when neither can be reached.
QDBusConnection udisksBus();

// Lets the D-Bus types above be read from replies; safe to call more than once.
void registerUDisksTypes();

// Options that keep UDisks2 from asking the user for a password: a request it
// would ask for fails instead.
QVariantMap udisksOptions();

// The block device mounted at this point among UDisks2's objects, when UDisks2
// knows it. Properties of an unexpected type count as absent.
std::optional<MountedBlock> findMountedBlock(const ManagedObjects &objects, const QString &mountPoint);
