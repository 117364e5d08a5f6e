/*
 * Tests the in-memory catalogue: starting and clearing it, growing its file, subdirectory and
 * volume arrays, refusing to grow when memory runs out, selecting records, and building volumes
 * through CatalogueAppender. Most tests work on the program-wide catalogue, which init clears
 * before each test after resetting options and any memory override. setAvailableMemoryOverride(0)
 * makes the next growth fail, so a test can check that a failed step changed nothing.
 * ScriptedHost's messages list holds what a failure reported, and EventsRecorder records
 * modified-state calls. The helpers at the top append records the way readers do and turn a
 * record's texts, or a catalogue's counters, into strings that compare whole.
 */
#include "catalog/edits/volumeRemoval.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogueAppender.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/oneLine.h"
#include "platform/availableMemory.h"
#include "eventsRecorder.h"
#include "scriptedHost.h"

#include <QtTest>

#include <cstring>
#include <string_view>

namespace {

// Writes a plain file record at the count, as every appender does, and counts it.
bool appendFile(const QString &name, bool isPlaceholder = false)
{
    // The slot at fileRecordCount always exists, because growth keeps the count below the
    // capacity. The record is written there first; addFileRecord then counts it and may grow the
    // arrays.
    FileRecord &record = catalogue.fileRecords[catalogue.fileRecordCount];
    record = FileRecord();
    record.flags = FileRecord::longName | (isPlaceholder ? FileRecord::placeholder : 0);
    // If setting the name fails, && stops and the record is not counted.
    return setRecordName(catalogue, nullptr, record, name) && addFileRecord(catalogue, nullptr, isPlaceholder);
}

// QVERIFY inside this void helper returns only from the helper, so the calling test carries on
// after a failure.
void appendFiles(int count)
{
    for (int i = 0; i < count; ++i)
        QVERIFY(appendFile(QStringLiteral("file%1.txt").arg(i)));
}

// The template record handed to the appender; only longName is set.
FileRecord plainFile()
{
    FileRecord record;
    record.flags = FileRecord::longName;
    return record;
}

VolumeRecord namedVolume(const QString &name)
{
    VolumeRecord volume;
    volume.name = name;
    return volume;
}

// A file's flags, name and texts, as given to the catalogue or as read back from it.
struct FileTexts
{
    // The default flags match plainFile, so a file given no texts compares equal to its stored
    // record.
    quint16 flags = FileRecord::longName;
    QString name, comment, category, extraInfo;

    // One string for all fields, so a failing QCOMPARE prints every field at once; flags are shown
    // in hex.
    QString described() const
    {
        return QStringLiteral("flags=%1 name=%2 comment=%3 category=%4 extra=%5")
            .arg(flags, 0, 16)
            .arg(name, comment, category, extraInfo);
    }
};

// Every third file has a comment, every fifth a category, every seventh extra
// information (every fourteenth an empty one); every fourth is not ASCII.
// Names are padded to `nameLength` characters.
FileTexts sampleTexts(int i, int nameLength = 0)
{
    FileTexts texts;
    // Every fourth stem holds multi-byte UTF-8 characters, so stored names must keep text beyond
    // ASCII.
    const QString stem =
        i % 4 == 0 ? QString::fromUtf8("gr\xC3\xB6\xC3\x9F""e-\xE6\x97\xA5\xE6\x9C\xAC-") : QStringLiteral("file-");
    // leftJustified pads with 'n' up to nameLength before ".txt" is added. With the default 0 the
    // name is left unpadded.
    texts.name = (stem + QString::number(i)).leftJustified(nameLength, QLatin1Char('n')) + QStringLiteral(".txt");
    if (i % 3 == 0) {
        texts.flags |= FileRecord::hasComment;
        texts.comment = QString::fromUtf8("note \xE2\x80\x93 %1").arg(i);
    }
    if (i % 5 == 0) {
        texts.flags |= FileRecord::hasCategory;
        texts.category = QStringLiteral("cat%1").arg(i % 11);
    }
    if (i % 7 == 0) {
        texts.flags |= FileRecord::hasExtraInfo;
        // When i is a multiple of 14, such as 14, hasExtraInfo is set with an empty text; i = 7
        // gets a real one.
        texts.extraInfo = i % 14 == 0 ? QString() : QString::fromUtf8("640\xC3\x97""480 #%1").arg(i);
    }
    return texts;
}

FileTexts storedTexts(quint32 index)
{
    const FileRecord &record = catalogue.fileRecords[index];
    FileTexts texts;
    // archiveMember is cleared because FileTexts never sets it, so members compare like plain
    // files.
    texts.flags = record.flags & ~quint16(FileRecord::archiveMember);
    texts.name = catalogue.texts.name(record);
    texts.comment = catalogue.texts.text(record, RecordText::comment);
    texts.category = catalogue.texts.text(record, RecordText::category);
    texts.extraInfo = catalogue.texts.text(record, RecordText::extraInfo);
    return texts;
}

// Appends a file (or a member of `archive`) and gives it its texts, as a reader does.
std::optional<quint32> appendWithTexts(CatalogueAppender &appender, const FileTexts &texts,
                                       std::optional<quint32> archive = std::nullopt)
{
    // The appender writes the record from plainFile. The texts' flags are added afterwards, and
    // each text is set only where its flag is set.
    const std::optional<quint32> index = archive ? appender.appendMember(plainFile(), texts.name, *archive)
                                                 : appender.appendFile(plainFile(), texts.name);
    // A failed append is passed back as nullopt.
    if (!index)
        return index;
    FileRecord &record = catalogue.fileRecords[*index];
    record.flags |= texts.flags;
    if (texts.flags & FileRecord::hasComment)
        catalogue.texts.setText(record, RecordText::comment, texts.comment);
    if (texts.flags & FileRecord::hasCategory)
        catalogue.texts.setText(record, RecordText::category, texts.category);
    if (texts.flags & FileRecord::hasExtraInfo)
        catalogue.texts.setText(record, RecordText::extraInfo, texts.extraInfo);
    return index;
}

QStringList describedRecords(quint32 from, quint32 to)
{
    QStringList out;
    for (quint32 i = from; i < to; ++i)
        out << storedTexts(i).described();
    return out;
}

// What a catalogue shows of itself: its counts, capacities, growth steps,
// modified state and the bytes its texts hold.
QString observableState(const Catalogue &store)
{
    // QString::arg fills the lowest placeholder first, so the 15th argument, selectionList's size,
    // lands at %15 among the capacities.
    return QStringLiteral("records %1 real %2 volumes %3 subdirs %4 selected %5 capacities %6/%7/%8/%15 "
                          "growth %9/%10/%11 modified %12 text bytes %13 subdirectory paths %14")
        .arg(store.fileRecordCount)
        .arg(store.realFileCount)
        .arg(store.volumeCount)
        .arg(store.subdirCount)
        .arg(store.selectionCount)
        .arg(store.fileCapacity())
        .arg(store.volumeCapacity())
        .arg(store.subdirCapacity())
        .arg(store.volumeGrowth)
        .arg(store.fileGrowth)
        .arg(store.subdirGrowth)
        .arg(int(store.databaseModified))
        .arg(store.texts.usedBytes())
        .arg(store.subdirPaths.size())
        .arg(store.selectionList.size());
}

// What a failed step must leave as it was.
struct Counts
{
    // Each member defaults to the live catalogue's value, so "const Counts before;" takes a
    // snapshot and "Counts() == before" compares it with the catalogue as it is now.
    quint32 records = catalogue.fileRecordCount;
    quint32 realFiles = catalogue.realFileCount;
    quint32 subdirs = catalogue.subdirCount;
    quint32 volumes = catalogue.volumeCount;
    // abandonVolume and dropMembersAfter change this value when they take records back, so an
    // equal value shows no records were rewritten.
    quint64 generation = catalogue.recordsGeneration;

