/*
 * Decodes deflate data into a caller's buffer. inflate reads block headers in turn and passes each
 * block to inflateStored, inflateFixed or inflateDynamic. The two coded kinds end in inflateCodes,
 * which decodes literal/length and distance symbols using tables built by buildHuffmanTable from
 * the base and extra-bit arrays below. Each block returns a BlockEnd: the end of a block moves on
 * to the next header unless it was the last, a full buffer stops early with success, and invalid
 * data stops with an error. The fixed tables are built once, on first use.
 */
#include "readers/zip/bitInput.h"
#include "readers/zip/decoderOutput.h"
#include "readers/zip/huffmanTable.h"
#include "readers/zip/zipDecoders.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Codes 286 and 287 (and distance codes 30 and 31) can be described but
// never occur in valid data: they decode as invalid codes.
constexpr std::array<quint16, 31> lengthBases{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27, 31,
                                              35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0};
// Pairs with lengthBases. The 99 entries equal HuffmanEntry::invalidCode, so symbols 286 and 287
// decode to null.
constexpr std::array<quint8, 31> lengthExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,  2, 2,
                                                 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 99, 99};
constexpr std::array<quint16, 32> distanceBases{1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                                49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                                2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 0,     0};
// The last two entries are also 99, which makes distance codes 30 and 31 invalid codes.
constexpr std::array<quint8, 32> distanceExtraBits{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                   7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 99, 99};
// The code-length code lengths are stored in this order, so unlisted trailing ones stay 0.
constexpr std::array<int, 19> codeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// These are the first-level table sizes; longer codes use second-level tables.
constexpr int literalLookupBits = 9;
constexpr int distanceLookupBits = 6;
constexpr int codeLengthLookupBits = 7;

enum class BlockEnd { endOfBlock, bufferFull, invalid };

// The fixed tables describe all 288 literal values so that symbols 286 and 287 keep their places.
// With 257 simple values, symbol 256 is the end of block.
struct FixedTables
{
    HuffmanTable literals;
    HuffmanTable distances;

    FixedTables()
    {
        std::array<quint8, 288> literalLengths{};
        std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
        std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
        std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
        std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
        buildHuffmanTable(literalLengths.data(), 288, 257, lengthBases.data(), lengthExtraBits.data(), literals, 7);
        std::array<quint8, 30> distanceLengths{};
        distanceLengths.fill(5);
        buildHuffmanTable(distanceLengths.data(), 30, 0, distanceBases.data(), distanceExtraBits.data(), distances, 5);
    }
};

// Decodes symbols until end of block, a full buffer or an error. A length symbol's operation is
// its count of extra bits: symbol 266 has base 13 and 1 extra bit, so it gives 13 or 14.
BlockEnd inflateCodes(BitInput &input, DecoderOutput &output, const HuffmanTable &literals,
                      const HuffmanTable &distances)
{
    for (;;) {
        const HuffmanEntry *symbol = decodeSymbol(input, literals, false);
        if (!symbol || input.overrun())
            return BlockEnd::invalid;
        if (symbol->operation == HuffmanEntry::literal) {
            output.put(char(symbol->value));
        } else if (symbol->operation == HuffmanEntry::endOfBlock) {
            return BlockEnd::endOfBlock;
        } else {
            const int length = int(symbol->value + input.take(symbol->operation));
            const HuffmanEntry *distance = decodeSymbol(input, distances, false);
            if (!distance)
                return BlockEnd::invalid;
            // Example: distance code 4 has base 5 and 1 extra bit, so it gives 5 or 6.
            const int back = int(distance->value + input.take(distance->operation));
            if (input.overrun())
                return BlockEnd::invalid;
            // copyBack clips the copy to the room left and writes zeros for a distance that
            // reaches before the start of the output.
            output.copyBack(back, length);
        }
        // Checking after each symbol lets a full buffer stop decoding in the middle of a block.
        if (output.full())
            return BlockEnd::bufferFull;
    }
}

// Zip writes stored blocks for data that does not compress.
BlockEnd inflateStored(BitInput &input, DecoderOutput &output)
{
    // A stored block's length starts at the next byte boundary.
    input.alignToByte();
    const quint32 length = input.take(16);
    const quint32 complement = input.take(16);
    // The length must equal its stored one's complement: length 0x0005 needs complement 0xFFFA.
    if (input.overrun() || length != (~complement & 0xFFFF))
        return BlockEnd::invalid;
    for (quint32 i = 0; i < length; ++i) {
        // Checking before each byte returns bufferFull for a block longer than the room left.
        if (output.full())
            return BlockEnd::bufferFull;
        const char byte = char(input.take(8));
        if (input.overrun())
            return BlockEnd::invalid;
        output.put(byte);
    }
    // A block that exactly fills the buffer reports full, so inflate stops without reading another
    // header.
    return output.full() ? BlockEnd::bufferFull : BlockEnd::endOfBlock;
}

