/*
 * Walks the headers of a RAR 5 archive, where each header is a CRC32, a size of one to three
 * bytes, then fields read through FieldReader. Rar5Walker::walk checks the CRC and the sizes, then
 * passes file and service headers to takeFile. takeFile reads the fixed file fields, takes a CMT
 * service header as the comment, and builds a RarMember for other files. The member takes its time
 * from the header's Unix time and then from the extra area's time record. Member data is skipped
 * by moving past its declared size. An encryption or end header finishes the walk.
 */
#include "readers/crc32.h"
#include "readers/rar/rarHeaders.h"

#include "catalog/catalogFile/byteStreams.h"
#include "catalog/store/fileRecord.h"
#include "readers/extractionText.h"

#include <QtEndian>

#include <optional>

namespace {

enum HeaderType : quint64 { mainHeader = 1, fileHeader = 2, serviceHeader = 3, encryptionHeader = 4, endHeader = 5 };

enum HeaderFlag : quint64 { hasExtraArea = 0x0001, hasDataArea = 0x0002, splitBefore = 0x0008 };

enum FileFlag : quint64 { isDirectory = 0x0001, hasUnixTime = 0x0002, hasDataCrc = 0x0004, sizeUnknown = 0x0008 };

constexpr quint64 timeRecord = 3;
enum TimeFlag : quint64 { unixFormat = 0x0001, hasModification = 0x0002 };

// Header sizes take at most three bytes, so at most 2 MB.
constexpr int maxSizeBytes = 3;
constexpr quint64 maxHeaderSize = 0x200000;

// Fields of one header: variable-length integers of 7 bits per byte, low
// bits first, and fixed little-endian ones.
class FieldReader
{
public:
    FieldReader(const QByteArray &bytes, int from, int to) : data(bytes), at(from), end(to) {}

    // Reads 7 bits per byte while the high bit is set, so bytes 0x96 0x01 give 150. A number that
    // runs past the end or past ten bytes gives nullopt.
    std::optional<quint64> number()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64 && at < end; shift += 7) {
            const quint8 byte = quint8(data[at++]);
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<quint32> dword()
    {
        // dword, qword and bytes leave the position unchanged when too few bytes remain.
        if (end - at < 4)
            return std::nullopt;
        at += 4;
        return qFromLittleEndian<quint32>(data.constData() + at - 4);
    }
    std::optional<quint64> qword()
    {
        if (end - at < 8)
            return std::nullopt;
        at += 8;
        return qFromLittleEndian<quint64>(data.constData() + at - 8);
    }
    std::optional<QByteArray> bytes(quint64 count)
    {
        if (count > quint64(end - at))
            return std::nullopt;
        at += int(count);
        return data.mid(at - int(count), int(count));
    }
    int position() const { return at; }

private:
    // The reader holds a reference, so the array must outlive it.
    const QByteArray &data;
    int at;
    int end;
};

// The modification time of a file-time record, if it holds one.
void takeTimeRecord(FieldReader fields, RarMember &member)
{
    const std::optional<quint64> flags = fields.number();
    if (!flags || !(*flags & hasModification))
        return;
    FileRecord stamp;
    // Unix format holds 32-bit seconds. Otherwise a 64-bit file time is passed on as its low and
    // high halves.
    if (*flags & unixFormat) {
        const std::optional<quint32> seconds = fields.dword();
        if (!seconds)
            return;
        unixTimeToLocal(stamp, *seconds);
    } else {
        const std::optional<quint64> ticks = fields.qword();
        if (!ticks)
            return;
        fileTimeToLocal(stamp, quint32(*ticks), quint32(*ticks >> 32));
    }
    // Without a modification field, the member keeps the time from the header's Unix time, if it
    // had one.
    member.date = stamp.date;
    member.time = stamp.time;
}

void takeExtraArea(const QByteArray &header, int from, int to, RarMember &member)
{
    FieldReader area(header, from, to);
    // Each record is a size, then that many bytes that start with the record type, and only type
    // 3, the file time, is read.
    while (area.position() < to) {
        const int recordStart = area.position();
        const std::optional<quint64> size = area.number();
        if (!size || *size > quint64(to - area.position()))
            return;
        const int recordEnd = area.position() + int(*size);
        FieldReader record(header, area.position(), recordEnd);
        if (record.number() == timeRecord)
            takeTimeRecord(record, member);
        // Skips to the record's end, and stops the loop if the position did not move.
        if (!area.bytes(quint64(recordEnd - area.position())) || area.position() == recordStart)
            return;
    }
}

class Rar5Walker
{
public:
    Rar5Walker(InputStream &stream, RarHeaderSink &headerSink) : in(stream), sink(headerSink) {}

    RarWalk walk();

private:
    std::optional<RarWalk> takeFile(const QByteArray &header, FieldReader &fields, quint64 headerFlags,
                                    int extraStart, bool service, qint64 dataStart, quint64 dataSize);

