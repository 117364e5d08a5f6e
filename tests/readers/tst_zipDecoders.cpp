// The decoders of shrunk, imploded and deflated ZIP members: zlib is the
// oracle for deflate, small encoders in test code write the other two.

#include "catalog/catalogFile/byteStreams.h"
#include "readers/zip/huffmanTable.h"
#include "readers/zip/zipDecoders.h"
#include "zipEncoders.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <vector>

namespace {

// Checks the unshrink, explode and inflate decoders with round trips, hand-built streams, damaged
// input, bit flips, Huffman table builds and an outside unzip. Every case runs through decode. It
// puts the member in an in-memory device, followed by a central-header signature, and reads it
// through a 64-byte InputStream. It then records the status, the bytes produced, whether the guard
// bytes past the capacity survived, and how many stream bytes were taken. Round-trip members come
// from zlib for deflate and from the test encoders implode and shrink for the other two.
// verifyRoundTrip then compares the output with the original. All three round-trip data functions
// draw on the shared fixtures list, so each fixture added there multiplies through all of them.
constexpr int outputCapacity = 4096;
// Fills the 64 bytes past the capacity; any other value there after decoding means a decoder wrote
// outside the buffer it was given.
constexpr char guardByte = '\xA5';
// Sits right after every member, so a decoder that reads past the member's size takes these bytes,
// and consumed shows it.
const QByteArray followingHeader("PK\x01\x02", 4);

// These are the ZIP compression method numbers; decode dispatches on them, and Q_DECLARE_METATYPE
// lets them travel in data columns.
enum Method { shrunk = 1, imploded = 6, deflated = 8 };

struct Decoded
{
    DecoderResult result;
    QByteArray bytes;
    bool stayedInBuffer = true; // nothing written past the capacity
    int consumed = 0;           // bytes taken from the stream
};

// Decodes a member whose data is followed by the next header, through a
// small read buffer so that refills happen inside the data.
Decoded decode(Method method, const QByteArray &member, int flags = 0, int expectedLength = outputCapacity,
               int capacity = outputCapacity)
{
    QByteArray file = member + followingHeader;
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    // A 64-byte buffer forces refills in the middle of most members, so reads that cross a buffer
    // boundary are exercised.
    InputStream stream(&device, 64);
    // The vector is 64 bytes longer than the capacity handed to the decoder, and that tail keeps
    // guardByte unless something overflows.
    std::vector<char> output(size_t(capacity) + 64, guardByte);
    Decoded decoded;
    if (method == shrunk)
        decoded.result = unshrink(stream, member.size(), output.data(), capacity);
    else if (method == imploded)
        decoded.result = explode(stream, member.size(), flags, expectedLength, output.data(), capacity);
    else
        decoded.result = inflate(stream, member.size(), output.data(), capacity);
    // Clamping to 0..capacity stops a negative or oversized count from a failing decoder from
    // making QByteArray read outside the vector.
    decoded.bytes = QByteArray(output.data(), std::clamp(decoded.result.produced, 0, capacity));
    decoded.stayedInBuffer = std::all_of(output.begin() + capacity, output.end(), [](char c) { return c == guardByte; });
    // Draining the stream counts what is left; e.g. a 100-byte member plus 4 header bytes that
    // leaves 4 gives consumed = 104 - 4 = 100, exactly the member.
    int left = 0;
    while (stream.getByte() >= 0)
        ++left;
    decoded.consumed = file.size() - left;
    return decoded;
}

// The whole of a member that fits the buffer decodes to the original and
// takes exactly the member's bytes; a longer one fills the buffer.
void verifyRoundTrip(const Decoded &decoded, const QByteArray &original, const QByteArray &member)
{
    QCOMPARE(decoded.result.status, decodedFine);
    QCOMPARE(decoded.bytes, original.left(outputCapacity));
    QVERIFY(decoded.stayedInBuffer);
    // At 4096 bytes or more the decoder stops when the buffer is full, so how much of the stream
    // it took is not checked; the 6000-byte past-capacity fixture takes this branch.
    if (original.size() < outputCapacity)
        QCOMPARE(decoded.consumed, member.size());
}

// Makes a raw deflate stream (-15 window bits: no zlib header or checksum), as a ZIP member holds
// it, or returns empty if setup fails. deflateBound sizes the output so one Z_FINISH call
// completes, and total_out trims it.
QByteArray rawDeflate(const QByteArray &data, int level, int strategy)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// 30 CRLF lines that differ only in their number: 10 lines of 60 bytes and 20 of 61, 1820 bytes in
// all, well under the capacity and rich in repeats.
QByteArray text()
{
    QByteArray text;
    for (int line = 0; line < 30; ++line)
        text += "Kestrava " + QByteArray::number(line) + " - a disk cataloguer that looks inside archives.\r\n";
    return text;
}

QByteArray randomBytes(int count)
{
    // A fixed seed gives the same bytes on every run, so a failing row can be reproduced; such
    // data barely compresses.
    QRandomGenerator generator(14);
    QByteArray bytes(count, '\0');
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray longRuns()
{
    // 2603 bytes of long runs, zeros included, each longer than one 258-byte deflate match, so
    // copies at distance 1 repeat.
    return QByteArray(700, 'a') + QByteArray(300, 'b') + QByteArray(1000, '\0') + "xyz" + QByteArray(600, ' ');
}

QByteArray pastCapacity()
{
    QByteArray bytes;
    // Grows to at least 6000 bytes, past the 4096 capacity; i * 7919 % 1000 scatters the numbers
    // (i = 1 gives 919), so the text is not one plain repeat.
    for (int i = 0; bytes.size() < 6000; ++i)
        bytes += "line " + QByteArray::number(i * 7919 % 1000) + ", ";
    return bytes;
}

void addFixtureColumns()
{
    // The data functions add their own columns after this one, so the fixture is always the first
    // column.
    QTest::addColumn<QByteArray>("original");
}

const QList<QPair<const char *, QByteArray>> &fixtures()
{
    // Built once, on first use; the first member of each pair becomes part of the row names.
    static const QList<QPair<const char *, QByteArray>> all{
        {"empty", QByteArray()},          {"one byte", QByteArray("x")},    {"text", text()},
        {"random bytes", randomBytes(3000)}, {"long runs", longRuns()}, {"past capacity", pastCapacity()},
    };
    return all;
}

// Deflate with fixed codes: literals, a copy, end of block, from the RFC 1951 tables.
void fixedLiteral(BitWriter &out, int value)
{
    // Literals 0..143 get 8-bit codes from 0x30, and 144..255 get 9-bit codes from 0x190; e.g. 'A'
    // (65) is 0x71 in 8 bits.
    if (value < 144)
        out.code(quint32(0x30 + value), 8);
    else
        out.code(quint32(0x190 + value - 144), 9);
}

// Writes one final fixed-code block: the literals, one length/distance copy, then end of block.
// Lengths 257..279 take 7-bit codes from 0, and 280 and up take 8-bit codes from 0xC0. Distance
// codes take 5 bits. The caller picks the extra-bit values and widths, so rows can build any copy,
// valid or not.
QByteArray fixedBlock(const QByteArray &literals, int lengthCode, int lengthExtra, int extraBits, int distanceCode,
                      int distanceExtra, int distanceBits)
{
    BitWriter out;
    // BFINAL set, then block type 1, fixed codes.
    out.bits(1, 1);
    out.bits(1, 2);
    for (char c : literals)
        fixedLiteral(out, uchar(c));
    if (lengthCode < 280)
        out.code(quint32(lengthCode - 256), 7);
    else
        out.code(quint32(0xC0 + lengthCode - 280), 8);
    out.bits(quint32(lengthExtra), extraBits);
    out.code(quint32(distanceCode), 5);
    out.bits(quint32(distanceExtra), distanceBits);
    // The 7-bit code 0 is symbol 256, end of block.
    out.code(0, 7);
    return out.finish();
}

// Writes every code in 9 bits, so it fits only streams that never raise the code size.
QByteArray shrinkCodes(const QVector<int> &codes)
{
    BitWriter out;
    for (int code : codes)
        out.bits(quint32(code), 9);
    return out.finish();
}

} // namespace

Q_DECLARE_METATYPE(Method)

class ZipDecodersTest : public QObject
{
    Q_OBJECT

private slots:
    void inflateMatchesZlib_data()
    {
        addFixtureColumns();
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("strategy");
        // 6 fixtures × 10 levels × 5 strategies give 300 rows; level 0 yields stored blocks,
        // Z_FIXED yields fixed-code blocks and Z_HUFFMAN_ONLY yields literals only.
        const QList<QPair<const char *, int>> strategies{{"default", Z_DEFAULT_STRATEGY},
                                                         {"filtered", Z_FILTERED},
                                                         {"huffman only", Z_HUFFMAN_ONLY},
                                                         {"rle", Z_RLE},
                                                         {"fixed", Z_FIXED}};
        for (const auto &fixture : fixtures()) {
            for (int level = 0; level <= 9; ++level) {
                for (const auto &strategy : strategies)
                    QTest::addRow("%s, level %d, %s", fixture.first, level, strategy.first)
                        << fixture.second << level << strategy.second;
            }
        }
    }
    void inflateMatchesZlib()
    {
        QFETCH(QByteArray, original);
        QFETCH(int, level);
        QFETCH(int, strategy);
        const QByteArray member = rawDeflate(original, level, strategy);
        const Decoded decoded = decode(deflated, member);
        verifyRoundTrip(decoded, original, member);
    }

