// The name scan of name queries: its kernels agree, and a query that scans
// the packed names keeps exactly the records that testing every record keeps,
// also after edits, merges, re-indexing and volume removals have put some
// records' texts out of record order.

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/commentCopy/commentCopy.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/asciiRunScan.h"
#include "catalog/queries/nameScan.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/threadBudget.h"
#include "catalogBuilder.h"
#include "scriptedHost.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>

namespace {

// Pieces of names: both cases, accents precomposed and combining, full-width
// letters, characters that fold to ASCII (Kelvin sign, long s), a sharp s and
// a ligature, digits and signs.
const QStringList namePieces = {
    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("B"),
    QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("k"), QStringLiteral("s"),
    QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("aBc"), QStringLiteral("."), QStringLiteral("-"),
    QStringLiteral("0"), QStringLiteral("7"), utf8("é"), utf8("É"), utf8("ｂ"), utf8("Ａ"), QString(QChar(0x0301)),
    QString(QChar(0x212A)), QString(QChar(0x017F)), utf8("ß"), utf8("\xef\xac\x81"), utf8("İ"), utf8("文")};

QString randomName(std::mt19937 &random)
{
    QString name;
    const int pieces = int(random() % 9);
    for (int i = 0; i < pieces; ++i)
        name += namePieces[int(random() % quint32(namePieces.size()))];
    return name;
}

// Random names in several volumes and directories, some with a comment that
// holds a run the patterns look for; now and then the texts move on to a new
// chunk, so that names lie at the start and the end of chunks. One name is
// long enough to carry its length before it.
void buildRandomCatalogue(quint32 seed, const QString &volumeName = QStringLiteral("V%1"))
{
    using namespace catalogBuilder;
    std::mt19937 random(seed);
    start(8000, 40, 8);
    for (int volume = 0; volume < 4; ++volume) {
        beginVolume(volumeName.arg(volume));
        const quint32 directory = addDirectory(QStringLiteral("d%1").arg(volume));
        for (int i = 0; i < 1500; ++i) {
            if (i % 700 == 699)
                catalogue.texts.reserve(quint64(17) << 20);
            const QString name = volume == 2 && i == 5 ? QString(70000, QLatin1Char('q')) + QStringLiteral("abc")
                                                       : randomName(random);
            const quint32 record = addFile(name, i % 3 ? directory : 0, random() % 100);
            if (random() % 10 == 0)
                setRecordTexts(catalogue.fileRecords[record], QStringLiteral("abc x1b 0x7"), randomName(random));
        }
        endVolume();
    }
}

// The records the program keeps, each record tested on its own.
std::vector<quint32> testedOneByOne(const QueryProgram &program)
{
    QueryMatcher matcher(catalogue, program);
    std::vector<quint32> kept;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        if (matcher.matches(i))
            kept.push_back(i);
    }
    return kept;
}

std::vector<quint32> selected()
{
    return {catalogue.selectionList.begin(), catalogue.selectionList.begin() + catalogue.selectionCount};
}

// Every third record selected and marked, as a query of another mode finds them.
void selectEveryThird()
{
    catalogue.selectionCount = 0;
    for (quint32 i = 0; i < catalogue.fileRecordCount; i += 3)
        catalogue.selectionList[catalogue.selectionCount++] = i;
    catalogue.markSelection();
}

// The records whose block lies after the block of a later record, walked
// one by one from the last.
std::vector<quint32> outOfOrderOneByOne()
{
    std::vector<quint32> apart;
    quint64 lowest = ~quint64(0);
    for (quint32 i = catalogue.fileRecordCount; i-- > 0;) {
        const quint64 place = TextStore::placeOf(catalogue.fileRecords[i].texts);
        if (place != 0 && place >= lowest)
            apart.insert(apart.begin(), i);
        else if (place != 0)
            lowest = place;
    }
    return apart;
}

