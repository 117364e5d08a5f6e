#include "platform/workerProcess.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int workerSocketDescriptor = 3;
// How long an ended worker is waited for before it is left to be collected later: half a second.
constexpr int reapTries = 100;
constexpr useconds_t reapPauseMicroseconds = 5000;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The pointers an exec takes, ending in a null one; valid while `texts` is.
std::vector<char *> execList(QList<QByteArray> &texts)
{
    std::vector<char *> list;
    for (QByteArray &text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// This process's environment with the sanitizer's limits for `memoryCap`
// after whatever ASAN_OPTIONS it holds: of an option given twice, the later
// counts.
QList<QByteArray> environmentCappedBySanitizer(quint64 memoryCap)
{
    const QByteArray megabytes = QByteArray::number(memoryCap >> 20);
    QByteArray options = "allocator_may_return_null=1:max_allocation_size_mb=" + megabytes
                         + ":hard_rss_limit_mb=" + megabytes;
    const QByteArray name = "ASAN_OPTIONS=";
    QList<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (entry.startsWith(name))
            options.prepend(entry.mid(name.size()) + ':');
        else
            environment << entry;
    }
    environment << name + options;
    return environment;
}

} // namespace

WorkerProcess::~WorkerProcess()
{
    kill();
}

bool WorkerProcess::start(const QString &program, const QStringList &arguments, quint64 memoryCap)
{
    kill();
    lastEnding = Ending::running;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        failure = systemError("socketpair");
        return false;
    }
    const QByteArray path = program.toLocal8Bit();
    QList<QByteArray> argumentBytes{path};
    for (const QString &argument : arguments)
        argumentBytes << argument.toLocal8Bit();
    const std::vector<char *> argv = execList(argumentBytes);
    QList<QByteArray> environmentBytes;
    if constexpr (memoryCapBySanitizer)
        environmentBytes = environmentCappedBySanitizer(memoryCap);
    const std::vector<char *> envp = execList(environmentBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto 3 clears close-on-exec there; everything above it is closed.
    posix_spawn_file_actions_adddup2(&actions, ends[1], workerSocketDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, workerSocketDescriptor + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program's own signal handlers and mask must not reach the worker.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t started = -1;
    const int spawned = posix_spawn(&started, path.constData(), &actions, &attributes, argv.data(),
                                    memoryCapBySanitizer ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        errno = spawned;
        failure = systemError("posix_spawn");
        return false;
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    pid = started;
    ourEnd = ends[0];
    // Set before the worker is given its first job.
    const rlimit space{memoryCap, memoryCap};
    if (!memoryCapBySanitizer && prlimit(started, RLIMIT_AS, &space, nullptr) != 0) {
        failure = systemError("prlimit");
        kill();
        return false;
    }
    return true;
}

bool WorkerProcess::sendWithDescriptor(const QByteArray &bytes, int descriptor)
{
    if (ourEnd < 0 || bytes.isEmpty())
        return false;
    qint64 sent = 0;
    while (sent < bytes.size()) {
        iovec part{const_cast<char *>(bytes.constData()) + sent, size_t(bytes.size() - sent)};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        if (sent == 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr *header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
        }
        const ssize_t written = sendmsg(ourEnd, &message, MSG_NOSIGNAL);
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Requests are small; a full socket means a worker that stopped reading.
            pollfd writable{ourEnd, POLLOUT, 0};
            if (poll(&writable, 1, 1000) <= 0)
                return false;
            continue;
        }
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

void WorkerProcess::kill()
{
    if (ourEnd >= 0) {
        close(ourEnd);
        ourEnd = -1;
    }
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    // A process inside a read from a failing device dies only once the read
    // ends: it is waited for a moment, then collected later, never waited for
    // without an end.
    int status = 0;
    pid_t collected = 0;
    for (int tries = 0; tries < reapTries; ++tries) {
        collected = waitpid(pid, &status, WNOHANG);
        if (collected != 0 && !(collected < 0 && errno == EINTR))
            break;
        usleep(reapPauseMicroseconds);
    }
    if (collected == pid && WIFEXITED(status)) {
        lastEnding = Ending::exited;
        lastCode = WEXITSTATUS(status);
    } else {
        lastEnding = Ending::signalled;
        lastCode = collected == pid ? WTERMSIG(status) : SIGKILL;
        if (collected != pid)
            lingering.push_back(pid);
    }
    pid = -1;
    // Those that lingered before and have ended since.
    lingering.erase(std::remove_if(lingering.begin(), lingering.end(),
                                   [](pid_t old) { return waitpid(old, nullptr, WNOHANG) != 0; }),
                    lingering.end());
}

void limitThisWorker(pid_t parent)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have gone before the line above.
    if (getppid() != parent)
        _exit(1);
}