    void explodeRoundTrip_data()
    {
        addFixtureColumns();
        QTest::addColumn<int>("flags");
        for (const auto &fixture : fixtures()) {
            // Value 2 selects the 8K window and value 4 the literal tree, as the row names spell
            // out; the four combinations run for each fixture.
            for (int flags : {0, 2, 4, 6})
                QTest::addRow("%s, %s window, %s literal tree", fixture.first, flags & 2 ? "8K" : "4K",
                              flags & 4 ? "with" : "without")
                    << fixture.second << flags;
        }
    }
    void explodeRoundTrip()
    {
        QFETCH(QByteArray, original);
        QFETCH(int, flags);
        const QByteArray member = implode(original, flags);
        // The original size goes in as the expected length, because explode stops on reaching it,
        // as the "stops at the expected length" row shows.
        const Decoded decoded = decode(imploded, member, flags, original.size());
        verifyRoundTrip(decoded, original, member);
    }

    void unshrinkRoundTrip_data()
    {
        addFixtureColumns();
        QTest::addColumn<int>("clearEvery");
        for (const auto &fixture : fixtures()) {
            QTest::addRow("%s", fixture.first) << fixture.second << 0;
            // clearEvery is 0 for a plain stream and 40 for rows where the encoder makes partial
            // clears.
            QTest::addRow("%s, partial clears", fixture.first) << fixture.second << 40;
        }
    }
    void unshrinkRoundTrip()
    {
        QFETCH(QByteArray, original);
        QFETCH(int, clearEvery);
        const QByteArray member = shrink(original, clearEvery);
        const Decoded decoded = decode(shrunk, member);
        verifyRoundTrip(decoded, original, member);
    }

