#pragma once

#include <QString>

// Why this user may not rename another file over the existing file `path`
// (a symbolic link itself, not where it leads), as the error number such a
// rename fails with, told by stat alone: EACCES where the user may not write
// or search its folder, EPERM in a folder with the sticky bit (the system's
// temporary folder) where neither the file nor the folder is the user's and
// the user is not root. 0 when the user may.
int replacementDenial(const QString &path);
