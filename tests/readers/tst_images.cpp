// The image readers: size and colours of images made by ImageMagick (checked
// against its identify) and of headers assembled here, and files cut or
// damaged anywhere in the part the readers read.

#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "readerRun.h"
#include "readers/readerKit.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// toolMadeImages skips itself unless this exact path is executable.
const QString convertTool = QStringLiteral("/usr/bin/convert");

// One reader under test: its type, the file name passed to the lister, and the exact line it must
// log when corrupt.
struct ImageKind
{
    FileTypeId type;
    const char *name;
    const char *corruptLine;
};

// Each corrupt line names the file under /d and must match the reader's message exactly.
const ImageKind bmp{FileTypeId::Bmp, "a.bmp", "/d/a.bmp is corrupted or not a Windows or OS/2 BMP image file."};
const ImageKind gif{FileTypeId::Gif, "a.gif", "/d/a.gif is corrupted or not a GIF image."};
const ImageKind jpg{FileTypeId::Jpg, "a.jpg", "/d/a.jpg is corrupted or not a JPG image."};
const ImageKind pcx{FileTypeId::Pcx, "a.pcx", "/d/a.pcx is corrupted or not a PCX image."};
const ImageKind png{FileTypeId::Png, "a.png", "/d/a.png is corrupted or not a PNG image."};
const ImageKind tga{FileTypeId::Tga, "a.tga", "/d/a.tga is corrupted or not a TGA image."};
const ImageKind tif{FileTypeId::Tif, "a.tif", "/d/a.tif is corrupted or not a TIF image."};

// "BM", the file header and an information header of `infoSize` bytes (12 is
// OS/2's core header with 16-bit fields).
QByteArray bitmap(qint64 width, qint64 height, int bits, int infoSize = 40)
{
    // The information header begins with its own size. For 12 it holds 16-bit width, height,
    // planes and bits (4 + 8 bytes). Otherwise those are 32-bit fields, 16 bytes padded with zeros
    // to infoSize, e.g. 24 zeros for 40.
    QByteArray info = le32(infoSize);
    if (infoSize == 12)
        info += le16(int(width)) + le16(int(height)) + le16(1) + le16(bits);
    else
        info += le32(width) + le32(height) + le16(1) + le16(bits) + QByteArray(infoSize - 16, '\0');
    // File header: "BM", file size, reserved, pixel offset, then 6 pixel bytes. With infoSize 40
    // the file is 60 bytes, the offset is 54, width sits at 18, height at 22 and bits per pixel at
    // 28-29.
    return "BM" + le32(14 + info.size() + 6) + le32(0) + le32(14 + info.size()) + info + QByteArray(6, '\x33');
}

// An OS/2 bitmap array: one array header before each bitmap, each pointing
// at the next (the last at 0).
QByteArray bitmapArray(const QVector<QByteArray> &bitmaps)
{
    QByteArray bytes;
    for (int i = 0; i < bitmaps.size(); ++i) {
        // Each array header is 14 bytes, and bytes.size() is where the current one starts, so
        // `next` is the start of the following header. For two 60-byte bitmaps the first points at
        // 0 + 14 + 60 = 74.
        const qint64 next = i + 1 < bitmaps.size() ? bytes.size() + 14 + bitmaps[i].size() : 0;
        bytes += "BA" + le32(14) + le32(next) + le16(0) + le16(0) + bitmaps[i];
    }
    return bytes;
}

// Three bytes per entry. Grey entries are (i, i, i). Colour entries are (i, 255 - i, i / 2), which
// never has three equal parts, so a colour table is never taken as grey.
QByteArray colourTable(int entries, bool grey)
{
    QByteArray table;
    for (int i = 0; i < entries; ++i)
        table += grey ? QByteArray(3, char(i)) : QByteArray(1, char(i)) + char(255 - i) + char(i / 2);
    return table;
}

// A GIF screen descriptor with a global table of 2^(sizeBits + 1) entries
// (none for -1), a comment extension and an image descriptor.
QByteArray gifImage(int width, int height, int sizeBits, bool grey, int localSizeBits = -1)
{
    // The screen descriptor is 13 bytes. Its 640x480 size differs from the image's, so only the
    // image descriptor's size can reach the description. The packed byte sets 0x80 for a global
    // table, with its size in the low bits.
    QByteArray bytes = "GIF89a" + le16(640) + le16(480) + char(sizeBits >= 0 ? 0x80 | sizeBits : 0) + '\0' + '\0';
    if (sizeBits >= 0)
        bytes += colourTable(1 << (sizeBits + 1), grey);
    // A 12-byte comment extension: 0x21, 0xFE, the blocks "hello" and "hi", and a zero terminator.
    bytes += QByteArray("!\xFE\x05hello\x02hi\0", 12);
    // Image descriptor: ',' then left, top, width and height (16-bit each) and a packed byte, 10
    // bytes in all.
    bytes += ',' + le16(0) + le16(0) + le16(width) + le16(height)
             + char(localSizeBits >= 0 ? 0x80 | localSizeBits : 0);
    if (localSizeBits >= 0)
        bytes += colourTable(1 << (localSizeBits + 1), false);
    // The last 6 bytes are the LZW code size, one 2-byte data block, its terminator and the ';'
    // trailer. cutGifs treats these as not needed for the description.
    return bytes + QByteArray("\x08\x02\x4C\x01\0;", 6);
}