    // Streams whose content the decoders must reproduce exactly, assembled by hand.
    void assembledStreams_data()
    {
        // flags and expectedLength matter only for the explode rows; the others pass 0.
        QTest::addColumn<Method>("method");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<QByteArray>("output");
        // Length 3 (code 257) from 5 back (code 4, one extra bit 0) after one literal.
        QTest::newRow("deflate copy before the start gives zeros")
            << deflated << fixedBlock("A", 257, 0, 0, 4, 0, 1) << 0 << 0 << QByteArray("A\0\0\0", 4);
        // After "ab", length 5 (code 259) from distance 2 (code 1) reads bytes it is writing
        // itself, so the output grows to "abababa", 7 bytes.
        QTest::newRow("deflate copy overlapping itself")
            << deflated << fixedBlock("ab", 259, 0, 0, 1, 0, 0) << 0 << 0 << QByteArray("abababa");
        // 4090 'q's, then length 227 + 31 = 258 (code 284, 5 extra bits) from distance 1, would
        // reach 4348 bytes; the decoder must stop at 4096 and still report decodedFine.
        QTest::newRow("deflate copy cut at the capacity")
            << deflated << fixedBlock(QByteArray(4090, 'q'), 284, 31, 5, 0, 0, 0) << 0 << 0
            << QByteArray(outputCapacity, 'q');
        {
            // Not last, stored (three zero bits, then the byte boundary), 3 bytes.
            const QByteArray stored = QByteArray(1, '\0') + QByteArray("\x03\x00\xFC\xFF", 4) + "abc";
            // The final block is a fixed-code one holding just 'd', appended straight after the
            // stored block's bytes.
            BitWriter last;
            last.bits(1, 1);
            last.bits(1, 2);
            fixedLiteral(last, 'd');
            last.code(0, 7);
            QTest::newRow("deflate stored block then fixed block")
                << deflated << stored + last.finish() << 0 << 0 << QByteArray("abcd");
        }
        // In these lists a -1 entry is a copy whose third value is the length, as the outputs
        // show; here 4 bytes from 10 back, after one byte, read before the start and give zeros.
        QTest::newRow("explode copy before the start gives zeros")
            << imploded << implode({{'x', 0, 0}, {-1, 10, 4}, {'y', 0, 0}}, 0) << 0 << 6
            << QByteArray("x\0\0\0\0y", 6);
        // 2 + 63 + 100 = 165 is long enough to need the extra length byte; with the one 'z' before
        // it, the output is 166 bytes.
        QTest::newRow("explode long copy with extra length byte")
            << imploded << implode({{'z', 0, 0}, {-1, 1, 2 + 63 + 100}}, 0) << 0 << 166 << QByteArray(166, 'z');
        // The copy of 6 would make 8 bytes, but with expected length 5 the decoder stops after
        // "ababa".
        QTest::newRow("explode stops at the expected length")
            << imploded << implode({{'a', 0, 0}, {'b', 0, 0}, {-1, 2, 6}}, 4) << 4 << 5 << QByteArray("ababa");
        // 257 is the code about to be given out, so it stands for the previous string 'a' plus its
        // own first byte: "aa", then "aaa" in all.
        QTest::newRow("unshrink code not yet given out")
            << shrunk << shrinkCodes({'a', 257}) << 0 << 0 << QByteArray("aaa");
        // After "a", "b", "ab" a partial clear frees 257 ("ab", the previous
        // code) and 258 ("ba"); the next code given out hangs on the freed 257
        // and is never a string, 258 is "ab" again.
        QTest::newRow("unshrink codes after a partial clear freed the previous one")
            << shrunk << shrinkCodes({'a', 'b', 257, 256, 2, 'a', 'b', 258}) << 0 << 0 << QByteArray("abababab");
        // Here 258 is the code about to be given out after the clear, so it decodes as the
        // previous 'a' plus 'a'.
        QTest::newRow("unshrink code not yet given out after a partial clear")
            << shrunk << shrinkCodes({'a', 'b', 257, 256, 2, 'a', 258}) << 0 << 0 << QByteArray("ababaaa");
        // The clear frees 257, which is next in line again; it decodes as the previous 'c' plus
        // 'c', giving "abccc".
        QTest::newRow("unshrink code freed by a clear is given out again")
            << shrunk << shrinkCodes({'a', 'b', 'c', 256, 2, 257}) << 0 << 0 << QByteArray("abccc");
        // Each 256,1 pair raises the code size, so seven pairs would go from 9 to 16 bits. The
        // writer caps the width at 13 and the decoder must do the same, so the final 'm' is read
        // in 13 bits.
        QTest::newRow("unshrink code size stops at 13 bits")
            << shrunk << [] {
                   BitWriter out;
                   out.bits('k', 9);
                   for (int bits = 9; bits < 16; ++bits) {
                       out.bits(256, std::min(bits, 13));
                       out.bits(1, std::min(bits, 13));
                   }
                   out.bits('m', 13);
                   return out.finish();
               }() << 0 << 0 << QByteArray("km");
        // An empty member is valid for unshrink and gives nothing, whereas deflate of no data
        // fails below.
        QTest::newRow("unshrink of no data") << shrunk << QByteArray() << 0 << 0 << QByteArray();
    }
    void assembledStreams()
    {
        QFETCH(Method, method);
        QFETCH(QByteArray, member);
        QFETCH(int, flags);
        QFETCH(int, expectedLength);
        QFETCH(QByteArray, output);
        const Decoded decoded = decode(method, member, flags, expectedLength);
        QCOMPARE(decoded.result.status, decodedFine);
        QCOMPARE(decoded.bytes, output);
        QVERIFY(decoded.stayedInBuffer);
    }

