#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A FIFO that tells whether anyone opened it for reading. Such an open waits
// for a writer, so a thread keeps trying to open it for writing without
// waiting: that succeeds only while a reader is there, and lets the reader
// go on to an empty read instead of hanging the test.
class WatchedFifo
{
public:
    explicit WatchedFifo(const QString &path);
    ~WatchedFifo();
    WatchedFifo(const WatchedFifo &) = delete;
    WatchedFifo &operator=(const WatchedFifo &) = delete;

    bool made() const { return isMade; }
    bool readerCame() const { return reader.load(); }

private:
    const QByteArray path;
    bool isMade = false;
    std::atomic<bool> reader{false};
    std::atomic<bool> stop{false};
    std::thread watcher;
};
