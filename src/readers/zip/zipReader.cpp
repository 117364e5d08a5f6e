/*
 * Lists the members of a ZIP archive into the catalogue. zipadd creates a ZipLister, whose list()
 * runs readDirectory and turns the resulting Outcome into an ExtractResult and a message.
 * readDirectory finds the end record near the end of the file and works out where the central
 * directory starts, allowing for a prepended program, a ZIP64 end record, or a set spanning disks,
 * in which case the user is asked for an earlier disk. walkDirectory then reads records in turn
 * until it meets the end record. Each central header may add a member record and its comment, and
 * it notes a FILE_ID.DIZ member in `diz`, which list() reads after the walk through
 * dizFromZipMember.
 */
#include "readers/zip/zipRun.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/catalogHost.h"
#include "catalog/coreText.h"
#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/store/catalogStore.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/recordTexts.h"

#include <algorithm>

namespace {

constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 locatorSignature = 0x07064b50;
constexpr int endRecordSize = 22;
constexpr int locatorSize = 20;
constexpr int zip64EndSize = 56;
constexpr int centralHeaderSize = 46;
// Longer member names are treated as a corrupt directory.
constexpr int maxNameLength = 512;
// Member and archive comments are cut to this many bytes.
constexpr int maxCommentBytes = 4095;
// The end record with the longest comment it can announce.
constexpr qint64 endSearchSpan = endRecordSize + 0xFFFF;
// A 32-bit size or offset holding this value means the real value sits in the ZIP64 extra field.
constexpr quint32 deferred32 = 0xFFFFFFFF;

// How reading the directory ended.
enum class Outcome { listed, corrupt, notZip, skipped, cannotOpen, outOfMemory };

// Whether the end record at `at` in `tail` belongs to its file: its comment
// ends the file, or a central header starts where it puts the directory.
bool endRecordFits(ZipRun &run, const QByteArray &tail, qint64 tailStart, int at)
{
    // A record cut off by the end of the tail cannot fit.
    if (tail.size() - at < endRecordSize)
        return false;
    const char *record = tail.constData() + at;
    const qint64 recordStart = tailStart + at;
    // Example: a record at 1000 with a 10-byte comment fits a file of 1000 + 22 + 10 = 1032 bytes.
    if (recordStart + endRecordSize + le16At(record + 20) == run.in.size())
        return true;
    // The directory size at offset 12, counted back from the record, must land on a central header
    // signature.
    const qint64 directoryStart = recordStart - qint64(le32At(record + 12));
    char head[4];
    return directoryStart >= 0 && run.seekTo(directoryStart) && run.in.readBytes(head, 4)
        && le32At(head) == centralSignature;
}

// Where the end record lies: the last signature in the file's tail. A program
// probed for an archive may hold the signature by chance: there only a record
// that fits its file counts.
qint64 findEndRecord(ZipRun &run, bool probe)
{
    const qint64 fileSize = run.in.size();
    // Reads the last 22 + 65535 bytes, or the whole file if it is smaller.
    const qint64 start = std::max<qint64>(fileSize - endSearchSpan, 0);
    QByteArray tail(int(fileSize - start), '\0');
    if (!run.seekTo(start) || !run.in.readBytes(tail.data(), tail.size()))
        return -1;
    const char signature[] = {'P', 'K', 5, 6};
    const QByteArray key = QByteArray::fromRawData(signature, 4);
    // Searches backward, so the last signature is tried first. Without probing it is taken
    // unchecked; with probing, earlier ones are tried until one fits. The search stops after index
    // 0.
    for (int found = tail.lastIndexOf(key); found >= 0; found = found > 0 ? tail.lastIndexOf(key, found - 1) : -1)
        if (!probe || endRecordFits(run, tail, start, found))
            return start + found;
    return -1;
}

// The 64-bit values of a ZIP64 extra field entry stand for the 32-bit fields
// holding 0xFFFFFFFF, in their order; an entry too short for them is ignored.
struct CentralSizes
{
    quint64 uncompressed;
    quint64 compressed;
    quint64 localHeader;
};

void takeZip64Values(const QByteArray &extra, CentralSizes &sizes)
{
    int at = 0;
    // Walks entries of id, size and data. A size that runs past the field is cut to what is left.
    while (extra.size() - at >= 4) {
        const quint16 id = le16At(extra.constData() + at);
        const int dataSize = std::min<int>(le16At(extra.constData() + at + 2), extra.size() - at - 4);
        const char *data = extra.constData() + at + 4;
        at += 4 + dataSize;
        // Only entries with id 1 hold ZIP64 values.
        if (id != 1)
            continue;
        int used = 0;
        // Each 8-byte value goes to the next field that holds deferred32. If only the compressed
        // size is deferred, it takes the first 8 bytes.
        for (quint64 *field : {&sizes.uncompressed, &sizes.compressed, &sizes.localHeader}) {
            if (*field != deferred32)
                continue;
            // Fields whose values do not fit in the entry keep deferred32.
            if (dataSize - used < 8)
                break;
            *field = le64At(data + used);
            used += 8;
        }
        // Only the first id 1 entry is used.
        return;
    }
}

// Holds the state of one listing: the run with its stream and current disk, the spanning facts
// from the end record, the base for the archive's offsets, and a pending FILE_ID.DIZ member.
// list() is its only public call.
class ZipLister
{
public:
    ZipLister(ExtractionContext &context, const ReaderFile &file) : run(context, file) {}

