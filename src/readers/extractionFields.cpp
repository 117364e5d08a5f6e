/*
 * Reads fixed-width integers, NUL-ended strings and text lines from a reader's InputStream,
 * reporting the end of data as an empty optional rather than as a partial value.
 */
#include "readers/extractionFields.h"

#include "catalog/catalogFile/byteStreams.h"

namespace {

template <int Bytes>
std::optional<quint32> readBytes(InputStream &in, bool bigEndian)
{
    char bytes[Bytes];
    if (!in.readBytes(bytes, Bytes))
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < Bytes; ++i) {
        // Bytes are folded most significant first: big-endian walks forward, little-endian
        // backward, so 01 02 03 04 gives 0x01020304 big-endian and 0x04030201 little-endian.
        const int index = bigEndian ? i : Bytes - 1 - i;
        value = (value << 8) | uchar(bytes[index]);
    }
    return value;
}

} // namespace

std::optional<quint32> readInt32LE(InputStream &in)
{
    return readBytes<4>(in, false);
}

std::optional<quint32> readInt32BE(InputStream &in)
{
    return readBytes<4>(in, true);
}

std::optional<quint16> readInt16LE(InputStream &in)
{
    const std::optional<quint32> value = readBytes<2>(in, false);
    return value ? std::optional<quint16>(quint16(*value)) : std::nullopt;
}

std::optional<QByteArray> readZString(InputStream &in, int n)
{
    QByteArray text;
    bool readAny = false;
    int c = 0;
    // The n - 1 limit leaves room for the terminator of an n-byte C buffer; with n of 1 or less
    // nothing is read and an empty text comes back.
    while (text.size() < n - 1 && (c = in.getByte()) >= 0) {
        readAny = true;
        if (c == '\0')
            return text;
        text.append(char(c));
    }
    if (!readAny && n > 1)
        return std::nullopt;
    return text;
}

std::optional<QByteArray> readTextLine(InputStream &in, int n)
{
    QByteArray line;
    bool readAny = false;
    int c = 0;
    while (line.size() < n - 1 && (c = in.getByte()) >= 0) {
        readAny = true;
        if (c == '\n' || c == '\r') {
            const int partner = in.peekByte();
            if (partner == '\n' || partner == '\r')
                in.getByte();
            return line;
        }
        line.append(char(c));
    }
    if (!readAny)
        return std::nullopt;
    return line;
}

bool seekWithin(InputStream &in, qint64 position)
{
    // The end itself counts as within, so seeking to size() succeeds and the next read reports the
    // end.
    return position >= 0 && position <= in.size() && in.seek(position);
}
