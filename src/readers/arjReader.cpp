/*
 * Lists the members of an ARJ archive into the catalogue from its headers alone. list() first
 * finds where the archive starts: offset 0 for a plain file, or, inside a self-extracting program,
 * the first main header whose CRC matches. It then reads the main header for the archive comment
 * and skips that header's extended header. After that it walks each basic header with readHeader,
 * records it with recordMember, and moves past its extended header and data with skip. A header
 * size of 0 ends the walk, and any failed read or seek becomes a corrupt step.
 */
#include "readers/crc32.h"
#include "readers/readerKit.h"

#include "catalog/catalogFile/catalogPrimitives.h"

#include <algorithm>

namespace {

// Every basic header starts with this value, read little-endian.
constexpr int headerId = 0xEA60;
// When scanning a program, a header that claims to be larger than this is not taken as the main
// header.
constexpr int largestMainHeader = 2600;
// Only offsets below this many bytes of a self-extracting program are tried as the archive start.
constexpr qint64 programSearchSpan = 25000;
// readHeader rejects a first-header size below this, or one larger than the whole basic header.
constexpr int minFirstHeaderSize = 2;
// Fields up to the file-name position; shorter first headers leave the rest 0.
constexpr int firstHeaderFields = 26;
// When this bit is set in the flag byte at offset 4, recordMember passes the header over without
// making a record.
constexpr int notRecordedFlag = 0x04;
// stampOf reads the time field as a Unix time for this host-OS byte (offset 3) and for nextHost.
constexpr int unixHost = 2;
constexpr int nextHost = 8;
// Archive and member comments are cut to this many bytes before they go into a record.
constexpr int maxCommentBytes = 4095;

// One basic header: its first header (padded to the fields read) and the
// stored name and comment that follow it, each ended by a NUL or the header.
struct BasicHeader
{
    // After readHeader this holds at least firstHeaderFields bytes, so every fixed offset up to 25
    // can be read without a bounds check.
    QByteArray first;
    QByteArray name;
    QByteArray comment;
};

// Archivers on Unix and NeXT hosts store Unix times in place of DOS words.
void stampOf(const BasicHeader &header, FileRecord &stamp)
{
    // Offsets 8 and 10 hold the DOS time and date words, or one 32-bit Unix time spanning both.
    const char *first = header.first.constData();
    const int hostOs = uchar(first[3]);
    if (hostOs == unixHost || hostOs == nextHost) {
        unixTimeToLocal(stamp, le32At(first + 8));
    } else {
        stamp.date = dosDateToDate(le16At(first + 10));
        stamp.time = dosTimeToTime(le16At(first + 8));
    }
}

// Walks one ARJ file through the stream, context and file record that ArchiveLister supplies.
class ArjLister : ArchiveLister
{
public:
    using ArchiveLister::ArchiveLister;

    // Returns NotThisFormat when a program holds no archive, OutOfMemory when a record could not
    // be added, and otherwise Done, even after damage.
    ExtractResult list();

private:
    // Where the archive starts inside a self-extracting program, or -1.
    qint64 findArchive();
    Step readHeader(BasicHeader &header);
    Step recordMember(const BasicHeader &header);
    bool skip(qint64 count);
    bool skipExtendedHeader();

