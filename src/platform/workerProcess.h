#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/types.h>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRAVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRAVA_ADDRESS_SANITIZER 1
#endif
#endif

// AddressSanitizer reserves terabytes of address space for itself, so its
// builds hold a worker to its memory cap by the sanitizer's own limits: an
// allocation above the cap fails as under a limited address space (but a
// failed `new` ends the worker with the sanitizer's report, not through its
// new handler), and memory in use past the cap ends the worker.
#ifdef KESTRAVA_ADDRESS_SANITIZER
constexpr bool memoryCapBySanitizer = true;
#else
constexpr bool memoryCapBySanitizer = false;
#endif

// A helper program of ours, started with one end of a connected Unix socket
// as its descriptor 3 and no other descriptor but the standard three. The
// program may hang or blow up: it is ended by its process id, never waited
// for without an end.
class WorkerProcess
{
public:
    WorkerProcess() = default;
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess &) = delete;
    WorkerProcess &operator=(const WorkerProcess &) = delete;

    // How the last process ended, once it has.
    enum class Ending { running, exited, signalled };

    // Starts `program` with `arguments`, its memory held to `memoryCap`
    // bytes; false (with the reason in error()) when it cannot be started.
    bool start(const QString &program, const QStringList &arguments, quint64 memoryCap);
    bool isRunning() const { return pid > 0; }
    // Our end of the socket, non-blocking.
    int socket() const { return ourEnd; }
    QString error() const { return failure; }

    // Sends `bytes` with `descriptor` attached to the first of them; false
    // when the worker is gone. Never raises SIGPIPE.
    bool sendWithDescriptor(const QByteArray &bytes, int descriptor);

    // Ends the process at once and collects it, waiting half a second at most;
    // its exit status or signal stays readable.
    void kill();
    Ending ending() const { return lastEnding; }
    // The exit status or the signal number, as ending() says.
    int endingCode() const { return lastCode; }

private:
    pid_t pid = -1;
    std::vector<pid_t> lingering; // killed, but not yet ended
    int ourEnd = -1;
    QString failure;
    Ending lastEnding = Ending::running;
    int lastCode = 0;
};

// For the worker itself: no core dumps, and an end with the process that
// started it.
void limitThisWorker(pid_t parent);
