// One disk into the catalogue without a window: its label, the volume it
// replaces, stopping, the filters, the start directory and the drive's kind.

#include "../catalog/catalogBuilder.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogStore.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "documentRecorder.h"
#include "fakeVolumes.h"
#include "indexedDisk.h"
#include "indexing/diskIndexer.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"
#include "twoComments.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Indexes a temporary folder straight into the program's catalogue through DiskIndexer, with no
// window, and checks the outcome and the stored records. Disk registers the folder with
// FakeVolumes as a mounted drive and fills it. Indexing wraps the indexer, keeping its log lines
// and the drive kind each walk starts with. ScriptedHost answers each question from its queues and
// records every message shown. init rebuilds an empty catalogue before each test, so only the
// repeated-label and stopped-walk cases see a volume left by an earlier index in the same test.
// Every disk begins with these three files, one of them two folders deep.
const QStringList diskFiles{QStringLiteral("/a.txt"), QStringLiteral("/b.jpg"), QStringLiteral("/Photos/2020/c.jpg")};

// A folder standing in for a mounted disk, holding `diskFiles`.
struct Disk
{
    // Owns the folder, so the files go when the Disk is destroyed at the end of each test.
    QTemporaryDir folder;
    FakeVolumes volumes;
    // Registers the folder under the given label, kind and total size, then writes each of
    // `diskFiles` with 10 bytes. The default total is the diskSize the labels test expects on the
    // stored volume.
    explicit Disk(const QString &label, DriveKind kind = DriveKind::Fixed, quint64 total = 1000000000)
    {
        volumes.add(folder.path(), label, kind, total);
        for (const QString &file : diskFiles)
            writeFile(root() + file, 10);
    }
    // The cleaned path is what the tests expect back in ejectRoot and in the drive named by
    // messages.
    QString root() const { return QDir::cleanPath(folder.path()); }
    // Only the root is set. Every other setting keeps the IndexRequest default unless a test
    // changes it.
    IndexRequest request() const
    {
        IndexRequest request;
        request.root = root();
        return request;
    }
};

// An indexer into the program's catalogue, with what it reports kept.
struct Indexing
{
    // Declared before `indexer`, so it is built before the indexer is given it. A test can call
    // `stop.request()` from a callback to stop the walk, as stoppedWalk does.
    StopToken stop;
    DiskIndexer indexer{nullptr, stop, nullptr};
    QStringList log;
    QList<IndexedDriveKind> walkedKinds;

    Indexing()
    {
        // Both lambdas hold `this`, so an Indexing must stay where it was built. A copy would
        // still report into the original.
        indexer.log = [this](const QString &line) { log << line; };
        indexer.walkStarts = [this](const VolumeRecord &, IndexedDriveKind kind) { walkedKinds << kind; };
    }
    // Indexes into the global `catalogue`, the one that init resets.
    IndexOutcome index(const IndexRequest &request) { return indexer.index(catalogue, request); }
};

// Keeps the message titles in the order shown, so a test can compare exactly which questions were
// asked.
QStringList titles(const QList<ShownMessage> &messages)
{
    QStringList shown;
    for (const ShownMessage &message : messages)
        shown << message.title;
    return shown;
}

} // namespace

class DiskIndexerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        catalogBuilder::resetWithSmallCapacities();
        // Sets the catalogue up with its initial capacities. If that fails, the test stops here.
        QVERIFY(initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial));
    }

    // The request's settings reach the walk and the readers; the answer "Stop
    // asking" to two comments comes back in the outcome.
    void requestSettings_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("answer"); // -1: new comments win from the start, nothing is asked
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("newCommentsWin");
        QTest::newRow("defaults, first kept") << false << 0 << "fir" << false;
        QTest::newRow("hidden, stop asking") << true << 3 << "sec" << true;
        QTest::newRow("new comments win already") << false << -1 << "sec" << true;
    }
    void requestSettings()
    {
        QFETCH(bool, hidden);
        QFETCH(int, answer);
        QFETCH(QString, comment);
        QFETCH(bool, newCommentsWin);
        ScriptedHost host;
        // An answer is queued only when a question is expected. With newCommentsWin already set,
        // no message may appear at all.
        if (answer >= 0)
            host.answers.enqueue(answer);
        Disk disk(QStringLiteral("Settings"));
        // A one-byte file in a dot folder. It is stored only when indexHidden is set, as the check
        // after indexing shows.
        writeFile(disk.root() + QStringLiteral("/.hidden/h.txt"), 1);
        writeFile(disk.root() + QStringLiteral("/notes.zip"), 4);
        // Only the Zip slot gets a reader. The table is global, so it is removed again right after
        // indexing, before any check can end the test early.
        FileInfoReaders readers{};
        readers[size_t(FileTypeId::Zip)] = twoComments;
        setFileInfoReaders(&readers);
        IndexRequest request = disk.request();
        // All extraction makes the Zip reader run on notes.zip whatever the file type's own
        // options are.
        request.extraction = ExtractionMode::All;
        request.walk.indexHidden = hidden;
        // The expected comments in the data rows are three characters long, matching this length.
        request.readers.commentLength = 3;
        request.readers.newCommentsWin = answer < 0;
        Indexing indexing;
        const IndexOutcome outcome = indexing.index(request);
        setFileInfoReaders(nullptr);
        QCOMPARE(host.messages.size(), answer < 0 ? 0 : 1);
        QCOMPARE(outcome.newCommentsWin, newCommentsWin);
        QCOMPARE(storedFiles(catalogue).contains(QStringLiteral("/.hidden/h.txt")), hidden);
        QString taken;
        // Scans every file record for notes.zip and reads its comment. If no record has that name,
        // `taken` stays empty and the compare fails.
        for (quint32 i = 0; i < catalogue.fileRecordCount; ++i) {
            if (catalogue.texts.name(catalogue.fileRecords[i]) == QLatin1String("notes.zip"))
                taken = catalogue.texts.text(catalogue.fileRecords[i], RecordText::comment);
        }
        QCOMPARE(taken, comment);
    }

    void labels_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("trueLabel");
        QTest::addColumn<QString>("typed"); // empty: the question is cancelled
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("name"); // empty: no volume
        // Titles the host is expected to show: one when the true label is empty, one when the
        // policy asks for a name.
        const QStringList unlabelled{QStringLiteral("Unlabelled Volume")};
        const QStringList prompt{QStringLiteral("Prompt for volume requested")};
        const int trueLabel = int(LabelPolicy::TrueLabel);
        QTest::newRow("true label") << trueLabel << "Holiday" << "" << QStringList() << "Holiday";
        QTest::newRow("unlabelled, typed") << trueLabel << "" << "Typed" << unlabelled << "Typed";
        QTest::newRow("unlabelled, cancelled") << trueLabel << "" << "" << unlabelled << "";
        QTest::newRow("prompted") << int(LabelPolicy::Prompt) << "Holiday" << "Mine" << prompt << "Mine";
        QTest::newRow("prompt cancelled") << int(LabelPolicy::Prompt) << "Holiday" << "" << prompt << "";
        QTest::newRow("generated") << int(LabelPolicy::Generate) << "Holiday" << "" << QStringList() << "Disk 7";
    }
    void labels()
    {
        QFETCH(int, policy);
        QFETCH(QString, trueLabel);
        QFETCH(QString, typed);
        QFETCH(QStringList, asked);
        QFETCH(QString, name);
        ScriptedHost host;
        // With no text answer queued, the name question is treated as cancelled, as the data rows
        // expect.
        if (!typed.isEmpty())
            host.textAnswers.enqueue(typed);
        Disk disk(trueLabel);
        IndexRequest request = disk.request();
        request.labelPolicy = LabelPolicy(policy);
        // Only with LabelPolicy::Generate is the name built from this format and number: "Disk %1"
        // with 7 gives "Disk 7". serialNumberUsed is set only in that case.
        request.serialFormat = QStringLiteral("Disk %1");
        request.serialNumber = 7;
        Indexing indexing;
        DocumentRecorder views;
        // The document is prepared for indexing first, and the recorder is cleared afterwards.
        // volumeChanges below then counts only what indexDisk causes.
        views.document.sizeForIndexing(nullptr);
        views.clear();
        const IndexOutcome outcome = views.document.indexDisk(indexing.indexer, request);
        // The checks read the document's catalogue, not the global one that Indexing::index would
        // fill.
        const Catalogue &shown = views.document.catalogue();
        QCOMPARE(titles(host.messages), asked);
        QVERIFY(outcome.diskReached);
        QCOMPARE(outcome.ejectRoot, disk.root()); // a cancelled label still read the drive
        QCOMPARE(outcome.serialNumberUsed, LabelPolicy(policy) == LabelPolicy::Generate);
        QCOMPARE(outcome.volumeAdded, !name.isEmpty());
        // The views hear of a volume added, and of none when the label was cancelled.
        QCOMPARE(views.volumeChanges, name.isEmpty() ? 0 : 1);
        QCOMPARE(shown.volumeCount, name.isEmpty() ? 0u : 1u);
        QCOMPARE(shown.databaseModified, !name.isEmpty());
        if (!name.isEmpty()) {
            QCOMPARE(shown.volumeRecords[0].name, name);
            // The three `diskFiles` and the Disk's default total size.
            QCOMPARE(shown.volumeRecords[0].files, 3u);
            QCOMPARE(shown.volumeRecords[0].diskSize, quint64(1000000000));
        }
        // An empty string means the consistency check found nothing wrong.
        QCOMPARE(consistencyProblem(shown), QString());
    }

    // A disk whose label the catalogue holds, indexed again with one file more.
    void repeatedLabel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("added");
        QTest::addColumn<quint32>("files");
        QTest::newRow("replace") << 0 << true << 4u;
        QTest::newRow("replace and copy comments") << 1 << true << 4u;
        QTest::newRow("don't index") << 2 << false << 3u;
    }
    void repeatedLabel()
    {
        QFETCH(int, answer);
        QFETCH(bool, added);
        QFETCH(quint32, files);
        ScriptedHost host;
        Disk disk(QStringLiteral("Holiday"));
        Indexing indexing;
        // The first index has no answer queued, because a new label raises no question.
        QVERIFY(indexing.index(disk.request()).volumeAdded);
        // One more file, so a replacing walk stores 4 files where the old volume held 3.
        writeFile(disk.root() + QStringLiteral("/d.txt"), 10);
        // The answer to the "Volume label already exists" question: 0 replace, 1 replace and copy
        // comments, 2 don't index.
        host.answers.enqueue(answer);
        const IndexOutcome outcome = indexing.index(disk.request());
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages[0].text.contains(QLatin1String("Volume label already exists")));
        QCOMPARE(outcome.volumeAdded, added);
        // replacedFiles is the old volume's 3 files when it was replaced, and 0 when the disk was
        // not indexed.
        QCOMPARE(outcome.replacedFiles, added ? 3u : 0u);
        // One volume either way: a replacement takes the old one's place.
        QCOMPARE(catalogue.volumeCount, 1u);
        QCOMPARE(catalogue.volumeRecords[0].files, files);
        QCOMPARE(consistencyProblem(), QString());
    }

    void stoppedWalk_data()
    {
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<int>("partialAnswer"); // -1: not asked
        QTest::addColumn<bool>("added");
        QTest::addColumn<quint32>("files"); // of the one volume left
        QTest::newRow("new label: the partial volume stays") << false << -1 << true << 0u;
        QTest::newRow("repeated, keep the old volume") << true << 0 << false << 3u;
        QTest::newRow("repeated, the partial one replaces it") << true << 1 << true << 0u;
    }
    void stoppedWalk()
    {
        QFETCH(bool, repeated);
        QFETCH(int, partialAnswer);
        QFETCH(bool, added);
        QFETCH(quint32, files);
        ScriptedHost host;
        Disk disk(QStringLiteral("Holiday"));
        Indexing indexing;
        if (repeated)
            QVERIFY(indexing.index(disk.request()).volumeAdded);
        // Drops whatever the first index showed, so the count below covers only the stopped walk.
        host.messages.clear();
        // The "replace" answer for the repeated-label question. For a new label nothing is asked,
        // and it stays unused.
        host.answers.enqueue(0); // replace
        if (partialAnswer >= 0)
            host.answers.enqueue(partialAnswer);
        // As the Stop button would, once the walk has begun.
        indexing.indexer.walkStarts = [&indexing](const VolumeRecord &, IndexedDriveKind) { indexing.stop.request(); };
        const IndexOutcome outcome = indexing.index(disk.request());
        QVERIFY(outcome.stopped);
        // A repeated label asks twice: first about the existing label, then whether the partial
        // volume should replace the old one.
        QCOMPARE(host.messages.size(), repeated ? 2 : 0);
        QCOMPARE(outcome.volumeAdded, added);
        QCOMPARE(catalogue.volumeCount, 1u);
        QCOMPARE(catalogue.volumeRecords[0].files, files);
        QCOMPARE(consistencyProblem(), QString());
    }

    void filters_data()
    {
        QTest::addColumn<bool>("filtering");
        QTest::addColumn<QStringList>("exclude");
        QTest::addColumn<int>("warningAnswer"); // -1: no warning expected
        QTest::addColumn<QStringList>("files"); // null: nothing indexed
        QTest::addColumn<quint32>("skipped");
        // An upper-case pattern that still removes both lower-case .jpg files, giving 2 skipped.
        const QStringList jpg{QStringLiteral("*.JPG")};
        QTest::newRow("off") << false << jpg << -1 << diskFiles << 0u;
        QTest::newRow("on") << true << jpg << -1 << QStringList{QStringLiteral("/a.txt")} << 2u;
        // Filtering on with an empty exclude list raises a warning. Answer 0 indexes everything.
        // Answer 1 cancels, so nothing is stored and diskReached is false.
        QTest::newRow("nothing to exclude, go ahead") << true << QStringList() << 0 << diskFiles << 0u;
        QTest::newRow("nothing to exclude, cancel") << true << QStringList() << 1 << QStringList() << 0u;
    }
    void filters()
    {
        QFETCH(bool, filtering);
        QFETCH(QStringList, exclude);
        QFETCH(int, warningAnswer);
        QFETCH(QStringList, files);
        QFETCH(quint32, skipped);
        ScriptedHost host;
        if (warningAnswer >= 0)
            host.answers.enqueue(warningAnswer);
        Disk disk(QStringLiteral("Filtered"));
        IndexRequest request = disk.request();
        request.filtering = filtering;
        // The exclude switch is on in every row. Only the master switch and the list change
        // between rows.
        request.filters.fileExclude = true;
        request.filters.excludeFiles = exclude;
        Indexing indexing;
        const IndexOutcome outcome = indexing.index(request);
        QCOMPARE(host.messages.size(), warningAnswer >= 0 ? 1 : 0);
        QCOMPARE(outcome.diskReached, !files.isEmpty());
        QCOMPARE(sorted(storedFiles(catalogue)), sorted(files));
        QCOMPARE(outcome.counts.filesSkipped, skipped);
    }

    void startDirectory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("kind");
        const QStringList photos{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020")};
        const QStringList below{QStringLiteral("/2020")};
        const QStringList belowFile{QStringLiteral("/2020/c.jpg")};
        const int fixed = int(IndexedDriveKind::Fixed);
        // An empty start directory walks the whole drive. With "Photos/" and full paths, the
        // walk's kind becomes StartDirectory and only the file under Photos is stored. With
        // relative paths, everything is stored relative to the start, so /Photos/2020 becomes
        // /2020. "/" and ".." never lead off the drive.
        QTest::newRow("whole drive") << "" << false << photos << diskFiles << fixed;
        QTest::newRow("below its own folder") << "Photos/" << false << photos
                                               << QStringList{QStringLiteral("/Photos/2020/c.jpg")}
                                               << int(IndexedDriveKind::StartDirectory);
        QTest::newRow("relative") << "Photos" << true << below << belowFile << fixed;
        QTest::newRow("drive root: always relative") << "/" << false << photos << diskFiles << fixed;
        QTest::newRow(".. stays on the drive") << "/../Photos/" << true << below << belowFile << fixed;
    }
    void startDirectory()
    {
        QFETCH(QString, typed);
        QFETCH(bool, relative);
        QFETCH(QStringList, dirs);
        QFETCH(QStringList, files);
        QFETCH(int, kind);
        ScriptedHost host;
        Disk disk(QStringLiteral("Disk"));
        IndexRequest request = disk.request();
        request.startDirectory = typed;
        request.relativePaths = relative;
        Indexing indexing;
        QVERIFY(indexing.index(request).volumeAdded);
        QCOMPARE(host.messages.size(), 0);
        // Directories are compared in stored order, unsorted, while files are sorted first.
        QCOMPARE(storedDirs(catalogue), dirs);
        QCOMPARE(sorted(storedFiles(catalogue)), sorted(files));
        // Exactly one walk, begun with the kind in the row.
        QCOMPARE(indexing.walkedKinds, QList<IndexedDriveKind>{IndexedDriveKind(kind)});
    }

    // A drive letter takes a colon after it; a mount point is written as it is.
    void missingStartDirectory_data()
    {
        QTest::addColumn<QString>("drive"); // empty: the disk's folder
        QTest::newRow("mount point") << "";
        QTest::newRow("root") << "/";
        QTest::newRow("drive letter") << "C:";
    }
    void missingStartDirectory()
    {
        QFETCH(QString, drive);
        ScriptedHost host;
        Disk disk(QStringLiteral("Disk"));
        IndexRequest request = disk.request();
        // "/" and "C:" replace the folder as the root. The message names the root exactly as
        // given.
        if (!drive.isEmpty())
            request.root = drive;
        // A start directory that exists on none of the roots, so the disk is never reached and no
        // volume is added.
        request.startDirectory = QStringLiteral("nowhere");
        Indexing indexing;
        const IndexOutcome outcome = indexing.index(request);
        QVERIFY(!outcome.diskReached);
        QCOMPARE(catalogue.volumeCount, 0u);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("Index starting directory doesn't exist on %1").arg(drive.isEmpty() ? disk.root() : drive));
    }

    // The catalogue is marked modified once the new volume holds its first
    // record: a catalogue without records is shown as none at all.
    void modifiedOnceTheVolumeHasARecord()
    {
        ScriptedHost host;
        Disk disk(QStringLiteral("Holiday"));
        Indexing indexing;
        DocumentRecorder views;
        views.document.sizeForIndexing(nullptr);
        const Catalogue &shown = views.document.catalogue();
        QList<quint32> recordsWhenMarked;
        // Records how many file records the shown catalogue holds each time it becomes modified.
        QObject::connect(&views.document, &CatalogueDocument::modifiedChanged, [&recordsWhenMarked, &shown](bool modified) {
            if (modified)
                recordsWhenMarked << shown.fileRecordCount;
        });
        QVERIFY(views.document.indexDisk(indexing.indexer, disk.request()).volumeAdded);
        // Marked exactly once, and only after at least one record existed.
        QCOMPARE(recordsWhenMarked.size(), 1);
        QVERIFY(recordsWhenMarked.first() > 0);
    }

    // A folder whose medium has gone is not the volume that holds it: nothing to index or eject.
    void driveNotMounted()
    {
        ScriptedHost host;
        Disk disk(QStringLiteral("Key"));
        // The folder stays on disk, but its volume entry is gone.
        disk.volumes.remove(disk.root());
        Indexing indexing;
        const IndexOutcome outcome = indexing.index(disk.request());
        // The drive was reached, yet nothing is added or left to eject. A single message names the
        // cleaned root.
        QVERIFY(outcome.diskReached);
        QVERIFY(outcome.ejectRoot.isEmpty());
        QVERIFY(!outcome.volumeAdded);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].text, QStringLiteral("Unable to read drive %1").arg(disk.root()));
    }

    void driveKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("shown");
        QTest::newRow("fixed") << int(DriveKind::Fixed) << quint64(1000000000) << int(IndexedDriveKind::Fixed);
        QTest::newRow("removable") << int(DriveKind::Removable) << quint64(2000000) << int(IndexedDriveKind::Removable);
        // Same kind as the removable row, but this total size is shown as a floppy, while 2000000
        // stays removable.
        QTest::newRow("floppy") << int(DriveKind::Removable) << quint64(1474560) << int(IndexedDriveKind::Floppy);
        QTest::newRow("network") << int(DriveKind::Network) << quint64(1000) << int(IndexedDriveKind::Network);
        QTest::newRow("optical") << int(DriveKind::Optical) << quint64(700000000) << int(IndexedDriveKind::Optical);
        QTest::newRow("RAM") << int(DriveKind::Ram) << quint64(1000) << int(IndexedDriveKind::Ram);
    }
    void driveKinds()
    {
        QFETCH(int, kind);
        QFETCH(quint64, total);
        QFETCH(int, shown);
        ScriptedHost host;
        Disk disk(QStringLiteral("Disk"), DriveKind(kind), total);
        Indexing indexing;
        QVERIFY(indexing.index(disk.request()).volumeAdded);
        // Exactly one walk, begun with the kind the row expects.
        QCOMPARE(indexing.walkedKinds, QList<IndexedDriveKind>{IndexedDriveKind(shown)});
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(DiskIndexerTest)
#include "tst_diskIndexer.moc"
