// The LZH lister over header levels 0, 1 and 2 assembled by the test and,
// where jlha and lhasa are installed, made and listed by them; the chain of
// self-extractor probes over ARJ, LZH and ZIP programs.

#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "arjBuilder.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"
#include "zipBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>


namespace {

// Checks the LZH lister against archives built in memory: member() writes level 0, 1 and 2 headers
// over stored -lh0- data, level3Member writes a level-3 header, and lzhOf joins members and ends
// them with one 0 byte. Tests list the bytes through listArchive, then compare members(), the
// logged lines and the first records' dates with what was built. Where haveTools finds them, lhasa
// confirms the level-3 fixture, and archives made by jlha are compared with lhasa's own listing.
// selfExtractorChain feeds one program to the ARJ, LZH and ZIP probes in turn and stops at the
// first that lists it.
const QString corruptLine = QStringLiteral("/d/a.lzh is corrupted or not a LZH archive.");
// Logged for a header level the lister doesn't read, here level 3; members before it stay listed.
const QString unknownLevelLine = QStringLiteral("/d/a.lzh header format not recognized or not an LZH archive.");
// 1999-03-04 05:06:08 as DOS words, and 2001-09-09 01:46:40 UTC as a Unix time.
constexpr quint16 dosTime = 5 << 11 | 6 << 5 | 4;
// DOS words: the time packs hour 5 in bits 11 up, minute 6 in bits 5 to 10 and seconds/2 = 4
// below, i.e. 05:06:08; the date packs years since 1980 (19), month 3 and day 4, i.e. 1999-03-04.
constexpr quint16 dosDate = 19 << 9 | 3 << 5 | 4;
// Level-2 headers carry this Unix time in place of the two DOS words.
constexpr quint32 unixTime = 1000000000;

// One member to build; level selects the header layout member() writes.
struct LhaMember
{
    QByteArray name; // folders parted by 0xFF
    QByteArray data;
    // Header level 0, 1 or 2 for member(); level 3 is built separately by level3Member.
    int level = 0;
};

QByteArray extension(int type, const QByteArray &data)
{
    // An extended header's body: its type byte, then its data; chained adds the size word in
    // front.
    return char(type) + data;
}

// Extended headers chained by their sizes, ending in a size of 0.
QByteArray chained(const QList<QByteArray> &extensions)
{
    QByteArray bytes;
    for (const QByteArray &one : extensions)
        bytes += le16(one.size() + 2) + one;
    // A size of 0 ends the chain.
    return bytes + le16(0);
}

QByteArray member(const LhaMember &m)
{
    // Packed and original size both start as the data size; level 1 rewrites the packed one
    // further down.
    const QByteArray sizes = le32(quint32(m.data.size())) + le32(quint32(m.data.size()));
    // cut is the length of the folder part including its last 0xFF, or 0 when there is none:
    // "docs\xFFread.me" gives 5.
    const int cut = m.name.lastIndexOf('\xFF') + 1;
    if (m.level == 2) {
        // A CRC header first, as LHA writers put it.
        const QByteArray tail = chained({extension(0, le16(0x1234)), extension(1, m.name.mid(cut)),
                                         extension(2, m.name.left(cut))});
        // Offsets from the member's start: size word 0, method 2, sizes 7 and 11, Unix time 15,
        // attribute 19, level 20, a zero CRC word 21, OS byte U 23, first extended size 24.
        QByteArray header = "-lh0-" + sizes + le32(unixTime) + char(0x20) + char(2) + le16(0) + char('U') + tail;
        // The level-2 size covers the whole header, its own two bytes included.
        int size = header.size() + 2;
        // A size with a low byte of 0 would start the member with a 0 byte, the same byte that
        // ends the archive in lzhOf, so one NUL is added to move the size off it.
        if ((size & 0xFF) == 0)
            header += '\0', ++size;
        return le16(size) + header + m.data;
    }
    // Levels 0 and 1 share this start, which puts the name length at offset 21 and the name at 22.
    QByteArray body = "-lh0-" + sizes + le16(dosTime) + le16(dosDate) + char(0x20) + char(m.level);
    if (m.level == 0) {
        // Level 0 keeps the folders inside the name itself, followed by a zero CRC word.
        body += char(m.name.size()) + m.name + le16(0);
        // Byte 0 is the header length after the two lead bytes; the second lead byte is written as
        // 0.
        return QByteArray(1, char(body.size())) + '\0' + body + m.data;
    }
    // Level 1 puts the folders in a type-2 extended header, followed by a type-0x40 one.
    const QByteArray extensions = chained({extension(2, m.name.left(cut)), extension(0x40, le16(0x20))});
    // The base header keeps only the file name, with the folder part cut off.
    body += char(m.name.size() - cut) + m.name.mid(cut) + le16(0) + char('U');
    // The first extended header's size ends the base header; the packed size counts the rest.
    const QByteArray rest = extensions.mid(2);
    // Byte 0 counts the base header plus the first extended size word that ends it.
    QByteArray bytes = QByteArray(1, char(body.size() + 2)) + '\0' + body + extensions.left(2) + rest + m.data;
    const int packedAt = 2 + 5;
    // For level 1, the packed size at offset 7 (after the two lead bytes and the 5-byte method)
    // counts the extended headers after that first size word plus the data.
    bytes.replace(packedAt, 4, le32(quint32(rest.size() + m.data.size())));
    return bytes;
}

// LHA's CRC-16 (polynomial 0x8005, bits reflected), which lhasa checks level-3 headers by.
quint16 crc16(const QByteArray &bytes)
{
    // Starts from 0; each byte is XORed into the low end and then shifted out one bit at a time.
    quint16 crc = 0;
    for (char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? quint16(crc >> 1 ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// A level-3 header as LHa for UNIX writes it: a first word of 4 (the size of
// its size fields), 32-bit sizes, the name in an extended header.
QByteArray level3Member(const QByteArray &name, const QByteArray &data)
{
    const QByteArray crcExtension = extension(0, le16(0));
    const QByteArray nameExtension = extension(1, name);
    // Level 3 starts with a word of 4 in place of the size byte and its neighbour, then the same
    // fields as level 2 through the OS byte, 24 bytes in all.
    QByteArray header = le16(4) + "-lh0-" + le32(data.size()) + le32(data.size()) + le32(unixTime) + char(0x20)
        + char(3) + le16(0) + 'U';
    // Total header size: those 24 bytes, the 4-byte header size itself, each extended header with
    // its 4-byte size field, and a closing 4-byte 0.
    const int size = header.size() + 8 + crcExtension.size() + 4 + nameExtension.size() + 4;
    header += le32(size) + le32(crcExtension.size() + 4) + crcExtension + le32(nameExtension.size() + 4)
        + nameExtension + le32(0);
    // Counting back from the end past the closing 0, the name header and its size field lands on
    // the CRC header's 2-byte value.
    const int crcAt = header.size() - nameExtension.size() - 4 - 4 - 2;
    // The CRC is taken over the whole header while that value is still 0, then written into it.
    return header.replace(crcAt, 2, le16(crc16(header))) + data;
}

QByteArray lzhOf(const QVector<LhaMember> &members)
{
    QByteArray bytes;
    for (const LhaMember &m : members)
        bytes += member(m);
    // One 0 byte after the last member ends the archive.
    return bytes + '\0';
}

QVector<LhaMember> sampleOf(int level)
{
    // Two members, one of them in a folder, so path handling shows in the listing.
    return {{"docs\xFFread.me", "12345", level}, {"Tool.EXE", "MZ", level}};
}

} // namespace

class LhaTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, const QString &name = QStringLiteral("a.lzh"),
                       FileTypeId type = FileTypeId::Lha)
    {
        return listArchive(type, bytes, name, 7);
    }

private slots:
    void listsLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QDateTime>("stamp");
        const QDateTime dos(QDate(1999, 3, 4), QTime(5, 6, 8));
        const QDateTime unix(QDate(2001, 9, 9), QTime(3, 46, 40));
        for (int level : {0, 1, 2}) {
            const QDateTime stamp = level == 2 ? unix : dos;
            QTest::addRow("level %d, paths dropped", level)
                << level << false << utf8Texts({"read.me 5", "Tool.EXE 2"}) << stamp;
            QTest::addRow("level %d, paths kept", level)
                << level << true << utf8Texts({"docs/read.me 5", "Tool.EXE 2"}) << stamp;
        }
    }
    void listsLevels()
    {
        QFETCH(int, level);
        QFETCH(bool, storeArcPath);
        QFETCH(QStringList, expected);
        QFETCH(QDateTime, stamp);
        // With memberPaths off only base names are listed; with it on, folders are joined with /.
        settings.memberPaths = storeArcPath;
        QCOMPARE(list(lzhOf(sampleOf(level))), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
        // Only the first member's stamp is checked.
        const FileRecord &first = catalogue.fileRecords[archive + 1];
        QCOMPARE(first.date, stamp.date());
        QCOMPARE(first.time, stamp.time().msecsSinceStartOfDay());
    }

    void oddHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("log");
        // 22 + 5 is just past the 5-byte name, before its CRC word; raising byte 0 by 2 keeps the
        // two inserted bytes inside the header, which the lister has to step over.
        QByteArray withExtra = member({"a.txt", "abc", 0});
        withExtra.insert(22 + 5, "UX");
        withExtra[0] = char(withExtra[0] + 2);
        QTest::newRow("level 0 with extended area") << withExtra + member({"b", "x", 0}) + '\0'
                                                    << utf8Texts({"a.txt 3", "b 1"}) << QStringList();
        QByteArray level1Extra = member({"a.txt", "abc", 1});
        // 22 + 5 + 3 skips the name, the CRC word and the OS byte, so the two extra bytes sit
        // before the first extended size word.
        level1Extra.insert(22 + 5 + 3, "XY");
        level1Extra[0] = char(level1Extra[0] + 2);
        QTest::newRow("level 1 with extended area") << level1Extra + member({"b", "x", 1}) + '\0'
                                                    << utf8Texts({"a.txt 3", "b 1"}) << QStringList();
        // Offset 15 holds the level-2 Unix time; a time of 0 is still listed and logs nothing.
        QTest::newRow("level 2 time 0") << member({"z", "", 2}).replace(15, 4, le32(0)) + '\0'
                                        << utf8Texts({"z 0"}) << QStringList();
        // A level-3 header after a good member: the first member stays listed and unknownLevelLine
        // is logged instead of corruptLine.
        QTest::newRow("level 3 not recognized") << member({"a.txt", "abc", 0}) + level3Member("c.txt", "c") + '\0'
                                                << utf8Texts({"a.txt 3"}) << QStringList{unknownLevelLine};
        // An empty name counts as damage.
        QTest::newRow("name of length 0") << member({"", "c", 0}) + '\0' << QStringList() << QStringList{corruptLine};
        // The file-name header's type 1 becomes 5, so no extended header names the file.
        QTest::newRow("level 2 without a name") << member({"z", "", 2}).replace("\x01z", "\x05z") + '\0'
                                                << QStringList() << QStringList{corruptLine};
        // Offset 7 is the packed size; 0x80000000 is negative as a signed 32-bit value.
        QTest::newRow("negative packed size") << QByteArray(member({"c.txt", "c", 0})).replace(7, 4, le32(0x80000000))
                                              << QStringList() << QStringList{corruptLine};
        // Offset 21 is the name length; 0x30 runs past the header's end.
        QTest::newRow("name longer than its header")
            << QByteArray(member({"c.txt", "c", 0})).replace(21, 1, "\x30") + '\0' << QStringList()
            << QStringList{corruptLine};
        // Offset 24 is a level-2 header's first extended size; 0x3000 runs past the header.
        QTest::newRow("extended header running past the header")
            << QByteArray(member({"c.txt", "c", 2})).replace(24, 2, le16(0x3000)) + '\0' << QStringList()
            << QStringList{corruptLine};
    }
    void oddHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        // The result isn't checked; members and log carry each row's verdict.
        list(bytes);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, log);
    }

    // The level-3 fixture is a real one: lhasa lists it.
    void level3AsLhasaListsIt()
    {
        if (!haveTools({"lhasa"}))
            QSKIP("lhasa is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("x.lzh")));
        // The same level-3 bytes that oddHeaders uses, ended by a 0 byte.
        const QByteArray bytes = level3Member("c.txt", "c") + '\0';
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // Expects c.txt with size 1 and a 100.0% ratio in lhasa's listing.
        QVERIFY(QString::fromUtf8(shellOutput(folder.path(), QStringLiteral("lhasa l x.lzh")))
                    .contains(QRegularExpression(QStringLiteral(" 1 +100.0% .* c.txt\n"))));
    }

    // A level-2 header of 256 bytes or more: its size is two bytes wide.
    void longLevel2Header()
    {
        // 200 + 1 + 100 name bytes push the level-2 header past 255, so both bytes of its size
        // word matter.
        LhaMember long2{QByteArray(200, 'd') + '\xFF' + QByteArray(100, 'n'), "abc", 2};
        const QByteArray bytes = lzhOf({long2, {"next", "x", 2}});
        // The first member's size word is the archive's first two bytes.
        QVERIFY(qFromLittleEndian<quint16>(bytes.constData()) > 255);
        settings.memberPaths = true;
        QCOMPARE(list(bytes), ExtractResult::Done);
        QCOMPARE(members(), (QStringList{QString(200, QLatin1Char('d')) + QLatin1Char('/') + QString(100, QLatin1Char('n')) + QStringLiteral(" 3"), QStringLiteral("next 1")}));
    }

    void truncatedCopies_data()
    {
        QTest::addColumn<int>("level");
        for (int level : {0, 1, 2})
            QTest::addRow("level %d", level) << level;
    }
    void truncatedCopies()
    {
        QFETCH(int, level);
        const QByteArray whole = lzhOf(sampleOf(level));
        // Cuts run from 1 to whole.size() - 1; the last one drops only the end byte, and even that
        // counts as damage.
        for (int cut = 1; cut < whole.size(); ++cut) {
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    // The dispatcher offers an "EXE" to the ARJ, LZH and ZIP probes in this
    // order until one lists it.
    void selfExtractorChain_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lister");
        QTest::addColumn<QStringList>("expected");
        // A program stub, MZ and 1500 filler bytes, to which each row appends its archive.
        const QByteArray stub = "MZ" + QByteArray(1500, '\x90');
        ZipArchive zip;
        zip.members = {storedMember("z.txt", "zz")};
        QTest::newRow("ARJ") << stub + arjOf({{"j.txt", "jjj", QByteArray(), 0, 0, 0}}) << 0 << utf8Texts({"j.txt 3"});
        QTest::newRow("LZH") << stub + lzhOf(sampleOf(1)) << 1 << utf8Texts({"read.me 5", "Tool.EXE 2"});
        QTest::newRow("ZIP") << stub + zip.bytes() << 2 << utf8Texts({"z.txt 2"});
        QTest::newRow("plain program") << stub << -1 << QStringList();
        // Only an end signature with no real ZIP around it: no probe may list it, and none may log
        // anything.
        QTest::newRow("program holding a ZIP end signature")
            << stub + "PK\x05\x06" + QByteArray(1500, '\x01') << -1 << QStringList();
    }
    void selfExtractorChain()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lister);
        QFETCH(QStringList, expected);
        const QList<FileTypeId> probes{FileTypeId::ArjProgram, FileTypeId::LhaProgram, FileTypeId::ZipProgram};
        int listedBy = -1;
        // Stops at the first probe that returns Done; lister is that probe's index, or -1 when
        // none does.
        for (int i = 0; i < probes.size() && listedBy < 0; ++i)
            if (list(bytes, QStringLiteral("a.exe"), probes[i]) == ExtractResult::Done)
                listedBy = i;
        QCOMPARE(listedBy, lister);
        QCOMPARE(members(), expected);
        // Probes that reject the program log nothing, even when a later probe lists it.
        QCOMPARE(lines, QStringList());
    }

    // jlha's three header levels, checked against lhasa's listing.
    void toolMadeArchives_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *level : {"0", "1", "2"})
            QTest::newRow(level) << QStringLiteral("jlha c%1 x.lzh a.txt sub/b.bin").arg(QLatin1String(level));
    }
    void toolMadeArchives()
    {
        QFETCH(QString, command);
        if (!haveTools({"jlha", "lhasa"}))
            QSKIP("jlha-utils or lhasa is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QByteArray noise;
        // A 20000-byte file filled by a fixed formula, so every run archives the same bytes.
        for (int i = 0; i < 20000; ++i)
            noise += char((i * 7919) >> 3 ^ i * 31);
        for (const auto &[name, bytes] : {std::pair{"a.txt", QByteArray("hello\n")}, std::pair{"sub/b.bin", noise}}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        const auto run = [&folder](const QString &line) { return shellOutput(folder.path(), line); };
        // echo made runs only when jlha succeeds, so empty output means no archive was made.
        QVERIFY(!run(command + QStringLiteral(" >/dev/null && echo made")).isEmpty());
        // lhasa l: permissions, size, ratio, "Mon dd hh:mm", name.
        QStringList expected;
        QStringList stamps;
        // Groups: 1 the size, 2 the Mon dd hh:mm stamp, 3 the name.
        const QRegularExpression entry(QStringLiteral("^\\S+ +(\\d+) +[\\d.]+% (\\w{3} \\d\\d \\d\\d:\\d\\d) (.+)$"));
        for (const QString &line : QString::fromUtf8(run(QStringLiteral("lhasa l x.lzh"))).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch()) {
                // Rebuilt in the members() form: name, a blank, size.
                expected << match.captured(3) + QLatin1Char(' ') + match.captured(1);
                stamps << match.captured(2);
            }
        }
        // Both files must appear in lhasa's listing.
        QCOMPARE(expected.size(), 2);
        QFile file(folder.filePath(QStringLiteral("x.lzh")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Paths are kept so that sub/b.bin matches lhasa's name for it.
        settings.memberPaths = true;
        QCOMPARE(list(file.readAll()), ExtractResult::Done);
        QCOMPARE(lines, QStringList());
        QCOMPARE(members(), expected);
        for (int i = 0; i < stamps.size(); ++i) {
            const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
            const QDateTime stamp(record.date, QTime::fromMSecsSinceStartOfDay(record.time));
            // The C locale gives English month abbreviations; the listing shows no seconds, so
            // seconds aren't compared.
            QCOMPARE(QLocale::c().toString(stamp, QStringLiteral("MMM dd hh:mm")), stamps[i]);
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // 300 level-1 members, one record each, enough to run out of room.
        QCOMPARE(list(lzhOf(QVector<LhaMember>(300, {"m.txt", "x", 1}))), ExtractResult::OutOfMemory);
        // Running out asks the shared stop token to end the walk.
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in lhaadd"));
    }

    // A damaged archive keeps the members listed before the damage, whether
    // the dispatcher meets it as an archive or in a self-extracting program.
    void damagedArchiveKeepsItsMembers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("archive") << QStringLiteral("SETUP.LZH");
        QTest::newRow("self-extracting program") << QStringLiteral("SETUP.EXE");
    }
    void damagedArchiveKeepsItsMembers()
    {
        QFETCH(QString, name);
        // The end byte is dropped and only 12 bytes of a third header follow, so the walk meets
        // damage after two good members.
        extractAll(lzhOf(sampleOf(1)).chopped(1) + member({"more.txt", "abc", 1}).left(12), name);
        QCOMPARE(members(), utf8Texts({"read.me 5", "Tool.EXE 2"}));
        // The log names the file as it was given, under either extension.
        QCOMPARE(lines, QStringList{QStringLiteral("/d/%1 is corrupted or not a LZH archive.").arg(name)});
    }
};

QTEST_GUILESS_MAIN(LhaTest)
#include "tst_lha.moc"
