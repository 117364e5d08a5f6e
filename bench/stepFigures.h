#pragma once

#include <QString>

#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

// What one step of a benchmark cost: wall time, the processor time of the
// whole process (getrusage: user and system, every thread) and the number of
// threads that did work, that is ran for at least one clock tick (10 ms), seen
// by a sampler reading /proc/self/task every few milliseconds. The sampler's
// own processor time is left out.
class StepFigures
{
public:
    StepFigures();
    ~StepFigures();
    StepFigures(const StepFigures &) = delete;
    StepFigures &operator=(const StepFigures &) = delete;

    // Ends the step: the figures below are then fixed.
    void stop();

    qint64 wallMs() const { return wall; }
    qint64 processorMs() const { return processor; }
    int workingThreads() const { return working; }

    // "processor 812 ms, 3.9 cores busy on average, 8 thread(s) working"
    QString summary() const;

private:
    void sample();

    QElapsedTimer timer;
    qint64 processorAtStart = 0;
    std::map<int, qint64> ticksAtStart; // by thread id
    std::map<int, qint64> ticksSeen;
    std::mutex seenLock;
    std::atomic<bool> running{true};
    std::atomic<qint64> samplerMs{0};
    std::thread sampler;
    qint64 wall = 0;
    qint64 processor = 0;
    int working = 0;
};

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg says.
QString loadAverage();
