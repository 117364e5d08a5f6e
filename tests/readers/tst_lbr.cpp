// The LBR lister: directory entries with numeric and text dates, deleted and
// empty entries, sizes from sectors and pad counts, and damaged directories,
// over libraries assembled here.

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

// Checks the LBR lister by building library images in memory and listing each one as a.lbr through
// listArchive. libraryOf writes the directory's own entry 0, then one 32-byte entry per LbrEntry
// whose indexes run on from the directory, then 0xFF-filled empty entries up to the directory's
// sector count; no member data follows the directory. Tests compare the members() strings, the
// logged lines and catalogue records with what was built. Expected sizes are sectors times 128
// less the pad count, e.g. 2*128-100 = 156. init restores option defaults and clears the listing
// before every test, so a setting changed by one row never carries into the next.
const QString corruptLine = QStringLiteral("/d/a.lbr is not a valid Harbelmont .LBR file.");

// One member's directory entry; test rows brace-initialize it in field order (name, extension,
// sectors, pad, status), with status 0xFE for a deleted entry and 0xFF for an empty one.
struct LbrEntry
{
    QByteArray name; // 8 bytes, blank-padded
    QByteArray extension; // 3 bytes, blank-padded
    // Member length in 128-byte sectors; libraryOf also advances the next member's index by it.
    quint16 sectors;
    // Count of unused bytes in the member's last sector, taken off sectors*128; libraryOf writes
    // it only into numeric stamps.
    char pad = 0;
    quint8 status = 0;
    QByteArray stamp = {}; // the text stamp, in libraries with text dates
};

// The 16 bytes of a numeric stamp: creation on 2021-06-15 at 12:34:56.
QByteArray numericStamp()
{
    // Five little-endian words fill bytes 0 to 9 and six zero bytes the rest; libraryOf overwrites
    // byte 10, the first of those zeros, with the pad count.
    return littleEndian<quint16>(0) + littleEndian<quint16>(15872) + littleEndian<quint16>(15872) + littleEndian<quint16>(0x645C) + littleEndian<quint16>(0x645C)
           + QByteArray(6, '\0');
}

// Packs one 32-byte entry: status 1 byte, name 8, extension 3, index 2, sector count 2, stamp 16.
// leftJustified with truncation both pads and cuts, so a longer name or stamp still yields exactly
// 32 bytes.
QByteArray entryBytes(quint8 status, const QByteArray &name, const QByteArray &extension, quint16 index,
                      quint16 sectors, const QByteArray &stamp)
{
    return char(status) + name.leftJustified(8, ' ', true) + extension.leftJustified(3, ' ', true)
           + littleEndian<quint16>(index) + littleEndian<quint16>(sectors) + stamp.leftJustified(16, '\0', true);
}

// A library whose directory is `directorySectors` long: entry 0, the entries
// given, then empty entries to the directory's end.
QByteArray libraryOf(const QVector<LbrEntry> &entries, quint16 directorySectors = 1, bool textDates = false)
{
    // Entry 0 describes the directory itself: status 0, index 0 and a length of directorySectors;
    // with text dates it is named ******** DIR, otherwise its name and extension are blanks.
    QByteArray bytes = entryBytes(0, textDates ? "********" : "", textDates ? "DIR" : "", 0, directorySectors,
                                  QByteArray());
    // Members start right after the directory, so the first member's index equals the directory's
    // sector count.
    quint16 index = directorySectors;
    for (const LbrEntry &entry : entries) {
        // A text stamp holds the pad count's byte.
        QByteArray stamp = entry.stamp;
        if (!textDates) {
            stamp = numericStamp();
            stamp[10] = entry.pad;
        }
        bytes += entryBytes(entry.status, entry.name, entry.extension, index, entry.sectors, stamp);
        index += entry.sectors;
    }
    // Fills to directorySectors*128 with 0xFF entries, four per sector; one sector holds entry 0
    // plus three members, and with more entries than that nothing is added and the image just runs
    // longer.
    while (bytes.size() < directorySectors * 128)
        bytes += QByteArray(32, '\xFF');
    return bytes;
}

} // namespace

// Lets QTest columns and QFETCH carry QVector<LbrEntry>.
Q_DECLARE_METATYPE(LbrEntry)

class LbrTest : public QObject, public ArchiveListing
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes)
    {
        return listArchive(FileTypeId::Lbr, bytes, QStringLiteral("a.lbr"));
    }