QByteArray jpegSegment(int marker, const QByteArray &data)
{
    // The big-endian length counts its own two bytes and the data, but not the 0xFF and the
    // marker.
    return QByteArray("\xFF") + char(marker) + be16(data.size() + 2) + data;
}

// Start of image, an APP0, a quantisation table, a restart interval, then the
// frame of `marker`.
QByteArray jpegImage(int width, int height, int components, int marker = 0xC0, int precision = 8)
{
    // SOI, APP0 (length 16), a quantisation table (length 67), a restart interval (length 4), then
    // the frame and EOI. With 3 components the frame segment is 2 + 2 + 6 + 9 = 19 bytes.
    return QByteArray("\xFF\xD8", 2) + jpegSegment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14))
           + jpegSegment(0xDB, QByteArray(65, '\x01')) + jpegSegment(0xDD, be16(0))
           + jpegSegment(marker, char(precision) + be16(height) + be16(width) + char(components)
                                     + QByteArray(3 * components, '\x11'))
           + QByteArray("\xFF\xD9", 2);
}

// A PCX header of an image from (4, 8) to (4 + width - 1, 8 + height - 1) with
// the 16-colour palette `palette` (48 bytes).
QByteArray pcxImage(int width, int height, int bitsPerPixel, int planes, const QByteArray &palette, int paletteInfo = 1)
{
    QByteArray header = QByteArray("\x0A\x05\x01", 3) + char(bitsPerPixel) + le16(4) + le16(8) + le16(4 + width - 1)
                        + le16(8 + height - 1) + le16(72) + le16(72) + palette.leftJustified(48, '\0', true) + '\0'
                        + char(planes) + le16(width) + le16(paletteInfo);
    return header.leftJustified(128, '\0') + QByteArray(20, '\x55');
}

QByteArray pngImage(qint64 width, qint64 height, int depth, int colourType)
{
    // Width at 16, height at 20, depth at 24, colour type at 25, so the reader needs 26 bytes. The
    // IHDR CRC is filled with 0x7F bytes and the readings still succeed. The IEND chunk has no CRC
    // after it.
    return QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + be32(width) + be32(height) + char(depth)
           + char(colourType) + QByteArray(3, '\0') + QByteArray(4, '\x7F') + QByteArray("\0\0\0\0IEND", 8);
}

QByteArray tgaImage(int width, int height, int depth)
{
    // An 18-byte header with image type 2 at byte 2, width at 12, height at 14, depth at 16 and
    // descriptor 0x20 at 17, then 30 pixel bytes.
    return QByteArray(2, '\0') + '\x02' + QByteArray(9, '\0') + le16(width) + le16(height) + char(depth) + '\x20'
           + QByteArray(30, '\x44');
}

// A TIFF directory entry; `value` fills the four-byte value field.
struct TiffEntry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value;
};

// "II" or "MM", the directory at 8, then `extra` (values stored outside entries start at its
// offset, 8 + 2 + 12 * entries + 4).
QByteArray tiffImage(bool bigEndian, const QVector<TiffEntry> &entries, const QByteArray &extra = {})
{
    // Every number in the file follows the chosen byte order, including the 42 and the directory
    // offset of 8.
    const auto u16 = [bigEndian](int value) { return bigEndian ? be16(value) : le16(value); };
    const auto u32 = [bigEndian](qint64 value) { return bigEndian ? be32(value) : le32(value); };
    QByteArray bytes = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8) + u16(entries.size());
    for (const TiffEntry &entry : entries)
        bytes += u16(entry.tag) + u16(entry.type) + u32(entry.count) + entry.value.leftJustified(4, '\0', true);
    // The zero ends the directory list, so `extra` begins right after it.
    return bytes + u32(0) + extra;
}

// The offset of the `extra` part of tiffImage().
quint32 tiffExtraAt(int entries)
{
    // Header 8, entry count 2, 12 bytes per entry and the next-directory offset 4. With 5 entries
    // this is 74.
    return quint32(8 + 2 + 12 * entries + 4);
}

QByteArray tiffShort(bool bigEndian, int value)
{
    return bigEndian ? be16(value) : le16(value);
}

QByteArray tiffLong(bool bigEndian, qint64 value)
{
    return bigEndian ? be32(value) : le32(value);
}

