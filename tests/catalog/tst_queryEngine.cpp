// Queries: the file-type table, the query program and its predicate, the
// selection modes, and the driver that shares a query out over threads.

#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/queryDriver.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/numericLabel.h"
#include "catalog/threads/threadBudget.h"
#include "catalogBuilder.h"
#include "generatedCatalogue.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <set>

// Registers FileTypeId with Qt's meta-type system so a list of them can be a test data column.
Q_DECLARE_METATYPE(FileTypeId)

namespace {

// Sets a record's text and the flag bit that goes with it, so fixture records carry both, as
// loaded records do.
void setText(quint32 index, RecordText field, FileRecord::Flag flag, const QString &text)
{
    catalogue.texts.setText(catalogue.fileRecords[index], field, text);
    catalogue.fileRecords[index].flags |= flag;
}

// Three volumes; the comments give the record numbers.
void buildQueryFixture()
{
    using namespace catalogBuilder;
    // start() begins an empty catalogue; records are numbered in the order added, as the trailing
    // comments give.
    start();
    // Numeric label 12, from the first run of digits; this volume's placeholder holds the comment
    // below.
    quint32 volume = beginVolume(QStringLiteral("Disk 12a")); // 0 <v0>
    // A volume's firstFile is its placeholder record.
    setText(catalogue.volumeRecords[volume].firstFile, RecordText::comment, FileRecord::hasComment, utf8("première"));
    const quint32 cafe = addDirectory(utf8("Café")); // 1 <Café>
    setText(addFile(utf8("Résumé.txt"), cafe), RecordText::comment, FileRecord::hasComment,
            QStringLiteral("CV"));                            // 2
    addFile(utf8("\xef\xac\x81nal.doc"), cafe, 2000);         // 3, starts with the ligature fi
    setText(addFile(utf8("Straße.pdf"), cafe, 3000), RecordText::category, FileRecord::hasCategory,
            utf8("Études"));                                  // 4
    // In the root with size 50; its category tax is the only non-name text in the fixture holding
    // an x.
    setText(addFile(QStringLiteral("notes.md"), 0, 50), RecordText::category, FileRecord::hasCategory,
            QStringLiteral("tax"));                           // 5
    // Files added without a size get 100, as the 15=100|16=100 row shows.
    const quint32 bundle = addFile(QStringLiteral("bundle.zip"), cafe, 5000); // 6
    setText(bundle, RecordText::comment, FileRecord::hasComment, QStringLiteral("zip comment"));
    // Members come right after their archive: 7 and 8 follow bundle.zip at 6, and their names
    // carry a path.
    addMember(QStringLiteral("inner/readme.txt"), bundle);    // 7
    setText(addMember(QStringLiteral("inner/photo.JPG"), bundle), RecordText::extraInfo,
            FileRecord::hasExtraInfo, QStringLiteral("Canon 350D")); // 8
    // Followed by a member, which the self-extracting code 29 looks for; lonely.exe below has
    // none.
    const quint32 setup = addFile(QStringLiteral("SETUP.EXE"), 0, 7000); // 9
    addMember(QStringLiteral("setup.ini"), setup);            // 10
    addFile(QStringLiteral("lonely.exe"), 0, 10);             // 11: no members follow
    // Numbered archive-volume extensions, recognised by the file-type table.
    addFile(QStringLiteral("data.A01"));                      // 12
    addFile(QStringLiteral("data.r17"));                      // 13
    endVolume();

    beginVolume(QStringLiteral("Backup"));                    // 14 <v1>
    const quint32 music = addDirectory(QStringLiteral("music/old")); // 15 <music/old>
    setText(addFile(QStringLiteral("song.MP3"), music), RecordText::extraInfo, FileRecord::hasExtraInfo,
            utf8("Crème brûlée"));                            // 16
    addFile(QStringLiteral("clip.MPEG"), music);              // 17
    addFile(QStringLiteral("font.TTF"));                      // 18
    addFile(QStringLiteral("pic.jpeg"));                      // 19
    addFile(QStringLiteral("scan.TIF"));                      // 20
    addFile(QStringLiteral("scan2.tiff"));                    // 21
    addFile(QStringLiteral("ZIP"));                           // 22: no dot
    // The other files fall on 2019-05-06, where the 13 and 14 rows split them; movie.mkv alone is
    // later.
    catalogue.fileRecords[addFile(QStringLiteral("movie.mkv"))].date = QDate(2021, 3, 4); // 23
    endVolume();

    // Eleven digits exceed the int range, so this volume's numeric label is 0.
    beginVolume(utf8("Ärchiv 12345678901"));                  // 24 <v2>
    // Size 0, 1999-12-31 and no time: the smallest and earliest file, and of a graphics type.
    const quint32 old = addFile(QStringLiteral("old.bmp"), 0, 0); // 25
    catalogue.fileRecords[old].date = QDate(1999, 12, 31);
    catalogue.fileRecords[old].time = -1;
    addFile(QStringLiteral("tool.exe"));                      // 26: the last record
    endVolume();
}

// Names a record as the tests print it: the name for files and members, <vN> for a volume
// placeholder, <path> for a directory placeholder.
QString label(quint32 index)
{
    const FileRecord &record = catalogue.fileRecords[index];
    if (!record.isPlaceholder())
        return catalogue.texts.name(record);
    if (record.subdir == 0)
        return QStringLiteral("<v%1>").arg(record.volume);
    return QLatin1Char('<') + catalogue.subdirPathOf(record.subdir) + QLatin1Char('>');
}

QStringList labels(const std::vector<quint32> &records)
{
    QStringList out;
    for (quint32 index : records)
        out << label(index);
    return out;
}

// Only the first selectionCount entries are meaningful.
std::vector<quint32> currentSelection()
{
    return std::vector<quint32>(catalogue.selectionList.begin(), catalogue.selectionList.begin() + catalogue.selectionCount);
}

// Records named by a list of labels: "ALL", "@p" (every placeholder), "@n"
// (every record of volume n), or single labels; "ALL - ..." removes the rest.
std::vector<quint32> recordsOf(const QString &description)
{
    // A sorted set, so the result is in record order like the engine's selection and a record
    // named twice counts once.
    std::set<quint32> chosen;
    QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool removing = false;
    if (!words.isEmpty() && words.first() == QStringLiteral("ALL")) {
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
            chosen.insert(i);
        words.removeFirst();
        // ALL - switches the later words from adding to removing.
        if (!words.isEmpty() && words.first() == QStringLiteral("-")) {
            removing = true;
            words.removeFirst();
        }
    }
    for (const QString &word : words) {
        std::set<quint32> named;
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
            const FileRecord &record = catalogue.fileRecords[i];
            // @p also starts with @, but its tail is never a volume number, so the second test
            // never matches it.
            if ((word == QStringLiteral("@p") && record.isPlaceholder())
                || (word.startsWith(QLatin1Char('@')) && word.mid(1) == QString::number(record.volume))
                || label(i) == word)
                named.insert(i);
        }
        // Words are split on spaces, so a label containing one cannot be named; an unmatched word
        // stops the whole run.
        if (named.empty())
            qFatal("no record is called %s", qPrintable(word));
        for (quint32 i : named) {
            if (removing)
                chosen.erase(i);
            else
                chosen.insert(i);
        }
    }
    return std::vector<quint32>(chosen.begin(), chosen.end());
}

// The program under test, built piece by piece.
QueryProgram query;

// Puts the global program back to its default-constructed state: no codes, patterns, bounds or
// hidden placeholders.
void resetProgram()
{
    query = QueryProgram();
}

