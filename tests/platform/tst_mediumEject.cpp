// Ejecting a medium: through UDisks2 on a private bus with a fake service, or
// through the umount and eject tools when UDisks2 is not there, within the
// time limit and without blocking the event loop.

#include "fakeUDisks.h"
#include "platform/ejectJob.h"
#include "platform/linuxEjector.h"
#include "platform/linuxVolumes.h"
#include "privateSystemBus.h"
#include "toolRecorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Root path of the volume in every row: umount gets it as its only argument, and every expected
// failure text starts with it.
const QString keyRoot = QStringLiteral("/media/ann/Holiday key");

// A failure text about the key.
QString onKey(const char *rest)
{
    // Puts the key's root path in front of the given text, so onKey(" was not ejected: ...") reads
    // as the path followed by " was not ejected: ...".
    return keyRoot + QLatin1String(rest);
}

// Only the root path, kind and device are set; each row varies just the kind and the device.
VolumeInfo keyVolume(DriveKind kind, const QString &device)
{
    VolumeInfo volume;
    volume.rootPath = keyRoot;
    volume.kind = kind;
    volume.device = device;
    return volume;
}

// Runs one job to its end; `ticks` counts a short repeating timer meanwhile,
// which only runs while the event loop does.
EjectResult runJob(const VolumeInfo &volume, const EjectChannels &channels, int &ticks)
{
    // Stays empty until the job's finished signal arrives; the wait below polls it.
    std::optional<EjectResult> outcome;
    // Context object for the finished connection: it is destroyed when runJob returns, which drops
    // the connection, so a signal arriving later cannot write into the outcome that no longer
    // exists.
    QObject receiver;
    // Fires every 10 ms and bumps ticks only while the event loop runs, so a job that blocked the
    // loop during a silence would leave ticks low.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    auto *job = new EjectJob(volume, channels);
    QObject::connect(job, &EjectJob::finished, &receiver, [&outcome](const EjectResult &result) { outcome = result; });
    job->start();
    // qWaitFor keeps the event loop running for up to 20000 ms; without an outcome the result
    // carries the text "no outcome", which no row expects, so the comparisons fail.
    if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 20000))
        return {false, QStringLiteral("no outcome")};
    return *outcome;
}

} // namespace

