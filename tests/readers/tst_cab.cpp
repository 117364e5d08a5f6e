// The cabinet lister: file entries, InstallShield cabinets, sets that go on
// in the next cabinet and damaged cabinets, over cabinets assembled here and
// by gcab.

#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "noRoomToGrow.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <initializer_list>

namespace {

// Every failing listing is expected to log exactly this one line, for the a.cab name that list()
// passes.
const QString corruptLine = QStringLiteral("/d/a.cab is corrupted or not a CAB archive.");

// One CFFILE entry to write. Folder 0 is the cabinet's only folder, and the default date and time
// are DOS-packed values.
struct CabFile
{
    QByteArray name;
    quint32 size;
    quint16 folder = 0;
    // DOS date: bits 15-9 are years since 1980, bits 8-5 the month and bits 4-0 the day. 0x52CF
    // splits into 41, 6 and 15, which gives 2021-06-15.
    quint16 date = 0x52CF; // 2021-06-15
    // DOS time: bits 15-11 are the hour, bits 10-5 the minute and bits 4-0 the seconds halved.
    // 0x645C splits into 12, 34 and 28, so the seconds read 56.
    quint16 time = 0x645C; // 12:34:56
};

// A cabinet holding these file entries and one empty folder; the data blocks
// are left out, as the lister never reads them.
QByteArray cabinetOf(const QVector<CabFile> &files)
{
    // The header has no reserve fields: 4 signature bytes, five 32-bit words, two version bytes
    // and five 16-bit words make 36. A folder entry is a 32-bit data offset plus two 16-bit
    // fields, 8 bytes.
    constexpr quint32 headerSize = 36;
    constexpr quint32 folderSize = 8;
    QByteArray entries;
    // Each entry is 16 fixed bytes (size, offset in folder, folder index, date, time and
    // attributes 0x20), then the name and its NUL. So "x.txt" takes 22 bytes.
    for (const CabFile &file : files)
        entries += littleEndian<quint32>(file.size) + littleEndian<quint32>(0) + littleEndian<quint16>(file.folder) + littleEndian<quint16>(file.date)
                   + littleEndian<quint16>(file.time) + littleEndian<quint16>(0x20) + file.name + '\0';
    // The total is written both as the cabinet size and as the folder's data start, so the folder
    // holds no data blocks. One "x.txt" entry gives 36 + 8 + 22 = 66.
    const quint32 total = headerSize + folderSize + quint32(entries.size());
    // Entries start at byte 44, right after the folder. The header gives version 1.3, one folder,
    // the file count at bytes 28-29, and zero flags, set id and cabinet index. The folder follows
    // with no blocks and no compression.
    return QByteArray("MSCF") + littleEndian<quint32>(0) + littleEndian<quint32>(total) + littleEndian<quint32>(0)
           + littleEndian<quint32>(headerSize + folderSize) + littleEndian<quint32>(0) + char(3) + char(1) + littleEndian<quint16>(1)
           + littleEndian<quint16>(quint16(files.size())) + littleEndian<quint16>(0) + littleEndian<quint16>(0) + littleEndian<quint16>(0)
           + littleEndian<quint32>(total) + littleEndian<quint16>(0) + littleEndian<quint16>(0) + entries;
}

} // namespace

// Lets QVector<CabFile> serve as a QtTest data column.
Q_DECLARE_METATYPE(CabFile)

class CabTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes)
    {
        // Lists the bytes as a Cab archive under the name a.cab.
        return listArchive(FileTypeId::Cab, bytes, QStringLiteral("a.cab"));
    }

