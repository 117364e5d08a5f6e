/*
 * Builds two-level lookup tables for canonical Huffman codes and decodes symbols with them, for
 * both inflate and explode. buildHuffmanTable counts codes per length and rejects over-subscribed
 * sets. It then assigns canonical codes, storing each bit-reversed because the bit input delivers
 * the first code bit lowest. Codes no longer than tableBits fill every matching first-level slot;
 * longer codes go through link entries into second-level tables appended to the same vector.
 * decodeSymbol peeks the first-level bits, follows a link if it meets one, drops the bits each
 * level used and returns the final entry.
 */
#include "readers/zip/huffmanTable.h"

#include "readers/zip/bitInput.h"

#include <algorithm>
#include <array>

namespace {

constexpr int maxCodeLength = 16;

// Reverses the low `length` bits, e.g. 0b110 of length 3 gives 0b011.
quint32 reversedBits(quint32 code, int length)
{
    quint32 reversed = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return reversed;
}

struct Code
{
    quint32 pattern; // first bit in the lowest bit
    int length;
    HuffmanEntry entry;
};

// Writes `entry` to every slot of a table of 2^tableBits slots whose low
// `length` bits are `pattern`.
void fillSlots(HuffmanEntry *slots, int tableBits, quint32 pattern, int length, const HuffmanEntry &entry)
{
    // Every slot whose low bits match is filled, because the higher bits belong to later input.
    // For example, pattern 0b01 of length 2 in an 8-slot table fills slots 1 and 5.
    for (quint32 slot = pattern; slot < (quint32(1) << tableBits); slot += quint32(1) << length)
        slots[slot] = entry;
}

} // namespace

