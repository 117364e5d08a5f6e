// The 7z lister: members, sizes, times and damaged archives, over archives
// written here with libarchive and by 7-Zip.

#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "platform/availableMemory.h"
#include "noRoomToGrow.h"
#include "archiveListingTest.h"
#include "readerRun.h"
#include "readers/readerKit.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <ctime>
#include <optional>

namespace {

// The single line every cut or damaged archive must produce, with the archive path the lister
// reports.
const QString corruptLine = QStringLiteral("/d/a.7z is corrupted or not a 7-zip archive.");

// One entry for sevenZipOf. An empty mtime means no time is written for the entry.
struct Entry
{
    QByteArray name; // UTF-8
    QByteArray data;
    bool folder = false;
    std::optional<qint64> mtime = 1623760496; // 2021-06-15 12:34:56 UTC
    long nanoseconds = 789000000;
};

// A 7z archive of these entries, written by libarchive ("store" or "lzma2"),
// all files in one solid block.
QByteArray sevenZipOf(const QVector<Entry> &entries, const char *compression = "store")
{
    // libarchive runs under a UTF-8 character locale that is set for this thread only with
    // uselocale. The previous locale is restored before returning, so non-ASCII names are written
    // as UTF-8.
    const locale_t utf8Type = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    const locale_t previous = uselocale(utf8Type);
    // The archive is written into a fixed 1 MiB buffer. used receives the length actually written,
    // and the buffer is cut to that length at the end, so test archives must stay below 1 MiB.
    QByteArray buffer(1 << 20, '\0');
    size_t used = 0;
    archive *writing = archive_write_new();
    archive_write_set_format_7zip(writing);
    archive_write_set_format_option(writing, "7zip", "compression", compression);
    archive_write_open_memory(writing, buffer.data(), size_t(buffer.size()), &used);
    for (const Entry &entry : entries) {
        archive_entry *header = archive_entry_new();
        archive_entry_set_pathname_utf8(header, entry.name.constData());
        archive_entry_set_filetype(header, entry.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(header, 0644);
        archive_entry_set_size(header, entry.data.size());
        // Without mtime no time is set on the entry, which is how the no-time row is produced.
        if (entry.mtime)
            archive_entry_set_mtime(header, time_t(*entry.mtime), entry.nanoseconds);
        archive_write_header(writing, header);
        // Empty files and folders get only a header.
        if (!entry.data.isEmpty())
            archive_write_data(writing, entry.data.constData(), size_t(entry.data.size()));
        archive_entry_free(header);
    }
    archive_write_close(writing);
    archive_write_free(writing);
    uselocale(previous);
    freelocale(utf8Type);
    buffer.truncate(int(used));
    return buffer;
}

Entry file(const char *name, const QByteArray &data)
{
    return Entry{name, data};
}
Entry folder(const char *name)
{
    Entry entry{name, {}};
    entry.folder = true;
    return entry;
}

} // namespace

// These declarations let Entry and optional times serve as QTest data columns.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(std::optional<qint64>)

class SevenZipTest : public ArchiveListingTest
{
    Q_OBJECT