    // Damaged streams fail, write nothing outside the buffer and read nothing past the member.
    void damagedStreams_data()
    {
        QTest::addColumn<Method>("method");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("status");
        // Level-9 deflate of text(), cut in different ways by the next rows.
        const QByteArray deflatedText = rawDeflate(text(), 9, Z_DEFAULT_STRATEGY);
        QTest::newRow("deflate of no data") << deflated << QByteArray() << 0 << int(invalidData);
        QTest::newRow("deflate cut in half") << deflated << deflatedText.left(deflatedText.size() / 2) << 0
                                             << int(invalidData);
        QTest::newRow("deflate without its last byte") << deflated << deflatedText.chopped(1) << 0 << int(invalidData);
        QTest::newRow("deflate block type 3") << deflated << QByteArray("\x07", 1) << 0 << int(invalidCodeSet);
        QTest::newRow("deflate stored length without its complement")
            << deflated << QByteArray("\x01\x03\x00\x00\x00" "abc", 8) << 0 << int(invalidData);
        QTest::newRow("deflate stored block cut short")
            << deflated << QByteArray("\x01\x09\x00\xF6\xFF" "abc", 8) << 0 << int(invalidData);
        // Fixed distance codes 30 and 31 can be written in 5 bits but stand for no distance, so
        // the copy fails.
        QTest::newRow("deflate distance code 30")
            << deflated << fixedBlock("ab", 257, 0, 0, 30, 0, 0) << 0 << int(invalidData);
        // Length code 286 likewise fits the 8-bit fixed range but stands for no length.
        QTest::newRow("deflate length code 286")
            << deflated << fixedBlock("ab", 286, 0, 0, 0, 0, 0) << 0 << int(invalidData);
        {
            // Dynamic header: 257 + 0 literal codes, 1 distance, 4 code-length
            // lengths, all of length 1: three codes of one bit are too many.
            BitWriter out;
            out.bits(1, 1);
            out.bits(2, 2);
            out.bits(0, 5);
            out.bits(0, 5);
            out.bits(0, 4);
            for (int i = 0; i < 4; ++i)
                out.bits(1, 3);
            QTest::newRow("deflate over-subscribed code lengths") << deflated << out.finish() << 0 << int(invalidCodeSet);
        }
        {
            // Code-length code: symbols 0 and 18 of one bit each; then 18
            // repeats zeros past the 258 lengths.
            BitWriter out;
            out.bits(1, 1);
            out.bits(2, 2);
            out.bits(0, 5);
            out.bits(0, 5);
            out.bits(0, 4);
            out.bits(0, 3); // 16
            out.bits(0, 3); // 17
            out.bits(1, 3); // 18
            out.bits(1, 3); // 0
            // Each 18 with 7 extra bits of 127 repeats zero 11 + 127 = 138 times; the second
            // already reaches 276, past the 258 lengths.
            out.bits(1, 1); // 18
            out.bits(127, 7);
            out.bits(1, 1);
            out.bits(127, 7);
            out.bits(1, 1);
            out.bits(127, 7);
            QTest::newRow("deflate repeat past the lengths") << deflated << out.finish() << 0 << int(invalidData);
        }
        // Text imploded with the literal tree (flags 4), for the explode row that cuts it in half.
        const QByteArray imploded4 = implode(text(), 4);
        QTest::newRow("explode cut in half") << imploded << imploded4.left(imploded4.size() / 2) << 4 << int(invalidData);
        // With no data the explode decoder fails while reading code lengths, so the status differs
        // from deflate's.
        QTest::newRow("explode of no data") << imploded << QByteArray() << 4 << int(invalidCodeLengths);
        QTest::newRow("explode lengths beyond the symbols")
            << imploded << QByteArray("\x04\xF0\xF0\xF0\xF0\xF0", 6) << 0 << int(invalidCodeLengths);
        QTest::newRow("explode lengths short of the symbols")
            << imploded << QByteArray("\x00\x05", 2) << 0 << int(invalidCodeLengths);
        QTest::newRow("explode over-subscribed lengths")
            << imploded << QByteArray("\x03\xF0\xF0\xF0\xF0", 5) << 0 << int(invalidCodeSet);
        QTest::newRow("unshrink previous string freed by a partial clear")
            << shrunk << shrinkCodes({'a', 'b', 257, 256, 2, 258}) << 0 << int(invalidData);
        QTest::newRow("unshrink code given out while its parent was free")
            << shrunk << shrinkCodes({'a', 'b', 257, 256, 2, 'a', 257}) << 0 << int(invalidData);
        QTest::newRow("unshrink code never given out") << shrunk << shrinkCodes({'a', 300, 'b'}) << 0 << int(invalidData);
    }
    void damagedStreams()
    {
        QFETCH(Method, method);
        QFETCH(QByteArray, member);
        QFETCH(int, flags);
        QFETCH(int, status);
        // expectedLength 2000 matters only for explode; consumed staying within member.size()
        // means the 4 header bytes after the member were never read.
        const Decoded decoded = decode(method, member, flags, 2000);
        QCOMPARE(int(decoded.result.status), status);
        QVERIFY(decoded.result.produced >= 0 && decoded.result.produced <= outputCapacity);
        QVERIFY(decoded.stayedInBuffer);
        QVERIFY(decoded.consumed <= member.size());
    }

