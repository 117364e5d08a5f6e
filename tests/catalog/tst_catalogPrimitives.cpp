/*
 * Tests the catalog file's low-level readers and writers: little-endian integers, the catalog's
 * long and short integer forms, lines ended by a line feed, seeking and switching devices on
 * InputStream, reading ahead on another thread, OutputStream writes and their failures, and DOS
 * date and time words. Each test wraps a QByteArray in a QBuffer, opens it and hands it to an
 * InputStream or OutputStream. Expected bytes for mixed fields come from CatalogFileWriter, so the
 * readers and the writers are held to one layout. Data-driven slots pair a _data slot, which fills
 * named rows, with a slot that fetches each row's columns.
 */
#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalogFileWriter.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Chooses which reader readsIntegers calls. It is stored in the data table as an int because each
// QTest column has a fixed type.
enum ReadKind { Word, Int64, LongInt, ShortInt };

} // namespace

class CatalogPrimitivesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the input bytes, a ReadKind and the expected value. Rows that end early
    // expect every bit of the field's width set (0xFFFF, 0xFFFFFFFF or all 64 bits), which is how
    // a short read shows.
    void readsIntegers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint64>("expected");
        // Little-endian: 0x34 comes first and 0x12 second, giving 0x1234.
        QTest::newRow("word") << QByteArray("\x34\x12") << int(Word) << quint64(0x1234);
        QTest::newRow("word at the end") << QByteArray("\x34") << int(Word) << quint64(0xFFFF);
        // The top byte 0x88 checks that the highest bit reaches the unsigned 64-bit result intact.
        QTest::newRow("int64") << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x88") << int(Int64)
                               << quint64(0x8807060504030201ull);
        QTest::newRow("int64 one byte short") << QByteArray("\x01\x02\x03\x04\x05\x06\x07") << int(Int64)
                                              << ~quint64(0);
        QTest::newRow("long form") << QByteArray("\x04\x03\x02\x81") << int(LongInt) << quint64(0x81020304);
        QTest::newRow("long form at the end") << QByteArray("\x04\x03\x02") << int(LongInt) << quint64(0xFFFFFFFF);
        // The explicit length 2 keeps the zero byte, which the const char* constructor would stop
        // at.
        QTest::newRow("short form") << QByteArray("\x02\x00", 2) << int(ShortInt) << quint64(2);
        // The top bit of the second byte comes out as bit 31 of the result, while the low 15 bits
        // keep the value: 0x8002 gives 0x80000002.
        QTest::newRow("short form, member bit") << QByteArray("\x02\x80") << int(ShortInt) << quint64(0x80000002);
        // 0x7FFF sets all fifteen value bits and not the high one, so nothing moves to bit 31.
        QTest::newRow("short form, all value bits") << QByteArray("\xFF\x7F") << int(ShortInt) << quint64(0x7FFF);
        // A short read of the short form reports 0xFFFFFFFF, the same as a short read of the long
        // form.
        QTest::newRow("short form at the end") << QByteArray("\x02") << int(ShortInt) << quint64(0xFFFFFFFF);
    }

    void readsIntegers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(quint64, expected);
        // The QBuffer reads the fetched array in place, so the array must outlive the stream.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        InputStream in(&buffer);
        quint64 value = 0;
        switch (kind) {
        case Word: value = readWordLE(in); break;
        case Int64: value = readInt64LE(in); break;
        case LongInt: value = readCatalogInt(in, false); break;
        case ShortInt: value = readCatalogInt(in, true); break;
        }
        QCOMPARE(value, expected);
    }

    // fails marks the inputs where readCatalogLine must return false: text with no closing line
    // feed, or no data at all. Only the line feed ends a line; a carriage return before it stays
    // in the line.
    void readsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("line") << QByteArray("abc\nrest\n") << false << QByteArray("abc");
        QTest::newRow("empty line") << QByteArray("\n") << false << QByteArray("");
        QTest::newRow("carriage return kept") << QByteArray("a\r\n") << false << QByteArray("a\r");
        QTest::newRow("no line feed") << QByteArray("abc") << true << QByteArray();
        QTest::newRow("no data") << QByteArray() << true << QByteArray();
        // This line is far longer than either buffer size used below, so the reader must keep
        // growing the line across many refills.
        const QByteArray longLine(10000, 'x');
        QTest::newRow("10000 bytes") << longLine + '\n' << false << longLine;
    }

    // Also with a tiny buffer, so lines cross refills.
    void readsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fails);
        QFETCH(QByteArray, expected);
        // 32768 holds every row in one fill. With 3, each line spans several refills; the 10001
        // bytes of the long row take 3334 fills.
        for (int bufferSize : {32768, 3}) {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            InputStream in(&buffer, bufferSize);
            QByteArray line;
            // readCatalogLine returns true on success, so its negation is compared with fails.
            QCOMPARE(!readCatalogLine(in, line), fails);
            if (!fails)
                QCOMPARE(line, expected);
        }
    }

    // Lines and integers are interleaved in one stream read through a 4-byte buffer, so the fields
    // straddle buffer refills.
    void readsMixedFields()
    {
        QByteArray bytes = CatalogFileWriter().line("ab").u32(0xDEADBEEF).line("").line("cd").u16(7).bytes();
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        InputStream in(&buffer, 4);
        QByteArray line;
        QVERIFY(readCatalogLine(in, line));
        QCOMPARE(line, QByteArray("ab"));
        // The long form reads four bytes little-endian, which matches what u32 wrote.
        QCOMPARE(readCatalogInt(in, false), 0xDEADBEEFu);
        QVERIFY(readCatalogLine(in, line));
        QCOMPARE(line, QByteArray(""));
        QVERIFY(readCatalogLine(in, line));
        QCOMPARE(line, QByteArray("cd"));
        QCOMPARE(readWordLE(in), quint16(7));
        // Every byte has been consumed, yet the stream has not failed; only a read past the end
        // sets the failure.
        QVERIFY(!in.failed());
        // A read past the end returns all ones and leaves the stream failed.
        QCOMPARE(readWordLE(in), quint16(0xFFFF));
        QVERIFY(in.failed());
    }

    // With a 4-byte buffer, these seeks land both inside and outside the buffered bytes. position
    // always reports the device offset of the next byte to be read.
    void seeksAndSwitchesDevices()
    {
        QByteArray bytes("0123456789");
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        InputStream in(&buffer, 4);
        QCOMPARE(in.size(), qint64(10));
        QCOMPARE(in.getByte(), int('0'));
        QCOMPARE(in.position(), qint64(1));
        QVERIFY(in.seek(7));
        QCOMPARE(in.position(), qint64(7));
        QCOMPARE(in.getByte(), int('7'));
        QVERIFY(in.seek(2));
        QCOMPARE(in.getByte(), int('2'));
        QCOMPARE(in.position(), qint64(3));
        QVERIFY(in.seek(9));
        QCOMPARE(in.getByte(), int('9'));
        // getByte reports the end as -1 and marks the stream failed.
        QCOMPARE(in.getByte(), -1);
        QVERIFY(in.failed());
        // QBuffer itself warns about a negative seek. ignoreMessage stops that expected warning
        // from failing the test.
        QTest::ignoreMessage(QtWarningMsg, "QBuffer::seek: Invalid pos: -1");
        // A refused seek leaves failed set, and the next successful seek, to 0, clears it.
        QVERIFY(!in.seek(-1));
        QVERIFY(in.failed());
        QVERIFY(in.seek(0));
        QVERIFY(!in.failed());
        QCOMPARE(in.getByte(), int('0'));

        QByteArray next("abc");
        QBuffer nextBuffer(&next);
        QVERIFY(nextBuffer.open(QIODevice::ReadOnly));
        // After this read, bytes from the old device are still buffered. Once replaceDevice is
        // called they must not be served: size, position and the next byte must all come from the
        // new buffer.
        QCOMPARE(in.getByte(), int('1'));
        in.replaceDevice(&nextBuffer);
        QCOMPARE(in.size(), qint64(3));
        QCOMPARE(in.position(), qint64(0));
        QCOMPARE(in.getByte(), int('a'));
    }

    // Readers skip short fields by seeking: within the bytes buffered that reads nothing again.
    void seeksWithinTheBuffer()
    {
        // Counts the calls into readData, so the test can tell a seek served from the buffer apart
        // from one that reads the device again.
        struct CountingBuffer : QBuffer
        {
            int reads = 0;
            qint64 readData(char *data, qint64 maxSize) override
            {
                ++reads;
                return QBuffer::readData(data, maxSize);
            }
        };
        QByteArray bytes("0123456789");
        CountingBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        InputStream in(&buffer, 8);
        QCOMPARE(in.getByte(), int('0'));
        // After the first getByte the 8-byte buffer holds '0' to '7'. The seeks to 6 and 1 fall
        // inside it and must not read the device.
        const int reads = buffer.reads;
        QVERIFY(in.seek(6));
        QCOMPARE(in.getByte(), int('6'));
        QVERIFY(in.seek(1));
        QCOMPARE(in.getByte(), int('1'));
        // 8 lies just past the buffered bytes. The position moves, but the device is read only at
        // the next getByte.
        QVERIFY(in.seek(8));
        QCOMPARE(in.position(), qint64(8));
        QCOMPARE(buffer.reads, reads);
        QCOMPARE(in.getByte(), int('8'));
        QVERIFY(buffer.reads > reads);
    }

    // Reading ahead on another thread, in buffers of another size, hands over
    // the same bytes at the same positions, across many buffers and lines
    // split between them, and a seek afterwards finds the device where the
    // stream left it.
    void readsAheadAsItReads()
    {
        // The data is 5000 lines holding multiples of 7919, each distinct and of varying width, so
        // any byte out of place changes some line.
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += QByteArray::number(i * 7919) + '\n';
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        InputStream in(&buffer, 64);
        QCOMPARE(in.getByte(), int(bytes[0]));
        // Reading ahead uses 256-byte blocks against the stream's own 64, so the blocks handed
        // over never line up with the stream's buffers.
        in.readAhead(256);
        qint64 at = 1;
        std::string_view line;
        QVERIFY(in.readLineView(line));
        // Each line moves the position by its length plus the line feed.
        at += qint64(line.size()) + 1;
        for (int i = 1; i < 2500; ++i) {
            QVERIFY(in.readLineView(line));
            QCOMPARE(QByteArray(line.data(), int(line.size())), QByteArray::number(i * 7919));
            at += qint64(line.size()) + 1;
            QCOMPARE(in.position(), at);
        }
        // Stopping leaves the position where the reader was, however far the other thread had read
        // beyond it.
        in.stopReadingAhead();
        QCOMPARE(in.position(), at);
        QVERIFY(in.readLineView(line));
        QCOMPARE(QByteArray(line.data(), int(line.size())), QByteArray::number(2500 * 7919));
        QVERIFY(in.seek(at));
        QVERIFY(in.readLineView(line));
        QCOMPARE(QByteArray(line.data(), int(line.size())), QByteArray::number(2500 * 7919));

        // To the end: the stream fails there as it does without reading ahead.
        in.readAhead(100);
        // These lines are read through to the end while reading ahead is on.
        for (int i = 2501; i < 5000; ++i)
            QVERIFY(in.readLineView(line));
        QCOMPARE(in.position(), qint64(bytes.size()));
        QCOMPARE(in.getByte(), -1);
        QVERIFY(in.failed());
    }

    // Writes the same kinds of field that the reader tests read, then compares the result with
    // CatalogFileWriter's bytes. flush is called first so any buffered bytes reach the array.
    void writesFields()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        OutputStream out(&buffer);
        QVERIFY(writeWord(out, 0x1234));
        QVERIFY(writeInt32(out, 0x81020304));
        QVERIFY(writeInt64(out, 0x8807060504030201ull));
        QVERIFY(writeCatalogLine(out, QString::fromUtf8("héllo").toUtf8()));
        // An empty array is still written as a line of its own.
        QVERIFY(writeCatalogLine(out, QByteArray()));
        QVERIFY(out.flush());
        const QByteArray expected = CatalogFileWriter()
                                        .u16(0x1234)
                                        .u32(0x81020304)
                                        .u64(0x8807060504030201ull)
                                        .line("h\xC3\xA9llo")
                                        .line("")
                                        .bytes();
        QCOMPARE(bytes, expected);
    }

    // A stream over a read-only device: the calls must report failure and leave the stream failed.
    void reportsWriteFailure()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly)); // writes are refused
        OutputStream out(&buffer);
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        // &= is used rather than && so each later write still runs after the first one has failed.
        bool written = writeInt32(out, 1);
        written &= writeCatalogLine(out, "text");
        written &= out.flush();
        QVERIFY(!written);
        QVERIFY(out.failed());
    }

    // dosDateWord builds each word from a year, a month and a day. 1980 and 2107 are the two ends
    // of the DOS year range, and a zero word or an impossible date gives a null QDate.
    void convertsDosDates_data()
    {
        QTest::addColumn<quint16>("word");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("zero") << quint16(0) << QDate();
        QTest::newRow("ordinary") << dosDateWord(2001, 9, 15) << QDate(2001, 9, 15);
        QTest::newRow("first day") << dosDateWord(1980, 1, 1) << QDate(1980, 1, 1);
        QTest::newRow("last day") << dosDateWord(2107, 12, 31) << QDate(2107, 12, 31);
        QTest::newRow("leap day") << dosDateWord(2000, 2, 29) << QDate(2000, 2, 29);
        // 29 February in a year that is not a leap year fits the bit fields but names no real day,
        // so it must be rejected.
        QTest::newRow("no leap day") << dosDateWord(2001, 2, 29) << QDate();
        QTest::newRow("month 13") << dosDateWord(2001, 13, 1) << QDate();
        QTest::newRow("day 0") << dosDateWord(2001, 5, 0) << QDate();
    }

    void convertsDosDates()
    {
        QFETCH(quint16, word);
        QFETCH(QDate, expected);
        QCOMPARE(dosDateToDate(word), expected);
    }

    // The expected time is in milliseconds since midnight, or -1 for a word that names no valid
    // time.
    void convertsDosTimes_data()
    {
        QTest::addColumn<quint16>("word");
        QTest::addColumn<int>("expected");
        QTest::newRow("midnight") << quint16(0) << 0;
        QTest::newRow("afternoon") << dosTimeWord(12, 34, 56) << ((12 * 60 + 34) * 60 + 56) * 1000;
        // DOS stores seconds halved, so 58 is the last second it can hold: 86398 s is 86398000 ms.
        QTest::newRow("last two seconds") << dosTimeWord(23, 59, 58) << 86398000;
        // The hour field is 1 (bit 11) and the seconds field is 30, which doubled gives 60, one
        // past the last valid second.
        QTest::newRow("60 seconds") << quint16((1 << 11) | 30) << -1;
        QTest::newRow("minute 60") << dosTimeWord(1, 60, 0) << -1;
        QTest::newRow("hour 24") << dosTimeWord(24, 0, 0) << -1;
    }

    void convertsDosTimes()
    {
        QFETCH(quint16, word);
        QFETCH(int, expected);
        QCOMPARE(dosTimeToTime(word), expected);
    }
};

QTEST_GUILESS_MAIN(CatalogPrimitivesTest)
#include "tst_catalogPrimitives.moc"
