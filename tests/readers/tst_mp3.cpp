// The MP3 reader: bit rates and playing times of constant and variable rate
// files, ID3v2 and ID3v1 texts and genres, what it reads of a file with a
// large picture, damaged files; over files assembled here and written by lame
// and id3v2 (checked against soxi and id3v2 -l).

#include "catalog/options/optionValues.h"
#include "describedFile.h"
#include "fileBytes.h"
#include "readerRun.h"
#include "readers/sound/id3Tags.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Shorthand for the 32-bit big-endian encoder, used wherever a header, flag word, count or frame
// size is joined into the assembled bytes.
constexpr auto bigEndian32 = &bigEndian<quint32>;

// Spreads `value` over four bytes of seven bits each, with the top bit of every byte clear, as
// ID3v2 sizes are stored; 200 becomes 00 00 01 48, since 200 >> 7 is 1 and 200 & 0x7F is 0x48.
// Bits above the 28th are dropped.
QByteArray syncsafe(quint32 value)
{
    const char bytes[] = {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F), char(value & 0x7F)};
    return QByteArray(bytes, 4);
}

// MPEG-1 layer III, 128 kbps, 44100 Hz, joint stereo, no padding: 417-byte frames.
constexpr quint32 cbrHeader = 0xFFFB9040;
// 144 × 128000 / 44100 is 417.96, which truncates to 417. At 128 kbps a second of audio is 16000
// bytes, so the rows below give lengths as seconds × 16000.
constexpr int cbrFrameLength = 417;

// `length` bytes of constant-rate audio; only the first two headers matter to the reader.
QByteArray cbrAudio(int length)
{
    // Zero-filled, so everything after the two headers is silence. `length` must be at least 421,
    // or the second header is written past the end.
    QByteArray audio(length, '\0');
    for (int at : {0, cbrFrameLength})
        qToBigEndian(cbrHeader, audio.data() + at);
    return audio;
}

// A frame with a Xing header counting `frames`, padded to `length` bytes.
QByteArray xingAudio(quint32 header, int sideInformation, quint32 frames, int length)
{
    // The header, zeroed side information (9 bytes for MPEG-2 mono, 32 for MPEG-1 stereo), then
    // the Xing tag with flag word 1, which marks the frame-count field as present. `length` must
    // cover these 4 + side + 12 bytes.
    QByteArray audio = bigEndian32(header) + QByteArray(sideInformation, '\0') + "Xing" + bigEndian32(1)
        + bigEndian32(frames);
    return audio + QByteArray(length - audio.size(), '\0');
}

QByteArray frame(const char *id, const QByteArray &data)
{
    // An ID3v2.3 frame: the four-letter id, a plain big-endian data size, two zero flag bytes,
    // then the data. Below 128 bytes the size bytes are the same as the syncsafe form that version
    // 4 uses.
    return QByteArray(id, 4) + bigEndian32(quint32(data.size())) + QByteArray(2, '\0') + data;
}

QByteArray textFrame(const char *id, const QByteArray &text)
{
    // The leading zero is the text-encoding byte for ISO-8859-1.
    return frame(id, '\0' + text);
}

QByteArray id3v2(const QByteArray &frames, int padding = 0, char version = 3)
{
    // The header is "ID3", the major version, a zero revision and zero flags, then a syncsafe
    // size. That size counts the frames and the padding but not the 10 header bytes.
    return QByteArray("ID3") + version + QByteArray(2, '\0') + syncsafe(quint32(frames.size() + padding)) + frames
        + QByteArray(padding, '\0');
}

