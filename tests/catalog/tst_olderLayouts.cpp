/*
 * Writes catalogue files in each of six older layouts byte by byte, loads them through readCatalog
 * from a temporary directory, and checks the records, texts and messages the loader produces. A
 * Layout row of flags steers how OldFile encodes numbers, volume names, sizes and records.
 * sampleFile and smallFile fill OldRecord values and call OldFile in the order the format needs:
 * magic and version lines, counts, volumes, subdirectory paths, then records. The loader fills the
 * global catalogue, which init resets with small capacities and cleanup clears, so each test
 * starts empty.
 */
#include "catalog/catalogFile/catalogFile.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"
#include "catalogFileWriter.h"
#include "scriptedHost.h"

#include <QtTest>

#include <memory>

namespace {

// How the six older layouts differ from each other.
struct Layout
{
    // The first line of the file; layoutNamed looks layouts up by it and the data-driven tests use
    // it as a row name.
    QByteArray magic;
    bool shortNumbers; // counts, volume file counts, volume and subdirectory numbers are one word
    bool nameLine;     // volume names are text lines, not 11-byte fields
    bool wideSizes;    // volume sizes are u64, not u32
    bool flagByte;     // records start with a flag byte; otherwise markers announce the texts
    bool sizeFirst;    // record size is a u64 before the DOS date and time
};

// Fields in order: magic, shortNumbers, nameLine, wideSizes, flagByte, sizeFirst. KSTR-64 alone
// writes the size first, only the first two have line names and 64-bit volume sizes, KSTR-L and
// KESTRAVA use one-word numbers, and KSEXTEND and KESTRAVA are the two layouts without a flag
// byte, whose texts follow markers.
const Layout layouts[] = {
    {"KSTR-64", false, true, true, true, true},    {"KSTR-63", false, true, true, true, false},
    {"KSEXT-L", false, false, false, true, false}, {"KSTR-L", true, false, false, true, false},
    {"KSEXTEND", false, false, false, false, false}, {"KESTRAVA", true, false, false, false, false},
};

// Linear search over the table by magic. An unknown magic stops the whole run through qFatal,
// which does not return, so a mistyped data row cannot quietly test some other layout.
Layout layoutNamed(const QByteArray &magic)
{
    for (const Layout &layout : layouts)
        if (layout.magic == magic)
            return layout;
    qFatal("unknown layout %s", magic.constData());
}

// Lets records and data rows build the 13-byte 8.3 field exactly as the catalogue writer lays it
// out.
QByteArray field83(const QByteArray &base, const QByteArray &extension)
{
    return CatalogFileWriter().field83(base, extension).bytes();
}

// One record as an older layout stores it. The defaults make an unnamed record on volume 0,
// subdirectory 0, stamped with the default date and time words; placeholder() and file() start
// from them.
struct OldRecord
{
    // Bits written in the flag byte: 0x01 comment line, 0x02 category line, 0x20 extra-information
    // line, 0x08 long-name line, and 0x04 as set by placeholder(). Layouts without a flag byte
    // never write them.
    quint8 flags = 0;
    // The 13-byte 8.3 name field. Left all zero it is an empty name, which the marker layouts read
    // as a placeholder unless the member bit is set.
    QByteArray field = QByteArray(13, '\0');
    quint64 size = 0;
    // DOS date and time words. The default stamp is 2001-09-15 01:02:04, a time DOS can hold since
    // it counts seconds in twos.
    quint16 date = dosDateWord(2001, 9, 15);
    quint16 time = dosTimeWord(1, 2, 4);
    quint32 volume = 0;
    // Written as the top bit of the volume number: bit 31 in four-byte layouts, and in the
    // one-word layouts the bit that turns volume 2 into 0x8002.
    bool member = false;
    // For files, the subdirectory index; for archive members the loader reads this number as the
    // record index of the archive, as the archiveRecord() checks show.
    quint32 subdir = 0;
    QByteArray comment, category, extraInfo, longName; // null: absent
    QByteArray markerPart; // marker layouts: written instead of the markers and their lines when not null
};

// With subdir 0 the placeholder stands for a volume, with another subdir for that directory;
// verifySample checks both kinds.
OldRecord placeholder(quint32 subdir = 0)
{
    OldRecord record;
    record.flags = 0x04;
    record.subdir = subdir;
    return record;
}

// A file of size 100 with the given 8.3 name; 100 fits every layout's size field.
OldRecord file(const QByteArray &base, const QByteArray &extension, quint32 subdir = 0)
{
    OldRecord record;
    record.field = field83(base, extension);
    record.size = 100;
    record.subdir = subdir;
    return record;
}

// Writes one file of an older layout, section by section.
class OldFile
{
public:
    // Starts the file with the magic line and a version line. Version 1.0 files carry neither
    // category nor extra-information lines, and record() leaves them out.
    OldFile(const Layout &fileLayout, bool isVersion1 = false) : layout(fileLayout), version1(isVersion1)
    {
        w.line(layout.magic).line(version1 ? "1.0" : "9.3");
    }

