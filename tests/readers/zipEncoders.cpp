/*
 * Encodes data in the ZIP implode and shrink methods and wraps compressed bytes in a one-member
 * archive, so decoder tests get streams of known content. BitWriter packs the bits, least
 * significant first, for both encoders, and each encoder calls finish once at the end. implode
 * tokenizes with findMatches and counts the tokens into three symbol tables. It turns each table
 * into a length-limited canonical prefix code, then writes the run-length encoded code lengths
 * followed by the tokens. shrink keeps an LZW table keyed by parent code and next byte, and widens
 * codes and clears leaves with in-band control codes.
 */
#include "zipEncoders.h"

#include <QHash>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

// Each bit goes into hold at position held, lowest bit of value first, and a full byte is appended
// at once. Example: bits(5, 3) then bits(1, 1) leave hold at 0x0D with held 4.
void BitWriter::bits(quint32 value, int count)
{
    for (int i = 0; i < count; ++i) {
        hold |= ((value >> i) & 1) << held;
        if (++held == 8) {
            bytes.append(char(hold));
            hold = 0;
            held = 0;
        }
    }
}

// Sends the code's bits from the highest down, so a prefix code reads in tree order. With
// complemented set, every bit is inverted, which is how PrefixCode::write puts implode codes.
void BitWriter::code(quint32 value, int length, bool complemented)
{
    for (int i = length - 1; i >= 0; --i)
        bits(((value >> i) & 1) ^ (complemented ? 1 : 0), 1);
}

// A partial last byte is appended with its unused high bits zero. bytes is not cleared, so later
// bits would follow this result.
QByteArray BitWriter::finish()
{
    if (held > 0)
        bytes.append(char(hold));
    hold = 0;
    held = 0;
    return bytes;
}

// Brute-force greedy parse: every distance up to the window, or back to the start of data, is
// tried, and the longest run is kept, with the smallest distance winning ties. A match may overlap
// its own output, as in "abcabcabc" with minLength 2: three literals, then distance 3 length 6.
QVector<WindowToken> findMatches(const QByteArray &data, int window, int minLength, int maxLength)
{
    QVector<WindowToken> tokens;
    for (int at = 0; at < data.size();) {
        int bestLength = 0;
        int bestDistance = 0;
        for (int distance = 1; distance <= std::min(window, at); ++distance) {
            int length = 0;
            while (length < maxLength && at + length < data.size() && data[at + length] == data[at + length - distance])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        if (bestLength >= minLength) {
            tokens.append({-1, bestDistance, bestLength});
            at += bestLength;
        } else {
            tokens.append({uchar(data[at]), 0, 0});
            ++at;
        }
    }
    return tokens;
}

namespace {

// Code lengths of a Huffman code over every symbol (each counted at least
// once), no longer than 16 bits.
std::vector<int> codeLengths(std::vector<int> counts)
{
    // Builds a Huffman tree by merging the two lightest nodes, with ties going to the lower node
    // id, and counts each symbol's steps up to the root. If any length passes 16, every count
    // becomes count / 2 + 1 and the tree is rebuilt, which flattens the weights until it fits.
    for (;;) {
        const int n = int(counts.size());
        std::vector<int> parent(size_t(2 * n), -1);
        using Node = std::pair<long, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        // A zero count weighs 1, so every symbol gets a length from 1 to 16, which the 4-bit
        // fields of writeLengthList need.
        for (int i = 0; i < n; ++i)
            queue.push({std::max(counts[size_t(i)], 1), i});
        int next = n;
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[size_t(a.second)] = next;
            parent[size_t(b.second)] = next;
            queue.push({a.first + b.first, next++});
        }
        std::vector<int> lengths(static_cast<size_t>(n));
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            for (int node = i; parent[size_t(node)] >= 0; node = parent[size_t(node)])
                ++lengths[size_t(i)];
            longest = std::max(longest, lengths[size_t(i)]);
        }
        if (longest <= 16)
            return lengths;
        for (int &count : counts)
            count = count / 2 + 1;
    }
}

// Canonical codes: shorter lengths take smaller values, and within one length the codes rise with
// symbol order. Example: lengths {2, 1, 3, 3} give next[2] = 2 and next[3] = 6, so the codes are
// 10, 0, 110 and 111.
std::vector<quint32> canonicalCodes(const std::vector<int> &lengths)
{
    std::vector<int> ofLength(18, 0);
    for (int length : lengths)
        ++ofLength[size_t(length)];
    ofLength[0] = 0;
    std::vector<quint32> next(18, 0);
    for (int length = 1; length < 17; ++length)
        next[size_t(length + 1)] = (next[size_t(length)] + quint32(ofLength[size_t(length)])) << 1;
    std::vector<quint32> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        codes[i] = next[size_t(lengths[i])]++;
    return codes;
}

