/*
 * Checks what kind of file a path names with stat before anything reads it, and opens regular
 * files by descriptor. kindReason turns a file mode into a translated sentence, which is empty for
 * a regular file. openRegularFile checks twice, by name and then on the open descriptor, so a file
 * swapped between the two checks is refused.
 */
#include "platform/regularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RegularFile", text);
}

QString kindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISFIFO(mode))
        return tr("it is a named pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return tr("it is a socket, not a regular file");
    if (S_ISDIR(mode))
        return tr("it is a folder, not a regular file");
    return tr("it is not a regular file");
}

} // namespace

QString notRegularFileReason(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return kindReason(status.st_mode);
}

bool openRegularFile(QFile &file, const QString &path, QString &reason)
{
    reason = notRegularFileReason(path);
    if (!reason.isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO put there since the
    // check; it changes nothing for a regular file.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = qt_error_string(errno);
        return false;
    }
    struct stat status {};
    // Checked again on the descriptor, since the name may by now lead elsewhere than at the stat
    // above.
    reason = ::fstat(descriptor, &status) == 0 ? kindReason(status.st_mode) : qt_error_string(errno);
    if (reason.isEmpty() && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    // On failure the descriptor is still this function's and is closed here; only a successful
    // QFile open takes it over.
    if (reason.isEmpty())
        reason = file.errorString();
    ::close(descriptor);
    return false;
}