QByteArray id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album, const QByteArray &year,
                 const QByteArray &comment, char genre)
{
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 gives the fixed 128-byte ID3v1 tag. leftJustified pads with
    // NULs but does not shorten, so each argument must fit its field.
    return "TAG" + title.leftJustified(30, '\0') + artist.leftJustified(30, '\0') + album.leftJustified(30, '\0')
        + year.leftJustified(4, '\0') + comment.leftJustified(30, '\0') + genre;
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    // A byte order mark comes first, then each QChar as one 16-bit unit in the chosen order.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Counts the bytes the reader takes from it.
class CountingBuffer : public QBuffer
{
public:
    // The total of the bytes returned over all reads, which the tests keep below 40 KiB.
    qint64 bytesRead = 0;
    // The furthest offset any read has reached, used to prove that the ID3v1 tag at the end is
    // never touched.
    qint64 highestRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Inside readData, pos() is still the start of this read, so pos() + got is where the read
        // ends.
        const qint64 got = QBuffer::readData(data, maxSize);
        if (got > 0) {
            bytesRead += got;
            highestRead = std::max(highestRead, pos() + got);
        }
        return got;
    }
};

// The test device path is /d/s.mp3. Each damaged row appends its locale-formatted position to this
// prefix.
const QString corruptStart = QStringLiteral("/d/s.mp3 is corrupted or not a properly tagged MP3 sound file.  Last file position was ");

} // namespace

class Mp3Test : public QObject
{
    Q_OBJECT

private slots:
    // Resets the options before every test so that settings changed by one test do not leak into
    // the next.
    void init() { setCoreOptionDefaults(); }

