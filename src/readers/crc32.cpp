/*
 * Computes zlib's CRC-32 over a buffer of any length, giving zlib at most 2^30 bytes per call so
 * each length fits its uInt parameter.
 */
#include "readers/crc32.h"

#include <zlib.h>

#include <algorithm>

quint32 crc32Of(const char *data, qint64 size)
{
    uLong crc = crc32(0, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = uInt(std::min<qint64>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}