    InputStream &in;
    RarHeaderSink &sink;
};

RarWalk Rar5Walker::walk()
{
    // Starts after the 8-byte RAR 5 signature.
    qint64 position = 8;
    bool mainSeen = false;
    for (;;) {
        char crcBytes[4];
        if (!moveRarStream(in, position) || !in.readBytes(crcBytes, 4))
            return RarWalk::corrupt;
        QByteArray header;
        quint64 headerSize = 0;
        // The size bytes are kept in header because the CRC covers them too. A fourth size byte
        // makes the header corrupt.
        for (int shift = 0;; shift += 7) {
            const int byte = in.getByte();
            if (byte < 0 || header.size() == maxSizeBytes)
                return RarWalk::corrupt;
            header += char(byte);
            headerSize |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
        const int sizeBytes = header.size();
        // The size counts only the bytes after itself, so a size byte of 0x20 at position 8 gives
        // headerEnd 8+4+1+32 = 45.
        const qint64 headerEnd = position + 4 + sizeBytes + qint64(headerSize);
        // The 2 MB cap keeps the int casts and the resize below within range.
        if (headerSize == 0 || headerSize > maxHeaderSize || headerEnd > in.size())
            return RarWalk::corrupt;
        header.resize(sizeBytes + int(headerSize));
        if (!in.readBytes(header.data() + sizeBytes, qint64(headerSize)))
            return RarWalk::corrupt;
        if (crc32Of(header.constData(), header.size()) != qFromLittleEndian<quint32>(crcBytes))
            return RarWalk::corrupt;

        FieldReader fields(header, sizeBytes, header.size());
        const std::optional<quint64> type = fields.number();
        // Every header starts with its type and flags, and the extra and data sizes follow only
        // when their flags are set.
        const std::optional<quint64> flags = fields.number();
        if (!type || !flags)
            return RarWalk::corrupt;
        quint64 extraSize = 0;
        quint64 dataSize = 0;
        if (*flags & hasExtraArea) {
            const std::optional<quint64> size = fields.number();
            if (!size)
                return RarWalk::corrupt;
            extraSize = *size;
        }
        if (*flags & hasDataArea) {
            const std::optional<quint64> size = fields.number();
            if (!size)
                return RarWalk::corrupt;
            dataSize = *size;
        }
        // Both sizes are checked against what remains, so extraStart cannot fall before the fields
        // already read and the data area ends within the file.
        if (extraSize > quint64(header.size() - fields.position()) || dataSize > quint64(in.size() - headerEnd))
            return RarWalk::corrupt;
        // The extra area is the tail of the header, and the file fields end where it begins.
        const int extraStart = header.size() - int(extraSize);
        if (!mainSeen && *type != mainHeader)
            return RarWalk::corrupt;
        mainSeen = true;

        // Other header types, the main header included, are passed over.
        if (*type == fileHeader || *type == serviceHeader) {
            if (const std::optional<RarWalk> end = takeFile(header, fields, *flags, extraStart, *type == serviceHeader,
                                                            headerEnd, dataSize))
                return *end;
        } else if (*type == encryptionHeader || *type == endHeader) {
            // Encrypted headers cannot be read without the password.
            return RarWalk::ended;
        }
        position = headerEnd + qint64(dataSize);
    }
}

std::optional<RarWalk> Rar5Walker::takeFile(const QByteArray &header, FieldReader &fields, quint64 headerFlags,
                                            int extraStart, bool service, qint64 dataStart, quint64 dataSize)
{
    // The body reader stops at extraStart, so file fields cannot overrun into the extra area.
    FieldReader body(header, fields.position(), extraStart);
    const std::optional<quint64> fileFlags = body.number();
    const std::optional<quint64> unpacked = body.number();
    const std::optional<quint64> attributes = body.number();
    if (!fileFlags || !unpacked || !attributes)
        return RarWalk::corrupt;
    std::optional<quint32> unixTime;
    if (*fileFlags & hasUnixTime) {
        unixTime = body.dword();
        if (!unixTime)
            return RarWalk::corrupt;
    }
    // The data CRC is read only to step over it.
    if ((*fileFlags & hasDataCrc) && !body.dword())
        return RarWalk::corrupt;
    const std::optional<quint64> compression = body.number();
    const std::optional<quint64> hostSystem = body.number();
    const std::optional<quint64> nameLength = body.number();
    if (!compression || !hostSystem || !nameLength)
        return RarWalk::corrupt;
    const std::optional<QByteArray> name = body.bytes(*nameLength);
    if (!name)
        return RarWalk::corrupt;

    if (service) {
        if (*name != "CMT")
            return std::nullopt;
        // Bits 7 to 9 of the compression info give the method, and any nonzero value is reported
        // as a compressed comment.
        if ((*compression >> 7 & 7) != 0) {
            sink.compressedComment();
            return std::nullopt;
        }
        QByteArray text;
        if (!readRarComment(in, dataStart, dataSize, text))
            return RarWalk::corrupt;
        sink.comment(text);
        return std::nullopt;
    }
    // A member continued from the previous volume was listed there.
    if (headerFlags & splitBefore)
        return std::nullopt;
    RarMember member;
    member.name = *name;
    // A member whose size is flagged unknown is recorded as 0 bytes.
    member.size = (*fileFlags & sizeUnknown) ? 0 : *unpacked;
    member.directory = *fileFlags & isDirectory;
    if (unixTime) {
        FileRecord stamp;
        unixTimeToLocal(stamp, *unixTime);
        member.date = stamp.date;
        member.time = stamp.time;
    }
    // The extra area is read last, so its file time overrides the header's Unix time.
    takeExtraArea(header, extraStart, header.size(), member);
    if (!sink.member(member))
        return RarWalk::stopped;
    return std::nullopt;
}

} // namespace

RarWalk walkRar5Headers(InputStream &in, RarHeaderSink &sink)
{
    return Rar5Walker(in, sink).walk();
}