// Sets the value a code reads.
void setCodeValue(int code, const QString &value)
{
    // A plain code and its folded twin share one pattern field; codes that read no value fall to
    // default and change nothing.
    switch (code) {
    case FileNameCode:
    case FoldedFileNameCode:
        query.fileNamePattern = value;
        break;
    case SubdirCode:
    case FoldedSubdirCode:
        query.subdirPattern = value;
        break;
    case DiskNameCode:
    case FoldedDiskNameCode:
        query.diskPattern = value;
        break;
    case CommentCode:
    case FoldedCommentCode:
        query.commentPattern = value;
        break;
    case CategoryCode:
    case FoldedCategoryCode:
        query.categoryPattern = value;
        break;
    case ExtraInfoCode:
    case FoldedExtraInfoCode:
        query.extraPattern = value;
        break;
    case AnyTextCode:
    case FoldedAnyTextCode:
        query.anyTextPattern = value;
        break;
    case ArchivesByNameCode:
        query.archivePattern = value;
        break;
    case DiskNumberFromCode:
        // Text that is not a number converts to 0.
        query.diskNumberFrom = value.toUInt();
        break;
    case DiskNumberToCode:
        query.diskNumberTo = value.toUInt();
        break;
    case EarliestDateCode:
        // An empty value gives a null date and so an invalid bound, which the 13= row expects to
        // keep every record.
        query.earliest = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(12, 0));
        break;
    case LatestDateCode:
        query.latest = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(12, 0));
        break;
    case MinSizeCode:
        query.minSize = value.toULongLong();
        break;
    case MaxSizeCode:
        // toULongLong takes the full unsigned 64-bit range, so 18446744073709551615 is the largest
        // bound.
        query.maxSize = value.toULongLong();
        break;
    default:
        break;
    }
}

// A program written "code=value|code|...", in evaluation order.
void appendProgram(const QString &program)
{
    // Empty parts are skipped; a part without = gets an empty value, and a non-numeric code
    // converts to 0.
    for (const QString &part : program.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int code = part.section(QLatin1Char('='), 0, 0).toInt();
        // The value is set before the code is appended and codes keep their written order, which
        // the decisive and any-of rules depend on.
        setCodeValue(code, part.section(QLatin1Char('='), 1));
        query.append(code);
    }
}

// Always starts from a fresh program without a mode code, so it is a new query whatever was
// selected; returns the resulting selection.
std::vector<quint32> newQuery(const QString &program)
{
    resetProgram();
    appendProgram(program);
    runQuery(catalogue, query);
    return currentSelection();
}

// selectionList must already hold at least as many entries; callers mark the selection afterwards
// where the query reads it.
void setSelection(const std::vector<quint32> &records)
{
    std::copy(records.begin(), records.end(), catalogue.selectionList.begin());
    catalogue.selectionCount = quint32(records.size());
}

// Keeps the order of the input.
std::vector<quint32> withoutPlaceholders(const std::vector<quint32> &records)
{
    std::vector<quint32> out;
    for (quint32 index : records)
        if (!catalogue.fileRecords[index].isPlaceholder())
            out.push_back(index);
    return out;
}

// The predicate on the calling thread, record by record: the reference for every threaded run.
std::vector<quint32> serialResult()
{
    // The threaded runs compared with this use modes and hidden placeholders, so matches() answers
    // for the whole program, not only its codes.
    QueryMatcher matcher(catalogue, query);
    std::vector<quint32> out;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        if (matcher.matches(i))
            out.push_back(i);
    return out;
}

// Ranges written as "size x count" runs from record 0: "15x63,55".
std::vector<RecordRange> rangesOf(const QString &description)
{
    std::vector<RecordRange> ranges;
    quint32 first = 0;
    // Worked: 15x63,55 gives 63 ranges of 15 (0-15 up to 930-945) then 945-1000; a run without x
    // counts once, and an empty description gives no ranges.
    for (const QString &run : description.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const quint32 size = run.section(QLatin1Char('x'), 0, 0).toUInt();
        const int count = run.contains(QLatin1Char('x')) ? run.section(QLatin1Char('x'), 1).toInt() : 1;
        for (int k = 0; k < count; ++k) {
            ranges.push_back({first, first + size});
            first += size;
        }
    }
    return ranges;
}

// first-end pairs joined by spaces; no ranges give an empty string.
QString describeRanges(const std::vector<RecordRange> &ranges)
{
    QStringList out;
    for (const RecordRange &range : ranges)
        out << QStringLiteral("%1-%2").arg(range.first).arg(range.end);
    return out.join(QLatin1Char(' '));
}

// A random program over the generated catalogue, with a random mode and selection.
class ProgramMaker
{
public:
    // A fixed seed gives the same programs on every run, so a failing round repeats.
    explicit ProgramMaker(quint32 seed)
        : random(seed)
    {
    }

    QString make()
    {
        static const QList<int> codes = {1,  2,  3,  4,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 0,  40};
        QStringList parts;
        // One to four codes, each with a value chosen for its kind.
        const int count = 1 + below(4);
        for (int i = 0; i < count; ++i) {
            const int code = codes[below(codes.size())];
            parts << QString::number(code) + QLatin1Char('=') + valueFor(code);
        }
        return parts.join(QLatin1Char('|'));
    }

    // A number from 0 to count - 1; count must be positive.
    int below(int count) { return int(random() % quint32(count)); }

private:
    QString pick(const QStringList &pool) { return pool[below(pool.size())]; }

    // Values mix matching, non-matching, empty and invalid patterns such as an unclosed set, so
    // threaded and serial runs are compared on each kind.
    QString valueFor(int code)
    {
        switch (code) {
        case FileNameCode:
        case FoldedFileNameCode:
            return pick({QStringLiteral("*.txt"), QStringLiteral("*a*"), QStringLiteral("[a-d]*"),
                         QStringLiteral("inner/*"), QStringLiteral("R?sum*"), QStringLiteral("*9*"), QString(),
                         QStringLiteral("*"), QStringLiteral("[abc"), QStringLiteral("*resume*"),
                         QStringLiteral("*fi*")});
        case SubdirCode:
        case FoldedSubdirCode:
            return pick({QStringLiteral("docs*"), QStringLiteral("*/c*"), QStringLiteral("Root"),
                         QStringLiteral("cafe*"), QStringLiteral("*")});
        case DiskNameCode:
        case FoldedDiskNameCode:
            return pick({QStringLiteral("Disk*"), QStringLiteral("*1*"), QStringLiteral("Backup"),
                         QStringLiteral("archiv*")});
        case CommentCode:
        case CategoryCode:
        case ExtraInfoCode:
        case FoldedCommentCode:
        case FoldedCategoryCode:
        case FoldedExtraInfoCode:
        case AnyTextCode:
        case FoldedAnyTextCode:
            return pick({QString(), QStringLiteral("*"), QStringLiteral("*a*"), QStringLiteral("cv"),
                         QStringLiteral("*premiere*"), QStringLiteral("*x*"), QStringLiteral("*creme*")});
        case ArchivesByNameCode:
            return pick({QStringLiteral("*"), QStringLiteral("s*"), QStringLiteral("[a-m]*")});
        case DiskNumberFromCode:
        case DiskNumberToCode:
            // Disk numbers 0 to 14.
            return QString::number(below(15));
        case EarliestDateCode:
        case LatestDateCode:
            // Dates from 2018-12-31 to 2019-01-11: addDays from -1 to 10.
            return QDate(2019, 1, 1).addDays(below(12) - 1).toString(Qt::ISODate);
        case MinSizeCode:
        case MaxSizeCode:
            // Sizes 0 to 600 in steps of 100.
            return QString::number(below(7) * 100);
        default:
            return QString();
        }
    }

    std::mt19937 random;
};

} // namespace

class TestQueryEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void categoryGroups();
    void extensionPatterns_data();
    void extensionPatterns();
    void fileTypeCategories_data();
    void fileTypeCategories();
    void numericLabels_data();
    void numericLabels();
    void folding_data();
    void folding();
    void compiledPatterns();
    void searchPatterns_data();
    void searchPatterns();
    void textSearchPrograms_data();
    void textSearchPrograms();
    void placeholdersLeaveTheSelection();

    void queryCodes_data();
    void queryCodes();
    void pickedVolumeNames_data();
    void pickedVolumeNames();
    void selectionModes_data();
    void selectionModes();

    void rangeSplit_data();
    void rangeSplit();
    void threadCounts_data();
    void threadCounts();
    void emptyCatalogue();
    void threadedMatchesSerial();
    void workersWithoutMemoryRunSerially();
    void nameQueriesMatchTheirPattern_data();
    void nameQueriesMatchTheirPattern();
    void renamedRecordsAreQueriedByNewName();
    void eachCatalogueQueriesItsOwnNames();
    void namesAllEmpty();
    void foldedNamesFoundOnEveryThread();
    void runsAcrossNamesDoNotCount_data();
    void runsAcrossNamesDoNotCount();

