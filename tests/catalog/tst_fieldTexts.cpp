// Field texts without a window: sizes in each unit, timestamps in a given
// date format, and a record's fields under an explicit format.

#include "catalog/store/programCatalogue.h"
#include "catalog/text/fieldTexts.h"
#include "catalogBuilder.h"
#include "widgets/guiOptions.h"

#include <QtTest>

// Data-driven tests of field texts. Each `_data` slot fills rows for the slot of the same name
// without the suffix. The last two tests build records in the shared `catalogue`, which `cleanup`
// empties again.
class TestFieldTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sizeTexts_data();
    void sizeTexts();
    void timestamps_data();
    void timestamps();
    void formatIsTheOnlyInput_data();
    void formatIsTheOnlyInput();
    void numbersPointingNowhere_data();
    void numbersPointingNowhere();
};

void TestFieldTexts::initTestCase()
{
    // Digit grouping with commas, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFieldTexts::cleanup()
{
    // Empties the shared catalogue, so that the next test builds its records from nothing and
    // cannot see records left by an earlier one.
    clearDatabase(catalogue);
}

void TestFieldTexts::sizeTexts_data()
{
    // Going by the row names, mode 0 is a plain byte count, 1 is decimal units and 2 is units of
    // 1024.
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");

    // All 64 bits set: 18,446,744,073,709,551,615, the largest quint64, which checks that the top
    // unit does not overflow.
    const quint64 most = ~quint64(0);
    const quint64 kib = 1024, mib = kib * kib, gib = mib * kib, tib = gib * kib;
    QTest::newRow("bytes: 0") << 0 << quint64(0) << "0";
    QTest::newRow("bytes: 10,000,000") << 0 << quint64(10000000) << "10,000,000";
    QTest::newRow("bytes: largest") << 0 << most << "18,446,744,073,709,551,615";

    QTest::newRow("decimal: 0") << 1 << quint64(0) << "0";
    QTest::newRow("decimal: 9,999") << 1 << quint64(9999) << "9,999";
    QTest::newRow("decimal: 10,000") << 1 << quint64(10000) << "10 KB";
    // Unit values are cut down, not rounded: 3,999,999 / 1,000 = 3,999.999, shown as 3,999 KB.
    QTest::newRow("decimal: 3,999,999") << 1 << quint64(3999999) << "3,999 KB";
    QTest::newRow("decimal: 4,000,000") << 1 << quint64(4000000) << "4 MB";
    // 9,999,999,999 / 10^6 = 9,999.99…, so 9,999 MB. One more byte, on the next row, reaches 10
    // GB.
    QTest::newRow("decimal: 9,999,999,999") << 1 << quint64(9999999999) << "9,999 MB";
    QTest::newRow("decimal: 10^10") << 1 << quint64(10000000000) << "10 GB";
    QTest::newRow("decimal: 10^13 - 1") << 1 << quint64(9999999999999) << "9,999 GB";
    QTest::newRow("decimal: 10^13") << 1 << quint64(10000000000000) << "10 TB";
    // TB is the largest unit: (2^64 − 1) / 10^12 = 18,446,744.07…, so the text is 18,446,744 TB.
    QTest::newRow("decimal: largest") << 1 << most << "18,446,744 TB";

    // In binary mode, 10 × 1024 = 10,240 is the first value written in KB, so 10,239 stays a byte
    // count.
    QTest::newRow("binary: 10,239") << 2 << quint64(10239) << "10,239";
    QTest::newRow("binary: 10,240") << 2 << 10 * kib << "10 KB";
    // 10 × 1,048,576 − 1 = 10,485,759 bytes. Divided by 1024 this is 10,239.99…, cut down to
    // 10,239 KB.
    QTest::newRow("binary: 10 MiB - 1") << 2 << 10 * mib - 1 << "10,239 KB";
    QTest::newRow("binary: 10 MiB") << 2 << 10 * mib << "10 MB";
    QTest::newRow("binary: 10 GiB - 1") << 2 << 10 * gib - 1 << "10,239 MB";
    QTest::newRow("binary: 10 GiB") << 2 << 10 * gib << "10 GB";
    QTest::newRow("binary: 10 TiB - 1") << 2 << 10 * tib - 1 << "10,239 GB";
    QTest::newRow("binary: 10 TiB") << 2 << 10 * tib << "10 TB";
    // (2^64 − 1) / 2^40 = 16,777,215.99…, so 16,777,215 TB.
    QTest::newRow("binary: largest") << 2 << most << "16,777,215 TB";

    // Modes outside 0–2, here 3 and −1, give the grouped byte count, the same as mode 0.
    QTest::newRow("unknown mode 3") << 3 << quint64(4000000) << "4,000,000";
    QTest::newRow("unknown mode -1") << -1 << quint64(12345) << "12,345";
}

void TestFieldTexts::sizeTexts()
{
    QFETCH(int, mode);
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatSize(bytes, mode), text);
}

void TestFieldTexts::timestamps_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<bool>("dateOnly");
    QTest::addColumn<int>("time"); // milliseconds since midnight, -1 unknown
    QTest::addColumn<QString>("text");

    // 10:20:30 as milliseconds since midnight: (36,000 + 1,200 + 30) s × 1000 = 37,230,000.
    const int tenTwentyThirty = (10 * 3600 + 20 * 60 + 30) * 1000;
    QTest::newRow("ISO date and time") << "yyyy-MM-dd" << false << tenTwentyThirty << "2019-05-06 10:20:30";
    QTest::newRow("day first") << "dd.MM.yyyy" << false << tenTwentyThirty << "06.05.2019 10:20:30";
    QTest::newRow("date only") << "d/M/yy" << true << tenTwentyThirty << "6/5/19";
    // A time of −1 drops the time even with dateOnly false. The next row checks that 0 is a real
    // time, printed as 00:00:00.
    QTest::newRow("time unknown") << "yyyy-MM-dd" << false << -1 << "2019-05-06";
    QTest::newRow("midnight") << "yyyy-MM-dd" << false << 0 << "2019-05-06 00:00:00";
}

