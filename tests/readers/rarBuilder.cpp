/*
 * Builds RAR 4 and RAR 5 archives as byte arrays from a RarTestArchive description. A RAR 4 block
 * begins with the low 16 bits of a CRC-32, followed by type, flags and size. A RAR 5 header begins
 * with a full CRC-32, followed by a vint size and vint fields. Both writers refill the mutable
 * blockEnds with the offset where the signature ends and where each later block ends. Members are
 * always written as stored, and only the comment can announce the compressed method.
 */
#include "rarBuilder.h"

#include "byteOrder.h"

#include <zlib.h>

namespace {

quint32 crcOf(const QByteArray &bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

QByteArray rar4Block(quint8 type, quint16 flags, const QByteArray &body)
{
    // The size field counts the seven fixed bytes: CRC 2, type 1, flags 2 and size 2, plus the
    // body. The CRC covers everything from the type onward, and only its low 16 bits are kept.
    QByteArray header = char(type) + le16(flags) + le16(quint16(7 + body.size())) + body;
    return le16(quint16(crcOf(header))) + header;
}

QByteArray rar4FileBlock(quint8 type, const RarTestMember &member, quint8 method)
{
    // A size that needs more than 32 bits sets flag 0x100, and the high words are appended: zero
    // for the packed size and the top half for the unpacked size.
    const bool large = member.size >> 32 != 0;
    const quint16 flags = 0x8000 | (member.splitBefore ? 0x01 : 0) | (member.splitAfter ? 0x02 : 0)
        | (member.directory ? 0xE0 : 0) | (large ? 0x100 : 0) | (member.unicode ? 0x200 : 0);
    // The packed size is the length of the stored data, while the unpacked size is member.size,
    // which a test may set larger than the bytes it supplies.
    QByteArray body = le32(quint32(member.data.size())) + le32(quint32(member.size)) + char(2)
        + le32(crcOf(member.data)) + le32(member.dosStamp) + char(29) + char(method)
        + le16(quint16(member.name.size())) + le32(member.directory ? 0x10 : 0x20);
    if (large)
        body += le32(0) + le32(quint32(member.size >> 32));
    return rar4Block(type, flags, body + member.name) + member.data;
}

QByteArray vint(quint64 value)
{
    QByteArray bytes;
    do {
        // Each byte holds seven bits, lowest first, with the top bit set while more bytes follow.
        // For example, 300 becomes 0xAC 0x02.
        bytes += char((value & 0x7F) | (value > 0x7F ? 0x80 : 0));
        value >>= 7;
    } while (value);
    return bytes;
}

// File and service headers always announce their data, even none.
QByteArray rar5Header(quint64 type, quint64 flags, const QByteArray &body, const QByteArray &extra = {},
                      const QByteArray &data = {}, bool hasData = false)
{
    // Header flag 1 announces an extra area and flag 2 a data area. Their sizes follow in that
    // same order.
    QByteArray fields = vint(type) + vint(flags | (extra.isEmpty() ? 0 : 1) | (hasData ? 2 : 0));
    if (!extra.isEmpty())
        fields += vint(quint64(extra.size()));
    if (hasData)
        fields += vint(quint64(data.size()));
    fields += body + extra;
    // The size vint counts only the fields. The CRC covers the size vint and the fields, and the
    // data follows outside both.
    const QByteArray sized = vint(quint64(fields.size())) + fields;
    return le32(crcOf(sized)) + sized + data;
}

QByteArray rar5FileHeader(quint64 type, const RarTestMember &member, quint64 method)
{
    const bool unixHeader = member.time == RarTestMember::Time::unixHeader;
    // File flag 1 marks a directory, 2 announces the 32-bit time written next, and 4 announces the
    // CRC that is always written.
    QByteArray body = vint((member.directory ? 1 : 0) | (unixHeader ? 2 : 0) | 4) + vint(member.size)
        + vint(member.directory ? 0x10 : 0x20);
    if (unixHeader)
        body += le32(quint32(member.stamp));
    // The method sits above the low seven bits of the compression field.
    body += le32(crcOf(member.data)) + vint(method << 7) + vint(0) + vint(quint64(member.name.size())) + member.name;
    QByteArray extra;
    if (member.time == RarTestMember::Time::fileTimeRecord || member.time == RarTestMember::Time::unixRecord) {
        const bool unixTime = member.time == RarTestMember::Time::unixRecord;
        // Time record type 3 uses flags 3 with a 32-bit Unix time, or flags 2 with a 64-bit stamp.
        const QByteArray record = vint(3) + vint(unixTime ? 3 : 2)
            + (unixTime ? le32(quint32(member.stamp)) : le64(member.stamp));
        // A hash record before it, which the lister passes by.
        const QByteArray hash = vint(2) + vint(0) + QByteArray(32, 'h');
        // Each extra record is preceded by its own size as a vint.
        extra = vint(quint64(hash.size())) + hash + vint(quint64(record.size())) + record;
    }
    const quint64 flags = (member.splitBefore ? 0x08 : 0) | (member.splitAfter ? 0x10 : 0);
    // The data area is announced even for a member with no bytes, which gives a data size of zero.
    return rar5Header(type, flags, body, extra, member.data, true);
}

} // namespace

RarTestMember rarStored(const QByteArray &name, const QByteArray &data)
{
    RarTestMember member;
    member.name = name;
    member.data = data;
    // The size starts as the data length, and a test can raise it afterwards to claim a larger
    // unpacked size.
    member.size = quint64(data.size());
    return member;
}

QByteArray RarTestArchive::rar4() const
{
    QByteArray bytes("Rar!\x1A\x07\x00", 7);
    blockEnds = {bytes.size()};
    // The comment claims method 0x33 when it is marked compressed, and otherwise the stored method
    // 0x30.
    const quint8 method = compressedComment ? 0x33 : 0x30;
    quint16 mainFlags = (volume ? 0x0101 : 0) | (encryptedHeaders ? 0x0080 : 0);
    // The main body has six zero bytes. An embedded comment block of type 0x75 can follow, with
    // its own 16-bit CRC and size 13 plus the comment length: 7 fixed bytes, 2 for the length, 1,
    // 1 and 2 for the CRC.
    QByteArray mainBody(6, '\0');
    if (commentInMainBlock && !comment.isEmpty()) {
        mainFlags |= 0x0002;
        const QByteArray fields = le16(quint16(comment.size())) + char(15) + char(method) + le16(quint16(crcOf(comment)));
        QByteArray header = char(0x75) + le16(0) + le16(quint16(13 + comment.size())) + fields;
        mainBody += le16(quint16(crcOf(header))) + header + comment;
    }
    bytes += rar4Block(0x73, mainFlags, mainBody);
    blockEnds << bytes.size();
    // Without the embedded form, the comment becomes a separate 0x7A block named "CMT".
    if (!commentInMainBlock && !comment.isEmpty()) {
        RarTestMember note = rarStored("CMT", comment);
        bytes += rar4FileBlock(0x7A, note, method);
        blockEnds << bytes.size();
    }
    for (const RarTestMember &member : members) {
        bytes += rar4FileBlock(0x74, member, 0x30);
        blockEnds << bytes.size();
    }
    if (endBlock) {
        // The end block always carries flag 0x4000, and a volume adds 0x0001.
        bytes += rar4Block(0x7B, 0x4000 | (volume ? 0x0001 : 0), QByteArray());
        blockEnds << bytes.size();
    }
    return bytes;
}

QByteArray RarTestArchive::rar5() const
{
    QByteArray bytes("Rar!\x1A\x07\x01\x00", 8);
    blockEnds = {bytes.size()};
    // The main header has type 1, and its archive-flags vint is 1 for a volume.
    bytes += rar5Header(1, 0, vint(volume ? 1 : 0));
    blockEnds << bytes.size();
    if (encryptedHeaders) {
        // The type 4 header comes straight after the main header and before any comment or member.
        bytes += rar5Header(4, 0, vint(0) + vint(15) + vint(0) + QByteArray(16, 's'));
        blockEnds << bytes.size();
    }
    if (!comment.isEmpty()) {
        RarTestMember note = rarStored("CMT", comment);
        // The comment's service header carries no time at all.
        note.time = RarTestMember::Time::none;
        // Service headers have type 3, and the comment announces method 3 when compressed,
        // otherwise 0.
        bytes += rar5FileHeader(3, note, compressedComment ? 3 : 0);
        blockEnds << bytes.size();
    }
    for (const RarTestMember &member : members) {
        bytes += rar5FileHeader(2, member, 0);
        blockEnds << bytes.size();
    }
    if (endBlock) {
        // The closing header has type 5 and repeats the volume flag.
        bytes += rar5Header(5, 0, vint(volume ? 1 : 0));
        blockEnds << bytes.size();
    }
    return bytes;
}
