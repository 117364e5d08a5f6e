#pragma once

#include <QString>

// A second name for an existing file, or for the file a symbolic link leads
// to: a hard link where the file system has them, else a copy. Fails when the
// new name exists already.
bool linkOrCopyFile(const QString &existing, const QString &newName);

// Renames a file over another in one step, so that a reader sees either the
// old file or the new one, never none.
bool replaceFile(const QString &from, const QString &to);

// Why this user may not rename another file over the existing file `path`
// (a symbolic link itself, not where it leads), as the error number such a
// rename fails with, told by stat alone: EACCES where the user may not write
// or search its folder, EPERM in a folder with the sticky bit (the system's
// temporary folder) where neither the file nor the folder is the user's and
// the user is not root. 0 when the user may.
int replacementDenial(const QString &path);
