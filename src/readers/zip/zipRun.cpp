/*
 * Wraps one archive's input stream so a reader can seek, skip and read across a floppy change.
 * closeFile marks the run closed and closes any device it opened itself. reopenFile asks the
 * ReaderFile for a fresh device on the same path and swaps it into the stream. The open flag gates
 * every positioning and reading call in between. zipSpannedRead reads a block; when the read falls
 * short while readMayContinue is set, it closes the file, asks the user for the next disk,
 * advances currentDisk and reads the rest from the reopened file.
 */
#include "readers/zip/zipRun.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "readers/extractionText.h"


ZipRun::ZipRun(ExtractionContext &runContext, const ReaderFile &runFile)
    : context(runContext), file(runFile), in(runFile.in)
{
}

void ZipRun::closeFile()
{
    // Only a device from reopenFile is owned and closed here. The device the run started with is
    // not closed; open=false alone stops further reads.
    if (reopened)
        reopened->close();
    open = false;
}

bool ZipRun::reopenFile()
{
    // A missing reopen callback counts as a failed reopen, and the run stays closed.
    std::unique_ptr<QIODevice> device = file.reopen ? file.reopen() : nullptr;
    if (!device)
        return false;
    // The stream is pointed at the new device before the move on the next line releases the old
    // owned one, so the stream never refers to a freed device.
    in.replaceDevice(device.get());
    reopened = std::move(device);
    open = true;
    return true;
}

bool ZipRun::seekTo(qint64 position)
{
    return open && position >= 0 && position <= in.size() && in.seek(position);
}

bool ZipRun::skipForward(qint64 count)
{
    if (count == 0)
        return true;
    if (count < 0 || !open)
        return false;
    // Small skips stay inside the stream's buffer. Larger ones fall back to an absolute seek,
    // which also checks the end of file.
    if (count <= qint64(in.buffered().size())) {
        in.skip(count);
        return true;
    }
    return seekTo(in.position() + count);
}

bool ZipRun::confirm(const QString &text) const
{
    enum { Ok, Cancel };
    return catalogHost().ask(nullptr, CatalogHost::Icon::Information, coreText("Info"), text, QString(),
                             {coreText("OK"), coreText("Cancel")}, Ok, Cancel)
        == Ok;
}

int zipSpannedRead(ZipRun &run, char *buffer, qint64 size, int count)
{
    if (size <= 0 || count <= 0 || !run.isOpen())
        return 0;
    const qint64 wanted = size * count;
    const qint64 start = run.in.position();
    // When readBytes fails, the distance the position moved is taken as the number of bytes
    // actually read.
    qint64 got = run.in.readBytes(buffer, wanted) ? wanted : run.in.position() - start;
    if (got < wanted && run.readMayContinue) {
        run.closeFile();
        if (!run.confirm(dirNameArg(coreText("ZIP file directory for %1%2 spans disks, insert next disk"),
                                    run.file.directory, run.file.name)))
            return 0;
        ++run.currentDisk;
        if (!run.reopenFile())
            return 0;
        // For example, if 46 bytes were wanted and 30 were read before the disk ended, the
        // remaining 16 are read into buffer+30 from the new disk.
        const qint64 missing = wanted - got;
        const qint64 resumed = run.in.position();
        got += run.in.readBytes(buffer + got, missing) ? missing : run.in.position() - resumed;
        // After one disk change, a later short read no longer asks for a disk until
        // readMayContinue is set again.
        run.readMayContinue = false;
    }
    // Only whole items are counted: 30 bytes with a size of 46 gives 0.
    return int(got / size);
}