    ExtractResult list(const QByteArray &bytes)
    {
        // Every test lists its bytes as a 7z archive named a.7z.
        return listArchive(FileTypeId::SevenZip, bytes, QStringLiteral("a.7z"));
    }

private slots:
    void listsMembers_data()
    {
        QTest::addColumn<QVector<Entry>>("entries");
        QTest::addColumn<bool>("storeArcPath");
        QTest::addColumn<int>("caseOption");
        QTest::addColumn<QStringList>("expected");

        // libarchive stores files without data after the others.
        const QVector<Entry> tree{folder("docs"), file("docs/Read.Me", "12345"), file("empty.txt", ""),
                                  file("Tool.EXE", "MZ")};
        // Each expected line is a name followed by a size. Folders never appear, and empty.txt
        // comes last because of the storage order described above.
        QTest::newRow("paths dropped, folders not listed")
            << tree << false << 0 << utf8Texts({"Read.Me 5", "Tool.EXE 2", "empty.txt 0"});
        QTest::newRow("paths kept") << tree << true << 0
                                    << utf8Texts({"docs/Read.Me 5", "Tool.EXE 2", "empty.txt 0"});
        // Case option 1 gives upper case and option 2 gives lower case, as these rows show.
        QTest::newRow("upper case") << tree << false << 1 << utf8Texts({"READ.ME 5", "TOOL.EXE 2", "EMPTY.TXT 0"});
        // When lowered, only the ASCII letters change. The letter beyond ASCII stays as it is, and
        // the folder part is dropped.
        QTest::newRow("lower case, letters beyond ASCII kept")
            << QVector<Entry>{file("Ünï/ÇA.TXT", "abc")} << false << 2 << utf8Texts({"Ça.txt 3"});
        QTest::newRow("Unicode names") << QVector<Entry>{file("sub/ünï ☃.txt", "xy"), file("日本.doc", "z")} << true
                                       << 0 << utf8Texts({"sub/ünï ☃.txt 2", "日本.doc 1"});
        // A backslash is not treated as a separator, so dropping the paths leaves this name whole.
        QTest::newRow("a leading separator stays") << QVector<Entry>{file("\\lead", "x")} << false << 0
                                                   << utf8Texts({"\\lead 1"});
        // The first name is cut at its line break. The second name's first character is listed as
        // a space.
        QTest::newRow("name cut at a line break, \xc3\xbf a space")
            << QVector<Entry>{file("one\r\ntwo", "x"), file("\xc3\xbf.txt", "y")} << false << 0
            << utf8Texts({"one 1", " .txt 1"});
        QTest::newRow("only folders") << QVector<Entry>{folder("a"), folder("a/b")} << false << 0 << QStringList();
        QTest::newRow("nothing") << QVector<Entry>{} << false << 0 << QStringList();
    }
    void listsMembers()
    {
        QFETCH(QVector<Entry>, entries);
        QFETCH(bool, storeArcPath);
        QFETCH(int, caseOption);
        QFETCH(QStringList, expected);
        settings.memberPaths = storeArcPath;
        settings.memberCase = MemberNameCase(caseOption);
        // Each row is checked with both stored and lzma2-compressed data, so the lister must read
        // both kinds.
        for (const char *compression : {"store", "lzma2"}) {
            QCOMPARE(list(sevenZipOf(entries, compression)), ExtractResult::Done);
            QCOMPARE(members(), expected);
            // A good archive must print no lines at all.
            QCOMPARE(lines, QStringList());
        }
    }

    void recordsTimes_data()
    {
        QTest::addColumn<std::optional<qint64>>("mtime");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("time");
        QTest::newRow("summer time") << std::optional<qint64>(1623760496) << QDate(2021, 6, 15)
                                     << QTime(14, 34, 56, 789).msecsSinceStartOfDay();
        QTest::newRow("winter time") << std::optional<qint64>(1609502400) << QDate(2021, 1, 1)
                                     << QTime(13, 0, 0, 789).msecsSinceStartOfDay();
        // Without a time, the date is null and the time is -1.
        QTest::newRow("no time: no date, unknown time") << std::optional<qint64>() << QDate() << -1;
    }
    void recordsTimes()
    {
        QFETCH(std::optional<qint64>, mtime);
        QFETCH(QDate, date);
        QFETCH(int, time);
        Entry entry = file("dir/a.txt", "x");
        entry.mtime = mtime;
        QCOMPARE(list(sevenZipOf({entry})), ExtractResult::Done);
        // The member's record directly follows the archive's own record, whose index is archive.
        const FileRecord &record = catalogue.fileRecords[archive + 1];
        QCOMPARE(record.date, date);
        QCOMPARE(record.time, time);
        QCOMPARE(record.archiveRecord(), archive);
        QVERIFY(record.isArchiveMember());
        // The extension comes from the member's name, without the dot.
        QCOMPARE(catalogue.texts.extension(record), QStringLiteral("txt"));
    }