    // Every prefix of valid streams, and every single-byte change, is handled.
    void everyCutAndFlip_data()
    {
        QTest::addColumn<Method>("method");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("flags");
        QTest::newRow("deflate") << deflated << rawDeflate(text(), 6, Z_DEFAULT_STRATEGY) << 0;
        // 600 bytes of text with the 8K window and literal tree (flags 6).
        QTest::newRow("explode") << imploded << implode(text().left(600), 6) << 6;
        QTest::newRow("unshrink") << shrunk << shrink(text(), 30) << 0;
    }
    void everyCutAndFlip()
    {
        QFETCH(Method, method);
        QFETCH(QByteArray, member);
        QFETCH(int, flags);
        // Every prefix from empty upward, with a 512-byte buffer so longer outputs also hit the
        // capacity; any status is accepted, and only memory and stream bounds are checked.
        for (int cut = 0; cut < member.size(); ++cut) {
            // The expected length of 1820 exceeds the 600-byte explode input, so only the member's
            // end or the capacity stops it.
            const Decoded decoded = decode(method, member.left(cut), flags, text().size(), 512);
            QVERIFY(decoded.stayedInBuffer);
            QVERIFY(decoded.consumed <= member.size());
        }
        for (int at = 0; at < member.size(); ++at) {
            QByteArray changed = member;
            // One bit flipped per byte, cycling the position: byte 0 flips bit 0, byte 9 flips bit
            // 1 (9 % 8), and so on.
            changed[at] = char(changed[at] ^ (1 << (at % 8)));
            const Decoded decoded = decode(method, changed, flags, text().size(), 512);
            QVERIFY(decoded.stayedInBuffer);
            QVERIFY(decoded.result.produced <= 512);
        }
    }

