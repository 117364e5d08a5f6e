/*
 * Creates the FIFO and starts the polling thread only when mkfifo succeeded; the destructor raises
 * stop first, then joins the thread and unlinks the FIFO, and only when it was made.
 */
#include "watchedFifo.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WatchedFifo::WatchedFifo(const QString &fifoPath)
    : path(QFile::encodeName(fifoPath))
{
    isMade = mkfifo(path.constData(), 0600) == 0;
    if (!isMade)
        return;
    watcher = std::thread([this] {
        while (!stop.load()) {
            // Because of O_NONBLOCK, this open fails at once when no reader is there instead of
            // blocking.
            const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                reader.store(true);
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

WatchedFifo::~WatchedFifo()
{
    stop.store(true);
    if (!isMade)
        return;
    watcher.join();
    ::unlink(path.constData());
}
