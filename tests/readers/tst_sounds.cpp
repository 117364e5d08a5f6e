// The AU, VOC, WAVE and MOD readers: descriptions and comments of sounds
// assembled here and of sounds written by sox (checked against soxi), and
// damaged or cut copies.

#include "catalog/options/optionValues.h"
#include "describedFile.h"
#include "fileBytes.h"
#include "readerRun.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Builds an AU file from its 24-byte big-endian head: the magic, the offset of the sound (24 plus
// the annotation), the sound size, encoding, rate and channels. The annotation and then `data`
// follow. `dataSize` is written as given and need not match `data`, so most rows pass no data at
// all. For example, auFile(2, 8000, 1, 4000, {}, 4000 zeros) gives offset 24 and a file of 4024
// bytes.
QByteArray auFile(quint32 encoding, quint32 rate, quint32 channels, quint32 dataSize, const QByteArray &annotation,
                  const QByteArray &data)
{
    return ".snd" + bigEndian<quint32>(quint32(24 + annotation.size())) + bigEndian(dataSize)
        + bigEndian(encoding) + bigEndian(rate) + bigEndian(channels) + annotation + data;
}

// A VOC block is a type byte and a 3-byte little-endian length (the low three bytes of the 32-bit
// size), then the body. So `data` must stay under 16 MiB for its length to fit.
QByteArray vocBlock(int type, const QByteArray &data)
{
    return char(type) + littleEndian<quint32>(quint32(data.size())).left(3) + data;
}

QByteArray vocFile(const QByteArray &blocks)
{
    // The header length 26 counts the 20-byte signature and the three 16-bit words (20 + 2 + 2 +
    // 2), so the first block starts right after them.
    return QByteArray("Creative Voice File\x1A", 20) + littleEndian<quint16>(26) + littleEndian<quint16>(0x010A)
        + littleEndian<quint16>(0x1129) + blocks;
}

// Sound data of `samples` bytes at the rate a time constant gives.
QByteArray vocSound(int timeConstant, int samples)
{
    // The body is the time-constant byte, a zero byte and the samples, so the block length is
    // samples + 2. The rate is 1000000 / (256 - constant): 131 gives 1000000 / 125 = 8000 Hz, and
    // 156 gives 10000 Hz.
    return vocBlock(1, QByteArray(1, char(timeConstant)) + QByteArray(1, '\0') + QByteArray(samples, '\x80'));
}

