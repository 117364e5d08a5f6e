/*
 * Reads and writes the little-endian integers, text lines and MS-DOS date and time words of
 * catalogue files over the byte streams. Wider values are built from 16-bit words, and a failed
 * read yields all one bits rather than an error.
 */
#include "catalog/catalogFile/catalogPrimitives.h"

#include <QTime>

quint16 readWordLE(InputStream &in)
{
    const int low = in.getByte();
    const int high = in.getByte();
    if (low < 0 || high < 0)
        return 0xFFFF;
    return quint16(low | (high << 8));
}

quint64 readInt64LE(InputStream &in)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 16)
        value |= quint64(readWordLE(in)) << shift;
    // Every word is read even after a failure, and the stream is checked once, so one failed word
    // makes the whole value all one bits.
    return in.failed() ? ~quint64(0) : value;
}

quint32 readCatalogInt(InputStream &in, bool shortForm)
{
    if (shortForm) {
        const quint32 word = readWordLE(in);
        if (in.failed())
            return ~quint32(0);
        // For example, 0x8005 becomes 0x80000005.
        return (word & 0x7FFF) | ((word & 0x8000) << 16);
    }
    const quint32 low = readWordLE(in);
    const quint32 high = readWordLE(in);
    return in.failed() ? ~quint32(0) : (low | (high << 16));
}

bool readCatalogLine(InputStream &in, QByteArray &line)
{
    return in.readLine(line);
}

bool writeCatalogLine(OutputStream &out, const QByteArray &line)
{
    return out.write(line.constData(), line.size()) && out.write("\n", 1);
}

bool writeWord(OutputStream &out, quint16 value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    return out.write(bytes, 2);
}

bool writeInt32(OutputStream &out, quint32 value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    return out.write(bytes, 4);
}

bool writeInt64(OutputStream &out, quint64 value)
{
    return writeInt32(out, quint32(value)) && writeInt32(out, quint32(value >> 32));
}

QDate dosDateToDate(quint16 word)
{
    return QDate((word >> 9) + 1980, (word >> 5) & 15, word & 31);
}

qint32 dosTimeToTime(quint16 word)
{
    // Seconds are stored halved in five bits, so a stored 30 or 31 (60 or 62 seconds) gives -1.
    const QTime time((word >> 11) & 31, (word >> 5) & 63, (word & 31) * 2);
    return time.isValid() ? time.msecsSinceStartOfDay() : -1;
}