std::vector<quint32> recordsOf(const OutOfOrderRecords &apart)
{
    std::vector<quint32> records;
    for (const RecordRun &run : apart.runs()) {
        for (quint32 i = run.first; i < run.end; ++i) {
            records.push_back(i);
            if (!apart.contains(i))
                return {};
        }
    }
    return records;
}

// Edits random records as a user would: mostly a comment, some holding the
// run the patterns look for, now and then (with `names`) the name.
void editRandomRecords(std::mt19937 &random, int edits, bool names = true)
{
    for (int i = 0; i < edits; ++i) {
        FileRecord &record = catalogue.fileRecords[random() % catalogue.fileRecordCount];
        if (names && random() % 4 == 0)
            catalogue.texts.setName(record, randomName(random));
        else
            storeText(catalogue, record, commentText,
                      (random() % 2 ? QStringLiteral("abc ") : QString()) + randomName(random));
    }
}

// Indexes volume `old` again as a new volume of the same name, its files in
// one directory of the same name, copies its texts over and removes it, as
// replacing a volume with its comments copied does.
void reindexWithCommentsCopied(quint32 old)
{
    using namespace catalogBuilder;
    const quint32 newFirst = catalogue.fileRecordCount;
    const VolumeRecord volume = catalogue.volumeRecords[old];
    std::vector<std::pair<QString, quint32>> files;
    QString directory;
    for (quint32 i = volume.firstFile; i < newFirst && catalogue.fileRecords[i].volume == old; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (!record.isPlaceholder() && !record.isArchiveMember())
            files.emplace_back(catalogue.texts.name(record), record.subdir);
        if (record.subdir != 0 && !record.isArchiveMember())
            directory = catalogue.subdirPathOf(record.subdir);
    }
    beginVolume(volume.name);
    const quint32 subdir = addDirectory(directory);
    for (const auto &[name, oldSubdir] : files)
        addFile(name, oldSubdir == 0 ? 0 : subdir);
    endVolume();
    QVERIFY(copyComments(catalogue, old, newFirst));
    removeVolumeAt(catalogue, old);
}

// Random records edited, then another catalogue merged, with volumes of
// their own or of the same names (which the merge then purges).
void mergeAfterEdits(ScriptedHost &host, std::mt19937 &random, const QString &volumeName)
{
    const QTemporaryDir folder;
    buildRandomCatalogue(random(), volumeName);
    const QString path = catalogBuilder::saveAndClear(folder.filePath(QStringLiteral("merged.dir")));
    QVERIFY(!path.isEmpty());
    buildRandomCatalogue(random());
    editRandomRecords(random, 100);
    host.answers.enqueue(0); // merge
    QVERIFY(readCatalog(catalogue, nullptr, path));
    editRandomRecords(random, 50);
}

// A program of one name code, after a minimum size when `sizeFirst`, in a selection mode.
QueryProgram nameProgram(const QString &pattern, int code, int mode, bool sizeFirst)
{
    QueryProgram program;
    program.fileNamePattern = pattern;
    program.minSize = 20;
    if (sizeFirst)
        program.append(MinSizeCode);
    program.append(code);
    if (mode != 0)
        program.append(mode);
    return program;
}

// With every third record selected and marked: the program run on one
// thread and several, and its scan (when `scans`, else none) with every kernel
// over ranges cut anywhere, as the workers get them, keep what testing every
// record keeps.
void compareWithTesting(const QueryProgram &program, bool scans)
{
    selectEveryThird();
    const std::vector<quint32> expected = testedOneByOne(program);
    for (const int threads : {1, 3, 8}) {
        Max_threads = threads;
        selectEveryThird();
        runQuery(catalogue, program);
        QCOMPARE(selected(), expected);
    }
    for (const AsciiRunScan::Kernel kernel : AsciiRunScan::kernels()) {
        const std::optional<NameScan> scan = NameScan::forQuery(catalogue, program, kernel);
        QCOMPARE(scan.has_value(), scans);
        if (!scan)
            continue;
        std::vector<quint32> joined;
        for (const RecordRange &range : queryRanges(catalogue.fileRecordCount, 7)) {
            QueryMatcher matcher(catalogue, program);
            std::vector<quint32> kept(range.end - range.first);
            kept.resize(scan->keptInRange(range, matcher, kept.data()));
            joined.insert(joined.end(), kept.begin(), kept.end());
        }
        QCOMPARE(joined, expected);
    }
}

} // namespace