// An RGB image of three 8-bit samples, BitsPerSample's values stored after the directory.
QByteArray rgbTiff(bool bigEndian, int width, int height)
{
    // BitsPerSample has three SHORTs, 6 bytes, which cannot fit in 4, so its field holds offset
    // 74. The file ends at 80, with the values at 74-79.
    const int entryCount = 5;
    return tiffImage(bigEndian,
                     {{256, 3, 1, tiffShort(bigEndian, width)},
                      {257, 4, 1, tiffLong(bigEndian, height)},
                      {258, 3, 3, tiffLong(bigEndian, tiffExtraAt(entryCount))},
                      {262, 3, 1, tiffShort(bigEndian, 2)},
                      {277, 3, 1, tiffShort(bigEndian, 3)}},
                     tiffShort(bigEndian, 8) + tiffShort(bigEndian, 8) + tiffShort(bigEndian, 8));
}

} // namespace

Q_DECLARE_METATYPE(FileTypeId)

class ImagesTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    QTemporaryDir folder;

    // The kind's name becomes the file name that appears in logged lines.
    ExtractResult read(const ImageKind &kind, const QByteArray &bytes)
    {
        return listArchive(kind.type, bytes, QString::fromLatin1(kind.name));
    }
    // An image's size and colours are stored as the extra-info text of its own record at
    // `archive`.
    QString description() const
    {
        return catalogue.texts.text(catalogue.fileRecords[archive], RecordText::extraInfo);
    }
    // True only when the reader set hasExtraInfo on the image's record.
    bool described() const { return catalogue.fileRecords[archive].flags & FileRecord::hasExtraInfo; }

    // The image is described as `text` with nothing logged.
    void checkDescribed(const ImageKind &kind, const QByteArray &bytes, const QString &text)
    {
        QCOMPARE(read(kind, bytes), ExtractResult::Done);
        QCOMPARE(description(), text);
        QCOMPARE(lines, QStringList());
    }
    // The image is corrupt and logs only its kind's corrupt line.
    void checkCorrupt(const ImageKind &kind, const QByteArray &bytes)
    {
        QCOMPARE(read(kind, bytes), ExtractResult::Corrupt);
        QCOMPARE(lines, QStringList{QString::fromLatin1(kind.corruptLine)});
    }

    // Every cut from `firstCut` on gives the description or the corrupt line,
    // never both; cuts shorter than `headerEnd` are corrupt.
    void checkCuts(const ImageKind &kind, const QByteArray &whole, int headerEnd, int firstCut = 0)
    {
        // Cuts run below whole.size(), so the complete file is never read here.
        for (int cut = firstCut; cut < whole.size(); ++cut) {
            // Records and logged lines add up across reads, so each cut starts from a fresh
            // listing.
            resetListing();
            const ExtractResult result = read(kind, whole.left(cut));
            // Below `headerEnd` a cut must log only the corrupt line and leave no description.
            // From there on it must finish Done with nothing logged.
            if (cut < headerEnd) {
                QVERIFY2(result == ExtractResult::Corrupt, qPrintable(QStringLiteral("cut at %1").arg(cut)));
                QCOMPARE(lines, QStringList{QString::fromLatin1(kind.corruptLine)});
                QVERIFY(!described());
            } else {
                QVERIFY2(result == ExtractResult::Done, qPrintable(QStringLiteral("cut at %1").arg(cut)));
                QCOMPARE(lines, QStringList());
            }
        }
    }

    // identify's "%w %h %z %k" of a file.
    QStringList identify(const QString &path)
    {
        // Width, height, depth per channel and count of distinct colours. "[0]" makes identify
        // read only the first image of the file.
        QProcess process;
        process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %z %k"), path + QStringLiteral("[0]")});
        // On failure an empty list comes back, and the size check of 4 in toolMadeImages then
        // fails.
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return {};
        return QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '));
    }

