/*
 * Finds which block device carries a given mount point in UDisks2's object-manager answer, and how
 * its drive lets the medium go. findMountedBlock walks every object and matches the point against
 * the Filesystem interface's MountPoints. It then follows the Block interface's Drive path to that
 * drive's properties in the same map. Replies can be read into ManagedObjects once
 * registerUDisksTypes has run.
 */
#include "platform/udisks.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QFile>

namespace {

// A file system's mount points come as NUL-terminated byte strings ("aay").
QStringList mountPointsOf(const QVariant &value)
{
    QStringList points;
    // Anything but a D-Bus argument of signature aay yields no points, so that file system never
    // matches.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return points;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("aay"))
        return points;
    argument.beginArray();
    while (!argument.atEnd()) {
        QByteArray point;
        argument >> point;
        // The trailing NUL is dropped so the point compares equal to a plain path such as
        // "/media/usb".
        if (point.endsWith('\0'))
            point.chop(1);
        points.append(QFile::decodeName(point));
    }
    argument.endArray();
    return points;
}

bool isTrue(const QVariantMap &properties, const char *name)
{
    const QVariant value = properties.value(QLatin1String(name));
    // A missing property, or one of another type, counts as false.
    return value.userType() == QMetaType::Bool && value.toBool();
}

DriveRelease releaseOf(const QVariantMap &drive)
{
    // Optical is tested first, so an optical drive that also reports CanPowerOff is ejected rather
    // than powered off.
    if (isTrue(drive, "Optical"))
        return DriveRelease::Eject;
    if (isTrue(drive, "CanPowerOff"))
        return DriveRelease::PowerOff;
    if (isTrue(drive, "Ejectable"))
        return DriveRelease::Eject;
    return DriveRelease::None;
}

} // namespace

QDBusConnection udisksBus()
{
    const QString address = qEnvironmentVariable("KESTRAVA_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    const QString name = QStringLiteral("kestrava-udisks");
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    // A failed connection keeps its name: drop it so that the next eject tries again.
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(name);
    return bus;
}

void registerUDisksTypes()
{
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
}

QVariantMap udisksOptions()
{
    return {{QStringLiteral("auth.no_user_interaction"), true}};
}

std::optional<MountedBlock> findMountedBlock(const ManagedObjects &objects, const QString &mountPoint)
{
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const InterfaceProperties &interfaces = object.value();
        if (!mountPointsOf(interfaces.value(udisks::filesystem).value(QStringLiteral("MountPoints")))
                 .contains(mountPoint))
            continue;
        MountedBlock found;
        found.filesystem = object.key();
        const QVariant drive = interfaces.value(udisks::block).value(QStringLiteral("Drive"));
        // A Block without a Drive path leaves drive empty and release None; a drive path absent
        // from objects reads as empty properties, so release is None as well.
        if (drive.userType() == qMetaTypeId<QDBusObjectPath>()) {
            found.drive = drive.value<QDBusObjectPath>();
            found.release = releaseOf(objects.value(found.drive).value(udisks::drive));
        }
        return found;
    }
    return std::nullopt;
}
