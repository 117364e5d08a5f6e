#include "platform/fileReplacement.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

bool linkOrCopyFile(const QString &existing, const QString &newName)
{
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) == 0)
        return true;
    return QFile::copy(existing, newName);
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
