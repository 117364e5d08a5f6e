#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// Pipes and device nodes made in a test's own folder, never the system's.

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A character device node such as the system's /dev/null (1, 3) or /dev/full
// (1, 7). Making one needs root; a folder on a file system mounted without
// devices keeps them closed. Empty when usable, else why not, for QSKIP.
inline QByteArray makeCharacterDevice(const QString &path, unsigned int major, unsigned int minor)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mknod(name.constData(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return QByteArray("device nodes cannot be made here: ") + qt_error_string(errno).toUtf8();
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return QByteArray("device nodes cannot be opened here: ") + qt_error_string(errno).toUtf8();
    ::close(descriptor);
    return QByteArray();
}

// Whether `path` is still a node of this kind (and device number), not a file put in its place.
inline bool isNode(const QString &path, mode_t kind, dev_t device = 0)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_IFMT) == kind
        && (kind != S_IFCHR || status.st_rdev == device);
}

// The two targets a save must leave as they are: a FIFO, and a device node
// standing for the system's /dev/null.
enum class SpecialFile { fifo, nullDevice };

// Empty when made and usable, else why not, for QSKIP.
inline QByteArray makeSpecialFile(const QString &path, SpecialFile kind)
{
    if (kind == SpecialFile::nullDevice)
        return makeCharacterDevice(path, 1, 3);
    return makeFifo(path) ? QByteArray() : QByteArray("no FIFO can be made here");
}

inline bool isSpecialFile(const QString &path, SpecialFile kind)
{
    return kind == SpecialFile::fifo ? isNode(path, S_IFIFO) : isNode(path, S_IFCHR, makedev(1, 3));
}
Q_DECLARE_METATYPE(SpecialFile)

// The reading end of a FIFO, there before the writer comes. What was written
// is read by a thread of its own, so that a writer of more than a pipe holds
// is not left waiting.
class FifoReader
{
public:
    explicit FifoReader(const QString &path)
        : descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~FifoReader()
    {
        leaving.store(true);
        if (reader.joinable())
            reader.join();
        closeNow();
    }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    bool isOpen() const { return descriptor >= 0; }
    // Reads from the first byte written until the writer closes the FIFO; a
    // slow reader takes `piece` bytes at a time with a pause after each.
    void startReading(size_t piece = 65536, std::chrono::milliseconds pause = {})
    {
        reader = std::thread([this, piece, pause] {
            // Before a writer came, a read would take the empty pipe for the end.
            pollfd written{descriptor, POLLIN, 0};
            while (!leaving.load() && ::poll(&written, 1, 20) == 0) {
            }
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            char buffer[65536];
            ssize_t count = 0;
            while ((count = ::read(descriptor, buffer, std::min(piece, sizeof buffer))) > 0) {
                received.append(buffer, int(count));
                std::this_thread::sleep_for(pause);
            }
        });
    }
    // All that was written: read by the thread, or, without it, what the
    // pipe holds once the writer has gone.
    QByteArray bytes()
    {
        if (reader.joinable()) {
            reader.join();
            return received;
        }
        char buffer[65536];
        ssize_t count = 0;
        while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
            received.append(buffer, int(count));
        return received;
    }
    void closeNow()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

private:
    int descriptor;
    std::atomic<bool> leaving{false};
    std::thread reader;
    QByteArray received;
};

// Every name in `folder`, pipes and device nodes among them: a save that put
// a file in place of its target, or left a temporary one, shows here.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}
