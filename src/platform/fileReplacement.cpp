#include "platform/fileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool linkOrCopyFile(const QString &existing, const QString &newName)
{
    if (::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD, QFile::encodeName(newName).constData(),
                 AT_SYMLINK_FOLLOW)
        == 0)
        return true;
    // A copy cut short by a full disk is no second name of the file.
    if (!QFile::copy(existing, newName))
        return false;
    if (QFileInfo(newName).size() == QFileInfo(existing).size())
        return true;
    QFile::remove(newName);
    return false;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
