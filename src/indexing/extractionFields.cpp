/*
 * Reads fixed-size integers and bounded strings from a device for the file readers. Each function
 * returns an empty optional when the device runs out before it has read anything useful, so a
 * truncated file shows up as a missing value rather than as zero.
 */
#include "indexing/extractionFields.h"

#include <QIODevice>

namespace {

// Builds the value most significant byte first; for little-endian input it walks the bytes from
// the end. For the bytes 01 02 03 04, little-endian gives 0x04030201 and big-endian gives
// 0x01020304. A short read returns nothing, and the bytes it consumed stay consumed.
template <int Bytes>
std::optional<quint32> readBytes(QIODevice &in, bool bigEndian)
{
    char bytes[Bytes];
    if (in.read(bytes, Bytes) != Bytes)
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < Bytes; ++i) {
        const int index = bigEndian ? i : Bytes - 1 - i;
        value = (value << 8) | uchar(bytes[index]);
    }
    return value;
}

} // namespace

std::optional<quint32> readInt32LE(QIODevice &in)
{
    return readBytes<4>(in, false);
}

std::optional<quint32> readInt32BE(QIODevice &in)
{
    return readBytes<4>(in, true);
}

std::optional<quint16> readInt16LE(QIODevice &in)
{
    const std::optional<quint32> value = readBytes<2>(in, false);
    return value ? std::optional<quint16>(quint16(*value)) : std::nullopt;
}

std::optional<quint16> readInt16BE(QIODevice &in)
{
    const std::optional<quint32> value = readBytes<2>(in, true);
    return value ? std::optional<quint16>(quint16(*value)) : std::nullopt;
}

std::optional<QByteArray> readZString(QIODevice &in, int n)
{
    QByteArray text;
    char c = 0;
    bool readAny = false;
    // n includes the terminator, so at most n-1 characters are kept. For example, with n=4 and
    // "abcdef", the result is "abc" and "def" is left unread. A NUL is consumed but not kept.
    while (text.size() < n - 1 && in.getChar(&c)) {
        readAny = true;
        if (c == '\0')
            return text;
        text.append(c);
    }
    // An empty device gives nothing when n>1; with n<=1, nothing is read and an empty array is
    // returned.
    if (!readAny && n > 1)
        return std::nullopt;
    return text;
}

std::optional<QByteArray> readTextLine(QIODevice &in, int n)
{
    QByteArray line;
    char c = 0;
    bool readAny = false;
    while (line.size() < n - 1 && in.getChar(&c)) {
        readAny = true;
        // A break ends the line, and one CR or LF straight after it is consumed too. CRLF, LFCR
        // and two LFs in a row therefore each end a single line.
        if (c == '\n' || c == '\r') {
            char partner = 0;
            if (in.getChar(&partner) && partner != '\n' && partner != '\r')
                in.ungetChar(partner);
            return line;
        }
        line.append(c);
    }
    // A break met at once returns an empty line. Only a device with nothing left, or an n below 2,
    // gives nothing.
    if (!readAny)
        return std::nullopt;
    return line;
}
