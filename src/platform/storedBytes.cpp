/*
 * Reads the whole file at a path into StoredBytes and sorts the outcome: a missing path, a device,
 * another file that is not regular, a file read, or a file that could not be read, with the
 * reason.
 */
#include "platform/storedBytes.h"

#include "platform/regularFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

StoredBytes readStoredBytes(const QString &path)
{
    StoredBytes stored;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // A missing file keeps the default kind and no reason; any other stat failure is
        // unreadable.
        if (errno != ENOENT) {
            stored.kind = StoredBytes::Kind::unreadable;
            stored.reason = qt_error_string(errno);
        }
        return stored;
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        stored.kind = StoredBytes::Kind::device;
        return stored;
    }
    if (!S_ISREG(status.st_mode)) {
        stored.kind = StoredBytes::Kind::unusable;
        stored.reason = notRegularFileReason(path);
        return stored;
    }
    QFile file;
    if (openRegularFile(file, path, stored.reason)) {
        stored.bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            stored.kind = StoredBytes::Kind::file;
            return stored;
        }
        stored.reason = file.errorString();
        stored.bytes.clear();
    }
    // Gone since the look at it: there is nothing stored.
    if (!QFile::exists(path)) {
        stored.reason.clear();
        return stored;
    }
    // When the file is still there but was not read, a path that turned into something other than
    // a regular file since the stat is unusable; otherwise it is unreadable, with the reason from
    // the open or the read.
    stored.kind = notRegularFileReason(path).isEmpty() ? StoredBytes::Kind::unreadable : StoredBytes::Kind::unusable;
    return stored;
}
