#include "platform/checkedFileWrite.h"

#include "platform/fileReplacement.h"
#include "platform/regularFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CheckedFileWrite::CheckedFileWrite(const QString &target, Mode writeMode)
    : path(target)
    , way(writeMode == Mode::replace ? Way::replacement : Way::appended)
    , replacement(target)
    , overwritten(target)
    , appended(target)
{
}

CheckedFileWrite::~CheckedFileWrite()
{
    if (!finished)
        abandon();
}

void CheckedFileWrite::setProgress(WriteProgress told)
{
    progress = std::move(told);
    special.setWhileWaiting(progress);
}

bool CheckedFileWrite::open()
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISBLK(status.st_mode)) {
            error = notRegularFileReason(path);
            return fail();
        }
        way = Way::special;
        return special.openForWriting(path) || fail();
    }
    // Without Qt's own buffer every write reaches the system at once, and its failure shows in its result.
    if (way == Way::replacement && directWriteFallback && mayOnlyOverwrite()) {
        way = Way::overwritten;
        // Not created: in a shared folder the system may refuse to create
        // over another user's file what it lets the user open.
        return overwritten.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly
                                | QIODevice::Unbuffered)
            || fail();
    }
    if (way == Way::replacement)
        return replacement.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || fail();
    if (!appended.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail();
    sizeBefore = appended.size();
    return true;
}

bool CheckedFileWrite::write(const char *data, qint64 count)
{
    // Pieces, so that one large write tells its progress too.
    constexpr qint64 pieceSize = 65536;
    while (count > 0) {
        const qint64 written = device().write(data, std::min(count, pieceSize));
        if (written <= 0)
            return fail();
        data += written;
        count -= written;
        bytesWritten += written;
        if (progress && !progress(bytesWritten)) {
            error = writeStoppedReason();
            return fail();
        }
    }
    return true;
}

bool CheckedFileWrite::finish()
{
    if (finished || !device().isOpen())
        return false;
    if (way == Way::special) {
        if (!special.sync())
            return fail();
        special.close();
        finished = true;
        return true;
    }
    auto &file = static_cast<QFileDevice &>(device());
    if (!file.flush())
        return fail();
    // A file system may say only now that the bytes did not fit.
    if (::fsync(file.handle()) != 0)
        return fail(errno);
    if (way == Way::replacement) {
        if (!replacement.commit())
            return fail();
    } else {
        file.close();
        if (file.error() != QFileDevice::NoError)
            return fail();
    }
    finished = true;
    return true;
}

void CheckedFileWrite::abandon()
{
    if (finished)
        return;
    finished = true;
    switch (way) {
    case Way::replacement:
        replacement.cancelWriting();
        // Committing a cancelled write removes what was written beside the target.
        if (replacement.isOpen())
            replacement.commit();
        break;
    case Way::overwritten:
        // Opening it emptied it.
        cut = overwritten.isOpen();
        overwritten.close();
        break;
    case Way::appended:
        if (appended.isOpen()) {
            cut = !appended.resize(sizeBefore);
            appended.close();
        }
        break;
    case Way::special:
        cut = special.anyWritten();
        special.close();
        break;
    }
}

QIODevice &CheckedFileWrite::device()
{
    switch (way) {
    case Way::replacement:
        return replacement;
    case Way::overwritten:
        return overwritten;
    case Way::appended:
        return appended;
    case Way::special:
        break;
    }
    return special;
}

bool CheckedFileWrite::fail()
{
    if (error.isEmpty())
        error = device().errorString();
    abandon();
    return false;
}

bool CheckedFileWrite::fail(int errorNumber)
{
    error = QString::fromLocal8Bit(std::strerror(errorNumber));
    return fail();
}

// An existing file the user may write, where no other file may take its place.
bool CheckedFileWrite::mayOnlyOverwrite() const
{
    const QFileInfo target(path);
    return target.isFile() && target.isWritable() && replacementDenial(target.canonicalFilePath()) != 0;
}

bool writeAll(QIODevice &device, const char *data, qint64 count)
{
    while (count > 0) {
        const qint64 written = device.write(data, count);
        if (written <= 0)
            return false;
        data += written;
        count -= written;
    }
    return true;
}