HuffmanBuild buildHuffmanTable(const quint8 *lengths, int count, int simpleCount, const quint16 *base,
                               const quint8 *extra, HuffmanTable &table, int lookupBits)
{
    table = {};
    std::array<int, maxCodeLength + 1> codesOfLength{};
    for (int i = 0; i < count; ++i) {
        // A length above 16 is reported as over-subscribed.
        if (lengths[i] > maxCodeLength)
            return overSubscribedCodeSet;
        ++codesOfLength[lengths[i]];
    }
    // Values of length 0 have no code and are not counted.
    codesOfLength[0] = 0;
    int shortest = 1;
    while (shortest <= maxCodeLength && codesOfLength[shortest] == 0)
        ++shortest;
    // A set with no codes leaves the table empty and counts as complete; decodeSymbol then returns
    // null.
    if (shortest > maxCodeLength)
        return completeCodeSet;
    int longest = maxCodeLength;
    while (codesOfLength[longest] == 0)
        --longest;
    // Example: lookupBits 9 with codes of 1 to 7 bits gives 7, and lookupBits 5 with codes of 7 to
    // 9 bits also gives 7.
    const int tableBits = std::clamp(lookupBits, shortest, longest);

    // `missing` counts unused patterns. It starts at 2^shortest; each length takes its codes away,
    // and the rest doubles for the next length. For lengths {1,2,2}: 2 - 1 = 1, doubled to 2, then
    // 2 - 2 = 0, a complete set.
    int missing = 1 << shortest;
    for (int length = shortest; length < longest; ++length) {
        missing -= codesOfLength[length];
        if (missing < 0)
            return overSubscribedCodeSet;
        missing *= 2;
    }
    missing -= codesOfLength[longest];
    if (missing < 0)
        return overSubscribedCodeSet;

    // Canonical codes: shorter first, equal lengths in the order of their values,
    // then the missing patterns as codes of the longest length.
    std::array<quint32, maxCodeLength + 2> nextCode{};
    // nextCode[L] is the first code of length L: the previous length's first code plus its count,
    // shifted left. For {1,2,2}, nextCode[2] = (0 + 1) << 1 = 2, giving codes 0, 10 and 11.
    for (int length = 1; length <= maxCodeLength; ++length)
        nextCode[length + 1] = (nextCode[length] + quint32(codesOfLength[length])) << 1;
    std::vector<Code> codes;
    codes.reserve(size_t(count + missing));
    for (int value = 0; value < count; ++value) {
        const int length = lengths[value];
        if (length == 0)
            continue;
        HuffmanEntry entry;
        // Simple values below 256 are literals, and simple values from 256 up are end of block.
        if (value < simpleCount) {
            entry.operation = value < 256 ? HuffmanEntry::literal : HuffmanEntry::endOfBlock;
            entry.value = quint32(value);
        } else {
            entry.operation = extra[value - simpleCount];
            entry.value = base[value - simpleCount];
        }
        codes.push_back({reversedBits(nextCode[length]++, length), length, entry});
    }
    // Unused patterns become longest-length codes with default entries. Their invalidCode
    // operation makes decodeSymbol return null.
    for (int i = 0; i < missing; ++i)
        codes.push_back({reversedBits(nextCode[longest]++, longest), longest, HuffmanEntry{}});

    // Each first-level prefix of longer codes links to a table just big
    // enough for the longest code behind it.
    const quint32 prefixMask = BitInput::mask(tableBits);
    std::vector<int> subBits(size_t(1) << tableBits, 0);
    for (const Code &code : codes) {
        if (code.length > tableBits) {
            // A prefix's sub-table needs as many bits as the longest code that shares that prefix,
            // less tableBits.
            int &bits = subBits[code.pattern & prefixMask];
            bits = std::max(bits, code.length - tableBits);
        }
    }
    table.lookupBits = tableBits;
    table.entries.resize(size_t(1) << tableBits);
    for (quint32 prefix = 0; prefix < subBits.size(); ++prefix) {
        if (subBits[prefix] == 0)
            continue;
        HuffmanEntry &link = table.entries[prefix];
        // In a link entry, operation is literal + sub-table bits, so always above 16; bits is the
        // first-level width to drop; value is the index of the sub-table's first slot.
        link.operation = quint8(HuffmanEntry::literal + subBits[prefix]);
        link.bits = quint8(tableBits);
        link.value = quint32(table.entries.size());
        // Sub-tables are appended while only indexes are held; pointers into entries are taken
        // only after all resizing.
        table.entries.resize(table.entries.size() + (size_t(1) << subBits[prefix]));
    }
    for (Code &code : codes) {
        if (code.length <= tableBits) {
            code.entry.bits = quint8(code.length);
            fillSlots(table.entries.data(), tableBits, code.pattern, code.length, code.entry);
        } else {
            // The link index is the long code's low tableBits bits, and its remaining bits,
            // shifted down, place it in the sub-table.
            const HuffmanEntry &link = table.entries[code.pattern & prefixMask];
            const int linkBits = link.operation - HuffmanEntry::literal;
            code.entry.bits = quint8(code.length - tableBits);
            fillSlots(table.entries.data() + link.value, linkBits, code.pattern >> tableBits, code.entry.bits,
                      code.entry);
        }
    }
    // A single 1-bit code leaves one pattern missing but still counts as complete. Any other gap
    // is reported as incomplete, with the table fully built.
    return missing != 0 && longest != 1 ? incompleteCodeSet : completeCodeSet;
}

const HuffmanEntry *decodeSymbol(BitInput &input, const HuffmanTable &table, bool complemented)
{
    // An empty table has no codes, so nothing can be decoded.
    if (table.entries.empty())
        return nullptr;
    // When complemented is set, every peeked bit is inverted before indexing.
    const quint32 flip = complemented ? ~quint32(0) : 0;
    int bits = table.lookupBits;
    const HuffmanEntry *entry = &table.entries[(input.peek(bits) ^ flip) & BitInput::mask(bits)];
    // Links (16 + bits) and invalid codes (99) are above literal. End of block and extra-bit
    // counts are at or below it, so they end the loop.
    while (entry->operation > HuffmanEntry::literal) {
        if (entry->operation == HuffmanEntry::invalidCode)
            return nullptr;
        // The first-level bits are dropped before the sub-table index is peeked from the bits that
        // follow.
        input.drop(entry->bits);
        bits = entry->operation - HuffmanEntry::literal;
        entry = &table.entries[entry->value + ((input.peek(bits) ^ flip) & BitInput::mask(bits))];
    }
    input.drop(entry->bits);
    return entry;
}
