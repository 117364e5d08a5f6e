#pragma once

#include "readers/readerKit.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>

class InputStream;

// One archive being listed. A set spanning floppies keeps one file name on
// every disk: after a change of disk the same path is opened again and read on.
struct ZipRun
{
    ZipRun(ExtractionContext &context, const ReaderFile &file);

    ExtractionContext &context;
    const ReaderFile &file;
    InputStream &in;
    quint16 currentDisk = 0xFFFF; // the disk now in the drive
    bool readMayContinue = false; // the central directory may go on on the next disk

    // Drops the file before the user changes the disk.
    void closeFile();
    // The same path, opened again on the disk now in the drive.
    [[nodiscard]] bool reopenFile();
    bool isOpen() const { return open; }

    // Forward or backward to an absolute position inside the file.
    [[nodiscard]] bool seekTo(qint64 position);
    // Forward by `count` bytes, within the buffer when it holds them.
    [[nodiscard]] bool skipForward(qint64 count);

    // An "Info" box with OK and Cancel; true for OK.
    bool confirm(const QString &text) const;

private:
    std::unique_ptr<QIODevice> reopened;
    bool open = true;
};

// Reads size * count bytes; when the file ends first while the central
// directory may continue, asks for the next disk and completes the read there.
// The number of whole items read; 0 for a size of 0.
int zipSpannedRead(ZipRun &run, char *buffer, qint64 size, int count);

// Where a FILE_ID.DIZ member lies and which record receives its text. The
// sizes come from the central directory: local headers of streamed members
// hold none.
struct DizMember
{
    qint32 disk = -1; // -1: none found
    qint64 localHeader = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint32 target = 0;
};

// Gives the text of the FILE_ID.DIZ member to the target record's comment.
void dizFromZipMember(ZipRun &run, const DizMember &member);

