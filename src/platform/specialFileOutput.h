#pragma once

#include "platform/writeProgress.h"

#include <QIODevice>
#include <QString>

#include <chrono>

// Output to a named pipe (FIFO) or a device named as the file to save to.
// Such a file is written itself: a file put in its place would take away the
// pipe or the device. Nothing waits forever: a pipe nobody reads is refused
// when opened, and a reader that takes no bytes for `stallLimit` ends the
// write. While it waits for the reader, the one who writes is asked about
// every 100 ms whether to go on, so that a window can paint and be stopped.
// A reader that goes away is a failed write, not a signal that ends the
// program.
class SpecialFileOutput : public QIODevice
{
public:
    explicit SpecialFileOutput(std::chrono::milliseconds stallLimit = std::chrono::seconds(10));
    ~SpecialFileOutput() override;

    // Opens `path` for writing when it is a FIFO or a device; false, with
    // the reason in errorString(), otherwise.
    [[nodiscard]] bool openForWriting(const QString &path);
    void close() override;
    bool isSequential() const override { return true; }
    // Puts what was written on the disk where the target is a disk; false on failure.
    [[nodiscard]] bool sync();
    // Whether any byte went out: what went to a pipe or a device cannot be taken back.
    bool anyWritten() const { return written > 0; }
    // Asked with the bytes written so far while the reader takes none; false
    // from it ends the write.
    void setWhileWaiting(WriteProgress progress) { whileWaiting = std::move(progress); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 count) override;

private:
    bool waitForReader();

    std::chrono::milliseconds stallLimit;
    WriteProgress whileWaiting;
    int descriptor = -1;
    bool blockDevice = false;
    qint64 written = 0;
};
