#include "platform/specialFileOutput.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSpecial(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

// A write to a pipe whose reader went away raises SIGPIPE, which ends the
// program: it is held back while this lives, and taken when it was raised.
class HeldBrokenPipe
{
public:
    HeldBrokenPipe()
    {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        pendingBefore = pending();
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &previousMask);
    }
    ~HeldBrokenPipe()
    {
        if (!pendingBefore && pending()) {
            const timespec noWait{};
            sigtimedwait(&pipeOnly, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    HeldBrokenPipe(const HeldBrokenPipe &) = delete;
    HeldBrokenPipe &operator=(const HeldBrokenPipe &) = delete;

private:
    static bool pending()
    {
        sigset_t set;
        return sigpending(&set) == 0 && sigismember(&set, SIGPIPE) == 1;
    }

    sigset_t pipeOnly;
    sigset_t previousMask;
    bool pendingBefore = false;
};

} // namespace

SpecialFileOutput::SpecialFileOutput(std::chrono::milliseconds limit)
    : stallLimit(limit)
{
}

SpecialFileOutput::~SpecialFileOutput()
{
    close();
}

bool SpecialFileOutput::openForWriting(const QString &path)
{
    close();
    // Not waiting for a reader: a pipe without one fails at once with ENXIO.
    descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int failure = errno;
        struct stat status {};
        const bool fifo = ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
        setErrorString(failure == ENXIO && fifo ? QCoreApplication::translate("SpecialFileOutput", "nobody reads the named pipe (FIFO)") : qt_error_string(failure));
        return false;
    }
    // What was opened counts, whatever the name leads to by now.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !isSpecial(status.st_mode)) {
        ::close(descriptor);
        descriptor = -1;
        setErrorString(QCoreApplication::translate("SpecialFileOutput", "it is no longer a named pipe or a device"));
        return false;
    }
    blockDevice = S_ISBLK(status.st_mode);
    written = 0;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void SpecialFileOutput::close()
{
    if (descriptor < 0)
        return;
    QIODevice::close();
    ::close(descriptor);
    descriptor = -1;
}

bool SpecialFileOutput::sync()
{
    // Pipes and character devices keep nothing to put on a disk.
    if (!blockDevice || ::fsync(descriptor) == 0)
        return true;
    setErrorString(qt_error_string(errno));
    return false;
}

qint64 SpecialFileOutput::readData(char *, qint64)
{
    return -1;
}

qint64 SpecialFileOutput::writeData(const char *data, qint64 count)
{
    const HeldBrokenPipe held;
    for (;;) {
        const ssize_t done = ::write(descriptor, data, size_t(count));
        if (done >= 0) {
            written += done;
            return done;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            setErrorString(errno == EPIPE ? QCoreApplication::translate("SpecialFileOutput", "the reader closed the named pipe before all was written")
                                          : qt_error_string(errno));
            return -1;
        }
        if (!waitForReader())
            return -1;
    }
}

// True once the reader took bytes, or went away (which the next write tells);
// false, with the reason set, when it took none within the limit or the
// writer stopped.
bool SpecialFileOutput::waitForReader()
{
    using namespace std::chrono;
    // Short slices, so that the writer is asked often whether to go on.
    constexpr milliseconds slice(100);
    const auto start = steady_clock::now();
    pollfd watched{descriptor, POLLOUT, 0};
    for (;;) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start);
        const int ready = ::poll(&watched, 1, int(std::clamp(stallLimit - waited, milliseconds(0), slice).count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR) {
            setErrorString(qt_error_string(errno));
            return false;
        }
        if (whileWaiting && !whileWaiting(written)) {
            setErrorString(writeStoppedReason());
            return false;
        }
        if (steady_clock::now() - start >= stallLimit) {
            setErrorString(QCoreApplication::translate("SpecialFileOutput", "nothing was read from it for %1 seconds").arg(stallLimit.count() / 1000.0));
            return false;
        }
    }
}