private:
    // Made anew in init so each test starts with no messages; dropped in cleanup.
    std::unique_ptr<ScriptedHost> host;
};

void TestQueryEngine::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Builds the fixture into the global catalogue and insists it is consistent before any test runs
// on it.
void TestQueryEngine::init()
{
    host = std::make_unique<ScriptedHost>();
    catalogBuilder::resetWithSmallCapacities();
    resetProgram();
    buildQueryFixture();
    QCOMPARE(consistencyProblem(), QString());
}

void TestQueryEngine::cleanup()
{
    // Clears a memory override even when a test stopped before removing it, then empties the
    // catalogue.
    setAvailableMemoryOverride(std::nullopt);
    clearDatabase(catalogue);
    host.reset();
}

// Groups follow category order; indexes outside 0 to FileTypeCategoryCount - 1 give an empty
// string.
void TestQueryEngine::categoryGroups()
{
    const QStringList expected = {QStringLiteral("Archives"), QStringLiteral("Graphics"),
                                  QStringLiteral("Selfextracting"), QStringLiteral("Fonts"),
                                  QStringLiteral("Sounds"), QStringLiteral("Videos")};
    for (int category = 0; category < FileTypeCategoryCount; ++category)
        QCOMPARE(fileTypeCategoryGroup(category), expected[category]);
    QCOMPARE(fileTypeCategoryGroup(-1), QString());
    QCOMPARE(fileTypeCategoryGroup(FileTypeCategoryCount), QString());
}

// Numbered volume extensions need exactly two digits after the letter: A01 and R17 match, A1 and
// A001 do not. EXE picks four program types, in table order.
void TestQueryEngine::extensionPatterns_data()
{
    using Types = QList<FileTypeId>;
    QTest::addColumn<QString>("extension");
    QTest::addColumn<Types>("types");
    QTest::newRow("A01") << "A01" << Types{FileTypeId::Arj};
    QTest::newRow("a01") << "a01" << Types{FileTypeId::Arj};
    QTest::newRow("ARJ") << "ARJ" << Types{FileTypeId::Arj};
    QTest::newRow("A1") << "A1" << Types{};
    QTest::newRow("A001") << "A001" << Types{};
    QTest::newRow("R17") << "R17" << Types{FileTypeId::Rar};
    QTest::newRow("r17") << "r17" << Types{FileTypeId::Rar};
    QTest::newRow("JPEG") << "JPEG" << Types{FileTypeId::Jpg};
    QTest::newRow("jpg") << "jpg" << Types{FileTypeId::Jpg};
    QTest::newRow("JPEGS") << "JPEGS" << Types{};
    QTest::newRow("TIF") << "TIF" << Types{FileTypeId::Tif};
    QTest::newRow("tiff") << "tiff" << Types{FileTypeId::Tif};
    QTest::newRow("EXE") << "EXE"
                         << Types{FileTypeId::ArcProgram, FileTypeId::ArjProgram, FileTypeId::LhaProgram,
                                  FileTypeId::ZipProgram};
    QTest::newRow("ZIP") << "ZIP" << Types{FileTypeId::Zip};
    QTest::newRow("XZIP") << "XZIP" << Types{};
    QTest::newRow("7Z") << "7Z" << Types{FileTypeId::SevenZip};
    QTest::newRow("LZH") << "LZH" << Types{FileTypeId::Lha};
    QTest::newRow("LZS") << "LZS" << Types{FileTypeId::Lzs};
    QTest::newRow("PKA") << "PKA" << Types{FileTypeId::Pka};
    QTest::newRow("MPEG") << "MPEG" << Types{FileTypeId::Mpg};
    QTest::newRow("MOV") << "MOV" << Types{FileTypeId::Mov};
    QTest::newRow("OGM") << "OGM" << Types{FileTypeId::Ogm};
    QTest::newRow("FLAC") << "FLAC" << Types{FileTypeId::Flac};
    QTest::newRow("empty") << "" << Types{};
}

// Which types an extension picks, in the order they are offered the file.
void TestQueryEngine::extensionPatterns()
{
    QFETCH(QString, extension);
    QFETCH(QList<FileTypeId>, types);
    QList<FileTypeId> matched;
    // The extension is upper-cased first, so lower-case rows exercise the same patterns; matching
    // ids are collected in table order.
    for (int row = 0; row < fileTypeCount; ++row)
        if (fileTypePattern(row).match(extension.toUpper()).hasMatch())
            matched << fileFormats[row].id;
    QCOMPARE(matched, types);
    // With the default options no self-extracting reader is switched on.
    for (FileTypeId type : types)
        if (fileFormats[int(type)].category == SelfExtractingCategory)
            QCOMPARE(fileFormats[int(type)].defaults, 0);
}

// The expected category is -1 when none should match. Only the text after the last dot counts, and
// a dot in a member's directory path gives no extension.
void TestQueryEngine::fileTypeCategories_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("member");
    QTest::addColumn<int>("category"); // -1: none

    QTest::newRow("A01") << "data.A01" << false << int(ArchiveCategory);
    QTest::newRow("a01 lower case") << "DATA.a01" << false << int(ArchiveCategory);
    QTest::newRow("R17") << "x.R17" << false << int(ArchiveCategory);
    QTest::newRow("r17") << "x.r17" << false << int(ArchiveCategory);
    QTest::newRow("A1") << "x.a1" << false << -1;
    QTest::newRow("JPEG") << "pic.JPEG" << false << int(GraphicsCategory);
    QTest::newRow("jpg") << "pic.jpg" << false << int(GraphicsCategory);
    QTest::newRow("jpe") << "pic.jpe" << false << -1;
    QTest::newRow("TIF") << "scan.TIF" << false << int(GraphicsCategory);
    QTest::newRow("tiff") << "scan.tiff" << false << int(GraphicsCategory);
    QTest::newRow("EXE") << "setup.EXE" << false << int(SelfExtractingCategory);
    QTest::newRow("7z") << "a.7Z" << false << int(ArchiveCategory);
    QTest::newRow("ttf") << "font.ttf" << false << int(FontCategory);
    QTest::newRow("flac") << "song.flac" << false << int(SoundCategory);
    QTest::newRow("mov") << "movie.mov" << false << int(VideoCategory);
    QTest::newRow("two dots") << "a.tar.zip" << false << int(ArchiveCategory);
    QTest::newRow("gz after tar") << "a.zip.gz" << false << -1;
    QTest::newRow("no dot, name of a type") << "ZIP" << false << -1;
    QTest::newRow("trailing dot") << "zip." << false << -1;
    QTest::newRow("dot in a member's path") << "dir.zip/readme" << true << -1;
    QTest::newRow("image member") << "inner/photo.jpg" << true << int(GraphicsCategory);
    QTest::newRow("text member") << "inner/readme.txt" << true << -1;
}

// The record's own extension decides, on every worker's copies.
void TestQueryEngine::fileTypeCategories()
{
    QFETCH(QString, name);
    QFETCH(bool, member);
    QFETCH(int, category);
    using namespace catalogBuilder;
    start();
    beginVolume(QStringLiteral("V"));
    // An archive first, so a member row has a record to belong to.
    const quint32 archive = addFile(QStringLiteral("a.zip"));
    const quint32 record = member ? addMember(name, archive) : addFile(name);
    // Another record with the same extension in another case shares the answer.
    const QString extension = catalogue.texts.extension(catalogue.fileRecords[record]);
    const std::string_view recordName = catalogue.texts.nameUtf8(catalogue.fileRecords[record]);
    const bool hasExtension = recordName.find('.') != std::string_view::npos;
    const quint32 twin = addFile(QStringLiteral("twin.") + extension.toLower());
    endVolume();
    // Built after endVolume, over the finished records.
    QueryMatcher matcher(catalogue, query);
    for (int c = 0; c < FileTypeCategoryCount; ++c) {
        // Each category must match only when it is the expected one; -1 expects none.
        QVERIFY2(matcher.matchesFileTypeCategory(record, c) == (c == category),
                 qPrintable(QStringLiteral("category %1").arg(c)));
        if (hasExtension)
            QCOMPARE(matcher.matchesFileTypeCategory(twin, c), c == category);
    }
}

