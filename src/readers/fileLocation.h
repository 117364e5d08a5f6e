#pragma once

#include <QByteArray>
#include <QString>

// Where the walk found a file: the directory it holds open and the name's
// bytes on disk. Opened from these, a file is read however long its path and
// whatever its name's encoding.
struct FileLocation
{
    int directory;           // a descriptor, or AT_FDCWD with a name from the working directory
    QByteArray name;         // as on disk, not necessarily UTF-8
    QString shownDirectory;  // the directory as messages show it, ending in "/"
};
