/*
 * Tests removing one volume by name and purging volumes whose names repeat another's, both on the
 * global catalogue. The helpers build small catalogues through catalogBuilder. They render
 * records, subdirectories, volumes and texts as strings resolved through their numbers, so a
 * catalogue renumbered by a removal still compares equal to the expected one. init resets the core
 * options and collators and clears the catalogue, and each test then builds its own volumes. Purge
 * results are checked against the expected survivors and the host's message, and once against
 * removing each duplicate separately.
 */
#include "catalog/collation/collators.h"
#include "catalog/edits/volumeRemoval.h"
#include "catalog/options/optionValues.h"
#include "catalog/sorts/volumeComparison.h"
#include "catalog/store/programCatalogue.h"
#include "catalogBuilder.h"
#include "eventsRecorder.h"
#include "scriptedHost.h"

#include <QtTest>

namespace {

// Volumes A, B and C, each with directories, files, an archive and members.
void buildThreeVolumes()
{
    using namespace catalogBuilder;
    // removingFirstVolumeRenumbers hard-codes record and subdirectory numbers that follow from
    // exactly these calls in this order, so adding or reordering anything here breaks that test.
    start();
    beginVolume(QStringLiteral("A"));
    addFile(QStringLiteral("a.txt"), addDirectory(QStringLiteral("a1")));
    quint32 archive = addFile(QStringLiteral("a.zip"));
    addMember(QStringLiteral("am1"), archive);
    addMember(QStringLiteral("am2"), archive);
    endVolume();
    beginVolume(QStringLiteral("B"));
    addDirectory(QStringLiteral("b1"));
    addFile(QStringLiteral("b.txt"), addDirectory(QStringLiteral("b2")));
    archive = addFile(QStringLiteral("b.zip"));
    addMember(QStringLiteral("bm"), archive);
    endVolume();
    beginVolume(QStringLiteral("C"));
    addFile(QStringLiteral("c.txt"), addDirectory(QStringLiteral("c1")));
    archive = addFile(QStringLiteral("c.zip"));
    addMember(QStringLiteral("cm"), archive);
    endVolume();
}

// Each record by what its numbers point at, so renumbered catalogues compare equal.
QStringList resolvedRecords(qint64 skipVolume = -1)
{
    QStringList out;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &r = catalogue.fileRecords[i];
        // The skipped volume's records are left out, so a list taken before a removal can equal
        // the one taken after it; the default -1 matches no volume.
        if (qint64(r.volume) == skipVolume)
            continue;
        // An archive member's subdir field holds its archive's record number, so a member is shown
        // by the archive's name rather than by a path.
        const QString where = r.isArchiveMember()
            ? QStringLiteral("in ") + catalogue.texts.name(catalogue.fileRecords[r.subdir])
            : QStringLiteral("dir ") + catalogue.subdirPathOf(r.subdir);
        out << QStringLiteral("%1 %2 %3 flags=%4 size=%5")
                   .arg(catalogue.volumeRecords[r.volume].name, where, catalogue.texts.name(r))
                   .arg(r.flags)
                   .arg(r.size);
    }
    return out;
}

QStringList resolvedSubdirs(qint64 skipVolume = -1)
{
    // Subdirectory 0 is always listed, by path alone and without a volume, so the skip never drops
    // it.
    QStringList out{catalogue.subdirPathOf(0)};
    for (quint32 s = 1; s < catalogue.subdirCount; ++s)
        if (qint64(catalogue.subdirVolumes[s]) != skipVolume)
            out << catalogue.subdirPathOf(s) + QStringLiteral(" on ") + catalogue.volumeRecords[catalogue.subdirVolumes[s]].name;
    return out;
}

QStringList volumeNames()
{
    QStringList names;
    for (quint32 v = 0; v < catalogue.volumeCount; ++v)
        names << catalogue.volumeRecords[v].name;
    return names;
}

// A purge test volume: "name|yyyy-MM-dd|files|tag"; the tag is stored as the
// disk size and in the names of the volume's files.
void addDescribedVolume(const QString &description)
{
    using namespace catalogBuilder;
    const QStringList parts = description.split(QLatin1Char('|'));
    // The tag becomes the volume's disk size and the t<tag>- prefix of all its file names, which
    // lets the purge test check each record's home volume.
    const quint64 tag = parts[3].toULongLong();
    beginVolume(parts[0], QDate::fromString(parts[1], Qt::ISODate), tag);
    const QString prefix = QStringLiteral("t%1-").arg(tag);
    addFile(prefix + QStringLiteral("x"), addDirectory(prefix + QStringLiteral("dir")));
    addMember(prefix + QStringLiteral("m"), addFile(prefix + QStringLiteral("a.zip")));
    // The described file count overrides whatever the builder counted. It is set on the volume at
    // index volumeCount, the one still open between beginVolume and endVolume.
    catalogue.volumeRecords[catalogue.volumeCount].files = parts[2].toUInt();
    endVolume();
}

