#pragma once

#include <QtGlobal>

#include <vector>

class BitInput;

// One slot of a decoding table: a literal, the end of a block, a base value
// with its number of extra bits, a link to a second-level table, or a pattern
// that no code uses.
struct HuffmanEntry
{
    enum Operation : quint8 { endOfBlock = 15, literal = 16, invalidCode = 99 };
    quint8 operation = invalidCode; // also: extra bits below 15, or 16 + the bits of a linked table
    quint8 bits = 0;                // bits of the code taken at this level
    quint32 value = 0;              // literal, base value, or the linked table's first slot
};

// A first-level table of 2^lookupBits slots followed by its second-level
// tables, all in one vector, so that it is released with its owner.
struct HuffmanTable
{
    std::vector<HuffmanEntry> entries;
    int lookupBits = 0;
};

enum HuffmanBuild : int { completeCodeSet = 0, incompleteCodeSet = 1, overSubscribedCodeSet = 2 };

// Builds the canonical code of `lengths` (0 to 16 each, count values).
// Values below `simpleCount` are literals (256 the end of a block); value v
// above them decodes to base[v - simpleCount] with extra[v - simpleCount]
// extra bits. `lookupBits` is the wanted first-level size, clamped to the
// code lengths in use. An incomplete set is built with its missing patterns
// decoding as invalid codes.
HuffmanBuild buildHuffmanTable(const quint8 *lengths, int count, int simpleCount, const quint16 *base,
                               const quint8 *extra, HuffmanTable &table, int lookupBits);

// Decodes one symbol; `complemented` reads every code bit inverted. Null for
// an invalid code.
const HuffmanEntry *decodeSymbol(BitInput &input, const HuffmanTable &table, bool complemented);
