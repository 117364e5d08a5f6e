// The road of one disk through the indexing window, on folders standing in for disks.

#include "../readers/zipBuilder.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "catalog/store/programCatalogue.h"
#include "fakeVolumes.h"
#include "indexingFixture.h"
#include "indexingWindows/indexWindow.h"
#include "indexingWindows/indexingDialog.h"
#include "indexingWindows/indexingOptions.h"
#include "indexingWindows/messageLogWindow.h"
#include "privateSettings.h"
#include "readers/readerTable.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "twoComments.h"
#include "ui_indexWindow.h"
#include "widgets/guiOptions.h"

#include <QAbstractAnimation>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two files at the top, one in a folder.
// The windows in the order they are first shown.
class ShowOrder : public QObject
{
public:
    QList<QObject *> windows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && !windows.contains(watched))
            windows.append(watched);
        return false;
    }
};

void fillDisk(const QString &root)
{
    QVERIFY(QDir(root).mkpath(QStringLiteral("Photos/2020")));
    writeFile(root + QStringLiteral("/a.txt"), 10);
    writeFile(root + QStringLiteral("/b.jpg"), 20);
    writeFile(root + QStringLiteral("/Photos/2020/c.png"), 30);
}

// Two archives, one at the top and one beside plain files in a folder, by path on the disk.
const QMap<QString, QVector<ZipMember>> &archivesOnDisk()
{
    static const QMap<QString, QVector<ZipMember>> archives{
        {QStringLiteral("/first.zip"),
         {storedMember("alpha.txt", "hello"), deflatedMember("beta.bin", QByteArray(300, 'b'))}},
        {QStringLiteral("/Docs/second.zip"), {storedMember("gamma.doc", "seven!!")}},
    };
    return archives;
}

void fillDiskWithArchives(const QString &root)
{
    QVERIFY(QDir(root).mkpath(QStringLiteral("Docs")));
    writeFile(root + QStringLiteral("/Docs/notes.txt"), 10);
    writeFile(root + QStringLiteral("/Docs/plan.txt"), 20);
    for (auto archive = archivesOnDisk().cbegin(); archive != archivesOnDisk().cend(); ++archive) {
        ZipArchive zip;
        zip.members = archive.value();
        QFile file(root + archive.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(zip.bytes());
    }
}

// A folder standing in for a disk under the label, chosen in the first drive list.
struct StandInDisk
{
    QTemporaryDir folder;
    FakeVolumes volumes;
    explicit StandInDisk(const QString &label, DriveKind kind = DriveKind::Fixed)
    {
        volumes.add(folder.path(), label, kind);
        Indexing_drive[0] = QDir::cleanPath(folder.path());
    }
    void chooseInBothLists() { Indexing_drive[1] = Indexing_drive[0]; }
};

// A disk of archives, everything extracted, and a reader that finds two
// comments in every archive: the first archive raises the question.
struct TwoCommentsDisk
{
    StandInDisk disk;
    FileInfoReaders readers{};
    explicit TwoCommentsDisk(const QString &label)
        : disk(label)
    {
        fillDiskWithArchives(disk.folder.path());
        Extract_opt = 2;
        readers[size_t(FileTypeId::Zip)] = twoComments;
        setFileInfoReaders(&readers);
    }
    ~TwoCommentsDisk() { setFileInfoReaders(nullptr); }
};

} // namespace

class IndexWindowTest : public QObject
{
    Q_OBJECT

    // Off, as at every start: closing a window selects placeholders too.
    FollowedSwitch placeholders;
    CatalogueDocument document;
    const Catalogue &shown = document.catalogue();

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    void init()
    {
        resetIndexing();
        document.close();
    }