    // Set once any member record is added. list() uses it to decide whether damage inside a
    // program is reported.
    bool recorded = false;
};

// Reads a single window from the start of the file and scans it. The first offset holding the id,
// a size within largestMainHeader, and a CRC over the header equal to the 4 bytes after it is
// taken. Example: an id at 100 with size 40 puts the header at 104..143 and its CRC at 144..147,
// so the window must hold 148 bytes.
qint64 ArjLister::findArchive()
{
    // The last two bytes are excluded because an id cannot fit there.
    const qint64 span = std::min(in.size() - 2, programSearchSpan);
    if (span <= 0 || !in.seek(0))
        return -1;
    // The window covers the last candidate offset, the id and size, a largest header and its CRC,
    // capped by the file size.
    const qint64 windowSize = std::min(in.size(), span + 4 + largestMainHeader + 4);
    QByteArray window(int(windowSize), '\0');
    if (!in.readBytes(window.data(), windowSize))
        return -1;
    const char *bytes = window.constData();
    for (qint64 at = 0; at < span; ++at) {
        // These two bytes are headerId in little-endian order.
        if (uchar(bytes[at]) != 0x60 || uchar(bytes[at + 1]) != 0xEA || at + 4 > windowSize)
            continue;
        const int size = le16At(bytes + at + 2);
        if (size > largestMainHeader || at + 4 + size + 4 > windowSize)
            continue;
        if (crc32Of(bytes + at + 4, size) == le32At(bytes + at + 4 + size))
            return at;
    }
    return -1;
}

// The id and size, then the basic header; a size of 0 ends the archive.
ArjLister::Step ArjLister::readHeader(BasicHeader &header)
{
    char head[4];
    if (!in.readBytes(head, 4) || le16At(head) != headerId)
        return Step::corrupt;
    const int size = le16At(head + 2);
    if (size == 0)
        return Step::end;
    // A size larger than what is left of the file counts as damage and is caught before any buffer
    // is made.
    if (size > in.size() - in.position())
        return Step::corrupt;
    QByteArray basic(size, '\0');
    if (!in.readBytes(basic.data(), size))
        return Step::corrupt;
    // The basic header's first byte is the length of the first header, counted from that byte
    // itself.
    const int firstSize = uchar(basic[0]);
    if (firstSize < minFirstHeaderSize || firstSize > size)
        return Step::corrupt;
    header.first = basic.left(firstSize);
    if (firstSize < firstHeaderFields)
        header.first.append(firstHeaderFields - firstSize, '\0');
    // The name runs from the end of the first header to the next NUL. Example: size 50, firstSize
    // 30, NUL at 40 gives name bytes 30..39 and a comment starting at 41. With no NUL, the name
    // takes the rest and the comment is empty.
    const int nameEnd = basic.indexOf('\0', firstSize);
    header.name = basic.mid(firstSize, (nameEnd < 0 ? size : nameEnd) - firstSize);
    header.comment = nameEnd < 0 ? QByteArray() : basic.mid(nameEnd + 1);
    header.comment.truncate(header.comment.indexOf('\0'));
    // The four bytes after the basic header are its CRC, as findArchive reads it. Here they are
    // passed over without a check.
    return skip(4) ? Step::more : Step::corrupt;
}

bool ArjLister::skip(qint64 count)
{
    // Refuses to move past the end of the file, so a damaged size becomes a corrupt step.
    return count <= in.size() - in.position() && in.seek(in.position() + count);
}

// A size of 0 means there is no extended header. Otherwise the header and its 4-byte CRC are
// skipped: a size of 10 skips 14 bytes after the size field.
bool ArjLister::skipExtendedHeader()
{
    const std::optional<quint16> size = readInt16LE(in);
    return size && (*size == 0 || skip(qint64(*size) + 4));
}

ArjLister::Step ArjLister::recordMember(const BasicHeader &header)
{
    const char *first = header.first.constData();
    if (first[4] & notRecordedFlag)
        return Step::more;
    // A file-name position outside the stored name is damage: the whole name stands.
    const int stored = qint16(le16At(first + 24));
    // The qint16 cast makes a value with its top bit set negative, so it is rejected. Example:
    // name "dir/a.txt" with position 4 records "a.txt"; a position of 9 or -1 records the whole
    // name.
    const int namePosition = stored > 0 && stored < header.name.size() ? stored : 0;
    FileRecord stamp;
    stampOf(header, stamp);
    // The 32-bit value at offset 16 goes in as the member's size.
    if (!addMemberRecord(context, "arjadd", file.record, header.name.mid(namePosition), MemberNameForm::Latin1Bytes,
                         le32At(first + 16), stamp.date, stamp.time)) {
        return Step::outOfMemory;
    }
    recorded = true;
    // The comment goes to the record just added, which is the last record in the catalogue.
    if ((file.flags & ExtractMemberComments) && !header.comment.isEmpty())
        setRecordComment(context, header.comment.left(maxCommentBytes),
                         context.catalogue.fileRecords[context.catalogue.fileRecordCount - 1]);
    return Step::more;
}

ExtractResult ArjLister::list()
{
    const bool program = inProgram();
    const qint64 start = program ? findArchive() : 0;
    if (start < 0)
        return ExtractResult::NotThisFormat;

    BasicHeader header;
    // The first header at the start is the main header, which describes the archive rather than a
    // member.
    Step step = in.seek(start) ? readHeader(header) : Step::corrupt;
    if (step == Step::more) {
        // The main header's comment is the archive's own comment and is set on the file's record.
        if (file.flags & ExtractComment)
            setRecordComment(context, header.comment.left(maxCommentBytes), context.catalogue.fileRecords[file.record]);
        // Without ExtractMembers, the walk stops here as a clean end, so no corrupt message
        // follows.
        if (!(file.flags & ExtractMembers))
            step = Step::end;
    }
    if (step == Step::more && !skipExtendedHeader())
        step = Step::corrupt;
    while (step == Step::more && (step = readHeader(header)) == Step::more) {
        // The 32-bit value at offset 12 is the number of data bytes that follow the member's
        // extended header.
        const qint64 dataSize = le32At(header.first.constData() + 12);
        step = recordMember(header);
        if (step == Step::more && !(skipExtendedHeader() && skip(dataSize)))
            step = Step::corrupt;
    }
    // Inside a program, damage found before any member is recorded stays silent, because the scan
    // may have matched bytes that were never an archive.
    if (step == Step::corrupt && (!program || recorded))
        context.say(dirNameArg(coreText("%1%2 is corrupted or not an ARJ archive."), file.directory, file.name));
    context.letEventsRun();
    // A corrupt archive still returns Done once its message has been given.
    return step == Step::outOfMemory ? ExtractResult::OutOfMemory : ExtractResult::Done;
}

} // namespace

ExtractResult arjadd(ExtractionContext &context, const ReaderFile &file)
{
    return ArjLister(context, file).list();
}
