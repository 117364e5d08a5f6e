/*
 * Lists the members of an ARC archive into the catalogue, whether it stands alone or inside a
 * self-extracting program, and reads the comments after the end marker. list seeks the first
 * marker, then readEntry takes one entry at a time until a zero method ends the chain. When
 * comments are wanted, readComments reads either PAK comment records or PKARC comment blocks. It
 * attaches them to the archive's record or to member records, which are numbered on from it.
 */
#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int marker = 0x1A;
constexpr int firstInvalidMethod = 0x80;
constexpr int shortHeaderMethod = 1;
constexpr int shortHeaderSize = 23;
constexpr int headerSize = 27;
constexpr int nameField = 13;
constexpr int longestName = 12;
constexpr qint64 programSearchStart = 6600;
constexpr qint64 programSearchEnd = 8700;
constexpr int pakHeadSize = 8;
constexpr int pakHeadMark = 0xFE;
constexpr int pakEndType = 0;
constexpr int pakCommentType = 1;
constexpr int pkarcBlockSize = 32;
constexpr char pkarcEndSignature[] = "PK\xAA\x55";
constexpr int maxCommentBytes = 4095;

bool isPkarcEnd(const char *block)
{
    return std::memcmp(block, pkarcEndSignature, 4) == 0;
}

class ArcLister : ArchiveLister
{
public:
    using ArchiveLister::ArchiveLister;

    ExtractResult list();

private:
    // Where the first entry's marker stands inside a self-extracting program, or -1.
    qint64 findArchive();
    Step readEntry();
    bool skip(qint64 count);
    // The comment extensions after the end marker; false on a corrupt PAK record.
    bool readComments();
    bool readPakComments();
    void readPkarcComments(qint64 area);
    FileRecord &recordAt(quint32 number) { return context.catalogue.fileRecords[number]; }

};

qint64 ArcLister::findArchive()
{
    // Only bytes between two fixed offsets are searched; a file shorter than the start offset
    // holds no embedded archive.
    const qint64 end = std::min(in.size(), programSearchEnd);
    if (in.size() < programSearchStart || end <= programSearchStart || !in.seek(programSearchStart))
        return -1;
    // Two bytes past the window let a "?" at its last byte be followed.
    const qint64 windowSize = std::min(in.size(), end + 2) - programSearchStart;
    QByteArray window(int(windowSize), '\0');
    if (!in.readBytes(window.data(), windowSize))
        return -1;
    const char *bytes = window.constData();
    // The pattern is '?', NUL, marker; the position returned is the marker's, two bytes past the
    // '?', which list seeks to.
    for (qint64 at = 0; at < end - programSearchStart && at + 2 < windowSize; ++at)
        if (bytes[at] == '?' && bytes[at + 1] == '\0' && bytes[at + 2] == marker)
            return programSearchStart + at + 2;
    return -1;
}

bool ArcLister::skip(qint64 count)
{
    // Refuses to move past the end, so a packed size larger than what is left makes the entry
    // corrupt.
    return count <= in.size() - in.position() && in.seek(in.position() + count);
}

// One entry after its marker: the method, the header and the member data,
// then the next marker.
ArcLister::Step ArcLister::readEntry()
{
    const int method = in.getByte();
    // A negative byte means the input ended.
    if (method < 0 || method >= firstInvalidMethod)
        return Step::corrupt;
    if (method == 0)
        return Step::end;
    char header[headerSize];
    const bool shortHeader = method == shortHeaderMethod;
    // The short header, method 1, is 4 bytes shorter and has no separate size, so its packed size
    // serves as the member size.
    if (!in.readBytes(header, shortHeader ? shortHeaderSize : headerSize))
        return Step::corrupt;
    const quint32 packed = le32At(header + nameField);
    if (file.flags & ExtractMembers) {
        // The name field is NUL-padded; at most 12 bytes are taken even when no NUL ends them.
        const QByteArray name(header, int(qstrnlen(header, longestName)));
        const quint32 size = shortHeader ? packed : le32At(header + 23);
        if (!addMemberRecord(context, "arcadd", file.record, name, MemberNameForm::PlainBytes, size,
                             dosDateToDate(le16At(header + 17)), dosTimeToTime(le16At(header + 19))))
            return Step::outOfMemory;
    }
    // Each entry's data must be followed by another marker, the last one included; its method byte
    // is then 0.
    if (!skip(packed) || in.getByte() != marker)
        return Step::corrupt;
    return Step::more;
}

