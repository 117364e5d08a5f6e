// The mount table parser, the file-system classes and the volumes of the machine the tests run on.

#include "platform/linuxVolumes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class VolumeServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesMountInfo()
    {
        // There are five lines in mountinfo layout. The fields after " - " give the type and the
        // source, "\040" is an escaped space, and the last line has no fields at all.
        const QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                "35 22 0:31 / /media/usb\\040key rw,nosuid master:2 - vfat /dev/sdb1 rw,fmask=0022\n"
                                "40 22 0:44 / /mnt/share rw - nfs4 server:/export rw,vers=4.2\n"
                                "41 22 0:45 / /proc rw - proc proc rw\n"
                                "broken line\n";
        const QList<MountedVolume> volumes = parseMountInfo(text);
        // The broken line is dropped. /proc is still counted, because the parser keeps every
        // well-formed line and deciding what counts as a system mount is separate.
        QCOMPARE(volumes.size(), 4);
        QCOMPARE(volumes[0].mountPoint, QStringLiteral("/"));
        QCOMPARE(volumes[0].fileSystemType, QStringLiteral("ext4"));
        // The "8:1" field splits into major 8 and minor 1.
        QCOMPARE(volumes[0].deviceMajor, 8u);
        QCOMPARE(volumes[0].deviceMinor, 1u);
        // The octal escape in "usb\040key" becomes a real space in the mount point.
        QCOMPARE(volumes[1].mountPoint, QStringLiteral("/media/usb key"));
        QCOMPARE(volumes[1].source, QStringLiteral("/dev/sdb1"));
        QCOMPARE(volumes[2].fileSystemType, QStringLiteral("nfs4"));
        // The source is taken whole, so the colon in an NFS export survives.
        QCOMPARE(volumes[2].source, QStringLiteral("server:/export"));
    }

    void systemMounts_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("system");
        QTest::newRow("proc") << "/proc" << true;
        QTest::newRow("below sys") << "/sys/fs/cgroup" << true;
        QTest::newRow("shared memory") << "/dev/shm" << true;
        // Runtime folders under /run/user count as system mounts, but the next row shows that
        // /run/media does not, so /run is not ruled out as a whole.
        QTest::newRow("user runtime") << "/run/user/1000" << true;
        QTest::newRow("desktop USB key") << "/run/media/ann/HOLIDAY" << false;
        QTest::newRow("media") << "/media/usb" << false;
        // "/running" begins with the characters "/run" but does not lie below /run, so a bare
        // string prefix would judge it wrongly.
        QTest::newRow("look-alike") << "/running" << false;
    }
    void systemMounts()
    {
        QFETCH(QString, mountPoint);
        QFETCH(bool, system);
        QCOMPARE(isSystemMount(mountPoint), system);
    }

    void fileSystemKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<int>("kind"); // -1: the type alone does not tell
        // Ordinary disk file systems are neither pseudo nor tied to one kind of drive.
        QTest::newRow("ext4") << "ext4" << false << -1;
        QTest::newRow("vfat") << "vfat" << false << -1;
        QTest::newRow("proc") << "proc" << true << -1;
        QTest::newRow("cgroup2") << "cgroup2" << true << -1;
        QTest::newRow("nfs4") << "nfs4" << false << int(DriveKind::Network);
        QTest::newRow("cifs") << "cifs" << false << int(DriveKind::Network);
        // A FUSE type carries its subtype after a dot, and the sshfs subtype marks a network
        // drive.
        QTest::newRow("sshfs") << "fuse.sshfs" << false << int(DriveKind::Network);
        QTest::newRow("iso9660") << "iso9660" << false << int(DriveKind::Optical);
        QTest::newRow("udf") << "udf" << false << int(DriveKind::Optical);
        // tmpfs holds files, so it is not pseudo, and it is classed as RAM.
        QTest::newRow("tmpfs") << "tmpfs" << false << int(DriveKind::Ram);
    }
    void fileSystemKinds()
    {
        QFETCH(QString, type);
        QFETCH(bool, pseudo);
        QFETCH(int, kind);
        QCOMPARE(isPseudoFileSystem(type), pseudo);
        const std::optional<DriveKind> found = kindOfFileSystem(type);
        // An empty optional is compared as -1 so that one int column covers both outcomes.
        QCOMPARE(found ? int(*found) : -1, kind);
    }

    // Texts write a drive given by its letter as "C:"; a mount point is no letter.
    void driveLetters_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("letter"); // empty: none
        QTest::newRow("letter") << "C:" << "C";
        // A trailing slash or backslash after the colon is allowed, and the letter keeps its case.
        QTest::newRow("small letter, slash") << "d:/" << "d";
        QTest::newRow("backslash") << "E:\\" << "E";
        QTest::newRow("root") << "/" << "";
        QTest::newRow("mount point") << "/media/usb" << "";
        // Anything more after the separator makes the text a path, not a drive.
        QTest::newRow("folder on a letter") << "C:/Photos" << "";
        QTest::newRow("two letters") << "CD:" << "";
        QTest::newRow("digit") << "1:" << "";
        // An accented letter is refused, just as a digit is.
        QTest::newRow("accented letter") << "\u00c9:" << "";
        QTest::newRow("empty") << "" << "";
    }
    void driveLetters()
    {
        QFETCH(QString, drive);
        QFETCH(QString, letter);
        const std::optional<QChar> found = driveLetter(drive);
        // An empty string stands for "no letter", so both outcomes fit the same column.
        QCOMPARE(found ? QString(*found) : QString(), letter);
    }

    void thisMachine()
    {
        // These checks depend on the machine running them, which must have / and /proc mounted.
        LinuxVolumes volumes;
        const QList<VolumeInfo> indexable = volumes.indexableVolumes();
        QVERIFY(!indexable.isEmpty());
        // The root file system comes first among the indexable volumes.
        QCOMPARE(indexable.first().rootPath, QStringLiteral("/"));
        for (const VolumeInfo &volume : indexable) {
            QVERIFY2(!volume.rootPath.startsWith(QStringLiteral("/proc")), qPrintable(volume.rootPath));
            QVERIFY2(!volume.rootPath.startsWith(QStringLiteral("/sys")), qPrintable(volume.rootPath));
        }
        const std::optional<VolumeInfo> root = volumes.volumeOf(QStringLiteral("/"));
        QVERIFY(root);
        QVERIFY(root->totalBytes > 0);
        // Free space can never exceed total space on the same volume.
        QVERIFY(root->freeBytes <= root->totalBytes);
        QTemporaryDir scratch;
        const std::optional<VolumeInfo> holder = volumes.volumeOf(scratch.path());
        QVERIFY(holder);
        // The canonical path is compared, so a temporary folder reached through a symbolic link
        // still lies under the holding volume's root.
        QVERIFY(QDir(scratch.path()).canonicalPath().startsWith(holder->rootPath));
        // A path that does not exist gets no volume, rather than its parent's volume.
        QVERIFY(!volumes.volumeOf(scratch.filePath(QStringLiteral("missing"))));

        QVERIFY(volumes.isMountPoint(QStringLiteral("/proc")));
        // A folder freshly made inside a mounted file system is not itself a mount point.
        QVERIFY(!volumes.isMountPoint(scratch.path()));
        QVERIFY(!volumes.isMountPoint(scratch.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(VolumeServicesTest)
#include "tst_volumeServices.moc"