    // The three counts in the order the header needs, each in the layout's number width.
    OldFile &counts(quint32 volumes, quint32 subdirs, quint32 records)
    {
        return number(volumes).number(subdirs).number(records);
    }

    // Writes one volume entry: name, disk size, free bytes, file count, subdirectory count, date
    // and a spare byte.
    OldFile &volume(const QByteArray &name, quint64 diskSize, quint64 bytesFree, quint32 files, quint32 subdirs,
                    quint16 date = dosDateWord(2001, 9, 15))
    {
        // Names of 11 bytes or more, or with a line feed, go out unchanged so a test controls the
        // exact bytes of the field; shorter names go through name11.
        if (layout.nameLine)
            w.line(name);
        else if (name.size() >= 11 || name.contains('\n'))
            w.raw(name);
        else
            w.name11(name);
        // Narrow layouts truncate to 32 bits, so tests give them values below 2^32.
        if (layout.wideSizes)
            w.u64(diskSize).u64(bytesFree);
        else
            w.u32(quint32(diskSize)).u32(quint32(bytesFree));
        // Only the file count follows the layout's number width; the subdirectory count after it
        // is always written by shortValue.
        number(files);
        w.shortValue(subdirs).u16(date).byte(0x5A); // the byte after the date is not used
        return *this;
    }

    // One subdirectory entry: its volume number, then its path as a text line.
    OldFile &subdir(quint32 volume, const QByteArray &path)
    {
        number(volume);
        w.line(path);
        return *this;
    }

    // Field order: optional flag byte, 13-byte name field, size and DOS stamp in the layout's
    // order, volume number with the member bit, subdirectory number, then the texts.
    OldFile &record(const OldRecord &r)
    {
        if (layout.flagByte)
            w.byte(r.flags);
        w.raw(r.field);
        if (layout.sizeFirst)
            w.u64(r.size).u16(r.date).u16(r.time);
        else
            w.u16(r.date).u16(r.time).u32(quint32(r.size));
        number(r.volume, r.member).number(r.subdir);
        // Flag-byte layouts write one line per set flag in the order comment, category, extra
        // information, long name; version 1 files never get the middle two even when flagged.
        if (layout.flagByte) {
            if (r.flags & 0x01)
                w.line(r.comment);
            if (!version1 && (r.flags & 0x02))
                w.line(r.category);
            if (!version1 && (r.flags & 0x20))
                w.line(r.extraInfo);
            if (r.flags & 0x08)
                w.line(r.longName);
        } else if (!r.markerPart.isNull()) {
            w.raw(r.markerPart);
        } else {
            // Marker layouts announce each text with a marker, comment first, then category unless
            // the file is version 1; they have no marker for extra information or long names.
            w.marker(!r.comment.isNull());
            if (!r.comment.isNull())
                w.line(r.comment);
            if (!version1) {
                w.marker(!r.category.isNull());
                if (!r.category.isNull())
                    w.line(r.category);
            }
        }
        return *this;
    }

    OldFile &raw(const QByteArray &bytes)
    {
        w.raw(bytes);
        return *this;
    }

    const QByteArray &bytes() const { return w.bytes(); }

private:
    // Short layouts pass the member flag to shortValue; four-byte layouts set bit 31, so member
    // volume 2 becomes 0x80000002.
    OldFile &number(quint32 value, bool member = false)
    {
        if (layout.shortNumbers)
            w.shortValue(value, member);
        else
            w.u32(value | (member ? 0x80000000u : 0));
        return *this;
    }

