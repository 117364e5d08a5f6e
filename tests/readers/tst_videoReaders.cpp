// AVI and FLI/FLC headers assembled byte by byte, and the description texts
// shared with the readers that ask MediaInfoLib.

#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "readerRun.h"
#include "readers/media/mediaTexts.h"

#include <QtTest>

namespace {

QByteArray chunk(const QByteArray &id, const QByteArray &data)
{
    // As in RIFF: a 4-byte id, a little-endian size without the pad, the body, and a pad byte
    // after an odd body. `id` is not checked to be 4 bytes.
    QByteArray bytes = id + littleEndian<quint32>(quint32(data.size())) + data;
    if (data.size() % 2)
        bytes += '\0';
    return bytes;
}

QByteArray list(const QByteArray &kind, const QByteArray &form, const QByteArray &chunks)
{
    // A RIFF or LIST head whose size counts the 4-byte form as well as the chunks.
    return kind + littleEndian<quint32>(quint32(chunks.size() + 4)) + form + chunks;
}

QByteArray mainHeader(qint32 width, qint32 height)
{
    // A 56-byte main header, all zero except the signed width at offset 32 and height at offset
    // 36.
    QByteArray data(56, '\0');
    data.replace(32, 4, littleEndian(width));
    data.replace(36, 4, littleEndian(height));
    return chunk("avih", data);
}

QByteArray streamHeader(quint32 scale, quint32 rate, quint32 length)
{
    // "vidsFMP4" (8 bytes) and 48 zeros make the 56-byte body. Scale goes at 20, rate at 24 and
    // length at 32, and seconds are length × scale / rate: 2500 × 1 / 25 = 100.
    QByteArray data = "vidsFMP4" + QByteArray(48, '\0');
    data.replace(20, 4, littleEndian(scale));
    data.replace(24, 4, littleEndian(rate));
    data.replace(32, 4, littleEndian(length));
    return chunk("strh", data);
}

// A movie as AVI writers lay it out: the header list, then the frames.
QByteArray avi(const QByteArray &headers)
{
    // The movi list holds one 5-byte frame chunk, which comes out as 6 bytes with its pad.
    return list("RIFF", "AVI ", list("LIST", "hdrl", headers) + list("LIST", "movi", chunk("00dc", "frame")));
}

QByteArray aviStreams(const QByteArray &beforeStream, const QByteArray &afterStream = QByteArray())
{
    // `beforeStream` lands between the main header and the strl list, `afterStream` after the
    // stream header inside it.
    return avi(mainHeader(640, 480) + beforeStream + list("LIST", "strl", streamHeader(1, 25, 2500) + afterStream));
}

QByteArray fliHeader(quint16 magic, quint16 frames, quint16 width, quint16 height, quint16 depth)
{
    // Size, magic, frames, width, height and depth fill the first 14 bytes (4 + 5 × 2), and the
    // zeros bring the head to 128 bytes.
    return littleEndian<quint32>(1000) + littleEndian(magic) + littleEndian(frames) + littleEndian(width)
        + littleEndian(height) + littleEndian(depth) + QByteArray(114, '\0');
}

const QString aviCorrupt = QStringLiteral("/d/movie.avi is corrupted or not a recognized AVI movie file.");
const QString fliCorrupt = QStringLiteral("/d/movie.flc is corrupted or not an FLI/FLC movie file.");

} // namespace

class VideoReadersTest : public QObject
{
    Q_OBJECT

    ArchiveListing run;

    QString extraInfo() const
    {
        // The description is the extraInfo text of the catalogue record of the archive the last
        // listing produced.
        return catalogue.texts.text(catalogue.fileRecords[run.archive], RecordText::extraInfo);
    }
    // The movie is described as `text` with nothing logged.
    void checkDescribed(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &text)
    {
        QCOMPARE(run.listArchive(type, bytes, name), ExtractResult::Done);
        QCOMPARE(run.lines, QStringList());
        QCOMPARE(extraInfo(), text);
    }
    // The movie is corrupt, logs only `line` and is described as nothing.
    void checkCorrupt(FileTypeId type, const QByteArray &bytes, const QString &name, const QString &line)
    {
        QCOMPARE(run.listArchive(type, bytes, name), ExtractResult::Corrupt);
        QCOMPARE(run.lines, QStringList{line});
        QCOMPARE(extraInfo(), QString());
    }

private slots:
    void init()
    {
        setCoreOptionDefaults();
        // Clears the logged lines and the listed archive before every row, so nothing carries
        // over.
        run.resetListing();
    }