// Drives EjectJob through a recording tool runner, through a fake UDisks2 service on a private
// bus, runs real programs with runTool, and asks LinuxEjector about this machine's own volumes.
class MediumEjectTest : public QObject
{
    Q_OBJECT

private slots:
    // Without UDisks2: unmounting comes first and is never forced; a medium
    // whose volume stays mounted is not ejected; each tool gets its own
    // argument list; a tool that never ends is given up at the limit.
    void toolSteps_data()
    {
        // Stored as an int and cast back to DriveKind in toolSteps.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("device");
        // Name of the tool the recorder makes fail; the rows use an empty string for none.
        QTest::addColumn<QString>("failing");
        // Name of the tool that never answers, which the 300 ms limit must cut off.
        QTest::addColumn<QString>("silent");
        // Every call the recorder saw, each as program then arguments, in the order they were
        // made.
        QTest::addColumn<QList<QStringList>>("commands");
        QTest::addColumn<bool>("ejected");
        QTest::addColumn<QString>("failure");
        // umount gets only the mount root and no force option, while eject gets the device.
        const QStringList unmount{QStringLiteral("umount"), keyRoot};
        const QStringList eject{QStringLiteral("eject"), QStringLiteral("/dev/sdb1")};
        const QList<QStringList> none;
        const int removable = int(DriveKind::Removable);
        QTest::newRow("USB key") << removable << "/dev/sdb1" << "" << "" << QList<QStringList>{unmount, eject} << true
                                 << "";
        QTest::newRow("optical") << int(DriveKind::Optical) << "/dev/sr0" << "" << ""
                                 << QList<QStringList>{unmount, {QStringLiteral("eject"), QStringLiteral("/dev/sr0")}}
                                 << true << "";
        // The fixed, network and RAM rows run no tool and give no failure text: not ejected, but
        // not reported as a failure either.
        QTest::newRow("fixed") << int(DriveKind::Fixed) << "/dev/sda1" << "" << "" << none << false << "";
        QTest::newRow("network") << int(DriveKind::Network) << "server:/export" << "" << "" << none << false << "";
        QTest::newRow("RAM") << int(DriveKind::Ram) << "tmpfs" << "" << "" << none << false << "";
        // umount fails, so eject never runs; the text joins "unmounting failed: " with the failing
        // tool's message.
        QTest::newRow("busy") << removable << "/dev/sdb1" << "umount" << "" << QList<QStringList>{unmount} << false
                              << onKey(" was not ejected: unmounting failed: umount: device is busy");
        QTest::newRow("eject fails") << removable << "/dev/sdb1" << "eject" << "" << QList<QStringList>{unmount, eject}
                                     << false << onKey(" was unmounted but not ejected: eject: device is busy");
        // An empty device stops the job before any tool runs, and the failure quotes the empty
        // name.
        QTest::newRow("no device") << removable << "" << "" << "" << none << false
                                   << onKey(" was not ejected: \"\" is not a device");
        QTest::newRow("umount hangs")
            << removable << "/dev/sdb1" << "" << "umount" << QList<QStringList>{unmount} << false
            << onKey(" was not ejected: unmounting failed: umount gave no answer within 0.3 s");
        // Here umount succeeded, so the text says "was unmounted but not ejected", unlike the
        // umount rows.
        QTest::newRow("tray hangs") << removable << "/dev/sdb1" << "" << "eject" << QList<QStringList>{unmount, eject}
                                    << false
                                    << onKey(" was unmounted but not ejected: eject gave no answer within 0.3 s");
    }
    void toolSteps()
    {
        QFETCH(int, kind);
        QFETCH(QString, device);
        QFETCH(QString, failing);
        QFETCH(QString, silent);
        QFETCH(QList<QStringList>, commands);
        QFETCH(bool, ejected);
        QFETCH(QString, failure);
        ToolRecorder tools;
        tools.failing << failing;
        tools.silent << silent;
        int ticks = 0;
        const EjectResult result = runJob(keyVolume(DriveKind(kind), device),
                                          EjectChannels{noBus, tools.runner(), std::chrono::milliseconds(300)}, ticks);
        QCOMPARE(tools.commands, commands);
        QCOMPARE(result.ejected, ejected);
        QCOMPARE(result.failure, failure);
    }

