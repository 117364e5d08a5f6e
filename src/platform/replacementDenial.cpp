/*
 * Predicts the rename's error from the file's owner and from its folder's mode, owner and access
 * for the effective user, without trying the rename.
 */
#include "platform/replacementDenial.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