    Layout layout;
    bool version1;
    CatalogFileWriter w;
};

// A volume with two directories, a described file, a long or short name,
// an archive with two members; see verifySample().
QByteArray sampleFile(const Layout &layout, bool version1)
{
    OldFile f(layout, version1);
    // One volume, three subdirectory entries and the eight records written below.
    f.counts(1, 3, 8);
    // Both names trim to the same text. The line form has two leading spaces, while the field form
    // is exactly 11 bytes, so volume() writes it raw. The last non-space byte is Latin-1 and is
    // read back as its character.
    const QByteArray name = layout.nameLine ? QByteArray("  BACKUP \xC9  ") : QByteArray(" BACKUP \xC9  ");
    // Values above 2^32, or with the top bit set in the narrow layouts, show the sizes are read at
    // full width and unsigned; 70000 needs more than one word, so the short layouts get 1234.
    f.volume(name, layout.wideSizes ? 5000000000ull : 0xFFFFFFF0u, layout.wideSizes ? 1000000007ull : 0x80000001u,
             layout.shortNumbers ? 1234 : 70000, 2);
    // The literal is split because a hex escape would otherwise swallow the following e.
    // Backslashes in these paths read back as slashes.
    f.subdir(0, "Root").subdir(0, "DOCS\\LETTERS").subdir(0, "Musik\\Gr\xC3\xB6\xC3\x9F"
                                                                "e");

    // Record 0: the volume's placeholder, carrying a comment.
    OldRecord volume = placeholder();
    volume.flags |= 0x01;
    volume.comment = "Volume comment";
    OldRecord readme = file("README", "TXT", 1);
    // Comment, category and extra information; the marker layouts can carry only the first two.
    readme.flags = 0x01 | 0x02 | 0x20;
    // Above 2^32 only where the size is a u64, that is KSTR-64; elsewhere 0xFFFFFFF0, near the top
    // of the 32-bit range.
    readme.size = layout.sizeFirst ? 5000000123ull : 0xFFFFFFF0u;
    readme.date = dosDateWord(1999, 12, 31);
    // 23:59:58 reads back as 86398000 milliseconds: (23 * 3600 + 59 * 60 + 58) * 1000.
    readme.time = dosTimeWord(23, 59, 58);
    readme.comment = "Read me";
    readme.category = "Docs";
    readme.extraInfo = "640x480";
    // Record 3. Flag-byte layouts store an 8.3 field plus a long-name line; marker layouts have no
    // long names, so LETTER with no extension is used and reads back with a trailing dot.
    OldRecord named = layout.flagByte ? file("LANGTN~1", "TXT", 1) : file("LETTER", "", 1);
    if (layout.flagByte) {
        named.flags = 0x08;
        named.longName = "L\xC3\xA5ngt namn.txt";
    }
    OldRecord archive = file("ARCHIVE", "ZIP", 2);
    archive.size = 5000;
    // Subdir 5 is the record index of ARCHIVE.ZIP, which is what a member's subdirectory number
    // holds.
    OldRecord member = file("INNER", "DOC", 5);
    member.member = true;
    // The same member with an empty name field: still a member, not a placeholder, and named just
    // a dot.
    OldRecord unnamedMember = member;
    unnamedMember.field = QByteArray(13, '\0');
    // Record order: 0 volume placeholder, 1 placeholder of subdirectory 1, 2 README.TXT, 3 the
    // named file, 4 placeholder of subdirectory 2, 5 the archive, 6 and 7 its members.
    f.record(volume).record(placeholder(1)).record(readme).record(named);
    f.record(placeholder(2)).record(archive).record(member).record(unnamedMember);
    return f.bytes();
}

// Checks what any layout must yield from sampleFile; layout and version change only the sizes, the
// file count, the texts and record 3's name.
void verifySample(const Layout &layout, bool version1)
{
    QCOMPARE(catalogue.volumeCount, 1u);
    const VolumeRecord &volume = catalogue.volumeRecords[0];
    // Surrounding spaces are trimmed and the Latin-1 byte decoded.
    QCOMPARE(volume.name, utf8("BACKUP É"));
    QCOMPARE(volume.diskSize, layout.wideSizes ? 5000000000ull : 0xFFFFFFF0ull);
    QCOMPARE(volume.bytesFree, layout.wideSizes ? 1000000007ull : 0x80000001ull);
    QCOMPARE(volume.files, layout.shortNumbers ? 1234u : 70000u);
    QCOMPARE(volume.subdirs, 2u);
    // The indexing date comes from the default date word volume() writes.
    QCOMPARE(volume.dateIndexed, QDate(2001, 9, 15));
    // The volume's first record is its placeholder at index 0.
    QCOMPARE(volume.firstFile, 0u);

    QCOMPARE(catalogue.subdirCount, 3u);
    // Subdirectory 0 is Root; backslashes in stored paths become slashes.
    QCOMPARE(catalogue.subdirPathOf(1), QStringLiteral("DOCS/LETTERS"));
    QCOMPARE(catalogue.subdirPathOf(2), utf8("Musik/Größe"));
    QCOMPARE(catalogue.subdirVolumes[2], 0u);

    QCOMPARE(catalogue.fileRecordCount, 8u);
    // Five of the eight records are not placeholders: 2, 3, 5, 6 and 7.
    QCOMPARE(catalogue.realFileCount, 5u);
    // Placeholders get a null date and time -1 although the default date and time words were
    // written for them.
    for (quint32 i : {0u, 1u, 4u}) {
        QVERIFY(catalogue.fileRecords[i].isPlaceholder());
        QVERIFY(catalogue.fileRecords[i].date.isNull());
        QCOMPARE(catalogue.fileRecords[i].time, -1);
    }
    QCOMPARE(catalogue.fileRecords[0].subdir, 0u);
    QCOMPARE(catalogue.texts.text(catalogue.fileRecords[0], RecordText::comment), QStringLiteral("Volume comment"));
    QCOMPARE(catalogue.fileRecords[1].subdir, 1u);
    QCOMPARE(catalogue.fileRecords[4].subdir, 2u);

    const FileRecord &readme = catalogue.fileRecords[2];
    QCOMPARE(catalogue.texts.name(readme), QStringLiteral("README.TXT"));
    QCOMPARE(catalogue.texts.extension(readme), QStringLiteral("TXT"));
    QCOMPARE(readme.size, layout.sizeFirst ? 5000000123ull : 0xFFFFFFF0ull);
    QCOMPARE(readme.date, QDate(1999, 12, 31));
    QCOMPARE(readme.time, 86398000);
    QCOMPARE(readme.subdir, 1u);
    QCOMPARE(catalogue.texts.text(readme, RecordText::comment), QStringLiteral("Read me"));
    QVERIFY(readme.flags & FileRecord::hasComment);
    // Version 1 files store no category, so the text is empty there.
    QCOMPARE(catalogue.texts.text(readme, RecordText::category), version1 ? QString() : QStringLiteral("Docs"));
    // Marker layouts have no way to store extra information, and version 1 files leave it out.
    QCOMPARE(catalogue.texts.text(readme, RecordText::extraInfo),
             layout.flagByte && !version1 ? QStringLiteral("640x480") : QString());

    QCOMPARE(catalogue.texts.name(catalogue.fileRecords[3]),
             layout.flagByte ? utf8("Långt namn.txt") : QStringLiteral("LETTER."));
    QCOMPARE(catalogue.texts.name(catalogue.fileRecords[5]), QStringLiteral("ARCHIVE.ZIP"));
    QCOMPARE(catalogue.fileRecords[5].size, 5000u);
    QCOMPARE(catalogue.texts.name(catalogue.fileRecords[6]), QStringLiteral("INNER.DOC"));
    QCOMPARE(catalogue.texts.name(catalogue.fileRecords[7]), QStringLiteral("."));
    // Both members keep volume 0 with the member bit removed, and point back to record 5.
    for (quint32 i : {6u, 7u}) {
        QVERIFY(catalogue.fileRecords[i].isArchiveMember());
        QVERIFY(!catalogue.fileRecords[i].isPlaceholder());
        QCOMPARE(catalogue.fileRecords[i].volume, 0u);
        QCOMPARE(catalogue.fileRecords[i].archiveRecord(), 5u);
    }
    // Loading sets no edit flags, and every non-placeholder gets the longName flag, plain 8.3
    // names included.
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        QCOMPARE(catalogue.fileRecords[i].editFlags, quint16(0));
        if (!catalogue.fileRecords[i].isPlaceholder())
            QVERIFY2(catalogue.fileRecords[i].flags & FileRecord::longName, qPrintable(describeRecord(i)));
    }
    QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
}