    void huffmanTableBuild_data()
    {
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("lookupBits");
        // All-zero lengths count as a complete set with 0 lookup bits.
        QTest::newRow("no codes") << QByteArray(4, '\0') << int(completeCodeSet) << 0;
        QTest::newRow("one code of one bit") << QByteArray("\0\1", 2) << int(completeCodeSet) << 1;
        QTest::newRow("two codes of one bit") << QByteArray("\1\1") << int(completeCodeSet) << 1;
        QTest::newRow("one code missing") << QByteArray("\1\2") << int(incompleteCodeSet) << 2;
        QTest::newRow("over-subscribed") << QByteArray("\1\1\1") << int(overSubscribedCodeSet) << 0;
        // Four 2-bit codes: lookupBits drops from the 7 asked for to 2, the longest length.
        QTest::newRow("lookup bits cut to the longest code") << QByteArray("\2\2\2\2") << int(completeCodeSet) << 2;
        // Lengths 1..15 plus two 16s sum to 1/2 + … + 1/2^15 + 2/2^16 = 1, which makes the set
        // complete; lookupBits stays at 7, so the longer codes sit beyond the first level.
        QTest::newRow("sixteen-bit codes behind the first level")
            << QByteArray("\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x10") << int(completeCodeSet) << 7;
    }
    void huffmanTableBuild()
    {
        QFETCH(QByteArray, lengths);
        QFETCH(int, result);
        QFETCH(int, lookupBits);
        HuffmanTable table;
        // The length count is passed twice, and 7 is the widest first-level lookup asked for.
        QCOMPARE(int(buildHuffmanTable(reinterpret_cast<const quint8 *>(lengths.constData()), lengths.size(),
                                       lengths.size(), nullptr, nullptr, table, 7)),
                 result);
        QCOMPARE(table.lookupBits, lookupBits);
    }

