/*
 * Decodes ZIP method 6 data into a caller's buffer. explode first reads up to three code tables
 * from the stream: an optional literal table, then a length table, then a distance table. Each is
 * a run-length list of code lengths that buildHuffmanTable turns into a table, with base values
 * taken from the constant ExplodeTables. It then reads one flag bit per step: a set bit gives a
 * literal byte, and a clear bit gives a copy built from raw low distance bits, a distance code, a
 * length code and, for the top length code, one extra byte. Every code is read with its bits
 * inverted, and decoding stops once the buffer, cut to the expected length, is full.
 */
#include "readers/zip/bitInput.h"
#include "readers/zip/decoderOutput.h"
#include "readers/zip/huffmanTable.h"
#include "readers/zip/zipDecoders.h"

#include <algorithm>
#include <array>

namespace {

constexpr int literalLookupBits = 9;
constexpr int lengthLookupBits = 7;
constexpr int distanceLookupBits = 7;
constexpr int eightKWindowFlag = 2;
constexpr int literalTreeFlag = 4;

// Base values for the 64 symbols of each table. The same extraBits array serves lengths and
// distances, but explode reads extra bits only for lengths.
struct ExplodeTables
{
    std::array<quint16, 64> lengthsWithoutLiterals{};
    std::array<quint16, 64> lengthsWithLiterals{};
    std::array<quint8, 64> extraBits{};
    std::array<quint16, 64> distances4K{};
    std::array<quint16, 64> distances8K{};

    constexpr ExplodeTables()
    {
        for (int i = 0; i < 64; ++i) {
            lengthsWithoutLiterals[size_t(i)] = quint16(2 + i);
            lengthsWithLiterals[size_t(i)] = quint16(3 + i);
            // Only the last length symbol takes 8 extra bits: without a literal tree, symbol 63
            // gives 2 + 63 = 65, plus 0 to 255, so lengths run up to 320.
            extraBits[size_t(i)] = i == 63 ? 8 : 0;
            // Distance symbol i holds the high part of a distance plus one. In the 4K window,
            // symbol 2 gives 129, and explode adds the 6 raw low bits, e.g. 129 + 5 = 134.
            distances4K[size_t(i)] = quint16(1 + 64 * i);
            distances8K[size_t(i)] = quint16(1 + 128 * i);
        }
    }
};
// Computed at compile time and shared by every call.
constexpr ExplodeTables explodeTables;

// A code-length list: a count of pairs, then per pair the length (low four
// bits, less one) and how often it repeats (high four bits, less one).
bool readCodeLengths(quint8 *lengths, int count, BitInput &input)
{
    // The pair count is stored less one, so a byte of 0 means one pair. Example pair 0x23: it
    // repeats (2 + 1) = 3 times the length (3 + 1) = 4.
    const int pairs = int(input.take(8)) + 1;
    int filled = 0;
    for (int i = 0; i < pairs; ++i) {
        const int pair = int(input.take(8));
        const int repeat = (pair >> 4) + 1;
        // A run that would pass `count` is rejected before filling, so fill_n never writes beyond
        // the first `count` lengths.
        if (filled + repeat > count)
            return false;
        std::fill_n(lengths + filled, repeat, quint8((pair & 15) + 1));
        filled += repeat;
    }
    // Too few lengths, or a read past the compressed data, also fails the list.
    return filled == count && !input.overrun();
}

// Returns 0 on success, invalidCodeLengths for a bad list, or the builder's nonzero result.
// Because incompleteCodeSet is nonzero, an incomplete code set fails explode. finished casts the
// value: 1 reports as invalidData and 2 as invalidCodeSet.
int readTable(BitInput &input, int count, int simpleCount, const quint16 *base, HuffmanTable &table, int lookupBits)
{
    std::array<quint8, 256> lengths{};
    if (!readCodeLengths(lengths.data(), count, input))
        return invalidCodeLengths;
    // With simpleCount 256, each literal symbol decodes to its own value. With simpleCount 0, each
    // symbol takes its base and extra bits from the tables.
    return buildHuffmanTable(lengths.data(), count, simpleCount, base, explodeTables.extraBits.data(), table,
                             lookupBits);
}

} // namespace

DecoderResult explode(InputStream &stream, qint64 compressedSize, int generalPurposeFlags, int expectedLength,
                      char *output, int capacity)
{
    BitInput input(stream, compressedSize);
    // Bytes past the expected length are no part of the member.
    DecoderOutput out(output, std::min(capacity, expectedLength));
    // Each exit reports the bytes written so far along with the status, so a failure still returns
    // what was decoded.
    const auto finished = [&out](int status) { return DecoderResult{DecoderStatus(status), out.produced()}; };
    const bool literalTree = generalPurposeFlags & literalTreeFlag;
    const bool eightKWindow = generalPurposeFlags & eightKWindowFlag;
    // The 8K window reads 7 raw low bits and its table supplies multiples of 128. The 4K window
    // reads 6 bits and multiples of 64.
    const int lowDistanceBits = eightKWindow ? 7 : 6;

    HuffmanTable literals;
    HuffmanTable lengths;
    HuffmanTable distances;
    // The tables are read in this order: literals if flagged, then lengths, then distances.
    if (literalTree) {
        if (const int status = readTable(input, 256, 256, nullptr, literals, literalLookupBits))
            return finished(status);
    }
    const auto &lengthBases =
        literalTree ? explodeTables.lengthsWithLiterals : explodeTables.lengthsWithoutLiterals;
    if (const int status = readTable(input, 64, 0, lengthBases.data(), lengths, lengthLookupBits))
        return finished(status);
    const auto &distanceBases = eightKWindow ? explodeTables.distances8K : explodeTables.distances4K;
    if (const int status = readTable(input, 64, 0, distanceBases.data(), distances, distanceLookupBits))
        return finished(status);

    while (!out.full()) {
        // One flag bit: 1 means a literal and 0 means a copy.
        if (input.take(1)) {
            int literal = 0;
            if (literalTree) {
                const HuffmanEntry *symbol = decodeSymbol(input, literals, true);
                if (!symbol)
                    return finished(invalidData);
                literal = int(symbol->value);
            } else {
                // Without a literal tree, each literal is 8 raw bits.
                literal = int(input.take(8));
            }
            if (input.overrun())
                return finished(invalidData);
            out.put(char(literal));
        } else {
            // The raw low distance bits come before both codes. For example, 4K window, low bits
            // 10 and distance symbol 1 give 10 + 65 = 75.
            const int lowBits = int(input.take(lowDistanceBits));
            const HuffmanEntry *distance = decodeSymbol(input, distances, true);
            if (!distance)
                return finished(invalidData);
            const HuffmanEntry *length = decodeSymbol(input, lengths, true);
            if (!length)
                return finished(invalidData);
            int copyLength = int(length->value);
            // Operation 8 marks length symbol 63, whose base is extended by a raw byte.
            if (length->operation == 8)
                copyLength += int(input.take(8));
            if (input.overrun())
                return finished(invalidData);
            // copyBack clips the length to the room left and fills zeros for a source before the
            // start of the output.
            out.copyBack(lowBits + int(distance->value), copyLength);
        }
    }
    // Reaching a full buffer ends the loop, but an overrun on the final reads still marks the
    // result invalid.
    return finished(input.overrun() ? invalidData : decodedFine);
}