// One volume "DISK", the root entry, a volume placeholder and then the records.
QByteArray smallFile(const Layout &layout, const QList<OldRecord> &records)
{
    OldFile f(layout);
    // The header counts one record more than given, for the placeholder written first, so the
    // tested records start at index 1. Volume DISK has 1000 bytes, 10 free, 1 file and 0
    // subdirectories.
    f.counts(1, 1, quint32(records.size() + 1)).volume("DISK", 1000, 10, 1, 0).subdir(0, "Root");
    f.record(placeholder());
    for (const OldRecord &record : records)
        f.record(record);
    return f.bytes();
}

// Start of the message reported when a load fails partway; markers() checks that the last message
// begins with it.
const QString readErrorPrefix = QStringLiteral("Error reading database, nv, ns, nf = ");

} // namespace

class OlderLayoutsTest : public QObject
{
    Q_OBJECT

private:
    // Replaced in init, so each test writes old.dir into a fresh directory.
    std::unique_ptr<QTemporaryDir> temp;

    // Writes the bytes to old.dir and reads them into the global catalogue; false if either step
    // fails.
    bool load(const QByteArray &bytes)
    {
        const QString path = temp->filePath(QStringLiteral("old.dir"));
        return writeBytes(path, bytes) && readCatalog(catalogue, nullptr, path);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Small capacities are set before each test and a new temporary directory made; an invalid
    // directory fails the test at once.
    void init()
    {
        catalogBuilder::resetWithSmallCapacities();
        temp = std::make_unique<QTemporaryDir>();
        QVERIFY(temp->isValid());
    }

    // Empties the global catalogue so the next test's load does not meet one already loaded.
    void cleanup() { clearDatabase(catalogue); }

    // Twelve rows: each layout once as version 9.3 and once as version 1.0.
    void loadsEachLayout_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<bool>("version1");
        for (const Layout &layout : layouts) {
            QTest::newRow(layout.magic.constData()) << layout.magic << false;
            QTest::newRow((layout.magic + ", version 1").constData()) << layout.magic << true;
        }
    }

