// The ARC lister: members of both header forms, PAK and PKARC comments,
// self-extracting programs, corrupt and truncated copies, and archives made
// by Debian's arc listed against nomarch where both are installed.

#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// The single line every corrupt case logs, built from the "/d/" directory and list()'s default
// name a.arc.
const QString corruptLine = QStringLiteral("/d/a.arc is corrupted or not an ARC archive.");
// 1999-03-04 05:06:08 as DOS words.
constexpr quint16 dosTime = 5 << 11 | 6 << 5 | 4;
// The year counts from 1980, so 19 gives 1999; the time's last field holds seconds halved, so 4 in
// dosTime gives the 8 seconds checked in listsMembers.
constexpr quint16 dosDate = 19 << 9 | 3 << 5 | 4;

// Method 1 makes entry() write the short header without the unpacked-size field; any other method
// writes the long one.
struct ArcMember
{
    QByteArray name;
    QByteArray data;
    int method = 2;
};

// Writes the 0x1A marker, the method byte, a 13-byte name field, the packed size, date, time, a
// fixed 16-bit word, then, unless the method is 1, an unpacked size of three times the data, and
// finally the data. So "12345" is listed as 15, while OLD.TXT (method 1) is listed as its own 3
// bytes.
QByteArray entry(const ArcMember &m)
{
    // A name of 13 bytes or more fills the field with no terminating zero, and the "cut at 12" row
    // expects only 12 of them listed, with size 1 × 3 = 3.
    QByteArray name = m.name.left(13);
    name.append(13 - name.size(), '\0');
    QByteArray bytes = QByteArray("\x1A") + char(m.method) + name + le32(quint32(m.data.size())) + le16(dosDate)
                       + le16(dosTime) + le16(0x1234);
    if (m.method != 1)
        bytes += le32(quint32(m.data.size() * 3));
    return bytes + m.data;
}

QByteArray arcOf(const QVector<ArcMember> &members)
{
    QByteArray bytes;
    for (const ArcMember &m : members)
        bytes += entry(m);
    // A marker with method 0 ends the member list; the comment rows append their data after it.
    return bytes + QByteArray("\x1A\x00", 2);
}

// Two long headers and one short one, so each listing covers both header forms.
const QVector<ArcMember> sample{{"READ.ME", "12345"}, {"TOOL.EXE", "MZ"}, {"OLD.TXT", "abc", 1}};

// Writes a PAK trailing record: 0xFE, a type, a 16-bit file number (0 is the archive, 1 onward the
// members in order) and the data length. The readsComments rows expect type 1 to carry a comment,
// type 0 to end the records, and other types to be passed over.
QByteArray pakRecord(int type, int number, const QByteArray &data)
{
    return QByteArray("\xFE") + char(type) + le16(number) + le32(quint32(data.size())) + data;
}

// Writes a 32-byte PKARC comment block padded with spaces, which comments() trims; text longer
// than 32 bytes is not handled here.
QByteArray block(const QByteArray &text)
{
    return text + QByteArray(32 - text.size(), ' ');
}

// Writes a 32-byte PKARC end block: a signature, an offset, then zeros. The rows pass either 0 or
// the offset of the second block after the archive.
QByteArray pkarcEnd(quint32 position)
{
    return QByteArray("PK\xAA\x55") + le32(position) + QByteArray(24, '\0');
}

} // namespace

class ArcTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, int flags = 7, const QString &name = QStringLiteral("a.arc"),
                       FileTypeId type = FileTypeId::Arc)
    {
        return listArchive(type, bytes, name, flags);
    }

    // The comments of the archive and its members, then of the records before it.
    QStringList comments() const
    {
        QStringList found;
        // Trimmed because PKARC blocks arrive space-padded; the records before the archive are
        // kept untrimmed, so any stray text there would fail the comparison.
        for (quint32 i = archive; i < catalogue.fileRecordCount; ++i)
            found << catalogue.texts.text(catalogue.fileRecords[i], RecordText::comment).trimmed();
        for (quint32 i = 0; i < archive; ++i)
            found << catalogue.texts.text(catalogue.fileRecords[i], RecordText::comment);
        return found;
    }