class TestNameScan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void kernelsAgree();
    void scanKeepsWhatTestingKeeps_data();
    void scanKeepsWhatTestingKeeps();
    void scanKeepsWhatTestingKeepsAfterChanges_data();
    void scanKeepsWhatTestingKeepsAfterChanges();
    void editedRecordsAreTestedOneByOne();
    void outOfOrderRecordsAcrossSlices();
    void recordsTakenInJoinRuns();
    void loadedBlocksAreKnownInOrder();

private:
    std::unique_ptr<ScriptedHost> host;
};

void TestNameScan::init()
{
    host = std::make_unique<ScriptedHost>();
    catalogBuilder::resetWithSmallCapacities();
}

void TestNameScan::cleanup()
{
    clearDatabase(catalogue);
    host.reset();
}

// The first place in [from, end) where the run lies, its letters in either
// case, or a stop byte lies; byte by byte.
qint64 firstPlace(const QByteArray &bytes, qint64 from, const QByteArray &run, const std::bitset<256> &stops)
{
    for (qint64 at = from; at < bytes.size(); ++at) {
        if (stops[uchar(bytes[int(at)])])
            return at;
        if (bytes.mid(int(at), run.size()).toLower() == run && uchar(bytes[int(at)]) < 0x80)
            return at;
    }
    return bytes.size();
}

// Over random bytes, from every start, each kernel finds what a search byte
// by byte finds; so does the test of texts as short as names, from every
// start to every end up to 40 bytes on.
void TestNameScan::kernelsAgree()
{
    std::mt19937 random(5);
    const char alphabet[] = "aAbBcC1x@`\xc3\xa9\xe2";
    for (const char *run : {"a", "abc", "b1", "@x", "cab1xabc"}) {
        std::bitset<256> stops;
        stops.set(0xE2);
        for (const bool withStops : {false, true}) {
            const std::bitset<256> used = withStops ? stops : std::bitset<256>();
            for (int round = 0; round < 200; ++round) {
                QByteArray bytes;
                const int length = int(random() % 150);
                for (int i = 0; i < length; ++i)
                    bytes += alphabet[random() % (sizeof alphabet - 1)];
                const char *end = bytes.constData() + bytes.size();
                std::vector<qint64> expected;
                // From each start, the first place of the run alone and of a stop alone.
                std::vector<qint64> runFrom;
                std::vector<qint64> stopFrom(size_t(bytes.size()) + 1, bytes.size());
                for (qint64 from = bytes.size(); from-- > 0;)
                    stopFrom[size_t(from)] = used[uchar(bytes[int(from)])] ? from : stopFrom[size_t(from) + 1];
                for (qint64 from = 0; from <= bytes.size(); ++from) {
                    expected.push_back(firstPlace(bytes, from, run, used));
                    runFrom.push_back(firstPlace(bytes, from, run, {}));
                }
                const qint64 last = qint64(strlen(run)) - 1;
                for (const AsciiRunScan::Kernel kernel : AsciiRunScan::kernels()) {
                    const AsciiRunScan scan(run, used, kernel);
                    for (qint64 from = 0; from <= bytes.size(); ++from) {
                        QCOMPARE(scan.next(bytes.constData() + from, end) - bytes.constData(), expected[size_t(from)]);
                        for (qint64 to = from; to <= std::min<qint64>(bytes.size(), from + 40); ++to) {
                            const bool found = stopFrom[size_t(from)] < to || runFrom[size_t(from)] + last < to;
                            QCOMPARE(scan.holds(bytes.constData() + from, bytes.constData() + to), found);
                        }
                    }
                }
            }
        }
    }
}

