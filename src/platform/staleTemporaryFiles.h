#pragma once

#include <QString>

// Removes what writes of `file` that were killed before they ended left
// beside it, where the file system has no unnamed files: Qt names such a
// temporary file after the file it is written for, with a dot and six
// letters. Only this user's regular files of exactly that name go, and only
// those not written for a while, which no write going on now is writing.
// Called before a write of `file`, so that their room is free for it.
void removeStaleTemporaryFiles(const QString &file);
