// The RAR lister: RAR 4 and RAR 5 members, names, sizes, times and comments
// from archives assembled by the test, damaged copies, and libarchive's
// listing of the same archives as a second opinion.

#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "platform/availableMemory.h"
#include "rarBuilder.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>


#include <zlib.h>

// Lets RarTestArchive be a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(RarTestArchive)

namespace {

const QString corruptLine = QStringLiteral("/d/a.rar is corrupted or not a RAR archive.");
// Logged instead of a comment that is stored compressed, while listing still ends Done.
const QString compressedCommentLine = QStringLiteral("/d/a.rar has a compressed comment, which was not read.");

enum class Format { rar4, rar5 };

QByteArray bytesOf(const RarTestArchive &archive, Format format)
{
    return format == Format::rar4 ? archive.rar4() : archive.rar5();
}

RarTestArchive archiveOf(const QVector<RarTestMember> &members)
{
    RarTestArchive archive;
    archive.members = members;
    return archive;
}

// A member line of members(): name and size, then date and time.
QString at(const char *member, const QString &stamp)
{
    return QString::fromUtf8(member) + QLatin1Char(' ') + stamp;
}

// Takes the member by value, so a shared base member such as `top` stays unchanged for the other
// rows.
template <typename Change>
RarTestMember changed(RarTestMember member, Change change)
{
    change(member);
    return member;
}

// Writes the CRC that the header starting at `start` asks for.
void sealHeader(QByteArray &bytes, int start, Format format)
{
    const auto crcOver = [&bytes](int from, int to) {
        // Clamps to the file's end so that a size changed to something huge still gives a CRC, and
        // an empty range gives 0.
        to = std::min(to, bytes.size());
        return from >= to ? 0u
                          : quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + from), uInt(to - from)));
    };
    if (format == Format::rar4) {
        const int size = quint8(bytes[start + 5]) | quint8(bytes[start + 6]) << 8;
        const quint32 crc = crcOver(start + 2, start + size);
        bytes[start] = char(crc);
        bytes[start + 1] = char(crc >> 8);
        return;
    }
    int size = 0;
    int sizeBytes = 0;
    // Reads at most three 7-bit size bytes, low bits first, stopping at a byte without the high
    // bit; 0x85 0x01 gives 5 + (1 << 7) = 133. A longer size field is sealed as if it had three
    // bytes.
    for (int shift = 0; sizeBytes < 3 && start + 4 + sizeBytes < bytes.size(); shift += 7) {
        const quint8 byte = quint8(bytes[start + 4 + sizeBytes++]);
        size |= (byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    const quint32 crc = crcOver(start + 4, start + 4 + sizeBytes + size);
    for (int i = 0; i < 4; ++i)
        bytes[start + i] = char(crc >> (8 * i));
}

// A device that counts how often its size is asked: for a file, a system call each time.
class SizeCountingBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // Each call is counted, including calls the device itself makes, so tests compare against a
    // count taken after opening.
    qint64 size() const override
    {
        ++asked;
        return QBuffer::size();
    }
    // Mutable because size() is const.
    mutable int asked = 0;
};

} // namespace

class RarTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes, int flags = 7)
    {
        // The flags default to 7; takesComments shows a comment is still taken with 1.
        return listArchive(FileTypeId::Rar, bytes, QStringLiteral("a.rar"), flags);
    }

    // "name size date time" of each member after the archive.
    QStringList members() const
    {
        QStringList found;
        // The archive's own record comes first, so its members are the records after it up to the
        // end of the catalogue.
        for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i) {
            const FileRecord &record = catalogue.fileRecords[i];
            // A negative time is shown as "?", otherwise it is milliseconds since midnight as
            // hh:mm:ss; an invalid date is shown as "?".
            const QString time = record.time < 0 ? QStringLiteral("?")
                                                 : QTime::fromMSecsSinceStartOfDay(record.time).toString(Qt::ISODate);
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(catalogue.texts.name(record))
                         .arg(record.size)
                         .arg(record.date.isValid() ? record.date.toString(Qt::ISODate) : QStringLiteral("?"), time);
        }
        return found;
    }