QByteArray riffChunk(const char *id, const QByteArray &data)
{
    // The size field holds the unpadded data size. An odd body gets one zero pad byte, so the next
    // chunk starts on an even offset: riffChunk("LIST", "odd") is 8 + 3 + 1 = 12 bytes.
    QByteArray chunk = QByteArray(id, 4) + littleEndian<quint32>(quint32(data.size())) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray waveFormat(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    // Block align is computed in integer arithmetic. For 16-bit stereo it is 2 * 16 / 8 = 4, with
    // a byte rate of 44100 * 4 = 176400. For 4-bit mono it is 1 * 4 / 8 = 0, which makes the byte
    // rate 0 too.
    const quint16 align = quint16(channels * bits / 8);
    return littleEndian(tag) + littleEndian(channels) + littleEndian(rate) + littleEndian<quint32>(rate * align)
        + littleEndian(align) + littleEndian(bits);
}

// An extensible format naming `subFormat` in the first bytes of its GUID.
QByteArray extensibleFormat(quint16 subFormat, quint16 channels, quint32 rate, quint16 bits)
{
    // The extension size 22 counts what follows it: valid bits 2, channel mask 4, and the 16-byte
    // GUID made of `subFormat` (2 bytes) and 14 fixed bytes. The whole format body is 16 + 2 + 22
    // = 40 bytes.
    return waveFormat(0xFFFE, channels, rate, bits) + littleEndian<quint16>(22) + littleEndian(bits)
        + littleEndian<quint32>(0x3F) + littleEndian(subFormat)
        + QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

QByteArray waveFile(const QByteArray &chunks)
{
    // The RIFF size counts the 4-byte "WAVE" form as well as the chunks.
    return "RIFF" + littleEndian<quint32>(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// A data chunk head that announces `size` bytes; the sound bytes follow in the file.
QByteArray dataHead(quint32 size)
{
    // Only the 8-byte head is written, and `size` may exceed the bytes that really follow.
    return "data" + littleEndian(size);
}

// A WAVE file of `chunks` and then `soundBytes` bytes of silence, sparse on
// disk, so that a sound of gigabytes costs neither memory nor disk.
Description describeWave(const QByteArray &chunks, qint64 soundBytes)
{
    // The temporary file is removed when it goes out of scope, after describeDevice has returned.
    // resize() extends the file with zero bytes, and seek(0) rewinds it because the write left the
    // position after the chunks. If any step fails, the CannotOpen description carries the file's
    // error text, so the caller's comparisons fail and show why.
    QTemporaryFile file;
    if (!file.open() || file.write(chunks) != chunks.size() || !file.resize(chunks.size() + soundBytes)
        || !file.seek(0))
        return Description{ExtractResult::CannotOpen, {file.errorString()}, {}, {}};
    return describeDevice(FileTypeId::Wav, file, QStringLiteral("s.wav"));
}

// Each corrupt line must match the logged text exactly, article included ("an AU" against "a
// VOC").
const QString auCorrupt = QStringLiteral("/d/s.au is corrupted or not an AU sound file.");
const QString vocCorrupt = QStringLiteral("/d/s.voc is corrupted or not a VOC sound file.");
const QString waveCorrupt = QStringLiteral("/d/s.wav is corrupted or not a WAVE sound file.");
const QString modCorrupt = QStringLiteral("/d/s.mod is corrupted or not a MOD sound file.");

} // namespace

// QtTest runs each slot with a _data twin once per row of its table, and calls init() before every
// run.
class SoundsTest : public QObject
{
    Q_OBJECT

    // "<channels> <rate> <seconds>" of soxi for a file in `folder`.
    static QString soxiFacts(const QString &folder, const QString &name)
    {
        // The three answers come back on separate lines, and simplified() joins them with single
        // spaces, so "2\n44100\n1.200000\n" becomes "2 44100 1.200000" and splits into three
        // fields.
        return QString::fromUtf8(shellOutput(folder, QStringLiteral("soxi -c %1; soxi -r %1; soxi -D %1").arg(name)))
            .simplified();
    }

private slots:
    // Options are reset before every row, so a row that changes one cannot affect the next.
    void init() { setCoreOptionDefaults(); }

    void describesAu_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extraInfo");
        QTest::addColumn<QString>("comment");
        // Seconds are the data size over bytes per sample × channels × rate. Here that is 4000 /
        // (1 × 1 × 8000) = 0.5, while the mu-law stereo row gives 8000 / (1 × 2 × 8000) = 0.5.
        QTest::newRow("8-bit mono") << auFile(2, 8000, 1, 4000, {}, QByteArray(4000, '\0'))
                                    << QStringLiteral("mono AU, 8000 Hz, 0.5 seconds") << QString();
        QTest::newRow("mu-law stereo") << auFile(1, 8000, 2, 8000, {}, {})
                                       << QStringLiteral("stereo AU, 8000 Hz, 0.5 seconds") << QString();
        // Two bytes a sample: half the samples one byte a sample would count.
        QTest::newRow("16-bit stereo") << auFile(3, 44100, 2, 176400, {}, {})
                                       << QStringLiteral("stereo AU, 44100 Hz, 1.0 seconds") << QString();
        // Three bytes a sample: 144000 / (3 × 48000) = 1.0.
        QTest::newRow("24-bit mono") << auFile(4, 48000, 1, 144000, {}, {})
                                     << QStringLiteral("mono AU, 48000 Hz, 1.0 seconds") << QString();
        // Eight bytes a sample over four channels: 32000 / (8 × 4 × 1000) = 1.0.
        QTest::newRow("64-bit float, 4 channels") << auFile(7, 1000, 4, 32000, {}, {})
                                                  << QStringLiteral("4 channel AU, 1000 Hz, 1.0 seconds") << QString();
        // With a size of 0xFFFFFFFF the sound runs from offset 28 (24 + the 4-byte annotation) to
        // the end of the file: 12000 / 8000 = 1.5 seconds.
        QTest::newRow("size unknown: data to the end")
            << auFile(2, 8000, 1, 0xFFFFFFFF, QByteArray("note", 4), QByteArray(12000, '\0'))
            << QStringLiteral("mono AU, 8000 Hz, 1.5 seconds") << QStringLiteral("note");
        // Trailing NULs are dropped and the newline becomes a space, which turns the 12 annotation
        // bytes into "Made here".
        QTest::newRow("annotation") << auFile(2, 8000, 1, 800, QByteArray("Made\nhere\0\0\0", 12), {})
                                    << QStringLiteral("mono AU, 8000 Hz, 0.1 seconds") << QStringLiteral("Made here");
        // A zero rate must give 0.0 seconds instead of a division by zero.
        QTest::newRow("rate 0") << auFile(2, 0, 1, 800, {}, {}) << QStringLiteral("mono AU, 0 Hz, 0.0 seconds")
                                << QString();
    }
    void describesAu()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extraInfo);
        QFETCH(QString, comment);
        const Description found = describe(FileTypeId::Au, bytes, QStringLiteral("s.au"));
        QCOMPARE(found.result, ExtractResult::Done);
        QCOMPARE(found.extraInfo, extraInfo);
        QCOMPARE(found.comment, comment);
        QCOMPARE(found.lines, QStringList());
    }

    void damagedAu()
    {
        // The head and the 12-byte annotation end at byte 36, and the declared 4000 data bytes are
        // far more than the 100 present.
        const QByteArray sound = auFile(2, 8000, 1, 4000, QByteArray("annotation\0\0", 12), QByteArray(100, '\0'));
        for (int length : cutLengths(sound, 1)) {
            const Description found = describe(FileTypeId::Au, sound.left(length), QStringLiteral("s.au"));
            // From 36 bytes on, head and annotation are whole, and a sound shorter than its
            // declared size is still accepted.
            if (length >= 36) {
                QCOMPARE(found.result, ExtractResult::Done);
                continue;
            }
            QCOMPARE(found.result, ExtractResult::Corrupt);
            QCOMPARE(found.lines, QStringList{auCorrupt});
            // The description is written before the annotation is read.
            QCOMPARE(found.extraInfo.isEmpty(), length < 24);
        }
        // Changing only the first magic byte must be enough to reject the file.
        QByteArray wrongMagic = sound;
        wrongMagic[0] = 'x';
        QCOMPARE(describe(FileTypeId::Au, wrongMagic, QStringLiteral("s.au")).lines, QStringList{auCorrupt});
    }

    void describesVoc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extraInfo");
        QTest::addColumn<QString>("comment");
        // A type-0 block ends the block list.
        const QByteArray end(1, '\0');
        QTest::newRow("8-bit mono") << vocFile(vocSound(131, 4000) + end)
                                    << QStringLiteral("mono VOC, 8000 Hz, 0.5 seconds") << QString();
        // Time constant 65536 - 256000000 / (2 * 22050); byte 3 of the block is 1 for stereo.
        const QByteArray stereo = vocBlock(8, littleEndian<quint16>(59731) + QByteArray("\0\1", 2));
        // The rate and channels of the type-8 block override the constant 211 of the sound block
        // that follows: 44100 bytes / (2 × 22050) = 1.0 second.
        QTest::newRow("stereo, length per channel") << vocFile(stereo + vocSound(211, 44100) + end)
                                                    << QStringLiteral("stereo VOC, 22050 Hz, 1.0 seconds") << QString();
        // A time constant with its top bit set is no stereo mark.
        const QByteArray highConstant = vocBlock(8, littleEndian<quint16>(0x8000) + QByteArray("\0\0", 2));
        // The constant 0x8000 gives 256000000 / 32768 = 7812.5, shown as 7813 Hz, and 8000 samples
        // last 1.024 seconds, shown as 1.0.
        QTest::newRow("extended block, mono") << vocFile(highConstant + vocSound(131, 8000) + end)
                                              << QStringLiteral("mono VOC, 7813 Hz, 1.0 seconds") << QString();
        // The type-9 body is a 32-bit rate, then bits 16 (0x10) and channels 2, a 16-bit format
        // word and 4 reserved bytes. 176400 / (2 × 2 × 44100) = 1.0.
        const QByteArray newBlock = vocBlock(9, littleEndian<quint32>(44100) + QByteArray("\x10\x02\x04\x00", 4)
                                                    + QByteArray(4, '\0') + QByteArray(176400, '\0'));
        QTest::newRow("type 9 block") << vocFile(newBlock + end)
                                      << QStringLiteral("stereo VOC, 44100 Hz, 1.0 seconds") << QString();
        QTest::newRow("texts: the first one stays")
            << vocFile(vocBlock(5, "First words\0") + vocBlock(5, "Second words\0") + vocSound(131, 800) + end)
            << QStringLiteral("mono VOC, 8000 Hz, 0.1 seconds") << QStringLiteral("First words");
        // The 2-byte type-6 block is stepped over by its length. 1000 samples at constant 156
        // (10000 Hz) give 0.1 seconds.
        QTest::newRow("other blocks skipped") << vocFile(vocBlock(6, "\2\0") + vocSound(156, 1000) + end)
                                              << QStringLiteral("mono VOC, 10000 Hz, 0.1 seconds") << QString();
        // A file whose only block is the terminator still succeeds, with a rate of 0.
        QTest::newRow("no sound") << vocFile(end) << QStringLiteral("mono VOC, 0 Hz, 0.0 seconds") << QString();
    }
    void describesVoc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extraInfo);
        QFETCH(QString, comment);
        const Description found = describe(FileTypeId::Voc, bytes, QStringLiteral("s.voc"));
        QCOMPARE(found.lines, QStringList());
        QCOMPARE(found.result, ExtractResult::Done);
        QCOMPARE(found.extraInfo, extraInfo);
        QCOMPARE(found.comment, comment);
    }

    void damagedVoc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The header is 26 bytes, the text block 10 and the sound block 4 + 2 + 100, and the
        // terminator is 1, for 143 bytes in all. The samples start at byte 42 = 143 - 1 - 100.
        // Cuts inside the samples are left out; kept are the cuts before the samples and the one
        // that drops only the terminator.
        const QByteArray sound = vocFile(vocBlock(5, "words\0") + vocSound(131, 100) + QByteArray(1, '\0'));
        for (int length : cutLengths(sound, 1))
            if (length < sound.size() - 1 - 100 || length == sound.size() - 1)
                QTest::addRow("cut at %d", length) << sound.left(length);
        // Only the last letter of the signature is changed, so the length and every later byte
        // stay valid.
        QTest::newRow("not a voice file") << QByteArray("Creative Voice Fil!\x1A").append(sound.mid(20));
        QByteArray blocks;
        // Each type-6 block is 2 + 4 = 6 bytes and well formed, yet 22 of them ahead of the sound
        // must make the file corrupt.
        for (int i = 0; i < 22; ++i)
            blocks += vocBlock(6, "\2\0");
        QTest::newRow("22 blocks") << vocFile(blocks + vocSound(131, 8) + QByteArray(1, '\0'));
        // The sound block's body is one byte, shorter than the two bytes that come before the
        // samples.
        QTest::newRow("sound block without its constant") << vocFile(vocBlock(1, "\x83") + QByteArray(1, '\0'));
        // The header offset 0xFFFF points far past the 22 bytes of the file.
        QTest::newRow("first block past the end") << QByteArray("Creative Voice File\x1A\xFF\xFF", 22);
    }
    void damagedVoc()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(FileTypeId::Voc, bytes, QStringLiteral("s.voc"), vocCorrupt);
    }

    void describesWave_data()
    {
        QTest::addColumn<QByteArray>("chunks");
        QTest::addColumn<qint64>("soundBytes");
        QTest::addColumn<QString>("extraInfo");
        // A byte rate of 176400, so 1764000 bytes last 10.0 seconds.
        const QByteArray pcmStereo = riffChunk("fmt ", waveFormat(1, 2, 44100, 16));
        const QByteArray pcmMono = riffChunk("fmt ", waveFormat(1, 1, 8000, 8));
        QTest::newRow("16-bit stereo") << waveFile(pcmStereo + dataHead(1764000)) << qint64(1764000)
                                       << QStringLiteral("stereo WAVE, 44100 Hz, 10.0 seconds");
        QTest::newRow("8-bit mono") << waveFile(pcmMono + dataHead(4000)) << qint64(4000)
                                    << QStringLiteral("mono WAVE, 8000 Hz, 0.5 seconds");
        // Past 4 GiB of bits: 32-bit products wrap.
        QTest::newRow("long sound") << waveFile(pcmMono + dataHead(0xFFFFFFF0)) << qint64(0xFFFFFFF0)
                                    << QStringLiteral("mono WAVE, 8000 Hz, 536870.9 seconds");
        // Written to a pipe, as by ffmpeg and sox: the size was never filled in.
        QTest::newRow("size 0xFFFFFFFF: data to the end") << waveFile(pcmMono + dataHead(0xFFFFFFFF)) << qint64(24000)
                                                          << QStringLiteral("mono WAVE, 8000 Hz, 3.0 seconds");
        // 0x7FFFF000 is also read as "to the end": 529200 / 176400 = 3.0.
        QTest::newRow("size 0x7FFFF000: data to the end") << waveFile(pcmStereo + dataHead(0x7FFFF000))
                                                          << qint64(529200)
                                                          << QStringLiteral("stereo WAVE, 44100 Hz, 3.0 seconds");
        // The 3-byte LIST body is followed by its pad byte, and fmt must be found after it.
        QTest::newRow("odd chunk padded") << waveFile(riffChunk("LIST", "odd") + pcmStereo + dataHead(176400))
                                          << qint64(176400) << QStringLiteral("stereo WAVE, 44100 Hz, 1.0 seconds");
        // Block align 6 × 3 = 18 and byte rate 864000, so 2160000 bytes / 864000 = 2.5 seconds.
        QTest::newRow("extensible PCM, 6 channels")
            << waveFile(riffChunk("fmt ", extensibleFormat(1, 6, 48000, 24)) + dataHead(6 * 3 * 48000 * 5 / 2))
            << qint64(6 * 3 * 48000 * 5 / 2) << QStringLiteral("6 channel WAVE, 48000 Hz, 2.5 seconds");
        // With tag 2 and 4 bits, waveFormat gives block align and byte rate 0. The length can then
        // only come from the fact count, 44100 / 22050 = 2.0, and the 22579 data bytes play no
        // part.
        QTest::newRow("not PCM: the fact chunk counts")
            << waveFile(riffChunk("fmt ", waveFormat(2, 1, 22050, 4)) + riffChunk("fact", littleEndian<quint32>(44100))
                        + dataHead(22579))
            << qint64(22579) << QStringLiteral("mono WAVE, 22050 Hz, 2.0 seconds");
        // The 64 real data bytes would give 0.001 seconds at 64000 bytes a second. The expected
        // 0.5 is the fact count 4000 / 8000, so the fact chunk must be read even after data.
        QTest::newRow("fact after data") << waveFile(riffChunk("fmt ", extensibleFormat(3, 2, 8000, 32))
                                                     + riffChunk("data", QByteArray(64, '\0'))
                                                     + riffChunk("fact", littleEndian<quint32>(4000)))
                                         << qint64(0) << QStringLiteral("stereo WAVE, 8000 Hz, 0.5 seconds");
        // A zero rate gives 0.0 seconds with no division fault.
        QTest::newRow("rate 0") << waveFile(riffChunk("fmt ", waveFormat(1, 1, 0, 8)) + dataHead(100)) << qint64(100)
                                << QStringLiteral("mono WAVE, 0 Hz, 0.0 seconds");
    }
    void describesWave()
    {
        QFETCH(QByteArray, chunks);
        QFETCH(qint64, soundBytes);
        QFETCH(QString, extraInfo);
        const Description found = describeWave(chunks, soundBytes);
        QCOMPARE(found.lines, QStringList());
        QCOMPARE(found.result, ExtractResult::Done);
        QCOMPARE(found.extraInfo, extraInfo);
    }

    void damagedWave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A 12-byte LIST, a 24-byte fmt and a data head announcing 8 bytes with none present,
        // after the 12-byte RIFF head.
        const QByteArray sound = waveFile(riffChunk("LIST", "info") + riffChunk("fmt ", waveFormat(1, 1, 8000, 8))
                                          + dataHead(8));
        for (int length : cutLengths(sound, 1))
            QTest::addRow("cut at %d", length) << sound.left(length);
        QByteArray chunks;
        // Each JUNK chunk is 8 + 1 + 1 pad = 10 bytes.
        for (int i = 0; i < 9; ++i)
            chunks += riffChunk("JUNK", "x");
        // Byte rate 0 and no fact chunk among the nine JUNK chunks leave no way to get a length.
        QTest::newRow("not PCM without a fact chunk")
            << waveFile(riffChunk("fmt ", waveFormat(2, 1, 8000, 4)) + riffChunk("data", "abcd") + chunks);
        // After the RIFF head come ten chunk heads (fmt and nine JUNK), and none of them is data.
        QTest::newRow("eleven heads without data") << waveFile(riffChunk("fmt ", waveFormat(1, 1, 8000, 8)) + chunks);
        // The fmt body is 14 bytes, two short of the 16 that waveFormat writes.
        QTest::newRow("short format") << waveFile(riffChunk("fmt ", QByteArray(14, '\1')) + dataHead(8));
        // The JUNK head announces 1000 bytes, which swallows fmt and data and runs past the end of
        // the file.
        QTest::newRow("chunk past the end") << waveFile(riffChunk("JUNK", "x").left(4) + littleEndian<quint32>(1000)
                                                        + riffChunk("fmt ", waveFormat(1, 1, 8000, 8)) + dataHead(8));
    }
    void damagedWave()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(FileTypeId::Wav, bytes, QStringLiteral("s.wav"), waveCorrupt);
    }

    void modTitles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("lines");
        // The title is bytes 0–19 and the first sample name bytes 20–41; the zeros fill out the
        // rest of the module.
        const QByteArray pattern(1084, '\0');
        // Title and sample name are trimmed at their NULs and joined by one space.
        QTest::newRow("title and sample") << QByteArray("Space Debris\0\0\0\0\0\0\0\0Lead guitar\0", 32) + pattern
                                          << int(ExtractResult::Done) << QStringLiteral("Space Debris Lead guitar")
                                          << QStringList();
        // The 42 bytes hold no NUL at all. left(64 - 21) keeps all 22 letters, so the expected
        // comment is 43 characters.
        QTest::newRow("full fields without NULs") << QByteArray(20, 'T') + QByteArray(22, 'S')
                                                  << int(ExtractResult::Done)
                                                  << QString(20, QLatin1Char('T')) + QLatin1Char(' ')
                + QString(22, QLatin1Char('S')).left(64 - 21)
                                                  << QStringList();
        // Both fields all NUL give success with an empty comment.
        QTest::newRow("empty names") << QByteArray(42, '\0') << int(ExtractResult::Done) << QString() << QStringList();
        // Bytes starting with "MZ" are skipped rather than called corrupt.
        QTest::newRow("a program") << QByteArray("MZ") + QByteArray(100, 'x') << int(ExtractResult::Skipped)
                                   << QString() << QStringList();
        // One byte short of the 42 that title and sample name need.
        QTest::newRow("41 bytes") << QByteArray(41, 'x') << int(ExtractResult::Corrupt) << QString()
                                  << QStringList{modCorrupt};
    }
    void modTitles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QString, comment);
        QFETCH(QStringList, lines);
        const Description found = describe(FileTypeId::Mod, bytes, QStringLiteral("s.mod"));
        QCOMPARE(int(found.result), result);
        QCOMPARE(found.comment, comment);
        QCOMPARE(found.lines, lines);
        QCOMPARE(found.extraInfo, QString());
    }

    // Sounds written by sox: channels, rate and length as soxi gives them.
    void soxMadeSounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("kind");
        QTest::newRow("AU mu-law") << QStringLiteral("a.au") << QStringLiteral("-r 8000 -c 1 -e mu-law")
                                   << QStringLiteral("0.5") << QStringLiteral("AU");
        QTest::newRow("AU 16-bit stereo") << QStringLiteral("b.au") << QStringLiteral("-r 44100 -c 2 -b 16")
                                          << QStringLiteral("1.2") << QStringLiteral("AU");
        QTest::newRow("AU 24-bit, 3 channels") << QStringLiteral("c.au") << QStringLiteral("-r 48000 -c 3 -b 24")
                                               << QStringLiteral("0.7") << QStringLiteral("AU");
        QTest::newRow("VOC 8-bit mono") << QStringLiteral("a.voc") << QStringLiteral("-r 8000 -c 1 -b 8")
                                        << QStringLiteral("0.5") << QStringLiteral("VOC");
        QTest::newRow("VOC 8-bit stereo") << QStringLiteral("b.voc") << QStringLiteral("-r 22050 -c 2 -b 8")
                                          << QStringLiteral("1.3") << QStringLiteral("VOC");
        QTest::newRow("VOC 16-bit stereo") << QStringLiteral("c.voc") << QStringLiteral("-r 44100 -c 2 -b 16")
                                           << QStringLiteral("2.0") << QStringLiteral("VOC");
        QTest::newRow("WAVE 16-bit stereo") << QStringLiteral("a.wav") << QStringLiteral("-r 44100 -c 2 -b 16")
                                            << QStringLiteral("10.0") << QStringLiteral("WAVE");
        QTest::newRow("WAVE 8-bit mono") << QStringLiteral("b.wav") << QStringLiteral("-r 11025 -c 1 -b 8")
                                         << QStringLiteral("0.4") << QStringLiteral("WAVE");
        QTest::newRow("WAVE extensible, 24-bit 6 channels")
            << QStringLiteral("c.wav") << QStringLiteral("-r 48000 -c 6 -b 24") << QStringLiteral("2.5")
            << QStringLiteral("WAVE");
        QTest::newRow("WAVE float") << QStringLiteral("d.wav") << QStringLiteral("-r 16000 -c 1 -e floating-point -b 32")
                                    << QStringLiteral("1.5") << QStringLiteral("WAVE");
    }
    void soxMadeSounds()
    {
        QFETCH(QString, name);
        QFETCH(QString, options);
        QFETCH(QString, seconds);
        QFETCH(QString, kind);
        if (!haveTools({"sox", "soxi"}))
            QSKIP("sox is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // sox -n synthesizes a 440 Hz sine lasting `seconds` into `name`, in the format set by
        // `options`, with the comment written into the file.
        shellOutput(folder.path(), QStringLiteral("sox -n %1 --comment 'Made by a test' %2 synth %3 sine 440")
                                       .arg(options, name, seconds));
        const QStringList facts = soxiFacts(folder.path(), name).split(QLatin1Char(' '));
        QCOMPARE(facts.size(), 3);
        const int channels = facts[0].toInt();
        // The same channel wording the readers use: 1 is mono, 2 is stereo, any other count is
        // "<n> channel".
        const QString channelText = channels == 1 ? QStringLiteral("mono") : channels == 2 ? QStringLiteral("stereo")
                                                                                       : facts[0] + QStringLiteral(" channel");
        // soxi gives no length for VOC: the length asked of sox is the oracle there.
        const double length = kind == QLatin1String("VOC") ? seconds.toDouble() : facts[2].toDouble();
        // The 1e-9 nudge lets a length held just under a half-tenth, such as 0.35 stored as
        // 0.3499…, print as 0.4 instead of 0.3.
        const QString expected = QStringLiteral("%1 %2, %3 Hz, %4 seconds")
                                     .arg(channelText, kind, facts[1])
                                     .arg(length + 1e-9, 0, 'f', 1);
        const FileTypeId type = kind == QLatin1String("AU") ? FileTypeId::Au
            : kind == QLatin1String("VOC")                  ? FileTypeId::Voc
                                                            : FileTypeId::Wav;
        const QByteArray bytes = readFileBytes(folder.filePath(name));
        const Description found = describe(type, bytes, name);
        QCOMPARE(found.lines, QStringList());
        QCOMPARE(found.result, ExtractResult::Done);
        QCOMPARE(found.extraInfo, expected);
        // The comment is compared for AU only.
        if (type == FileTypeId::Au)
            QCOMPARE(found.comment, QStringLiteral("Made by a test"));
        // Every cut ends in the description or in the corrupt line, never anything else.
        const QString corrupt = QStringLiteral("/d/%1 is corrupted or not %2 sound file.")
                                    .arg(name, kind == QLatin1String("AU") ? QStringLiteral("an AU")
                                                                          : QStringLiteral("a ") + kind);
        // Each cut must give either the full success or exactly one corrupt line; any other result
        // or log fails the test.
        for (int cut : cutLengths(bytes, 997)) {
            const Description part = describe(type, bytes.left(cut), name);
            if (part.result == ExtractResult::Corrupt)
                QCOMPARE(part.lines, QStringList{corrupt});
            else
                QCOMPARE(part.result, ExtractResult::Done);
        }
    }

    // Written to a pipe, a WAVE keeps the placeholder size of its data chunk
    // (soxi is fooled by it): the length asked of the tool is the oracle.
    void pipedWaves_data()
    {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extraInfo");
        QTest::newRow("sox, size 0x7FFFF000")
            << QByteArray("sox") << QStringLiteral("sox -n -r 8000 -c 1 -b 8 -t wav - synth 3 sine 440")
            << QStringLiteral("mono WAVE, 8000 Hz, 3.0 seconds");
        QTest::newRow("ffmpeg, size 0xFFFFFFFF")
            << QByteArray("ffmpeg")
            << QStringLiteral("ffmpeg -v quiet -f lavfi -i sine=duration=3:sample_rate=22050 -ac 2 -f wav -")
            << QStringLiteral("stereo WAVE, 22050 Hz, 3.0 seconds");
    }
    void pipedWaves()
    {
        QFETCH(QByteArray, tool);
        QFETCH(QString, command);
        QFETCH(QString, extraInfo);
        // Rows whose tool is missing are skipped instead of failed.
        if (!haveTools({tool.constData()}))
            QSKIP("the tool is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Piping through cat means the tool writes to a pipe and cannot go back to fill in sizes;
        // stderr is dropped.
        shellOutput(folder.path(), command + QStringLiteral(" 2>/dev/null | cat > s.wav"));
        checkDescribed(FileTypeId::Wav, readFileBytes(folder.filePath(QStringLiteral("s.wav"))), QStringLiteral("s.wav"),
                       extraInfo);
    }
};

QTEST_GUILESS_MAIN(SoundsTest)
#include "tst_sounds.moc"