// The first run of digits is read as an int. A run above 2147483647, such as 2147483648 or eleven
// digits, gives 0; leading zeros are fine as the value is 42.
void TestQueryEngine::numericLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("label");
    QTest::newRow("no digit") << "Backup" << 0;
    QTest::newRow("digits then letter") << "Disk 12a" << 12;
    QTest::newRow("first run only") << "a007b9" << 7;
    QTest::newRow("version") << "v1.2" << 1;
    QTest::newRow("minus is not a sign") << "x-5" << 5;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("one too large") << "2147483648" << 0;
    QTest::newRow("eleven digits") << "Vol 12345678901" << 0;
    QTest::newRow("leading zeros") << "000000000000042" << 42;
    QTest::newRow("empty") << "" << 0;
}

void TestQueryEngine::numericLabels()
{
    QFETCH(QString, text);
    QFETCH(int, label);
    QCOMPARE(numericLabel(text), label);
}

// Folding decomposes characters, drops combining marks and expands sharp s and ligatures; a
// character with no decomposition stays as it is.
void TestQueryEngine::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("accents") << utf8("Résumé") << "Resume";
    QTest::newRow("several marks") << utf8("Crème brûlée") << "Creme brulee";
    QTest::newRow("ligature") << utf8("\xef\xac\x81n") << "fin";
    QTest::newRow("sharp s") << utf8("Straße") << "Strasse";
    QTest::newRow("ring") << utf8("Å") << "A";
    QTest::newRow("compatibility digit") << utf8("①") << "1";
    QTest::newRow("already combining") << utf8("e\xcc\x81") << "e";
    QTest::newRow("no decomposition") << utf8("ø") << utf8("ø");
    QTest::newRow("plain") << "plain/text" << "plain/text";
    QTest::newRow("empty") << "" << "";
}

void TestQueryEngine::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldDiacritics(text), folded);
}

// A matcher compiles the program's patterns and takes every file type's.
void TestQueryEngine::compiledPatterns()
{
    query.fileNamePattern = QStringLiteral("*.txt");
    const QueryMatcher matcher(catalogue, query);
    // The compiled name pattern ignores case: *.txt matches a.TXT.
    QVERIFY(matcher.patterns.name.matches(QStringLiteral("a.TXT")));
    QCOMPARE(int(matcher.patterns.fileTypes.size()), fileTypeCount);
    // One file-type pattern per table row, equal to the table's own.
    for (int row = 0; row < fileTypeCount; ++row)
        QCOMPARE(matcher.patterns.fileTypes[size_t(row)], fileTypePattern(row));
}

// Text with no star or question mark is wrapped in stars; a bracket set alone does not count, and
// empty text becomes two stars.
void TestQueryEngine::searchPatterns_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain text") << "abc" << "*abc*";
    QTest::newRow("star") << "*.txt" << "*.txt";
    QTest::newRow("question mark") << "a?c" << "a?c";
    QTest::newRow("bracket only") << "[ab]" << "*[ab]*";
    QTest::newRow("empty") << "" << "**";
}

void TestQueryEngine::searchPatterns()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(searchPattern(typed), pattern);
}

void TestQueryEngine::textSearchPrograms_data()
{
    QTest::addColumn<bool>("namesOnly");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("names, new") << true << false << 0 << false << QList<int>{FileNameCode};
    QTest::newRow("names folded, pick, hidden") << true << true << int(PickFromSelectionCode) << true
                                               << QList<int>{FoldedFileNameCode, PickFromSelectionCode};
    QTest::newRow("any text, add") << false << false << int(AddToSelectionCode) << false
                                   << QList<int>{AnyTextCode, AddToSelectionCode};
    QTest::newRow("any text folded, exclude") << false << true << int(ExcludeFromSelectionCode) << true
                                              << QList<int>{FoldedAnyTextCode, ExcludeFromSelectionCode};
}

// The quick search's program: one text code, its pattern, the mode and the hide flag.
void TestQueryEngine::textSearchPrograms()
{
    QFETCH(bool, namesOnly);
    QFETCH(bool, folded);
    QFETCH(int, mode);
    QFETCH(bool, hide);
    QFETCH(QList<int>, codes);
    const QString pattern = QStringLiteral("*a*");
    const QueryProgram built = textSearchProgram(pattern, namesOnly, folded, mode, hide);
    // The text code comes first, then the mode code; mode 0 adds none.
    QCOMPARE(QList<int>(built.codes.begin(), built.codes.end()), codes);
    QCOMPARE(built.fileNamePattern, namesOnly ? pattern : QString());
    QCOMPARE(built.anyTextPattern, namesOnly ? QString() : pattern);
    QCOMPARE(built.hidePlaceholders, hide);
    // used[] marks exactly the appended codes.
    for (int code = 0; code < queryCodeCount; ++code)
        QCOMPARE(built.used[size_t(code)], codes.contains(code));
}

// Dropping the placeholders from the selection keeps every other selected record, in order.
void TestQueryEngine::placeholdersLeaveTheSelection()
{
    std::vector<quint32> selected;
    // Every second record from 0, which picks placeholders 0, 14 and 24; the last check confirms
    // some were selected.
    for (quint32 i = 0; i < catalogue.fileRecordCount; i += 2)
        selected.push_back(i);
    setSelection(selected);
    // Marks the selection so the query can read it.
    catalogue.markSelection();
    runQuery(catalogue, placeholdersOutOfSelection());
    QCOMPARE(labels(currentSelection()), labels(withoutPlaceholders(selected)));
    QVERIFY(withoutPlaceholders(selected) != selected);
}