void TestNameScan::scanKeepsWhatTestingKeeps_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sizeFirst");
    QTest::addColumn<bool>("scans"); // whether the scan can tell the records to test
    const auto row = [](const QString &pattern, int code, int mode, bool sizeFirst, bool scans) {
        const QString name = QStringLiteral("%1 code %2 mode %3%4")
                                 .arg(pattern)
                                 .arg(code)
                                 .arg(mode)
                                 .arg(sizeFirst ? QStringLiteral(", size first") : QString());
        QTest::newRow(name.toUtf8().constData()) << pattern << code << mode << sizeFirst << scans;
    };
    for (const char *pattern : {"*abc*", "*x?b*", "*[0-9]x[0-9]*", "*k*", "*ss*", "abc*", "*.b", "*a*c*"}) {
        row(QString::fromLatin1(pattern), FileNameCode, 0, false, true);
        row(QString::fromLatin1(pattern), FoldedFileNameCode, 0, false, true);
    }
    row(QStringLiteral("*fi*"), FoldedFileNameCode, 0, false, true);
    row(utf8("*ébc*"), FileNameCode, 0, false, true);
    row(utf8("*É*"), FileNameCode, 0, false, false);
    row(QStringLiteral("*"), FileNameCode, 0, false, false);
    row(QStringLiteral("*[a"), FileNameCode, 0, false, false);
    row(QStringLiteral("*abc*"), FileNameCode, PickFromSelectionCode, false, true);
    row(QStringLiteral("*abc*"), FileNameCode, 0, true, true);
    row(QStringLiteral("*abc*"), FileNameCode, AddToSelectionCode, false, false);
    row(QStringLiteral("*abc*"), FileNameCode, ExcludeFromSelectionCode, false, false);
}

// On one thread and on several, and with every kernel, over random catalogues.
void TestNameScan::scanKeepsWhatTestingKeeps()
{
    QFETCH(QString, pattern);
    QFETCH(int, code);
    QFETCH(int, mode);
    QFETCH(bool, sizeFirst);
    QFETCH(bool, scans);
    const QueryProgram program = nameProgram(pattern, code, mode, sizeFirst);
    for (const quint32 seed : {1u, 2u, 3u}) {
        buildRandomCatalogue(seed);
        compareWithTesting(program, scans);
    }
}

void TestNameScan::scanKeepsWhatTestingKeepsAfterChanges_data()
{
    QTest::addColumn<QString>("changes");
    for (const char *changes : {"edits", "merge", "merge with purge", "re-index", "removal", "all"})
        QTest::newRow(changes) << QString::fromLatin1(changes);
}