private slots:
    // Options and listing state are reset before every test and row, so a setting such as
    // memberPaths from one does not leak into the next.
    void init()
    {
        setCoreOptionDefaults();
        resetListing();
    }

    void listsMembers_data()
    {
        QTest::addColumn<QVector<CabFile>>("files");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        // Covers both separators, a size beyond 16 bits and a zero-size file.
        const QVector<CabFile> tree{{"setup\\Data.Bin", 70000}, {"read/me.txt", 5}, {"Empty", 0}};
        // With paths off, everything up to the last slash or backslash is dropped.
        QTest::newRow("paths dropped") << tree << false << 0 << utf8Texts({"Data.Bin 70000", "me.txt 5", "Empty 0"});
        QTest::newRow("paths kept") << tree << true << 0
                                    << utf8Texts({"setup\\Data.Bin 70000", "read/me.txt 5", "Empty 0"});
        // Case option 1 upper-cases the whole name, extension included.
        QTest::newRow("upper case") << tree << false << 1 << utf8Texts({"DATA.BIN 70000", "ME.TXT 5", "EMPTY 0"});
        // A name that is valid UTF-8 passes through. A lone high byte that is not UTF-8 becomes
        // the replacement character, bytes EF BF BD.
        QTest::newRow("UTF-8 and bytes that are not")
            << QVector<CabFile>{{"ünï.txt", 1}, {"caf\xE9", 2}} << false << 0
            << utf8Texts({"ünï.txt 1", "caf\xEF\xBF\xBD 2"});
        // Only the text before the CR LF is kept as the name.
        QTest::newRow("name cut at a line break") << QVector<CabFile>{{"one\r\ntwo", 1}} << false << 0
                                                  << utf8Texts({"one 1"});
        // b's folder index 0xFFFE marks it as going on in the next cabinet. The listing keeps a
        // and b, and c is not listed.
        QTest::newRow("the last file goes on in the next cabinet")
            << QVector<CabFile>{{"a", 1}, {"b", 2, 0xFFFE}, {"c", 3}} << false << 0 << utf8Texts({"a 1", "b 2"});
        // A cabinet with no entries still lists as Done, with nothing in it.
        QTest::newRow("no files") << QVector<CabFile>{} << false << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QVector<CabFile>, files);
        QFETCH(bool, storeArcPath);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberPaths = storeArcPath;
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(cabinetOf(files)), ExtractResult::Done);
        QCOMPARE(members(), expected);
        // No log lines: a good cabinet lists silently.
        QCOMPARE(lines, QStringList());
    }

    void recordsDates()
    {
        QCOMPARE(list(cabinetOf({{"x.txt", 9}})), ExtractResult::Done);
        // The member's record directly follows the archive's own record.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, QDate(2021, 6, 15));
        // Times are kept as milliseconds since midnight, matching the DOS time decoded above.
        QCOMPARE(record.time, QTime(12, 34, 56).msecsSinceStartOfDay());
        QCOMPARE(record.archiveRecord(), archive);
        QCOMPARE(catalogue.texts.extension(record), QStringLiteral("txt"));
    }

    void installShieldListsNothing()
    {
        // An InstallShield signature followed by filler lists as Done, with no members and no log
        // line, rather than as corrupt.
        QCOMPARE(list(QByteArray("ISc(") + QByteArray(40, '\x01')), ExtractResult::Done);
        QCOMPARE(members(), QStringList());
        QCOMPARE(lines, QStringList());
    }

    void damagedCabinetsAreCorrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        const QByteArray whole = cabinetOf({{"a", 1}, {"b", 2}});
        // Only the signature's last byte changes, and nothing is listed.
        QTest::newRow("not a cabinet") << QByteArray("MSCX") + whole.mid(4) << QStringList();
        // The first entry's offset (bytes 16-19) and the entry count (28-29).
        QByteArray far = whole;
        // The entry offset points far past the cabinet's end, so no entry can be read.
        far.replace(16, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
        QTest::newRow("entries past the end") << far << QStringList();
        QByteArray many = whole;
        many.replace(28, 2, QByteArray("\xFF\xFF", 2));
        // The count becomes 65535. The two real entries are listed before reading runs out, and
        // they stay alongside the Corrupt result.
        QTest::newRow("more entries than the file holds") << many << utf8Texts({"a 1", "b 2"});
    }
    void damagedCabinetsAreCorrupt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(members(), kept);
        QCOMPARE(lines, QStringList{corruptLine});
    }

    void cutCabinetsAreCorrupt()
    {
        const QByteArray whole = cabinetOf({{"first.txt", 1}, {"dir\\second.bin", 2}});
        // Every prefix, from empty up to one byte short, must be reported corrupt with one line.
        // lines is cleared each time so each cut is counted alone.
        for (int cut = 0; cut < whole.size(); ++cut) {
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    // Cabinets written by gcab, checked against cabextract -l.
    void toolMadeCabinets_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::newRow("compressed") << QStringLiteral("-z");
        QTest::newRow("stored") << QString();
    }
    void toolMadeCabinets()
    {
        QFETCH(QString, switches);
        if (!haveTools({"gcab", "cabextract"}))
            QSKIP("gcab or cabextract is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto run = [&folder](const QString &line) {
            return QString::fromUtf8(shellOutput(folder.path(), line));
        };
        // The final echo runs only if every step joined by && succeeded, so non-empty output means
        // the cabinet was made. The set time has even seconds, which a DOS time holds exactly.
        QVERIFY(!run(QStringLiteral("mkdir -p sub && printf hello > a.txt && : > empty"
                                    " && head -c 70000 /dev/zero > 'sub/ünï.bin'"
                                    " && touch -d '2020-02-29 23:59:58' a.txt && gcab -c ")
                     + switches + QStringLiteral(" x.cab a.txt empty 'sub/ünï.bin' && echo made"))
                     .isEmpty());
        // cabextract -l: "size | dd.mm.yyyy hh:mm:ss | name".
        QStringList expected;
        QList<QDateTime> stamps;
        // Only lines with exactly three fields and a numeric size are entries. Header and summary
        // lines fail that check and are skipped.
        for (const QString &line : run(QStringLiteral("cabextract -l x.cab")).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1String(" | "));
            bool isSize = false;
            fields.value(0).trimmed().toULongLong(&isSize);
            if (fields.size() != 3 || !isSize)
                continue;
            // Cabinets hold "\" separators, which cabextract shows as "/".
            expected << QString(fields[2]).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char(' ')
                            + fields[0].trimmed();
            stamps << QDateTime::fromString(fields[1], QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        // These are the three files given to gcab: a.txt, empty and sub/ünï.bin.
        QCOMPARE(expected.size(), 3);

        QFile cabinet(folder.filePath(QStringLiteral("x.cab")));
        QVERIFY(cabinet.open(QIODevice::ReadOnly));
        // Paths are kept so the sub-folder member matches cabextract's name.
        settings.memberPaths = true;
        QCOMPARE(list(cabinet.readAll()), ExtractResult::Done);
        QCOMPARE(members(), expected);
        for (int i = 0; i < stamps.size(); ++i) {
            // Members follow the archive record in the order cabextract printed them.
            const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
            QCOMPARE(QDateTime(record.date, QTime::fromMSecsSinceStartOfDay(record.time)), stamps[i]);
        }
        QCOMPARE(lines, QStringList());
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // Three hundred identical entries make the listing end with OutOfMemory rather than Done
        // or Corrupt.
        QCOMPARE(list(cabinetOf(QVector<CabFile>(300, {"m.txt", 1}))), ExtractResult::OutOfMemory);
        // Running out of memory also requests a stop of the walk.
        QVERIFY(stop.requested());
        // The message names the cabinet lister's own adding step.
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in cabadd"));
    }
};

QTEST_GUILESS_MAIN(CabTest)
#include "tst_cab.moc"