    void videoText_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<quint64>("seconds");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("under a minute") << QByteArray("640") << QByteArray("480") << quint64(7)
                                        << QByteArray("640x480, 0:00:07");
        // 3725 seconds = 1 hour, 2 minutes, 5 seconds.
        QTest::newRow("hours") << QByteArray("1280") << QByteArray("720") << quint64(3725)
                               << QByteArray("1280x720, 1:02:05");
        QTest::newRow("no picture") << QByteArray("?") << QByteArray("?") << quint64(0) << QByteArray("?x?, 0:00:00");
        // 360000 seconds = 100 hours; the hours are not limited to two digits.
        QTest::newRow("over 99 hours") << QByteArray("1") << QByteArray("1") << quint64(360000)
                                       << QByteArray("1x1, 100:00:00");
    }
    void videoText()
    {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(quint64, seconds);
        QFETCH(QByteArray, text);
        QCOMPARE(::videoText(width, height, seconds), text);
    }

    void compressedSoundText_data()
    {
        QTest::addColumn<qint64>("kbps");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("vbr");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("seconds") << qint64(900) << qint64(75) << false << QByteArray("900 kbps 75 sec");
        QTest::newRow("one second") << qint64(900) << qint64(1) << false << QByteArray("900 kbps 1 sec");
        QTest::newRow("99 seconds, VBR") << qint64(256) << qint64(99) << true << QByteArray("256 kbps VBR 99 sec");
        // From 100 seconds on, minutes and seconds are shown: 245 = 4:05.
        QTest::newRow("minutes, VBR") << qint64(256) << qint64(245) << true << QByteArray("256 kbps VBR 4:05");
        QTest::newRow("100 seconds") << qint64(128) << qint64(100) << false << QByteArray("128 kbps 1:40");
        // Minutes are not folded into hours: 3725 seconds is 62:05.
        QTest::newRow("an hour") << qint64(128) << qint64(3725) << false << QByteArray("128 kbps 62:05");
        // Zero seconds give an empty text, VBR or not.
        QTest::newRow("under a second") << qint64(128) << qint64(0) << true << QByteArray();
    }
    void compressedSoundText()
    {
        QFETCH(qint64, kbps);
        QFETCH(qint64, seconds);
        QFETCH(bool, vbr);
        QFETCH(QByteArray, text);
        QCOMPARE(::compressedSoundText(kbps, seconds, vbr), text);
    }

    void aviDescriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 2500 frames at 25 a second = 100 seconds = 0:01:40.
        QTest::newRow("25 frames a second") << aviStreams(QByteArray()) << QStringLiteral("640x480, 0:01:40");
        // 108000 × 1001 / 30000 = 3603.6, rounded to 3604 = 1:00:04.
        QTest::newRow("NTSC rate, rounded")
            << avi(mainHeader(1280, 720) + list("LIST", "strl", streamHeader(1001, 30000, 108000)))
            << QStringLiteral("1280x720, 1:00:04");
        // 298 / 5 = 59.6, rounded to 60 = 0:01:00.
        QTest::newRow("rounded up to a whole minute")
            << avi(mainHeader(320, 240) + list("LIST", "strl", streamHeader(1, 5, 298)))
            << QStringLiteral("320x240, 0:01:00");
        // A zero rate is taken as 1, so 75 × 1 / 1 = 75 seconds = 0:01:15.
        QTest::newRow("rate 0 counts as 1") << avi(mainHeader(320, 240) + list("LIST", "strl", streamHeader(1, 0, 75)))
                                            << QStringLiteral("320x240, 0:01:15");
        // The height is read signed and printed with its minus sign.
        QTest::newRow("signed sizes") << avi(mainHeader(320, -240) + list("LIST", "strl", streamHeader(1, 25, 25)))
                                      << QStringLiteral("320x-240, 0:00:01");
        // (2^32 - 1)^2 = 18446744065119617025 seconds fits an unsigned 64-bit product but not a
        // signed one. That is 5124095573644338 hours with 225 seconds over, so 3:45.
        QTest::newRow("largest length and scale")
            << avi(mainHeader(1, 1) + list("LIST", "strl", streamHeader(0xFFFFFFFF, 1, 0xFFFFFFFF)))
            << QStringLiteral("1x1, 5124095573644338:03:45");
        QTest::newRow("JUNK after the stream header")
            << aviStreams(QByteArray(), chunk("JUNK", "xyz")) << QStringLiteral("640x480, 0:01:40");
        // A plain chunk with the id hdrl (3 bytes plus pad), not a LIST, is stepped over before
        // the main header.
        QTest::newRow("hdrl as a chunk is passed over")
            << avi(chunk("hdrl", "abc") + mainHeader(8, 6) + list("LIST", "strl", streamHeader(1, 25, 50)))
            << QStringLiteral("8x6, 0:00:02");
        // Bodies longer than 56 bytes are accepted: avih is 63 bytes and padded, strh is 60. 9
        // frames at 1 a second = 0:00:09.
        QTest::newRow("longer header chunks")
            << avi(chunk("avih", mainHeader(64, 48).mid(8) + QByteArray(7, '\1'))
                   + list("LIST", "strl", chunk("strh", streamHeader(1, 1, 9).mid(8) + "more")))
            << QStringLiteral("64x48, 0:00:09");
        // The file ends inside the 57-byte strh, without its pad and without any movi list, while
        // the RIFF size still counts the pad.
        QTest::newRow("odd last chunk without its pad byte")
            << list("RIFF", "AVI ",
                    list("LIST", "hdrl", mainHeader(2, 2) + chunk("strh", streamHeader(1, 1, 3).mid(8) + "x")))
                   .chopped(1)
            << QStringLiteral("2x2, 0:00:03");
    }
    void aviDescriptions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(FileTypeId::Avi, bytes, QStringLiteral("movie.avi"), text);
    }

    void corruptAvi_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a WAVE file") << list("RIFF", "WAVE", chunk("fmt ", QByteArray(16, '\0')));
        // A JUNK chunk between the main header and the strl list is rejected, though JUNK after
        // the stream header is accepted.
        QTest::newRow("JUNK before the stream header") << aviStreams(chunk("JUNK", "xyz"));
        QTest::newRow("no stream header") << avi(mainHeader(640, 480));
        QTest::newRow("stream header only") << avi(list("LIST", "strl", streamHeader(1, 25, 25)));
        // A 39-byte avih body, with the stream header standing outside any strl list.
        QTest::newRow("main header too short") << avi(chunk("avih", QByteArray(39, '\0')) + streamHeader(1, 1, 1));
        // A strh body of 35 bytes.
        QTest::newRow("stream header too short") << avi(mainHeader(1, 1) + chunk("strh", QByteArray(35, '\0')));
        // Inside hdrl, a chunk head announces 0xFFFFFFF0 bytes, far past the end of the file.
        QTest::newRow("hdrl past the end") << avi(chunk("hdrl", "ab").left(4) + littleEndian<quint32>(0xFFFFFFF0));
    }
    void corruptAvi()
    {
        QFETCH(QByteArray, bytes);
        checkCorrupt(FileTypeId::Avi, bytes, QStringLiteral("movie.avi"), aviCorrupt);
    }

    // Cut anywhere before the stream header ends, the movie is corrupt.
    void truncatedAvi()
    {
        const QByteArray bytes = aviStreams(QByteArray());
        // The stream header ends 8 bytes of head and 56 of body after its id.
        const int streamHeaderEnd = bytes.indexOf("strh") + 8 + 56;
        for (int cut = 0; cut < streamHeaderEnd; ++cut) {
            run.resetListing();
            QCOMPARE(run.listArchive(FileTypeId::Avi, bytes.left(cut), QStringLiteral("movie.avi")),
                     ExtractResult::Corrupt);
            QCOMPARE(run.lines, QStringList{aviCorrupt});
        }
        run.resetListing();
        // Cut right where the stream header ends, the movie is described even though the movi list
        // is gone.
        QCOMPARE(run.listArchive(FileTypeId::Avi, bytes.left(streamHeaderEnd), QStringLiteral("movie.avi")),
                 ExtractResult::Done);
    }

    void fliDescriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("FLC") << fliHeader(0xAF12, 120, 320, 200, 8) << QStringLiteral("120 frames, 320x200x8");
        // 40000 and 65535 only come out like this when the fields are read unsigned.
        QTest::newRow("FLI, unsigned fields")
            << fliHeader(0xAF11, 65535, 40000, 65535, 8) << QStringLiteral("65535 frames, 40000x65535x8");
        // 14 bytes hold every field up to the depth.
        QTest::newRow("header only") << fliHeader(0xAF11, 4, 320, 200, 8).left(14)
                                     << QStringLiteral("4 frames, 320x200x8");
    }
    void fliDescriptions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        checkDescribed(FileTypeId::Flc, bytes, QStringLiteral("movie.flc"), text);
    }

    void corruptFli()
    {
        // One magic is an unknown value and the other has its two bytes swapped; both must be
        // rejected.
        const QList<QByteArray> damaged{fliHeader(0xAF13, 1, 2, 3, 8), fliHeader(0x11AF, 1, 2, 3, 8)};
        QList<QByteArray> cuts = damaged;
        // Every cut shorter than the 14 bytes of fields is corrupt.
        for (int cut = 0; cut < 14; ++cut)
            cuts << fliHeader(0xAF12, 120, 320, 200, 8).left(cut);
        for (const QByteArray &bytes : cuts) {
            // The listing is reset before each sample, because this slot runs many of them in one
            // call.
            run.resetListing();
            checkCorrupt(FileTypeId::Flc, bytes, QStringLiteral("movie.flc"), fliCorrupt);
        }
    }
};

QTEST_GUILESS_MAIN(VideoReadersTest)
#include "tst_videoReaders.moc"