void TestQueryEngine::queryCodes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");

    // Everything whose directory is Café: its placeholder, its files and bundle.zip's members,
    // which are tested with their archive's directory.
    const QString cafeGroup = utf8("<Café> Résumé.txt \xef\xac\x81nal.doc Straße.pdf bundle.zip inner/readme.txt "
                                   "inner/photo.JPG");
    // The graphics category: jpg, jpeg, tif, tiff and bmp, a member included.
    const QString graphics = QStringLiteral("inner/photo.JPG pic.jpeg scan.TIF scan2.tiff old.bmp");
    // Records whose size is not 100, the size of files added without one: placeholders, the sized
    // files and old.bmp.
    const QString unusualSizes = utf8("@p \xef\xac\x81nal.doc Straße.pdf notes.md bundle.zip SETUP.EXE lonely.exe "
                                      "old.bmp");

    // File name: whole name, any case, "*" across "/", invalid patterns.
    QTest::newRow("1 extension") << "1=*.txt" << utf8("Résumé.txt inner/readme.txt");
    // The star crosses the slash in a member's path.
    QTest::newRow("1 star across slash") << "1=inner*txt" << "inner/readme.txt";
    QTest::newRow("1 slash") << "1=*/*" << "inner/readme.txt inner/photo.JPG";
    // Case is ignored beyond ASCII.
    QTest::newRow("1 other case") << utf8("1=RÉSUMÉ.TXT") << utf8("Résumé.txt");
    // Sets match one character each, ignoring case: A01 and r17.
    QTest::newRow("1 set") << "1=data.[ar][0-9][0-9]" << "data.A01 data.r17";
    QTest::newRow("1 not folded") << "1=*resume*" << "";
    QTest::newRow("1 ligature not folded") << "1=*fin*" << "";
    QTest::newRow("1 star") << "1=*" << "ALL";
    // An empty pattern matches only empty names, which are the placeholders'.
    QTest::newRow("1 empty pattern") << "1=" << "@p";
    // An unclosed set matches nothing and reports nothing.
    QTest::newRow("1 unclosed set") << "1=[abc" << "";
    // Whole-name match: zip finds the file ZIP but not bundle.zip.
    QTest::newRow("1 name without dot") << "1=zip" << "ZIP";
    // Folded file name: the record's text is folded, the pattern is not.
    QTest::newRow("22 accents") << "22=*resume*" << utf8("Résumé.txt");
    QTest::newRow("22 ligature") << "22=*fin*" << utf8("\xef\xac\x81nal.doc");
    QTest::newRow("22 sharp s") << "22=*strasse*" << utf8("Straße.pdf");
    // The folded code folds the record's text, not the pattern, so an accented pattern never
    // matches.
    QTest::newRow("22 accented pattern") << utf8("22=*é*") << "";
    QTest::newRow("22 other case") << "22=*.TXT" << utf8("Résumé.txt inner/readme.txt");

    // Directory: a member is tested with its archive's directory.
    QTest::newRow("2 directory") << utf8("2=café") << cafeGroup;
    QTest::newRow("2 not folded") << "2=cafe" << "";
    QTest::newRow("23 folded") << "23=cafe" << cafeGroup;
    // The pattern covers the whole stored path, slash included.
    QTest::newRow("2 slash in path") << "2=*/old" << "<music/old> song.MP3 clip.MPEG";
    // Root holds the volume placeholders, the root files and setup.ini, a member of a root
    // archive.
    QTest::newRow("2 root") << "2=Root"
                            << "<v0> notes.md SETUP.EXE setup.ini lonely.exe data.A01 data.r17 <v1> font.TTF "
                               "pic.jpeg scan.TIF scan2.tiff ZIP movie.mkv <v2> old.bmp tool.exe";
    // Volume name and numeric label.
    QTest::newRow("3 volume") << "3=disk*" << "@0";
    QTest::newRow("3 not folded") << "3=archiv*" << "";
    QTest::newRow("24 folded") << "24=archiv*" << "@2";
    QTest::newRow("24 accented pattern") << utf8("24=ärchiv*") << "";
    // Labels: Disk 12a gives 12, Backup and the eleven-digit name give 0; so from 5 keeps volume 0
    // and to 11 keeps volumes 1 and 2.
    QTest::newRow("8 from 5") << "8=5" << "@0";
    QTest::newRow("8 from 13") << "8=13" << "";
    QTest::newRow("8 from 0") << "8=0" << "ALL";
    QTest::newRow("9 to 11") << "9=11" << "@1 @2";
    // Both bounds are inclusive.
    QTest::newRow("8 and 9 exact") << "8=12|9=12" << "@0";

    // Dates: placeholders have no date and come before every file.
    QTest::newRow("13 earliest") << "13=2019-05-06" << "ALL - @p old.bmp";
    QTest::newRow("13 latest file only") << "13=2021-03-04" << "movie.mkv";
    QTest::newRow("13 null bound") << "13=" << "ALL";
    // A latest bound keeps placeholders; only movie.mkv, dated 2021, is later.
    QTest::newRow("14 latest") << "14=2019-05-06" << "ALL - movie.mkv";
    // old.bmp at 1999-12-31 is one day too late, so only the placeholders remain.
    QTest::newRow("14 before every file") << "14=1999-12-30" << "@p";
    // Sizes, unsigned and inclusive.
    QTest::newRow("15 minimum") << "15=3000" << utf8("Straße.pdf bundle.zip SETUP.EXE");
    QTest::newRow("15 zero") << "15=0" << "ALL";
    // Placeholders and old.bmp have size 0.
    QTest::newRow("16 zero") << "16=0" << "@p old.bmp";
    QTest::newRow("16 largest") << "16=18446744073709551615" << "ALL";
    // Exactly 100 keeps every file added without a size.
    QTest::newRow("15 and 16 exact") << "15=100|16=100" << QStringLiteral("ALL - ") + unusualSizes;

    // Texts: an empty pattern keeps empty fields, a pattern needs a set one.
    QTest::newRow("10 empty") << "10=" << utf8("ALL - <v0> Résumé.txt bundle.zip");
    QTest::newRow("10 star") << "10=*" << utf8("<v0> Résumé.txt bundle.zip");
    QTest::newRow("10 pattern") << "10=cv" << utf8("Résumé.txt");
    QTest::newRow("10 not folded") << "10=premiere" << "";
    QTest::newRow("25 folded") << "25=premiere" << "<v0>";
    QTest::newRow("25 empty") << "25=" << utf8("ALL - <v0> Résumé.txt bundle.zip");
    QTest::newRow("11 contains x") << "11=*x*" << "notes.md";
    QTest::newRow("11 empty") << "11=" << utf8("ALL - notes.md Straße.pdf");
    QTest::newRow("11 not folded") << "11=etudes" << "";
    QTest::newRow("26 folded") << "26=etudes" << utf8("Straße.pdf");
    QTest::newRow("12 pattern") << "12=*350d" << "inner/photo.JPG";
    QTest::newRow("12 not folded") << "12=*creme*" << "";
    QTest::newRow("27 folded") << "27=*creme*" << "song.MP3";
    QTest::newRow("12 empty") << "12=" << "ALL - inner/photo.JPG song.MP3";
    QTest::newRow("27 star") << "27=*" << "inner/photo.JPG song.MP3";
    // Any text: name, comment, category or extra information.
    QTest::newRow("18 empty") << "18=" << "";
    QTest::newRow("28 empty") << "28=" << "";
    // notes.md matches only through its category tax; the other records through an x in their
    // names.
    QTest::newRow("18 category alone") << "18=*x*"
                                         << utf8("Résumé.txt notes.md inner/readme.txt SETUP.EXE lonely.exe tool.exe");
    QTest::newRow("18 comment") << "18=cv" << utf8("Résumé.txt");
    QTest::newRow("18 placeholder comment") << "18=*premi*" << "<v0>";
    QTest::newRow("18 extra information") << "18=*350*" << "inner/photo.JPG";
    QTest::newRow("28 folded extra") << "28=*creme*" << "song.MP3";
    QTest::newRow("28 folded name") << "28=*resume*" << utf8("Résumé.txt");

    // Archives: by the record's own extension; a name without a dot has none.
    QTest::newRow("19 archives") << "19" << "bundle.zip data.A01 data.r17";
    // Code 20 adds each archive's members.
    QTest::newRow("20 with contents") << "20" << "bundle.zip inner/readme.txt inner/photo.JPG data.A01 data.r17";
    QTest::newRow("21 by name") << "21=b*" << "bundle.zip inner/readme.txt inner/photo.JPG";
    QTest::newRow("21 numbered volumes") << "21=data.*" << "data.A01 data.r17";
    // SETUP.EXE holds a member but is no archive by extension.
    QTest::newRow("21 program is no archive") << "21=setup*" << "";
    QTest::newRow("21 empty pattern") << "21=" << "";
    // Self-extracting: followed by a member, or a member itself.
    QTest::newRow("29 self-extracting") << "29" << "SETUP.EXE setup.ini";
    QTest::newRow("30 fonts") << "30" << "font.TTF";
    QTest::newRow("31 graphics") << "31" << graphics;
    QTest::newRow("32 videos") << "32" << "clip.MPEG movie.mkv";
    QTest::newRow("33 sounds") << "33" << "song.MP3";
    // With several any-of codes a record passing any one is kept.
    QTest::newRow("any-of codes together") << "29|30|33" << "SETUP.EXE setup.ini font.TTF song.MP3";

    // Groups: decisive decides alone, must-pass codes are a conjunction,
    // any-of codes a disjunction; unknown codes are skipped.
    QTest::newRow("no codes") << "" << "ALL";
    QTest::newRow("unused code") << "4" << "ALL";
    QTest::newRow("unused codes") << "17|34|35|5|6|7" << "ALL";
    QTest::newRow("codes out of range") << "0|39|-1" << "ALL";
    QTest::newRow("must-pass then decisive") << "15=3000|1=*.pdf" << utf8("Straße.pdf");
    // The name code decides Straße.pdf before the size bound is read, though 3000 is below 999999.
    QTest::newRow("decisive ends the walk") << "1=*.pdf|15=999999" << utf8("Straße.pdf");
    QTest::newRow("skipped code before decisive") << "4|1=*.pdf" << utf8("Straße.pdf");
    // font.TTF passes the fonts code and is kept without the name test; the text files fail it and
    // are decided by the name code.
    QTest::newRow("decisive after failed any-of") << "30|1=*.txt" << utf8("Résumé.txt inner/readme.txt font.TTF");
    // setup.ini passes code 29 but has already failed the size bound before it.
    QTest::newRow("must-pass then any-of") << "15=3000|29" << "SETUP.EXE";
    // Passing the any-of code keeps every graphic, even those below 1000 bytes, as the later bound
    // is not applied.
    QTest::newRow("any-of then must-pass") << "31|15=1000" << graphics;
    // Only inner/photo.JPG is a graphic on volume 0.
    QTest::newRow("label then any-of") << "8=5|31" << "inner/photo.JPG";
    QTest::newRow("range query") << "13=2019-05-06|14=2019-05-06|15=100|16=100"
                                 << QStringLiteral("ALL - movie.mkv ") + unusualSizes;
}