    // A clean load reports nothing, matches the sample and leaves the catalogue unmodified, though
    // it came from an older layout.
    void loadsEachLayout()
    {
        QFETCH(QByteArray, magic);
        QFETCH(bool, version1);
        ScriptedHost host;
        const Layout layout = layoutNamed(magic);
        QVERIFY(load(sampleFile(layout, version1)));
        QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
        verifySample(layout, version1);
        QVERIFY(!catalogue.databaseModified);
    }

    // A catalogue already in memory holds three records (volume placeholder, directory m, mem.txt)
    // and subdirectories Root and m; the loaded file is appended after it.
    void mergesOlderLayout()
    {
        ScriptedHost host;
        catalogBuilder::start();
        catalogBuilder::beginVolume(QStringLiteral("Mem"));
        catalogBuilder::addFile(QStringLiteral("mem.txt"), catalogBuilder::addDirectory(QStringLiteral("m")));
        catalogBuilder::endVolume();
        // Queued for the host before loading into a non-empty catalogue; with 0, the checks below
        // show the file's volume added after Mem.
        host.answers << 0;
        QVERIFY(load(sampleFile(layoutNamed("KSTR-L"), false)));
        // Worked shift: loaded records move up by 3 (the member at 6 becomes 9, its archive 5
        // becomes 8), the volume becomes 1, and the loaded Root shares subdirectory 0, so loaded
        // subdirectories 1 and 2 become 2 and 3.
        QCOMPARE(catalogue.volumeCount, 2u);
        QCOMPARE(catalogue.subdirCount, 4u);
        QCOMPARE(catalogue.fileRecordCount, 11u);
        QCOMPARE(catalogue.subdirPathOf(2), QStringLiteral("DOCS/LETTERS"));
        QCOMPARE(catalogue.subdirVolumes[3], 1u);
        QCOMPARE(catalogue.fileRecords[5].subdir, 2u);
        QCOMPARE(catalogue.fileRecords[9].volume, 1u);
        QCOMPARE(catalogue.fileRecords[9].archiveRecord(), 8u);
        QCOMPARE(catalogue.volumeRecords[1].firstFile, 3u);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
    }