// After each kind of change, and after all of them in turn: the records out
// of order are those whose block lies after a later one, the scan still runs,
// and on one thread and several, with every kernel, it keeps what testing
// every record keeps.
void TestNameScan::scanKeepsWhatTestingKeepsAfterChanges()
{
    QFETCH(QString, changes);
    const bool all = changes == QLatin1String("all");
    for (const quint32 seed : {21u, 22u}) {
        std::mt19937 random(seed);
        if (changes.startsWith(QLatin1String("merge")) || all)
            mergeAfterEdits(*host, random, changes == QLatin1String("merge") ? QStringLiteral("W%1") : QStringLiteral("V%1"));
        else
            buildRandomCatalogue(random());
        // Comments edited once the order is known keep it known.
        const bool keptKnown = changes == QLatin1String("edits");
        if (keptKnown) {
            editRandomRecords(random, 100);
            outOfOrderRecords(catalogue);
            editRandomRecords(random, 300, false);
        } else if (all) {
            editRandomRecords(random, 300);
        }
        if (changes == QLatin1String("re-index") || all) {
            editRandomRecords(random, 40);
            reindexWithCommentsCopied(1);
        }
        if (changes == QLatin1String("removal") || all) {
            editRandomRecords(random, 200);
            // Volume 2 holds most of the texts: taking it away compacts them in record order.
            removeVolumeAt(catalogue, all ? 2 : 1);
            if (all)
                editRandomRecords(random, 30);
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(catalogue.knownBlockOrder() != nullptr, keptKnown);
        const OutOfOrderRecords &apart = outOfOrderRecords(catalogue);
        QVERIFY(apart.isTracked());
        QVERIFY(!apart.runs().empty());
        // An edited record whose block has no later one beside it is taken in too.
        const std::vector<quint32> records = recordsOf(apart);
        const std::vector<quint32> byDefinition = outOfOrderOneByOne();
        if (keptKnown)
            QVERIFY(std::includes(records.begin(), records.end(), byDefinition.begin(), byDefinition.end()));
        else
            QCOMPARE(records, byDefinition);
        for (const char *pattern : {"*abc*", "*x?b*", "*k*", "abc*"}) {
            for (const int code : {int(FileNameCode), int(FoldedFileNameCode)}) {
                compareWithTesting(nameProgram(QString::fromLatin1(pattern), code, 0, false), true);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

// A name or a comment changed after the records were written leaves its
// record's block behind the others: the scan tests that record in full and
// keeps the same records; what is out of order is looked at once, not again
// by every later query. Past an eighth of the records, no scan.
void TestNameScan::editedRecordsAreTestedOneByOne()
{
    buildRandomCatalogue(4);
    const QueryProgram program = nameProgram(QStringLiteral("*abc*"), FileNameCode, 0, false);
    QVERIFY(NameScan::forQuery(catalogue, program).has_value());
    QVERIFY(recordsOf(*catalogue.knownBlockOrder()).empty());
    for (const bool comment : {true, false}) {
        FileRecord &record = catalogue.fileRecords[10];
        if (comment) {
            storeText(catalogue, record, commentText, QStringLiteral("abc"));
            QVERIFY(catalogue.knownBlockOrder());
        } else {
            catalogue.texts.setName(record, QStringLiteral("xABCx"));
            QVERIFY(!catalogue.knownBlockOrder());
        }
        QVERIFY(NameScan::forQuery(catalogue, program).has_value());
        QCOMPARE(recordsOf(*catalogue.knownBlockOrder()), std::vector<quint32>{10});
        const std::vector<quint32> expected = testedOneByOne(program);
        QVERIFY(comment || std::count(expected.begin(), expected.end(), 10u) == 1);
        Max_threads = 8;
        runQuery(catalogue, program);
        QCOMPARE(selected(), expected);
    }
    for (const bool comments : {true, false}) {
        buildRandomCatalogue(4);
        outOfOrderRecords(catalogue);
        for (quint32 i = 0; i < catalogue.fileRecordCount / 8 + 10; ++i) {
            FileRecord &record = catalogue.fileRecords[i * 7 % catalogue.fileRecordCount];
            if (comments)
                storeText(catalogue, record, commentText, QStringLiteral("abc"));
            else
                catalogue.texts.setName(record, QStringLiteral("abc"));
        }
        QVERIFY(!NameScan::forQuery(catalogue, program).has_value());
        QVERIFY(!catalogue.knownBlockOrder()->isTracked());
        runQuery(catalogue, program);
        QCOMPARE(selected(), testedOneByOne(program));
    }
}

// Records taken in one by one join the runs beside them, whatever their order.
void TestNameScan::recordsTakenInJoinRuns()
{
    OutOfOrderRecords apart;
    for (const quint32 record : {50u, 52u, 10u, 51u, 9u, 11u, 53u, 52u, 30u, 0u, 99u})
        QVERIFY(apart.add(record, 100));
    QCOMPARE(recordsOf(apart), (std::vector<quint32>{0, 9, 10, 11, 30, 50, 51, 52, 53, 99}));
    QCOMPARE(apart.runs().size(), size_t(5));
    QCOMPARE(apart.size(), quint64(10));
    QVERIFY(!apart.contains(8) && !apart.contains(12) && !apart.contains(98));
    QCOMPARE(apart.runOf(51).first, 50u);
    QVERIFY(apart.add(1, 100));
    QVERIFY(apart.add(2, 100));
    QVERIFY(apart.isTracked());
    // An eighth of the records at most.
    QVERIFY(apart.add(3, 100));
    QVERIFY(!apart.isTracked());
    QVERIFY(apart.runs().empty());
}

// Found in slices on several threads, the records out of order are those
// found one by one, wherever the edits fall: the first and last records,
// either side of where the slices meet, runs of neighbours.
void TestNameScan::outOfOrderRecordsAcrossSlices()
{
    using namespace catalogBuilder;
    constexpr quint32 files = 300000;
    start(files + 100, 10, 2);
    beginVolume(QStringLiteral("V"));
    for (quint32 i = 0; i < files; ++i)
        addFile(QStringLiteral("n%1").arg(i % 1000));
    endVolume();
    const quint32 count = catalogue.fileRecordCount;
    std::vector<quint32> edited{0, 1, count - 2, count - 1};
    for (const int threads : {3, 8}) {
        // Slices of at least 65,536 records, as the scan cuts them.
        const quint32 length = quint32(sliceLength(count, 1u << 16, threads));
        for (quint32 end = length; end < count; end += length)
            edited.insert(edited.end(), {end - 1, end});
    }
    for (quint32 i = 100000; i < 100040; ++i)
        edited.push_back(i);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i)
        edited.push_back(random() % count);
    for (const quint32 record : edited)
        storeText(catalogue, catalogue.fileRecords[record], commentText, QStringLiteral("abc"));
    for (const int threads : {1, 3, 8}) {
        Max_threads = threads;
        catalogue.noteRecordsChanged();
        QCOMPARE(recordsOf(outOfOrderRecords(catalogue)), outOfOrderOneByOne());
    }
    const QueryProgram program = nameProgram(QStringLiteral("*n99*"), FileNameCode, 0, false);
    runQuery(catalogue, program);
    QCOMPARE(selected(), testedOneByOne(program));
}

// A load into an empty catalogue writes the blocks in record order and says
// so, whether its entries are shared out in many parts or read in one; what
// it says holds when looked at afresh. A merge says nothing: the first scan looks.
void TestNameScan::loadedBlocksAreKnownInOrder()
{
    const QTemporaryDir folder;
    buildRandomCatalogue(5);
    // A comment changed after the names were written: its block lies behind.
    setRecordTexts(catalogue.fileRecords[10], QStringLiteral("abc"));
    QVERIFY(!catalogue.knownBlockOrder());
    const QString path = catalogBuilder::saveAndClear(folder.filePath(QStringLiteral("scan.dir")));
    QVERIFY(!path.isEmpty());
    const QueryProgram program = nameProgram(QStringLiteral("*abc*"), FileNameCode, 0, false);
    for (const quint32 partBytes : {1u << 19, 256u, ~0u}) {
        clearDatabase(catalogue);
        QVERIFY(readCatalog(catalogue, nullptr, path, {}, LoadPartSizes{partBytes, partBytes}));
        QVERIFY(catalogue.knownBlockOrder());
        QVERIFY(catalogue.knownBlockOrder()->runs().empty());
        const std::vector<quint32> expected = testedOneByOne(program);
        Max_threads = 8;
        runQuery(catalogue, program);
        QCOMPARE(selected(), expected);
        catalogue.noteRecordsChanged();
        QVERIFY(!catalogue.knownBlockOrder());
        QVERIFY(outOfOrderRecords(catalogue).runs().empty());
    }
    host->answers.enqueue(0); // merge
    QVERIFY(readCatalog(catalogue, nullptr, path));
    QVERIFY(!catalogue.knownBlockOrder());
}

QTEST_GUILESS_MAIN(TestNameScan)
#include "tst_nameScan.moc"
