// The ZIP lister: members, comments, FILE_ID.DIZ, self-extractors, spanned
// sets and damaged archives, over archives assembled by the test.

#include "catalog/catalogFile/catalogPrimitives.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/options/optionValues.h"
#include "catalog/threads/stopToken.h"
#include "platform/availableMemory.h"
#include "fileBytes.h"
#include "noRoomToGrow.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"
#include "zipBuilder.h"
#include "zipEncoders.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Lets ZipMember travel through QVariant, which QTest data columns need; fileIdDiz_data adds a
// ZipMember column directly, and other rows carry QVector<ZipMember>.
Q_DECLARE_METATYPE(ZipMember)

namespace {

// The one line logged for every archive judged corrupt, whether the end record is missing or stray
// or the directory is damaged; rows compare it whole, so a change of wording breaks many of them.
const QString corruptLine = QStringLiteral("/d/a.zip is corrupted, continued on another disk or not a ZIP archive.");
// Three lines joined by CRLF, 45 bytes in all (15 + 18 + 12), which is why members() shows
// FILE_ID.DIZ with size 45.
const QByteArray dizText = "Best Tool 2.0\r\nA tool that does\r\nthings well.";
// The form the lister is expected to store: each CRLF becomes one space and nothing else changes.
const QString dizComment = QStringLiteral("Best Tool 2.0 A tool that does things well.");

// An archive from these members.
QByteArray zipOf(const QVector<ZipMember> &members, const QByteArray &comment = QByteArray())
{
    // ZipArchive::bytes() lays out the local records, the directory and the end record; an empty
    // comment is the default.
    ZipArchive archive;
    archive.members = members;
    archive.comment = comment;
    return archive.bytes();
}

// Overloads so texts() can mix string literals, read as UTF-8, with QString values already built,
// as in the row that expects the replacement character.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
QString text(const QString &string)
{
    return string;
}
template <typename... Items>
QStringList texts(const Items &...items)
{
    // The pack expansion passes each argument through the matching text() overload and keeps
    // argument order in the list.
    return QStringList{text(items)...};
}

ZipMember withMethod(ZipMember member, int method, const QByteArray &data)
{
    // Swaps in a payload already encoded for the given method number and leaves the name and every
    // other field as they were, so a stored member can become a shrunk or imploded one.
    member.method = method;
    member.data = data;
    return member;
}

// A disk of a spanned set, as the reopened file gives it.
std::unique_ptr<QIODevice> diskOf(const QByteArray &bytes)
{
    // Each call gives a fresh buffer opened read-only at position 0, so the lister reads a
    // reopened disk from its start; the caller owns it through the returned pointer.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

// Drives the shared ArchiveListing helpers over in-memory ZIP bytes; each slot lists one archive
// and then inspects the catalogue records, logged lines and host messages that the listing left
// behind.
class ZipTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, const QString &name = QStringLiteral("a.zip"), int flags = 7,
                       const std::function<std::unique_ptr<QIODevice>()> &reopen = {})
    {
        // The reader is chosen by name alone: a ".exe" suffix selects the program type, which must
        // find an archive inside an executable, and any other name the plain ZIP type. Flags
        // default to 7, and reopen stays empty unless a test supplies disks.
        const FileTypeId type = name.endsWith(QLatin1String(".exe")) ? FileTypeId::ZipProgram : FileTypeId::Zip;
        return listArchive(type, bytes, name, flags, reopen);
    }

private slots:
    void init()
    {
        // Option defaults and listing state are reset before every slot, so a setting changed by
        // one test, such as memberPaths or commentLength, does not carry into the next.
        setCoreOptionDefaults();
        resetListing();
    }
    // Clears any memory limit a test left behind, so the slots after it are not run short of
    // memory.
    void cleanup() { setAvailableMemoryOverride(std::nullopt); }

