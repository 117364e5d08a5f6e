// How texts from files are cleaned before they reach records.

#include "catalog/store/fileRecord.h"
#include "readers/extractionText.h"

#include <QtTest>

#include <cstdlib>

class ExtractionTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixing the zone to Berlin makes the local-time expectations in fileTimes and unixTimes
        // hold on any machine, and tzset makes the C library reread TZ after qputenv has changed
        // it.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void squeezing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("squeezed");
        // Together the rows give the expected rule: every space, line break or control byte counts
        // as a space, leading ones vanish, and a run keeps at most two. Here CR, LF and two
        // spaces, four bytes in all, become two spaces.
        QTest::newRow("two words across a line break") << QByteArray("one\r\n  two") << QByteArray("one  two");
        QTest::newRow("leading spaces vanish") << QByteArray("   word") << QByteArray("word");
        QTest::newRow("five spaces keep two") << QByteArray("a     b") << QByteArray("a  b");
        QTest::newRow("line break is one space") << QByteArray("a\nb") << QByteArray("a b");
        QTest::newRow("separators after a space dropped") << QByteArray("a \x01\x02 b") << QByteArray("a  b");
        QTest::newRow("only spaces and breaks") << QByteArray(" \r\n \t ") << QByteArray("");
        // Well-formed multi-byte UTF-8 sequences pass through byte for byte, whatever their
        // length.
        QTest::newRow("UTF-8 kept whole") << QByteArray("Caf\xC3\xA9 \xC3\x9F" "e") << QByteArray("Caf\xC3\xA9 \xC3\x9F" "e");
        QTest::newRow("three-byte sequence") << QByteArray("\xE2\x82\xAC 5") << QByteArray("\xE2\x82\xAC 5");
        // A continuation byte with no lead byte before it counts as a separator, as a control byte
        // does.
        QTest::newRow("lone 0xB5 is a separator") << QByteArray("a\xB5z") << QByteArray("a z");
        // An overlong form is no sequence: its lead byte is a separator, the next byte printable.
        QTest::newRow("overlong form") << QByteArray("a\xC0\xAF" "z") << QByteArray("a \xAF" "z");
        QTest::newRow("0xFF is a separator") << QByteArray("x\xFFy") << QByteArray("x y");
        // The explicit length keeps the NUL and "cd" inside the QByteArray, so the output can only
        // stop at the NUL if the function stops there.
        QTest::newRow("stops at a NUL") << QByteArray("ab\0cd", 5) << QByteArray("ab");
    }
    void squeezing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, squeezed);
        QCOMPARE(squeezeWhitespace(text), squeezed);
    }

    void cutting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("short enough") << QByteArray("abc") << 5 << QByteArray("abc");
        QTest::newRow("plain cut") << QByteArray("abcdef") << 3 << QByteArray("abc");
        // With a limit of 3, the two-byte é would need bytes 3 and 4, so it goes whole. In the
        // next row "a" plus é fills exactly 3 bytes, and a four-byte sequence under 3 leaves
        // nothing.
        QTest::newRow("inside a sequence") << QByteArray("ab\xC3\xA9") << 3 << QByteArray("ab");
        QTest::newRow("after a sequence") << QByteArray("a\xC3\xA9z") << 3 << QByteArray("a\xC3\xA9");
        QTest::newRow("inside a four-byte sequence") << QByteArray("\xF0\x9F\x98\x80") << 3 << QByteArray();
    }
    void cutting()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, bytes);
        QFETCH(QByteArray, cut);
        QCOMPARE(cutAtCharacter(text, bytes), cut);
        // Each row's text is reused to check that trimTrailingSpaces takes off only the three
        // appended spaces. No row's text ends in a space of its own, so the result must equal it.
        QCOMPARE(trimTrailingSpaces(text + "   "), text);
    }

    void lines()
    {
        // The 0xFF byte becomes a space and the line ends at the CR. A limit of 0 cuts nothing,
        // while a limit of 4 keeps "long".
        QCOMPARE(cleanCLine(QByteArray("name\xFFx\r\nrest"), 0), QByteArray("name x"));
        QCOMPARE(cleanCLine(QByteArray("long name"), 4), QByteArray("long"));
        QString text = QStringLiteral("\nfirst\rsecond");
        // The leading line break is kept and the text ends at the CR, leaving "\nfirst".
        cleanLine(text, 0);
        QCOMPARE(text, QStringLiteral("\nfirst"));
        text = QString(QChar(0x00FF)) + QStringLiteral("ab");
        // U+00FF becomes a space, and the limit of 2 keeps two characters, " a".
        cleanLine(text, 2);
        QCOMPARE(text, QStringLiteral(" a"));
    }

    void memberNames()
    {
        // Only the text after the last '/' or '\\' is kept, and a name with neither comes back
        // unchanged.
        QCOMPARE(memberBaseName("dir/sub\\file.txt"), QByteArray("file.txt"));
        QCOMPARE(memberBaseName("plain"), QByteArray("plain"));
        QString name = QStringLiteral("dir/sub\\file.txt");
        stripMemberPath(name);
        QCOMPARE(name, QStringLiteral("file.txt"));
        name = QStringLiteral("/rooted");
        // A name whose only separator is its first character is left whole.
        stripMemberPath(name);
        QCOMPARE(name, QStringLiteral("/rooted"));
    }

    void messages()
    {
        // Both markers are filled in one pass, so the "%2" inside the directory and the "%1"
        // inside the name stay literal. Chained QString::arg calls would turn the directory's "%2"
        // into the name as well.
        QCOMPARE(dirNameArg(QStringLiteral("%1%2 is corrupted"), QStringLiteral("/d/%2/"), QStringLiteral("a%1.zip")),
                 QStringLiteral("/d/%2/a%1.zip is corrupted"));
    }

    void colourCounts_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("text");
        // The text is 2 to the power of bits, shown in K for multiples of 1024 and in M for
        // multiples of 1048576: 10 bits give 1K, 24 give 16M and 32 give 4096M.
        QTest::newRow("1") << 1 << "2";
        QTest::newRow("8") << 8 << "256";
        QTest::newRow("10") << 10 << "1K";
        QTest::newRow("16") << 16 << "64K";
        QTest::newRow("24") << 24 << "16M";
        QTest::newRow("32") << 32 << "4096M";
        // Depths no image has must not shift past 64 bits.
        QTest::newRow("negative") << -7 << "1";
        // 8796093022208M is 2^43 × 2^20 = 2^63, so any depth from 63 up is held at 63 bits.
        QTest::newRow("63") << 63 << "8796093022208M";
        QTest::newRow("65535") << 65535 << "8796093022208M";
    }
    void colourCounts()
    {
        QFETCH(int, bits);
        QFETCH(QString, text);
        QCOMPARE(colourCountText(bits), text);
    }

    void fileTimes()
    {
        FileRecord record;
        // 2020-07-01 12:34:56.789 UTC is 14:34:56.789 in Berlin (summer time).
        const quint64 ticks = (quint64(1593606896789LL) * 10000) + 116444736000000000ULL;
        // The 64-bit tick count goes in as its low and high 32-bit halves.
        fileTimeToLocal(record, quint32(ticks), quint32(ticks >> 32));
        QCOMPARE(record.date, QDate(2020, 7, 1));
        // The record's time is milliseconds since local midnight.
        QCOMPARE(record.time, ((14 * 60 + 34) * 60 + 56) * 1000 + 789);
        // An all-ones FILETIME is beyond any date the conversion gives, so the record holds a null
        // date and a time of -1.
        fileTimeToLocal(record, 0xFFFFFFFFu, 0xFFFFFFFFu);
        QVERIFY(record.date.isNull());
        QCOMPARE(record.time, -1);
    }

    void unixTimes_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("time");
        // Berlin: summer time, winter time, and the epoch itself (01:00 local).
        QTest::newRow("summer") << qint64(1593606896) << QDate(2020, 7, 1) << ((14 * 60 + 34) * 60 + 56) * 1000;
        // In winter Berlin is one hour ahead of UTC, against two in summer, so 13:00 UTC reads as
        // 14:00.
        QTest::newRow("winter") << qint64(1577883600) << QDate(2020, 1, 1) << ((14 * 60) * 60) * 1000;
        QTest::newRow("epoch") << qint64(0) << QDate(1970, 1, 1) << (60 * 60) * 1000;
        // 2^62 seconds is far past any calendar date QDate holds, so the record must come out null
        // with time -1, as for a bad FILETIME.
        QTest::newRow("no calendar date") << (qint64(1) << 62) << QDate() << -1;
    }
    void unixTimes()
    {
        QFETCH(qint64, seconds);
        QFETCH(QDate, date);
        QFETCH(int, time);
        FileRecord record;
        unixTimeToLocal(record, seconds);
        QCOMPARE(record.date, date);
        QCOMPARE(record.time, time);
    }
};

QTEST_GUILESS_MAIN(ExtractionTextTest)
#include "tst_extractionText.moc"
