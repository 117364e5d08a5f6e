#pragma once

#include <QDateTime>
#include <QString>

// Removes what writes of `file` that were killed before they ended left
// beside it, where the file system has no unnamed files: Qt names such a
// temporary file after the file it is written for, with a dot and six
// letters. Only this user's regular files of exactly that name go, and only
// those last written before `writeStart`, which no write going on now is
// writing.
void removeStaleTemporaryFiles(const QString &file, const QDateTime &writeStart);