private slots:
    void cleanup() { setAvailableMemoryOverride(std::nullopt); }

    void listsMembers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<RarTestArchive>("source");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");

        const RarTestMember folder = changed(rarStored("docs", ""), [](RarTestMember &m) { m.directory = true; });
        const RarTestMember inFolder = rarStored("docs\\Read.me", "12345");
        const RarTestMember top = rarStored("Tool.EXE", "MZ");
        // RAR 4 rows expect the stored time unchanged. RAR 5 rows expect 12:00 UTC as 13:00, one
        // hour ahead in January.
        const QString noon = QStringLiteral("2025-01-01 12:00:00");
        const QString localNoon = QStringLiteral("2025-01-01 13:00:00");
        for (const Format format : {Format::rar4, Format::rar5}) {
            const char *tag = format == Format::rar4 ? "RAR 4: " : "RAR 5: ";
            const QString stamp = format == Format::rar4 ? noon : localNoon;
            const auto row = [tag](const char *name) -> QTestData & {
                return QTest::newRow((QByteArray(tag) + name).constData());
            };
            // Only the last path component is kept, and a folder is listed as a 0-byte member.
            row("paths dropped, folders listed like files")
                << int(format) << archiveOf({folder, inFolder, top}) << false << 0
                << QStringList{at("docs 0", stamp), at("Read.me 5", stamp), at("Tool.EXE 2", stamp)};
            row("paths kept") << int(format) << archiveOf({inFolder}) << true << 0
                              << QStringList{at("docs\\Read.me 5", stamp)};
            // Forward slashes split paths as backslashes do.
            row("slash paths") << int(format) << archiveOf({rarStored("a/b/c.txt", "x")}) << false << 0
                               << QStringList{at("c.txt 1", stamp)};
            // caseOption 1 is upper case and 2 is lower case.
            row("upper case") << int(format) << archiveOf({inFolder}) << false << 1
                              << QStringList{at("READ.ME 5", stamp)};
            row("lower case") << int(format) << archiveOf({top}) << false << 2 << QStringList{at("tool.exe 2", stamp)};
            // The 64-bit size must pass through without being cut to 32 bits.
            row("size above 4 GB")
                << int(format)
                << archiveOf({changed(rarStored("big.iso", "x"), [](RarTestMember &m) { m.size = 5000000000ull; })})
                << false << 0 << QStringList{at("big.iso 5000000000", stamp)};
            row("no members") << int(format) << RarTestArchive() << false << 0 << QStringList();
            // A member continued from an earlier volume is left out. The member split into the
            // next volume is listed with its full size of 10, not the 2 bytes held here.
            row("continued member listed in its first volume")
                << int(format)
                << [&] {
                       RarTestArchive volume = archiveOf(
                           {changed(rarStored("first.bin", "ab"), [](RarTestMember &m) { m.splitBefore = true; }),
                            top,
                            changed(rarStored("next.bin", "cd"), [](RarTestMember &m) {
                                m.splitAfter = true;
                                m.size = 10;
                            })});
                       volume.volume = true;
                       return volume;
                   }()
                << false << 0 << QStringList{at("Tool.EXE 2", stamp), at("next.bin 10", stamp)};
            // The lister ends Done without listing any member and without a log line.
            row("encrypted headers list nothing") << int(format) << [&] {
                RarTestArchive locked = archiveOf({top});
                locked.encryptedHeaders = true;
                return locked;
            }() << false << 0 << QStringList();
            // Each of CR and LF becomes a space, giving two spaces between "one" and "two".
            row("line breaks leave names")
                << int(format) << archiveOf({rarStored("one\r\ntwo", "x")}) << false << 0
                << QStringList{at("one  two 1", stamp)};
        }

        // A code-page name, a NUL, then the high byte, flag bits and characters.
        QByteArray cyrillic("?.txt\0\x04\x70\x16\x02", 10);
        QByteArray chinese("?.txt\0\x00\xB0\xE5\x65\x02", 11);
        // Marks the field as holding a Unicode name after the code-page name, as RAR 4 stores it.
        const auto unicode = [](const QByteArray &field) {
            return changed(rarStored(field, "xy"), [](RarTestMember &m) { m.unicode = true; });
        };
        QTest::newRow("RAR 4: Unicode names") << int(Format::rar4)
                                              << archiveOf({unicode(cyrillic), unicode(chinese),
                                                            unicode("caf\xC3\xA9.txt")})
                                              << false << 0
                                              << QStringList{at("\xD0\x96.txt 2", noon),
                                                             at("\xE6\x97\xA5.txt 2", noon),
                                                             at("caf\xC3\xA9.txt 2", noon)};
        // 0xE9 is not valid UTF-8, so the name keeps U+FFFD in its place rather than losing the
        // character.
        QTest::newRow("RAR 4: code-page name keeps visible replacements")
            << int(Format::rar4) << archiveOf({rarStored("caf\xE9.txt", "x")}) << false << 0
            << QStringList{at("caf\xEF\xBF\xBD.txt 1", noon)};
        // The RAR 5 name is UTF-8, and its backslash path is cut to the last part.
        QTest::newRow("RAR 5: UTF-8 names") << int(Format::rar5)
                                            << archiveOf({rarStored("\xD0\x96\\\xE6\x97\xA5.txt", "xy")}) << false << 0
                                            << QStringList{at("\xE6\x97\xA5.txt 2", localNoon)};
        QTest::newRow("RAR 4: DOS time") << int(Format::rar4)
                                         << archiveOf({changed(rarStored("t", "x"), [](RarTestMember &m) {
                                                m.dosStamp = 0x4E5C6A5D; // 2019-02-28 13:18:58
                                            })})
                                         << false << 0 << QStringList{at("t 1", QStringLiteral("2019-02-28 13:18:58"))};
        // Without a time record both date and time show "?". A FILETIME counts 100-ns ticks since
        // 1601 and a Unix stamp counts seconds since 1970. In July the expected local time is two
        // hours ahead of UTC.
        QTest::newRow("RAR 5: times") << int(Format::rar5)
                                      << archiveOf({changed(rarStored("none", "x"),
                                                            [](RarTestMember &m) { m.time = RarTestMember::Time::none; }),
                                                    changed(rarStored("filetime", "x"),
                                                            [](RarTestMember &m) {
                                                                m.time = RarTestMember::Time::fileTimeRecord;
                                                                m.stamp = 133802064000000000ull; // 2025-01-01 12:00 UTC
                                                            }),
                                                    changed(rarStored("unix", "x"),
                                                            [](RarTestMember &m) {
                                                                m.time = RarTestMember::Time::unixRecord;
                                                                m.stamp = 1751371200; // 2025-07-01 12:00 UTC
                                                            })})
                                      << false << 0
                                      << QStringList{at("none 1", QStringLiteral("? ?")), at("filetime 1", localNoon),
                                                     at("unix 1", QStringLiteral("2025-07-01 14:00:00"))};
    }
    void listsMembers()
    {
        QFETCH(int, format);
        QFETCH(RarTestArchive, source);
        QFETCH(bool, storeArcPath);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        // memberPaths keeps the path in member names; memberCase sets the case.
        settings.memberPaths = storeArcPath;
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(bytesOf(source, Format(format))), ExtractResult::Done);
        QCOMPARE(members(), expected);
        QCOMPARE(lines, QStringList());
        // Every listed record must point back to the archive record and be marked as a member.
        for (quint32 i = archive + 1; i < catalogue.fileRecordCount; ++i) {
            QCOMPARE(catalogue.fileRecords[i].archiveRecord(), archive);
            QVERIFY(catalogue.fileRecords[i].isArchiveMember());
        }
    }

    void takesComments_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<RarTestArchive>("source");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("log");

        RarTestArchive commented = archiveOf({rarStored("a.txt", "abc")});
        // The stored comment holds a CRLF and text after NUL bytes. The expected text stops at the
        // first NUL, with the line break turned into one space.
        commented.comment = "Best Tool 2.0\r\nfrom us\0after the end";
        commented.comment.append('\0').append("hidden");
        RarTestArchive compressed = commented;
        compressed.compressedComment = true;
        RarTestArchive inMain = commented;
        inMain.commentInMainBlock = true;
        RarTestArchive compressedInMain = compressed;
        compressedInMain.commentInMainBlock = true;
        const QString text = QStringLiteral("Best Tool 2.0 from us");
        for (const Format format : {Format::rar4, Format::rar5}) {
            const QByteArray tag = format == Format::rar4 ? "RAR 4: " : "RAR 5: ";
            QTest::newRow(tag + "stored") << int(format) << commented << 7 << text << QStringList();
            // Flags 1 still take the comment.
            QTest::newRow(tag + "taken with the comment flag clear") << int(format) << commented << 1 << text
                                                                     << QStringList();
            // A compressed comment leaves the comment empty and logs the line instead.
            QTest::newRow(tag + "compressed") << int(format) << compressed << 7 << QString()
                                              << QStringList{compressedCommentLine};
        }
        // RAR 4 can also hold the comment inside the main header block.
        QTest::newRow("RAR 4: stored in the main block") << int(Format::rar4) << inMain << 7 << text << QStringList();
        QTest::newRow("RAR 4: compressed in the main block")
            << int(Format::rar4) << compressedInMain << 7 << QString() << QStringList{compressedCommentLine};
    }
    void takesComments()
    {
        QFETCH(int, format);
        QFETCH(RarTestArchive, source);
        QFETCH(int, flags);
        QFETCH(QString, comment);
        QFETCH(QStringList, log);
        QCOMPARE(list(bytesOf(source, Format(format)), flags), ExtractResult::Done);
        QCOMPARE(commentOf(archive), comment);
        QCOMPARE(members().size(), 1);
        QCOMPARE(lines, log);
    }

    void longCommentCut()
    {
        settings.commentLength = 100000;
        RarTestArchive source = archiveOf({rarStored("a", "b")});
        source.comment = QByteArray(20000, 'c');
        QCOMPARE(list(source.rar5()), ExtractResult::Done);
        // With room for 100000 characters, a 20000-character comment still stops at 16383.
        QCOMPARE(commentOf(archive).size(), 16383);
    }

    // Every cut of an archive ends in the corrupt line, keeping the members
    // before it; a RAR 4 archive may also end after any whole block.
    void truncatedCopies_data()
    {
        QTest::addColumn<int>("format");
        for (const Format format : {Format::rar4, Format::rar5})
            QTest::newRow(format == Format::rar4 ? "RAR 4" : "RAR 5") << int(format);
    }
    void truncatedCopies()
    {
        QFETCH(int, format);
        RarTestArchive source = archiveOf({rarStored("one.txt", "first member"), rarStored("two.txt", "second")});
        source.comment = "note";
        const QByteArray whole = bytesOf(source, Format(format));
        // blockEnds is filled by the build just made, so it is read after bytesOf and matches
        // `whole`.
        const QVector<int> ends = source.blockEnds;
        for (int cut = 0; cut < whole.size(); ++cut) {
            lines.clear();
            const ExtractResult result = list(whole.left(cut));
            // A RAR 4 copy cut exactly at a block end past the first block is a complete shorter
            // archive, listed Done with no log line.
            if (format == int(Format::rar4) && cut > ends[0] && ends.contains(cut)) {
                QCOMPARE(result, ExtractResult::Done);
                QCOMPARE(lines, QStringList());
                continue;
            }
            QCOMPARE(result, ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
            const int listed = int(std::count_if(ends.begin(), ends.end(), [cut](int end) { return end <= cut; }));
            // Assumes three blocks ahead of the first member: a cut leaving four whole blocks
            // lists one member, and never more than the two there are.
            QCOMPARE(members().size(), std::max(0, std::min(listed - 3, 2)));
        }
    }

    void damagedHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("listed");

        const RarTestArchive source = archiveOf({rarStored("one.txt", "1"), rarStored("two.txt", "2")});
        const QByteArray rar4 = source.rar4();
        // Each build refills blockEnds, so the ends are saved before the other format is built.
        const QVector<int> ends4 = source.blockEnds;
        const QByteArray rar5 = source.rar5();
        const QVector<int> ends5 = source.blockEnds;
        // Toggles bit 0x20 of one byte inside a header, which makes that header's CRC check fail.
        const auto flipped = [](QByteArray bytes, int at) {
            bytes[at] = char(bytes[at] ^ 0x20);
            return bytes;
        };
        QTest::newRow("not a RAR archive") << QByteArray("PK\x03\x04 something else") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // A damaged main header means no member is listed.
        QTest::newRow("RAR 4: main header CRC") << flipped(rar4, ends4[0] + 8) << 0;
        // A byte inside the second member's name: the first member stays listed.
        QTest::newRow("RAR 4: second member's name") << flipped(rar4, ends4[3] - 3) << 1;
        QTest::newRow("RAR 4: header size below its fields") << [&] {
            QByteArray bytes = rar4;
            // A size of 3 is smaller than the header's own fixed fields.
            bytes[ends4[2] + 5] = 3;
            bytes[ends4[2] + 6] = 0;
            return bytes;
        }() << 1;
        // Cut one byte short of the second member's block end.
        QTest::newRow("RAR 4: data past the end") << rar4.left(ends4[3] - 1) << 1;
        QTest::newRow("RAR 5: main header CRC") << flipped(rar5, ends5[0] + 5) << 0;
        QTest::newRow("RAR 5: second member's name") << flipped(rar5, ends5[3] - 5) << 1;
        // Both members are listed, but the missing end header still makes the archive corrupt.
        QTest::newRow("RAR 5: no end header") << rar5.left(ends5[3]) << 2;
        QTest::newRow("RAR 5: header size past the end") << [&] {
            QByteArray bytes = rar5.left(ends5[2]);
            // The size 0x7F | 0x7F << 7 | 0x7F << 14 = 2097151 bytes reaches far past the end of
            // the file.
            return bytes + QByteArray("\0\0\0\0\xFF\xFF\x7F", 7);
        }() << 1;
        QTest::newRow("RAR 5: header size of four bytes") << [&] {
            QByteArray bytes = rar5.left(ends5[2]);
            // A size written in four bytes, followed by 100 zero bytes for it to read into.
            return bytes + QByteArray("\0\0\0\0\xFF\xFF\xFF\x01", 8) + QByteArray(100, '\0');
        }() << 1;
        // The RAR signature with an unknown version byte, followed by a RAR 5 body.
        QTest::newRow("unknown RAR version") << QByteArray("Rar!\x1A\x07\x02\x00", 8) + rar5.mid(8) << 0;
    }
    void damagedHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, listed);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(lines, QStringList{corruptLine});
        QCOMPARE(members().size(), listed);
    }

    // Every header byte set to telling values, under a header CRC that
    // matches again: the walk ends listed or with the corrupt line.
    void hostileHeaderFields_data()
    {
        QTest::addColumn<int>("format");
        for (const Format format : {Format::rar4, Format::rar5})
            QTest::newRow(format == Format::rar4 ? "RAR 4" : "RAR 5") << int(format);
    }
    // For each block after the first, each byte is set to 0x00, 0x01, 0x7F, 0x80 and 0xFF.
    // sealHeader recomputes the CRC from the block's start, so the change reaches the field
    // parsing instead of failing the CRC. Bytes inside the CRC itself are overwritten by the new
    // CRC.
    void hostileHeaderFields()
    {
        QFETCH(int, format);
        RarTestArchive source = archiveOf(
            {changed(rarStored("docs", ""), [](RarTestMember &m) { m.directory = true; }),
             changed(rarStored(QByteArray("?.txt\0\x04\x70\x16\x02", 10), "xy"), [](RarTestMember &m) {
                 m.unicode = true;
                 m.time = RarTestMember::Time::fileTimeRecord;
                 m.size = 5000000000ull;
             })});
        source.comment = "note";
        const QByteArray whole = bytesOf(source, Format(format));
        const QVector<int> ends = source.blockEnds;
        for (int block = 1; block < ends.size(); ++block) {
            for (int at = ends[block - 1]; at < ends[block]; ++at) {
                for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
                    QByteArray bytes = whole;
                    bytes[at] = value;
                    sealHeader(bytes, ends[block - 1], Format(format));
                    lines.clear();
                    const ExtractResult result = list(bytes);
                    // Any other result, such as a hang caught by the run, a crash or out of
                    // memory, fails with the byte's offset.
                    QVERIFY2(result == ExtractResult::Done || result == ExtractResult::Corrupt,
                             qPrintable(QStringLiteral("byte %1").arg(at)));
                    if (result == ExtractResult::Corrupt)
                        QCOMPARE(lines.last(), corruptLine);
                }
            }
        }
    }

    void outOfMemoryStops()
    {
        QVector<RarTestMember> many;
        for (int i = 0; i < 300; ++i)
            many << rarStored("m" + QByteArray::number(i), "x");
        NoRoomToGrow noRoom;
        // With NoRoomToGrow in place, listing 300 members must end OutOfMemory, request a stop,
        // show the box text and list fewer than 300 members.
        QCOMPARE(list(archiveOf(many).rar5()), ExtractResult::OutOfMemory);
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in raradd"));
        QVERIFY(members().size() < 300);
    }

    void sizeAskedOncePerArchive_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RAR 4") << int(Format::rar4);
        QTest::newRow("RAR 5") << int(Format::rar5);
    }
    void sizeAskedOncePerArchive()
    {
        QFETCH(int, format);
        QVector<RarTestMember> many;
        for (int i = 0; i < 100; ++i)
            many << rarStored("m" + QByteArray::number(i), "x");
        QByteArray bytes = bytesOf(archiveOf(many), Format(format));
        SizeCountingBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // Calls made by open() are taken off, so only the run and the lister are counted.
        const int askedByOpening = device.asked;
        ExtractionContext context(catalogue);
        QCOMPARE(runReaderOn(context, builtInReaders[size_t(FileTypeId::Rar)], device, QStringLiteral("a.rar")).result,
                 ExtractResult::Done);
        // One record before the 100 members and one after them.
        QCOMPARE(catalogue.fileRecordCount, 1u + 100u + 1u);
        // Once as the run records the file, once by the lister.
        QCOMPARE(device.asked - askedByOpening, 2);
    }

    // libarchive's bsdtar lists the same archives: names and sizes agree.
    void bsdtarAgrees_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<RarTestArchive>("source");
        const RarTestArchive plain = archiveOf(
            {changed(rarStored("docs", ""), [](RarTestMember &m) { m.directory = true; }),
             rarStored("docs\\read.me", "12345"), rarStored("Tool.EXE", QByteArray(3000, 'z')),
             changed(rarStored(QByteArray("?.txt\0\x04\x70\x16\x02", 10), "xy"),
                     [](RarTestMember &m) { m.unicode = true; })});
        RarTestArchive commented = archiveOf({rarStored("a.txt", "abc"), rarStored("b.txt", "")});
        commented.comment = "A comment";
        QTest::newRow("RAR 4") << int(Format::rar4) << plain;
        QTest::newRow("RAR 4 with a comment") << int(Format::rar4) << commented;
        QTest::newRow("RAR 5 with a comment") << int(Format::rar5) << commented;
        RarTestArchive utf8 = archiveOf({rarStored("docs/\xD0\x96.txt", "12345"), rarStored("b", "1")});
        QTest::newRow("RAR 5") << int(Format::rar5) << utf8;
    }
    void bsdtarAgrees()
    {
        QFETCH(int, format);
        QFETCH(RarTestArchive, source);
        if (QStandardPaths::findExecutable(QStringLiteral("bsdtar")).isEmpty())
            QSKIP("bsdtar is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray bytes = bytesOf(source, Format(format));
        QFile file(folder.filePath(QStringLiteral("a.rar")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Makes bsdtar print non-ASCII names as UTF-8 whatever the machine's locale.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("bsdtar"), {QStringLiteral("-tvf"), file.fileName()});
        QVERIFY(process.waitForFinished(-1));
        QCOMPARE(process.exitCode(), 0);
        // Mode, links, owner, group, size, month, day, year or time, name.
        QStringList expected;
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The size is field 4, and the name is field 8 onward joined back with spaces. Folders
            // end in "/", which is removed to match the lister.
            if (fields.size() >= 9)
                expected << QString::fromUtf8(fields.mid(8).join(' ')).remove(QRegularExpression(QStringLiteral("/$")))
                        + QLatin1Char(' ') + QString::fromLatin1(fields[4]);
        }
        // Keeps paths so that they compare with bsdtar's full names.
        settings.memberPaths = true;
        QCOMPARE(list(bytes), ExtractResult::Done);
        QStringList found;
        for (const QString &member : members())
            found << member.section(QLatin1Char(' '), 0, 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(RarTest)
#include "tst_rar.moc"
