/*
 * Measures one benchmark step. The constructor records each thread's ticks and the process's
 * rusage time, starts a wall timer, and starts a sampler thread that rereads /proc/self/task every
 * 5 ms. stop fixes the wall time, removes the sampler's own processor time from the process total,
 * and counts the threads whose ticks grew. summary formats these figures.
 */
#include "stepFigures.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

qint64 milliseconds(const timeval &time)
{
    // Both parts are truncated to milliseconds: 2 s and 1999 µs give 2001.
    return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000;
}

qint64 processorMsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// User plus system clock ticks of each thread of this process.
std::map<int, qint64> threadTicks()
{
    std::map<int, qint64> ticks;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return ticks;
    while (const dirent *entry = readdir(tasks)) {
        // This skips "." and "..", leaving the numeric thread ids.
        if (entry->d_name[0] == '.')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
        FILE *stat = std::fopen(path, "r");
        if (!stat)
            continue;
        char line[1024] = {};
        // At most 1023 bytes are read, so the zeroed last byte always ends the string for strrchr.
        const size_t length = std::fread(line, 1, sizeof line - 1, stat);
        std::fclose(stat);
        // The command name may hold spaces: the fields after it follow the last ')'.
        const char *end = std::strrchr(line, ')');
        if (length == 0 || !end)
            continue;
        unsigned long user = 0;
        unsigned long system = 0;
        // After ')': state, then fields 4 to 13, then utime (14) and stime (15).
        if (std::sscanf(end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) == 2)
            ticks[std::atoi(entry->d_name)] = qint64(user + system);
    }
    closedir(tasks);
    return ticks;
}

} // namespace

StepFigures::StepFigures()
{
    ticksAtStart = threadTicks();
    processorAtStart = processorMsOf(RUSAGE_SELF);
    timer.start();
    sampler = std::thread([this] {
        // The sampler's own thread id lets it remove itself from ticksSeen; otherwise it would
        // count as a working thread.
        const int self = int(syscall(SYS_gettid));
        while (running) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last sample after running turns false catches the ticks gained since the previous 5
        // ms pass.
        sample();
        const std::lock_guard<std::mutex> guard(seenLock);
        ticksSeen.erase(self);
        // This is set before the thread ends, and the join in stop makes it visible to the
        // subtraction there.
        samplerMs = processorMsOf(RUSAGE_THREAD);
    });
}

StepFigures::~StepFigures()
{
    stop();
}

void StepFigures::sample()
{
    const std::map<int, qint64> now = threadTicks();
    const std::lock_guard<std::mutex> guard(seenLock);
    for (const auto &[thread, ticks] : now)
        ticksSeen[thread] = ticks;
}

void StepFigures::stop()
{
    // A second call, such as the destructor after an explicit stop, returns here and leaves the
    // figures as they were.
    if (!sampler.joinable())
        return;
    // The wall time is read before the join, so shutting down the sampler is not counted.
    wall = timer.elapsed();
    running = false;
    sampler.join();
    processor = processorMsOf(RUSAGE_SELF) - processorAtStart - samplerMs;
    working = 0;
    for (const auto &[thread, ticks] : ticksSeen) {
        const auto before = ticksAtStart.find(thread);
        // A thread absent at the start is compared with 0, so a thread created during the step
        // counts once it has any tick.
        if (ticks > (before == ticksAtStart.end() ? 0 : before->second))
            ++working;
    }
}

QString StepFigures::summary() const
{
    // For example, 800 ms of processor time over 200 ms of wall time gives 4.0 cores busy.
    const double busy = wall > 0 ? double(processor) / double(wall) : 0.0;
    return QStringLiteral("processor %1 ms, %2 cores busy on average, %3 thread(s) working")
        .arg(processor)
        .arg(busy, 0, 'f', 1)
        .arg(working);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readLine().split(' ');
    // The first three fields are the 1, 5 and 15 minute averages; a shorter line gives "unknown".
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2])
                              : QStringLiteral("unknown");
}