// Each byte holds a run of up to 16 equal lengths, with run - 1 in the high nibble and length - 1
// in the low nibble, after one byte giving the number of pairs minus one. Example: 256 lengths all
// 8 give the count byte 15, then 16 bytes of 0xF7.
void writeLengthList(BitWriter &out, const std::vector<int> &lengths)
{
    QByteArray pairs;
    for (size_t at = 0; at < lengths.size();) {
        size_t run = 1;
        while (run < 16 && at + run < lengths.size() && lengths[at + run] == lengths[at])
            ++run;
        pairs.append(char(((run - 1) << 4) | size_t(lengths[at] - 1)));
        at += run;
    }
    out.bits(quint32(pairs.size() - 1), 8);
    for (char pair : pairs)
        out.bits(uchar(pair), 8);
}

// Members initialize in declaration order, so lengths exists before canonicalCodes reads it.
struct PrefixCode
{
    std::vector<int> lengths;
    std::vector<quint32> codes;

    explicit PrefixCode(const std::vector<int> &counts) : lengths(codeLengths(counts)), codes(canonicalCodes(lengths)) {}
    void write(BitWriter &out, int symbol) const
    {
        out.code(codes[size_t(symbol)], lengths[size_t(symbol)], true);
    }
};

} // namespace

// Flag 2 widens the raw low distance bits from 6 to 7. Flag 4 adds a literal tree and raises the
// shortest copy from 2 to 3 bytes.
QByteArray implode(const QVector<WindowToken> &tokens, int flags)
{
    const bool literalTree = flags & 4;
    const int lowBits = flags & 2 ? 7 : 6;
    const int minLength = literalTree ? 3 : 2;
    std::vector<int> literalCounts(256), lengthCounts(64), distanceCounts(64);
    for (const WindowToken &token : tokens) {
        if (token.literal >= 0) {
            ++literalCounts[size_t(token.literal)];
        } else {
            ++lengthCounts[size_t(std::min(token.length - minLength, 63))];
            ++distanceCounts[size_t((token.distance - 1) >> lowBits)];
        }
    }
    const PrefixCode literals(literalCounts), lengths(lengthCounts), distances(distanceCounts);
    BitWriter out;
    if (literalTree)
        writeLengthList(out, literals.lengths);
    writeLengthList(out, lengths.lengths);
    writeLengthList(out, distances.lengths);
    for (const WindowToken &token : tokens) {
        if (token.literal >= 0) {
            out.bits(1, 1);
            if (literalTree)
                literals.write(out, token.literal);
            else
                out.bits(quint32(token.literal), 8);
            continue;
        }
        // A copy is a 0 bit, then the raw low distance bits, the distance symbol and the length
        // symbol. Example with flag 2 alone, distance 300 and length 70: low bits 43, distance
        // symbol 2, length symbol 63, then the extra byte 5.
        out.bits(0, 1);
        out.bits(quint32(token.distance - 1) & ((1u << lowBits) - 1), lowBits);
        distances.write(out, (token.distance - 1) >> lowBits);
        const int length = token.length - minLength;
        lengths.write(out, std::min(length, 63));
        if (length >= 63)
            out.bits(quint32(length - 63), 8);
    }
    return out.finish();
}

// maxLength is minLength + 318, the longest copy that symbol 63 plus its extra byte can carry.
QByteArray implode(const QByteArray &data, int flags)
{
    const int minLength = flags & 4 ? 3 : 2;
    return implode(findMatches(data, flags & 2 ? 8192 : 4096, minLength, minLength + 63 + 255), flags);
}

