/*
 * Runs the worker's loop. nextRequest uses recvmsg to read a request's 4-byte length together with
 * the file descriptor sent alongside it as SCM_RIGHTS, then reads the rest of the frame with
 * readExactly. runDescriberWorker decodes the request, opens the descriptor as a QFile, runs the
 * job through the runner, and streams the answers back with writeAll. It exits with 0 when the
 * program closes the socket or goes, and with 2 on bad arguments or a bad request.
 */
#include "readers/describer/describerWorker.h"

#include "catalog/catalogFile/byteStreams.h"
#include "platform/workerProcess.h"
#include "readers/describer/describerProtocol.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <new>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The program's socket is inherited as descriptor 3.
constexpr int programSocket = 3;
// Readers take headers and directories, as in the program.
constexpr int readerBufferSize = 8192;

bool readExactly(char *into, size_t count)
{
    while (count > 0) {
        // Reads are retried after EINTR. An end of stream or an error before count bytes have
        // arrived gives false.
        const ssize_t got = read(programSocket, into, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        count -= size_t(got);
    }
    return true;
}

bool writeAll(const QByteArray &bytes)
{
    const char *at = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = write(programSocket, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= size_t(written);
    }
    return true;
}

// The next request and the descriptor that came with it; false when the
// program has gone or said something that is not a request.
bool nextRequest(QByteArray &frame, int &descriptor)
{
    descriptor = -1;
    char length[4];
    iovec part{length, sizeof length};
    // The control buffer has room for one int descriptor and is aligned for cmsghdr.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = recvmsg(programSocket, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
    while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof length))
        return false;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        // Only SCM_RIGHTS messages carrying exactly one int are taken. When several match, the
        // last one wins.
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS
            && header->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    }
    const quint32 size = qFromLittleEndian<quint32>(length);
    if (descriptor < 0 || size == 0 || size > largestDescriberFrame)
        return false;
    // The frame keeps its length field because decodeRequest checks that field against the frame's
    // size.
    frame = QByteArray(length, sizeof length);
    frame.resize(int(sizeof length + size));
    return readExactly(frame.data() + sizeof length, size);
}

} // namespace

int runDescriberWorker(int argc, char *argv[], const LibraryJobRunner &run)
{
    if (argc != 2)
        return 2;
    // argv[1] is the program's process id, which is handed to limitThisWorker.
    limitThisWorker(pid_t(QByteArray(argv[1]).toLongLong()));
    // When memory runs out, the worker exits at once with the status that the program reads as out
    // of memory.
    std::set_new_handler([] { _exit(describerOutOfMemoryExit); });
    // With SIGPIPE ignored, writing to a closed socket returns an error, and writeAll gives false
    // instead of the process dying.
    std::signal(SIGPIPE, SIG_IGN);
    // The locale the program runs in: the libraries read names through it.
    std::setlocale(LC_ALL, "");
    QByteArray frame;
    int descriptor = -1;
    while (nextRequest(frame, descriptor)) {
        const std::optional<DescriberRequest> request = decodeRequest(frame);
        QFile file;
        // AutoCloseHandle makes each loop's QFile close its descriptor when the QFile goes out of
        // scope.
        if (!request || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            close(descriptor);
            return 2;
        }
        InputStream in(&file, readerBufferSize);
        AnswerEncoder answers(writeAll);
        const LibraryEnd end = run(request->job, LibraryFile{in, descriptor, request->namedPath}, answers);
        // A failed end means the program is gone, so the worker stops quietly.
        if (!answers.end(end))
            return 0;
    }
    // A descriptor can still be open here only when a request came with one and was then refused.
    if (descriptor >= 0)
        close(descriptor);
    return 0;
}