private slots:
    void listsMembers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both header forms") << arcOf(sample) << 7 << 0
                                           << utf8Texts({"READ.ME 15", "TOOL.EXE 6", "OLD.TXT 3"});
        // caseOption 2 lower-cases the names; the sizes stay 15, 6 and 3.
        QTest::newRow("lower case") << arcOf(sample) << 7 << 2 << utf8Texts({"read.me 15", "tool.exe 6", "old.txt 3"});
        QTest::newRow("name field cut at 12") << arcOf({{"ABCDEFGH.TXTX", "x"}}) << 7 << 0 << utf8Texts({"ABCDEFGH.TXT 3"});
        // Flags 2 lacks bit 1, so the archive is still read and returns Done, but no member is
        // recorded.
        QTest::newRow("no members without flag 1") << arcOf(sample) << 2 << 0 << QStringList();
        QTest::newRow("empty archive") << arcOf({}) << 7 << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, flags);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(bytes, flags), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
        // Every member carries the stamp written from dosDate and dosTime.
        for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i) {
            QCOMPARE(catalogue.fileRecords[i].date, QDate(1999, 3, 4));
            QCOMPARE(catalogue.fileRecords[i].time, QTime(5, 6, 8).msecsSinceStartOfDay());
        }
    }

    void readsComments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("expected");
        // With flag 1 the members follow; the PAK test of file numbers below 0 also
        // checks that no record before the archive takes a comment.
        const QByteArray arc = arcOf(sample);
        // The offset just past the end marker, where the PKARC blocks begin.
        const int area = arc.size();
        // The archive first, then the three members.
        const QStringList none{QString(), QString(), QString(), QString()};
        QTest::newRow("PAK archive and third member")
            << arc + pakRecord(1, 0, "On the archive") + pakRecord(1, 3, "On OLD") + pakRecord(0, 0, {}) << 7
            << QStringList{QStringLiteral("On the archive"), QString(), QString(), QStringLiteral("On OLD")};
        QTest::newRow("PAK other types skipped")
            << arc + pakRecord(2, 1, "ignored") + pakRecord(1, 2, "On TOOL") << 7
            << QStringList{QString(), QString(), QStringLiteral("On TOOL"), QString()};
        // le16 writes -1 as 0xFFFF, which the row expects to attach the comment to no record.
        QTest::newRow("PAK negative file number") << arc + pakRecord(1, -1, "Lost") << 7 << none;
        QTest::newRow("PAK file number past the members") << arc + pakRecord(1, 4, "Lost") << 7 << none;
        // Flags 5 has bits 1 and 4 but not 2: members are listed, but no comment is read.
        QTest::newRow("PAK without flag 2") << arc + pakRecord(1, 0, "Unread") << 5 << none;
        // The archive comment sits at area, a block the reader leaves unused sits at area + 32,
        // then comes one block per member; the end block holds area + 32.
        QTest::newRow("PKARC with archive comment")
            << arc + block("Archive words") + block("skipped") + block("On READ") + block("On TOOL") + block("On OLD")
                   + pkarcEnd(quint32(area + 32))
            << 7
            << QStringList{QStringLiteral("Archive words"), QStringLiteral("On READ"), QStringLiteral("On TOOL"),
                           QStringLiteral("On OLD")};
        // With offset 0 there is no archive comment, and only READ.ME's block comes before the end
        // block, so the other members stay empty.
        QTest::newRow("PKARC members only, ended early")
            << arc + block("skipped") + block("On READ") + pkarcEnd(0) << 7
            << QStringList{QString(), QStringLiteral("On READ"), QString(), QString()};
        // Without the end block, the padded text is not taken as a comment and the listing still
        // ends Done.
        QTest::newRow("PKARC without its end block") << arc + block("Archive words") << 7 << none;
    }
    void readsComments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, flags);
        QFETCH(QStringList, expected);
        QCOMPARE(list(bytes, flags), ExtractResult::Done);
        QCOMPARE(lines, QStringList());
        // One empty string for each record ahead of the archive, so none of them may take a
        // comment.
        QCOMPARE(comments(), expected + QStringList(QVector<QString>(int(archive)).toList()));
    }

    void corruptArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // Two bytes before the 0x1A marker, so nothing is listed.
        QTest::newRow("first byte not a marker") << QByteArray("PK") + arcOf(sample) << QStringList();
        // Offset 1 is the first member's method byte.
        QTest::newRow("method 0x80") << arcOf(sample).replace(1, 1, "\x80") << QStringList();
        QByteArray badMarker = arcOf(sample);
        // The second entry starts right after the first, so its marker is the byte overwritten;
        // READ.ME has already been recorded.
        badMarker[entry(sample[0]).size()] = 'X';
        QTest::newRow("next marker missing") << badMarker << utf8Texts({"READ.ME 15"});
        QByteArray huge = arcOf(sample);
        // Offset 15 (1 marker + 1 method + 13 name bytes) is the first member's packed size.
        // 0xFFFFFFF0 sends its data past the end, yet READ.ME is still recorded with its unpacked
        // 15.
        huge.replace(15, 4, le32(0xFFFFFFF0));
        QTest::newRow("data past the end") << huge << utf8Texts({"READ.ME 15"});
        // Ten bytes keep the 8-byte record head and 2 bytes of text: all members are recorded, but
        // the result is still Corrupt.
        QTest::newRow("PAK comment cut short")
            << arcOf(sample) + pakRecord(1, 0, "words").left(10) << utf8Texts({"READ.ME 15", "TOOL.EXE 6", "OLD.TXT 3"});
    }
    void corruptArchives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList{corruptLine});
    }

    void truncatedCopies()
    {
        const QByteArray whole = arcOf(sample);
        // Every prefix, from zero bytes to one short of the whole, is Corrupt and logs the line
        // once; lines is cleared because each run appends to it.
        for (int cut = 0; cut < whole.size(); ++cut) {
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    void selfExtractors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expected");
        const QByteArray stub = "MZ" + QByteArray(7000, '\x90');
        // The archive starts at offset 7006: 7002 bytes of stub, then "?x?" and a zero byte.
        QTest::newRow("archive after the stub")
            << stub + "?x?" + QByteArray(1, '\0') + arcOf(sample) << int(ExtractResult::Done)
            << utf8Texts({"READ.ME 15", "TOOL.EXE 6", "OLD.TXT 3"});
        // Here the archive starts at 3002, and the row expects it not to be found.
        QTest::newRow("shorter than 6600 bytes")
            << QByteArray(3000, '\x90') + '?' + QByteArray(1, '\0') + arcOf(sample) << int(ExtractResult::NotThisFormat)
            << QStringList();
        QTest::newRow("plain program") << "MZ" + QByteArray(9000, '\x90') << int(ExtractResult::NotThisFormat)
                                       << QStringList();
        // Here it starts at 8804 and is not found, while 7006 above and 6602 in
        // damagedArchiveKeepsItsMembers are found.
        QTest::newRow("marker past the window")
            << "MZ" + QByteArray(8800, '\x90') + '?' + QByteArray(1, '\0') + arcOf(sample)
            << int(ExtractResult::NotThisFormat) << QStringList();
    }
    void selfExtractors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QStringList, expected);
        // Flags 3 asks for members and comments; the self-extracting type and the a.exe name
        // replace list()'s defaults.
        QCOMPARE(int(list(bytes, 3, QStringLiteral("a.exe"), FileTypeId::ArcProgram)), result);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
    }

    // Debian's arc makes the archive and nomarch lists it.
    void toolMadeArchive()
    {
        if (!haveTools({"arc", "nomarch"}))
            QSKIP("arc or nomarch is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QByteArray noise;
        // Bytes from an arithmetic formula instead of repeated text, so the members differ in
        // content; e.txt stays empty.
        for (int i = 0; i < 20000; ++i)
            noise += char((i * 7919) >> 3 ^ i * 31);
        QByteArray text;
        for (int i = 0; i < 400; ++i)
            text += "a line of words that repeats\n";
        for (const auto &[name, bytes] : {std::pair{"a.txt", text}, std::pair{"NOISE.BIN", noise},
                                          std::pair{"e.txt", QByteArray()}}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        const auto run = [&folder](const QString &line) { return shellOutput(folder.path(), line); };
        // The echo runs only if arc succeeded, so empty output means no archive was made.
        QVERIFY(!run(QStringLiteral("arc a x.arc a.txt NOISE.BIN e.txt >/dev/null && echo made")).isEmpty());
        // nomarch -lv: name (lower case), method, packed size, size, "yyyy-MM-dd hh:mm", CRC.
        QStringList expected;
        QStringList stamps;
        const QRegularExpression row(QStringLiteral("^(\\S+)\\s+\\d+ \\(\\w+\\)\\s+\\d+\\s+(\\d+)\\s+(\\S+ \\S+)"));
        for (const QString &line : QString::fromUtf8(run(QStringLiteral("nomarch -lv x.arc"))).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = row.match(line);
            if (match.hasMatch()) {
                expected << match.captured(1) + QLatin1Char(' ') + match.captured(2);
                stamps << match.captured(3);
            }
        }
        // One matched row per file written; a different count means the pattern no longer fits
        // nomarch's output.
        QCOMPARE(expected.size(), 3);
        QFile file(folder.filePath(QStringLiteral("x.arc")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Option 2 lower-cases names to match the lower-case names nomarch prints.
        settings.memberCase = MemberNameCase(2);
        QCOMPARE(list(file.readAll()), ExtractResult::Done);
        QCOMPARE(lines, QStringList());
        QCOMPARE(members(), expected);
        for (int i = 0; i < stamps.size(); ++i) {
            const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
            const QDateTime stamp(record.date, QTime::fromMSecsSinceStartOfDay(record.time));
            // nomarch prints only hours and minutes, so seconds are left out of the comparison.
            QCOMPARE(stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm")), stamps[i]);
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // 300 members, each needing a record, which the test expects the catalogue to be unable to
        // hold while noRoom is alive.
        QCOMPARE(list(arcOf(QVector<ArcMember>(300, {"M.TXT", "x"}))), ExtractResult::OutOfMemory);
        // Running out of room also requests a stop, so the walk would end.
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in arcadd"));
    }

    // A damaged archive keeps the members listed before the damage, whether
    // the dispatcher meets it as an archive or in a self-extracting program.
    void damagedArchiveKeepsItsMembers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before"); // what comes before the archive
        QTest::newRow("archive") << QStringLiteral("SETUP.ARC") << QByteArray();
        // A 6600-byte program plus "?" and a zero byte puts the archive at offset 6602.
        QTest::newRow("self-extracting program")
            << QStringLiteral("SETUP.EXE") << "MZ" + QByteArray(6598, '\x90') + QByteArray("?\0", 2);
    }
    void damagedArchiveKeepsItsMembers()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        // chopped(2) drops the end marker and "XX" takes its place, so the damage comes after all
        // three members; the run goes through the dispatcher instead of calling the lister
        // directly.
        extractAll(before + arcOf(sample).chopped(2) + "XX", name);
        QCOMPARE(members(), utf8Texts({"READ.ME 15", "TOOL.EXE 6", "OLD.TXT 3"}));
        // The log names the file as given, not as a.arc.
        QCOMPARE(lines, QStringList{QStringLiteral("/d/%1 is corrupted or not an ARC archive.").arg(name)});
    }
};

QTEST_GUILESS_MAIN(ArcTest)
#include "tst_arc.moc"