    void listsMembers_data()
    {
        QTest::addColumn<QVector<ZipMember>>("entries");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");

        // A folder entry ends in a slash and holds no data, so with paths kept it shows as "docs/
        // 0"; with paths dropped it vanishes, and its member keeps only the last part of the name.
        const ZipMember folder = storedMember("docs/", "");
        const ZipMember inFolder = storedMember("docs/read.me", "12345");
        const ZipMember top = storedMember("Tool.EXE", "MZ");
        QTest::newRow("paths dropped, folders not listed")
            << QVector<ZipMember>{folder, inFolder, top} << false << 0 << texts("read.me 5", "Tool.EXE 2");
        QTest::newRow("paths kept, folders listed")
            << QVector<ZipMember>{folder, inFolder, top} << true << 0
            << texts("docs/ 0", "docs/read.me 5", "Tool.EXE 2");
        // Backslashes also count as separators, so dropping paths leaves only c.txt.
        QTest::newRow("backslash paths") << QVector<ZipMember>{storedMember("a\\b\\c.txt", "x")} << false << 0
                                         << texts("c.txt 1");
        // caseOption 2 lowers the name and 1 raises it; 0, used by the other rows, keeps it as
        // stored.
        QTest::newRow("lower case") << QVector<ZipMember>{top} << false << 2 << texts("tool.exe 2");
        QTest::newRow("upper case") << QVector<ZipMember>{inFolder} << false << 1 << texts("READ.ME 5");
        // The lone byte is not valid UTF-8, so the listing is expected to show the Unicode
        // replacement character in its place instead of dropping the name or the member after it.
        QTest::newRow("name not UTF-8 stays visible")
            << QVector<ZipMember>{storedMember("caf\xE9.txt", "x"), storedMember("b", "y")} << false << 0
            << texts(QString::fromUtf8("caf\xEF\xBF\xBD.txt 1"), "b 1");
        // Everything from the CR onward is dropped, and the next member is still listed.
        QTest::newRow("name cut at a line break")
            << QVector<ZipMember>{storedMember("one\r\ntwo", "x"), storedMember("b", "y")} << false << 0
            << texts("one 1", "b 1");
        // Both expected sizes are the uncompressed lengths, 3000 and 3, even for the member
        // written as streamed.
        QTest::newRow("deflated and streamed")
            << QVector<ZipMember>{deflatedMember("a.txt", QByteArray(3000, 'a')),
                                  [] { ZipMember m = deflatedMember("b.txt", "bbb"); m.streamed = true; return m; }()}
            << false << 0 << texts("a.txt 3000", "b.txt 3");

        // 5000000000 does not fit in 32 bits, so it can reach the listing only through the ZIP64
        // form that zip64 asks the builder for.
        ZipMember big = storedMember("big.iso", "x");
        big.zip64 = true;
        big.size = 5000000000ull;
        QTest::newRow("ZIP64 size") << QVector<ZipMember>{big, top} << false << 0
                                    << texts("big.iso 5000000000", "Tool.EXE 2");

        // 0xFFFFFFFF with an id 1 entry too short for the size, or after another entry.
        ZipMember shortEntry = storedMember("short.bin", "x");
        // A 32-bit size of 0xFFFFFFFF tells a reader to look for the 64-bit value; when none can
        // be read, 4294967295 itself is what shows.
        shortEntry.size = 0xFFFFFFFF;
        shortEntry.extra = QByteArray("\x01\x00\x04\x00\x07\x00\x00\x00", 8);
        ZipMember later = shortEntry;
        later.name = "later.bin";
        // Here the ZIP64 entry follows an entry of another id, so the expected 5000000000 shows
        // the lister stepping over that first entry by its stated length.
        later.extra = QByteArray("UT\x05\x00\x01\x02\x03\x04\x05\x01\x00\x08\x00\x00\xF2\x05\x2A\x01\x00\x00\x00", 21);
        QTest::newRow("ZIP64 entries short or later")
            << QVector<ZipMember>{shortEntry, later, top} << false << 0
            << texts("short.bin 4294967295", "later.bin 5000000000", "Tool.EXE 2");

        // An entry claiming more data than the extra field holds stays inside it.
        ZipMember overlong = shortEntry;
        overlong.name = "overlong.bin";
        // Copied from shortEntry, so the 32-bit size stays 0xFFFFFFFF; the expected 4294967295
        // shows that bytes past the claimed length are not read as a ZIP64 size, and Tool.EXE is
        // still listed after it.
        overlong.extra = QByteArray("UT\xF0\xFF\x01\x02\x03\x04\x01\x00\x08\x00\x00\xF2\x05\x2A\x01\x00\x00\x00", 20);
        QTest::newRow("extra entry past the field")
            << QVector<ZipMember>{overlong, top} << false << 0 << texts("overlong.bin 4294967295", "Tool.EXE 2");
    }
    void listsMembers()
    {
        QFETCH(QVector<ZipMember>, entries);
        QFETCH(bool, storeArcPath);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberPaths = storeArcPath;
        settings.memberCase = MemberNameCase(caseOption);
        // Every row must list cleanly: Done, the members in directory order as "name size", and no
        // logged lines.
        QCOMPARE(list(zipOf(entries)), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
    }

    void recordsDatesAndExtensions()
    {
        // Lower case is applied before the extension is split off, so both the name and the
        // extension come out lower case.
        settings.memberCase = MemberNameCase(2);
        ZipMember member = storedMember("dir/READ.ME.TXT", "x");
        member.date = 0x5A21; // 2025-01-01
        member.time = 0x6A5E; // 13:18:60 is 13:19:00 in two-second steps
        QCOMPARE(list(zipOf({member})), ExtractResult::Done);
        // archive is the record of the archive itself and its members follow it in order, so
        // archive + 1 is the first member; only the last part of "dir/READ.ME.TXT" is stored, and
        // the extension is what follows the last dot.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(catalogue.texts.name(record), QStringLiteral("read.me.txt"));
        QCOMPARE(catalogue.texts.extension(record), QStringLiteral("txt"));
        QCOMPARE(record.date, QDate(2025, 1, 1));
        // The expected time comes from the same conversion the lister is expected to use, not from
        // a literal.
        QCOMPARE(record.time, dosTimeToTime(0x6A5E));
        QCOMPARE(record.archiveRecord(), archive);
        QVERIFY(record.isArchiveMember());
    }

    void manyMembers()
    {
        // 100000 is more than the end record's 16-bit entry count can hold, so the count is
        // written as 0xFFFF while every header is still expected to be listed; the walk therefore
        // must not stop at the count.
        constexpr int count = 100000;
        QByteArray bytes;
        // Reserves 64 bytes per header up front, so the loop appends without repeated
        // reallocation.
        bytes.reserve(count * 64);
        for (int i = 0; i < count; ++i)
            bytes += centralHeader(storedMember("dir/member" + QByteArray::number(i) + ".dat", QByteArray()), 0);
        // The directory starts at offset 0 and its size is the whole buffer so far, which puts the
        // end record right after it.
        bytes += endRecord(0, 0, 0xFFFF, quint32(bytes.size()), 0, QByteArray());
        QCOMPARE(list(bytes), ExtractResult::Done);
        // fileRecordCount counts the archive's own record and everything before it, so subtracting
        // archive + 1 leaves the member count.
        QCOMPARE(catalogue.fileRecordCount - archive - 1, quint32(count));
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[archive + 1]), QStringLiteral("member0.dat"));
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[archive + count]), QStringLiteral("member99999.dat"));
    }

    void endRecordCases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::addColumn<int>("memberCount");

        const ZipMember member = storedMember("a.txt", "abc");
        // An end record alone, 22 bytes with no entries: the listing still succeeds but logs that
        // the archive is empty.
        QTest::newRow("empty archive") << endRecord(0, 0, 0, 0, 0, QByteArray()) << QStringLiteral("a.zip") << int(ExtractResult::Done)
                                       << texts("/d/a.zip is completely empty.") << 0;
        // 65535 is the longest comment the end record's length field can hold, so the end record
        // starts 65557 bytes from the end, at the far edge of the backward search.
        QTest::newRow("comment of 65,535 bytes") << zipOf({member}, QByteArray(65535, 'c')) << QStringLiteral("a.zip")
                                                 << int(ExtractResult::Done) << QStringList() << 1;
        // zip64End adds the ZIP64 end record and its locator; the lister must still find both
        // members.
        QTest::newRow("ZIP64 end records") << [&] {
            ZipArchive withZip64;
            withZip64.members = {member, member};
            withZip64.zip64End = true;
            return withZip64.bytes();
        }() << QStringLiteral("a.zip") << int(ExtractResult::Done) << QStringList() << 2;
        // 70000 bytes with no signature: under a .exe name this means "no archive here", not
        // corruption, and nothing is logged.
        QTest::newRow("program without an archive") << QByteArray(70000, 'M') << QStringLiteral("setup.exe")
                                                    << int(ExtractResult::NotThisFormat) << QStringList() << 0;
        // A program may hold the signature by chance: only in a ZIP is it taken for an end record.
        const QByteArray strayRecord = QByteArray(70000, 'M').replace(60000, 22, endRecord(0, 0, 1, 100, 0, {}));
        QTest::newRow("program with a stray end record") << strayRecord << QStringLiteral("setup.exe")
                                                         << int(ExtractResult::NotThisFormat) << QStringList() << 0;
        // The same bytes under a .zip name are reported as corrupt.
        QTest::newRow("stray end record") << strayRecord << QStringLiteral("a.zip") << int(ExtractResult::Corrupt)
                                          << texts(corruptLine) << 0;
        // Only the signature and two disk numbers are written, with the directory disk set to 1; a
        // program treats this as no archive rather than prompting for disks, since host.messages
        // must stay empty.
        QTest::newRow("program with a stray record naming another disk")
            << QByteArray(70000, 'M').replace(60000, 8, QByteArray("PK\x05\x06\0\0\x01\0", 8))
            << QStringLiteral("setup.exe")
            << int(ExtractResult::NotThisFormat) << QStringList() << 0;
        // The 3002-byte program prefix shifts every offset, and the 300 bytes after the end record
        // still leave it inside the backward search.
        QTest::newRow("self-extractor with bytes after the archive") << [&] {
            ZipArchive program;
            program.prefix = "MZ" + QByteArray(3000, '\x90');
            program.members = {member};
            return program.bytes() + QByteArray(300, 'S');
        }() << QStringLiteral("setup.exe") << int(ExtractResult::Done) << QStringList() << 1;
        // With a comment, the end record is no longer the last 22 bytes, so it must be found by
        // scanning back.
        QTest::newRow("self-extractor with a comment") << [&] {
            ZipArchive program;
            program.prefix = "MZ" + QByteArray(3000, '\x90');
            program.members = {member};
            program.comment = "Run me";
            return program.bytes();
        }() << QStringLiteral("setup.exe") << int(ExtractResult::Done) << QStringList() << 1;
        // The same 70000 bytes as the program row, but a .zip name turns a missing end record into
        // corruption.
        QTest::newRow("no end record") << QByteArray(70000, 'M') << QStringLiteral("a.zip") << int(ExtractResult::Corrupt)
                                       << texts(corruptLine) << 0;
        // The 65536 bytes appended push the end record beyond the last 65557 bytes, the reach
        // needed for the longest comment, so it is not found.
        QTest::newRow("end record beyond the search")
            << zipOf({member}) + QByteArray(65536, 'x') << QStringLiteral("a.zip") << int(ExtractResult::Corrupt)
            << texts(corruptLine) << 0;
        // The record claims a 5000-byte directory in a 26-byte file: four junk bytes and the
        // 22-byte record.
        QTest::newRow("directory bigger than the file")
            << endRecord(0, 0, 1, 5000, 0, QByteArray()).prepend("junk") << QStringLiteral("a.zip") << int(ExtractResult::Corrupt)
            << texts(corruptLine) << 0;
        // The 20-byte ZIP64 locator sits directly before an empty end record, where a reader looks
        // for it, and it points past the end of the 42-byte file; that counts as corruption even
        // though the end record alone would be valid.
        QTest::newRow("ZIP64 locator past the end")
            << QByteArray("PK\x06\x07\0\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0\x01\0\0\0", 20) + endRecord(0, 0, 0, 0, 0, {})
            << QStringLiteral("a.zip") << int(ExtractResult::Corrupt) << texts(corruptLine) << 0;
        // Only the first 8 bytes of the end record change: the signature, this disk as 0, and the
        // directory disk set to 3. The lister warns once and lists the member anyway.
        QTest::newRow("directory disk after this disk")
            << zipOf({member}).replace(QByteArray("PK\x05\x06\x00\x00\x00\x00", 8), QByteArray("PK\x05\x06\x00\x00\x03\x00", 8))
            << QStringLiteral("a.zip") << int(ExtractResult::Done)
            << texts("/d/a.zip has bad disk number for central directory, ignoring.") << 1;
    }
    void endRecordCases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QStringList, expectedLines);
        QFETCH(int, memberCount);
        // The host records every message box, and none may appear, so no row here may prompt for
        // disks or ask for a choice.
        ScriptedHost host;
        QCOMPARE(int(list(bytes, name)), result);
        QCOMPARE(lines, expectedLines);
        QCOMPARE(members().size(), memberCount);
        QCOMPARE(host.messages.size(), 0);
    }

    void damagedDirectory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        const ZipMember first = storedMember("first.txt", "1");
        // sound is a valid two-member archive; each row damages only the second central header, so
        // the first member is listed before the walk gives up.
        const QByteArray sound = zipOf({first, storedMember("second.txt", "2")});
        // The search for a second signature starts one byte after the first, so it finds the
        // header for second.txt.
        const int second = sound.indexOf("PK\x01\x02", sound.indexOf("PK\x01\x02") + 1);
        // Offset 28 of a central header is its name length; this value makes the name run past the
        // directory.
        QTest::newRow("name too long") << QByteArray(sound).replace(second + 28, 2, QByteArray("\x01\x02", 2))
                                       << texts("first.txt 1");
        // A zero name length is treated as damage, not as an entry with no name.
        QTest::newRow("name empty") << QByteArray(sound).replace(second + 28, 2, QByteArray("\0\0", 2))
                                    << texts("first.txt 1");
        // Bytes 2 and 3 finish the signature, so the second header no longer reads as any known
        // record.
        QTest::newRow("unknown record") << QByteArray(sound).replace(second + 2, 2, "\x09\x09")
                                        << texts("first.txt 1");
        // The header is cut to 20 bytes, and a new end record claims two entries in 1000 bytes,
        // more than the file holds, so unlike the other rows not even the first member is
        // expected.
        QTest::newRow("header cut short") << sound.left(second + 20) + endRecord(0, 0, 2, 1000, 0, {})
                                          << QStringList();
        // Offset 30 is the extra field length; its largest value carries the field past the end of
        // the data.
        QTest::newRow("extra field past the end")
            << QByteArray(sound).replace(second + 30, 2, QByteArray("\xFF\xFF", 2)) << texts("first.txt 1");
        // Its size of 16 would take the walk back 18 bytes.
        QByteArray backwards = QByteArray(sound).insert(second, QByteArray("PK\x06\x06\x10\0\0\0\0\0\0\0", 12));
        // size - 10 is offset 12 of the trailing 22-byte end record, the low byte of the directory
        // size; adding 12 makes the directory cover the inserted record, so the lister meets it
        // during the walk.
        backwards[backwards.size() - 10] = char(backwards[backwards.size() - 10] + 12);
        QTest::newRow("ZIP64 record shorter than its header") << backwards << texts("first.txt 1");
    }
    void damagedDirectory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        // Each row must end as Corrupt with the single corruption line, keeping only the members
        // listed before the damage.
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(lines, texts(corruptLine));
        QCOMPARE(members(), expected);
    }

    void comments()
    {
        // commentLength caps stored comments: the 5000-byte member comment keeps its first 99
        // characters, while the nine-character one is unchanged.
        settings.commentLength = 99;
        ZipMember talkative = storedMember("a.txt", "x");
        talkative.comment = QByteArray(5000, 'm');
        ZipMember quiet = storedMember("b.txt", "y");
        quiet.comment = "short one";
        QCOMPARE(list(zipOf({talkative, quiet}, "The archive\r\ncomment")), ExtractResult::Done);
        QCOMPARE(members(), (texts("a.txt 1", "b.txt 1")));
        // The archive comment's CRLF becomes a single space, as with the FILE_ID.DIZ text.
        QCOMPARE(commentOf(archive), QStringLiteral("The archive comment"));
        QCOMPARE(commentOf(archive + 1), QString(99, QLatin1Char('m')));
        QCOMPARE(commentOf(archive + 2), QStringLiteral("short one"));
    }

    void flagsChooseWhatIsTaken_data()
    {
        // As the rows use it, flags is a bit set: 1 takes members, 2 the archive comment and 4
        // member comments, so the default 7 takes all three.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("expectedMembers");
        QTest::addColumn<QString>("archiveComment");
        QTest::addColumn<QString>("memberComment");
        // Without members the FILE_ID.DIZ is never read, so the archive's own comment is kept.
        QTest::newRow("comment only") << 2 << QStringList() << QStringLiteral("Archive words") << QString();
        // Without bit 2 the archive's own comment is not taken, yet the FILE_ID.DIZ text still
        // fills the archive comment.
        QTest::newRow("members only") << 1 << texts("a.txt 1", "FILE_ID.DIZ 45") << dizComment << QString();
        QTest::newRow("members and their comments")
            << 5 << texts("a.txt 1", "FILE_ID.DIZ 45") << dizComment << QStringLiteral("Member words");
    }
    void flagsChooseWhatIsTaken()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, expectedMembers);
        QFETCH(QString, archiveComment);
        QFETCH(QString, memberComment);
        ZipMember member = storedMember("a.txt", "x");
        member.comment = "Member words";
        QCOMPARE(list(zipOf({member, storedMember("FILE_ID.DIZ", dizText)}, "Archive words"), QStringLiteral("a.zip"), flags),
                 ExtractResult::Done);
        QCOMPARE(members(), expectedMembers);
        QCOMPARE(commentOf(archive), archiveComment);
        // Member comments are checked only when members were listed, since otherwise archive + 1
        // is not a member record.
        if (!expectedMembers.isEmpty())
            QCOMPARE(commentOf(archive + 1), memberComment);
    }

    void fileIdDiz_data()
    {
        QTest::addColumn<ZipMember>("diz");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("line");

        // The base for the rows that swap in an encoded payload with withMethod, keeping its name
        // and other fields.
        const ZipMember stored = storedMember("FILE_ID.DIZ", dizText);
        // Two distinct failure lines: "Can't decompress" for encryption, the reduced method and
        // bad deflate data, and "Error reading" for the tokenized method, as the rows below
        // expect.
        const QString cannot = QStringLiteral("Can't decompress FILE_ID.DIZ in /d/a.zip.");
        const QString error = QStringLiteral("Error reading FILE_ID.DIZ in /d/a.zip.");
        QTest::newRow("stored") << stored << dizComment << QString();
        QTest::newRow("deflated") << deflatedMember("FILE_ID.DIZ", dizText) << dizComment << QString();
        QTest::newRow("deflated in stored blocks")
            << [] {
                   // A raw deflate stored block: the first byte, 1, marks the final block with no
                   // compression, followed by the 16-bit length (45 here) and its one's
                   // complement.
                   QByteArray block("\x01", 1);
                   const quint16 length = quint16(dizText.size());
                   for (quint16 field : {length, quint16(~length)})
                       block += char(field & 0xFF) + QByteArray(1, char(field >> 8));
                   return withMethod(storedMember("FILE_ID.DIZ", dizText), 8, block + dizText);
               }()
            << dizComment << QString();
        // Method numbers follow the ZIP format: 1 shrunk and 6 imploded, and below them 2 reduced,
        // 7 tokenized and 8 deflated.
        QTest::newRow("shrunk") << withMethod(stored, 1, shrink(dizText)) << dizComment << QString();
        QTest::newRow("imploded") << withMethod(stored, 6, implode(dizText, 0)) << dizComment << QString();
        QTest::newRow("imploded, 8K window, literal tree")
            << [&] {
                   ZipMember member = withMethod(stored, 6, implode(dizText, 6));
                   // General-purpose flags 6 set bits 1 and 2, which for imploded data select the
                   // 8K window and the extra literal tree that implode(dizText, 6) is asked to
                   // use.
                   member.flags = 6;
                   return member;
               }()
            << dizComment << QString();
        QTest::newRow("streamed") << [] {
            ZipMember member = deflatedMember("FILE_ID.DIZ", dizText);
            member.streamed = true;
            return member;
        }() << dizComment << QString();
        QTest::newRow("ZIP64") << [] {
            ZipMember member = deflatedMember("FILE_ID.DIZ", dizText);
            member.zip64 = true;
            return member;
        }() << dizComment << QString();
        QTest::newRow("ZIP64, stored") << [&] {
            ZipMember member = stored;
            member.zip64 = true;
            return member;
        }() << dizComment << QString();
        QTest::newRow("lower case name") << storedMember("file_id.diz", dizText) << dizComment << QString();
        // With paths dropped, a FILE_ID.DIZ inside a folder still counts.
        QTest::newRow("in a folder, paths dropped") << storedMember("docs/FILE_ID.DIZ", dizText) << dizComment
                                                    << QString();
        QTest::newRow("encrypted") << [&] {
            ZipMember member = stored;
            // Flag bit 0 marks the member as encrypted, so its data is not decoded.
            member.flags = 1;
            return member;
        }() << QString() << cannot;
        QTest::newRow("reduced") << withMethod(stored, 2, dizText) << QString() << cannot;
        QTest::newRow("tokenized") << withMethod(stored, 7, dizText) << QString() << error;
        // Three 0xFF bytes are not valid deflate data, and the failure is reported as "Can't
        // decompress".
        QTest::newRow("undecodable") << withMethod(stored, 8, QByteArray("\xFF\xFF\xFF", 3)) << QString() << cannot;
    }
    void fileIdDiz()
    {
        QFETCH(ZipMember, diz);
        QFETCH(QString, expected);
        QFETCH(QString, line);
        // The DIZ follows an ordinary member, so it need not come first; when decoded its text
        // becomes the archive comment, and when it cannot be, no comment is stored and one line is
        // logged.
        QCOMPARE(list(zipOf({storedMember("a.txt", "x"), diz})), ExtractResult::Done);
        QCOMPARE(members().size(), 2);
        QCOMPARE(commentOf(archive), expected);
        QCOMPARE(lines, line.isEmpty() ? QStringList() : texts(line));
    }

    void fileIdDizTargets_data()
    {
        QTest::addColumn<int>("extractDiz");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<QByteArray>("dizName");
        QTest::addColumn<QString>("archiveComment");
        QTest::addColumn<QString>("memberComment");
        // extractDiz maps to DizTarget: 2 sends the text to the archive comment, 1 to the
        // FILE_ID.DIZ member's own comment, and 0 takes it nowhere.
        QTest::newRow("to the archive") << 2 << false << QByteArray("FILE_ID.DIZ") << dizComment << QString();
        QTest::newRow("to the member") << 1 << false << QByteArray("FILE_ID.DIZ") << QString() << dizComment;
        QTest::newRow("not taken") << 0 << false << QByteArray("FILE_ID.DIZ") << QString() << QString();
        // With paths kept, only a FILE_ID.DIZ at the top level counts, and its name is matched
        // without regard to case.
        QTest::newRow("in a folder, paths kept") << 2 << true << QByteArray("docs/FILE_ID.DIZ") << QString()
                                                 << QString();
        QTest::newRow("top level, paths kept") << 2 << true << QByteArray("File_Id.Diz") << dizComment << QString();
    }
    void fileIdDizTargets()
    {
        QFETCH(int, extractDiz);
        QFETCH(bool, storeArcPath);
        QFETCH(QByteArray, dizName);
        QFETCH(QString, archiveComment);
        QFETCH(QString, memberComment);
        settings.fileIdDiz = DizTarget(extractDiz);
        settings.memberPaths = storeArcPath;
        QCOMPARE(list(zipOf({storedMember(dizName, dizText)})), ExtractResult::Done);
        QCOMPARE(commentOf(archive), archiveComment);
        QCOMPARE(commentOf(archive + 1), memberComment);
    }

    void fileIdDizMeetsArchiveComment()
    {
        ScriptedHost host;
        host.answers << 1; // the FILE_ID.DIZ text
        // An archive with both its own comment and a FILE_ID.DIZ makes the lister ask which one to
        // keep, and exactly one such question is expected.
        QCOMPARE(list(zipOf({storedMember("FILE_ID.DIZ", dizText)}, "Archive words")), ExtractResult::Done);
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages[0].text.startsWith(QLatin1String("There are two possible comments for a.zip")));
        QCOMPARE(commentOf(archive), dizComment);
    }

    void selfExtractor()
    {
        ZipArchive program;
        // A 3002-byte program prefix comes before the archive; the .exe name selects the program
        // reader, and the deflated FILE_ID.DIZ inside still becomes the archive comment.
        program.prefix = "MZ" + QByteArray(3000, '\x90');
        program.members = {storedMember("setup.ini", "[x]"), deflatedMember("FILE_ID.DIZ", dizText)};
        QCOMPARE(list(program.bytes(), QStringLiteral("setup.exe")), ExtractResult::Done);
        QCOMPARE(members(), (texts("setup.ini 3", "FILE_ID.DIZ 45")));
        QCOMPARE(commentOf(archive), dizComment);
        QCOMPARE(lines, QStringList());
    }

    void outOfMemory()
    {
        // FILE_ID.DIZ comes first, so its text is read before memory runs out.
        QVector<ZipMember> entries{storedMember("FILE_ID.DIZ", dizText)};
        for (int i = 0; i < 300; ++i)
            entries << storedMember("m" + QByteArray::number(i), "x");
        NoRoomToGrow noRoom;
        // Running out of memory must end with OutOfMemory, request a stop, show an error box and
        // leave fewer than 300 members, while the DIZ text read earlier is kept as the archive
        // comment.
        QCOMPARE(list(zipOf(entries)), ExtractResult::OutOfMemory);
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.host.messages.last().title, QStringLiteral("Error"));
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in zipadd"));
        QVERIFY(members().size() < 300);
        QCOMPARE(commentOf(archive), dizComment);
    }

    // Archives written by Info-ZIP's zip, checked against zipinfo and unzip.
    void toolMadeArchives_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("archiveComment");
        // -q keeps zip quiet and -X leaves out extra file attributes; the folder sub is added as
        // an entry of its own.
        const QByteArray zip = "zip -q -X x.zip FILE_ID.DIZ a.txt sub sub/b.bin";
        QTest::newRow("deflated") << zip << QStringLiteral("x.zip") << QString();
        // -0 stores the files without compression, and -fz forces ZIP64 records.
        QTest::newRow("stored") << QByteArray(zip).replace("-X", "-X -0") << QStringLiteral("x.zip") << QString();
        QTest::newRow("ZIP64") << QByteArray(zip).replace("-X", "-X -fz") << QStringLiteral("x.zip") << QString();
        // With "-" as the archive, zip writes to a pipe it cannot seek, so sizes follow the data;
        // cat then saves the stream as x.zip.
        QTest::newRow("streamed") << QByteArray(zip).replace("x.zip", "-") + " | cat > x.zip" << QStringLiteral("x.zip")
                                  << QString();
        // zip -z reads the archive comment from stdin; the newline from echo must not survive into
        // the stored comment.
        QTest::newRow("commented") << zip + " && echo 'Archive words' | zip -q -z x.zip" << QStringLiteral("x.zip")
                                   << QStringLiteral("Archive words");
        // The unzipsfx program is put in front of the archive to form x.exe, whose name selects
        // the program reader.
        QTest::newRow("self-extractor") << zip + " && cat \"$(command -v unzipsfx)\" x.zip > x.exe"
                                        << QStringLiteral("x.exe") << QString();
    }
    void toolMadeArchives()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, archiveName);
        QFETCH(QString, archiveComment);
        if (!haveTools({"zip", "zipinfo", "unzip", "unzipsfx"}))
            QSKIP("Info-ZIP's tools are not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto write = [&folder](const QString &name, const QByteArray &bytes) {
            return writeFileBytes(folder.filePath(name), bytes);
        };
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QByteArray binary;
        // A 20000-byte varied pattern for sub/b.bin, unlike the repeated bytes of a.txt.
        for (int i = 0; i < 20000; ++i)
            binary += char((i * 7919) >> 5);
        QVERIFY(write(QStringLiteral("FILE_ID.DIZ"), dizText));
        QVERIFY(write(QStringLiteral("a.txt"), QByteArray(5000, 'a')));
        QVERIFY(write(QStringLiteral("sub/b.bin"), binary));
        const auto run = [&folder](const QString &line) { return shellOutput(folder.path(), line); };
        // "echo made" runs only if the whole command chain succeeded, so non-empty output means
        // the archive was written.
        QVERIFY(!run(QString::fromUtf8(command + " && echo made")).isEmpty());
        // A self-extractor makes unzip warn about the program before the archive.
        QCOMPARE(run(QStringLiteral("unzip -p ") + archiveName + QStringLiteral(" FILE_ID.DIZ 2>/dev/null")), dizText);

        // zipinfo -T: permissions, version, system, size, type, method, yyyymmdd.hhmmss, name.
        QStringList expected;
        QList<QDateTime> stamps;
        // Lines starting with '-' or 'd' are file and folder entries; the header and summary lines
        // are skipped.
        for (const QByteArray &line : run(QStringLiteral("zipinfo -T ") + archiveName + QStringLiteral(" 2>/dev/null")).split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 8 || (!line.startsWith('-') && !line.startsWith('d')))
                continue;
            // Fields from index 7 on form the name, joined back in case it has spaces, and field 3
            // is the size, giving the same "name size" form as members().
            expected << QString::fromUtf8(fields.mid(7).join(' ') + ' ' + fields[3]);
            // Field 6 is the timestamp in yyyymmdd.hhmmss form.
            stamps << QDateTime::fromString(QString::fromLatin1(fields[6]), QStringLiteral("yyyyMMdd.hhmmss"));
        }
        // Four entries: FILE_ID.DIZ, a.txt, the folder sub and sub/b.bin.
        QCOMPARE(expected.size(), 4);

        QFile file(folder.filePath(archiveName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Paths are kept so that "sub/" and "sub/b.bin" appear as zipinfo shows them, and the DIZ
        // goes to its member, so the archive comment holds only the comment given with zip -z.
        settings.memberPaths = true;
        settings.fileIdDiz = DizTarget::Member;
        QCOMPARE(list(file.readAll(), archiveName), ExtractResult::Done);
        QCOMPARE(members(), expected);
        for (int i = 0; i < stamps.size(); ++i) {
            const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
            QCOMPARE(record.date, stamps[i].date());
            // record.time is compared as milliseconds since midnight.
            QCOMPARE(record.time, stamps[i].time().msecsSinceStartOfDay());
        }
        QCOMPARE(commentOf(archive + 1), dizComment);
        QCOMPARE(commentOf(archive), archiveComment);
        QCOMPARE(lines, QStringList());
    }

    void spannedSet_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expectedMembers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("archiveComment");
        // The four prompts in the order a full walk shows them; only the first names the archive
        // without its path.
        const QString previous = QStringLiteral("ZIP file directory for a.zip spans disks, please insert previous disk");
        const QString next = QStringLiteral("ZIP file directory for /d/a.zip spans disks, insert next disk");
        const QString dizDisk = QStringLiteral("FILE_ID.DIZ for /d/a.zip is on another disk; insert disk 1 of set");
        const QString original = QStringLiteral("Insert original disk and hit OK to continue indexing");
        // An answer of 0 accepts a prompt and 1 refuses it; the fourth prompt is shown with no
        // scripted answer left.
        QTest::newRow("followed") << QList<int>{0, 0, 0} << int(ExtractResult::Done)
                                  << texts("FILE_ID.DIZ 45", "second.txt 6")
                                  << texts(previous, next, dizDisk, original) << dizComment;
        // Refusing the first prompt skips the archive, with nothing listed and no comment.
        QTest::newRow("file skipped") << QList<int>{1} << int(ExtractResult::Skipped) << QStringList()
                                      << texts(previous) << QString();
        // Refusing the next disk ends the walk after the first header, which is whole on disk 1;
        // the result is Corrupt.
        QTest::newRow("next disk refused") << QList<int>{0, 1} << int(ExtractResult::Corrupt)
                                           << texts("FILE_ID.DIZ 45") << texts(previous, next)
                                           << QString();
        // Refusing the DIZ disk keeps both members but leaves no comment, and it is the only row
        // where a stop must be requested.
        QTest::newRow("FILE_ID.DIZ disk refused")
            << QList<int>{0, 0, 1} << int(ExtractResult::Done) << texts("FILE_ID.DIZ 45", "second.txt 6")
            << texts(previous, next, dizDisk) << QString();
    }
    void spannedSet()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, result);
        QFETCH(QStringList, expectedMembers);
        QFETCH(QStringList, prompts);
        QFETCH(QString, archiveComment);

        // Disk 1 holds both members and the directory's first header and a
        // half; disk 2 the rest of the directory and the end record.
        QVector<ZipMember> entries{storedMember("FILE_ID.DIZ", dizText), storedMember("second.txt", "second")};
        QVector<quint64> offsets;
        // localRecords fills offsets with each member's local record position, and the central
        // headers then point there.
        const QByteArray locals = localRecords(entries, offsets);
        const QByteArray directory = centralHeader(entries[0], offsets[0]) + centralHeader(entries[1], offsets[1]);
        // centralHeader(entries[0], 0) has the same length as the header with its real offset, so
        // cut is the whole first header plus 20 bytes of the second.
        const int cut = centralHeader(entries[0], 0).size() + 20;
        const QByteArray firstDisk = locals + directory.left(cut);
        const QByteArray lastDisk = directory.mid(cut)
            + endRecord(1, 0, 2, quint32(directory.size()), quint32(locals.size()), QByteArray());
        // reopen hands these out in order: disk 1 for the previous-disk prompt, the last disk for
        // the next-disk prompt, then disk 1 again for FILE_ID.DIZ.
        QList<QByteArray> disks{firstDisk, lastDisk, firstDisk};

        ScriptedHost host;
        for (int answer : answers)
            host.answers << answer;
        const auto reopen = [&disks] { return diskOf(disks.takeFirst()); };
        // Listing starts from the last disk, which holds the end record.
        QCOMPARE(int(list(lastDisk, QStringLiteral("a.zip"), 7, reopen)), result);
        QCOMPARE(members(), expectedMembers);
        QStringList shown;
        for (const ShownMessage &message : host.messages)
            shown << message.text;
        QCOMPARE(shown, prompts);
        QCOMPARE(commentOf(archive), archiveComment);
        // QList::value gives 0 past the end, so a stop is expected only when a third answer of 1
        // is scripted.
        QCOMPARE(stop.requested(), answers.value(2) == 1);
    }
};

// Runs the tests without a GUI application object; the moc include supplies the meta-object that
// registers the private slots as tests.
QTEST_GUILESS_MAIN(ZipTest)
#include "tst_zip.moc"
