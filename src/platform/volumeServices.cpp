/*
 * Reads the kernel's mount table and sorts its mounts for the indexer. volumeServices returns the
 * services set by setVolumeServices when there are any; otherwise it returns a LinuxVolumes made
 * on first use. Passing null restores that default. parseMountInfo turns /proc/self/mountinfo
 * lines into MountedVolume entries and decodes the octal escapes in their paths. isSystemMount,
 * isPseudoFileSystem and kindOfFileSystem then sort those entries by path and type.
 */
#include "platform/volumeServices.h"

#include "platform/linuxVolumes.h"

#include <QByteArrayList>
#include <QRegularExpression>

namespace {

// Not owned: whoever installs services keeps them alive while they stay installed.
VolumeServices *installed = nullptr;

// Paths in mountinfo escape space, tab, newline and backslash as \ooo.
QString decodeEscapes(const QByteArray &field)
{
    QByteArray decoded;
    decoded.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Only a backslash with three more characters after it, the first from 0 to 3, can start
        // an escape. Example: "a\040b" decodes to "a b". A backslash followed by non-octal digits
        // is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                decoded.append(char(code));
                i += 3;
                continue;
            }
        }
        decoded.append(field[i]);
    }
    // UTF-8 is decoded only after the escapes are undone, so escaped bytes of a multibyte name
    // join up again.
    return QString::fromUtf8(decoded);
}

} // namespace

VolumeServices &volumeServices()
{
    if (installed)
        return *installed;
    static LinuxVolumes realVolumes;
    return realVolumes;
}

void setVolumeServices(VolumeServices *services)
{
    installed = services;
}

QList<MountedVolume> parseMountInfo(const QByteArray &text)
{
    QList<MountedVolume> volumes;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArrayList fields = line.split(' ');
        // The number of optional fields varies, so type and source are taken relative to the "-"
        // separator, not at fixed positions.
        const int separator = fields.indexOf("-");
        // id, parent, major:minor, root, mount point, options, [optional...], -, type, source
        if (fields.size() < 10 || separator < 6 || separator + 2 >= fields.size())
            continue;
        // A device field without exactly one colon drops the line; a non-numeric part reads as 0
        // through toUInt.
        const QByteArrayList device = fields[2].split(':');
        if (device.size() != 2)
            continue;
        MountedVolume volume;
        volume.mountPoint = decodeEscapes(fields[4]);
        volume.deviceMajor = device[0].toUInt();
        volume.deviceMinor = device[1].toUInt();
        volume.fileSystemType = QString::fromUtf8(fields[separator + 1]);
        volume.source = decodeEscapes(fields[separator + 2]);
        volumes.append(volume);
    }
    return volumes;
}

bool isSystemMount(const QString &mountPoint)
{
    const auto isAtOrBelow = [&](const char *folder) {
        const QString prefix = QLatin1String(folder);
        return mountPoint == prefix || mountPoint.startsWith(prefix + QLatin1Char('/'));
    };
    // /run/media is tested before /run so the desktop's removable media count as user mounts.
    // Comparing with prefix plus "/" keeps "/runner" from matching "/run".
    if (isAtOrBelow("/run/media"))
        return false;
    for (const char *folder : {"/proc", "/sys", "/dev", "/run"}) {
        if (isAtOrBelow(folder))
            return true;
    }
    return false;
}

bool isPseudoFileSystem(const QString &type)
{
    static const QStringList pseudo{
        QStringLiteral("proc"),      QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),    QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"),     QStringLiteral("bpf"),
        QStringLiteral("tracefs"),   QStringLiteral("debugfs"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"), QStringLiteral("configfs"),    QStringLiteral("fusectl"),
        QStringLiteral("autofs"),    QStringLiteral("binfmt_misc"), QStringLiteral("nsfs"),
        QStringLiteral("efivarfs"),  QStringLiteral("rpc_pipefs"),  QStringLiteral("selinuxfs"),
    };
    return pseudo.contains(type);
}

std::optional<DriveKind> kindOfFileSystem(const QString &type)
{
    static const QStringList network{QStringLiteral("nfs"),   QStringLiteral("nfs4"),  QStringLiteral("cifs"),
                                     QStringLiteral("smb3"),  QStringLiteral("smbfs"), QStringLiteral("9p"),
                                     QStringLiteral("afs"),   QStringLiteral("ceph"),  QStringLiteral("glusterfs"),
                                     QStringLiteral("fuse.sshfs")};
    // Ordinary disk types such as ext4 or vfat give nothing, since the type alone does not tell
    // their kind.
    if (network.contains(type))
        return DriveKind::Network;
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf"))
        return DriveKind::Optical;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return DriveKind::Ram;
    return std::nullopt;
}

std::optional<QChar> driveLetter(const QString &drive)
{
    // The whole text must be one letter, a colon and at most one slash or backslash. "c:\" gives
    // 'c' with its case kept; "C:/x" and "/mnt" give nothing.
    static const QRegularExpression letterRoot(QStringLiteral("^([A-Za-z]):[/\\\\]?$"));
    const QRegularExpressionMatch match = letterRoot.match(drive);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedRef(1).at(0);
}
