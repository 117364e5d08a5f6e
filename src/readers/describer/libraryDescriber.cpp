/*
 * Runs one library job in the worker process and waits for its answers. describe sends the request
 * together with the file's descriptor, starting a new worker when none is running or the send
 * fails. It then polls the socket in steps of at most eventsEveryMilliseconds, feeding the bytes
 * to the AnswerDecoder, running the window's events and checking Stop. This goes on until the job
 * ends, the time limit per file passes, or the worker stops or misbehaves. Every outcome except
 * ended and notStarted kills the worker, and failed() uses its exit code to tell running out of
 * memory apart from a crash.
 */
#include "readers/describer/libraryDescriber.h"

#include "readers/readerContract.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <unistd.h>

namespace {

// How often the window's events run while the worker works: Stop answers within this.
constexpr int eventsEveryMilliseconds = 50;
// What a damaged file may make a library take before the worker gives up.
constexpr quint64 workerMemoryCap = quint64(512) << 20;

} // namespace

// The clock is passed in and is used only to measure the time limit.
LibraryDescriber::LibraryDescriber(QString workerProgram, int secondsPerFile, Clock limitClock)
    : program(std::move(workerProgram)), timeLimit(secondsPerFile), clock(std::move(limitClock))
{
}

qint64 LibraryDescriber::steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString LibraryDescriber::describerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kestrava-describer");
}

bool LibraryDescriber::startWorker()
{
    // The worker gets this process's id as its one argument and runs under the memory cap.
    return worker.start(program, {QString::number(getpid())}, workerMemoryCap);
}

LibraryDescriber::Outcome LibraryDescriber::describe(const DescriberRequest &request, int descriptor,
                                                     LibraryAnswers &answers, const ExtractionContext &waiting)
{
    const QByteArray frame = encodeRequest(request);
    // A worker that went while idle is replaced before anything is lost.
    if (!worker.isRunning() || !worker.sendWithDescriptor(frame, descriptor)) {
        if (!startWorker())
            return Outcome::notStarted;
        if (!worker.sendWithDescriptor(frame, descriptor))
            return failed();
    }
    // The decoder is reset so no bytes or end left from the last job carry over.
    decoder.reset();
    const qint64 startedAt = clock();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    char bytes[64 * 1024];
    for (;;) {
        // The time left in milliseconds: with timeLimit 10 and 4000 ms already spent, 6000 remain.
        const qint64 left = qint64(timeLimit) * 1000 - (clock() - startedAt);
        if (left <= 0) {
            worker.kill();
            return Outcome::timedOut;
        }
        pollfd readable{worker.socket(), POLLIN, 0};
        // Each poll waits at most 50 ms, so events and Stop are checked often even while the
        // worker is silent.
        const int ready = poll(&readable, 1, int(std::min<qint64>(left, eventsEveryMilliseconds)));
        if (ready < 0 && errno != EINTR)
            return failed();
        if (ready > 0) {
            const ssize_t count = read(worker.socket(), bytes, sizeof bytes);
            // A read of 0 means the worker closed the socket. EAGAIN and EINTR only mean there is
            // nothing to read this time.
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                return failed();
            switch (count > 0 ? decoder.take(bytes, count, answers) : AnswerDecoder::State::waiting) {
            case AnswerDecoder::State::ended:
                return Outcome::ended;
            case AnswerDecoder::State::refused:
                worker.kill();
                return Outcome::refused;
            case AnswerDecoder::State::garbled:
                worker.kill();
                return Outcome::crashed;
            case AnswerDecoder::State::waiting:
                break;
            }
        }
        if (sinceEvents.elapsed() >= eventsEveryMilliseconds) {
            waiting.letEventsRun();
            sinceEvents.start();
        }
        // Stop is checked after every poll, whether or not any bytes arrived.
        if (waiting.stopped()) {
            worker.kill();
            return Outcome::stopped;
        }
    }
}

LibraryDescriber::Outcome LibraryDescriber::failed()
{
    worker.kill();
    // Only a worker that exited with describerOutOfMemoryExit counts as out of memory. Any other
    // ending counts as a crash.
    const bool outOfMemory = worker.ending() == WorkerProcess::Ending::exited
                             && worker.endingCode() == describerOutOfMemoryExit;
    return outOfMemory ? Outcome::outOfMemory : Outcome::crashed;
}
