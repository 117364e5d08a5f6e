#include "platform/checkedFileWrite.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CheckedFileWrite::CheckedFileWrite(const QString &path, Mode writeMode)
    : mode(writeMode)
    , replacement(path)
    , appended(path)
{
}

CheckedFileWrite::~CheckedFileWrite()
{
    if (!finished)
        abandon();
}

bool CheckedFileWrite::open()
{
    // Without Qt's own buffer every write reaches the system at once, and its failure shows in its result.
    if (mode == Mode::replace)
        return replacement.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || fail();
    if (!appended.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail();
    sizeBefore = appended.size();
    return true;
}

bool CheckedFileWrite::write(const char *data, qint64 count)
{
    return writeAll(device(), data, count) || fail();
}

bool CheckedFileWrite::finish()
{
    QFileDevice &file = device();
    if (!file.isOpen())
        return false;
    if (!file.flush())
        return fail();
    // A file system may say only now that the bytes did not fit.
    if (::fsync(file.handle()) != 0)
        return fail(errno);
    if (mode == Mode::replace) {
        if (!replacement.commit())
            return fail();
    } else {
        appended.close();
        if (appended.error() != QFileDevice::NoError)
            return fail();
    }
    finished = true;
    return true;
}

void CheckedFileWrite::abandon()
{
    finished = true;
    if (mode == Mode::replace) {
        replacement.cancelWriting();
        // Committing a cancelled write removes what was written.
        if (replacement.isOpen())
            replacement.commit();
    } else if (appended.isOpen()) {
        if (!appended.isSequential())
            appended.resize(sizeBefore);
        appended.close();
    }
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
