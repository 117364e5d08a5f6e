/*
 * Captures a path's stat fields, so that two stamps compare equal only when the path leads to the
 * same node in the same state.
 */
#include "platform/fileStamp.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // A missing file and a file that stat cannot reach give different stamps, and the errno
        // kept with them tells one failure from another.
        stamp.fields[0] = errno == ENOENT ? absent : unreachable;
        stamp.fields[1] = errno;
        return stamp;
    }
    const bool regular = S_ISREG(status.st_mode);
    stamp.fields = {present,
                    qint64(status.st_dev),
                    qint64(status.st_ino),
                    qint64(status.st_mode),
                    qint64(status.st_rdev),
                    regular ? qint64(status.st_size) : 0,
                    regular ? qint64(status.st_mtim.tv_sec) : 0,
                    regular ? qint64(status.st_mtim.tv_nsec) : 0,
                    regular ? qint64(status.st_ctim.tv_sec) : 0,
                    regular ? qint64(status.st_ctim.tv_nsec) : 0};
    return stamp;
}
