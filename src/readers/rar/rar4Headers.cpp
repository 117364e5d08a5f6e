/*
 * Walks the block headers of a RAR 4 or older archive and hands members and comments to a
 * RarHeaderSink without reading member data. Rar4Walker::walk reads the fixed 7-byte start of each
 * block, then the full header, and checks its CRC. It passes file and service blocks to takeFile
 * and all other blocks to takeBlock. Each of these returns a RarWalk to end the walk, or nullopt
 * to go on past the header and its data area. The first block must be the main block.
 */
#include "readers/crc32.h"
#include "readers/readerKit.h"
#include "readers/rar/rarHeaders.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/catalogFile/catalogPrimitives.h"

#include <QString>

#include <optional>

namespace {

enum BlockType : quint8 { mainBlock = 0x73, fileBlock = 0x74, commentBlock = 0x75, serviceBlock = 0x7A, endBlock = 0x7B };

enum BlockFlag : quint16 {
    mainHasComment = 0x0002,
    mainEncrypted = 0x0080,
    fileSplitBefore = 0x0001,
    directoryBits = 0x00E0,
    fileLarge = 0x0100,
    fileUnicode = 0x0200,
    hasDataSize = 0x8000,
};

// Every block begins with a CRC (2 bytes), a type (1), flags (2) and a header size (2), which
// makes 7 bytes.
constexpr int baseSize = 7;
// File headers hold fixed fields up to byte 32, and then come the optional high size halves and
// the name.
constexpr int fileFixedSize = 32;
constexpr int largeSizesSize = 8;
// An embedded comment: a block header, unpacked size, version, method, CRC.
constexpr int embeddedCommentSize = 13;
constexpr quint8 storedMethod = 0x30;
// The longest name a Unicode name decodes to.
constexpr int maxNameUnits = 2048;

// Reads past the end give 0, so unicodeName never indexes outside a truncated field.
quint8 byteAt(const QByteArray &bytes, int at)
{
    return at < bytes.size() ? quint8(bytes[at]) : 0;
}

// A Unicode name follows the name in the archive's code page after a NUL:
// a high byte shared by the characters, then two flag bits per character
// saying how it is coded, some as runs copied from the code-page name.
QByteArray unicodeName(const QByteArray &field)
{
    const int zero = field.indexOf('\0');
    if (zero < 0)
        return field; // no code-page name: the field is UTF-8
    QString name;
    int at = zero + 1;
    const quint8 high = byteAt(field, at++);
    int flags = 0;
    int flagBits = 0;
    while (at < field.size() && name.size() < maxNameUnits) {
        if (flagBits == 0) {
            flags = byteAt(field, at++);
            flagBits = 8;
        }
        // The top two flag bits pick the coding. 0 is a low byte alone, 1 is a low byte with the
        // shared high byte, 2 is a full 16-bit unit, and 3 is a run copied from the code-page
        // name.
        switch (flags >> 6) {
        case 0:
            name += QChar(ushort(byteAt(field, at++)));
            break;
        case 1:
            name += QChar(ushort(byteAt(field, at++) | high << 8));
            break;
        case 2:
            name += QChar(ushort(byteAt(field, at) | byteAt(field, at + 1) << 8));
            at += 2;
            break;
        default: {
            int length = byteAt(field, at++);
            const bool corrected = length & 0x80;
            const quint8 correction = corrected ? byteAt(field, at++) : 0;
            // A run is its low 7 bits plus 2 long and copies from the code-page name at the
            // current output index, so a length byte of 0x03 copies 5 characters. With bit 0x80
            // set, each copied byte gets the correction added and the high byte applied.
            for (length = (length & 0x7F) + 2; length > 0 && name.size() < maxNameUnits; --length) {
                const quint8 plain = byteAt(field, name.size());
                name += corrected ? QChar(ushort(quint8(plain + correction) | high << 8)) : QChar(ushort(plain));
            }
            break;
        }
        }
        // Shifting brings the next pair into the top two bits, and after four pairs a new flag
        // byte is read.
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return name.toUtf8();
}

class Rar4Walker
{
public:
    Rar4Walker(InputStream &stream, RarHeaderSink &headerSink) : in(stream), sink(headerSink) {}

    RarWalk walk();

private:
    std::optional<RarWalk> takeBlock(const QByteArray &header);
    std::optional<RarWalk> takeFile(const QByteArray &header, bool service, qint64 dataStart, qint64 &dataSize);
    void takeEmbeddedComment(const QByteArray &header);

    InputStream &in;
    RarHeaderSink &sink;
};

RarWalk Rar4Walker::walk()
{
    // The walk starts after the 7-byte signature that the caller has already read.
    qint64 position = baseSize;
    bool mainSeen = false;
    for (;;) {
        // Archives before end blocks existed simply end after their last block.
        if (position == in.size() && mainSeen)
            return RarWalk::ended;
        QByteArray header(baseSize, '\0');
        if (!moveRarStream(in, position) || !in.readBytes(header.data(), baseSize))
            return RarWalk::corrupt;
        const int headerSize = le16At(header.constData() + 5);
        // The declared size must cover the fixed start and fit in what remains of the file, so
        // resize never asks for more than the stream holds.
        if (headerSize < baseSize || headerSize > in.size() - position)
            return RarWalk::corrupt;
        header.resize(headerSize);
        if (!in.readBytes(header.data() + baseSize, headerSize - baseSize))
            return RarWalk::corrupt;
        // The CRC covers the header from the type byte on, and only its low 16 bits are stored.
        if (quint16(crc32Of(header.constData() + 2, headerSize - 2)) != le16At(header.constData()))
            return RarWalk::corrupt;
        const quint8 type = quint8(header[2]);
        if (!mainSeen && type != mainBlock)
            return RarWalk::corrupt;
        mainSeen = true;
        qint64 dataSize = 0;
        // With flag 0x8000, the 4 bytes after the fixed start give the data size. For file and
        // service blocks, takeFile replaces it with the packed size.
        if (le16At(header.constData() + 3) & hasDataSize) {
            if (headerSize < baseSize + 4)
                return RarWalk::corrupt;
            dataSize = le32At(header.constData() + 7);
        }
        const qint64 dataStart = position + headerSize;
        if (type == fileBlock || type == serviceBlock) {
            if (const std::optional<RarWalk> end = takeFile(header, type == serviceBlock, dataStart, dataSize))
                return *end;
        } else if (const std::optional<RarWalk> end = takeBlock(header)) {
            return *end;
        }
        // Checking after dispatch covers takeFile's size too, and it keeps position within the
        // file, so a file without an end block stops at in.size().
        if (dataSize > in.size() - dataStart)
            return RarWalk::corrupt;
        position = dataStart + dataSize;
    }
}

std::optional<RarWalk> Rar4Walker::takeBlock(const QByteArray &header)
{
    const quint16 flags = le16At(header.constData() + 3);
    switch (quint8(header[2])) {
    case mainBlock:
        if (flags & mainEncrypted)
            return RarWalk::ended; // without the password no header can be read
        if (flags & mainHasComment)
            takeEmbeddedComment(header);
        return std::nullopt;
    case endBlock:
        return RarWalk::ended;
    default:
        return std::nullopt;
    }
}

// Archives of RAR 2 keep the archive comment inside the main block.
void Rar4Walker::takeEmbeddedComment(const QByteArray &header)
{
    // The embedded comment starts at byte 13 of the main header, and its own type byte sits 2
    // bytes further on.
    constexpr int start = 13;
    if (header.size() < start + embeddedCommentSize || quint8(header[start + 2]) != commentBlock)
        return;
    // Byte 10 of the embedded comment is its method, and only the stored method is read.
    if (quint8(header[start + 10]) != storedMethod) {
        sink.compressedComment();
        return;
    }
    // The comment's own header size at offset 5 sets its end, cut to the main header. The text
    // starts after the 13 fixed bytes and is empty if that size is smaller.
    const int end = std::min<int>(header.size(), start + le16At(header.constData() + start + 5));
    sink.comment(rarCommentText(header.mid(start + embeddedCommentSize, std::max(end - start - embeddedCommentSize, 0))));
}

std::optional<RarWalk> Rar4Walker::takeFile(const QByteArray &header, bool service, qint64 dataStart, qint64 &dataSize)
{
    const quint16 flags = le16At(header.constData() + 3);
    int at = fileFixedSize;
    if (header.size() < at)
        return RarWalk::corrupt;
    quint64 packed = le32At(header.constData() + 7);
    quint64 unpacked = le32At(header.constData() + 11);
    if (flags & fileLarge) {
        if (header.size() < at + largeSizesSize)
            return RarWalk::corrupt;
        // Large files keep the high 32 bits of both sizes right after the fixed fields, and the
        // name then follows them.
        packed |= quint64(le32At(header.constData() + at)) << 32;
        unpacked |= quint64(le32At(header.constData() + at + 4)) << 32;
        at += largeSizesSize;
    }
    // The packed size becomes the data size, so walk skips exactly the member's data.
    if (packed > quint64(in.size() - dataStart))
        return RarWalk::corrupt;
    dataSize = qint64(packed);
    const int nameSize = le16At(header.constData() + 26);
    if (nameSize > header.size() - at)
        return RarWalk::corrupt;
    const QByteArray field = header.mid(at, nameSize);

    // Only a service block named CMT is read as the archive comment, and its method is byte 25.
    if (service) {
        if (field != "CMT")
            return std::nullopt;
        if (quint8(header[25]) != storedMethod) {
            sink.compressedComment();
            return std::nullopt;
        }
        QByteArray text;
        if (!readRarComment(in, dataStart, packed, text))
            return RarWalk::corrupt;
        sink.comment(text);
        return std::nullopt;
    }
    // A member continued from the previous volume was listed there.
    if (flags & fileSplitBefore)
        return std::nullopt;
    RarMember member;
    member.name = (flags & fileUnicode) ? unicodeName(field) : field;
    member.size = unpacked;
    // This is a DOS stamp, with the date in the high 16 bits and the time in the low 16.
    const quint32 stamp = le32At(header.constData() + 20);
    member.date = dosDateToDate(quint16(stamp >> 16));
    member.time = dosTimeToTime(quint16(stamp));
    member.directory = (flags & directoryBits) == directoryBits;
    if (!sink.member(member))
        return RarWalk::stopped;
    return std::nullopt;
}

} // namespace

RarWalk walkRar4Headers(InputStream &in, RarHeaderSink &sink)
{
    return Rar4Walker(in, sink).walk();
}
