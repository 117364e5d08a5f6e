/*
 * Ejects one volume without blocking the event loop. It first asks UDisks2 for its managed
 * objects, then tells it to unmount the matching filesystem and to eject or power off the drive.
 * When the bus is not connected, UDisks2 is unknown, or the mount is not one it manages, the
 * umount and eject tools run instead. Each step sets `step` and `waitingFor`, and the failure
 * message names them. One deadline covers the whole job, and finish runs once before the job
 * deletes itself.
 */
#include "platform/ejectJob.h"

#include "platform/platformText.h"
#include "platform/udisks.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

EjectJob::EjectJob(const VolumeInfo &medium, EjectChannels through)
    : volume(medium), channels(std::move(through)), bus(QString())
{
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, &EjectJob::timedOut);
}

void EjectJob::start()
{
    // Other kinds of drive end at once with a default result, and nothing is tried.
    if (volume.kind != DriveKind::Removable && volume.kind != DriveKind::Optical) {
        finish({});
        return;
    }
    if (!volume.device.startsWith(QLatin1String("/dev/"))) {
        finish({false, platformText("%1 was not ejected: \"%2\" is not a device").arg(volume.rootPath, volume.device)});
        return;
    }
    // `deadline` bounds each D-Bus call's own timeout, while `limit` fails the job when the whole
    // time is spent, even if a tool never answers.
    deadline.setRemainingTime(channels.timeLimit);
    limit.start(channels.timeLimit);
    bus = channels.openBus();
    if (bus.isConnected())
        lookUp();
    else
        useTools();
}

void EjectJob::lookUp()
{
    registerUDisksTypes();
    callUDisks(Step::LookUp, udisks::objectsPath, udisks::objectManager, QStringLiteral("GetManagedObjects"),
               [this](const QDBusPendingCall &call) {
                   const QDBusPendingReply<ManagedObjects> objects = call;
                   if (objects.isError()) {
                       udisksFailed(objects.error());
                       return;
                   }
                   // A mount UDisks2 does not manage is left to the tools.
                   const std::optional<MountedBlock> block = findMountedBlock(objects.value(), volume.rootPath);
                   if (block)
                       unmount(*block);
                   else
                       useTools();
               });
}

void EjectJob::unmount(const MountedBlock &block)
{
    callUDisks(Step::Unmount, block.filesystem.path(), udisks::filesystem, QStringLiteral("Unmount"),
               [this, block](const QDBusPendingCall &) { release(block); });
}

void EjectJob::release(const MountedBlock &block)
{
    if (block.release == DriveRelease::None) {
        step = Step::Release;
        fail(platformText("the drive can be neither ejected nor powered off"));
        return;
    }
    const QString method = block.release == DriveRelease::Eject ? QStringLiteral("Eject") : QStringLiteral("PowerOff");
    callUDisks(Step::Release, block.drive.path(), udisks::drive, method,
               [this](const QDBusPendingCall &) { finish({true, QString()}); });
}

void EjectJob::callUDisks(Step nextStep, const QString &path, const QString &interface, const QString &method,
                          const std::function<void(const QDBusPendingCall &)> &answered)
{
    step = nextStep;
    waitingFor = QStringLiteral("UDisks2");
    QDBusMessage message = QDBusMessage::createMethodCall(udisks::service, path, interface, method);
    if (nextStep != Step::LookUp)
        message << udisksOptions();
    // Each call gets only what remains of the job's time, at least 1 ms: with 3000 ms spent of
    // 10000, it waits 7000 ms.
    const int remaining = int(std::max<qint64>(deadline.remainingTime(), 1));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, remaining), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answered] {
        watcher->deleteLater();
        // An answer that arrives after finish, for example after the timer fired, is dropped.
        if (over)
            return;
        if (watcher->isError())
            udisksFailed(watcher->error());
        else
            answered(*watcher);
    });
}

void EjectJob::udisksFailed(const QDBusError &error)
{
    // Only at the first call does an absent service hand the job to the tools; once UDisks2 has
    // answered, losing it is a failure.
    if (step == Step::LookUp && error.type() == QDBusError::ServiceUnknown) {
        useTools();
        return;
    }
    // A bus timeout is reported just as the job's own time limit is.
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
        timedOut();
        return;
    }
    if (error.type() == QDBusError::InvalidSignature) {
        fail(platformText("UDisks2's answer could not be read"));
        return;
    }
    fail(oneLineReason(error.message().isEmpty() ? error.name() : error.message()));
}

void EjectJob::useTools()
{
    // Neither step is forced: a busy volume stays mounted and in its drive.
    runTool(Step::Unmount, QStringLiteral("umount"), {volume.rootPath}, [this] {
        runTool(Step::Release, QStringLiteral("eject"), {volume.device}, [this] { finish({true, QString()}); });
    });
}

void EjectJob::runTool(Step nextStep, const QString &program, const QStringList &arguments,
                       const std::function<void()> &next)
{
    step = nextStep;
    waitingFor = program;
    // A tool that answers after the limit finds the job over, or gone.
    QPointer<EjectJob> job(this);
    // `next` is captured by value, so it outlives this call until the tool answers.
    channels.runTool(program, arguments, [job, next](const CommandResult &result) {
        if (!job || job->over)
            return;
        if (result.succeeded)
            next();
        else
            job->fail(result.errorText);
    });
}

void EjectJob::timedOut()
{
    // The limit is shown in seconds: 10000 ms gives "10".
    fail(platformText("%1 gave no answer within %2 s")
             .arg(waitingFor, QString::number(double(channels.timeLimit.count()) / 1000.0)));
}

void EjectJob::fail(const QString &why)
{
    // The message tells how far the eject got: before unmounting, while unmounting, or with the
    // volume unmounted but still in its drive.
    switch (step) {
    case Step::LookUp:
        finish({false, platformText("%1 was not ejected: %2").arg(volume.rootPath, why)});
        break;
    case Step::Unmount:
        finish({false, platformText("%1 was not ejected: unmounting failed: %2").arg(volume.rootPath, why)});
        break;
    case Step::Release:
        finish({false, platformText("%1 was unmounted but not ejected: %2").arg(volume.rootPath, why)});
        break;
    }
}

void EjectJob::finish(const EjectResult &result)
{
    // A late answer or timer after the end changes nothing, so `finished` is emitted once.
    if (over)
        return;
    over = true;
    limit.stop();
    emit finished(result);
    // The job is deleted later rather than at once, since finish may run inside one of its own
    // callbacks or before start returns.
    deleteLater();
}
