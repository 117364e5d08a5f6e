#pragma once

#include <QByteArray>
#include <QString>

// What a file that keeps a program's own data holds, read without ever
// waiting: opening a named pipe (FIFO) waits for a writer, and a device holds
// no such data.
struct StoredBytes
{
    enum class Kind {
        absent,     // no file yet: nothing is stored
        file,       // a regular file (or a link to one), read whole
        device,     // a device, read as holding nothing; it may be written in place
        unusable,   // a FIFO, a folder or a socket: neither read nor written
        unreadable, // it could not be read, and what it holds is not known
    };
    Kind kind = Kind::absent;
    QByteArray bytes;
    // Why it is unusable or unreadable, as the end of a sentence.
    QString reason;
};

StoredBytes readStoredBytes(const QString &path);
