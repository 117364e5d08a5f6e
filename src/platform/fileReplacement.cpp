#include "platform/fileReplacement.h"

#include "platform/checkedFileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

int replacementDenial(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat file {};
    struct stat folderStatus {};
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0 || ::stat(folder.constData(), &folderStatus) != 0
        || ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return EACCES;
    const uid_t user = ::geteuid();
    const bool mayReplace = (folderStatus.st_mode & S_ISVTX) == 0 || user == 0 || file.st_uid == user
        || folderStatus.st_uid == user;
    return mayReplace ? 0 : EPERM;
}
