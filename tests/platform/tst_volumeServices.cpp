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
        const QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                "35 22 0:31 / /media/usb\\040key rw,nosuid master:2 - vfat /dev/sdb1 rw,fmask=0022\n"
                                "40 22 0:44 / /mnt/share rw - nfs4 server:/export rw,vers=4.2\n"
                                "41 22 0:45 / /proc rw - proc proc rw\n"
                                "broken line\n";
        const QList<MountedVolume> volumes = parseMountInfo(text);
        QCOMPARE(volumes.size(), 4);
        QCOMPARE(volumes[0].mountPoint, QStringLiteral("/"));
        QCOMPARE(volumes[0].fileSystemType, QStringLiteral("ext4"));
        QCOMPARE(volumes[0].deviceMajor, 8u);
        QCOMPARE(volumes[0].deviceMinor, 1u);
        QCOMPARE(volumes[1].mountPoint, QStringLiteral("/media/usb key"));
        QCOMPARE(volumes[1].source, QStringLiteral("/dev/sdb1"));
        QCOMPARE(volumes[2].fileSystemType, QStringLiteral("nfs4"));
        QCOMPARE(volumes[2].source, QStringLiteral("server:/export"));
    }

    void systemMounts_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("system");
        QTest::newRow("proc") << "/proc" << true;
        QTest::newRow("below sys") << "/sys/fs/cgroup" << true;
        QTest::newRow("shared memory") << "/dev/shm" << true;
        QTest::newRow("user runtime") << "/run/user/1000" << true;
        QTest::newRow("desktop USB key") << "/run/media/ann/HOLIDAY" << false;
        QTest::newRow("media") << "/media/usb" << false;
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
        QTest::newRow("ext4") << "ext4" << false << -1;
        QTest::newRow("vfat") << "vfat" << false << -1;
        QTest::newRow("proc") << "proc" << true << -1;
        QTest::newRow("cgroup2") << "cgroup2" << true << -1;
        QTest::newRow("nfs4") << "nfs4" << false << int(DriveKind::Network);
        QTest::newRow("cifs") << "cifs" << false << int(DriveKind::Network);
        QTest::newRow("sshfs") << "fuse.sshfs" << false << int(DriveKind::Network);
        QTest::newRow("iso9660") << "iso9660" << false << int(DriveKind::Optical);
        QTest::newRow("udf") << "udf" << false << int(DriveKind::Optical);
        QTest::newRow("tmpfs") << "tmpfs" << false << int(DriveKind::Ram);
    }
    void fileSystemKinds()
    {
        QFETCH(QString, type);
        QFETCH(bool, pseudo);
        QFETCH(int, kind);
        QCOMPARE(isPseudoFileSystem(type), pseudo);
        const std::optional<DriveKind> found = kindOfFileSystem(type);
        QCOMPARE(found ? int(*found) : -1, kind);
    }

    // Unmounting comes first and is never forced; a medium whose volume stays
    // mounted is not ejected; each program gets its own argument list.
    void ejectSteps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QList<QStringList>>("commands");
        QTest::addColumn<bool>("ejected");
        QTest::addColumn<QString>("failure");
        const QString root = QStringLiteral("/media/ann/Holiday key");
        const QStringList unmount{QStringLiteral("umount"), root};
        const QStringList eject{QStringLiteral("eject"), QStringLiteral("/dev/sdb1")};
        QTest::newRow("USB key") << int(DriveKind::Removable) << "/dev/sdb1" << "" << QList<QStringList>{unmount, eject}
                                 << true << "";
        QTest::newRow("optical") << int(DriveKind::Optical) << "/dev/sr0" << ""
                                 << QList<QStringList>{{QStringLiteral("umount"), root},
                                                       {QStringLiteral("eject"), QStringLiteral("/dev/sr0")}}
                                 << true << "";
        QTest::newRow("fixed") << int(DriveKind::Fixed) << "/dev/sda1" << "" << QList<QStringList>() << false << "";
        QTest::newRow("network") << int(DriveKind::Network) << "server:/export" << "" << QList<QStringList>() << false
                                 << "";
        QTest::newRow("RAM") << int(DriveKind::Ram) << "tmpfs" << "" << QList<QStringList>() << false << "";
        QTest::newRow("busy") << int(DriveKind::Removable) << "/dev/sdb1" << "umount" << QList<QStringList>{unmount}
                              << false
                              << "/media/ann/Holiday key was not ejected: unmounting failed: umount: target is busy";
        QTest::newRow("eject fails") << int(DriveKind::Removable) << "/dev/sdb1" << "eject"
                                     << QList<QStringList>{unmount, eject} << false
                                     << "/media/ann/Holiday key was unmounted but not ejected: eject: target is busy";
        QTest::newRow("no device") << int(DriveKind::Removable) << "" << "" << QList<QStringList>() << false
                                   << "/media/ann/Holiday key was not ejected: \"\" is not a device";
    }
    void ejectSteps()
    {
        QFETCH(int, kind);
        QFETCH(QString, device);
        QFETCH(QString, failing);
        QFETCH(QList<QStringList>, commands);
        QFETCH(bool, ejected);
        QFETCH(QString, failure);
        VolumeInfo volume;
        volume.rootPath = QStringLiteral("/media/ann/Holiday key");
        volume.kind = DriveKind(kind);
        volume.device = device;
        QList<QStringList> run;
        const EjectResult result = ejectMedium(volume, [&](const QString &program, const QStringList &arguments) {
            run.append(QStringList{program} + arguments);
            if (program == failing)
                return CommandResult{false, program + QStringLiteral(": target is busy")};
            return CommandResult{true, QString()};
        });
        QCOMPARE(run, commands);
        QCOMPARE(result.ejected, ejected);
        QCOMPARE(result.failure, failure);
    }

    void thisMachine()
    {
        LinuxVolumes volumes;
        const QList<VolumeInfo> indexable = volumes.indexableVolumes();
        QVERIFY(!indexable.isEmpty());
        QCOMPARE(indexable.first().rootPath, QStringLiteral("/"));
        for (const VolumeInfo &volume : indexable) {
            QVERIFY2(!volume.rootPath.startsWith(QStringLiteral("/proc")), qPrintable(volume.rootPath));
            QVERIFY2(!volume.rootPath.startsWith(QStringLiteral("/sys")), qPrintable(volume.rootPath));
        }
        const std::optional<VolumeInfo> root = volumes.volumeOf(QStringLiteral("/"));
        QVERIFY(root);
        QVERIFY(root->totalBytes > 0);
        QVERIFY(root->freeBytes <= root->totalBytes);
        QTemporaryDir scratch;
        const std::optional<VolumeInfo> holder = volumes.volumeOf(scratch.path());
        QVERIFY(holder);
        QVERIFY(QDir(scratch.path()).canonicalPath().startsWith(holder->rootPath));
        QVERIFY(!volumes.volumeOf(scratch.filePath(QStringLiteral("missing"))));

        QVERIFY(volumes.isMountPoint(QStringLiteral("/proc")));
        QVERIFY(!volumes.isMountPoint(scratch.path()));
        QVERIFY(!volumes.isMountPoint(scratch.filePath(QStringLiteral("missing"))));

        // Only removable and optical media are ever ejected.
        const EjectResult missing = volumes.ejectVolume(scratch.filePath(QStringLiteral("missing")));
        QVERIFY(!missing.ejected);
        QCOMPARE(missing.failure, QString());
        if (holder->kind == DriveKind::Fixed || holder->kind == DriveKind::Network) {
            const EjectResult fixed = volumes.ejectVolume(scratch.path());
            QVERIFY(!fixed.ejected);
            QCOMPARE(fixed.failure, QString());
        }
    }
};

QTEST_GUILESS_MAIN(VolumeServicesTest)
#include "tst_volumeServices.moc"