    void describesMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extraInfo");
        // 245 × 16000 bytes at 16000 bytes a second is 245 seconds, shown as 4:05.
        QTest::newRow("128 kbps, 4:05") << cbrAudio(245 * 16000) << QStringLiteral("128 kbps 4:05");
        // At 50 seconds the row expects no playing time, only the rate.
        QTest::newRow("128 kbps, 50 seconds") << cbrAudio(50 * 16000) << QStringLiteral("128 kbps");
        // 8000 bytes is half a second: the row expects the title alone, with no rate.
        QTest::newRow("under a second, tagged") << id3v2(textFrame("TIT2", "Short")) + cbrAudio(8000)
                                                << QStringLiteral("Short");
        // MPEG-2 layer III, 64 kbps, 22050 Hz, mono: 576 samples a frame, 9000 of them last 235.1 seconds.
        QTest::newRow("Xing, MPEG-2") << xingAudio(0xFFF380C0, 9, 9000, 900000) << QStringLiteral("30 kbps 3:55 VBR");
        // 9380 frames of 1152 samples at 44100 Hz are 245.03 seconds.
        QTest::newRow("Xing, MPEG-1") << xingAudio(cbrHeader, 32, 9380, 1056775) << QStringLiteral("34 kbps 4:05 VBR");
        // The two rows above expect the rate as bytes over time: 900000 × 8 / 235.1 s is about
        // 30.6 kbps (expected as 30), and 1056775 × 8 / 245.03 s is about 34.5 kbps (expected as
        // 34). With a zero count there is no time, so the rate falls back to the header's 128
        // kbps, still marked VBR.
        QTest::newRow("Xing without a count") << xingAudio(cbrHeader, 32, 0, 160000) << QStringLiteral("128 kbps VBR");
        // TLEN is in milliseconds, so 245000 gives 4:05 even though there are only 10 seconds of
        // audio.
        QTest::newRow("length frame") << id3v2(textFrame("TLEN", "245000")) + cbrAudio(16000 * 10)
                                      << QStringLiteral("128 kbps 4:05");
        // The COMM data is encoding 0, language "eng", an empty description ended by a NUL, and
        // then the text. TCON "(17)" is a genre number.
        const QByteArray allTexts = textFrame("TIT2", "Title") + textFrame("TPE1", "Artist")
            + textFrame("TALB", "Album") + textFrame("TYER", "1999") + frame("COMM", QByteArray("\0eng\0Words", 10))
            + textFrame("TCON", "(17)");
        // The 300 bytes of padding after the frames must be skipped. The texts come out in the
        // order title, artist, album, year, comment, genre.
        QTest::newRow("all texts") << id3v2(allTexts, 300) + cbrAudio(16000 * 2)
                                   << QStringLiteral("128 kbps, Title, Artist, Album, 1999, Words, Rock");
        // The rows test encoding 1 as UTF-16 with a little- or big-endian mark, encoding 2 as
        // big-endian UTF-16 with its mark cut off by mid(2), and encoding 3 as UTF-8. The COMM
        // frame's empty UTF-16 description ends with two zero bytes.
        QTest::newRow("UTF-16 with byte order marks")
            << id3v2(frame("TIT2", '\1' + utf16(QStringLiteral("Tïtle"), false))
                     + frame("TPE1", '\1' + utf16(QStringLiteral("Ärtist"), true))
                     + frame("TALB", '\2' + utf16(QStringLiteral("Albüm"), true).mid(2))
                     + frame("TYER", QByteArray("\3" "2001"))
                     + frame("COMM", QByteArray("\1eng\0\0", 6) + utf16(QStringLiteral("Nötes"), false)))
                   + cbrAudio(16000 * 2)
            << QString::fromUtf8("128 kbps, Tïtle, Ärtist, Albüm, 2001, Nötes");
        // A non-empty description is put before the text with ": ".
        QTest::newRow("comment with a description")
            << id3v2(frame("COMM", QByteArray("\0engAbout\0Words", 15))) + cbrAudio(16000 * 2)
            << QStringLiteral("128 kbps, About: Words");
        // The genre code RX stands for Remix.
        QTest::newRow("remix") << id3v2(textFrame("TCON", "(RX)")) + cbrAudio(16000 * 2)
                               << QStringLiteral("128 kbps, Remix");
        // The ID3v1 tag follows 200 seconds of audio; genre 8 is expected as Jazz, and the empty
        // album and comment add nothing.
        QTest::newRow("ID3v1") << cbrAudio(16000 * 200) + id3v1("Old title", "Old artist", "", "1988", "", 8)
                               << QStringLiteral("128 kbps 3:20, Old title, Old artist, 1988, Jazz");
        // ID3v2's title wins while ID3v1 supplies the artist. Genre 200 is past the genre list and
        // adds nothing.
        QTest::newRow("ID3v1 fills what ID3v2 left out")
            << id3v2(textFrame("TIT2", "New title")) + cbrAudio(16000 * 2) + id3v1("Old", "Old artist", "", "", "", char(200))
            << QStringLiteral("128 kbps, New title, Old artist");
        // Sizes of ID3v2.4 frames are syncsafe: 200 bytes are stored as 0x0148.
        QTest::newRow("syncsafe frame size")
            << id3v2(QByteArray("TIT2") + syncsafe(200) + QByteArray(2, '\0') + '\0' + QByteArray(199, 'x')
                         + textFrame("TPE1", "Artist"),
                     0, 4)
                   + cbrAudio(16000 * 2)
            << QStringLiteral("128 kbps, ") + QString(199, QLatin1Char('x')).left(64 - 10);
        // ID3v2.4 has no TYER: the year heads the recording time.
        QTest::newRow("ID3v2.4 year from TDRC")
            << id3v2(textFrame("TIT2", "Title") + textFrame("TDRC", "2021-05-03T10:00"), 0, 4) + cbrAudio(16000 * 2)
            << QStringLiteral("128 kbps, Title, 2021");
        // TDRC not starting with a year gives no year at all.
        QTest::newRow("ID3v2.4 TDRC without a year")
            << id3v2(textFrame("TIT2", "Title") + textFrame("TDRC", "May 2021"), 0, 4) + cbrAudio(16000 * 2)
            << QStringLiteral("128 kbps, Title");
        // The reader must search past 100 bytes that hold no frame sync before it finds the first
        // header.
        QTest::newRow("junk before the audio") << QByteArray(100, 'j') + cbrAudio(16000 * 2) << QStringLiteral("128 kbps");
    }
    void describesMp3()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extraInfo);
        checkDescribed(FileTypeId::Mp3, bytes, QStringLiteral("s.mp3"), extraInfo);
    }

    // Covers the genre-text rules. A number wins over a refinement, a refinement wins over a
    // negative number, and a bare number counts as a number. "((" escapes a parenthesis. Numbers
    // past 147, lone negatives and unclosed text stay as written.
    void genreTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("genre");
        QTest::newRow("number") << QStringLiteral("(17)") << QStringLiteral("Rock");
        QTest::newRow("number and refinement") << QStringLiteral("(9)Black metal") << QStringLiteral("Metal");
        QTest::newRow("last") << QStringLiteral("(147)") << QStringLiteral("Synthpop");
        QTest::newRow("remix") << QStringLiteral("(RX)") << QStringLiteral("Remix");
        QTest::newRow("cover") << QStringLiteral("(CR)") << QStringLiteral("Cover");
        QTest::newRow("negative") << QStringLiteral("(-1)") << QStringLiteral("(-1)");
        QTest::newRow("negative with refinement") << QStringLiteral("(-3)Trance") << QStringLiteral("Trance");
        QTest::newRow("past the list") << QStringLiteral("(148)") << QStringLiteral("(148)");
        QTest::newRow("bare number") << QStringLiteral("31") << QStringLiteral("Trance");
        QTest::newRow("escaped parenthesis") << QStringLiteral("((a)") << QStringLiteral("(a)");
        QTest::newRow("unclosed") << QStringLiteral("(12") << QStringLiteral("(12");
        QTest::newRow("name") << QStringLiteral("Jazz") << QStringLiteral("Jazz");
    }
    void genreTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, genre);
        QCOMPARE(id3GenreText(text), genre);
    }

    // Tags with all six texts leave the ID3v1 tag unread; a large picture is passed over by its size.
    void readsOnlyTags_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("notReachedFromEnd");
        // All six texts the reader shows, so once this tag is read nothing is left for ID3v1 to
        // fill.
        const QByteArray six = textFrame("TIT2", "T") + textFrame("TPE1", "A") + textFrame("TALB", "B")
            + textFrame("TYER", "2000") + frame("COMM", QByteArray("\0eng\0C", 6)) + textFrame("TCON", "(1)");
        // 16000 × 300 bytes is 5:00 of audio, then a 128-byte ID3v1 tag; notReachedFromEnd of 128
        // says no read may enter that tag.
        const QByteArray tail = cbrAudio(16000 * 300) + id3v1("Other", "", "", "", "", 0);
        QTest::newRow("all six texts") << id3v2(six) + tail << qint64(128);
        // The APIC data is encoding 0, the MIME type and a NUL, picture type 3, an empty
        // description, then 1 MiB of picture bytes; 1 + 10 + 1 + 1 + 1 gives the 14-byte prefix.
        const QByteArray picture = frame("APIC", QByteArray("\0image/jpeg\0\3\0", 14) + QByteArray(1 << 20, '\xD8'));
        // The picture sits between the title and the other texts, so the reader must skip it by
        // its size and go on to find all six.
        QTest::newRow("1 MB picture") << id3v2(textFrame("TIT2", "T") + picture + six) + tail
                                      << qint64(128);
        // Only a title follows the picture, so ID3v1 has to be read; 0 turns off the end check.
        QTest::newRow("1 MB picture, ID3v1 read") << id3v2(picture + textFrame("TIT2", "T")) + tail
                                                  << qint64(0);
    }
    void readsOnlyTags()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, notReachedFromEnd);
        CountingBuffer device;
        device.setData(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Description found = describeDevice(FileTypeId::Mp3, device, QStringLiteral("s.mp3"));
        QCOMPARE(found.result, ExtractResult::Done);
        // The ID3v1 title "Other" must not replace the ID3v2 title "T".
        QVERIFY(found.extraInfo.startsWith(QLatin1String("128 kbps 5:00, T")));
        // The file is over 5 MB with the picture, yet the whole description must come from under
        // 40 KiB of reads.
        QVERIFY2(device.bytesRead < 40 * 1024, qPrintable(QString::number(device.bytesRead)));
        if (notReachedFromEnd > 0)
            QVERIFY(device.highestRead <= bytes.size() - notReachedFromEnd);
    }

    void damagedMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        // No frame sync anywhere in the 5000 bytes; the reader reports 4099 as its last position.
        QTest::newRow("no frame") << QByteArray(5000, 'x') << qint64(4099);
        // The tag declares 1000 bytes of padding but the file is cut at 200.
        QTest::newRow("tag past the end") << id3v2(textFrame("TIT2", "T"), 1000).left(200) << qint64(30);
        // Every candidate fails: the second header is not where the first frame ends.
        QByteArray lonely = cbrAudio(cbrFrameLength + 4);
        // Zeroing the first byte of the second header leaves no sync 417 bytes after the first,
        // and the reported position is the file's end at 421.
        lonely[cbrFrameLength] = 0;
        QTest::newRow("frame without a next one") << lonely << qint64(cbrFrameLength + 4);
        // 32 kbps frames of 104 bytes: a file below 128 bytes is no sound.
        const QByteArray header = bigEndian<quint32>(0xFFFB1040);
        const QByteArray tiny = header + QByteArray(100, '\0') + header;
        QTest::newRow("file under 128 bytes") << tiny << qint64(106);
        // The header (10), frame header (10) and 51 data bytes are 71 bytes, cut to 40, and the
        // position reported is that cut.
        QTest::newRow("text frame cut") << id3v2(textFrame("TIT2", QByteArray(50, 't'))).left(40) << qint64(40);
    }
    void damagedMp3()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        // QLocale formats the position with the current locale's digit grouping, as the reader's
        // message does.
        checkCorrupt(FileTypeId::Mp3, bytes, QStringLiteral("s.mp3"), corruptStart + QLocale().toString(position));
    }

    // Each length cutLengths gives must end either Done or Corrupt with exactly one line starting
    // with the corrupt prefix. The COMM frame holds a UTF-16 description that a cut can split.
    void cutMp3()
    {
        const QByteArray bytes = id3v2(textFrame("TIT2", "Title") + frame("COMM", QByteArray("\1eng\0\0\xFF\xFEx\0", 10)))
            + cbrAudio(4000) + id3v1("T", "A", "", "", "", 3);
        for (int length : cutLengths(bytes, 7)) {
            const Description found = describe(FileTypeId::Mp3, bytes.left(length), QStringLiteral("s.mp3"));
            if (found.result == ExtractResult::Corrupt) {
                QCOMPARE(found.lines.size(), 1);
                QVERIFY(found.lines[0].startsWith(corruptStart));
            } else {
                QCOMPARE(found.result, ExtractResult::Done);
            }
        }
    }

    // Files written by lame and tagged by id3v2: bit rate and time as soxi
    // gives them (kbps within 1; soxi counts a picture in, so there the rate
    // asked of lame), texts as id3v2 -l lists them.
    void toolMadeMp3_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("askedKbps");
        // 245 seconds of a 440 Hz tone, mono, 16-bit, written to s.wav for lame to encode.
        const QString sine = QStringLiteral("sox -n -r 44100 -c 1 -b 16 s.wav synth 245 sine 440 && ");
        QTest::newRow("constant rate") << sine + QStringLiteral("lame --quiet -b 128 s.wav s.mp3") << 0;
        QTest::newRow("variable rate") << sine + QStringLiteral("lame --quiet -V 4 s.wav s.mp3") << 0;
        QTest::newRow("MPEG-2, variable rate")
            << sine + QStringLiteral("lame --quiet --resample 22.05 -V 5 s.wav s.mp3") << 0;
        // Resampling to 8 kHz gives MPEG-2.5 frames.
        QTest::newRow("MPEG-2.5, constant rate") << sine + QStringLiteral("lame --quiet --resample 8 -b 16 s.wav s.mp3")
                                                 << 0;
        QTest::newRow("tagged by id3v2")
            << sine + QStringLiteral("lame --quiet -b 96 s.wav s.mp3 && id3v2 -t 'A title' -a 'An artist' -A 'An album' "
                                     "-y 1999 -c 'Some words' -g 17 s.mp3")
            << 0;
        // 130 seconds of stereo. The cover is four JPEG marker bytes and 1 MiB of zeros.
        // --id3v2-only keeps an ID3v1 tag out, so all texts must come from the UTF-16 ID3v2 tag
        // past the picture.
        QTest::newRow("UTF-16 tags and a 1 MB cover")
            << QStringLiteral("sox -n -r 44100 -c 2 -b 16 s.wav synth 130 sine 440 && "
                              "(printf '\\377\\330\\377\\340'; head -c 1048576 /dev/zero) > cover.jpg && "
                              "lame --quiet -b 64 --id3v2-only --id3v2-utf16 --tt 'Tïtle' --ta 'Ärtist' --tl 'Albüm' "
                              "--ty 2001 --tc 'Nötes' --tg 17 --ti cover.jpg s.wav s.mp3")
            << 64;
    }
    void toolMadeMp3()
    {
        QFETCH(QString, command);
        QFETCH(int, askedKbps);
        // The command uses all four tools, so the row is skipped unless every one of them is
        // found.
        if (!haveTools({"sox", "soxi", "lame", "id3v2"}))
            QSKIP("sox, lame or id3v2 is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        shellOutput(folder.path(), command);
        const QByteArray bytes = readFileBytes(folder.filePath(QStringLiteral("s.mp3")));
        QVERIFY(!bytes.isEmpty());
        // soxi -D prints the duration in seconds.
        const double seconds = shellOutput(folder.path(), QStringLiteral("soxi -D s.mp3")).trimmed().toDouble();
        const double kbps = askedKbps
            ? askedKbps
            : shellOutput(folder.path(), QStringLiteral("soxi -B s.mp3")).trimmed().chopped(1).toDouble();
        // Guards against a failed command, whose empty output would read as 0 seconds.
        QVERIFY(seconds > 100);

        QStringList texts;
        QString genre;
        const QString listing = QString::fromUtf8(shellOutput(folder.path(), QStringLiteral("id3v2 -l s.mp3")));
        // These ids, in this order, are the order in which the reader joins its texts.
        for (const char *id : {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON"}) {
            // id3v2 -l prints each frame as "ID (name): value", one per line.
            const QRegularExpression line(QStringLiteral("^%1 \\(.*\\): (.*)$").arg(QLatin1String(id)),
                                          QRegularExpression::MultilineOption);
            QString value = line.match(listing).captured(1);
            if (qstrcmp(id, "COMM") == 0)
                value = value.mid(value.indexOf(QLatin1String("]: ")) + 3);
            if (qstrcmp(id, "TCON") == 0)
                value = value.left(value.lastIndexOf(QLatin1String(" (")));
            if (!value.isEmpty())
                texts << value;
        }

        ExtractionSettings settings;
        // Room for all the texts. The describesMp3 rows use the default instead, where the
        // syncsafe row's text stops at 64 characters: "128 kbps, " plus 54 x's.
        settings.extraInfoLength = 99;
        CountingBuffer device;
        device.setData(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Description found = describeDevice(FileTypeId::Mp3, device, QStringLiteral("s.mp3"), settings);
        // A file the tools wrote cleanly must produce no log lines.
        QCOMPARE(found.lines, QStringList());
        QCOMPARE(found.result, ExtractResult::Done);
        QVERIFY2(device.bytesRead < 40 * 1024, qPrintable(QString::number(device.bytesRead)));
        const QRegularExpressionMatch parts =
            QRegularExpression(QStringLiteral("^(\\d+) kbps (\\d+):(\\d\\d)( VBR)?(, (.*))?$")).match(found.extraInfo);
        QVERIFY2(parts.hasMatch(), qPrintable(found.extraInfo));
        QVERIFY2(qAbs(parts.captured(1).toDouble() - kbps) <= 1, qPrintable(found.extraInfo));
        // The reader's m:ss must equal soxi's seconds with the fraction dropped.
        QCOMPARE(parts.captured(2).toInt() * 60 + parts.captured(3).toInt(), int(seconds));
        // With no texts both sides are empty, as captured(6) is empty when the group does not
        // match.
        QCOMPARE(parts.captured(6), texts.join(QLatin1String(", ")));
    }
};

QTEST_GUILESS_MAIN(Mp3Test)
#include "tst_mp3.moc"
