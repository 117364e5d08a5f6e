#pragma once

#include <QString>

class QFile;

// Files the user names (catalogues, style sheets) may turn out to be a FIFO,
// whose opening waits for a writer, or a device that never ends. Only regular
// files are read, links followed.

// Why `path` is not a regular file, found by stat alone, without opening it:
// a sentence such as "it is a named pipe (FIFO), not a regular file". Empty
// for a regular file, and for a path stat cannot reach (opening it says why).
QString notRegularFileReason(const QString &path);

// Opens `path` read-only into `file` when it is a regular file. The opening
// never waits: a path swapped for a FIFO after the check is refused too. The
// file is opened by its descriptor, so it keeps no name. On failure `reason`
// says why.
[[nodiscard]] bool openRegularFile(QFile &file, const QString &path, QString &reason);