// Each code and group rule on the small catalogue, as a new query.
void TestQueryEngine::queryCodes()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    // Compared as labels so a failure shows names; both sides are in record order.
    QCOMPARE(labels(newQuery(program)).join(QLatin1Char(' ')), labels(recordsOf(expected)).join(QLatin1Char(' ')));
    QVERIFY(host->messages.isEmpty());
}

void TestQueryEngine::pickedVolumeNames_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("volumes");

    // A volume name taken from the list is also a pattern: equal or matching keeps a volume.
    QTest::newRow("brackets find their own volume") << "3=Backup [2020]" << names({"Backup [2020]", "Backup 2"});
    QTest::newRow("folded, brackets") << "24=Backup [2020]" << names({"Backup [2020]", "Backup 2"});
    QTest::newRow("star keeps itself and others") << "3=Disk*" << names({"Disk*", "Disk2"});
    // The question mark matches the star in Disk* as well as the 2.
    QTest::newRow("question mark") << "3=Disk?" << names({"Disk*", "Disk2"});
    QTest::newRow("exact name") << "3=Disk2" << names({"Disk2"});
    QTest::newRow("other case as pattern") << "3=backup 2" << names({"Backup 2"});
    // The unclosed bracket is kept only because the name equals the pattern.
    QTest::newRow("unclosed bracket equal") << "3=Set [a" << names({"Set [a"});
}

// Volumes whose names hold wildcard characters, picked by name.
void TestQueryEngine::pickedVolumeNames()
{
    QFETCH(QString, program);
    QFETCH(QStringList, volumes);

    using namespace catalogBuilder;
    // Drops the fixture for five volumes with one file each.
    clearDatabase(catalogue);
    start();
    for (const char *name : {"Backup [2020]", "Backup 2", "Disk*", "Disk2", "Set [a"}) {
        beginVolume(QString::fromLatin1(name));
        addFile(QStringLiteral("file"));
        endVolume();
    }
    QStringList kept;
    // Each volume listed once, in the order its records come.
    for (quint32 record : newQuery(program)) {
        const QString volume = catalogue.volumeNameOf(catalogue.fileRecords[record].volume);
        if (!kept.contains(volume))
            kept << volume;
    }
    QCOMPARE(kept, volumes);
}

void TestQueryEngine::selectionModes_data()
{
    QTest::addColumn<QString>("selection"); // the program that makes R
    QTest::addColumn<QString>("program");   // the program of S
    QTest::addColumn<bool>("hide");

    // Starting selections: everything, one volume, a name pattern, a directory, the placeholders
    // alone, and nothing from an invalid pattern.
    const QStringList selections = {QString(),           QStringLiteral("3=disk*"), QStringLiteral("1=*.t*"),
                                    utf8("2=café"),      QStringLiteral("1="),      QStringLiteral("1=[abc")};
    const QStringList programs = {QString(),
                                  QStringLiteral("1=*.txt"),
                                  utf8("2=café"),
                                  QStringLiteral("31"),
                                  QStringLiteral("13=2019-05-06"),
                                  QStringLiteral("10="),
                                  QStringLiteral("29|30"),
                                  QStringLiteral("1=")};
    // 6 × 8 × 2 = 96 rows.
    for (const QString &selection : selections)
        for (const QString &program : programs)
            for (bool hide : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("R=[%1] S=[%2]%3")
                                             .arg(selection, program, hide ? QStringLiteral(" hidden") : QString())))
                    << selection << program << hide;
}

// New, pick, add and exclude give S, R ∩ S, R ∪ S and R − S; hidden
// placeholders drop out of each, even when selected.
void TestQueryEngine::selectionModes()
{
    QFETCH(QString, selection);
    QFETCH(QString, program);
    QFETCH(bool, hide);

    // Both come from new queries and are in record order, which the set algorithms require.
    const std::vector<quint32> r = newQuery(selection);
    const std::vector<quint32> s = newQuery(program);
    std::vector<quint32> both, either, rest;
    std::set_intersection(r.begin(), r.end(), s.begin(), s.end(), std::back_inserter(both));
    std::set_union(r.begin(), r.end(), s.begin(), s.end(), std::back_inserter(either));
    std::set_difference(r.begin(), r.end(), s.begin(), s.end(), std::back_inserter(rest));
    // Mode 0 is a new query and reads no selection.
    const struct
    {
        int mode;
        std::vector<quint32> expected;
    } modes[] = {{0, s}, {PickFromSelectionCode, both}, {AddToSelectionCode, either}, {ExcludeFromSelectionCode, rest}};

    for (const auto &mode : modes) {
        // Each mode starts from R again and marks it, since each run replaces the selection.
        setSelection(r);
        catalogue.markSelection();
        resetProgram();
        query.hidePlaceholders = hide;
        // The mode code is skipped by the walk wherever it stands.
        if (mode.mode == AddToSelectionCode)
            appendProgram(program);
        if (mode.mode != 0)
            query.append(mode.mode);
        if (mode.mode != AddToSelectionCode)
            appendProgram(program);
        runQuery(catalogue, query);
        // Hidden placeholders leave every expected set, even those taken from R.
        const std::vector<quint32> expected = hide ? withoutPlaceholders(mode.expected) : mode.expected;
        QVERIFY2(labels(currentSelection()) == labels(expected),
                 qPrintable(QStringLiteral("mode %1: got %2, expected %3")
                                .arg(mode.mode)
                                .arg(labels(currentSelection()).join(QLatin1Char(' ')),
                                     labels(expected).join(QLatin1Char(' ')))));
    }
}

void TestQueryEngine::rangeSplit_data()
{
    QTest::addColumn<quint32>("records");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("ranges"); // empty: run on the calling thread

    // Fewer than 1000 records, one thread or fewer, or an empty catalogue give no ranges.
    QTest::newRow("999 records, 8 threads") << 999u << 8 << "";
    QTest::newRow("1000 records, 8 threads") << 1000u << 8 << "125x8";
    // 1000 / 64 rounds down to 15 per range; the last of 64 takes the remaining 1000 - 63 * 15 =
    // 55.
    QTest::newRow("1000 records, 64 threads") << 1000u << 64 << "15x63,55";
    // 1001 / 3 = 333; the last takes 1001 - 666 = 335.
    QTest::newRow("1001 records, 3 threads") << 1001u << 3 << "333x2,335";
    QTest::newRow("1000 records, 2 threads") << 1000u << 2 << "500x2";
    QTest::newRow("one thread") << 100000u << 1 << "";
    QTest::newRow("no thread") << 1000u << 0 << "";
    QTest::newRow("negative threads") << 1000u << -2 << "";
    QTest::newRow("empty catalogue") << 0u << 8 << "";
    // 4294967295 / 7 = 613566756; the last range takes 4294967295 - 6 * 613566756 = 613566759 and
    // ends exactly at the largest quint32.
    QTest::newRow("largest count") << 4294967295u << 7 << "613566756x6,613566759";
}