    bool operator==(const Counts &other) const
    {
        return records == other.records && realFiles == other.realFiles && subdirs == other.subdirs
            && volumes == other.volumes && generation == other.generation;
    }
};

} // namespace

class CatalogStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Resets the options and the memory override, then clears the shared catalogue, so settings
    // from one test do not carry into the next.
    void init()
    {
        setCoreOptionDefaults();
        setAvailableMemoryOverride(std::nullopt);
        catalogue.keepsTextMemory = false;
        clearDatabase(catalogue);
    }
    // The override is also cleared after each test, so a test that fails midway with the override
    // at 0 leaves no lasting shortage.
    void cleanup() { setAvailableMemoryOverride(std::nullopt); }

    void startsEmpty()
    {
        ScriptedHost host;
        // Capacities are requested for files, subdirectories and volumes, in that order.
        QVERIFY(initDatabase(catalogue, nullptr, 1000, 50, 3));
        QCOMPARE(catalogue.fileCapacity(), 1000u);
        // selectionList is sized to the file capacity, one entry for each possible record.
        QCOMPARE(quint32(catalogue.selectionList.size()), 1000u);
        QCOMPARE(catalogue.subdirCapacity(), 50u);
        QCOMPARE(catalogue.volumeCapacity(), 10u); // a request below 10 leaves the initial 10
        // A new catalogue already holds the Root subdirectory at index 0, belonging to volume 0.
        QCOMPARE(catalogue.subdirCount, 1u);
        QCOMPARE(catalogue.subdirPathOf(0), QStringLiteral("Root"));
        QCOMPARE(catalogue.subdirVolumes[0], 0u);
        QCOMPARE(catalogue.fileRecordCount, 0u);
        QCOMPARE(catalogue.volumeCount, 0u);
        QVERIFY(host.messages.isEmpty());
    }

    // New slots are left unset: appending writes the whole record, so nothing
    // of what the slot held shows.
    void appendedRecordsStartEmpty()
    {
        QVERIFY(initDatabase(catalogue, nullptr, 20, 10, 10));
        // Fills the next slot with 0xA5 bytes, so any field the append leaves unset would show
        // that pattern.
        std::memset(static_cast<void *>(&catalogue.fileRecords[catalogue.fileRecordCount]), 0xA5, sizeof(FileRecord));
        CatalogueAppender appender(catalogue, nullptr);
        // beginVolume writes the volume's placeholder record into slot 0.
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        const FileRecord &slot = catalogue.fileRecords[0];
        QVERIFY(slot.date.isNull());
        QCOMPARE(slot.time, -1);
        QCOMPARE(slot.size, 0u);
        QCOMPARE(slot.flags, FileRecord::placeholder | FileRecord::longName);
        QCOMPARE(slot.editFlags, 0);
        QVERIFY(catalogue.texts.name(slot).isEmpty() && catalogue.texts.text(slot, RecordText::comment).isEmpty()
                && catalogue.texts.text(slot, RecordText::category).isEmpty()
                && catalogue.texts.text(slot, RecordText::extraInfo).isEmpty());
    }

    void clearThenInitIsAFreshStart_data()
    {
        QTest::addColumn<bool>("keepsTextMemory");
        QTest::newRow("memory given back") << false;
        QTest::newRow("text memory kept") << true;
    }
    // Runs once with the text memory given back and once with it kept. When it is kept, the last
    // check confirms the storage is reused by comparing the first name's address.
    void clearThenInitIsAFreshStart()
    {
        QFETCH(bool, keepsTextMemory);
        ScriptedHost host;
        const EventsRecorder seen(catalogue);
        catalogue.keepsTextMemory = keepsTextMemory;
        QVERIFY(initDatabase(catalogue, nullptr, 100, 20, 10));
        appendFiles(50);
        // The address of the first name's bytes, kept only to compare addresses after the clear.
        const char *const firstName = catalogue.texts.nameUtf8(catalogue.fileRecords[0]).data();
        setModified(catalogue, true);
        clearDatabase(catalogue);
        Catalogue fresh;
        fresh.keepsTextMemory = keepsTextMemory;
        // A cleared catalogue must match a default-constructed one in every counter, capacity and
        // text size.
        QCOMPARE(observableState(catalogue), observableState(fresh));
        QCOMPARE(catalogue.fileCapacity(), 0u);
        QVERIFY(!catalogue.databaseModified);
        // Clearing reports the modified state as false to listeners.
        QCOMPARE(seen.modifiedCalls.last(), false);
        QVERIFY(initDatabase(catalogue, nullptr, 100, 20, 10));
        QVERIFY(initDatabase(fresh, nullptr, 100, 20, 10));
        QCOMPARE(observableState(catalogue), observableState(fresh));
        QCOMPARE(catalogue.fileCapacity(), 100u);
        QCOMPARE(catalogue.subdirCount, 1u);
        // Names written after the start are all that the texts hold.
        appendFiles(2);
        QCOMPARE(storedTexts(1).name, QStringLiteral("file1.txt"));
        // usedBytes counts only the name bytes: 9 + 9 = 18.
        QCOMPARE(catalogue.texts.usedBytes(), quint64(qstrlen("file0.txt") + qstrlen("file1.txt")));
        if (keepsTextMemory)
            QCOMPARE(catalogue.texts.nameUtf8(catalogue.fileRecords[0]).data(), firstName);
    }

    void tenthAppendGrowsTheArrays()
    {
        // Growing by 7 makes the exact point of growth visible.
        Maxfiles_increment = 7;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        appendFiles(8);
        QCOMPARE(catalogue.fileCapacity(), 10u);
        appendFiles(1); // count 8 -> 9: 8 + 1 < 10
        QCOMPARE(catalogue.fileCapacity(), 10u);
        appendFiles(1); // count 9 -> 10: 9 + 1 >= 10
        // 10 + 7 = 17, and one growth doubles fileGrowth from 1 to 2.
        QCOMPARE(catalogue.fileCapacity(), 17u);
        QCOMPARE(quint32(catalogue.selectionList.size()), 17u);
        QCOMPARE(catalogue.fileRecordCount, 10u);
        QCOMPARE(catalogue.fileGrowth, 2u);
    }

    void growthIsGeometric_data()
    {
        QTest::addColumn<quint32>("increment");
        QTest::addColumn<QList<quint32>>("capacities");
        // Each growth adds the increment times fileGrowth, which doubles each time: 10 + 5 = 15, +
        // 10 = 25, + 20 = 45, + 40 = 85.
        QTest::newRow("increment 5") << 5u << QList<quint32>{15, 25, 45, 85};
        // An increment of 0 is used as 1: 10 + 1, then + 2, + 4 and + 8.
        QTest::newRow("increment 0 counts as 1") << 0u << QList<quint32>{11, 13, 17, 25};
    }
    void growthIsGeometric()
    {
        QFETCH(quint32, increment);
        QFETCH(QList<quint32>, capacities);
        Maxfiles_increment = increment;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        QList<quint32> seen;
        // Appends until as many growths have been seen as the row lists, recording the capacity
        // after each one.
        while (seen.size() < capacities.size()) {
            const quint32 before = catalogue.fileCapacity();
            QVERIFY(appendFile(QStringLiteral("x")));
            if (catalogue.fileCapacity() != before)
                seen.append(catalogue.fileCapacity());
            // The slot at the count always exists.
            QVERIFY(catalogue.fileRecordCount < catalogue.fileCapacity());
        }
        QCOMPARE(seen, capacities);
    }

    void subdirectoriesGrowLikeFiles()
    {
        Maxsubs_increment = 4;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        for (quint32 i = 1; i < 20; ++i) {
            // The new directory's volume is written at the count before addSubdir counts it.
            catalogue.subdirVolumes[catalogue.subdirCount] = 0;
            QVERIFY(addSubdir(catalogue, nullptr, QStringLiteral("dir%1").arg(i)));
            QVERIFY(catalogue.subdirCount < catalogue.subdirCapacity());
            QCOMPARE(catalogue.subdirPaths.size(), catalogue.subdirCount);
        }
        QCOMPARE(catalogue.subdirCount, 20u);
        // Two growths reach 20 subdirectories: 4 added first, then 8 once the step has doubled.
        QCOMPARE(catalogue.subdirCapacity(), 10u + 4 + 8);
        QCOMPARE(catalogue.subdirPathOf(19), QStringLiteral("dir19"));
        QCOMPARE(catalogue.subdirPathOf(0), QStringLiteral("Root"));
    }

    void reserveVolumeGrowsOnlyWhenFull()
    {
        Maxdisks_increment = 3;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 5));
        QCOMPARE(catalogue.volumeCapacity(), 10u);
        // initDatabase raised the volume request of 5 to 10, so the catalogue is rebuilt by hand:
        // clear it, set each maximum and add Root.
        clearDatabase(catalogue);
        // Start from a volume capacity of exactly 5.
        QVERIFY(setMaxFiles(catalogue, nullptr, 10));
        QVERIFY(setMaxSubdirs(catalogue, nullptr, 10));
        catalogue.addRootSubdir();
        QVERIFY(setMaxVolumes(catalogue, nullptr, 5));
        // Count 4 of capacity 5 still leaves a free slot, so reserveVolume does not grow.
        catalogue.volumeCount = 4;
        QVERIFY(reserveVolume(catalogue, nullptr));
        QCOMPARE(catalogue.volumeCapacity(), 5u);
        // The array is full, so it grows by 3 to 8.
        catalogue.volumeCount = 5;
        QVERIFY(reserveVolume(catalogue, nullptr));
        QCOMPARE(catalogue.volumeCapacity(), 5u + 3);
        // Full again, so it grows by 2 × 3 to 14, and the step is now 4.
        catalogue.volumeCount = 8;
        QVERIFY(reserveVolume(catalogue, nullptr));
        QCOMPARE(catalogue.volumeCapacity(), 5u + 3 + 2 * 3);
        QCOMPARE(catalogue.volumeGrowth, 4u);
    }

    void growthFailureKeepsEverything_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("message");
        QTest::newRow("files") << 0 << QStringLiteral("Not enough memory to set maximum number of files to 17, using 10");
        QTest::newRow("subdirectories")
            << 1 << QStringLiteral("Not enough memory to set maximum number of subdirectories to 17, using 10");
        QTest::newRow("volumes") << 2 << QStringLiteral("Not enough memory to set maximum number of disks to 17, using 10");
    }
    void growthFailureKeepsEverything()
    {
        QFETCH(int, group);
        QFETCH(QString, message);
        ScriptedHost host;
        // An increment of 7 appears in each message as the requested 10 + 7 = 17.
        Maxfiles_increment = Maxsubs_increment = Maxdisks_increment = 7;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        // Nine files, and Root plus eight subdirectories: the next add to either group reaches its
        // growth point (9 + 1 >= 10).
        appendFiles(9);
        for (quint32 i = 1; i < 9; ++i) {
            QVERIFY(addSubdir(catalogue, nullptr, QStringLiteral("d")));
        }
        // Volumes grow only when full, so the count is set to the capacity directly.
        catalogue.volumeCount = 10;

        // With no memory available, any growth now fails.
        setAvailableMemoryOverride(0);
        bool failed = false;
        switch (group) {
        case 0:
            failed = !appendFile(QStringLiteral("one too many"));
            break;
        case 1:
            failed = !addSubdir(catalogue, nullptr, QStringLiteral("one too many"));
            break;
        case 2:
            failed = !reserveVolume(catalogue, nullptr);
            break;
        }
        QVERIFY(failed);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].icon, CatalogHost::Icon::Critical);
        QCOMPARE(host.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(host.messages[0].text, message);
        QCOMPARE(catalogue.fileRecordCount, 9u);
        QCOMPARE(catalogue.realFileCount, 9u);
        QCOMPARE(catalogue.subdirCount, 9u);
        QCOMPARE(catalogue.fileCapacity(), 10u);
        QCOMPARE(catalogue.subdirCapacity(), 10u);
        QCOMPARE(catalogue.volumeCapacity(), 10u);
        // The growth steps stay at 1, so a failed growth does not advance the doubling.
        QCOMPARE(catalogue.fileGrowth, 1u);
        QCOMPARE(catalogue.subdirGrowth, 1u);
        QCOMPARE(catalogue.volumeGrowth, 1u);
        QCOMPARE(catalogue.texts.name(catalogue.fileRecords[8]), QStringLiteral("file8.txt"));

        // With the memory back the same append succeeds.
        setAvailableMemoryOverride(std::nullopt);
        QVERIFY(appendFile(QStringLiteral("now it fits")));
        QCOMPARE(catalogue.fileRecordCount, 10u);
    }

    void requestsAreClampedToTheLimit()
    {
        ScriptedHost host;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        setAvailableMemoryOverride(0);
        // 4000000000 is above the limit, so the message names the clamped value, the largest
        // signed 32-bit number, written in the current locale's format.
        QVERIFY(!setMaxFiles(catalogue, nullptr, 4000000000u));
        QCOMPARE(host.messages.size(), 1);
        const QString limit = QLocale().toString(2147483647u);
        QVERIFY2(host.messages[0].text.contains(QStringLiteral("to %1,").arg(limit)), qPrintable(host.messages[0].text));
    }

    // Requests at or below the current capacity succeed without growing anything, even with no
    // memory left, and report nothing.
    void smallerRequestsDoNothing()
    {
        ScriptedHost host;
        QVERIFY(initDatabase(catalogue, nullptr, 100, 100, 100));
        setAvailableMemoryOverride(0);
        QVERIFY(setMaxFiles(catalogue, nullptr, 100));
        QVERIFY(setMaxSubdirs(catalogue, nullptr, 50));
        QVERIFY(setMaxVolumes(catalogue, nullptr, 0));
        QCOMPARE(catalogue.fileCapacity(), 100u);
        QVERIFY(host.messages.isEmpty());
    }

    void failedInitStopsAtTheFirstGroup()
    {
        ScriptedHost host;
        // Memory for only ten entries of a file record with its selection slot and of a
        // subdirectory path with its volume number, far below the million files requested.
        const quint64 tenOfEach = 10 * (sizeof(FileRecord) + sizeof(quint32) + sizeof(QString) + sizeof(quint32));
        setAvailableMemoryOverride(tenOfEach);
        QVERIFY(!initDatabase(catalogue, nullptr, 1000000, 50, 3));
        QCOMPARE(catalogue.fileCapacity(), 10u);
        QCOMPARE(catalogue.subdirCapacity(), 10u);
        QCOMPARE(catalogue.volumeCapacity(), 10u);
        QCOMPARE(catalogue.subdirCount, 1u);
        // One message only: initialisation stops once the file group fails, and every capacity
        // stays at its initial 10.
        QCOMPARE(host.messages.size(), 1);
    }

    void growthKeepsRecords()
    {
        // An increment of 1 makes growth frequent, so the 40 records go through many
        // reallocations.
        Maxfiles_increment = 1;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        for (int i = 0; i < 40; ++i) {
            FileRecord &record = catalogue.fileRecords[catalogue.fileRecordCount];
            record = FileRecord();
            catalogue.texts.setName(record, QStringLiteral("n%1").arg(i));
            catalogue.texts.setText(record, RecordText::comment, QStringLiteral("c%1").arg(i));
            // Sizes above 32 bits, and dates and times that differ per record, show that every
            // field survives each move.
            record.size = quint64(i) << 33;
            record.date = QDate(2000 + i, 1, 2);
            record.time = i * 1000;
            record.flags = FileRecord::longName | FileRecord::hasComment;
            QVERIFY(addFileRecord(catalogue, nullptr, false));
        }
        for (int i = 0; i < 40; ++i) {
            const FileRecord &record = catalogue.fileRecords[i];
            QCOMPARE(catalogue.texts.name(record), QStringLiteral("n%1").arg(i));
            QCOMPARE(catalogue.texts.text(record, RecordText::comment), QStringLiteral("c%1").arg(i));
            QCOMPARE(record.size, quint64(i) << 33);
            QCOMPARE(record.date, QDate(2000 + i, 1, 2));
            QCOMPARE(record.time, i * 1000);
        }
    }

    void textsSurviveGrowth_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("short names") << 3000 << 0;
        // About 40 MB of names: more than two text chunks.
        QTest::newRow("names of 1 KB") << 40000 << 1000;
    }
    // Appends files with texts to one volume and checks every record's texts afterwards; the file
    // array must have grown at least five times along the way.
    void textsSurviveGrowth()
    {
        QFETCH(int, files);
        QFETCH(int, nameLength);
        Maxfiles_increment = 10;
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        int growths = 0;
        for (int i = 0; i < files; ++i) {
            const quint32 capacity = catalogue.fileCapacity();
            QVERIFY(appendWithTexts(appender, sampleTexts(i, nameLength)));
            growths += catalogue.fileCapacity() != capacity;
        }
        appender.endVolume();
        QVERIFY2(growths >= 5, qPrintable(QString::number(growths)));
        QVERIFY(catalogue.texts.usedBytes() > quint64(files) * quint64(nameLength));
        for (int i = 0; i < files; ++i)
            QCOMPARE(storedTexts(quint32(i) + 1).described(), sampleTexts(i, nameLength).described());
    }

    // selectAllFiles skips placeholders, while selectAllRecords takes every record; on an empty
    // catalogue both select nothing.
    void selections()
    {
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        catalogue.selectAllRecords();
        QCOMPARE(catalogue.selectionCount, 0u);

        // Two placeholders, so there are no files to select.
        QVERIFY(appendFile(QString(), true));
        QVERIFY(appendFile(QString(), true));
        catalogue.selectAllFiles();
        QCOMPARE(catalogue.selectionCount, 0u);

        appendFiles(2);
        QVERIFY(appendFile(QString(), true));
        appendFiles(1);
        catalogue.selectAllFiles();
        QCOMPARE(catalogue.selectionCount, 3u);
        // Records 0, 1 and 4 are placeholders, which leaves 2, 3 and 5.
        QCOMPARE((std::vector<quint32>(catalogue.selectionList.begin(), catalogue.selectionList.begin() + 3)),
                 (std::vector<quint32>{2, 3, 5}));
        catalogue.selectAllRecords();
        QCOMPARE(catalogue.selectionCount, 6u);
        QCOMPARE(catalogue.selectionList[5], 5u);
    }

    // Selections of many records are filled on several threads: each
    // thread's records land after those of the threads before.
    void largeSelectionsOnManyThreads()
    {
        // Fixes the thread count at 8, so the selection is split into slices whatever the machine.
        setIdealThreadCountOverride(8);
        // A count that is not a multiple of 8, so the slices cannot all be the same size.
        constexpr quint32 records = 300007;
        QVERIFY(initDatabase(catalogue, nullptr, records, 10, 10));
        std::vector<quint32> files;
        for (quint32 i = 0; i < records; ++i) {
            // Placeholders in runs of uneven lengths, so that slices hold different numbers of files.
            const bool placeholder = (i / 977) % 3 == 0 || i % 11 == 0;
            QVERIFY(appendFile(QString(), placeholder));
            if (!placeholder)
                files.push_back(i);
        }
        catalogue.selectAllFiles();
        QCOMPARE(catalogue.selectionCount, quint32(files.size()));
        // The same files in the same ascending order as they were appended.
        QVERIFY(std::equal(files.begin(), files.end(), catalogue.selectionList.begin()));
        catalogue.selectAllRecords();
        QCOMPARE(catalogue.selectionCount, records);
        for (quint32 i = 0; i < records; ++i)
            QCOMPARE(catalogue.selectionList[i], i);
        setIdealThreadCountOverride(std::nullopt);
    }

    // markSelection must set inSelection on exactly the records in the selection list, clear it on
    // every other record and keep the other edit bits.
    void markSelectionMarksExactlyTheSelection()
    {
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        appendFiles(6);
        // Record 0 starts marked but is not selected, so markSelection must clear its mark.
        catalogue.fileRecords[0].editFlags = FileRecord::inSelection | FileRecord::commentEdited;
        catalogue.selectionList[0] = 4;
        catalogue.selectionList[1] = 2;
        catalogue.selectionCount = 2;
        catalogue.markSelection();
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
            const bool marked = catalogue.fileRecords[i].editFlags & FileRecord::inSelection;
            QCOMPARE(marked, i == 2 || i == 4);
        }
        // Other edit bits stay.
        QVERIFY(catalogue.fileRecords[0].editFlags & FileRecord::commentEdited);
    }

    void volumeSubdirectoryFileAndMember()
    {
        // Volume First takes placeholder 0. Second takes its placeholder at 1, the docs
        // placeholder at 2, the archive at 3 and the member at 4.
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("First"))));
        appender.endVolume();
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Second"))));
        const std::optional<quint32> subdir = appender.appendSubdir(QStringLiteral("docs"));
        QCOMPARE(subdir, std::optional<quint32>(1));
        FileRecord file = plainFile();
        file.subdir = *subdir;
        const std::optional<quint32> archive = appender.appendFile(file, QStringLiteral("a.zip"));
        QCOMPARE(archive, std::optional<quint32>(3));
        QCOMPARE(appender.appendMember(plainFile(), QStringLiteral("in.txt"), *archive), std::optional<quint32>(4));
        appender.endVolume();

        QCOMPARE(catalogue.volumeCount, 2u);
        QCOMPARE(catalogue.fileRecordCount, 5u);
        // realFileCount counts the archive and its member, not the placeholders.
        QCOMPARE(catalogue.realFileCount, 2u);
        QCOMPARE(catalogue.volumeRecords[1].name, QStringLiteral("Second"));
        QCOMPARE(catalogue.volumeRecords[1].firstFile, 1u);
        const FileRecord &volume = catalogue.fileRecords[1];
        QCOMPARE(volume.flags, 12);
        QCOMPARE(volume.volume, 1u);
        QCOMPARE(volume.subdir, 0u);
        const FileRecord &placeholder = catalogue.fileRecords[2];
        QVERIFY(placeholder.isPlaceholder());
        QCOMPARE(placeholder.subdir, 1u);
        // A subdirectory placeholder has time -1 and no name.
        QCOMPARE(placeholder.time, -1);
        QVERIFY(catalogue.texts.name(placeholder).isEmpty());
        QCOMPARE(catalogue.subdirPathOf(1), QStringLiteral("docs"));
        QCOMPARE(catalogue.subdirVolumes[1], 1u);
        QCOMPARE(catalogue.fileRecords[3].volume, 1u);
        const FileRecord &member = catalogue.fileRecords[4];
        QVERIFY(member.isArchiveMember());
        QCOMPARE(member.archiveRecord(), 3u);
        QCOMPARE(member.volume, 1u);
    }

    // Appending, selecting and removing work on the catalogue given, never on the program's.
    void ownCatalogueLeavesTheProgramsAlone()
    {
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender programs(catalogue, nullptr);
        QVERIFY(programs.beginVolume(namedVolume(QStringLiteral("Program"))));
        programs.endVolume();
        // A snapshot of the program catalogue, taken before any work on own.
        const Counts before;

        Catalogue own;
        QVERIFY(initDatabase(own, nullptr, 10, 10, 10));
        CatalogueAppender appender(own, nullptr);
        for (const char *name : {"Gone", "Kept"}) {
            QVERIFY(appender.beginVolume(namedVolume(QString::fromLatin1(name))));
            const std::optional<quint32> subdir = appender.appendSubdir(QStringLiteral("docs"));
            QVERIFY(subdir);
            FileRecord file = plainFile();
            file.subdir = *subdir;
            const std::optional<quint32> archive = appender.appendFile(file, QStringLiteral("a.zip"));
            QVERIFY(archive);
            QVERIFY(appender.appendMember(plainFile(), QStringLiteral("in.txt"), *archive));
            appender.endVolume();
        }
        own.selectAllFiles();
        own.markSelection();
        // Two real files in each volume: the archive and its member.
        QCOMPARE(own.selectionCount, 4u);
        QVERIFY(removeVolume(own, nullptr, QStringLiteral("Gone"), 0));
        QCOMPARE(own.volumeCount, 1u);
        QCOMPARE(own.volumeNameOf(0), QStringLiteral("Kept"));
        // The four left are Kept's placeholder, its docs placeholder, the archive and the member.
        QCOMPARE(own.fileRecordCount, 4u);
        // The member at index 3 resolves to its archive, whose subdirectory index still gives docs
        // after the removal.
        QCOMPARE(own.subdirPathOf(own.archiveOrSelf(own.fileRecords[3]).subdir), QStringLiteral("docs"));
        QVERIFY(own.databaseModified);

        QVERIFY(Counts() == before);
        QCOMPARE(catalogue.volumeRecords[0].name, QStringLiteral("Program"));
        QVERIFY(!catalogue.databaseModified);
        clearDatabase(own);
        // Clearing own leaves the program catalogue's capacity as it was.
        QCOMPARE(catalogue.fileCapacity(), 10u);
    }

    void failedStepChangesNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("subdirsFull");
        QTest::newRow("volume") << 0 << false;
        QTest::newRow("subdirectory entry") << 1 << true;
        QTest::newRow("subdirectory placeholder") << 1 << false;
        QTest::newRow("file") << 2 << false;
        QTest::newRow("member") << 3 << false;
    }
    void failedStepChangesNothing()
    {
        // For each kind of append, fills the catalogue so that the next step needs growth, takes
        // away all memory, and checks that the step fails with one message and no counter moved.
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        QFETCH(int, step);
        QFETCH(bool, subdirsFull);
        ScriptedHost host;
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        // Fill the records (or the subdirectories) up to the slot at the count.
        while (catalogue.fileRecordCount + 2 < catalogue.fileCapacity())
            QVERIFY(appender.appendFile(plainFile(), QStringLiteral("f")));
        // Here the subdirectories are filled as well, so the subdirectory entry itself needs
        // growth. The files are topped up again because each appended subdirectory also adds a
        // placeholder record.
        if (subdirsFull) {
            while (catalogue.subdirCount + 2 < catalogue.subdirCapacity())
                QVERIFY(appender.appendSubdir(QStringLiteral("d")));
            while (catalogue.fileRecordCount + 2 < catalogue.fileCapacity())
                QVERIFY(appender.appendFile(plainFile(), QStringLiteral("f")));
        }
        QVERIFY(appender.appendFile(plainFile(), QStringLiteral("last")));
        if (step == 0)
            appender.endVolume();
        // For the volume step, the count is raised to the capacity so that beginVolume must grow
        // the volume array.
        while (step == 0 && catalogue.volumeCount < catalogue.volumeCapacity())
            ++catalogue.volumeCount;
        if (subdirsFull) {
            // A direct addSubdir adds no records, so it brings the subdirectories to capacity − 1
            // without touching the files.
            while (catalogue.subdirCount + 1 < catalogue.subdirCapacity())
                QVERIFY(addSubdir(catalogue, nullptr, QStringLiteral("d")));
        }
        const Counts before;
        setAvailableMemoryOverride(0);
        bool appended = true;
        switch (step) {
        case 0:
            appended = appender.beginVolume(namedVolume(QStringLiteral("Later")));
            break;
        case 1:
            appended = appender.appendSubdir(QStringLiteral("new")).has_value();
            break;
        case 2:
            appended = appender.appendFile(plainFile(), QStringLiteral("new")).has_value();
            break;
        case 3:
            // A member of record 1, the first file appended after the placeholder.
            appended = appender.appendMember(plainFile(), QStringLiteral("new"), 1).has_value();
            break;
        }
        QVERIFY(!appended);
        QVERIFY(Counts() == before);
        QCOMPARE(host.messages.size(), 1);
    }

    void abandonedVolumeLeavesNoTrace()
    {
        // abandonVolume takes back every record and subdirectory added since beginVolume, the
        // volume itself included.
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Kept"))));
        QVERIFY(appender.appendFile(plainFile(), QStringLiteral("kept.txt")));
        appender.endVolume();
        const quint32 records = catalogue.fileRecordCount;
        const quint32 realFiles = catalogue.realFileCount;
        const quint32 subdirs = catalogue.subdirCount;
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Gone"))));
        QVERIFY(appender.appendSubdir(QStringLiteral("dir")));
        QVERIFY(appender.appendFile(plainFile(), QStringLiteral("gone.txt")));
        const quint64 generation = catalogue.recordsGeneration;
        appender.abandonVolume();
        QCOMPARE(catalogue.fileRecordCount, records);
        QCOMPARE(catalogue.realFileCount, realFiles);
        QCOMPARE(catalogue.subdirCount, subdirs);
        QCOMPARE(catalogue.subdirPaths.size(), subdirs);
        QCOMPARE(catalogue.volumeCount, 1u);
        // The generation changes because records were taken back.
        QVERIFY(catalogue.recordsGeneration != generation);
        // The next volume's directories take the numbers and paths given back.
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Next"))));
        // The subdirectory number that was given back is handed out again.
        QCOMPARE(appender.appendSubdir(QStringLiteral("next dir")), std::optional<quint32>(subdirs));
        QCOMPARE(catalogue.subdirPathOf(subdirs), QStringLiteral("next dir"));
    }

    void droppedMembersUncounted()
    {
        // dropMembersAfter removes the records after the archive, together with their real-file
        // counts.
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        const quint32 archive = *appender.appendFile(plainFile(), QStringLiteral("a.exe"));
        QVERIFY(appender.appendMember(plainFile(), QStringLiteral("one"), archive));
        QVERIFY(appender.appendMember(plainFile(), QStringLiteral("two"), archive));
        const quint64 generation = catalogue.recordsGeneration;
        appender.dropMembersAfter(archive);
        QCOMPARE(catalogue.fileRecordCount, archive + 1);
        // Only the archive is still counted as a real file.
        QCOMPARE(catalogue.realFileCount, 1u);
        QVERIFY(catalogue.recordsGeneration != generation);
        // Nothing after the archive: nothing changes.
        const quint64 unchanged = catalogue.recordsGeneration;
        // With nothing to drop, the generation stays the same.
        appender.dropMembersAfter(archive);
        QCOMPARE(catalogue.recordsGeneration, unchanged);
    }

    void takenBackRecordsLeaveOlderTexts_data()
    {
        QTest::addColumn<bool>("abandon");
        QTest::newRow("abandoned volume") << true;
        QTest::newRow("dropped members") << false;
    }
    // The records taken back hold most of the text bytes, so their room is
    // given back and every older text moves.
    void takenBackRecordsLeaveOlderTexts()
    {
        QFETCH(bool, abandon);
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        CatalogueAppender appender(catalogue, nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Kept"))));
        for (int i = 0; i < 30; ++i)
            QVERIFY(appendWithTexts(appender, sampleTexts(i)));
        appender.endVolume();
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Open"))));
        const std::optional<quint32> archive = appendWithTexts(appender, sampleTexts(30));
        QVERIFY(archive);
        // The records kept are those before the Open volume when abandoning, or those up to and
        // including the archive when dropping members.
        const quint32 kept = abandon ? catalogue.volumeRecords[1].firstFile : *archive + 1;
        const QStringList before = describedRecords(0, kept);
        // 100 members with 1000-character names, which hold most of the text bytes.
        for (int i = 100; i < 200; ++i)
            QVERIFY(appendWithTexts(appender, sampleTexts(i, 1000), archive));
        const quint64 usedBytes = catalogue.texts.usedBytes();

        if (abandon)
            appender.abandonVolume();
        else
            appender.dropMembersAfter(*archive);
        QCOMPARE(catalogue.fileRecordCount, kept);
        // More than three quarters of the bytes must be given back, not just left unused.
        QVERIFY(catalogue.texts.usedBytes() < usedBytes / 4);
        QCOMPARE(describedRecords(0, kept), before);

        QStringList expected = before;
        if (abandon) {
            QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Later"))));
            // beginVolume added a placeholder, so its description is read from the catalogue
            // itself.
            expected << describedRecords(kept, kept + 1); // its placeholder
        }
        for (int i = 300; i < 340; ++i) {
            // Short and 1000-character names alternate, so the new texts both fill and outgrow the
            // room that was freed.
            const FileTexts texts = sampleTexts(i, i % 2 ? 1000 : 0);
            QVERIFY(appendWithTexts(appender, texts, abandon ? std::nullopt : archive));
            expected << texts.described();
        }
        appender.endVolume();
        QCOMPARE(describedRecords(0, catalogue.fileRecordCount), expected);
    }

    void placeholderIndexFollowsTheRecords()
    {
        // volumePlaceholderIndex maps each volume to its placeholder record, or to noPlaceholder
        // when it has none; refreshVolumePlaceholderIndex rebuilds it from the records.
        QVERIFY(initDatabase(catalogue, nullptr, 10, 10, 10));
        ScriptedHost host;
        CatalogueAppender appender(catalogue, nullptr);
        for (const char *name : {"Zero", "One", "Two"}) {
            QVERIFY(appender.beginVolume(namedVolume(QString::fromLatin1(name))));
            QVERIFY(appender.appendFile(plainFile(), QStringLiteral("file")));
            appender.endVolume();
        }
        catalogue.refreshVolumePlaceholderIndex();
        // Each volume is a placeholder followed by one file, so the placeholders are at 0, 2 and
        // 4.
        QCOMPARE(catalogue.volumePlaceholderIndex, (std::vector<quint32>{0, 2, 4}));

        // Volume 1 loses its placeholder; a later one of volume 2 is the one that counts.
        catalogue.fileRecords[2].flags &= ~quint16(FileRecord::placeholder);
        FileRecord later;
        later.volume = 2;
        later.flags = FileRecord::placeholder | FileRecord::longName;
        catalogue.fileRecords[catalogue.fileRecordCount] = later;
        // The new placeholder, at index 6, is the later one for volume 2 and replaces 4 in the
        // index.
        QVERIFY(addFileRecord(catalogue, nullptr, true));
        catalogue.refreshVolumePlaceholderIndex();
        QCOMPARE(catalogue.volumePlaceholderIndex, (std::vector<quint32>{0, noPlaceholder, 6}));

        // A removed volume renumbers the rest.
        QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("Zero"), 0));
        catalogue.refreshVolumePlaceholderIndex();
        QCOMPARE(catalogue.volumePlaceholderIndex.size(), size_t(2));
        // The former volume 1, now volume 0, still has no placeholder.
        QCOMPARE(catalogue.volumePlaceholderIndex[0], noPlaceholder);
    }
    void oneLineTexts_data()
    {
        // Each ASCII control character, DEL included, becomes one space, so CR LF gives two
        // spaces. Text beyond ASCII and ordinary spaces stay as they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree") << QStringLiteral("one two  three");
        QTest::newRow("other controls") << QStringLiteral("a\tb\x01\x7F") << QStringLiteral("a b  ");
        QTest::newRow("spaces kept") << QStringLiteral(" a ") << QStringLiteral(" a ");
        QTest::newRow("non-ASCII kept") << QString::fromUtf8("caf\xC3\xA9\xC2\x85") << QString::fromUtf8("caf\xC3\xA9\xC2\x85");
    }
    void oneLineTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(oneLine(text), line);
    }
};

QTEST_GUILESS_MAIN(CatalogStoreTest)
#include "tst_catalogStore.moc"
