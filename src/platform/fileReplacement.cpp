#include "platform/fileReplacement.h"

#include "platform/checkedFileWrite.h"

#include <QFile>

#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool linkOrCopyFile(const QString &existing, const QString &newName)
{
    if (::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD, QFile::encodeName(newName).constData(),
                 AT_SYMLINK_FOLLOW)
        == 0)
        return true;
    struct stat status {};
    if (::lstat(QFile::encodeName(newName).constData(), &status) == 0)
        return false;
    // A copy is checked to the last byte, so that one cut short by a full
    // disk is no second name of the file. Its file takes the new name only
    // when whole: a copy that was killed leaves a temporary file named after
    // the new name, as a save does, rather than one of some other name.
    QFile in(existing);
    CheckedFileWrite out(newName);
    if (!in.open(QIODevice::ReadOnly) || !out.open())
        return false;
    out.setPermissions(in.permissions());
    std::vector<char> block(1 << 20);
    qint64 got = 0;
    while ((got = in.read(block.data(), qint64(block.size()))) > 0) {
        if (!out.write(block.data(), got))
            return false;
    }
    return got == 0 && out.finish();
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