void TestQueryEngine::rangeSplit()
{
    QFETCH(quint32, records);
    QFETCH(int, threads);
    QFETCH(QString, ranges);
    const std::vector<RecordRange> split = queryRanges(records, threads);
    QCOMPARE(describeRanges(split), describeRanges(rangesOf(ranges)));
    // Contiguous, in order, every record once.
    if (!split.empty()) {
        QCOMPARE(split.front().first, 0u);
        QCOMPARE(split.back().end, records);
        for (size_t k = 1; k < split.size(); ++k)
            QCOMPARE(split[k].first, split[k - 1].end);
    }
}

void TestQueryEngine::threadCounts_data()
{
    QTest::addColumn<int>("forced");
    QTest::addColumn<int>("maxThreads");
    QTest::addColumn<int>("expected");
    // A positive forced count is used as given, even above the processors; otherwise Max_threads
    // is capped by the ideal count and raised to at least 1.
    const int ideal = QThread::idealThreadCount();
    QTest::newRow("forced") << 5 << 1 << 5;
    QTest::newRow("forced above the processors") << 4 * ideal << 1 << 4 * ideal;
    QTest::newRow("option 1") << 0 << 1 << 1;
    QTest::newRow("option 3") << 0 << 3 << qMin(3, ideal);
    QTest::newRow("option above the processors") << 0 << 1000 << ideal;
    QTest::newRow("negative forced") << -1 << 2 << qMin(2, ideal);
    QTest::newRow("option 0 still one") << 0 << 0 << 1;
}

void TestQueryEngine::threadCounts()
{
    QFETCH(int, forced);
    QFETCH(int, maxThreads);
    QFETCH(int, expected);
    // Max_threads is the global option threadCount reads when nothing is forced.
    Max_threads = maxThreads;
    QCOMPARE(threadCount(forced), expected);
}

void TestQueryEngine::emptyCatalogue()
{
    // With one thread and with eight, a started empty catalogue and a cleared one both leave the
    // selection empty.
    for (int threads : {1, 8}) {
        Max_threads = threads;
        catalogBuilder::start();
        catalogue.selectionCount = 0;
        resetProgram();
        runQuery(catalogue, query);
        QCOMPARE(catalogue.selectionCount, 0u);
        // Nothing loaded at all.
        clearDatabase(catalogue);
        runQuery(catalogue, query);
        QCOMPARE(catalogue.selectionCount, 0u);
    }
}

// Random programs, modes and selections on a large catalogue: every thread
// count gives the serial result, entry for entry.
void TestQueryEngine::threadedMatchesSerial()
{
    // 20000 records from seed 7, enough for the worker split; the catalogue is checked consistent
    // first.
    buildGeneratedCatalogue(20000, 7);
    QCOMPARE(consistencyProblem(), QString());
    ProgramMaker maker(11);
    for (int round = 0; round < 24; ++round) {
        const QString program = maker.make();
        // Every fourth round a new query, otherwise one of the three codes from
        // PickFromSelectionCode onwards.
        const int mode = round % 4 == 0 ? 0 : PickFromSelectionCode + maker.below(3);
        // Placeholders hidden in about one round out of three.
        const bool hide = maker.below(3) == 0;
        // A random selection for the modes that read it.
        std::vector<quint32> selected;
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
            if (maker.below(3) == 0)
                selected.push_back(i);
        setSelection(selected);
        catalogue.markSelection();
        resetProgram();
        query.hidePlaceholders = hide;
        if (mode != 0)
            query.append(mode);
        appendProgram(program);
        // Named in every failure message so the failing round is known.
        const QByteArray what = QStringLiteral("program %1 mode %2 hide %3").arg(program).arg(mode).arg(hide).toUtf8();

        // One thread runs the query on the calling thread, which must agree with the matcher's own
        // answers.
        Max_threads = 1;
        const std::vector<quint32> serial = serialResult();
        runQuery(catalogue, query);
        QVERIFY2(currentSelection() == serial, what);
        for (int threads : {2, 3, 8}) {
            Max_threads = threads;
            // The selection is set again before each run, since the previous run replaced it.
            setSelection(selected);
            runQuery(catalogue, query);
            QVERIFY2(currentSelection() == serial, what + " threads " + QByteArray::number(threads));
        }
        // More workers than processors, driven directly.
        std::vector<std::unique_ptr<QueryThread>> workers;
        // 16 ranges regardless of processors, each worker with its own matcher; all start before
        // any wait, so they run together.
        for (const RecordRange &range : queryRanges(catalogue.fileRecordCount, 16))
            workers.push_back(std::make_unique<QueryThread>(
                range.first, range.end,
                std::make_unique<QueryMatcher>(catalogue, query)));
        for (auto &worker : workers)
            worker->start();
        std::vector<quint32> joined;
        for (auto &worker : workers) {
            worker->wait();
            // Concatenated in range order; equality with the serial list shows each worker's
            // matches come in record order.
            joined.insert(joined.end(), worker->matches.get(), worker->matches.get() + worker->matchCount);
        }
        QVERIFY2(joined == serial, what + " 16 workers");
    }
    QVERIFY(host->messages.isEmpty());
}

// Without memory for the workers' result arrays the query runs on the calling
// thread and still replaces the whole selection.
void TestQueryEngine::workersWithoutMemoryRunSerially()
{
    // 5000 records from seed 3.
    buildGeneratedCatalogue(5000, 3);
    resetProgram();
    appendProgram(QStringLiteral("1=*a*"));
    Max_threads = 1;
    const std::vector<quint32> serial = serialResult();
    // Neither empty nor everything, so a run that left the selection untouched would show.
    QVERIFY(!serial.empty() && serial.size() < catalogue.fileRecordCount);
    Max_threads = 8;
    // No memory, one byte less than a quint32 per record, and exactly that much; each must end
    // with the serial result.
    for (quint64 available : {quint64(0), quint64(catalogue.fileRecordCount) * sizeof(quint32) - 1,
                              quint64(catalogue.fileRecordCount) * sizeof(quint32)}) {
        // Everything selected before each run, so a stale selection differs from the expected one.
        catalogue.selectAllRecords();
        setAvailableMemoryOverride(available);
        runQuery(catalogue, query);
        // Removed straight after the run so a failing check cannot leave it set.
        setAvailableMemoryOverride(std::nullopt);
        QVERIFY2(currentSelection() == serial, qPrintable(QStringLiteral("available %1").arg(available)));
    }
    QVERIFY(host->messages.isEmpty());
}

void TestQueryEngine::nameQueriesMatchTheirPattern_data()
{
    QTest::addColumn<QString>("pattern");
    // Patterns for case mappings, surrogates, characters outside the Basic Multilingual Plane,
    // sets, negated sets and the empty pattern; row names are percent-encoded UTF-8 so they stay
    // plain ASCII.
    for (const QString &pattern :
         {QStringLiteral("*kelvin*"), QStringLiteral("kelvin.txt"), QStringLiteral("?elvin.txt"),
          QStringLiteral("*setup*"), QStringLiteral("setup.exe"), utf8("*ǆ*"), utf8("σίσυφος.doc"), utf8("*Σ.*"),
          QString::fromUcs4(U"*\U00010428*"), QStringLiteral("?x"), QStringLiteral("??"), utf8("*straße*"),
          utf8("*å*"), QStringLiteral("[a-z]*"), QStringLiteral("*[!a-z.]*"), QStringLiteral("*"), QString(),
          QStringLiteral("*s*s*"), utf8("*\xef\xac\x81*"), QStringLiteral("*.txt"), QStringLiteral("*/*"),
          QStringLiteral("*a*"), QStringLiteral("*9*")})
        QTest::newRow(pattern.toUtf8().toPercentEncoding().constData()) << pattern;
}