void TestFieldTexts::timestamps()
{
    QFETCH(QString, dateFormat);
    QFETCH(bool, dateOnly);
    QFETCH(int, time);
    QFETCH(QString, text);
    // Only the date and time are set, because a timestamp reads nothing else of the record.
    FileRecord record;
    record.date = QDate(2019, 5, 6);
    record.time = time;
    QCOMPARE(timestampText(record, dateFormat, dateOnly), text);
}

void TestFieldTexts::formatIsTheOnlyInput_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("first");  // with bytes, ISO dates, time, indent 2
    QTest::addColumn<QString>("second"); // with units of 1024, day-first dates, date only, no indent

    // The second format counts in units of 1024: 123,456 / 1024 = 120.56…, cut down to 120 KB. The
    // first gives grouped bytes.
    QTest::newRow("size") << int(SizeField) << "123,456" << "120 KB";
    QTest::newRow("timestamp") << int(TimestampField) << "2019-05-06 10:20:30" << "06.05.2019";
    // The indent comes from the format: 2 spaces or none. The global Indent_members of 7 is never
    // used.
    QTest::newRow("member name") << int(FilenameField) << "  inner.doc" << "inner.doc";
    // The archive field shows the containing archive's name, which no format option changes.
    QTest::newRow("archive") << int(ArchiveField) << "bundle.zip" << "bundle.zip";
}

// The options the table reads elsewhere are set against both formats: only
// the format passed in counts.
void TestFieldTexts::formatIsTheOnlyInput()
{
    QFETCH(int, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    using namespace catalogBuilder;
    resetWithSmallCapacities();
    start();
    beginVolume(QStringLiteral("V"));
    // The archive's record number is kept so that the member can be added under it.
    const quint32 archive = addFile(QStringLiteral("bundle.zip"));
    const quint32 member = addMember(QStringLiteral("inner.doc"), archive);
    endVolume();
    // A reference into the catalogue, so the size, date and time written here are what fieldText
    // reads.
    FileRecord &record = catalogue.fileRecords[member];
    record.size = 123456;
    record.date = QDate(2019, 5, 6);
    record.time = (10 * 3600 + 20 * 60 + 30) * 1000;
    // Each global is set to a value that differs from both formats. If fieldText read a global,
    // one of the two comparisons would differ.
    Filesize_unit = 1;
    DateOnly = false;
    Indent_members = 7;
    // The braces give, in order: size mode, date format, date only, indent.
    QCOMPARE(fieldText(catalogue, record, field, {0, QStringLiteral("yyyy-MM-dd"), false, 2}), first);
    QCOMPARE(fieldText(catalogue, record, field, {2, QStringLiteral("dd.MM.yyyy"), true, 0}), second);
}

void TestFieldTexts::numbersPointingNowhere_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // The record column is a key into the `at` hash built in the test.
    QTest::newRow("volume out of range") << "bad volume" << int(VolumeField) << "";
    QTest::newRow("subdirectory out of range") << "bad subdirectory" << int(SubdirectoryField) << "";
    QTest::newRow("archive link out of range: archive") << "bad archive link" << int(ArchiveField) << "";
    QTest::newRow("archive link out of range: subdirectory") << "bad archive link" << int(SubdirectoryField) << "";
    // The name still shows, with the format's 3-space indent, even though its archive link points
    // nowhere.
    QTest::newRow("archive link out of range: name") << "bad archive link" << int(FilenameField) << "   lost.doc";
}

// A load repairs numbers that point nowhere, yet a field's text must never
// read past the arrays for one: it is empty instead.
void TestFieldTexts::numbersPointingNowhere()
{
    QFETCH(QString, record);
    QFETCH(int, field);
    QFETCH(QString, text);
    using namespace catalogBuilder;
    resetWithSmallCapacities();
    start();
    beginVolume(QStringLiteral("Alpha"));
    const quint32 docs = addDirectory(QStringLiteral("/docs"));
    const quint32 archive = addFile(QStringLiteral("bundle.zip"), docs);
    // Each record that will be broken gets its own key, so a row can pick it.
    const QHash<QString, quint32> at{
        {QStringLiteral("bad volume"), addFile(QStringLiteral("bad volume.txt"), docs)},
        {QStringLiteral("bad subdirectory"), addFile(QStringLiteral("bad subdirectory.txt"), docs)},
        {QStringLiteral("bad archive link"), addMember(QStringLiteral("lost.doc"), archive)},
    };
    endVolume();
    // These numbers are written after endVolume, so nothing repairs them before fieldText reads
    // them.
    catalogue.fileRecords[at[QStringLiteral("bad volume")]].volume = 99;
    catalogue.fileRecords[at[QStringLiteral("bad subdirectory")]].subdir = 999;
    // On the member this one number empties both the archive and the subdirectory texts, as the
    // rows above expect.
    catalogue.fileRecords[at[QStringLiteral("bad archive link")]].subdir = 0x7FFFFFF0u;
    const FileRecord &shown = catalogue.fileRecords[at[record]];
    QCOMPARE(fieldText(catalogue, shown, field, {0, QStringLiteral("yyyy-MM-dd"), false, 3}), text);
}

// Builds main on a QCoreApplication, because none of these tests need a window.
QTEST_GUILESS_MAIN(TestFieldTexts)
#include "tst_fieldTexts.moc"