    ExtractResult list();

private:
    Outcome readDirectory();
    Outcome walkDirectory(qint64 directoryStart);
    Outcome readCentralHeader(const char *header);
    Outcome readArchiveComment(qint64 recordStart, const char *header);
    void say(const QString &format) const
    {
        run.context.say(dirNameArg(format, run.file.directory, run.file.name));
    }

    ZipRun run;
    bool spansDisks = false;
    quint16 endDisk = 0;
    // Where the archive's own offsets count from.
    qint64 archiveStart = 0;
    DizMember diz;
};

ExtractResult ZipLister::list()
{
    const Outcome outcome = readDirectory();
    if (outcome == Outcome::skipped)
        return ExtractResult::Skipped;
    if (outcome == Outcome::cannotOpen)
        return ExtractResult::CannotOpen;
    if (outcome == Outcome::notZip) {
        run.context.letEventsRun();
        return ExtractResult::NotThisFormat;
    }
    if (outcome == Outcome::corrupt) {
        say(coreText("%1%2 is corrupted, continued on another disk or not a ZIP archive."));
        run.closeFile();
        run.context.letEventsRun();
        return ExtractResult::Corrupt;
    }
    // The FILE_ID.DIZ member is read only after the whole directory has been walked, and before
    // the file is closed.
    if (diz.disk >= 0)
        dizFromZipMember(run, diz);
    run.closeFile();
    // If the walk left a different disk in place than the one holding the end record, the user is
    // asked to put the original back.
    if (spansDisks && run.currentDisk != endDisk)
        catalogHost().showMessage(nullptr, CatalogHost::Icon::Information, coreText("Info"),
                                  coreText("Insert original disk and hit OK to continue indexing"));
    run.context.letEventsRun();
    // A memory failure goes through the same closing steps as a full listing.
    return outcome == Outcome::outOfMemory ? ExtractResult::OutOfMemory : ExtractResult::Done;
}

Outcome ZipLister::readDirectory()
{
    // Takes the text after the last dot; a name without a dot is used whole.
    const QString extension = run.file.name.mid(run.file.name.lastIndexOf(QLatin1Char('.')) + 1);
    // Names whose extension starts with z are taken as archives. Other files are probed, so a
    // stray signature must fit its file, and a miss means not ZIP rather than corrupt.
    const bool probe = !extension.startsWith(QLatin1Char('z'), Qt::CaseInsensitive);
    const qint64 endStart = findEndRecord(run, probe);
    if (endStart < 0)
        return probe ? Outcome::notZip : Outcome::corrupt;
    // An end record at offset 0 has nothing before it, so the archive has no members.
    if (endStart == 0) {
        say(coreText("%1%2 is completely empty."));
        return Outcome::listed;
    }
    char end[endRecordSize];
    if (!run.seekTo(endStart) || !run.in.readBytes(end, endRecordSize))
        return Outcome::corrupt;
    // Offset 4 is the disk that holds the end record; anything other than 0 means a spanned set.
    run.currentDisk = endDisk = le16At(end + 4);
    spansDisks = endDisk != 0;

    // Offset 6 is the disk on which the central directory starts.
    quint32 directoryDisk = le16At(end + 6);
    // A self-extractor's offsets leave out its program: the directory ends
    // where the end record begins. In a spanned set it begins on an earlier
    // disk, at the offset the record gives.
    qint64 directoryStart = qint64(le32At(end + 16));
    if (!spansDisks) {
        // Example: an end record at 5000 with directory size 1000 and directory offset 3500. The
        // directory starts at 4000, and the archive's offsets count from 500.
        directoryStart = endStart - qint64(le32At(end + 12));
        archiveStart = directoryStart - qint64(le32At(end + 16));
    }
    char locator[locatorSize];
    // A ZIP64 locator sits just before the end record; there must be room for one before it is
    // read.
    if (endStart >= locatorSize) {
        if (!run.seekTo(endStart - locatorSize) || !run.in.readBytes(locator, locatorSize))
            return Outcome::corrupt;
        if (le32At(locator) == locatorSignature) {
            char record[zip64EndSize];
            // The locator gives the ZIP64 end record's position, and that record's disk and
            // directory offset replace the 32-bit ones.
            const quint64 recordStart = le64At(locator + 8);
            if (recordStart > quint64(run.in.size()) || !run.seekTo(qint64(recordStart))
                || !run.in.readBytes(record, zip64EndSize))
                return Outcome::corrupt;
            directoryDisk = le32At(record + 20);
            const quint64 start = le64At(record + 48);
            // An offset beyond the file becomes -1, which goes to walkDirectory's first seek.
            directoryStart = start > quint64(run.in.size()) ? -1 : qint64(start);
            // ZIP64 offsets are taken from the start of the file, with no adjustment for a
            // prepended program.
            archiveStart = 0;
        }
    }

    // A directory disk after the end record's disk is reported, and the walk goes on from the
    // current disk.
    if (run.currentDisk < directoryDisk) {
        say(coreText("%1%2 has bad disk number for central directory, ignoring."));
    } else if (run.currentDisk > directoryDisk) {
        run.closeFile();
        enum { Ready, SkipFile };
        const int answer = catalogHost().ask(
            nullptr, CatalogHost::Icon::Information, QString(),
            coreText("ZIP file directory for %1 spans disks, please insert previous disk").arg(run.file.name), QString(),
            {coreText("Ready"), coreText("Skip this file")}, Ready, SkipFile);
        if (answer != Ready)
            return Outcome::skipped;
        if (!run.reopenFile())
            return Outcome::cannotOpen;
        // The disk counter steps back one disk to match the disk that was just asked for.
        --run.currentDisk;
        run.readMayContinue = true;
    }
    return walkDirectory(directoryStart);
}

Outcome ZipLister::walkDirectory(qint64 directoryStart)
{
    if (!run.seekTo(directoryStart))
        return Outcome::corrupt;
    for (;;) {
        // Records where this record starts, because the end record's comment is found from that
        // position.
        const qint64 recordStart = run.in.position();
        char header[centralHeaderSize];
        // Reads up to a central header's 46 bytes. `got` tells how many arrived, because the other
        // kinds of record are shorter and are tested against it.
        const int got = zipSpannedRead(run, header, 1, centralHeaderSize);
        if (got < 4 || header[0] != 'P' || header[1] != 'K')
            return Outcome::corrupt;
        // Joins the two bytes after "PK" into one number, so bytes 1 and 2 give 0x0102.
        const int kind = uchar(header[2]) << 8 | uchar(header[3]);
        if (kind == 0x0102) {
            if (got < centralHeaderSize)
                return Outcome::corrupt;
            const Outcome outcome = readCentralHeader(header);
            if (outcome != Outcome::listed)
                return outcome;
        } else if (kind == 0x0506 && got >= endRecordSize) {
            // The end record ends the walk; its comment is the last thing read.
            return readArchiveComment(recordStart, header);
        } else if (kind == 0x0606 && got >= 12) {
            // Its size counts the bytes after the first 12.
            if (!run.skipForward(qint64(std::min<quint64>(le64At(header + 4), quint64(1) << 62)) + 12 - got))
                return Outcome::corrupt;
        } else if (kind == 0x0607 && got >= locatorSize) {
            // The read went past the locator's 20 bytes, so the stream moves back to its end; 46
            // bytes read means 26 back.
            if (!run.seekTo(run.in.position() - got + locatorSize))
                return Outcome::corrupt;
        } else {
            return Outcome::corrupt;
        }
    }
}

Outcome ZipLister::readCentralHeader(const char *header)
{
    const int nameLength = le16At(header + 28);
    const int extraLength = le16At(header + 30);
    const int commentLength = le16At(header + 32);
    // Checked before the name is allocated or read.
    if (nameLength > maxNameLength)
        return Outcome::corrupt;
    QByteArray name(nameLength, '\0');
    if (zipSpannedRead(run, name.data(), nameLength, 1) != 1)
        return Outcome::corrupt;

    // The uncompressed size is at offset 24, the compressed size at 20, and the local header
    // offset at 42.
    CentralSizes sizes{le32At(header + 24), le32At(header + 20), le32At(header + 42)};
    const bool deferred = sizes.uncompressed == deferred32 || sizes.compressed == deferred32
        || sizes.localHeader == deferred32;
    // The extra field is read only when a value is deferred; otherwise it is skipped.
    if (deferred && extraLength > 0) {
        QByteArray extra(extraLength, '\0');
        if (zipSpannedRead(run, extra.data(), extraLength, 1) != 1)
            return Outcome::corrupt;
        takeZip64Values(extra, sizes);
    } else if (!run.skipForward(extraLength)) {
        return Outcome::corrupt;
    }

    int commentRead = 0;
    if (run.file.flags & ExtractMembers) {
        // Records the full path or only the base name, as the settings choose. A name that comes
        // out empty adds no record.
        const QByteArray recorded = run.context.settings.memberPaths ? name : memberBaseName(name);
        if (!recorded.isEmpty()) {
            const quint32 archive = run.file.record;
            if (!addMemberRecord(run.context, "zipadd", archive, name, MemberNameForm::PathBytes, sizes.uncompressed,
                                 dosDateToDate(le16At(header + 14)), dosTimeToTime(le16At(header + 12))))
                return Outcome::outOfMemory;
            // addMemberRecord appends, so the new record is the last one.
            const quint32 member = run.context.catalogue.fileRecordCount - 1;
            if ((run.file.flags & ExtractMemberComments) && commentLength != 0) {
                // A longer comment is cut here, and its remaining bytes are skipped at the end of
                // the header.
                commentRead = std::min(commentLength, maxCommentBytes);
                QByteArray comment(commentRead, '\0');
                if (zipSpannedRead(run, comment.data(), commentRead, 1) != 1)
                    return Outcome::corrupt;
                setRecordComment(run.context, comment, run.context.catalogue.fileRecords[member]);
            }
            // The recorded name is matched case-insensitively, and a later FILE_ID.DIZ replaces an
            // earlier one.
            if (run.context.settings.fileIdDiz != DizTarget::Ignored && recorded.toUpper() == "FILE_ID.DIZ") {
                diz.disk = le16At(header + 34);
                // Makes the local header offset absolute by adding archiveStart. The 2^62 cap
                // keeps that sum within qint64.
                diz.localHeader = archiveStart + qint64(std::min<quint64>(sizes.localHeader, quint64(1) << 62));
                diz.compressedSize = sizes.compressed;
                diz.uncompressedSize = sizes.uncompressed;
                diz.target = run.context.settings.fileIdDiz == DizTarget::Member ? member : archive;
            }
        }
    }
    // Skips whatever part of the comment was not read, leaving the stream at the next record.
    return run.skipForward(commentLength - commentRead) ? Outcome::listed : Outcome::corrupt;
}

Outcome ZipLister::readArchiveComment(qint64 recordStart, const char *header)
{
    // The archive comment's length is at offset 20 of the end record.
    const int commentLength = le16At(header + 20);
    if (!(run.file.flags & ExtractComment) || commentLength == 0)
        return Outcome::listed;
    const int length = std::min(commentLength, maxCommentBytes);
    QByteArray comment(length, '\0');
    // Seeks to just after the fixed 22 bytes, because the 46-byte read may already have gone into
    // the comment.
    if (!run.seekTo(recordStart + endRecordSize) || zipSpannedRead(run, comment.data(), length, 1) != 1)
        return Outcome::corrupt;
    setRecordComment(run.context, comment, run.context.catalogue.fileRecords[run.file.record]);
    return Outcome::listed;
}

} // namespace

// Entry point for one archive file; the lister lives only for this call.
ExtractResult zipadd(ExtractionContext &context, const ReaderFile &file)
{
    return ZipLister(context, file).list();
}