    void indexesADisk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Holiday"), DriveKind::Removable);
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("Holiday"));
        QCOMPARE(shown.volumeRecords[0].files, 3u);
        QCOMPARE(shown.volumeRecords[0].subdirs, 2u);
        QCOMPARE(shown.volumeRecords[0].diskSize, quint64(1000000000));
        QCOMPARE(shown.realFileCount, 3u);
        QCOMPARE(shown.subdirCount, 3u);
        QStringList paths;
        for (quint32 i = 1; i < shown.subdirCount; ++i)
            paths << shown.subdirPathOf(i);
        QCOMPARE(paths, (QStringList{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020")}));
        QVERIFY(!window.isIndexing());
        QCOMPARE(window.currentDrive, 1); // the other drive is next
        QCOMPARE(window.form()->files_db->text(), QStringLiteral("3"));
    }

    // Members of the ZIP archives on a disk follow their archive, in the
    // catalogue and in the main window's table once the indexing window closes.
    void archiveMembersFollowTheirArchive_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("listed");
        QTest::newRow("extract everything") << 2 << true;
        QTest::newRow("extract as configured") << 1 << true;
        QTest::newRow("no extraction") << 0 << false;
    }
    // The program may end with the indexing window open: it closes, saying
    // so to the main window, before the main window's parts go.
    void mainWindowGoesWithItsIndexWindowOpen()
    {
        ScriptedHost host;
        auto main = std::make_unique<StartedWindow>(catalogue);
        QPointer<IndexWindow> window = main->openIndexWindow();
        QVERIFY(window);
        main.reset();
        QVERIFY(!window);
    }

    void archiveMembersFollowTheirArchive()
    {
        QFETCH(int, mode);
        QFETCH(bool, listed);
        ScriptedHost host;
        StartedWindow main(catalogue);
        // Options come after the main window, whose start-up installs the defaults.
        StandInDisk disk(QStringLiteral("Archives"));
        fillDiskWithArchives(disk.folder.path());
        Extract_opt = mode;
        Indent_members = 3;
        QPointer<IndexWindow> window = main.openIndexWindow();
        window->slot_indexButtonClicked(0);
        const Catalogue &indexed = main.document().catalogue();
        QCOMPARE(indexed.volumeCount, 1u);
        QCOMPARE(consistencyProblem(indexed), QString());

        // Each archive's record, then its members as written.
        QStringList stored;
        QStringList written;
        for (quint32 i = 0; i < indexed.fileRecordCount; ++i) {
            const FileRecord &record = indexed.fileRecords[i];
            if (record.isPlaceholder() || record.isArchiveMember())
                continue;
            const QString path = storedPath(indexed, record);
            if (!archivesOnDisk().contains(path))
                continue;
            stored << path;
            written << path;
            for (const ZipMember &member : listed ? archivesOnDisk().value(path) : QVector<ZipMember>())
                written << QStringLiteral("%1 %2").arg(QString::fromUtf8(member.name)).arg(member.size);
            for (quint32 next = i + 1; next < indexed.fileRecordCount; ++next) {
                const FileRecord &member = indexed.fileRecords[next];
                if (!member.isArchiveMember())
                    break;
                QCOMPARE(member.subdir, i);
                stored << QStringLiteral("%1 %2").arg(indexed.texts.name(member)).arg(member.size);
            }
        }
        QCOMPARE(stored.count(QStringLiteral("/first.zip")) + stored.count(QStringLiteral("/Docs/second.zip")), 2);
        QCOMPARE(stored, written);

        window->form()->pushButton_done->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);

        // Each archive's row, then the member rows after it as name and subdirectory.
        const FileTableModel *table = fileTable(main).model();
        int nameColumn = -1;
        int subdirColumn = -1;
        for (int column = 0; column < table->columnCount(); ++column) {
            const int field = table->fieldAt(table->index(0, column));
            if (field == FilenameField)
                nameColumn = column;
            else if (field == SubdirectoryField)
                subdirColumn = column;
        }
        QVERIFY(nameColumn >= 0 && subdirColumn >= 0);
        const auto cell = [table](int row, int column) { return table->index(row, column).data().toString(); };
        const auto recordOn = [table](int row) { return table->recordAt(table->index(row, 0)); };
        QStringList rows;
        QStringList expected;
        for (int row = 0; row < table->rowCount(); ++row) {
            const FileRecord *record = recordOn(row);
            QVERIFY(record);
            const QString path = storedPath(indexed, *record);
            if (record->isArchiveMember() || !archivesOnDisk().contains(path))
                continue;
            const QString folder = cell(row, subdirColumn);
            rows << path;
            for (int next = row + 1; next < table->rowCount() && recordOn(next)->isArchiveMember(); ++next)
                rows << cell(next, nameColumn) + QLatin1Char('|') + cell(next, subdirColumn);
            expected << path;
            for (const ZipMember &member : listed ? archivesOnDisk().value(path) : QVector<ZipMember>())
                expected << QStringLiteral("   ") + QString::fromUtf8(member.name) + QLatin1Char('|') + folder;
        }
        QCOMPARE(rows.count(QStringLiteral("/first.zip")) + rows.count(QStringLiteral("/Docs/second.zip")), 2);
        QCOMPARE(rows, expected);
    }

    // At their defaults the options give the settings a request holds without
    // them, as the benchmark, the fuzz targets and the reader tests take them.
    void defaultOptionsGiveTheDefaultSettings()
    {
        const WalkSettings walk = walkSettingsInForce();
        QCOMPARE(walk.indexHidden, WalkSettings().indexHidden);
        QCOMPARE(walk.skipMounted, WalkSettings().skipMounted);
        const ExtractionSettings readers = extractionSettingsInForce();
        const ExtractionSettings fresh;
        QCOMPARE(readers.memberPaths, fresh.memberPaths);
        QCOMPARE(readers.memberCase, fresh.memberCase);
        QCOMPARE(readers.fileIdDiz, fresh.fileIdDiz);
        QCOMPARE(readers.newCommentsWin, fresh.newCommentsWin);
        QCOMPARE(readers.askEachFile, fresh.askEachFile);
        QCOMPARE(readers.commentLength, fresh.commentLength);
        QCOMPARE(readers.extraInfoLength, fresh.extraInfoLength);
        QCOMPARE(readers.typeFlags, fresh.typeFlags);
    }

    // The options in force when a disk starts reach its walk and its readers.
    void optionsInForceReachTheDisk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Archives"));
        fillDiskWithArchives(disk.folder.path());
        writeFile(disk.folder.path() + QStringLiteral("/.hidden/h.txt"), 1);
        Extract_opt = 2;
        Index_hidden = true;
        Case_option_indexing = 1;
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        QVERIFY(storedFiles(shown).contains(QStringLiteral("/.hidden/h.txt")));
        QStringList members;
        for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
            if (shown.fileRecords[i].isArchiveMember())
                members << shown.texts.name(shown.fileRecords[i]);
        }
        QCOMPARE(sorted(members), QStringList({QStringLiteral("ALPHA.TXT"), QStringLiteral("BETA.BIN"), QStringLiteral("GAMMA.DOC")}));
    }

    // "Stop asking" to two comments holds for the disks after it: the window
    // keeps it as the option.
    void stopAskingAboutCommentsIsKept()
    {
        ScriptedHost host;
        host.answers.enqueue(3);
        TwoCommentsDisk disk(QStringLiteral("Archives"));
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        // Asked about the first archive only.
        int asked = 0;
        for (const ShownMessage &message : host.messages)
            asked += message.text.startsWith(QLatin1String("There are two possible comments")) ? 1 : 0;
        QCOMPARE(asked, 1);
        QVERIFY(Always_diz_contents);
    }

    // While a question waits in the first disk of an empty catalogue, the
    // main window already says the catalogue has unsaved changes, and the
    // progress window shows its texts whole: the question belongs to it, so
    // that it stays in front of the indexing window.
    void firstDiskWhileAQuestionWaits()
    {
        ScriptedHost host;
        StartedWindow main(catalogue);
        // After the main window, whose start-up installs the default options.
        TwoCommentsDisk disk(QStringLiteral("Disk Café of a new user"));
        QPointer<IndexWindow> window = main.openIndexWindow();
        QStringList states;
        QStringList progressTexts;
        QStringList cutTexts;
        QList<bool> belongToProgress;
        host.whileAsking = [&] {
            states << stateLabel(main)->text();
            belongToProgress << (window->windowForQuestions() == window->progressWindow());
            for (const QLabel *label : window->progressWindow()->findChildren<QLabel *>()) {
                progressTexts << label->text();
                if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                    cutTexts << label->text();
            }
        };
        QCOMPARE(stateLabel(main)->text(), QStringLiteral("No database loaded"));
        window->slot_indexButtonClicked(0);
        QVERIFY(!states.isEmpty());
        QCOMPARE(states.first(), QStringLiteral("Unsaved changes"));
        QVERIFY(progressTexts.contains(QStringLiteral("Label = Disk Café of a new user")));
        QCOMPARE(cutTexts, QStringList());
        QVERIFY(belongToProgress.first());
        QCOMPARE(window->windowForQuestions(), static_cast<QWidget *>(window.data()));
    }

    // The extraction mode holds from the next file on, also when it changes in
    // the middle of a disk.
    void extractionModeChangedDuringADisk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Archives"));
        fillDiskWithArchives(disk.folder.path());
        Extract_opt = 0;
        IndexWindow window(document, nullptr, placeholders);
        // From the event loop once the walk has begun (the progress window opens
        // just before it); the folder comes after the top files.
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, &window, [&] {
            if (!window.progressWindow())
                return;
            window.form()->radioButton_extract_all->click();
            clicker.stop();
        });
        clicker.start(0);
        window.slot_indexButtonClicked(0);
        QCOMPARE(Extract_opt, 2);
        QStringList listed;
        for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
            const FileRecord &record = shown.fileRecords[i];
            if (record.isArchiveMember())
                listed << storedPath(shown, shown.fileRecords[record.subdir]) + QLatin1Char(' ')
                        + shown.texts.name(record);
        }
        QVERIFY2(listed.contains(QStringLiteral("/Docs/second.zip gamma.doc")),
                 qPrintable(listed.join(QLatin1Char(','))));
        QCOMPARE(consistencyProblem(shown), QString());
    }

    void unlabelledDiskWithoutAnswerLeavesNothing()
    {
        ScriptedHost host;
        host.textAnswers.enqueue(QString());
        StandInDisk disk{QString()};
        fillDisk(disk.folder.path());
        EjectAfterIndexing = true;
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 0u);
        QCOMPARE(shown.fileRecordCount, 0u);
        QCOMPARE(shown.subdirCount, 1u);
        QVERIFY(hasMessage(host.messages, QStringLiteral("Unlabelled Volume"),
                           QStringLiteral("Volume is unlabelled, enter label to use:")));
        QVERIFY(!window.isIndexing());
        QCOMPARE(window.currentDrive, 1);
        QCOMPARE(disk.volumes.ejected, QStringList{QDir::cleanPath(disk.folder.path())});
    }

    void stopReachesTheWalk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Stopped"));
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        // As the Stop button would, from the event loop once the walk has begun.
        QTimer::singleShot(0, &window, [&] { window.stopToken.request(); });
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);
        QVERIFY(shown.realFileCount < 3);
        QCOMPARE(consistencyProblem(shown), QString());
        QVERIFY(!window.isIndexing());
    }

    void ejectsTheDiskThatWasIndexed()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Card"), DriveKind::Removable);
        fillDisk(disk.folder.path());
        QTemporaryDir other;
        const QString otherRoot = QDir::cleanPath(other.path());
        disk.volumes.add(otherRoot, QStringLiteral("Other"), DriveKind::Removable);
        EjectAfterIndexing = true;
        IndexWindow window(document, nullptr, placeholders);
        QComboBox *combo = window.form()->comboBox_drive1;
        // The user picks another drive while the walk runs.
        QTimer::singleShot(0, combo, [&] { combo->setCurrentIndex(combo->findText(otherRoot)); });
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.realFileCount, 3u);
        QCOMPARE(combo->currentText(), otherRoot);
        QCOMPARE(disk.volumes.ejected, QStringList{QDir::cleanPath(disk.folder.path())});
    }

    void startDirectory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QStringList>("files");
        const QStringList wholeDirs{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020"),
                                    QStringLiteral("/Photos/2020/Raw")};
        const QStringList wholeFiles{QStringLiteral("/a.txt"), QStringLiteral("/b.jpg"),
                                     QStringLiteral("/Photos/2020/c.png"), QStringLiteral("/Photos/2020/Raw/d.raw")};
        const QStringList nestedDirs{QStringLiteral("/Photos/2020"), QStringLiteral("/Photos/2020/Raw")};
        const QStringList nestedFiles{QStringLiteral("/Photos/2020/c.png"), QStringLiteral("/Photos/2020/Raw/d.raw")};
        const QStringList nestedRelativeDirs{QStringLiteral("/Raw")};
        const QStringList nestedRelativeFiles{QStringLiteral("/c.png"), QStringLiteral("/Raw/d.raw")};
        // The root is the disk itself, stored as such whatever the relative option says.
        QTest::newRow("root, relative") << "/" << true << "/" << wholeDirs << wholeFiles;
        QTest::newRow("root, full paths") << "/" << false << "/" << wholeDirs << wholeFiles;
        QTest::newRow("nested, relative") << "Photos/2020" << true << "/Photos/2020/" << nestedRelativeDirs
                                          << nestedRelativeFiles;
        QTest::newRow("nested, full paths") << "Photos/2020" << false << "/Photos/2020/" << nestedDirs << nestedFiles;
        QTest::newRow("trailing slash, relative")
            << "/Photos/" << true << "/Photos/"
            << QStringList{QStringLiteral("/2020"), QStringLiteral("/2020/Raw")}
            << QStringList{QStringLiteral("/2020/c.png"), QStringLiteral("/2020/Raw/d.raw")};
        QTest::newRow("trailing slash, full paths") << "/Photos/" << false << "/Photos/" << wholeDirs << nestedFiles;
        QTest::newRow("dot-dot inside") << "Photos/../Photos/2020" << false << "/Photos/../Photos/2020/" << nestedDirs
                                        << nestedFiles;
        QTest::newRow("dot-dot back to the root") << "Photos/.." << false << "/Photos/../" << wholeDirs << wholeFiles;
        // Above the drive's root is its root, as in the file system: the walk never leaves the drive.
        QTest::newRow("dot-dot above the root") << "../../Photos/2020" << true << "/../../Photos/2020/"
                                                << nestedRelativeDirs << nestedRelativeFiles;
    }
    void startDirectory()
    {
        QFETCH(QString, typed);
        QFETCH(bool, relative);
        QFETCH(QString, field);
        QFETCH(QStringList, dirs);
        QFETCH(QStringList, files);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        fillDisk(disk.folder.path());
        QVERIFY(QDir(disk.folder.path()).mkpath(QStringLiteral("Photos/2020/Raw")));
        writeFile(disk.folder.path() + QStringLiteral("/Photos/2020/Raw/d.raw"), 40);
        Store_relative_path = relative;
        IndexWindow window(document, nullptr, placeholders, {}, {typed});
        window.slot_indexButtonClicked(0);
        QCOMPARE(host.messages.size(), 0);
        QCOMPARE(window.form()->lineEdit_startdir->text(), field);
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(storedDirs(shown), dirs);
        QStringList stored = storedFiles(shown);
        stored.sort();
        files.sort();
        QCOMPARE(stored, files);
        QCOMPARE(consistencyProblem(shown), QString());
    }

    void browsingComparesWholeFolders_data()
    {
        QTest::addColumn<QString>("folder"); // below the folder that holds the drive
        QTest::addColumn<QString>("field");  // "" for the folder as chosen
        QTest::newRow("folder on the drive") << "usb/x" << "/x";
        QTest::newRow("the drive itself") << "usb" << "/";
        QTest::newRow("look-alike neighbour") << "usb2/x" << "";
    }
    void browsingComparesWholeFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, field);
        ScriptedHost host;
        StandInDisk holder(QStringLiteral("Holder"));
        const QString base = QDir::cleanPath(holder.folder.path());
        QVERIFY(QDir(base).mkpath(QStringLiteral("usb/x")));
        QVERIFY(QDir(base).mkpath(QStringLiteral("usb2/x")));
        holder.volumes.add(base + QStringLiteral("/usb"), QStringLiteral("Key"), DriveKind::Removable);
        Indexing_drive[0] = base + QStringLiteral("/usb");
        IndexWindow window(document, nullptr, placeholders);
        const QString chosen = base + QLatin1Char('/') + folder;
        answerFolderChooser(&window, chosen);
        window.form()->pushButton_browseDir->click();
        QCOMPARE(window.form()->lineEdit_startdir->text(), field.isEmpty() ? chosen : field);
    }

    // A medium mounted while the window is open can be picked; the choices stay.
    void drivesAreListedAgain_data()
    {
        QTest::addColumn<bool>("byOpening"); // else when a disk ends
        QTest::newRow("list opened") << true;
        QTest::newRow("disk ended") << false;
    }
    void drivesAreListedAgain()
    {
        QFETCH(bool, byOpening);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        fillDisk(disk.folder.path());
        const QString chosen = Indexing_drive[0];
        IndexWindow window(document, nullptr, placeholders);
        QComboBox *lists[] = {window.form()->comboBox_drive1, window.form()->comboBox_drive2};
        const QString secondChoice = lists[1]->currentText();
        const auto listAgain = [&] {
            if (byOpening) {
                for (QComboBox *list : lists) {
                    list->showPopup();
                    list->hidePopup();
                }
            } else {
                window.slot_indexButtonClicked(0);
            }
        };
        QTemporaryDir key;
        const QString keyRoot = QDir::cleanPath(key.path());
        disk.volumes.add(keyRoot, QStringLiteral("Key"), DriveKind::Removable);
        QCOMPARE(lists[0]->findText(keyRoot), -1);
        listAgain();
        for (QComboBox *list : lists)
            QVERIFY(list->findText(keyRoot) >= 0);
        QCOMPARE(lists[0]->currentText(), chosen);
        QCOMPARE(lists[1]->currentText(), secondChoice);
        // The chosen drive stays chosen when its medium has gone.
        disk.volumes.remove(chosen);
        listAgain();
        QCOMPARE(lists[0]->currentText(), chosen);
        QCOMPARE(lists[1]->currentText(), secondChoice);
        QCOMPARE(window.form()->pushButton_index1->text(),
                 QStringLiteral("  &Index next disk from drive %1  ").arg(chosen));
    }

    // A stored drive whose medium is not mounted now is not the volume that holds its folder.
    void driveNotMountedNow_data()
    {
        QTest::addColumn<bool>("wasMounted");
        QTest::newRow("never mounted") << false;
        QTest::newRow("medium taken out") << true;
    }
    void driveNotMountedNow()
    {
        QFETCH(bool, wasMounted);
        ScriptedHost host;
        StandInDisk holder(QStringLiteral("Holder"));
        const QString drive = QDir::cleanPath(holder.folder.path()) + QStringLiteral("/usb");
        QVERIFY(QDir().mkpath(drive));
        fillDisk(drive);
        if (wasMounted)
            holder.volumes.add(drive, QStringLiteral("Key"), DriveKind::Removable);
        Indexing_drive[0] = drive;
        Serialization_format = QStringLiteral("Disk %1");
        Next_serial_number = 5;
        EjectAfterIndexing = true;
        IndexWindow window(document, nullptr, placeholders, {}, {QString(), LabelPolicy::Generate});
        holder.volumes.remove(drive);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 0u);
        QCOMPARE(shown.fileRecordCount, 0u);
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].icon, CatalogHost::Icon::Critical);
        QCOMPARE(host.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(host.messages[0].text, QStringLiteral("Unable to read drive %1").arg(drive));
        QCOMPARE(window.form()->spinBox_serNum->value(), 5); // no number used up
        QCOMPARE(holder.volumes.ejected, QStringList()); // not the volume that holds the folder
        QVERIFY(!window.isIndexing());
        QCOMPARE(window.currentDrive, 1);
    }

    // Options may not change mid-walk; buttons not in use yet stay out of use.
    void controlsDisabledWhileIndexing_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("settings buttons in use") << true;
        QTest::newRow("settings buttons not in use") << false;
    }
    void controlsDisabledWhileIndexing()
    {
        QFETCH(bool, inUse);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        Ui::IndexWindow *form = window.form();
        QWidget *settingsButtons[] = {form->pushButton_configExclusions, form->pushButton_extractConfigure};
        for (QWidget *button : settingsButtons)
            button->setEnabled(inUse);
        QWidget *always[] = {form->pushButton_saveTheseSettings, form->pushButton_browseDir, form->pushButton_index1,
                             form->pushButton_index2, form->pushButton_done};
        QList<bool> enabledDuringWalk;
        QTimer::singleShot(0, &window, [&] {
            for (QWidget *control : settingsButtons)
                enabledDuringWalk << control->isEnabled();
            for (QWidget *control : always)
                enabledDuringWalk << control->isEnabled();
            enabledDuringWalk << form->pushButton_saveAndDone->isEnabled();
        });
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.realFileCount, 3u);
        QCOMPARE(enabledDuringWalk, (QList<bool>{false, false, false, false, false, false, false, true}));
        for (QWidget *button : settingsButtons)
            QCOMPARE(button->isEnabled(), inUse);
        for (QWidget *control : always)
            QVERIFY(control->isEnabled());
    }

    void logWindowLeavesTheIndexButtonsInView()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        // An owner centres the window and shows it before the log is placed.
        QWidget opener;
        IndexWindow window(document, &opener, placeholders);
        QVERIFY(window.isVisible());
        QRect buttons;
        for (QWidget *button : {window.form()->pushButton_index1, window.form()->pushButton_index2,
                                window.form()->pushButton_saveAndDone, window.form()->pushButton_done})
            buttons |= QRect(button->mapToGlobal(QPoint()), button->size());
        MessageLogWindow *log = window.messageLog();
        QVERIFY(log->isVisible());
        QVERIFY2(!log->frameGeometry().intersects(buttons),
                 qPrintable(QStringLiteral("log %1,%2 %3x%4 over buttons %5,%6 %7x%8")
                                .arg(log->x()).arg(log->y()).arg(log->width()).arg(log->height())
                                .arg(buttons.x()).arg(buttons.y()).arg(buttons.width()).arg(buttons.height())));
        const QRect screen = log->screen()->availableGeometry();
        QVERIFY(screen.contains(log->frameGeometry()));
        // A screen wider than the two windows (not the 800 pixels of the offscreen one) has them side by side.
        if (screen.width() >= window.frameGeometry().width() + log->frameGeometry().width())
            QVERIFY(!log->frameGeometry().intersects(window.frameGeometry()));
    }

    // Shown after the indexing window, the log is stacked above it instead of
    // under the main window.
    void logOpensAfterItsIndexWindow()
    {
        ScriptedHost host;
        QWidget opener;
        opener.show();
        ShowOrder showings;
        qApp->installEventFilter(&showings);
        IndexWindow window(document, &opener, placeholders);
        qApp->removeEventFilter(&showings);
        const QList<QObject *> order = showings.windows;
        QVERIFY(order.contains(&window));
        QVERIFY(order.contains(window.messageLog()));
        QVERIFY(order.indexOf(&window) < order.indexOf(window.messageLog()));
    }

    // The window forgets a log the user closed; the progress window then forwards nothing.
    void closedLogIsForgotten()
    {
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        QVERIFY(window.messageLog());
        window.messageLog()->close();
        QTRY_VERIFY(!window.messageLog());
    }

    // Closing shows every record of what was indexed; with no volume in the
    // catalogue, nothing indexed or the one disk refused, the table is asked
    // to show afresh all the same.
    void closingShowsTheTableAfresh_data()
    {
        QTest::addColumn<bool>("clicked"); // the index button
        QTest::addColumn<QString>("label"); // of the disk; empty: asked for, and not given
        QTest::addColumn<int>("redisplays");
        QTest::addColumn<int>("selections");
        QTest::newRow("nothing indexed") << false << "Disk" << 1 << 0;
        QTest::newRow("unlabelled disk refused") << true << "" << 1 << 0;
        QTest::newRow("a disk indexed") << true << "Disk" << 0 << 1;
    }
    void closingShowsTheTableAfresh()
    {
        QFETCH(bool, clicked);
        QFETCH(QString, label);
        QFETCH(int, redisplays);
        QFETCH(int, selections);
        ScriptedHost host; // an unlabelled disk's label is not given
        StandInDisk disk(label);
        fillDisk(disk.folder.path());
        auto *window = new IndexWindow(document, nullptr, placeholders);
        if (clicked)
            window->slot_indexButtonClicked(0);
        QSignalSpy redisplayed(window, &DialogFrame::signal_updateDisplay);
        QSignalSpy selected(&document, &CatalogueDocument::selectionChanged);
        delete window;
        QCOMPARE(redisplayed.count(), redisplays);
        if (redisplays > 0)
            QCOMPARE(redisplayed.first().first().toBool(), true);
        QCOMPARE(selected.count(), selections);
        QCOMPARE(shown.volumeCount, quint32(selections));
    }

    void missingStartDirectory()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        IndexWindow window(document, nullptr, placeholders, {}, {QStringLiteral("nowhere")});
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 0u);
        QCOMPARE(host.messages.last().title, QStringLiteral("Error"));
        QVERIFY(host.messages.last().text.startsWith(QStringLiteral("Index starting directory doesn't exist on")));
        QVERIFY(!window.isIndexing());
    }

    void repeatedLabel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<quint32>("volumes");
        QTest::newRow("replace") << 0 << 1u;
        QTest::newRow("replace and copy comments") << 1 << 1u;
        QTest::newRow("don't index") << 2 << 1u;
    }
    void repeatedLabel()
    {
        QFETCH(int, answer);
        QFETCH(quint32, volumes);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Same"));
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        host.answers.enqueue(answer);
        window.slot_indexButtonClicked(1);
        QCOMPARE(shown.volumeCount, volumes);
        QCOMPARE(shown.realFileCount, 3u);
        QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("Same"));
    }

    void doubleReturnIndexesOneDiskAtATime()
    {
        ScriptedHost host;
        host.answers.enqueue(2); // the second disk repeats the label: don't index it
        StandInDisk disk(QStringLiteral("Once"));
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        window.show();
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(shown.volumeCount, 1u);
        QTest::qWait(50);
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(shown.realFileCount, 3u);
    }

    // On the shared frame, the indexing and log windows keep Esc and the page
    // keys to themselves: neither closes nor pages the file table.
    void framesKeepTheirKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
    }

    void framesKeepTheirKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        window.show();
        const QList<DialogFrame *> frames{&window, window.messageLog()};
        for (DialogFrame *frame : frames) {
            QSignalSpy paged(frame, &DialogFrame::signal_keyToTable);
            QTest::keyClick(frame, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QVERIFY(frame->isVisible());
            QCOMPARE(paged.count(), 0);
        }
        QCOMPARE(shown.volumeCount, 0u);
    }

    void returnInsideTheFilterWarning()
    {
        // A host whose question lets another Return through, as a box's own event loop would.
        struct ReenteringHost : ScriptedHost
        {
            IndexWindow *window = nullptr;
            int ask(QObject *parent, Icon icon, const QString &title, const QString &text,
                    const QString &informativeText, const QStringList &buttons, int defaultButton,
                    int escapeButton) override
            {
                window->slot_indexButtonClicked(0);
                return ScriptedHost::ask(parent, icon, title, text, informativeText, buttons, defaultButton,
                                         escapeButton);
            }
        } host;
        host.answers.enqueue(0); // go ahead and index
        StandInDisk disk(QStringLiteral("Filtered"));
        fillDisk(disk.folder.path());
        IndexTimeFiltering = true;
        IndexWindow window(document, nullptr, placeholders);
        host.window = &window;
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(shown.realFileCount, 3u);
        QVERIFY(!window.isIndexing());
        // Cancelling the warning ends the attempt and clears the mark too.
        host.answers.enqueue(1);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);
        QVERIFY(!window.isIndexing());
        IndexTimeFiltering = false;
    }

    void closingRefusedWhileIndexing()
    {
        // A close that arrives while the label is asked for, as a box's own event loop would let it through.
        struct ClosingHost : ScriptedHost
        {
            IndexWindow *window = nullptr;
            bool refused = false;
            std::optional<QString> askText(QObject *parent, const QString &title, const QString &label,
                                           const QString &initial) override
            {
                QCloseEvent close;
                QCoreApplication::sendEvent(window, &close);
                refused = !close.isAccepted();
                return ScriptedHost::askText(parent, title, label, initial);
            }
        } host;
        StandInDisk disk{QString()}; // unlabelled: the label is asked for
        IndexWindow window(document, nullptr, placeholders);
        host.window = &window;
        window.slot_indexButtonClicked(0);
        QVERIFY(host.refused);
        QVERIFY(!window.isIndexing());
        QCloseEvent accepted;
        QCoreApplication::sendEvent(&window, &accepted);
        QVERIFY(accepted.isAccepted());
    }

    void choicesLastForTheRun()
    {
        ScriptedHost host;
        StartedWindow main(catalogue);
        StandInDisk disk(QStringLiteral("Disk"));
        {
            QPointer<IndexWindow> window = main.openIndexWindow();
            window->form()->lineEdit_serString->setText(QStringLiteral("Disk %1"));
            window->form()->spinBox_serNum->setValue(7);
            window->form()->radioButton_serialLabel->setChecked(true);
            window->form()->lineEdit_startdir->setText(QStringLiteral("/Photos/"));
            // The clear button fades in; Qt leaks its animation when the field goes first.
            QTRY_VERIFY(window->findChildren<QAbstractAnimation *>().isEmpty());
            delete window;
        }
        QCOMPARE(Serialization_format, QStringLiteral("Disk %1"));
        QCOMPARE(Next_serial_number, 7u);
        // Not stored unless a saving button was used.
        QVERIFY(!ScopedSettings(SettingsScope::Options).contains(QStringLiteral("Serialization_format")));
        // The next window of the run starts where this one left.
        QPointer<IndexWindow> next = main.openIndexWindow();
        QVERIFY(next->form()->radioButton_serialLabel->isChecked());
        QCOMPARE(next->form()->lineEdit_startdir->text(), QStringLiteral("/Photos/"));
        QTRY_VERIFY(next->findChildren<QAbstractAnimation *>().isEmpty());
        delete next;
    }

    // The drives are stored as mount points; drive letters mean nothing here.
    void savedSettingsHoldTheDrives()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        IndexWindow window(document, nullptr, placeholders);
        window.form()->pushButton_saveTheseSettings->click();
        ScopedSettings options(SettingsScope::Options);
        QCOMPARE(options.value(QStringLiteral("Indexing_drive[0]")).toString(), QDir::cleanPath(disk.folder.path()));
        QVERIFY(options.contains(QStringLiteral("Indexing_drive[1]")));
        QVERIFY(!options.contains(QStringLiteral("Indexing_drive_letter[0]")));
        QVERIFY(!options.contains(QStringLiteral("Indexing_drive_letter[1]")));
    }
};

QTEST_MAIN(IndexWindowTest)
#include "tst_indexWindow.moc"
