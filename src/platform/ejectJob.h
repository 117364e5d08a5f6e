#pragma once

#include "platform/mediumEjector.h"
#include "platform/toolRun.h"
#include "platform/volumeServices.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

class QDBusError;
class QDBusPendingCall;
struct MountedBlock;

// A hung drive or tool may hold the medium no longer than this.
constexpr std::chrono::milliseconds ejectTimeLimit{10000};

// Where an eject goes: to UDisks2 on the bus that `openBus` gives, and to the
// umount and eject tools through `runTool` when UDisks2 is not there; all of
// it within `timeLimit`.
struct EjectChannels
{
    std::function<QDBusConnection()> openBus;
    CommandRunner runTool;
    std::chrono::milliseconds timeLimit = ejectTimeLimit;
};

// One medium's way out, step by step without blocking the event loop: never
// forced, and only removable and optical media on a device.
class EjectJob : public QObject
{
    Q_OBJECT

public:
    EjectJob(const VolumeInfo &medium, EjectChannels through);

    // Emits `finished` once, perhaps before it returns; the job then deletes itself.
    void start();

signals:
    void finished(const EjectResult &result);

private:
    enum class Step { LookUp, Unmount, Release };

    void lookUp();
    void unmount(const MountedBlock &block);
    void release(const MountedBlock &block);
    void callUDisks(Step step, const QString &path, const QString &interface, const QString &method,
                    const std::function<void(const QDBusPendingCall &)> &answered);
    void udisksFailed(const QDBusError &error);
    void useTools();
    void runTool(Step step, const QString &program, const QStringList &arguments, const std::function<void()> &next);
    void timedOut();
    void fail(const QString &why);
    void finish(const EjectResult &result);

    VolumeInfo volume;
    EjectChannels channels;
    QDBusConnection bus;
    QDeadlineTimer deadline;
    QTimer limit;
    Step step = Step::LookUp;
    QString waitingFor; // UDisks2, or the tool that runs
    bool over = false;
};
