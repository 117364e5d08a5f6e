#pragma once

#include "catalog/catalogFile/byteStreams.h"

#include <QtGlobal>

// Least-significant-bit-first reader over the compressed bytes of one member.
// Past the member's bytes a lookahead sees one bits and reading never touches
// the stream; taking such bits marks the input as overrun, since a complete
// stream never needs them.
class BitInput
{
public:
    BitInput(InputStream &source, qint64 compressedSize) : stream(source), remaining(compressedSize) {}

    // Fills the buffer to at least `count` (at most 24) bits; false when the
    // member's bytes cannot supply them.
    bool fill(int count)
    {
        while (held < count) {
            const int byte = remaining > 0 ? stream.getByte() : -1;
            if (byte < 0) {
                remaining = 0;
                return false;
            }
            --remaining;
            hold |= quint32(byte) << held;
            held += 8;
            realBits += 8;
        }
        return true;
    }

    // The next `count` bits without taking them, one bits past the end.
    quint32 peek(int count)
    {
        if (!fill(count)) {
            hold |= ~quint32(0) << held;
            held = 32;
        }
        return hold & mask(count);
    }

    void drop(int count)
    {
        if (count > realBits)
            overran = true;
        realBits = count > realBits ? 0 : realBits - count;
        held -= count;
        hold = count == 32 ? 0 : hold >> count;
        if (realBits == 0) {
            hold = 0;
            held = 0;
        }
    }

    quint32 take(int count)
    {
        const quint32 bits = peek(count);
        drop(count);
        return bits;
    }

    // Drops the bits up to the next byte boundary.
    void alignToByte() { drop(realBits % 8); }

    bool overrun() const { return overran; }

    static quint32 mask(int count) { return count >= 32 ? ~quint32(0) : (quint32(1) << count) - 1; }

private:
    InputStream &stream;
    qint64 remaining;
    quint32 hold = 0;
    int held = 0;     // bits in hold, padding included
    int realBits = 0; // bits in hold that came from the member
    bool overran = false;
};
