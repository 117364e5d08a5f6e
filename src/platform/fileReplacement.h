#pragma once

#include <QString>

// A second name for an existing file, or for the file a symbolic link leads
// to: a hard link where the file system has them, else a copy. Fails when the
// new name exists already.
bool linkOrCopyFile(const QString &existing, const QString &newName);

// Renames a file over another in one step, so that a reader sees either the
// old file or the new one, never none.
bool replaceFile(const QString &from, const QString &to);

