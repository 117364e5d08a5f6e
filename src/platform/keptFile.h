#pragma once

#include <QByteArray>
#include <QString>

// A file that a writer we do not control is about to replace, kept so that it
// can be put back when that write turns out cut short. Qt's settings store is
// such a writer: on a full disk it can put an empty or cut file in place of
// the old one. The file is kept under a second name where the file system
// allows (a hard link, else a whole copy), and its bytes in memory besides,
// for a full disk without hard links, where neither can be made.
class KeptFile
{
public:
    // How the file is kept and put back; a test may make any step fail.
    class Steps
    {
    public:
        virtual ~Steps() = default;
        // A second name for the file; false where none can be made.
        virtual bool secondName(const QString &existing, const QString &newName) const;
        // Writes the bytes as the whole file, checked to the last byte.
        virtual bool overwrite(const QString &path, const QByteArray &bytes) const;
    };

    enum class Outcome {
        kept,       // the file is as it was, byte for byte
        noneBefore, // there was no file, and the write left none
        lost,       // what was there could not be put back
    };

    KeptFile(const QString &path, const QString &secondName, const Steps &steps);
    explicit KeptFile(const QString &path, const QString &secondName);
    // Drops the second name.
    ~KeptFile();
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // Whether the file holds the same bytes as when it was kept (or still does not exist).
    bool unchanged() const;
    // After a write that failed: the file as it was, by the surest way left.
    Outcome putBack();

private:
    const QString path;
    const QString second;
    const Steps &steps;
    bool existed = false;
    bool secondKept = false;
    bool bytesHeld = false;
    QByteArray bytes;
};