// Renders a volume in the form addDescribedVolume parses, with the disk size standing for the tag,
// so survivors compare directly with the input descriptions.
QString volumeDescription(quint32 v)
{
    const VolumeRecord &volume = catalogue.volumeRecords[v];
    return QStringLiteral("%1|%2|%3|%4")
        .arg(volume.name, volume.dateIndexed.toString(Qt::ISODate))
        .arg(volume.files)
        .arg(volume.diskSize);
}

// A volume of files and a member with comments, categories and extra
// information (one empty), some not ASCII; a large one's texts are 1 KB each.
void addVolumeWithTexts(const QString &name, const QDate &indexed, bool large)
{
    using namespace catalogBuilder;
    beginVolume(name, indexed);
    const quint32 dir = addDirectory(name + QStringLiteral("/dir"));
    // The large volume puts a 1000-character filler into each name and text, so it holds most of
    // the catalogue's text bytes.
    const QString filler = large ? QString(1000, QLatin1Char('x')) : QString();
    quint32 last = 0;
    for (int i = 0; i < 12; ++i) {
        // Records for i 0-10 are files in the volume's directory; the last one, i 11, is an
        // archive member of the record made at i 10.
        last = i == 11 ? addMember(utf8("mem\xC3\xB6-") + name, last)
                       : addFile(utf8("\xE6\x97\xA5-%1-%2").arg(name).arg(i) + filler, dir);
        FileRecord &record = catalogue.fileRecords[last];
        // Comments go on even records, categories on every third and extra information on every
        // fourth. Record 0 gets an empty extra text, so an empty text with its flag set is among
        // those compared.
        if (i % 2 == 0) {
            record.flags |= FileRecord::hasComment;
            catalogue.texts.setText(record, RecordText::comment, utf8("note \xE2\x80\x93 %1").arg(i) + filler);
        }
        if (i % 3 == 0) {
            record.flags |= FileRecord::hasCategory;
            catalogue.texts.setText(record, RecordText::category, name + filler);
        }
        if (i % 4 == 0) {
            record.flags |= FileRecord::hasExtraInfo;
            const QString info = i == 0 ? QString() : QStringLiteral("info %1").arg(i) + filler;
            catalogue.texts.setText(record, RecordText::extraInfo, info);
        }
    }
    endVolume();
}

// Each record's volume name, flags, name and texts, in order; those of volume `skipped` left out.
QStringList recordTexts(qint64 skipped = -1)
{
    QStringList out;
    for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
        const FileRecord &r = catalogue.fileRecords[i];
        if (qint64(r.volume) != skipped)
            out << QStringLiteral("%1 flags=%2 name=%3 comment=%4 category=%5 extra=%6")
                       .arg(catalogue.volumeNameOf(r.volume))
                       .arg(r.flags, 0, 16)
                       .arg(catalogue.texts.name(r), catalogue.texts.text(r, RecordText::comment),
                            catalogue.texts.text(r, RecordText::category),
                            catalogue.texts.text(r, RecordText::extraInfo));
    }
    return out;
}