    // However the archive is cut, the lister says so once and keeps going.
    void cutArchivesAreCorrupt_data()
    {
        QTest::addColumn<QByteArray>("whole");
        const QVector<Entry> entries{folder("d"), file("d/a.txt", QByteArray(300, 'a')), file("b", "bb"),
                                     file("e", "")};
        QTest::newRow("stored") << sevenZipOf(entries);
        QTest::newRow("compressed") << sevenZipOf(entries, "lzma2");
    }
    void cutArchivesAreCorrupt()
    {
        QFETCH(QByteArray, whole);
        // Every prefix, from empty up to one byte short of the whole archive, must be reported as
        // corrupt.
        for (int cut = 0; cut < whole.size(); ++cut) {
            // The lines are cleared on each pass, so each prefix must print its corrupt line
            // exactly once by itself.
            lines.clear();
            QCOMPARE(list(whole.left(cut)), ExtractResult::Corrupt);
            QCOMPARE(lines, QStringList{corruptLine});
        }
    }

    void damagedArchivesAreCorrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = sevenZipOf({file("a", "abc")});
        // The bytes start with a ZIP signature rather than a 7z one.
        QTest::newRow("not 7z") << QByteArray("PK\x03\x04 not this one");
        QByteArray badOffset = whole;
        badOffset[12] = char(0x7F); // the next header far past the end
        QTest::newRow("header past the end") << badOffset;
        // The start header is believed only where it points inside the file:
        // libarchive would first take as much memory as it claims.
        QByteArray hugeHeader = whole;
        hugeHeader[24] = char(2); // 8 GiB
        QTest::newRow("header claims gigabytes") << hugeHeader;
        QByteArray wrapping = whole;
        // Unlike badOffset, all eight bytes from index 12 are set to 0xFF, the largest value they
        // can hold, so sums with it wrap around.
        for (int i = 12; i < 20; ++i)
            wrapping[i] = char(0xFF);
        QTest::newRow("offset and size wrap around") << wrapping;
        QByteArray badCrc = whole;
        // XOR with 0x55 changes the byte two places from the end. The header fails its check, and
        // the lister must report corruption instead of listing.
        badCrc[whole.size() - 2] = char(badCrc[whole.size() - 2] ^ 0x55);
        QTest::newRow("header damaged") << badCrc;
    }
    void damagedArchivesAreCorrupt()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(list(bytes), ExtractResult::Corrupt);
        QCOMPARE(lines, QStringList{corruptLine});
    }

    void outOfMemoryStops()
    {
        QVector<Entry> many;
        // Three hundred files with the same name give the lister many members to add while memory
        // cannot grow.
        for (int i = 0; i < 300; ++i)
            many << file("m.txt", "x");
        NoRoomToGrow noRoom;
        // While noRoom is alive the lister must give up partway: it returns OutOfMemory, requests
        // a stop, shows an Error box and lists fewer than 300 members.
        QCOMPARE(list(sevenZipOf(many)), ExtractResult::OutOfMemory);
        QVERIFY(stop.requested());
        QCOMPARE(noRoom.host.messages.last().title, QStringLiteral("Error"));
        QCOMPARE(noRoom.lastBox(), QStringLiteral("Out of memory in 7zipadd"));
        QVERIFY(members().size() < 300);
    }

    // Archives written by 7-Zip, solid and not, checked against 7z l -slt and bsdtar -tvf.
    void toolMadeArchives_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::newRow("solid") << QStringLiteral("-ms=on");
        QTest::newRow("not solid") << QStringLiteral("-ms=off");
        QTest::newRow("stored") << QStringLiteral("-mx=0");
    }
    void toolMadeArchives()
    {
        QFETCH(QString, switches);
        // The test is skipped, not failed, when either tool is missing.
        if (!haveTools({"7z", "bsdtar"}))
            QSKIP("7z or bsdtar is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto run = [&folder](const QString &line) {
            return QString::fromUtf8(shellOutput(folder.path(), line));
        };
        // The command builds a tree: a.txt of five bytes with a fixed time, an empty file, and
        // 70000 zero bytes under a Unicode name in a nested folder. The chain echoes made only if
        // every step succeeds, so empty output means failure.
        QVERIFY(!run(QStringLiteral("mkdir -p in/sub/deeper && printf hello > in/a.txt && : > in/empty"
                                    " && head -c 70000 /dev/zero > 'in/sub/ünï ☃.bin'"
                                    " && touch -d '2020-02-29 23:59:58' in/a.txt && cd in && 7z a -bd ")
                     + switches + QStringLiteral(" ../x.7z . >/dev/null && echo made"))
                     .isEmpty());

        // 7z l -slt: blocks of "Key = value" lines, one block per entry.
        QStringList expected;
        QList<QDateTime> stamps;
        const QString listing = run(QStringLiteral("7z l -slt x.7z"));
        // Parsing starts at the first dashes line, which skips the archive's own properties. Entry
        // blocks are separated by blank lines.
        for (const QString &block : listing.mid(listing.indexOf(QLatin1String("----------"))).split(QStringLiteral("\n\n"))) {
            QMap<QString, QString> fields;
            for (const QString &line : block.split(QLatin1Char('\n')))
                if (line.contains(QLatin1String(" = ")))
                    fields[line.section(QLatin1String(" = "), 0, 0)] = line.section(QLatin1String(" = "), 1);
            // Blocks without a Path and directories, whose Attributes start with D, are skipped.
            if (!fields.contains(QStringLiteral("Path")) || fields[QStringLiteral("Attributes")].startsWith(QLatin1Char('D')))
                continue;
            expected << fields[QStringLiteral("Path")] + QLatin1Char(' ') + fields[QStringLiteral("Size")];
            // Modified is cut to 23 characters, which keeps the time to millisecond precision.
            stamps << QDateTime::fromString(fields[QStringLiteral("Modified")].left(23),
                                            QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        }
        // Only three files are expected: a.txt, empty and the binary file.
        QCOMPARE(expected.size(), 3);

        // bsdtar -tvf: the same files with the same sizes.
        QStringList byBsdtar;
        // "-rw-r--r--  0 0 0 size month day time-or-year name"; bsdtar needs a UTF-8 locale for the names.
        const QRegularExpression fileLine(QStringLiteral("^-\\S+\\s+\\d+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+\\S+\\s+\\d+\\s+\\S+\\s(.*)$"));
        // bsdtar runs under LC_ALL=C.UTF-8 so that it prints the Unicode name.
        for (const QString &line : run(QStringLiteral("LC_ALL=C.UTF-8 bsdtar -tvf x.7z")).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = fileLine.match(line);
            if (match.hasMatch())
                byBsdtar << match.captured(2) + QLatin1Char(' ') + match.captured(1);
        }
        // bsdtar must list the same names and sizes in the same order as 7z.
        QCOMPARE(byBsdtar, expected);

        QFile archiveFile(folder.filePath(QStringLiteral("x.7z")));
        QVERIFY(archiveFile.open(QIODevice::ReadOnly));
        // Paths are kept so that member names compare with the Path fields from 7z.
        settings.memberPaths = true;
        QCOMPARE(list(archiveFile.readAll()), ExtractResult::Done);
        QCOMPARE(members(), expected);
        // The stamps are matched by position, because member records follow the archive's record
        // in listing order.
        for (int i = 0; i < stamps.size(); ++i) {
            const FileRecord &record = catalogue.fileRecords[archive + 1 + quint32(i)];
            QCOMPARE(QDateTime(record.date, QTime::fromMSecsSinceStartOfDay(record.time)), stamps[i]);
        }
        // Archives made by 7-Zip must list without printing any lines.
        QCOMPARE(lines, QStringList());
    }
};

QTEST_GUILESS_MAIN(SevenZipTest)
#include "tst_sevenZip.moc"