bool ArcLister::readComments()
{
    const qint64 area = in.position();
    char head[pakHeadSize];
    // The head is only peeked at and the position restored. Too few bytes left means no comments,
    // which is not an error.
    if (!in.readBytes(head, pakHeadSize) || !in.seek(area))
        return true;
    if (uchar(head[0]) == pakHeadMark)
        return readPakComments();
    readPkarcComments(area);
    return true;
}

bool ArcLister::readPakComments()
{
    char head[pakHeadSize];
    while (in.readBytes(head, pakHeadSize) && uchar(head[0]) == pakHeadMark && head[1] != pakEndType) {
        const int number = qint16(le16At(head + 2));
        const qint64 length = le32At(head + 4);
        qint64 taken = 0;
        if (head[1] == pakCommentType) {
            // Longer comments are cut: a 5000-byte comment keeps 4095 bytes and skips the other
            // 905 below.
            taken = std::min<qint64>(length, maxCommentBytes);
            QByteArray text(int(taken), '\0');
            if (!in.readBytes(text.data(), taken))
                return false;
            // Number 0 is the archive, n its n-th member; below 0 is no record of this archive.
            if (number >= 0 && file.record + quint32(number) < context.catalogue.fileRecordCount)
                setRecordComment(context, text, recordAt(file.record + quint32(number)));
        }
        // A record claiming more bytes than are left ends the comments quietly rather than making
        // the archive corrupt.
        if (!skip(length - taken))
            return true;
    }
    return true;
}

void ArcLister::readPkarcComments(qint64 area)
{
    char block[pkarcBlockSize];
    // 32-byte blocks are read until one carries the end signature; without one, nothing is set.
    do {
        if (!in.readBytes(block, pkarcBlockSize))
            return;
    } while (!isPkarcEnd(block));
    // The archive comment counts only when the end block's field at offset 4 equals the position
    // just past the first block.
    const bool archiveComment = le32At(block + 4) == quint64(area) + pkarcBlockSize;
    if (!in.seek(area))
        return;
    if (archiveComment) {
        if (!in.readBytes(block, pkarcBlockSize))
            return;
        setRecordComment(context, QByteArray(block, pkarcBlockSize), recordAt(file.record));
    }
    // The first block is stepped over either way. Member blocks follow, one per record in order,
    // until the end signature or the last record.
    if (!skip(pkarcBlockSize))
        return;
    for (quint32 member = file.record + 1; member < context.catalogue.fileRecordCount; ++member) {
        if (!in.readBytes(block, pkarcBlockSize) || isPkarcEnd(block))
            return;
        setRecordComment(context, QByteArray(block, pkarcBlockSize), recordAt(member));
    }
}

ExtractResult ArcLister::list()
{
    const bool program = inProgram();
    const qint64 start = program ? findArchive() : 0;
    if (start < 0)
        return ExtractResult::NotThisFormat;

    // A start that is not at a marker makes the listing corrupt before any entry is read.
    Step step = in.seek(start) && in.getByte() == marker ? Step::more : Step::corrupt;
    while (step == Step::more)
        step = readEntry();
    // Comments are read only after a clean end; a corrupt PAK record makes the whole listing
    // corrupt.
    if (step == Step::end && (file.flags & ExtractComment) && !readComments())
        step = Step::corrupt;
    return endOfListing(step, coreText("%1%2 is corrupted or not an ARC archive."));
}

} // namespace

ExtractResult arcadd(ExtractionContext &context, const ReaderFile &file)
{
    return ArcLister(context, file).list();
}