    // Through UDisks2: the file system mounted at the volume's root is
    // unmounted, then its drive powered off or ejected, never asking the user;
    // what UDisks2 refuses is said in its words, an answer it garbled is no
    // crash; a mount it does not know, or no UDisks2 on the bus, goes to the
    // tools.
    void throughUDisks_data()
    {
        QTest::addColumn<QString>("served"); // the mount point UDisks2 knows; empty: no UDisks2
        QTest::addColumn<int>("kind");
        // What the fake drive offers: in the rows, CanPowerOff leads to a powerOff call, Optical
        // or Ejectable to an eject call, and an empty value to neither.
        QTest::addColumn<QString>("driveProperty");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<QString>("garbled"); // "reply" or "mount points"
        // Method names the fake service recorded, in order; lookUp is the first in every row that
        // has UDisks2.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QList<QStringList>>("commands");
        QTest::addColumn<bool>("ejected");
        QTest::addColumn<QString>("failure");
        using namespace recordedCall;
        // Fallback commands the tools get when UDisks2 cannot serve the mount, with this test's
        // device /dev/sdc1.
        const QList<QStringList> tools{{QStringLiteral("umount"), keyRoot},
                                       {QStringLiteral("eject"), QStringLiteral("/dev/sdc1")}};
        const QList<QStringList> none;
        const int removable = int(DriveKind::Removable);
        QTest::newRow("USB key powered off") << keyRoot << removable << "CanPowerOff" << "" << "" << ""
                                             << QStringList{lookUp, unmount, powerOff} << none << true << "";
        QTest::newRow("disc ejected") << keyRoot << int(DriveKind::Optical) << "Optical" << "" << "" << ""
                                      << QStringList{lookUp, unmount, eject} << none << true << "";
        QTest::newRow("card ejected") << keyRoot << removable << "Ejectable" << "" << "" << ""
                                      << QStringList{lookUp, unmount, eject} << none << true << "";
        // The refusal text from UDisks2 follows "unmounting failed: " word for word.
        QTest::newRow("busy")
            << keyRoot << removable << "CanPowerOff" << "Unmount" << "" << "" << QStringList{lookUp, unmount} << none
            << false << onKey(" was not ejected: unmounting failed: Error unmounting /dev/sdc1: target is busy");
        QTest::newRow("power-off refused")
            << keyRoot << removable << "CanPowerOff" << "PowerOff" << "" << "" << QStringList{lookUp, unmount, powerOff}
            << none << false << onKey(" was unmounted but not ejected: Error powering off drive");
        // With no drive property the unmount still happens, but no eject or powerOff call follows.
        QTest::newRow("drive holds on")
            << keyRoot << removable << "" << "" << "" << "" << QStringList{lookUp, unmount} << none << false
            << onKey(" was unmounted but not ejected: the drive can be neither ejected nor powered off");
        QTest::newRow("never answers")
            << keyRoot << removable << "CanPowerOff" << "" << "Unmount" << "" << QStringList{lookUp, unmount} << none
            << false << onKey(" was not ejected: unmounting failed: UDisks2 gave no answer within 10 s");
        QTest::newRow("lookup never answers")
            << keyRoot << removable << "CanPowerOff" << "" << "GetManagedObjects" << "" << QStringList{lookUp} << none
            << false << onKey(" was not ejected: UDisks2 gave no answer within 10 s");
        // An unreadable lookup answer ends the job with a failure and no tool runs; garbled mount
        // points, in the next row, instead fall back to the tools and succeed.
        QTest::newRow("garbled reply") << keyRoot << removable << "CanPowerOff" << "" << "" << "reply"
                                       << QStringList{lookUp} << none << false
                                       << onKey(" was not ejected: UDisks2's answer could not be read");
        QTest::newRow("garbled mount points") << keyRoot << removable << "CanPowerOff" << "" << "" << "mount points"
                                              << QStringList{lookUp} << tools << true << "";
        // The fake knows another mount point, so after the lookup the job turns to the tools.
        QTest::newRow("mount unknown to UDisks2") << "/media/ann/Other" << removable << "CanPowerOff" << "" << "" << ""
                                                  << QStringList{lookUp} << tools << true << "";
        // No service is made, so no call is recorded and only the tools act.
        QTest::newRow("no UDisks2 on the bus")
            << "" << removable << "" << "" << "" << "" << QStringList() << tools << true << "";
    }
    void throughUDisks()
    {
        QFETCH(QString, served);
        QFETCH(int, kind);
        QFETCH(QString, driveProperty);
        QFETCH(QString, refused);
        QFETCH(QString, unanswered);
        QFETCH(QString, garbled);
        QFETCH(QStringList, calls);
        QFETCH(QList<QStringList>, commands);
        QFETCH(bool, ejected);
        QFETCH(QString, failure);
        // An empty address on the private bus means no dbus-daemon could be run for it.
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not installed");
        // Held until the test function ends, so the service stays on the bus for the whole job.
        std::unique_ptr<FakeUDisks> service;
        if (!served.isEmpty()) {
            service = std::make_unique<FakeUDisks>(served, driveProperty);
            // Rows without a refusal insert the empty string as the key.
            service->refusals.insert(refused, refused == QLatin1String("Unmount")
                                                  ? QStringLiteral("Error unmounting /dev/sdc1: target is busy")
                                                  : QStringLiteral("Error powering off drive"));
            service->unanswered << unanswered;
            service->garbled = garbled == QLatin1String("reply");
            if (garbled == QLatin1String("mount points"))
                service->garbleMountPoints();
        }
        ToolRecorder tools;
        // The program's own limit: the bus's answers before the silence and the
        // ticks during it come in time however slow or busy the machine.
        int ticks = 0;
        const EjectResult result = runJob(keyVolume(DriveKind(kind), QStringLiteral("/dev/sdc1")),
                                          EjectChannels{udisksBus, tools.runner(), ejectTimeLimit}, ticks);
        QCOMPARE(service ? service->calls : QStringList(), calls);
        QCOMPARE(tools.commands, commands);
        QCOMPARE(result.ejected, ejected);
        QCOMPARE(result.failure, failure);
        // With a 10 ms ticker, more than two ticks show that the event loop kept running while the
        // service stayed silent.
        if (!unanswered.isEmpty())
            QVERIFY2(ticks > 2, qPrintable(QString::number(ticks)));
    }

