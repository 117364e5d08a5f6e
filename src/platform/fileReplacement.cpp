#include "platform/fileReplacement.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool linkOrCopyFile(const QString &existing, const QString &newName)
{
    if (::linkat(AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD, QFile::encodeName(newName).constData(),
                 AT_SYMLINK_FOLLOW)
        == 0)
        return true;
    return QFile::copy(existing, newName);
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
