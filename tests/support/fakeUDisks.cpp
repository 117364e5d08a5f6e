/*
 * Stands in for the UDisks service on a private bus whose address comes from
 * KESTRAVA_SYSTEM_BUS_ADDRESS, answering every call to objectsPath and every path below it. The
 * object map holds a system disk with its root partition, plus a drive whose whole disk has no
 * file system and whose one partition is mounted at the given point. Each call is written to calls
 * as its member, its path relative to objectsPath and the options in its first argument. Members
 * listed in unanswered get no reply, members in refusals get an error, GetManagedObjects gets the
 * map, and any other call gets an empty reply.
 */
#include "fakeUDisks.h"

#include <QDBusMessage>
#include <QDBusMetaType>

namespace {

const QString busName = QStringLiteral("fake-udisks");
// The partition whose mount points garbleMountPoints rewrites.
const QString mountedFileSystem = udisks::objectsPath + QStringLiteral("/block_devices/sdc1");

QString objectPath(const char *tail)
{
    return udisks::objectsPath + QLatin1Char('/') + QLatin1String(tail);
}

// A file system on a partition of a drive, mounted at one point.
InterfaceProperties mountedPartition(const QString &drive, const QString &mountPoint)
{
    // Mount points are sent as byte arrays ending in a NUL byte, so "/media/key" goes out as the
    // bytes of "/media/key" followed by one zero byte.
    return {{udisks::block, {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive))}}},
            {udisks::filesystem,
             {{QStringLiteral("MountPoints"), QVariant::fromValue(QByteArrayList{mountPoint.toUtf8() + '\0'})}}}};
}

} // namespace

FakeUDisks::FakeUDisks(const QString &mountPoint, const QString &driveProperty)
    : bus(QDBusConnection::connectToBus(qEnvironmentVariable("KESTRAVA_SYSTEM_BUS_ADDRESS"), busName))
{
    // Both types must be registered before the map can be marshalled; the byte-array list carries
    // MountPoints.
    registerUDisksTypes();
    qDBusRegisterMetaType<QByteArrayList>();
    const QString systemDisk = objectPath("drives/System_Disk");
    const QString drive = objectPath("drives/Kestrel_Key");
    QVariantMap driveProperties{{QStringLiteral("Optical"), false},
                                {QStringLiteral("CanPowerOff"), false},
                                {QStringLiteral("Ejectable"), false}};
    // With an empty name all three flags stay false; a name such as "Ejectable" sets that one
    // flag, and any other name is added as a new true property.
    if (!driveProperty.isEmpty())
        driveProperties[driveProperty] = true;
    objects = {
        {QDBusObjectPath(systemDisk), {{udisks::drive, {{QStringLiteral("CanPowerOff"), false}}}}},
        {QDBusObjectPath(objectPath("block_devices/sda1")), mountedPartition(systemDisk, QStringLiteral("/"))},
        {QDBusObjectPath(drive), {{udisks::drive, driveProperties}}},
        // The whole disk carries no file system.
        {QDBusObjectPath(objectPath("block_devices/sdc")),
         {{udisks::block, {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive))}}}}},
        {QDBusObjectPath(mountedFileSystem), mountedPartition(drive, mountPoint)},
    };
    // SubPath makes handleMessage receive calls to objectsPath and to every path beneath it.
    bus.registerVirtualObject(udisks::objectsPath, this, QDBusConnection::SubPath);
    // The service name is claimed only after the object tree is in place.
    bus.registerService(udisks::service);
}

FakeUDisks::~FakeUDisks()
{
    bus.unregisterService(udisks::service);
    bus.unregisterObject(udisks::objectsPath, QDBusConnection::UnregisterTree);
}

void FakeUDisks::garbleMountPoints()
{
    // Turns the first mount point into a plain string without its trailing NUL, so the partition
    // no longer offers a list of byte arrays; for example, the bytes of "/mnt/x" plus a NUL byte
    // become the string "/mnt/x".
    QVariantMap &fileSystem = objects[QDBusObjectPath(mountedFileSystem)][udisks::filesystem];
    const QByteArray point = fileSystem.value(QStringLiteral("MountPoints")).value<QByteArrayList>().value(0);
    fileSystem[QStringLiteral("MountPoints")] = QString::fromUtf8(point.chopped(1));
}

// Returns no introspection data.
QString FakeUDisks::introspect(const QString &) const
{
    return QString();
}

bool FakeUDisks::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // A recorded call looks like "PowerOff drives/Kestrel_Key auth.no_user_interaction=true".
    QString call = message.member();
    // Calls to objectsPath itself are recorded by member alone.
    if (message.path() != udisks::objectsPath)
        call += QLatin1Char(' ') + message.path().mid(udisks::objectsPath.size() + 1);
    if (!message.arguments().isEmpty()) {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constFirst());
        for (auto option = options.cbegin(); option != options.cend(); ++option)
            call += QLatin1Char(' ') + option.key() + QLatin1Char('=') + option.value().toString();
    }
    calls.append(call);
    // Marking the reply delayed without ever sending one leaves the caller waiting on its own
    // timeout.
    if (unanswered.contains(message.member())) {
        message.setDelayedReply(true);
        return true;
    }
    // Refusals are checked first, so they also cover GetManagedObjects; the error text is the
    // value stored for that member.
    if (refusals.contains(message.member()))
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                                 refusals.value(message.member())));
    else if (message.member() == QLatin1String("GetManagedObjects"))
        connection.send(
            message.createReply(garbled ? QVariant(QStringLiteral("garbled")) : QVariant::fromValue(objects)));
    else
        connection.send(message.createReply());
    // Every message under the tree counts as handled, even one with an unknown member.
    return true;
}