    // The real runner starts the tool beside the event loop and reports how it ended.
    void runsTools_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("succeeded");
        // Only this beginning is compared, because the rest of some messages, such as the start
        // failure's reason, comes from the system.
        QTest::addColumn<QString>("failure"); // how the reason begins
        QTest::newRow("succeeds") << "true" << QStringList() << true << "";
        // The tool's two stderr lines are expected joined by one space, with the indent dropped:
        // "umount: /media/x: target is busy.".
        QTest::newRow("says why") << "sh"
                                  << QStringList{QStringLiteral("-c"), QStringLiteral("printf 'umount: /media/x:\\n"
                                                                                      "  target is busy.\\n' >&2; exit 32")}
                                  << false << "umount: /media/x: target is busy.";
        QTest::newRow("says nothing") << "sh" << QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")} << false
                                      << "sh ended with exit code 3";
        QTest::newRow("crashes") << "sh" << QStringList{QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")} << false
                                 << "sh stopped abnormally";
        QTest::newRow("missing") << "kestrava-no-such-tool" << QStringList() << false
                                 << "kestrava-no-such-tool could not be started: ";
    }
    void runsTools()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, succeeded);
        QFETCH(QString, failure);
        std::optional<CommandResult> result;
        // The callback fills result later; QTRY_VERIFY_WITH_TIMEOUT runs the event loop for up to
        // 20 s until it does.
        runTool(program, arguments, [&result](const CommandResult &ended) { result = ended; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        QCOMPARE(result->succeeded, succeeded);
        QCOMPARE(result->errorText.left(failure.size()), failure);
        QCOMPARE(result->errorText.isEmpty(), failure.isEmpty());
    }

    // Volumes of this machine: nothing that is not there or not removable is
    // ejected, and no bus is even opened for them.
    void thisMachine()
    {
        ToolRecorder tools;
        bool opened = false;
        LinuxEjector ejector(EjectChannels{[&opened] {
                                               opened = true;
                                               return noBus();
                                           },
                                           tools.runner()});
        QTemporaryDir scratch;
        QObject context;
        const auto eject = [&](const QString &path) {
            std::optional<EjectResult> outcome;
            // The outcome is read right after ejectVolume returns, so for these volumes the
            // callback must have run before the return.
            ejector.ejectVolume(path, &context, [&outcome](const EjectResult &result) { outcome = result; });
            return outcome;
        };
        const std::optional<EjectResult> missing = eject(scratch.filePath(QStringLiteral("missing")));
        QVERIFY(missing);
        QVERIFY(!missing->ejected);
        // Not ejected and no reason given: a missing path is not a failure to report.
        QCOMPARE(missing->failure, QString());
        const std::optional<VolumeInfo> holder = LinuxVolumes().volumeOf(scratch.path());
        QVERIFY(holder);
        // Checked only when the scratch folder lies on a fixed or network drive, since the folder
        // may also be on some other kind of volume.
        if (holder->kind == DriveKind::Fixed || holder->kind == DriveKind::Network) {
            const std::optional<EjectResult> fixed = eject(scratch.path());
            QVERIFY(fixed);
            QVERIFY(!fixed->ejected);
            QCOMPARE(fixed->failure, QString());
        }
        QVERIFY(!opened);
        QCOMPARE(tools.commands, QList<QStringList>());
    }

private:
    // Private D-Bus used by throughUDisks; an empty address makes that test skip.
    PrivateSystemBus bus;
};

QTEST_GUILESS_MAIN(MediumEjectTest)
#include "tst_mediumEject.moc"
