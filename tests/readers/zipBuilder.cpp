/*
 * Builds ZIP archive bytes for tests from ZipMember descriptions. It writes local records with
 * their data, plus a data descriptor for streamed members. Then come one central header per
 * member, pointing back at its local record, and the end record, in ZIP64 forms where asked.
 * ZipArchive::bytes keeps this order because central headers need the offsets localRecords
 * returns, and the end records need the directory's offset and size. The prefix is added last, so
 * every recorded offset counts from the archive's start, not the file's.
 */
#include "zipBuilder.h"

#include <zlib.h>

namespace {

void put(QByteArray &bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i));
}

quint32 crcOf(const ZipMember &member)
{
    // CRC-32 is computed only for stored (method 0) members, whose data is the content itself;
    // every other method gets 0.
    return member.method == 0
        ? quint32(crc32(0, reinterpret_cast<const Bytef *>(member.data.constData()), uInt(member.data.size())))
        : 0;
}

QByteArray zip64Extra(const ZipMember &member, quint64 localOffset)
{
    QByteArray entry;
    put(entry, 1, 2);
    put(entry, 24, 2);
    put(entry, member.size, 8);
    put(entry, quint64(member.data.size()), 8);
    put(entry, localOffset, 8);
    return entry;
}

} // namespace

ZipMember storedMember(const QByteArray &name, const QByteArray &data)
{
    // Size equals the data length; all other fields keep ZipMember's defaults.
    ZipMember member;
    member.name = name;
    member.data = data;
    member.size = quint64(data.size());
    return member;
}

ZipMember deflatedMember(const QByteArray &name, const QByteArray &data)
{
    z_stream stream{};
    // Raw deflate (-15 window bits) at level 9; the member's data is the compressed stream, while
    // size is then set back to the original length.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    ZipMember member = storedMember(name, out);
    member.method = 8;
    member.size = quint64(data.size());
    return member;
}

QByteArray localRecords(const QVector<ZipMember> &members, QVector<quint64> &offsets)
{
    QByteArray bytes;
    offsets.clear();
    for (const ZipMember &member : members) {
        offsets.append(quint64(bytes.size()));
        bytes += "PK\x03\x04";
        // Version needed: 45 for ZIP64 members, 20 otherwise.
        put(bytes, member.zip64 ? 45 : 20, 2);
        // Streamed members set flag value 8 and write zero CRC and sizes here; the real ones
        // follow the data in a descriptor.
        put(bytes, quint64(member.flags | (member.streamed ? 8 : 0)), 2);
        put(bytes, quint64(member.method), 2);
        put(bytes, member.time, 2);
        put(bytes, member.date, 2);
        put(bytes, member.streamed ? 0 : crcOf(member), 4);
        // ZIP64 members put 0xFFFFFFFF in both sizes, and the local extra length written below is
        // always 0.
        const quint64 compressed = member.zip64 ? 0xFFFFFFFF : member.streamed ? 0 : quint64(member.data.size());
        const quint64 size = member.zip64 ? 0xFFFFFFFF : member.streamed ? 0 : member.size;
        put(bytes, compressed, 4);
        put(bytes, size, 4);
        put(bytes, quint64(member.name.size()), 2);
        put(bytes, 0, 2);
        bytes += member.name + member.data;
        if (member.streamed) {
            bytes += "PK\x07\x08";
            put(bytes, crcOf(member), 4);
            put(bytes, quint64(member.data.size()), 4);
            put(bytes, member.size, 4);
        }
    }
    return bytes;
}

QByteArray centralHeader(const ZipMember &member, quint64 localOffset)
{
    // For ZIP64 members the ZIP64 field comes before any extra bytes the member carries.
    const QByteArray extra = member.zip64 ? zip64Extra(member, localOffset) + member.extra : member.extra;
    QByteArray bytes("PK\x01\x02");
    put(bytes, 0x031E, 2);
    put(bytes, member.zip64 ? 45 : 20, 2);
    put(bytes, quint64(member.flags | (member.streamed ? 8 : 0)), 2);
    put(bytes, quint64(member.method), 2);
    put(bytes, member.time, 2);
    put(bytes, member.date, 2);
    put(bytes, crcOf(member), 4);
    put(bytes, member.zip64 ? 0xFFFFFFFF : quint64(member.data.size()), 4);
    put(bytes, member.zip64 ? 0xFFFFFFFF : member.size, 4);
    put(bytes, quint64(member.name.size()), 2);
    put(bytes, quint64(extra.size()), 2);
    put(bytes, quint64(member.comment.size()), 2);
    // Disk number from the member, then zero internal and external attributes.
    put(bytes, member.disk, 2);
    put(bytes, 0, 2);
    put(bytes, 0, 4);
    put(bytes, member.zip64 ? 0xFFFFFFFF : localOffset, 4);
    return bytes + member.name + extra + member.comment;
}

// The entry count is written twice, once for this disk and once in total.
QByteArray endRecord(quint16 disk, quint16 directoryDisk, quint16 entries, quint32 directorySize,
                     quint32 directoryOffset, const QByteArray &comment)
{
    QByteArray bytes("PK\x05\x06");
    put(bytes, disk, 2);
    put(bytes, directoryDisk, 2);
    put(bytes, entries, 2);
    put(bytes, entries, 2);
    put(bytes, directorySize, 4);
    put(bytes, directoryOffset, 4);
    put(bytes, quint64(comment.size()), 2);
    return bytes + comment;
}

QByteArray zip64EndRecords(quint64 entries, quint64 directorySize, quint64 directoryOffset, quint64 recordOffset)
{
    QByteArray bytes("PK\x06\x06");
    put(bytes, 44, 8);
    put(bytes, 0x031E, 2);
    put(bytes, 45, 2);
    put(bytes, 0, 4);
    put(bytes, 0, 4);
    put(bytes, entries, 8);
    put(bytes, entries, 8);
    put(bytes, directorySize, 8);
    put(bytes, directoryOffset, 8);
    bytes += "PK\x06\x07";
    put(bytes, 0, 4);
    put(bytes, recordOffset, 8);
    put(bytes, 1, 4);
    return bytes;
}

QByteArray ZipArchive::bytes() const
{
    QVector<quint64> offsets;
    QByteArray archive = localRecords(members, offsets);
    const quint64 directoryOffset = quint64(archive.size());
    for (int i = 0; i < members.size(); ++i)
        archive += centralHeader(members[i], offsets[i]);
    const quint64 directorySize = quint64(archive.size()) - directoryOffset;
    // The count is truncated to 16 bits for the classic end record.
    const quint16 entries = quint16(members.size());
    if (zip64End) {
        // The ZIP64 record's offset is the archive size just before it is appended; the classic
        // record then carries 0xFFFF and 0xFFFFFFFF markers in place of the real values.
        archive += zip64EndRecords(quint64(members.size()), directorySize, directoryOffset, quint64(archive.size()));
        archive += endRecord(0, 0, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, comment);
    } else {
        archive += endRecord(0, 0, entries, quint32(directorySize), quint32(directoryOffset), comment);
    }
    return prefix + archive;
}