    // Bytes 0 to 7 hold the base and 9 to 11 the extension, each stopping at a zero byte, and a
    // dot is always put between them. In the zero-byte row the base gives AB, byte 8 is skipped,
    // and the extension bytes C, zero, Z give C, hence AB.C.
    void eightDotThreeNames_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("six letters, no extension") << field83("LETTER", "") << QStringLiteral("LETTER.");
        QTest::newRow("full 8.3") << field83("ABCDEFGH", "XYZ") << QStringLiteral("ABCDEFGH.XYZ");
        QTest::newRow("four-letter extension is cut") << field83("ABCDEFGH", "WXYZ") << QStringLiteral("ABCDEFGH.WXY");
        QTest::newRow("byte 8 is not used") << field83("ABCDEFGHI", "TXT") << QStringLiteral("ABCDEFGH.TXT");
        QTest::newRow("text ends at a zero byte") << QByteArray("AB\0CD\0\0\0\0C\0Z\0", 13) << QStringLiteral("AB.C");
        QTest::newRow("UTF-8 bytes") << field83("\xC3\x89T\xC3\x89", "TXT") << utf8("ÉTÉ.TXT");
    }

    // Each field is loaded through the marker layout KSEXTEND as record 1, after smallFile's
    // placeholder; any non-empty field is a file flagged as having a long name.
    void eightDotThreeNames()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, name);
        ScriptedHost host;
        OldRecord record = file("", "");
        record.field = field;
        QVERIFY(load(smallFile(layoutNamed("KSEXTEND"), {record})));
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[1]), name);
        QVERIFY(catalogue.fileRecords[1].flags & FileRecord::longName);
        QVERIFY(!catalogue.fileRecords[1].isPlaceholder());
    }

    // Per the rows, a C marker is followed by a text line, other values, 0x00 and 0x01 included,
    // mean no line, and 0xFF or the end of the file at a marker fails the load. The comment marker
    // comes before the category marker.
    void markers_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QByteArray>("markerPart");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("category");
        for (const QByteArray &magic : {QByteArray("KSEXTEND"), QByteArray("KESTRAVA")}) {
            auto row = [&magic](const char *name) -> QTestData & { return QTest::newRow((magic + ", " + name).constData()) << magic; };
            row("comment only") << QByteArray("Cnote\nx") << false << "note" << "";
            row("category only") << QByteArray("xCdocs\n") << false << "" << "docs";
            row("both") << QByteArray("Cnote\nCdocs\n") << false << "note" << "docs";
            row("neither") << QByteArray("xx") << false << "" << "";
            row("other values mean no line") << QByteArray("\x00\x01", 2) << false << "" << "";
            row("0xFF before the comment") << QByteArray("\xFF") << true << "" << "";
            row("0xFF before the category") << QByteArray("x\xFF") << true << "" << "";
            row("file ends at a marker") << QByteArray("x") << true << "" << "";
        }
    }

    void markers()
    {
        QFETCH(QByteArray, magic);
        QFETCH(QByteArray, markerPart);
        QFETCH(bool, fails);
        QFETCH(QString, comment);
        QFETCH(QString, category);
        ScriptedHost host;
        OldRecord record = file("MARKED", "TXT");
        record.markerPart = markerPart;
        QList<OldRecord> records{record};
        // A second record follows so the check on NEXT.TXT proves the reader stopped exactly after
        // the marker part.
        if (!fails)
            records << file("NEXT", "TXT");
        QByteArray bytes = smallFile(layoutNamed(magic), records);
        if (fails) // the marked record claims to be followed by one more
            bytes = smallFile(layoutNamed(magic), {record, file("NEXT", "TXT")}).left(bytes.size());
        QCOMPARE(load(bytes), !fails);
        if (fails) {
            QVERIFY2(!host.messages.isEmpty() && host.messages.last().text.startsWith(readErrorPrefix),
                     qPrintable(messageList(host.messages)));
            // A failed load leaves no volume behind.
            QCOMPARE(catalogue.volumeCount, 0u);
            return;
        }
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[1], RecordText::comment), comment);
        // Each has-flag follows whether its text was read.
        QCOMPARE(bool(catalogue.fileRecords[1].flags & FileRecord::hasComment), !comment.isEmpty());
        QCOMPARE(catalogue.texts.text(catalogue.fileRecords[1], RecordText::category), category);
        QCOMPARE(bool(catalogue.fileRecords[1].flags & FileRecord::hasCategory), !category.isEmpty());
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[2]), QStringLiteral("NEXT.TXT"));
    }

    void placeholdersWithoutFlags_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("KSEXTEND") << QByteArray("KSEXTEND");
        QTest::newRow("KESTRAVA") << QByteArray("KESTRAVA");
    }

    // An empty 8.3 field marks a placeholder, unless the record is an archive member.
    void placeholdersWithoutFlags()
    {
        QFETCH(QByteArray, magic);
        ScriptedHost host;
        OldFile f(layoutNamed(magic));
        // One volume, Root and SUB, and five records: volume placeholder, SUB's placeholder,
        // archive, member, and file B in SUB.
        f.counts(1, 2, 5).volume("DISK", 1000, 10, 1, 1).subdir(0, "Root").subdir(0, "SUB");
        OldRecord archive = file("A", "ZIP");
        // Built from placeholder() so its name field is empty; these layouts write no flag byte,
        // so only the member bit keeps it a file, and subdir 2 points at the archive record.
        OldRecord member = placeholder();
        member.member = true;
        member.subdir = 2;
        f.record(placeholder()).record(placeholder(1)).record(archive).record(member).record(file("B", "", 1));
        QVERIFY(load(f.bytes()));
        QVERIFY(catalogue.fileRecords[0].isPlaceholder());
        QCOMPARE(catalogue.fileRecords[0].subdir, 0u);
        QVERIFY(catalogue.fileRecords[1].isPlaceholder());
        QCOMPARE(catalogue.fileRecords[1].subdir, 1u);
        QVERIFY(!catalogue.fileRecords[3].isPlaceholder());
        QVERIFY(catalogue.fileRecords[3].isArchiveMember());
        // Archive, member and B count as real files.
        QCOMPARE(catalogue.realFileCount, 3u);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
    }

    // Time word 30 puts 30 in the seconds field, which counts in twos, giving 60 seconds, not a
    // valid time, so -1. Hour 24 is invalid too. An impossible date gives a null date but the time
    // is still read: 2 seconds is 2000 ms. Date and time words 0 read as null and midnight.
    void dosStamps_data()
    {
        QTest::addColumn<quint16>("dateWord");
        QTest::addColumn<quint16>("timeWord");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("time");
        QTest::newRow("ordinary") << dosDateWord(2001, 9, 15) << dosTimeWord(12, 34, 56) << QDate(2001, 9, 15)
                                  << (12 * 3600 + 34 * 60 + 56) * 1000;
        QTest::newRow("date 0") << quint16(0) << quint16(0) << QDate() << 0;
        QTest::newRow("60 seconds") << dosDateWord(2001, 9, 15) << quint16(30) << QDate(2001, 9, 15) << -1;
        QTest::newRow("hour 24") << dosDateWord(2001, 9, 15) << dosTimeWord(24, 0, 0) << QDate(2001, 9, 15) << -1;
        QTest::newRow("29 February 2001") << dosDateWord(2001, 2, 29) << dosTimeWord(0, 0, 2) << QDate() << 2000;
    }

    void dosStamps()
    {
        QFETCH(quint16, dateWord);
        QFETCH(quint16, timeWord);
        QFETCH(QDate, date);
        QFETCH(int, time);
        ScriptedHost host;
        OldRecord record = file("STAMP", "TXT");
        record.date = dateWord;
        record.time = timeWord;
        // The same stamp through a layout with the size first and one with the size after the
        // stamp and one-word numbers.
        for (const QByteArray &magic : {QByteArray("KSTR-64"), QByteArray("KESTRAVA")}) {
            QVERIFY(load(smallFile(layoutNamed(magic), {record})));
            QCOMPARE(catalogue.fileRecords[1].date, date);
            QCOMPARE(catalogue.fileRecords[1].time, time);
            // Cleared between loads so the second load does not meet a loaded catalogue.
            clearDatabase(catalogue);
        }
    }

    // Three volumes with placeholders at records 0, 1 and 2, archive record 3 on volume 2, and
    // member record 4 with the member bit on volume 2, its subdir 3 naming the archive.
    void shortVolumeWordMarksMember()
    {
        ScriptedHost host;
        OldFile withVolumes(layoutNamed("KSTR-L"));
        withVolumes.counts(3, 1, 5);
        for (const char *name : {"ONE", "TWO", "THREE"})
            withVolumes.volume(name, 1000, 10, 1, 0);
        withVolumes.subdir(0, "Root");
        OldRecord second = placeholder();
        second.volume = 1;
        OldRecord third = placeholder();
        third.volume = 2;
        OldRecord archive = file("ARC", "ZIP");
        archive.volume = 2;
        OldRecord member = file("IN", "TXT", 3);
        member.volume = 2;
        member.member = true; // volume word 0x8002
        withVolumes.record(placeholder()).record(second).record(third).record(archive).record(member);
        // Little-endian words: volume 0x8002, then subdirectory 3.
        QVERIFY(withVolumes.bytes().contains(QByteArray("\x02\x80\x03\x00", 4)));
        QVERIFY(load(withVolumes.bytes()));
        QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
        QVERIFY(catalogue.fileRecords[4].isArchiveMember());
        QCOMPARE(catalogue.fileRecords[4].volume, 2u);
        QCOMPARE(catalogue.fileRecords[4].archiveRecord(), 3u);
        // Volume 2 starts at its placeholder, record 2.
        QCOMPARE(catalogue.volumeRecords[2].firstFile, 2u);
    }

    // KSTR-L and KSEXTEND store names in 11-byte fields: a line feed or a zero byte ends the name,
    // spaces are trimmed and bytes are read as Latin-1. KSTR-63 stores a line, so a name longer
    // than 11 bytes survives whole.
    void elevenByteNames_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("name");
        for (const QByteArray &magic : {QByteArray("KSTR-L"), QByteArray("KSEXTEND")}) {
            auto row = [&magic](const char *name) -> QTestData & { return QTest::newRow((magic + ", " + name).constData()) << magic; };
            row("line feed ends the name") << QByteArray("DATA\n") << "DATA";
            row("zero byte ends the name") << QByteArray("DATA\0XXXXXX", 11) << "DATA";
            row("eleven letters") << QByteArray("ABCDEFGHIJK") << "ABCDEFGHIJK";
            row("white space trimmed") << QByteArray("  PADDED   ") << "PADDED";
            row("Latin-1") << QByteArray("\xC9T\xC9") << utf8("ÉTÉ");
        }
        QTest::newRow("KSTR-63, long line") << QByteArray("KSTR-63") << QByteArray("A rather long volume name")
                                            << "A rather long volume name";
    }

    void elevenByteNames()
    {
        QFETCH(QByteArray, magic);
        QFETCH(QByteArray, stored);
        QFETCH(QString, name);
        ScriptedHost host;
        OldFile f(layoutNamed(magic));
        // Sizes that fit 32 bits, so they read back the same in every layout.
        f.counts(1, 1, 1).volume(stored, 0x12345678, 0x9ABC, 77, 0).subdir(0, "Root").record(placeholder());
        QVERIFY(load(f.bytes()));
        QCOMPARE(catalogue.volumeRecords[0].name, name);
        QCOMPARE(catalogue.volumeRecords[0].diskSize, 0x12345678ull);
        QCOMPARE(catalogue.volumeRecords[0].bytesFree, 0x9ABCull);
        QCOMPARE(catalogue.volumeRecords[0].files, 77u);
    }

    // Rows for the volume, subdirectory and record counts of both one-word layouts.
    void shortCountsWithMemberBit_data()
    {
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("which");
        for (const QByteArray &magic : {QByteArray("KSTR-L"), QByteArray("KESTRAVA")})
            for (int which = 0; which < 3; ++which)
                QTest::newRow((magic + QByteArray(", count ") + QByteArray::number(which)).constData()) << magic << which;
    }

    // Bit 15 of a count makes it 2^31 or more: the file is refused.
    void shortCountsWithMemberBit()
    {
        QFETCH(QByteArray, magic);
        QFETCH(int, which);
        ScriptedHost host;
        QByteArray bytes = smallFile(layoutNamed(magic), {file("A", "B")});
        // Magic, its line feed and the 4 bytes of the version line; for KSTR-L that is 6 + 1 + 4 =
        // 11. Each count is two little-endian bytes, so its high byte sits at countsAt + 2 * which
        // + 1.
        const int countsAt = magic.size() + 1 + 4;
        // ORing 0x80 into that high byte sets bit 15.
        bytes[countsAt + 2 * which + 1] = char(bytes[countsAt + 2 * which + 1] | 0x80);
        QVERIFY(!load(bytes));
        QVERIFY(!host.messages.isEmpty());
        QCOMPARE(catalogue.volumeCount, 0u);
        // The refused count must not have made the catalogue grow to hold it.
        QVERIFY(catalogue.fileCapacity() < 1000000);
    }

    // Loads KSTR-63, writes it in the current layout, reads that back and compares the full
    // description.
    void savedInTheCurrentLayout()
    {
        ScriptedHost host;
        QVERIFY(load(sampleFile(layoutNamed("KSTR-63"), false)));
        const QStringList loaded = describeCatalogue();
        QString path = temp->filePath(QStringLiteral("converted.dir"));
        QVERIFY(writeCatalog(catalogue, nullptr, path));
        // The current layout starts with its own magic line and version 9.3.
        QVERIFY(readBytes(path).startsWith("KSTR-Qt\n9.3\n"));
        clearDatabase(catalogue);
        QVERIFY(readCatalog(catalogue, nullptr, path));
        QCOMPARE(describeCatalogue(), loaded);
    }
};

// Test entry point without a GUI application object.
QTEST_GUILESS_MAIN(OlderLayoutsTest)
#include "tst_olderLayouts.moc"
