#pragma once

#include "platform/specialFileOutput.h"
#include "platform/writeProgress.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

// A file written so that a failure at any byte is seen, and a write that
// failed leaves the file as it was: a new or replaced file appears only when
// whole, and bytes appended to a file stay only when all of them were written.
// Qt alone does not see every failure: QSaveFile::commit() reports success
// when its last buffered bytes could not be written, and neither it nor QFile
// looks at a failed sync.
// A named pipe or a device is written itself, never replaced by a file; what
// went out to it cannot be taken back.
// Bytes go out in pieces of at most 64 KB, after each of which the progress,
// when there is one, is told the bytes written so far; it is also asked while
// a pipe or a device takes nothing. Its false stops the write as a failure.
class CheckedFileWrite
{
public:
    enum class Mode { replace, append };

    explicit CheckedFileWrite(const QString &path, Mode mode = Mode::replace);
    // An unfinished write is undone: a replacement is thrown away, appended bytes are cut off.
    ~CheckedFileWrite();
    CheckedFileWrite(const CheckedFileWrite &) = delete;
    CheckedFileWrite &operator=(const CheckedFileWrite &) = delete;

    // Where no other file may be put in place of the one replaced (a folder
    // the user may not write, or another user's file in a folder with the
    // sticky bit, as the system's temporary folder), write that file itself:
    // a failed write then leaves it cut short, which targetMayBeCut() tells.
    void setDirectWriteFallback(bool enabled) { directWriteFallback = enabled; }
    // Before open().
    void setProgress(WriteProgress told);

    [[nodiscard]] bool open();
    // Every byte or false; the reason is then errorString().
    [[nodiscard]] bool write(const char *data, qint64 count);
    [[nodiscard]] bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the file in place once every byte is on the disk; false, with
    // the file as it was before, when any of it failed.
    [[nodiscard]] bool finish();
    // A write that cannot go on: undone now rather than when this goes.
    void abandon();

    QIODevice &device();
    // Permissions for a file that is put in place of the target at the end;
    // a target written itself keeps its own.
    void setPermissions(QFileDevice::Permissions permissions)
    {
        if (way == Way::replacement)
            replacement.setPermissions(permissions);
    }
    QString errorString() const { return error; }
    // After a failure: whether the target itself was being written, so that
    // it may now hold part of the new bytes instead of its old ones.
    bool targetMayBeCut() const { return cut; }

private:
    enum class Way { replacement, overwritten, appended, special };

    bool fail();
    bool fail(int errorNumber);
    bool mayOnlyOverwrite() const;

    const QString path;
    WriteProgress progress;
    qint64 bytesWritten = 0;
    Way way;
    QSaveFile replacement;
    QFile overwritten;
    QFile appended;
    SpecialFileOutput special;
    qint64 sizeBefore = 0;
    bool directWriteFallback = false;
    bool finished = false;
    bool cut = false;
    QString error;
};

// Writes all bytes to a device, going on after a short write so that the
// failure that stopped it is seen; false when not all were written.
bool writeAll(QIODevice &device, const char *data, qint64 count);