private slots:
    void init()
    {
        setCoreOptionDefaults();
        resetListing();
    }

    void listsMembers_data()
    {
        QTest::addColumn<QVector<LbrEntry>>("entries");
        QTest::addColumn<int>("directorySectors");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");
        // Sizes: README 2*128-100 = 156, Prog 128-0 = 128, NOEXT 3*128-127 = 257.
        const QVector<LbrEntry> three{{"READ", "ME", 2, 100}, {"Prog", "com", 1}, {"NOEXT", "", 3, 127}};
        // Name and extension join without a dot, as catalogues already hold them.
        QTest::newRow("names, sectors and pads") << three << 1 << 0
                                                 << utf8Texts({"README 156", "Progcom 128", "NOEXT 257"});
        // caseOption 2 turns names to lower case, while 0 keeps them as stored (Prog stays mixed
        // case).
        QTest::newRow("lower case") << three << 1 << 2 << utf8Texts({"readme 156", "progcom 128", "noext 257"});
        // Status 0xFE marks a deleted entry: it is skipped, but the walk goes on to KEPT.
        QTest::newRow("deleted entry skipped")
            << QVector<LbrEntry>{{"GONE", "TXT", 1, 0, 0xFE}, {"KEPT", "TXT", 1}} << 1 << 0
            << utf8Texts({"KEPTTXT 128"});
        // A 0xFF status ends the walk, so B after it is never listed.
        QTest::newRow("empty entry ends the directory")
            << QVector<LbrEntry>{{"A", "", 1}, {"", "", 0, 0, 0xFF}, {"B", "", 1}} << 1 << 0 << utf8Texts({"A 128"});
        // Two sectors hold eight entries: entry 0, the six members and one 0xFF filler; each
        // member is 128-28 = 100 bytes.
        QTest::newRow("directory of two sectors")
            << QVector<LbrEntry>(6, LbrEntry{"SAME", "X", 1, 28}) << 2 << 0 << QStringList(QVector<QString>(6, QStringLiteral("SAMEX 100")).toList());
        // A pad count larger than the member, or below 0, is not taken whole.
        QTest::newRow("pads out of range")
            << QVector<LbrEntry>{{"ZERO", "", 0, 5}, {"MINUS", "", 1, char(-5)}} << 1 << 0
            << utf8Texts({"ZERO 0", "MINUS 128"});
        // Only the part of the name before the line break is kept: AB.
        QTest::newRow("name cut at a line break") << QVector<LbrEntry>{{"AB\nCD", "", 1}} << 1 << 0
                                                  << utf8Texts({"AB 128"});
        // Entry 0 and three fillers only: nothing is listed, and the result is still Done.
        QTest::newRow("no members") << QVector<LbrEntry>{} << 1 << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QVector<LbrEntry>, entries);
        QFETCH(int, directorySectors);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberCase = MemberNameCase(caseOption);
        QCOMPARE(list(libraryOf(entries, quint16(directorySectors))), ExtractResult::Done);
        QCOMPARE(members(), expected);
        // No row here logs anything: deleted, empty and cut-name entries are not treated as
        // damage.
        QCOMPARE(lines, QStringList());
    }

    void recordsNumericDates()
    {
        QCOMPARE(list(libraryOf({{"X", "TXT", 1}})), ExtractResult::Done);
        // The archive's own record comes first, so the first member's record is at archive + 1.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, QDate(2021, 6, 15));
        // Times are stored as milliseconds since midnight.
        QCOMPARE(record.time, QTime(12, 34, 56).msecsSinceStartOfDay());
        // Each member record points back to its archive's record.
        QCOMPARE(record.archiveRecord(), archive);
        // NAMETXT has no extension.
        QCOMPARE(catalogue.texts.extension(record), QString());
    }

    void recordsTextDates_data()
    {
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("time");
        // A full stamp fills all 16 bytes, eight for the date and eight for the time, with no
        // separator between them and no NUL.
        QTest::newRow("full stamp") << QByteArray("12/31/8623:59:58") << QDate(1986, 12, 31)
                                    << QTime(23, 59, 58).msecsSinceStartOfDay();
        // A shorter text works when a NUL ends it.
        QTest::newRow("short stamp ended by a NUL")
            << QByteArray("1/2/85 3:4:5").leftJustified(16, '\0') << QDate(1985, 1, 2)
            << QTime(3, 4, 5).msecsSinceStartOfDay();
        // Blanks in front of a number are accepted.
        QTest::newRow("blanks before the numbers") << QByteArray(" 1/ 2/85 3: 4:59") << QDate(1985, 1, 2)
                                                   << QTime(3, 4, 59).msecsSinceStartOfDay();
        // The field holds no NUL: the seconds would come from the bytes after it.
        QTest::newRow("minutes run to the field's end") << QByteArray("1/2/85 3:0000004") << QDate() << -1;
        // Unparseable or impossible stamps leave an invalid date and a time of -1, while the
        // listing itself still ends Done.
        QTest::newRow("not a stamp") << QByteArray(16, 'x') << QDate() << -1;
        QTest::newRow("impossible date") << QByteArray("13/40/8625:61:61") << QDate() << -1;
    }
    void recordsTextDates()
    {
        QFETCH(QByteArray, stamp);
        QFETCH(QDate, date);
        QFETCH(int, time);
        LbrEntry entry{"X", "", 1};
        entry.stamp = stamp;
        // Text dates: entry 0 is named ******** DIR and the stamp is written as given.
        QCOMPARE(list(libraryOf({entry}, 1, true)), ExtractResult::Done);
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, date);
        QCOMPARE(record.time, time);
    }

    void damagedLibrariesAreInvalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        // whole is 128 bytes: entry 0, A, B and one 0xFF filler; each row below changes a single
        // byte of entry 0.
        const QByteArray whole = libraryOf({{"A", "", 1}, {"B", "", 1}});
        QByteArray status = whole;
        // Byte 0 is entry 0's status, which must be 0.
        status[0] = '\x01';
        QTest::newRow("directory entry not active") << status << QStringList();
        QByteArray name = whole;
        // Byte 1 starts entry 0's name, which must be blank.
        name[1] = 'N';
        QTest::newRow("directory entry with a name") << name << QStringList();
        QByteArray index = whole;
        // Bytes 12 and 13 hold entry 0's index, which must be 0.
        index[12] = '\x01';
        QTest::newRow("directory entry with an index") << index << QStringList();
        QByteArray length = whole;
        // Bytes 14 and 15 hold the directory's sector count; 1 becomes 0.
        length[14] = '\0';
        QTest::newRow("directory of no sectors") << length << QStringList();
        // A full sector of entries, so no empty entry ends the directory early.
        QByteArray longer = libraryOf({{"A", "", 1}, {"B", "", 1}, {"C", "", 1}});
        // A count of 9 claims 9*128 = 1152 bytes of directory in a 128-byte file; the three
        // members met before the file ends stay listed.
        longer[14] = '\x09';
        QTest::newRow("directory longer than the file") << longer << utf8Texts({"A 128", "B 128", "C 128"});
    }
    void damagedLibrariesAreInvalid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        // A damaged directory ends Corrupt with exactly one corruptLine, and members already
        // listed are kept.
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(members(), kept);
        QCOMPARE(lines, QStringList{corruptLine});
    }

    // A directory full of members: every cut before its end is invalid.
    void cutLibrariesAreInvalid()
    {
        // Entry 0 and three members fill exactly one 128-byte sector, with no filler entry.
        const QByteArray whole = libraryOf({{"ONE", "TXT", 1}, {"TWO", "", 2}, {"THREE", "BIN", 3}});
        QCOMPARE(whole.size(), 128);
        // Starting at 0 includes the empty file; stopping below 128 leaves the whole image out.
        for (int cut = 0; cut < whole.size(); ++cut) {
            // Cleared on each pass so the check sees only this cut's log.
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    // The catalogue cannot grow: the lister says so by its name and the walk stops.
    void outOfMemory()
    {
        NoRoomToGrow noRoom;
        // 76 sectors hold 304 entries: entry 0, 300 members and three fillers, enough member
        // records to run out of room.
        QCOMPARE(list(libraryOf(QVector<LbrEntry>(300, {"M", "TXT", 1}), 76)), ExtractResult::OutOfMemory);
        // Running out asks the shared stop token to end the walk.
        QVERIFY(stop.requested());
        // The message box text names the lister's adding routine.
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in lbradd"));
    }
};

QTEST_GUILESS_MAIN(LbrTest)
#include "tst_lbr.moc"