private slots:
    // A single temporary folder serves every row of toolMadeImages.
    void initTestCase() { QVERIFY(folder.isValid()); }

    void init()
    {
        setCoreOptionDefaults();
        resetListing();
    }

    void toolMadeImages_data()
    {
        QTest::addColumn<FileTypeId>("type");
        QTest::addColumn<QStringList>("arguments"); // convert's, before the output
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("channels"); // colours: 2^(identify's depth x channels); 0: a GIF palette
        QTest::addColumn<QString>("suffix");
        // 22 is the height field of a 40-byte-header BMP: 14 + 4 + 4.
        QTest::addColumn<int>("flipHeightAt"); // a BMP made top-down by negating its height there
        const QStringList colour{QStringLiteral("-size"), QStringLiteral("80x60"), QStringLiteral("gradient:red-blue")};
        const QStringList grey{QStringLiteral("-size"), QStringLiteral("80x60"), QStringLiteral("gradient:white-black"),
                               QStringLiteral("-colorspace"), QStringLiteral("Gray")};
        const QStringList eightBits{QStringLiteral("-depth"), QStringLiteral("8")};
        const QString none;
        QTest::newRow("BMP3 24 bits") << FileTypeId::Bmp << colour << "BMP3:i.bmp" << 3 << none << -1;
        QTest::newRow("BMP3 16 colours") << FileTypeId::Bmp
                                         << colour + utf8Texts({"-colors", "16", "-type", "Palette"}) << "BMP3:i.bmp" << 1
                                         << none << -1;
        QTest::newRow("BMP3 two colours") << FileTypeId::Bmp
                                          << utf8Texts({"-size", "80x60", "pattern:checkerboard", "-type", "Bilevel"})
                                          << "BMP3:i.bmp" << 1 << none << -1;
        QTest::newRow("BMP2 (OS/2)") << FileTypeId::Bmp << colour << "BMP2:i.bmp" << 3 << none << -1;
        QTest::newRow("top-down BMP") << FileTypeId::Bmp << colour << "BMP3:i.bmp" << 3 << none << 22;
        QTest::newRow("GIF") << FileTypeId::Gif << colour + utf8Texts({"-colors", "200"}) << "i.gif" << 0 << none << -1;
        QTest::newRow("grey GIF") << FileTypeId::Gif << utf8Texts({"-size", "10x256", "gradient:white-black", "-depth", "8"})
                                  << "i.gif" << 0 << ", monochrome" << -1;
        QTest::newRow("interlaced PNG") << FileTypeId::Png << colour + eightBits + utf8Texts({"-interlace", "PNG"})
                                        << "PNG24:i.png" << 3 << none << -1;
        QTest::newRow("16-bit PNG") << FileTypeId::Png << colour + utf8Texts({"-depth", "16"}) << "PNG48:i.png" << 3
                                    << none << -1;
        QTest::newRow("grey PNG") << FileTypeId::Png << grey + eightBits + utf8Texts({"-define", "png:color-type=0"})
                                  << "i.png" << 1 << ", grayscale" << -1;
        QTest::newRow("JPEG") << FileTypeId::Jpg << colour << "i.jpg" << 3 << none << -1;
        QTest::newRow("progressive JPEG") << FileTypeId::Jpg << colour + utf8Texts({"-interlace", "JPEG"}) << "i.jpg" << 3
                                          << none << -1;
        QTest::newRow("grey JPEG") << FileTypeId::Jpg << grey << "i.jpg" << 1 << ", monochrome" << -1;
        QTest::newRow("TGA") << FileTypeId::Tga << colour << "i.tga" << 3 << none << -1;
        QTest::newRow("PCX") << FileTypeId::Pcx << colour << "i.pcx" << 3 << none << -1;
        QTest::newRow("little-endian TIFF") << FileTypeId::Tif << colour + eightBits + utf8Texts({"-define", "tiff:endian=lsb"})
                                            << "i.tif" << 3 << none << -1;
        QTest::newRow("big-endian TIFF") << FileTypeId::Tif << colour + eightBits + utf8Texts({"-define", "tiff:endian=msb"})
                                         << "i.tif" << 3 << none << -1;
        QTest::newRow("big-endian 16-bit TIFF") << FileTypeId::Tif
                                                << colour + utf8Texts({"-depth", "16", "-define", "tiff:endian=msb"})
                                                << "i.tif" << 3 << none << -1;
        QTest::newRow("grey TIFF") << FileTypeId::Tif << grey + eightBits << "i.tif" << 1 << ", monochrome" << -1;
    }
    void toolMadeImages()
    {
        QFETCH(FileTypeId, type);
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(int, channels);
        QFETCH(QString, suffix);
        QFETCH(int, flipHeightAt);
        if (!QFileInfo(convertTool).isExecutable() || QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
            QSKIP("ImageMagick is not installed");
        // Only the part after a "FORMAT:" prefix is the file name. The prefix is kept to pick
        // convert's output format.
        const QString path = folder.filePath(output.section(QLatin1Char(':'), -1));
        const QString format = output.contains(QLatin1Char(':')) ? output.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') : QString();
        // Removes a file left by an earlier row so the bytes read are this row's output.
        QFile::remove(path);
        // `arguments` is this row's own copy, so appending the output changes no other row.
        QCOMPARE(QProcess::execute(convertTool, arguments << format + path), 0);
        QFile made(path);
        QVERIFY(made.open(QIODevice::ReadWrite));
        QByteArray bytes = made.readAll();
        if (flipHeightAt >= 0) {
            // A negative height marks a top-down BMP. The file is rewritten so identify reads the
            // same bytes as the reader.
            const QByteArray height = le32(-qint64(qFromLittleEndian<qint32>(bytes.constData() + flipHeightAt)));
            bytes.replace(flipHeightAt, 4, height);
            QVERIFY(made.seek(0) && made.write(bytes) == bytes.size());
        }
        made.close();
        const QStringList oracle = identify(path);
        QCOMPARE(oracle.size(), 4);
        // identify's depth times channels gives bits per pixel, e.g. 8 x 3 = 24 for 2^24, written
        // 16M.
        QString colours = colourCountText(oracle[2].toInt() * channels);
        QCOMPARE(read(ImageKind{type, "i", ""}, bytes), ExtractResult::Done);
        QCOMPARE(lines, QStringList());
        if (channels == 0) {
            // A palette holds a power of two of entries, at least the colours used.
            colours = description().section(QLatin1Char('x'), 2).section(QLatin1Char(','), 0, 0);
            // A power of two has one bit set: 256 & 255 is 0, while 200 & 199 is not.
            QVERIFY(colours.toInt() >= oracle[3].toInt() && (colours.toInt() & (colours.toInt() - 1)) == 0);
        }
        // The description is "widthxheightxcolours", with the grey or monochrome suffix the reader
        // adds.
        QCOMPARE(description(), QStringLiteral("%1x%2x%3").arg(oracle[0], oracle[1], colours) + suffix);
        QVERIFY(described());
    }

    void bitmaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("24 bits") << bitmap(800, 600, 24) << "800x600x16M";
        QTest::newRow("4 bits") << bitmap(800, 600, 4) << "800x600x16";
        QTest::newRow("1 bit") << bitmap(800, 600, 1) << "800x600x2";
        QTest::newRow("OS/2 core header") << bitmap(640, 480, 8, 12) << "640x480x256";
        QTest::newRow("V5 header") << bitmap(1024, 768, 32, 124) << "1024x768x4096M";
        // 40000 does not fit in 16 bits, so the 40-byte header's 32-bit width must be read in
        // full.
        QTest::newRow("40,000 wide") << bitmap(40000, 2, 24) << "40000x2x16M";
        // A negative height (top-down) is listed as positive, unlike a negative width, which
        // damagedBitmaps expects to be corrupt.
        QTest::newRow("top-down") << bitmap(800, -600, 24) << "800x600x16M";
        QTest::newRow("70,000 high") << bitmap(3, 70000, 8) << "3x70000x256";
        // Both 65535 bits here and 200 in the TGA row come out as 2^63 colours: 2^63 / 2^20 =
        // 8796093022208M.
        QTest::newRow("bits beyond any depth") << bitmap(1, 1, 0xFFFF) << "1x1x8796093022208M";
        QTest::newRow("array of three") << bitmapArray({bitmap(32, 32, 4, 12), bitmap(16, 16, 1, 12), bitmap(64, 48, 24)})
                                        << "32x32x16, 16x16x2, 64x48x16M";
        QVector<QByteArray> six(6, bitmap(8, 8, 8));
        // Six bitmaps are chained, but only five are described, and reading still finishes Done.
        QTest::newRow("arrays stop after five") << bitmapArray(six) << "8x8x256, 8x8x256, 8x8x256, 8x8x256, 8x8x256";
        // A file that does not start with "BM" or "BA" gets no description but is not corrupt.
        QTest::newRow("no bitmap signature") << QByteArray("BX whatever follows") << "";
        QTest::newRow("one byte") << QByteArray("B") << "";
    }
    void bitmaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(read(bmp, bytes), ExtractResult::Done);
        QCOMPARE(description(), text);
        // An empty expected text means the record must not be flagged as described at all.
        QCOMPARE(described(), !text.isEmpty());
        QCOMPARE(lines, QStringList());
    }

    void damagedBitmaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kept"); // the images described before the damage
        // Offset 14 is the information header's own size, set to 11, below the 12-byte core
        // header.
        QTest::newRow("information header below 12 bytes") << bitmap(8, 8, 8).replace(14, 4, le32(11)) << "";
        QTest::newRow("negative width") << bitmap(-8, 8, 8) << "";
        QByteArray back = bitmapArray({bitmap(8, 8, 8), bitmap(4, 4, 1)});
        // 14 + 60 + 6 = 80 is the `next` field of the second array header, at 74. Pointing it at 1
        // goes backwards, and the second bitmap is not described.
        back.replace(14 + bitmap(8, 8, 8).size() + 6, 4, le32(1));
        QTest::newRow("array pointing back") << back << "8x8x256";
        QByteArray beyond = bitmapArray({bitmap(8, 8, 8)});
        // Offset 6 is the first array header's `next`, set past the file's end.
        beyond.replace(6, 4, le32(1000));
        QTest::newRow("array pointing past the end") << beyond << "";
        QByteArray cutSecond = bitmapArray({bitmap(8, 8, 8), bitmap(4, 4, 1)});
        // Leaves only the first 10 bytes of the second bitmap, i.e. its signature and 8 bytes.
        cutSecond.chop(bitmap(4, 4, 1).size() - 10);
        QTest::newRow("second bitmap cut") << cutSecond << "8x8x256";
    }
    void damagedBitmaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kept);
        checkCorrupt(bmp, bytes);
        QCOMPARE(description(), kept);
    }

    void cutBitmaps()
    {
        // Up to bits per pixel of the information header.
        // Shorter than a signature is no bitmap at all.
        checkCuts(bmp, bitmap(800, 600, 24), 30, 2);
        // With the core header the bits field sits at 14 + 4 + 2 + 2 + 2 = 24, so the header is
        // complete at 26.
        checkCuts(bmp, bitmap(80, 60, 24, 12), 26, 2);
    }

    void gifs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 2^(7 + 1) = 256 entries, all grey, which adds ", monochrome".
        QTest::newRow("grey global palette") << gifImage(320, 200, 7, true) << "320x200x256, monochrome";
        QTest::newRow("colour global palette") << gifImage(320, 200, 3, false) << "320x200x16";
        // Without a colour table the count is 0.
        QTest::newRow("no colour table") << gifImage(320, 200, -1, false) << "320x200x0";
        // The local table of 2^(1 + 1) = 4 colour entries is counted instead of the global 256
        // grey ones, so no monochrome.
        QTest::newRow("local table replaces the global one") << gifImage(7, 9, 7, true, 1) << "7x9x4";
        QTest::newRow("65535 wide") << gifImage(65535, 1, 0, false) << "65535x1x2";
        QByteArray zeros = gifImage(5, 6, 0, false);
        // Inserted at 19, after the 13-byte screen descriptor and the 6-byte global table. The
        // reader skips the zeros.
        zeros.insert(13 + 6, QByteArray(16, '\0'));
        QTest::newRow("zero bytes before the extension") << zeros << "5x6x2";
    }
    void gifs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(gif, bytes, text);
    }

    void misnamedImages_data()
    {
        QTest::addColumn<FileTypeId>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        // The reader recognises the signature of another image type and logs a misnamed line
        // instead of the corrupt line.
        QTest::newRow("JPG named GIF") << FileTypeId::Gif << jpegImage(8, 8, 3)
                                       << "/d/x is probably a misnamed JPG image, not GIF.";
        QTest::newRow("PNG named GIF") << FileTypeId::Gif << pngImage(8, 8, 8, 2)
                                       << "/d/x is probably a misnamed PNG image, not GIF.";
        QTest::newRow("GIF named JPG") << FileTypeId::Jpg << gifImage(8, 8, 1, false)
                                       << "/d/x is probably a misnamed GIF image, not JPG.";
        QTest::newRow("PNG named JPG") << FileTypeId::Jpg << pngImage(8, 8, 8, 2)
                                       << "/d/x is probably a misnamed PNG image, not JPG.";
    }
    void misnamedImages()
    {
        QFETCH(FileTypeId, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QCOMPARE(read(ImageKind{type, "x", ""}, bytes), ExtractResult::Corrupt);
        QCOMPARE(lines, QStringList{line});
        QVERIFY(!described());
    }

    void damagedGifs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no signature") << QByteArray("GIT89a") + gifImage(1, 1, 0, false).mid(6);
        QByteArray noImage = gifImage(1, 1, 0, false);
        // 13 + 6 + 12 = 31 is the ',' that should start the image descriptor.
        noImage[13 + 6 + 12] = '?';
        QTest::newRow("no image descriptor") << noImage;
        // Keeps only 4 bytes of the comment extension, so its blocks run past the end.
        QTest::newRow("extension running to the end") << gifImage(1, 1, 0, false).left(13 + 6 + 4);
    }
    void damagedGifs()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(gif, bytes);
    }

    void cutGifs()
    {
        const QByteArray whole = gifImage(7, 9, 7, true, 1);
        checkCuts(gif, whole, whole.size() - 6);
    }

    void jpegs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Colours are 2^(precision x components): 8 x 3 = 24 bits, 16M.
        QTest::newRow("three components") << jpegImage(1920, 1080, 3) << "1920x1080x16M";
        QTest::newRow("one component") << jpegImage(640, 480, 1) << "640x480x256, monochrome";
        QTest::newRow("progressive") << jpegImage(640, 480, 3, 0xC2) << "640x480x16M";
        // 12 bits x 1 component gives 4K. Frame marker 0xC3 is read like 0xC0.
        QTest::newRow("12-bit lossless") << jpegImage(64, 64, 1, 0xC3, 12) << "64x64x4K, monochrome";
        // 8 x 4 = 32 bits gives 4096M. The height and width are 16-bit fields, so 65535 is the
        // largest.
        QTest::newRow("four components") << jpegImage(65535, 2, 4, 0xC1) << "65535x2x4096M";
        QByteArray huffman = jpegImage(10, 20, 3);
        // A 0xC4 segment placed before everything must be skipped and not read as a frame.
        huffman.insert(2, jpegSegment(0xC4, QByteArray(30, '\x02')));
        QTest::newRow("Huffman table before the frame") << huffman << "10x20x16M";
    }
    void jpegs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(jpg, bytes, text);
    }

    void damagedJpegs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Starts with FF D9 where FF D8 should be.
        QTest::newRow("no start of image") << QByteArray("\xFF\xD9", 2) + jpegImage(8, 8, 3).mid(2);
        QByteArray zeroLength = jpegImage(8, 8, 3);
        // Offset 4-5 is the APP0 length. Zero is below the two bytes the length counts for itself.
        zeroLength.replace(4, 2, be16(0));
        QTest::newRow("segment of length 0") << zeroLength;
        QByteArray noMarker = jpegImage(8, 8, 3);
        // Byte 2 should be the 0xFF that starts the APP0 segment.
        noMarker[2] = 'x';
        QTest::newRow("segment without a marker") << noMarker;
        QByteArray far = jpegImage(8, 8, 3);
        far.replace(4, 2, be16(0xFFFF));
        QTest::newRow("segment past the end") << far;
    }
    void damagedJpegs()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(jpg, bytes);
    }

    void cutJpegs()
    {
        const QByteArray whole = jpegImage(8, 8, 3);
        // Up to the frame's components: ten bytes into its 19.
        checkCuts(jpg, whole, whole.size() - 2 - 19 + 10);
    }

    void pcxImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray greyPalette = colourTable(16, true);
        const QByteArray colourPalette = colourTable(16, false);
        // Colours are 2^(bits x planes): 8 x 3 = 24 bits.
        QTest::newRow("24 bits in three planes") << pcxImage(640, 480, 8, 3, greyPalette) << "640x480x16M";
        QTest::newRow("16 bits") << pcxImage(640, 480, 16, 1, greyPalette) << "640x480x64K";
        QTest::newRow("15 bits") << pcxImage(640, 480, 15, 1, greyPalette) << "640x480x32K";
        // 1 bit x 4 planes = 16 colours, and a palette of 16 grey entries gives ", monochrome".
        QTest::newRow("4 bits, grey palette") << pcxImage(320, 200, 1, 4, greyPalette) << "320x200x16, monochrome";
        QTest::newRow("4 bits, colour palette") << pcxImage(320, 200, 1, 4, colourPalette) << "320x200x16";
        // Only the first two palette entries, both grey, are checked for a 2-colour image; the
        // colour entries after them do not count.
        QTest::newRow("1 bit, two grey entries") << pcxImage(320, 200, 1, 1, greyPalette.left(6) + colourPalette)
                                                  << "320x200x2, monochrome";
        // Palette info 2 makes it ", grayscale" even with a colour palette.
        QTest::newRow("8 bits, greyscale") << pcxImage(320, 200, 8, 1, colourPalette, 2) << "320x200x256, grayscale";
        // Zero planes are counted as one: 8 bits gives 256.
        QTest::newRow("no planes") << pcxImage(2, 3, 8, 0, colourPalette) << "2x3x256";
        // xmax = 4 + 65532 - 1 = 65535, the largest 16-bit value.
        QTest::newRow("65535 wide") << pcxImage(65532, 1, 8, 1, colourPalette) << "65532x1x256";
    }
    void pcxImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(pcx, bytes, text);
    }

    void damagedPcx()
    {
        // Byte 0 is 0x0B, not the 0x0A the reader requires.
        QCOMPARE(read(pcx, pcxImage(8, 8, 8, 1, {}).replace(0, 1, "\x0B")), ExtractResult::Corrupt);
        QByteArray backwards = pcxImage(8, 8, 8, 1, {});
        backwards.replace(8, 2, le16(2)); // xmax below xmin
        QCOMPARE(read(pcx, backwards), ExtractResult::Corrupt);
        // Both reads log into the same listing, so the line appears twice.
        QCOMPARE(lines, (QStringList{QString::fromLatin1(pcx.corruptLine), QString::fromLatin1(pcx.corruptLine)}));
        resetListing();
        // The whole 128-byte header is needed: any shorter cut is corrupt.
        checkCuts(pcx, pcxImage(8, 8, 8, 1, {}), 128);
    }

    void pngs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Alpha adds no colours: RGBA at 8 bits is 24 bits, 16M.
        QTest::newRow("RGBA 8 bits") << pngImage(1024, 768, 8, 6) << "1024x768x16M";
        // 3 x 16 = 48 bits, and 2^48 / 2^20 = 268435456M.
        QTest::newRow("RGB 16 bits") << pngImage(1024, 768, 16, 2) << "1024x768x268435456M";
        QTest::newRow("grey 8 bits") << pngImage(100, 50, 8, 0) << "100x50x256, grayscale";
        // Grey with alpha at 16 bits counts only the grey sample: 64K.
        QTest::newRow("grey with alpha") << pngImage(100, 50, 16, 4) << "100x50x64K, grayscale";
        QTest::newRow("palette of 4 bits") << pngImage(100, 50, 4, 3) << "100x50x16";
        // 0x7FFFFFFF, the largest width accepted; one more is corrupt.
        QTest::newRow("largest size") << pngImage(0x7FFFFFFF, 70000, 1, 0) << "2147483647x70000x2, grayscale";
    }
    void pngs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(png, bytes, text);
    }

    void damagedPngs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Bytes 12-15 are the first chunk's type, which must be IHDR.
        QTest::newRow("other first chunk") << pngImage(8, 8, 8, 2).replace(12, 4, "IDAT");
        QTest::newRow("no signature") << pngImage(8, 8, 8, 2).replace(1, 3, "JNG");
        QTest::newRow("zero width") << pngImage(0, 8, 8, 2);
        QTest::newRow("width beyond 2^31 - 1") << pngImage(0x80000000LL, 8, 8, 2);
    }
    void damagedPngs()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(png, bytes);
        resetListing();
        checkCuts(png, pngImage(8, 8, 8, 2), 26);
    }

    void tgas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("24 bits") << tgaImage(800, 600, 24) << "800x600x16M";
        QTest::newRow("40,000 by 50,000") << tgaImage(40000, 50000, 8) << "40000x50000x256";
        QTest::newRow("depth above 127") << tgaImage(1, 1, 200) << "1x1x8796093022208M";
    }
    void tgas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(read(tga, bytes), ExtractResult::Done);
        QCOMPARE(description(), text);
        // The whole header, through the depth byte at 16, is needed for a description.
        checkCuts(tga, bytes, 18);
    }

    void tiffs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Each case is built in both byte orders and must read the same.
        for (const bool big : {false, true}) {
            const char *order = big ? "big-endian" : "little-endian";
            QTest::addRow("%s RGB, three bits per sample values", order) << rgbTiff(big, 800, 600)
                                                                                  << "800x600x16M";
            QTest::addRow("%s 40,000 by 50,000", order) << rgbTiff(big, 40000, 50000)
                                                                   << "40000x50000x16M";
            QTest::addRow("%s two 16-bit values inline", order)
                << tiffImage(big, {{256, 3, 1, tiffShort(big, 5)}, {257, 3, 1, tiffShort(big, 6)},
                                   {258, 3, 2, tiffShort(big, 16) + tiffShort(big, 16)}, {277, 3, 1, tiffShort(big, 2)},
                                   {262, 3, 1, tiffShort(big, 1)}})
                << "5x6x4096M, monochrome";
            QTest::addRow("%s bilevel without bits or samples", order)
                << tiffImage(big, {{256, 4, 1, tiffLong(big, 70000)}, {257, 3, 1, tiffShort(big, 2)},
                                   {262, 3, 1, tiffShort(big, 0)}})
                << "70000x2x2, monochrome";
            QTest::addRow("%s byte values and a grey response curve", order)
                << tiffImage(big, {{256, 1, 1, "\x90"}, {257, 1, 1, "\x03"}, {258, 1, 1, "\x04"},
                                   {291, 3, 16, tiffLong(big, 0)}, {999, 7, 9, tiffLong(big, 0xFFFFFFFF)}})
                << "144x3x16, monochrome";
        }
    }
    void tiffs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(tif, bytes, text);
    }

    void damagedTiffs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no byte order") << rgbTiff(false, 8, 8).replace(0, 2, "IM");
        QTest::newRow("not 42") << rgbTiff(true, 8, 8).replace(2, 2, be16(43));
        QTest::newRow("directory past the end") << rgbTiff(false, 8, 8).replace(4, 4, le32(100000));
        // The directory offset equals the file size, so no entry count can be read.
        QTest::newRow("directory at the very end") << rgbTiff(false, 8, 8).replace(4, 4, le32(rgbTiff(false, 8, 8).size()));
        // Entry 2 (BitsPerSample) starts at 10 + 24 = 34, so 42 is its value field, now pointing
        // past the end.
        QTest::newRow("values past the end") << rgbTiff(true, 8, 8).replace(10 + 2 * 12 + 8, 4, be32(0xFFFFFFF0));
        QByteArray tooMany = rgbTiff(false, 8, 8);
        // Offset 8 is the entry count: 0xFFFF entries would need far more bytes than the file has.
        tooMany.replace(8, 2, le16(0xFFFF));
        QTest::newRow("more entries than the file holds") << tooMany;
    }
    void damagedTiffs()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(tif, bytes);
        QVERIFY(!described());
    }

    void cutTiffs()
    {
        // Each byte order gets its own listing and its own set of cuts.
        for (const bool big : {false, true}) {
            resetListing();
            const QByteArray whole = rgbTiff(big, 8, 8);
            // Up to the first of BitsPerSample's values, after the directory.
            checkCuts(tif, whole, whole.size() - 4);
        }
    }
};

QTEST_GUILESS_MAIN(ImagesTest)
#include "tst_images.moc"