// Forty volumes whose names repeat all over the catalogue, each with
// directories, files, an archive with members and a commented placeholder.
void buildSpreadDuplicates()
{
    using namespace catalogBuilder;
    start(400, 200, 50);
    for (int v = 0; v < 40; ++v) {
        // Because 7 and 9 share no factor, (v * 7) % 9 runs through all nine names for v 0-8 and
        // then repeats them. So 40 volumes carry nine names, 31 of them duplicates, the counts
        // purgeMatchesRemovalsOneByOne expects.
        const QString name = QStringLiteral("Disk %1").arg((v * 7) % 9);
        // The disk size 1000+v marks each volume. Dates cycle through the months of 2020, so
        // volumes v and v+36 (for v 0-3) share both name and date.
        beginVolume(name, QDate(2020, 1 + v % 12, 1), 1000 + quint64(v));
        // The record at fileRecordCount-1 right after beginVolume is the volume's placeholder. It
        // is given a comment so that comment texts are moved as well.
        FileRecord &placeholder = catalogue.fileRecords[catalogue.fileRecordCount - 1];
        placeholder.flags |= FileRecord::hasComment;
        catalogue.texts.setText(placeholder, RecordText::comment, QStringLiteral("note %1").arg(v));
        // Zero, one or two directories, each with a file, and an archive with one member on every
        // volume except v 1, 5, 9 and so on.
        for (int d = 0; d < v % 3; ++d)
            addFile(QStringLiteral("f%1-%2").arg(v).arg(d), addDirectory(QStringLiteral("d%1-%2").arg(v).arg(d)));
        if (v % 4 != 1)
            addMember(QStringLiteral("m%1").arg(v), addFile(QStringLiteral("a%1.zip").arg(v)));
        // The file count cycles 0-4, so v and v+36 differ by one file and the purge must decide
        // between them on that count.
        catalogue.volumeRecords[catalogue.volumeCount].files = quint32(v % 5);
        endVolume();
    }
}

// What removing the duplicates one at a time, in purge order, leaves.
void removeDuplicatesOneByOne()
{
    std::vector<quint32> order(catalogue.volumeCount);
    for (quint32 i = 0; i < catalogue.volumeCount; ++i)
        order[i] = i;
    // Type 0 of the volume order is the order the loop below walks. Each run of equal names in the
    // sorted list is one group, and the group's first volume is kept.
    catalogue.volumeOrder.type = 0;
    sortVolumes(catalogue, nullptr, order.data(), quint32(order.size()), catalogue.volumeOrder);
    size_t keeper = 0;
    for (size_t k = 1; k < order.size(); ++k) {
        const quint32 volume = order[k];
        // A name that differs from the keeper's starts a new group, headed by this volume.
        if (collatorCompare(catalogue.volumeRecords[volume].name, catalogue.volumeRecords[order[keeper]].name) != 0) {
            keeper = k;
            continue;
        }
        // Starting the search at `volume` itself makes removeVolume take exactly that volume, even
        // when a volume of the same name sits at a lower index.
        QVERIFY(removeVolume(catalogue, nullptr, catalogue.volumeRecords[volume].name, volume));
        // Removing a volume renumbers every later one down by one, so the remaining entries are
        // shifted to match; entries before the keeper are never read again.
        for (size_t m = keeper; m < order.size(); ++m)
            if (order[m] > volume)
                order[m] -= 1;
    }
}

} // namespace

class VolumeRemovalTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setCoreOptionDefaults();
        setUpCollators();
        clearDatabase(catalogue);
    }

    void cleanup() { clearDatabase(catalogue); }

    void removesVolume_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("removed");
        QTest::newRow("first") << "A" << 0;
        QTest::newRow("middle") << "B" << 1;
        QTest::newRow("last") << "C" << 2;
    }

    void removesVolume()
    {
        QFETCH(QString, name);
        QFETCH(int, removed);
        ScriptedHost host;
        const EventsRecorder seen(catalogue);
        buildThreeVolumes();
        // The expectations are taken before the removal, with the removed volume left out. The
        // row's index doubles as that volume's number, since A, B and C are volumes 0-2.
        const QStringList records = resolvedRecords(removed);
        const QStringList subdirs = resolvedSubdirs(removed);
        QStringList volumes = volumeNames();
        volumes.removeAt(removed);
        const quint32 realBefore = catalogue.realFileCount;
        quint32 removedRecords = 0, removedReal = 0;
        // Counts the removed volume's records and, among them, those that are not placeholders;
        // realFileCount must drop by the latter.
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i)
            if (catalogue.fileRecords[i].volume == quint32(removed)) {
                ++removedRecords;
                removedReal += catalogue.fileRecords[i].isPlaceholder() ? 0 : 1;
            }
        const quint32 recordsBefore = catalogue.fileRecordCount;

        // A start volume of 0 searches every volume.
        QVERIFY(removeVolume(catalogue, nullptr, name, 0));
        QCOMPARE(volumeNames(), volumes);
        QCOMPARE(catalogue.fileRecordCount, recordsBefore - removedRecords);
        QCOMPARE(catalogue.realFileCount, realBefore - removedReal);
        QCOMPARE(resolvedRecords(), records);
        QCOMPARE(resolvedSubdirs(), subdirs);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        // One removal sends exactly one volume-change event.
        QCOMPARE(seen.volumeChanges, 1);
        QVERIFY(catalogue.databaseModified);
        QVERIFY(host.messages.isEmpty());
    }

    // The numbers themselves: removing volume 0 shifts everything behind it.
    void removingFirstVolumeRenumbers()
    {
        ScriptedHost host;
        buildThreeVolumes(); // A: records 0-5 and subdirectory 1
        const quint32 bArchive = 10, cMember = 16;
        // Before the removal, C's member at record 16 points at its archive at 15.
        QCOMPARE(catalogue.fileRecords[cMember].archiveRecord(), 15u);
        QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("A"), 0));
        // A's six records are gone, so every later number drops by 6. B's archive 10 becomes 4
        // with its member at 5, and C's member moves to 10, pointing at 9 and now on volume 1.
        QCOMPARE(catalogue.fileRecords[bArchive - 6 + 1].archiveRecord(), bArchive - 6);
        QCOMPARE(catalogue.fileRecords[cMember - 6].archiveRecord(), 15u - 6);
        QCOMPARE(catalogue.fileRecords[cMember - 6].volume, 1u);
        QCOMPARE(catalogue.fileRecords[0].volume, 0u);
        QCOMPARE(catalogue.fileRecords[3].subdir, 2u); // b.txt was in subdirectory 3
        QCOMPARE(catalogue.volumeRecords[0].firstFile, 0u);
        QCOMPARE(catalogue.volumeRecords[1].firstFile, 6u);
        QCOMPARE(catalogue.subdirCount, 4u);
        QCOMPARE(catalogue.subdirVolumes[3], 1u);
        QCOMPARE(catalogue.realFileCount, 6u);
    }

    void removingLastVolumeChangesOnlyCounts()
    {
        ScriptedHost host;
        buildThreeVolumes();
        // Removing the last volume renumbers nothing, so each slice of the description after it
        // matches the one before with C's lines skipped.
        const QStringList before = describeCatalogue();
        QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("C"), 0));
        const QStringList after = describeCatalogue();
        QCOMPARE(after.mid(1, 2), before.mid(1, 2)); // volumes A and B
        QCOMPARE(after.mid(3, 4), before.mid(4, 4)); // subdirectories 0-3
        QCOMPARE(after.mid(7), before.mid(9, 12));   // records 0-11
    }

    void removesOnlyVolume()
    {
        ScriptedHost host;
        catalogBuilder::start();
        catalogBuilder::beginVolume(QStringLiteral("Solo"));
        catalogBuilder::addFile(QStringLiteral("f"), catalogBuilder::addDirectory(QStringLiteral("d")));
        catalogBuilder::endVolume();
        // Nothing but subdirectory 0 is left once the only volume goes.
        QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("Solo"), 0));
        QCOMPARE(catalogue.volumeCount, 0u);
        QCOMPARE(catalogue.fileRecordCount, 0u);
        QCOMPARE(catalogue.realFileCount, 0u);
        QCOMPARE(catalogue.subdirCount, 1u);
    }

    void missingVolume_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firstVolume");
        // Under the default options names match with letter case counting. The search begins at
        // firstVolume, so A at 0 is missed from 1, and a start of 3 is past the last volume.
        QTest::newRow("letter case differs") << "a" << 0;
        QTest::newRow("only before the start") << "A" << 1;
        QTest::newRow("start beyond the volumes") << "C" << 3;
        QTest::newRow("unknown name") << "D" << 0;
    }

    void missingVolume()
    {
        QFETCH(QString, name);
        QFETCH(int, firstVolume);
        ScriptedHost host;
        const EventsRecorder seen(catalogue);
        buildThreeVolumes();
        // Cleared first, so the check below shows that the failed call set no modified flag.
        setModified(catalogue, false);
        const QStringList before = describeCatalogue();
        QVERIFY(!removeVolume(catalogue, nullptr, name, quint32(firstVolume)));
        QCOMPARE(describeCatalogue(), before);
        QVERIFY(!catalogue.databaseModified);
        QCOMPARE(seen.volumeChanges, 0);
    }

    void removalStartsAtGivenVolume()
    {
        ScriptedHost host;
        catalogBuilder::start();
        for (const char *description : {"X|2020-01-01|1|1", "Y|2020-01-01|1|2", "X|2020-01-01|1|3"})
            addDescribedVolume(QString::fromLatin1(description));
        // Searching from volume 1 skips the first X and removes the X at index 2; the tags show
        // the first X and Y left in place.
        QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("X"), 1));
        QCOMPARE(volumeDescription(0), QStringLiteral("X|2020-01-01|1|1"));
        QCOMPARE(volumeDescription(1), QStringLiteral("Y|2020-01-01|1|2"));
        QCOMPARE(catalogue.volumeCount, 2u);
    }

    void removalKeepsOtherTexts_data()
    {
        QTest::addColumn<int>("large");
        QTest::addColumn<bool>("purge");
        QTest::newRow("removed first") << 0 << false;
        QTest::newRow("removed in the middle") << 1 << false;
        QTest::newRow("removed last") << 2 << false;
        QTest::newRow("purged") << 1 << true;
    }
    // Volume "Dup" at `large` holds most of the text bytes: its removal gives
    // their room back and moves every other text.
    void removalKeepsOtherTexts()
    {
        QFETCH(int, large);
        QFETCH(bool, purge);
        ScriptedHost host;
        catalogBuilder::start();
        for (int v = 0; v < 3; ++v)
            addVolumeWithTexts(v == large ? QStringLiteral("Dup") : QStringLiteral("Keep%1").arg(v),
                               QDate(2020 - (v == large), 1, 1), v == large);
        if (purge)
            addVolumeWithTexts(QStringLiteral("Dup"), QDate(2022, 1, 1), false);
        // Texts of every volume except the large one, which must come through unchanged.
        const QStringList kept = recordTexts(large);
        const quint64 usedBytes = catalogue.texts.usedBytes();

        if (purge)
            purgeDuplicateVolumes(catalogue, nullptr, true);
        else
            QVERIFY(removeVolume(catalogue, nullptr, QStringLiteral("Dup"), 0));
        QCOMPARE(recordTexts(), kept);
        // The large volume's filler made up most of the text bytes, so once its room is freed less
        // than a quarter remains.
        QVERIFY(catalogue.texts.usedBytes() < usedBytes / 4);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
    }

    void purge_data()
    {
        QTest::addColumn<QStringList>("volumes");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("natural");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("survivors");
        QTest::addColumn<QString>("title"); // empty: no message
        QTest::addColumn<QString>("text");
        // Turns C strings into the volume descriptions addDescribedVolume reads.
        auto list = [](std::initializer_list<const char *> descriptions) {
            QStringList out;
            for (const char *description : descriptions)
                out << QString::fromLatin1(description);
            return out;
        };
        const QString removedTitle = QStringLiteral("Duplicates removed");
        // The newest date is kept within a group: the 2022 Photos survives and the other two go,
        // giving a count of 2.
        QTest::newRow("newest of three kept")
            << list({"Photos|2020-01-01|10|1", "Music|2020-01-01|5|2", "Photos|2022-06-01|3|3", "Photos|2021-01-01|20|4"})
            << true << false << false << list({"Music|2020-01-01|5|2", "Photos|2022-06-01|3|3"}) << removedTitle
            << "2 duplicate volume names were found and removed";
        // On the same date the volume with more files, 9 against 5, is kept.
        QTest::newRow("same day, more files kept")
            << list({"Disk|2021-01-01|5|1", "Disk|2021-01-01|9|2"}) << true << false << false
            << list({"Disk|2021-01-01|9|2"}) << removedTitle << "1 duplicate volume name was found and removed";
        // With name, date and file count all equal, the lower-numbered volume stays.
        QTest::newRow("full tie, lowest number kept")
            << list({"Disk|2021-01-01|5|1", "Other|2021-01-01|5|2", "Disk|2021-01-01|5|3"}) << true << false << true
            << list({"Disk|2021-01-01|5|1", "Other|2021-01-01|5|2"}) << removedTitle
            << "1 duplicate volume name was found and removed";
        // Survivors keep their relative order: A's 2021 volume, then C, then B's 2022 volume.
        QTest::newRow("three groups")
            << list({"A|2020-01-01|1|1", "B|2020-01-01|1|2", "A|2021-01-01|1|3", "B|2019-01-01|1|4",
                     "C|2020-01-01|1|5", "B|2022-01-01|1|6"})
            << true << false << true << list({"A|2021-01-01|1|3", "C|2020-01-01|1|5", "B|2022-01-01|1|6"})
            << removedTitle << "3 duplicate volume names were found and removed";
        const QStringList caseOnly = list({"Backup|2021-01-01|1|1", "BACKUP|2020-01-01|1|2"});
        QTest::newRow("letter case ignored") << caseOnly << true << false << false << list({"Backup|2021-01-01|1|1"})
                                             << removedTitle << "1 duplicate volume name was found and removed";
        // With letter case counting, Backup and BACKUP are different names. Nothing is removed,
        // and since the purge isn't silent it reports that no duplicates were found.
        QTest::newRow("letter case counts") << caseOnly << false << false << false << caseOnly << "No duplicates"
                                            << "No duplicates were found";
        QTest::newRow("letter case counts, silent") << caseOnly << false << false << true << caseOnly << "" << "";
        // Natural numbers compare by value, so leading zeros name the same volume.
        const QStringList zeros = list({"Disk 7|2020-01-01|1|1", "Disk 07|2021-01-01|1|2", "Disk 70|2021-01-01|1|3"});
        QTest::newRow("natural numbers") << zeros << true << true << false
                                         << list({"Disk 07|2021-01-01|1|2", "Disk 70|2021-01-01|1|3"}) << removedTitle
                                         << "1 duplicate volume name was found and removed";
        // Without natural sorting, 7 and 07 are different names, so nothing is removed.
        QTest::newRow("plain numbers") << zeros << true << false << true << zeros << "" << "";
        // A single volume yields no message, even though the purge isn't silent.
        QTest::newRow("one volume") << list({"Solo|2021-01-01|1|1"}) << true << false << false
                                    << list({"Solo|2021-01-01|1|1"}) << "" << "";
    }

    void purge()
    {
        QFETCH(QStringList, volumes);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, natural);
        QFETCH(bool, silent);
        QFETCH(QStringList, survivors);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Ignore_case_sort = ignoreCase;
        NaturalSort = natural;
        // The collators are rebuilt after both sort options are set, so they follow this row's
        // options.
        setUpCollators();
        ScriptedHost host;
        catalogBuilder::start();
        for (const QString &description : volumes)
            addDescribedVolume(description);
        const quint32 before = catalogue.volumeCount;
        const EventsRecorder seen(catalogue);

        purgeDuplicateVolumes(catalogue, nullptr, silent);
        // The disk lists hear of the purge once, however many volumes went.
        QCOMPARE(seen.volumeChanges, catalogue.volumeCount < before ? 1 : 0);
        QStringList remaining;
        for (quint32 v = 0; v < catalogue.volumeCount; ++v)
            remaining << volumeDescription(v);
        QCOMPARE(remaining, survivors);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        // Each described volume holds five records, so the record count must follow the number of
        // survivors.
        QCOMPARE(catalogue.fileRecordCount, 5 * catalogue.volumeCount);
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) // each record still on its own volume
            if (!catalogue.fileRecords[i].isPlaceholder())
                QVERIFY2(catalogue.texts.name(catalogue.fileRecords[i]).startsWith(
                             QStringLiteral("t%1-").arg(catalogue.volumeRecords[catalogue.fileRecords[i].volume].diskSize)),
                         qPrintable(describeRecord(i)));
        if (title.isEmpty()) {
            QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
        } else {
            QCOMPARE(host.messages.size(), 1);
            QCOMPARE(host.messages[0].title, title);
            QCOMPARE(host.messages[0].text, text);
        }
    }
    // The purge takes all duplicates out in one pass: the catalogue must end
    // exactly as after removing them one at a time.
    void purgeMatchesRemovalsOneByOne()
    {
        ScriptedHost host;
        buildSpreadDuplicates();
        // The reference result comes first: each duplicate removed separately.
        removeDuplicatesOneByOne();
        const QStringList expected = describeCatalogue();
        const QStringList expectedTexts = recordTexts();
        QCOMPARE(catalogue.volumeCount, 9u);

        // Rebuilding from scratch gives the purge the same starting catalogue.
        buildSpreadDuplicates();
        // Messages from the reference run are dropped, so only the purge's own message is counted.
        host.messages.clear();
        purgeDuplicateVolumes(catalogue, nullptr, false);
        QCOMPARE(describeCatalogue(), expected);
        QCOMPARE(recordTexts(), expectedTexts);
        QVERIFY2(consistencyProblem().isEmpty(), qPrintable(consistencyProblem()));
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("31 duplicate volume names were found and removed"));
    }
};

QTEST_GUILESS_MAIN(VolumeRemovalTest)
#include "tst_volumeRemoval.moc"