    // unzip reads the test encoders' streams as the decoders do.
    void unzipAgrees_data()
    {
        // Methods are plain ZIP numbers here, 6 imploded and 1 shrunk, as zipOfOneMember takes
        // them.
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("compressed");
        QTest::newRow("imploded, 4K, no literal tree") << 6 << 0 << implode(text(), 0);
        QTest::newRow("imploded, 8K, no literal tree") << 6 << 2 << implode(text(), 2);
        QTest::newRow("imploded, 4K, literal tree") << 6 << 4 << implode(text(), 4);
        QTest::newRow("imploded, 8K, literal tree") << 6 << 6 << implode(text(), 6);
        QTest::newRow("shrunk") << 1 << 0 << shrink(text());
        QTest::newRow("shrunk with partial clears") << 1 << 0 << shrink(text(), 40);
    }
    void unzipAgrees()
    {
        QFETCH(int, method);
        QFETCH(int, flags);
        QFETCH(QByteArray, compressed);
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        // Skipped where no unzip executable is found on the search path.
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        QTemporaryDir folder;
        QFile archive(folder.filePath(QStringLiteral("member.zip")));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write(zipOfOneMember("FILE_ID.DIZ", method, flags, compressed, text()));
        archive.close();
        QProcess process;
        // unzip -t decompresses and checks each member and exits 0 only when all pass; on failure
        // its output becomes the message.
        process.start(unzip, {QStringLiteral("-t"), archive.fileName()});
        // -1 waits with no timeout.
        QVERIFY(process.waitForFinished(-1));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(ZipDecodersTest)
#include "tst_zipDecoders.moc"
