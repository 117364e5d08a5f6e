// The HAP lister: file headers after the archive header, and archives cut or
// damaged anywhere, over archives assembled here.

#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "noRoomToGrow.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"

#include <QtEndian>
#include <QtTest>

#include <initializer_list>

namespace {

// This is the only line expected from an archive whose header is bad.
const QString corruptLine = QStringLiteral("/d/a.hap is corrupted or not an Hap&Pah archive.");

// A member's listed size is size. data is what follows its header in the archive, and its length
// is written as the packed size.
struct HapMember
{
    QByteArray name; // up to 13 bytes
    quint32 size;
    QByteArray data = "packed";
};

// The header is 40 bytes: a four-byte signature, the packed size, 10 zero bytes, the time, the
// date, the original size, the name and a NUL. leftJustified pads or truncates the name to exactly
// 13 bytes.
QByteArray fileHeader(const HapMember &member)
{
    return littleEndian<quint32>(0x574A688E) + littleEndian<quint32>(quint32(member.data.size())) + QByteArray(10, '\0')
           + littleEndian<quint16>(0x645C) /* 12:34:56 */ + littleEndian<quint16>(0x52CF) /* 2021-06-15 */ + littleEndian<quint32>(member.size)
           + member.name.leftJustified(13, '\0', true) + '\0';
}

// The archive header, `gap` bytes it points past, then each member's header and data.
QByteArray hapOf(const QVector<HapMember> &members, quint32 gap = 4)
{
    // The archive header is 15 bytes: a signature, the distance gap, and 7 filler bytes. With the
    // default gap of 4, the first file header starts at byte 19.
    QByteArray bytes = littleEndian<quint32>(0x46483391) + littleEndian<quint32>(gap) + QByteArray(7, '\x01') + QByteArray(int(gap), '\x02');
    for (const HapMember &member : members)
        bytes += fileHeader(member) + member.data;
    return bytes;
}

} // namespace

// The declaration lets QVector<HapMember> serve as a QTest data column.
Q_DECLARE_METATYPE(HapMember)

class HapTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes)
    {
        return listArchive(FileTypeId::Hap, bytes, QStringLiteral("a.hap"));
    }

private slots:
    void init()
    {
        // Options and the listing state are reset before each test, so rows do not see earlier
        // members or lines.
        setCoreOptionDefaults();
        resetListing();
    }

    void listsMembers_data()
    {
        QTest::addColumn<QVector<HapMember>>("files");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        // read.me has no data but lists 5, so the listing shows the original size, not the packed
        // one.
        const QVector<HapMember> three{{"Data.Bin", 70000}, {"read.me", 5, ""}, {"Empty", 0}};
        QTest::newRow("members") << three << 0 << utf8Texts({"Data.Bin 70000", "read.me 5", "Empty 0"});
        QTest::newRow("upper case") << three << 1 << utf8Texts({"DATA.BIN 70000", "READ.ME 5", "EMPTY 0"});
        // The 13-byte name field is listed as 12 bytes, dropping the last one.
        QTest::newRow("name of 13 bytes cut at 12") << QVector<HapMember>{{"ABCDEFGH.TXTZ", 1}} << 0
                                                    << utf8Texts({"ABCDEFGH.TXT 1"});
        // The byte that is not valid UTF-8 is listed as U+FFFD.
        QTest::newRow("bytes that are not UTF-8") << QVector<HapMember>{{"caf\xE9", 2}} << 0
                                                  << utf8Texts({"caf\xEF\xBF\xBD 2"});
        // The name ends at the line break.
        QTest::newRow("name cut at a line break") << QVector<HapMember>{{"one\r\ntwo", 1}} << 0
                                                  << utf8Texts({"one 1"});
        QTest::newRow("no members") << QVector<HapMember>{} << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QVector<HapMember>, files);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        // caseOption 1 asks for member names in upper case.
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(hapOf(files)), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
    }

    void recordsDates()
    {
        QCOMPARE(list(hapOf({{"x.txt", 9}})), ExtractResult::Done);
        // The member's record follows the archive's record directly in the catalogue.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, QDate(2021, 6, 15));
        QCOMPARE(record.time, QTime(12, 34, 56).msecsSinceStartOfDay());
        QCOMPARE(record.archiveRecord(), archive);
        QCOMPARE(catalogue.texts.extension(record), QStringLiteral("txt"));
    }

    // Whatever follows the last file header ends the archive.
    void endsAtTheLastFileHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QByteArray whole = hapOf({{"a", 1}, {"b", 2}});
        QTest::newRow("trailing bytes") << whole + QByteArray(50, '\x03') << utf8Texts({"a 1", "b 2"});
        // The distance to the first file header, bytes 4-7.
        QByteArray beyond = whole;
        // The huge distance points past the file, so no file header is read and the listing still
        // ends Done.
        beyond.replace(4, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
        QTest::newRow("first header past the end") << beyond << QStringList();
        QByteArray far = whole;
        // Byte 23 is the packed-size field of the first file header, 4 bytes past its signature at
        // 19. A huge size puts the second header out of reach, so only "a 1" is listed.
        far.replace(15 + 4 + 4, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
        QTest::newRow("member data past the end") << far << utf8Texts({"a 1"});
    }
    void endsAtTheLastFileHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(list(bytes), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
    }

    void badArchiveHeaderIsCorrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = hapOf({{"a", 1}});
        // Every cut inside the 15-byte archive header, including the empty file, is corrupt.
        for (int cut = 0; cut < 15; ++cut)
            QTest::addRow("cut at %d", cut) << whole.left(cut);
        QTest::newRow("other signature") << QByteArray("\x92") + whole.mid(1);
    }
    void badArchiveHeaderIsCorrupt()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(members(), QStringList());
        QCOMPARE(lines, QStringList{corruptLine});
    }

    // After the archive header a cut loses the members from the cut header on.
    void cutArchivesKeepWholeHeaders()
    {
        const QVector<HapMember> files{{"first.txt", 1, "1"}, {"second.bin", 2, "22"}};
        const QByteArray whole = hapOf(files);
        // The size of an archive holding only the first member is the offset where the second
        // header starts.
        const int secondHeader = hapOf({files[0]}).size();
        for (int cut = 15; cut < whole.size(); ++cut) {
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Done);
            QStringList expected;
            // A member is listed once its whole 40-byte header is present, even if its data is
            // cut.
            if (cut >= 15 + 4 + 40)
                expected << QStringLiteral("first.txt 1");
            if (cut >= secondHeader + 40)
                expected << QStringLiteral("second.bin 2");
            QCOMPARE(members(), expected);
            QCOMPARE(lines, QStringList());
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        // NoRoomToGrow is kept alive until the end of the test, so every listing below it runs
        // against a catalogue that cannot grow.
        NoRoomToGrow noRoom;
        QCOMPARE(list(hapOf(QVector<HapMember>(300, {"M.TXT", 1}))), ExtractResult::OutOfMemory);
        // Running out of room also requests a stop, so the walk ends there.
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in hapadd"));
    }
};

QTEST_GUILESS_MAIN(HapTest)
#include "tst_hap.moc"
