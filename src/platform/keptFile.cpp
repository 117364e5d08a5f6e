/*
 * Keeps a file before an outside writer replaces it, and puts it back after. The constructor makes
 * a second name for the file and reads its bytes into memory. unchanged compares the file with the
 * second name, then with the held bytes. putBack tries, in order: leaving the file as it is,
 * renaming the second name over it, and rewriting the held bytes. Steps carries the two operations
 * a test may make fail. The destructor removes a second name that putBack did not use up.
 */
#include "platform/keptFile.h"

#include "platform/checkedFileWrite.h"
#include "platform/fileReplacement.h"

#include <QFile>

#include <unistd.h>

namespace {

const KeptFile::Steps &systemSteps()
{
    static const KeptFile::Steps steps;
    return steps;
}

bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool KeptFile::Steps::secondName(const QString &existing, const QString &newName) const
{
    return linkOrCopyFile(existing, newName);
}

// In place: the file there now is not the one kept, and a file beside it
// would need room that a full disk may not have.
bool KeptFile::Steps::overwrite(const QString &path, const QByteArray &bytes) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = writeAll(file, bytes.constData(), bytes.size()) && ::fsync(file.handle()) == 0;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

KeptFile::KeptFile(const QString &file, const QString &secondName, const Steps &keeping)
    : path(file)
    , second(secondName)
    , steps(keeping)
{
    QFile::remove(second);
    existed = QFile::exists(path);
    if (!existed)
        return;
    secondKept = steps.secondName(path, second);
    bytesHeld = readWhole(path, bytes);
}

KeptFile::KeptFile(const QString &file, const QString &secondName)
    : KeptFile(file, secondName, systemSteps())
{
}

KeptFile::~KeptFile()
{
    if (secondKept)
        QFile::remove(second);
}

bool KeptFile::unchanged() const
{
    if (!existed)
        return !QFile::exists(path);
    // While the path and the second name are still one file, nothing replaced it, so no read is
    // needed.
    if (secondKept && sameFile(path, second))
        return true;
    QByteArray now;
    return bytesHeld && readWhole(path, now) && now == bytes;
}

KeptFile::Outcome KeptFile::putBack()
{
    // With no file before, removing whatever the write left gives noneBefore; a file that cannot
    // be removed is lost.
    if (!existed)
        return !QFile::exists(path) || QFile::remove(path) ? Outcome::noneBefore : Outcome::lost;
    if (unchanged())
        return Outcome::kept;
    // The rename uses up the second name, so the destructor must not remove what now stands at the
    // path.
    if (secondKept && replaceFile(second, path)) {
        secondKept = false;
        return Outcome::kept;
    }
    return bytesHeld && steps.overwrite(path, bytes) ? Outcome::kept : Outcome::lost;
}
