// The HYPER lister: members, names with paths, and archives cut or damaged
// anywhere, over archives assembled here.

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

// The only log line expected from every corrupt case below; the lister reports the archive as
// a.hyp under /d.
const QString corruptLine = QStringLiteral("/d/a.hyp is corrupted or not a HYPER archive.");

// One member to assemble: `size` is written as the unpacked size that gets listed, while `data` is
// what follows the name and its length becomes the header's data size. `marker` fills the two
// bytes after 0x1A.
struct HyperMember
{
    QByteArray name;
    quint32 size;
    QByteArray data = "xyz";
    QByteArray marker = "ST";
};

// Each member: its 22-byte header, its name and its data.
QByteArray hyperOf(const QVector<HyperMember> &members)
{
    QByteArray bytes;
    // Header offsets: 0x1A at 0, marker at 1-2, 0x26 at 3, data size at 4-7, listed size at 8-11,
    // time at 12-13, date at 14-15, five zero bytes, name length at 21. With name "a" and the
    // default "xyz", one member takes 22 + 1 + 3 = 26 bytes.
    for (const HyperMember &member : members)
        bytes += '\x1A' + member.marker + '\x26' + littleEndian<quint32>(quint32(member.data.size()))
                 + littleEndian<quint32>(member.size) + littleEndian<quint16>(0x645C) /* 12:34:56 */ + littleEndian<quint16>(0x52CF) /* 2021-06-15 */
                 + QByteArray(5, '\0') + char(member.name.size()) + member.name + member.data;
    return bytes;
}

} // namespace

// Lets QTest carry QVector<HyperMember> in a data column.
Q_DECLARE_METATYPE(HyperMember)

class HyperTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes)
    {
        // Every test lists under the name a.hyp, which is the name corruptLine expects.
        return listArchive(FileTypeId::Hyp, bytes, QStringLiteral("a.hyp"));
    }

private slots:
    // QtTest calls this before each test function, so options, records and logged lines start
    // fresh every time.
    void init()
    {
        setCoreOptionDefaults();
        resetListing();
    }

    void listsMembers_data()
    {
        QTest::addColumn<QVector<HyperMember>>("files");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        // The first member stores only 6 bytes but is listed as 70000, so the listed size comes
        // from the header's size field and not from the data's length. "Empty" has no data at all.
        const QVector<HyperMember> tree{
            {"DIR\\SUB\\Data.Bin", 70000, "packed", "HP"}, {"read.me", 5}, {"Empty", 0, ""}};
        QTest::newRow("paths dropped") << tree << false << 0
                                       << utf8Texts({"Data.Bin 70000", "read.me 5", "Empty 0"});
        // The lister keeps no path whatever the option says.
        QTest::newRow("paths dropped with the option set")
            << tree << true << 0 << utf8Texts({"Data.Bin 70000", "read.me 5", "Empty 0"});
        // Case option 1 upper-cases the names it lists.
        QTest::newRow("upper case") << tree << false << 1 << utf8Texts({"DATA.BIN 70000", "READ.ME 5", "EMPTY 0"});
        // 0xE9 alone is not valid UTF-8, so it is listed as U+FFFD (EF BF BD), while the valid
        // two-byte ü is kept.
        QTest::newRow("UTF-8 and bytes that are not")
            << QVector<HyperMember>{{"\xC3\xBCn.txt", 1}, {"caf\xE9", 2}} << false << 0
            << utf8Texts({"ün.txt 1", "caf\xEF\xBF\xBD 2"});
        // A name ends at its first NUL, CR or LF even when the length byte says it goes on.
        QTest::newRow("name cut at a NUL and a line break")
            << QVector<HyperMember>{{QByteArray("one\0two", 7), 1}, {"three\r\nfour", 2}} << false << 0
            << utf8Texts({"one 1", "three 2"});
        // An empty archive lists nothing and still counts as Done, not Corrupt.
        QTest::newRow("no members") << QVector<HyperMember>{} << false << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QVector<HyperMember>, files);
        QFETCH(bool, storeArcPath);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberPaths = storeArcPath;
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(hyperOf(files)), ExtractResult::Done);
        QCOMPARE(members(), expected);
        // A well-formed archive logs nothing.
        QCOMPARE(lines, QStringList());
    }

    void recordsDates()
    {
        QCOMPARE(list(hyperOf({{"x.txt", 9}})), ExtractResult::Done);
        // The member's record comes right after the archive's own record, and archiveRecord()
        // points back to it.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, QDate(2021, 6, 15));
        QCOMPARE(record.time, QTime(12, 34, 56).msecsSinceStartOfDay());
        QCOMPARE(record.archiveRecord(), archive);
        // The extension is taken from the member name "x.txt".
        QCOMPARE(catalogue.texts.extension(record), QStringLiteral("txt"));
    }

    void damagedArchivesAreCorrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        // Each member here is 22 + 1 + 3 = 26 bytes, so `whole` is 52 bytes and the second member
        // starts at 26.
        const QByteArray whole = hyperOf({{"a", 1}, {"b", 2}});
        // The first byte is 'P' instead of 0x1A, so nothing is listed.
        QTest::newRow("not a HYPER archive") << QByteArray("PK\3\4") + whole << QStringList();
        QByteArray marker = whole;
        // 52 / 2 + 1 = 27 is the first marker byte of the second member. The first member is still
        // listed before the damage is found.
        marker[whole.size() / 2 + 1] = 'X';
        QTest::newRow("second member with another marker") << marker << utf8Texts({"a 1"});
        // The data size of the first member, bytes 4-7.
        QByteArray far = whole;
        // A data size of 0xFFFFFFF0 runs far past the end, yet "a 1" is kept, so a member is
        // recorded before its data is checked.
        far.replace(4, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
        QTest::newRow("data past the end") << far << utf8Texts({"a 1"});
        // Trailing bytes that cannot start a member make the archive corrupt, even after every
        // member has been listed.
        QTest::newRow("bytes after the last member") << whole + "junk" << utf8Texts({"a 1", "b 2"});
    }
    void damagedArchivesAreCorrupt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(members(), kept);
        QCOMPARE(lines, QStringList{corruptLine});
    }

    // Every cut inside a header, a name or member data is corrupt; a cut
    // between members is a shorter archive.
    void cutArchivesAreCorrupt()
    {
        // First member: 22 + 9 + 1 = 32 bytes. Second: 22 + 14 + 2 = 38 bytes. `whole` is 70
        // bytes.
        const QVector<HyperMember> files{{"first.txt", 1, "1"}, {"dir\\second.bin", 2, "22"}};
        const QByteArray whole = hyperOf(files);
        const int firstEnd = hyperOf({files[0]}).size();
        // Starts at 1 because a cut at 0 is the empty archive, which is Done.
        for (int cut = 1; cut < whole.size(); ++cut) {
            // list() adds to `lines` on every call, so clear them to keep each cut's check to its
            // own line.
            lines.clear();
            if (cut == firstEnd) {
                // At 32 the cut falls exactly between members and leaves a complete one-member
                // archive.
                QCOMPARE(list(whole.left(cut)), ExtractResult::Done);
                QCOMPARE(members(), utf8Texts({"first.txt 1"}));
                continue;
            }
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        QCOMPARE(list(hyperOf(QVector<HyperMember>(300, {"M.TXT", 1}))), ExtractResult::OutOfMemory);
        // Running out of memory also asks the shared stop token to stop, besides returning
        // OutOfMemory.
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in hapadd"));
    }
};

QTEST_GUILESS_MAIN(HyperTest)
#include "tst_hyper.moc"
