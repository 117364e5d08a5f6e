/*
 * Builds ARJ archives as byte arrays. Each header is the id bytes, a 16-bit size, a basic header
 * and its CRC-32, then a zero extended-header size. The basic header is a fixed 30-byte part
 * followed by the NUL-terminated name and comment. arjOf writes the main header, then each
 * member's header followed by its stored bytes, then an end marker that is the id with size zero.
 */
#include "arjBuilder.h"

#include "byteOrder.h"


#include <zlib.h>

namespace {

// 1999-03-04 05:06:08 as DOS words.
constexpr quint16 dosTime = 5 << 11 | 6 << 5 | 4;
// DOS years count from 1980, so 19 gives 1999, with month 3 and day 4. The time holds 5 hours and
// 6 minutes, and its seconds field of 4 counts two-second units, giving 8 seconds.
constexpr quint16 dosDate = 19 << 9 | 3 << 5 | 4;
// 2001-09-09 01:46:40 UTC, as archivers on Unix store it.
constexpr quint32 unixTime = 1000000000;

// Id, size, a 30-byte first header with its name and comment, CRC, and no extended header.
QByteArray header(const QByteArray &name, const QByteArray &comment, quint32 size, int namePosition, int flags,
                  int fileType, int hostOs, quint32 stamp)
{
    QByteArray first;
    first += char(30);
    first += char(11);
    first += char(1);
    first += char(hostOs);
    first += char(flags);
    first += char(0);
    first += char(fileType);
    first += char(0);
    // The stamp comes first. Compressed and original size are then both `size`, as for stored
    // data, and the file CRC field is left at zero.
    first += le32(stamp) + le32(size) + le32(size) + le32(0) + le16(namePosition) + le16(0x20)
        + le16(0);
    const QByteArray basic = first + name + '\0' + comment + '\0';
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(basic.constData()), uInt(basic.size())));
    return QByteArray("\x60\xEA") + le16(basic.size()) + basic + le32(crc) + le16(0);
}

} // namespace

QByteArray arjOf(const QVector<ArjMember> &members, const QByteArray &archiveComment)
{
    QByteArray bytes = header("a.arj", archiveComment, 0, 0, 0, 2, 0, 0);
    for (const ArjMember &member : members) {
        // Members from the Unix host get a Unix time. The others pack the DOS date into the high
        // 16 bits and the DOS time into the low 16 bits.
        const quint32 stamp = member.hostOs == arjUnixHost ? unixTime : quint32(dosDate) << 16 | dosTime;
        bytes += header(member.name, member.comment, quint32(member.data.size()), member.namePosition, member.flags, 0,
                        member.hostOs, stamp)
            + member.data;
    }
    // The end header is the id followed by a basic-header size of zero.
    return bytes + QByteArray("\x60\xEA\0\0", 4);
}