// Codes 0 to 255 are the bytes. 256 introduces a control code: 1 widens codes by a bit, 2 clears
// leaves. New strings are numbered from 257 up to 8191.
QByteArray shrink(const QByteArray &data, int clearEvery)
{
    // The same table the decoder keeps, given out in the same order.
    constexpr int codeCount = 8192;
    std::vector<int> parents(codeCount, -1);
    std::vector<int> values(codeCount, 0);
    for (int byte = 0; byte < 256; ++byte)
        parents[size_t(byte)] = 256;
    QHash<quint32, int> extensions; // parent << 8 | byte -> code
    int nextFree = 257;
    // Takes the lowest free code, so codes freed by a clear are reused from 257 up, and once the
    // table is full nothing is added. A parent freed by a clear right after it was sent still
    // takes a code, marked -2, but that entry never enters extensions.
    const auto giveOut = [&](int parent, int value) {
        while (nextFree < codeCount && parents[size_t(nextFree)] != -1)
            ++nextFree;
        if (nextFree == codeCount)
            return;
        const bool parentInUse = parents[size_t(parent)] != -1;
        parents[size_t(nextFree)] = parentInUse ? parent : -2;
        values[size_t(nextFree)] = value;
        if (parentInUse)
            extensions.insert(quint32(parent) << 8 | quint32(value), nextFree);
    };
    // Frees every code from 257 up that no code extends, with its lookup key. Parents are gathered
    // first, so only current leaves go in one clear.
    const auto clearLeaves = [&] {
        std::vector<bool> isParent(codeCount, false);
        for (int code = 257; code < codeCount; ++code) {
            if (parents[size_t(code)] >= 0)
                isParent[size_t(parents[size_t(code)])] = true;
        }
        for (int code = 257; code < codeCount; ++code) {
            if (!isParent[size_t(code)] && parents[size_t(code)] != -1) {
                if (parents[size_t(code)] >= 0)
                    extensions.remove(quint32(parents[size_t(code)]) << 8 | quint32(values[size_t(code)]));
                parents[size_t(code)] = -1;
            }
        }
        nextFree = 257;
    };

    BitWriter out;
    int codeBits = 9;
    int previous = -1;
    int emitted = 0;
    for (int at = 0; at < data.size();) {
        int code = uchar(data[at]);
        int length = 1;
        while (at + length < data.size()) {
            const auto found = extensions.constFind(quint32(code) << 8 | uchar(data[at + length]));
            if (found == extensions.constEnd())
                break;
            code = *found;
            ++length;
        }
        // Each code at or above 1 << codeBits is preceded by 256, 1 in the old width. Example: a
        // first code of 512 goes out as 256 and 1 in 9 bits, then 512 in 10.
        while (code >= 1 << codeBits) {
            out.bits(256, codeBits);
            out.bits(1, codeBits);
            ++codeBits;
        }
        out.bits(quint32(code), codeBits);
        // The previous string plus this match's first byte is given out only after this code is
        // sent, so no code is used in the step that creates it.
        if (previous >= 0)
            giveOut(previous, uchar(data[at]));
        previous = code;
        at += length;
        if (clearEvery > 0 && ++emitted % clearEvery == 0) {
            out.bits(256, codeBits);
            out.bits(2, codeBits);
            clearLeaves();
        }
    }
    return out.finish();
}

namespace {

void appendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
}

} // namespace

QByteArray zipOfOneMember(const QByteArray &name, int method, int flags, const QByteArray &compressed,
                          const QByteArray &original)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(original.constData()), uInt(original.size())));
    // The fields from version needed through extra field length are the same in both headers; the
    // member sits at offset 0.
    const auto common = [&](QByteArray &header) {
        appendLittleEndian(header, 20, 2); // version needed
        appendLittleEndian(header, quint32(flags), 2);
        appendLittleEndian(header, quint32(method), 2);
        appendLittleEndian(header, 0, 2);      // time
        appendLittleEndian(header, 0x5921, 2); // date
        appendLittleEndian(header, crc, 4);
        appendLittleEndian(header, quint32(compressed.size()), 4);
        appendLittleEndian(header, quint32(original.size()), 4);
        appendLittleEndian(header, quint32(name.size()), 2);
        appendLittleEndian(header, 0, 2); // extra field
    };
    QByteArray zip("PK\x03\x04");
    common(zip);
    zip += name + compressed;
    const int directoryStart = zip.size();
    zip += "PK\x01\x02";
    appendLittleEndian(zip, 20, 2); // version made by
    common(zip);
    appendLittleEndian(zip, 0, 2); // comment
    appendLittleEndian(zip, 0, 2); // disk
    appendLittleEndian(zip, 0, 2); // internal attributes
    appendLittleEndian(zip, 0, 4); // external attributes
    appendLittleEndian(zip, 0, 4); // local header offset
    zip += name;
    const int directorySize = zip.size() - directoryStart;
    zip += "PK\x05\x06";
    appendLittleEndian(zip, 0, 4);
    appendLittleEndian(zip, 1, 2);
    appendLittleEndian(zip, 1, 2);
    appendLittleEndian(zip, quint32(directorySize), 4);
    appendLittleEndian(zip, quint32(directoryStart), 4);
    appendLittleEndian(zip, 0, 2);
    return zip;
}
