/*
 * Drives CatalogueAppender against the global catalogue and checks the records, counters and
 * indexes it leaves behind. Before each test, init resets the options and the memory override and
 * rebuilds an empty database, so every test starts from the same empty catalogue. The tests build
 * volumes by calling beginVolume, appendSubdir, appendFile, appendMember and endVolume in that
 * order. They then check the paths that undo work: a failing step, abandonVolume and
 * dropMembersAfter. Failures are forced by filling the tables up to their capacity and overriding
 * the available memory to zero.
 */
#include "catalog/catalogStore.h"
#include "catalog/catalogueAppender.h"
#include "catalog/optionValues.h"
#include "catalog/volumeRemoval.h"
#include "platform/availableMemory.h"
#include "scriptedHost.h"

#include <QtTest>

namespace {

// Builds a long-name record whose extension position comes from extensionPosition, so a test only
// has to give the name.
FileRecord namedFile(const QString &name)
{
    FileRecord record;
    record.name = name;
    record.flags = FileRecord::longName;
    record.extensionPos = extensionPosition(name);
    return record;
}

VolumeRecord namedVolume(const QString &name)
{
    VolumeRecord volume;
    volume.name = name;
    return volume;
}

// What a failed step must leave as it was.
struct Counts
{
    // Each field reads the global catalogue when a Counts is constructed, so a default-constructed
    // Counts is a snapshot of that moment. Comparing a later snapshot with an earlier one shows
    // whether anything moved, the generation included.
    quint32 records = catalogue.fileRecordCount;
    quint32 realFiles = catalogue.realFileCount;
    quint32 subdirs = catalogue.subdirCount;
    quint32 volumes = catalogue.volumeCount;
    quint64 generation = catalogue.recordsGeneration;

    bool operator==(const Counts &other) const
    {
        return records == other.records && realFiles == other.realFiles && subdirs == other.subdirs
            && volumes == other.volumes && generation == other.generation;
    }
};

} // namespace

class CatalogueAppenderTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setCoreOptionDefaults();
        // Clearing the override here and again in cleanup keeps a zero set by
        // failedStepChangesNothing from reaching the next test.
        setAvailableMemoryOverride(std::nullopt);
        clearDatabase();
        QVERIFY(initDatabase(nullptr, 10, 10, 10));
    }
    void cleanup() { setAvailableMemoryOverride(std::nullopt); }

    void volumeSubdirectoryFileAndMember()
    {
        CatalogueAppender appender(nullptr);
        // The first volume takes record 0, so the second volume's own record lands at 1.
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("First"))));
        appender.endVolume();
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Second"))));
        // docs is subdirectory 1, and its placeholder record takes slot 2 right after the second
        // volume's record.
        const std::optional<quint32> subdir = appender.appendSubdir(QStringLiteral("docs"));
        QCOMPARE(subdir, std::optional<quint32>(1));
        FileRecord file = namedFile(QStringLiteral("a.zip"));
        file.subdir = *subdir;
        const std::optional<quint32> archive = appender.appendFile(file);
        // The file gets index 3 because 0 and 1 are the volume records and 2 is the placeholder
        // for docs.
        QCOMPARE(archive, std::optional<quint32>(3));
        QCOMPARE(appender.appendMember(namedFile(QStringLiteral("in.txt")), *archive), std::optional<quint32>(4));
        appender.endVolume();

        QCOMPARE(catalogue.volumeCount, 2u);
        // The five records are volume records 0 and 1, placeholder 2, a.zip at 3 and its member at
        // 4.
        QCOMPARE(catalogue.fileRecordCount, 5u);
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
        QCOMPARE(placeholder.time, -1);
        QVERIFY(placeholder.name.isEmpty());
        QCOMPARE(catalogue.subdirNames[1], QStringLiteral("docs"));
        QCOMPARE(catalogue.subdirVolumes[1], 1u);
        QCOMPARE(catalogue.fileRecords[3].volume, 1u);
        const FileRecord &member = catalogue.fileRecords[4];
        QVERIFY(member.isArchiveMember());
        // The member points back at the zip's record 3 and carries the current volume 1, which
        // namedFile never set.
        QCOMPARE(member.archiveRecord(), 3u);
        QCOMPARE(member.volume, 1u);
    }

    void failedStepChangesNothing_data()
    {
        // step picks the append tried once the tables are full: 0 a volume, 1 a subdirectory, 2 a
        // file, 3 an archive member. subdirsFull also fills the subdirectory table, which
        // separates the full-table case from the placeholder case.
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
        QFETCH(int, step);
        QFETCH(bool, subdirsFull);
        // host.messages collects the messages raised during the test; exactly one is expected from
        // the failed step.
        ScriptedHost host;
        CatalogueAppender appender(nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        // Fill the records (or the subdirectories) up to the slot at the count.
        while (catalogue.fileRecordCount + 2 < fileCapacity())
            QVERIFY(appender.appendFile(namedFile(QStringLiteral("f"))));
        if (subdirsFull) {
            // appendSubdir also takes a file record for each placeholder, so the files are topped
            // up again afterwards to leave two record slots free.
            while (catalogue.subdirCount + 2 < subdirCapacity())
                QVERIFY(appender.appendSubdir(QStringLiteral("d")));
            while (catalogue.fileRecordCount + 2 < fileCapacity())
                QVERIFY(appender.appendFile(namedFile(QStringLiteral("f"))));
        }
        // After this, fileRecordCount is one below fileCapacity, leaving only the slot at the
        // count.
        QVERIFY(appender.appendFile(namedFile(QStringLiteral("last"))));
        if (step == 0)
            appender.endVolume();
        // For the volume step, the volume table is made full by raising the count directly, with
        // no records behind it.
        while (step == 0 && catalogue.volumeCount < volumeCapacity())
            ++catalogue.volumeCount;
        if (subdirsFull) {
            // addSubdir is called directly to bring subdirCount to one below subdirCapacity.
            while (catalogue.subdirCount + 1 < subdirCapacity())
                QVERIFY(addSubdir(nullptr));
        }
        // The snapshot is taken after all the filling and before memory is overridden, so only the
        // step being tried is measured.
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
            appended = appender.appendFile(namedFile(QStringLiteral("new"))).has_value();
            break;
        case 3:
            // Record 1 is the first f appended after the volume record, and it serves here as the
            // archive.
            appended = appender.appendMember(namedFile(QStringLiteral("new")), 1).has_value();
            break;
        }
        QVERIFY(!appended);
        // Every counter and the generation must equal the snapshot.
        QVERIFY(Counts() == before);
        QCOMPARE(host.messages.size(), 1);
    }

    void abandonedVolumeLeavesNoTrace()
    {
        CatalogueAppender appender(nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Kept"))));
        QVERIFY(appender.appendFile(namedFile(QStringLiteral("kept.txt"))));
        appender.endVolume();
        // These are the counts after the kept volume; abandoning the second volume must bring them
        // back exactly.
        const quint32 records = catalogue.fileRecordCount;
        const quint32 realFiles = catalogue.realFileCount;
        const quint32 subdirs = catalogue.subdirCount;
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Gone"))));
        QVERIFY(appender.appendSubdir(QStringLiteral("dir")));
        QVERIFY(appender.appendFile(namedFile(QStringLiteral("gone.txt"))));
        const quint64 generation = catalogue.recordsGeneration;
        appender.abandonVolume();
        QCOMPARE(catalogue.fileRecordCount, records);
        QCOMPARE(catalogue.realFileCount, realFiles);
        QCOMPARE(catalogue.subdirCount, subdirs);
        QCOMPARE(catalogue.volumeCount, 1u);
        // The generation must still change even though every count is back where it was.
        QVERIFY(catalogue.recordsGeneration != generation);
    }

    void droppedMembersUncounted()
    {
        CatalogueAppender appender(nullptr);
        QVERIFY(appender.beginVolume(namedVolume(QStringLiteral("Disk"))));
        const quint32 archive = *appender.appendFile(namedFile(QStringLiteral("a.exe")));
        QVERIFY(appender.appendMember(namedFile(QStringLiteral("one")), archive));
        QVERIFY(appender.appendMember(namedFile(QStringLiteral("two")), archive));
        const quint64 generation = catalogue.recordsGeneration;
        // Truncates the records so they end right after the archive, leaving a count of archive +
        // 1.
        appender.dropMembersAfter(archive);
        QCOMPARE(catalogue.fileRecordCount, archive + 1);
        QCOMPARE(catalogue.realFileCount, 1u);
        QVERIFY(catalogue.recordsGeneration != generation);
        // Nothing after the archive: nothing changes.
        const quint64 unchanged = catalogue.recordsGeneration;
        // A second call finds no members after the archive and must leave the generation as it is.
        appender.dropMembersAfter(archive);
        QCOMPARE(catalogue.recordsGeneration, unchanged);
    }

    void placeholderIndexFollowsTheRecords()
    {
        ScriptedHost host;
        CatalogueAppender appender(nullptr);
        // Each volume takes two records, its volume record and one file, so the volume records
        // land at 0, 2 and 4; those are the indexes expected below.
        for (const char *name : {"Zero", "One", "Two"}) {
            QVERIFY(appender.beginVolume(namedVolume(QString::fromLatin1(name))));
            QVERIFY(appender.appendFile(namedFile(QStringLiteral("file"))));
            appender.endVolume();
        }
        refreshVolumePlaceholderIndex();
        QCOMPARE(catalogue.volumePlaceholderIndex, (std::vector<quint32>{0, 2, 4}));

        // Volume 1 loses its placeholder; a later one of volume 2 is the one that counts.
        catalogue.fileRecords[2].flags &= ~quint16(FileRecord::placeholder);
        // The record is written straight into the slot at the count and committed by
        // addFileRecord, so it lands at 6 after the six existing records.
        FileRecord later;
        later.volume = 2;
        later.flags = FileRecord::placeholder | FileRecord::longName;
        catalogue.fileRecords[catalogue.fileRecordCount] = later;
        QVERIFY(addFileRecord(nullptr, true));
        refreshVolumePlaceholderIndex();
        QCOMPARE(catalogue.volumePlaceholderIndex, (std::vector<quint32>{0, noPlaceholder, 6}));

        // A removed volume renumbers the rest.
        removeVolume(nullptr, QStringLiteral("Zero"), 0);
        refreshVolumePlaceholderIndex();
        QCOMPARE(catalogue.volumePlaceholderIndex.size(), size_t(2));
        QCOMPARE(catalogue.volumePlaceholderIndex[0], noPlaceholder);
    }
};

QTEST_GUILESS_MAIN(CatalogueAppenderTest)
#include "tst_catalogueAppender.moc"