BlockEnd inflateFixed(BitInput &input, DecoderOutput &output)
{
    // Built on the first call and reused by later ones.
    static const FixedTables fixed;
    return inflateCodes(input, output, fixed.literals, fixed.distances);
}

// Returns a nonzero status when the header or its tables fail, and sets `end` only when the
// block's codes were decoded.
int inflateDynamic(BitInput &input, DecoderOutput &output, BlockEnd &end)
{
    // Header counts: for example, 5 bits holding 29 give 257 + 29 = 286 literal/length codes.
    const int literalCount = 257 + int(input.take(5));
    const int distanceCount = 1 + int(input.take(5));
    const int codeLengthCount = 4 + int(input.take(4));
    std::array<quint8, 19> codeLengthLengths{};
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[size_t(codeLengthOrder[size_t(i)])] = quint8(input.take(3));
    if (input.overrun())
        return invalidData;
    HuffmanTable codeLengths;
    // Any nonzero build result rejects the block, including an incomplete one.
    if (const HuffmanBuild built = buildHuffmanTable(codeLengthLengths.data(), 19, 19, nullptr, nullptr,
                                                     codeLengths, codeLengthLookupBits))
        return built;

    // Literal and distance lengths form one sequence, so a repeat may run from one into the other.
    std::array<quint8, 288 + 32> lengths{};
    const int total = literalCount + distanceCount;
    int previous = 0;
    for (int filled = 0; filled < total;) {
        const HuffmanEntry *symbol = decodeSymbol(input, codeLengths, false);
        if (!symbol || input.overrun())
            return invalidData;
        int repeat = 1;
        int length = int(symbol->value);
        // Code 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes
        // 11 to 138 zeros. For example, 18 with 7 bits holding 5 writes 16 zeros.
        if (symbol->value == 16) {
            repeat = 3 + int(input.take(2));
            // `previous` starts at 0, so a leading 16 repeats zeros.
            length = previous;
        } else if (symbol->value == 17) {
            repeat = 3 + int(input.take(3));
            length = 0;
        } else if (symbol->value == 18) {
            repeat = 11 + int(input.take(7));
            length = 0;
        }
        // A run that passes the announced total is rejected before fill_n writes it.
        if (filled + repeat > total)
            return invalidData;
        std::fill_n(lengths.begin() + filled, repeat, quint8(length));
        filled += repeat;
        previous = length;
    }
    if (input.overrun())
        return invalidData;

    HuffmanTable literals;
    const HuffmanBuild literalBuild = buildHuffmanTable(lengths.data(), literalCount, 257, lengthBases.data(),
                                                        lengthExtraBits.data(), literals, literalLookupBits);
    // An incomplete literal set is noted on standard error and then rejected by the next test.
    if (literalBuild == incompleteCodeSet)
        std::fputs("(incomplete l-tree)  ", stderr);
    if (literalBuild != completeCodeSet)
        return literalBuild;
    HuffmanTable distances;
    const HuffmanBuild distanceBuild =
        buildHuffmanTable(lengths.data() + literalCount, distanceCount, 0, distanceBases.data(),
                          distanceExtraBits.data(), distances, distanceLookupBits);
    // An incomplete distance set is only noted, and decoding goes on; its missing patterns decode
    // as invalid codes if they are met.
    if (distanceBuild == incompleteCodeSet)
        std::fputs("(incomplete d-tree)  ", stderr);
    else if (distanceBuild != completeCodeSet)
        return distanceBuild;
    end = inflateCodes(input, output, literals, distances);
    // Failures during decoding travel back in `end`, so the status here reports only that the
    // tables were built.
    return decodedFine;
}

} // namespace

DecoderResult inflate(InputStream &stream, qint64 compressedSize, char *output, int capacity)
{
    BitInput input(stream, compressedSize);
    DecoderOutput out(output, capacity);
    const auto finished = [&out](int status) { return DecoderResult{DecoderStatus(status), out.produced()}; };
    // A zero-size buffer returns at once, before any bit is read.
    if (out.full())
        return finished(decodedFine);
    for (;;) {
        // Each block header holds one last-block bit, then two type bits.
        const bool lastBlock = input.take(1);
        const quint32 blockType = input.take(2);
        if (input.overrun())
            return finished(invalidData);
        BlockEnd end = BlockEnd::invalid;
        if (blockType == 0) {
            end = inflateStored(input, out);
        } else if (blockType == 1) {
            end = inflateFixed(input, out);
        } else if (blockType == 2) {
            if (const int status = inflateDynamic(input, out, end))
                return finished(status);
        } else {
            // Type 3 is not a block type and is reported as invalidCodeSet.
            return finished(invalidCodeSet);
        }
        if (end == BlockEnd::invalid)
            return finished(invalidData);
        // Either case ends decoding with success, and nothing after it is read.
        if (end == BlockEnd::bufferFull || lastBlock)
            return finished(decodedFine);
    }
}