// A name query gives exactly the records whose own name matches the
// pattern, on the calling thread and on workers.
void TestQueryEngine::nameQueriesMatchTheirPattern()
{
    QFETCH(QString, pattern);
    // 3000 generated records from seed 13.
    buildGeneratedCatalogue(3000, 13);
    // Names with unusual case mappings, a lone surrogate, characters outside the Basic
    // Multilingual Plane and non-Latin scripts.
    const QStringList special = {QString(QChar(0x212A)) + QStringLiteral("elvin.txt"),
                                 QString(QChar(0x017F)) + QStringLiteral("etup.exe"),
                                 utf8("ǅemal.txt"),
                                 utf8("ΣΊΣΥΦΟΣ.doc"),
                                 utf8("σίσυφος.doc"),
                                 QString::fromUcs4(U"\U00010400.txt"),
                                 QString(QChar(0xD800)) + QStringLiteral("x"),
                                 QString::fromUcs4(U"\U0001F600"),
                                 utf8("ÅNGSTRÖM"),
                                 QString(QChar(0x212B)),
                                 utf8("İstanbul"),
                                 utf8("STRASSE.txt"),
                                 utf8("文件.txt")};
    for (int i = 0; i < special.size(); ++i) {
        // Written to records 100, 250 and so on up to 1900; where a placeholder sits, that name is
        // not placed.
        FileRecord &record = catalogue.fileRecords[quint32(100 + 150 * i)];
        if (record.isPlaceholder())
            continue;
        catalogue.texts.setName(record, special[i]);
    }
    // The catalogue is told of the renames before any query runs.
    catalogue.noteRecordsChanged();
    std::vector<quint32> expected;
    // The reference: the pattern tested on each decoded name in turn.
    const WildcardPattern compiled(pattern);
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        if (compiled.matches(catalogue.texts.name(catalogue.fileRecords[i])))
            expected.push_back(i);
    for (int threads : {1, 8}) {
        Max_threads = threads;
        resetProgram();
        appendProgram(QStringLiteral("1=") + pattern);
        // The worker split needs 1000 records at least: this catalogue has them.
        runQuery(catalogue, query);
        QCOMPARE(labels(currentSelection()).join(QLatin1Char('|')), labels(expected).join(QLatin1Char('|')));
    }
}

// Renaming says so; the next name query sees the new name.
void TestQueryEngine::renamedRecordsAreQueriedByNewName()
{
    // notes.md is record 5 and old.bmp record 25 in the fixture.
    QCOMPARE(labels(newQuery(QStringLiteral("1=*.md"))), QStringList{QStringLiteral("notes.md")});
    catalogue.texts.setName(catalogue.fileRecords[5], QStringLiteral("notes.txt"));
    catalogue.texts.setName(catalogue.fileRecords[25], QStringLiteral("old.md"));
    catalogue.noteRecordsChanged();
    QCOMPARE(labels(newQuery(QStringLiteral("1=*.md"))), QStringList{QStringLiteral("old.md")});
}

// Another catalogue's name query reads that catalogue's names, not those of
// the catalogue queried before it.
void TestQueryEngine::eachCatalogueQueriesItsOwnNames()
{
    QCOMPARE(labels(newQuery(QStringLiteral("1=*.md"))), QStringList{QStringLiteral("notes.md")});
    // A copy of the global catalogue, renamed on its own: its query finds record 25, and
    // afterwards the global catalogue still finds notes.md.
    Catalogue renamed = catalogue;
    renamed.texts.setName(renamed.fileRecords[5], QStringLiteral("notes.txt"));
    renamed.texts.setName(renamed.fileRecords[25], QStringLiteral("old.md"));
    renamed.noteRecordsChanged();
    runQuery(renamed, query);
    QCOMPARE(std::vector<quint32>(renamed.selectionList.begin(), renamed.selectionList.begin() + renamed.selectionCount),
             std::vector<quint32>{25});
    QCOMPARE(labels(newQuery(QStringLiteral("1=*.md"))), QStringList{QStringLiteral("notes.md")});
}

// A catalogue of empty volumes: every name is empty, so the catalogue's
// texts hold no byte at all.
void TestQueryEngine::namesAllEmpty()
{
    using namespace catalogBuilder;
    // Two volumes with no files leave two placeholders with empty names; the star and the empty
    // pattern keep both, patterns needing a letter keep none.
    start();
    for (const char *name : {"A", "B"}) {
        beginVolume(QString::fromLatin1(name));
        endVolume();
    }
    for (const QString &pattern : {QStringLiteral("*ab*"), QStringLiteral("*"), QStringLiteral("ab"), QString()}) {
        const std::vector<quint32> kept = newQuery(QStringLiteral("1=") + pattern);
        QCOMPARE(kept.size(), pattern == QStringLiteral("*") || pattern.isEmpty() ? size_t(2) : size_t(0));
    }
}

// A catalogue large enough to be queried on several threads finds each name
// through its case folding, non-ASCII included, at its own place; after a
// change too.
void TestQueryEngine::foldedNamesFoundOnEveryThread()
{
    buildGeneratedCatalogue(40000, 7);
    Max_threads = 8;
    // Returns the first pattern whose query differs from the reference, or an empty string, so a
    // failure names the pattern.
    const auto compareAll = [] {
        for (const QString &pattern : {utf8("*RÉSUMÉ*"), utf8("*straße*"), utf8("*\xef\xac\x81LE*"),
                                       utf8("*ångström.txt"), QStringLiteral("abc*"), QString()}) {
            std::vector<quint32> expected;
            const WildcardPattern compiled(pattern);
            for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
                if (compiled.matches(catalogue.texts.name(catalogue.fileRecords[i])))
                    expected.push_back(i);
            if (newQuery(QStringLiteral("1=") + pattern) != expected)
                return pattern;
        }
        return QString();
    };
    QCOMPARE(compareAll(), QString());
    // Record 30000 renamed to upper case and record 5's name emptied; every pattern is compared
    // again after the change.
    catalogue.texts.setName(catalogue.fileRecords[30000], utf8("ÅNGSTRÖM.TXT"));
    catalogue.texts.setName(catalogue.fileRecords[5], QString());
    catalogue.noteRecordsChanged();
    QCOMPARE(compareAll(), QString());
    // The lower-case pattern must find the upper-case rename.
    const std::vector<quint32> found = newQuery(utf8("1=*ångström.txt"));
    QVERIFY(std::find(found.begin(), found.end(), 30000u) != found.end());
}

void TestQueryEngine::runsAcrossNamesDoNotCount_data()
{
    QTest::addColumn<QString>("pattern");
    for (const char *pattern : {"*qz*", "*q?z*", "*[0-9]q[!a]z*", "*qz", "qz*", "*q*z*", "*7?q*"})
        QTest::newRow(pattern) << QString::fromLatin1(pattern);
}

// A pattern's required run is looked for in each name alone: a run that
// starts in one name and ends in the next is no hit, and hits far apart are
// all found.
void TestQueryEngine::runsAcrossNamesDoNotCount()
{
    QFETCH(QString, pattern);
    using namespace catalogBuilder;
    start(8000, 10, 10);
    beginVolume(QStringLiteral("V"));
    // 6000 files follow the volume placeholder, so file i is record i + 1.
    for (int i = 0; i < 6000; ++i) {
        QString name = QStringLiteral("filler-%1.dat").arg(i);
        // Every 500 files end7q is followed directly by zstart, so 7q and z meet only across two
        // names.
        if (i % 500 == 1)
            name = QStringLiteral("end7q");
        else if (i % 500 == 2)
            name = QStringLiteral("zstart");
        else if (i % 1000 == 3)
            name = QStringLiteral("17QbZ");
        else if (i == 5999)
            name = QStringLiteral("qz");
        addFile(name);
    }
    endVolume();
    // The reference: each name tested on its own.
    std::vector<quint32> expected;
    const WildcardPattern compiled(pattern);
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
        if (compiled.matches(catalogue.texts.name(catalogue.fileRecords[i])))
            expected.push_back(i);
    // One thread and eight must both give the per-name result.
    for (int threads : {1, 8}) {
        Max_threads = threads;
        QCOMPARE(labels(newQuery(QStringLiteral("1=") + pattern)).join(QLatin1Char('|')),
                 labels(expected).join(QLatin1Char('|')));
    }
}

// Test entry point without a GUI application object.
QTEST_GUILESS_MAIN(TestQueryEngine)
#include "tst_queryEngine.moc"
