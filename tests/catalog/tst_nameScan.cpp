// The name scan of name queries: its kernels agree, and a query that scans
// the packed names keeps exactly the records that testing every record keeps.

#include "catalog/catalogFile/catalogFile.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/asciiRunScan.h"
#include "catalog/queries/nameScan.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"
#include "scriptedHost.h"

#include <QtTest>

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
void buildRandomCatalogue(quint32 seed)
{
    using namespace catalogBuilder;
    std::mt19937 random(seed);
    start(8000, 40, 8);
    for (int volume = 0; volume < 4; ++volume) {
        beginVolume(QStringLiteral("V%1").arg(volume));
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
    void blocksOutOfOrderAreTestedOneByOne();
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

// Over random bytes, from every start, each kernel finds what the plain one finds.
void TestNameScan::kernelsAgree()
{
    std::mt19937 random(5);
    const char alphabet[] = "aAbBcC1x@`\xc3\xa9\xe2";
    for (const char *run : {"a", "abc", "b1", "@x", "cab1xabc"}) {
        std::bitset<256> stops;
        stops.set(0xE2);
        for (const bool withStops : {false, true}) {
            const std::bitset<256> used = withStops ? stops : std::bitset<256>();
            const AsciiRunScan plain(run, used, AsciiRunScan::Kernel::Plain);
            for (int round = 0; round < 200; ++round) {
                QByteArray bytes;
                const int length = int(random() % 150);
                for (int i = 0; i < length; ++i)
                    bytes += alphabet[random() % (sizeof alphabet - 1)];
                const char *end = bytes.constData() + bytes.size();
                for (const AsciiRunScan::Kernel kernel : AsciiRunScan::kernels()) {
                    const AsciiRunScan scan(run, used, kernel);
                    for (const char *from = bytes.constData(); from <= end; ++from)
                        QCOMPARE(scan.next(from, end) - bytes.constData(), plain.next(from, end) - bytes.constData());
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
            // Ranges cut anywhere, as the workers get them.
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
}

// A name or a comment changed after the records were written leaves its
// record's block behind the others: no scan then, and the same records kept;
// the order is looked at once, not again by every later query.
void TestNameScan::blocksOutOfOrderAreTestedOneByOne()
{
    buildRandomCatalogue(4);
    const QueryProgram program = nameProgram(QStringLiteral("*abc*"), FileNameCode, 0, false);
    QVERIFY(NameScan::forQuery(catalogue, program).has_value());
    for (const bool comment : {true, false}) {
        FileRecord &record = catalogue.fileRecords[10];
        if (comment)
            setRecordTexts(record, QStringLiteral("abc"));
        else
            catalogue.texts.setName(record, QStringLiteral("xABCx"));
        QVERIFY(!NameScan::forQuery(catalogue, program).has_value());
        QVERIFY(catalogue.knownBlockOrder() == false);
        const std::vector<quint32> expected = testedOneByOne(program);
        Max_threads = 8;
        runQuery(catalogue, program);
        QCOMPARE(selected(), expected);
    }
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
        QVERIFY(catalogue.knownBlockOrder() == true);
        const std::vector<quint32> expected = testedOneByOne(program);
        Max_threads = 8;
        runQuery(catalogue, program);
        QCOMPARE(selected(), expected);
        catalogue.noteRecordsChanged();
        QVERIFY(!catalogue.knownBlockOrder());
        QVERIFY(blocksInRecordOrder(catalogue));
    }
    host->answers.enqueue(0); // merge
    QVERIFY(readCatalog(catalogue, nullptr, path));
    QVERIFY(!catalogue.knownBlockOrder());
}

QTEST_GUILESS_MAIN(TestNameScan)
#include "tst_nameScan.moc"
