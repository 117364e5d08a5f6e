// The road of one disk through the indexing window, on folders standing in for disks.

#include "../catalog/catalogBuilder.h"
#include "catalog/catalogStore.h"
#include "catalog/optionValues.h"
#include "fakeVolumes.h"
#include "indexing/indexWindow.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "ui_indexWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeFile(const QString &path, int size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Two files at the top, one in a folder.
void fillDisk(const QString &root)
{
    QVERIFY(QDir(root).mkpath(QStringLiteral("Photos/2020")));
    writeFile(root + QStringLiteral("/a.txt"), 10);
    writeFile(root + QStringLiteral("/b.jpg"), 20);
    writeFile(root + QStringLiteral("/Photos/2020/c.png"), 30);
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

} // namespace

class IndexWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(settingsArePrivate()); }
    void init()
    {
        removeSettingsFile();
        catalogBuilder::resetWithSmallCapacities();
        EjectAfterIndexing = false;
        volumeLabelMode = 0;
        Extract_opt = 0;
        indexStartDir.clear();
    }

    void indexesADisk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Holiday"), DriveKind::Removable);
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(nullptr);
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 1u);
        QCOMPARE(volumeRecords[0].name, QStringLiteral("Holiday"));
        QCOMPARE(volumeRecords[0].files, 3u);
        QCOMPARE(volumeRecords[0].subdirs, 2u);
        QCOMPARE(volumeRecords[0].diskSize, quint64(1000000000));
        QCOMPARE(realFileCount, 3u);
        QCOMPARE(subdirCount, 3u);
        QStringList paths;
        for (quint32 i = 1; i < subdirCount; ++i)
            paths << subdirNames[i];
        QCOMPARE(paths, (QStringList{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020")}));
        QCOMPARE(window.driveKind, int(DriveKind::Removable));
        QVERIFY(!indexingInProgress);
        QCOMPARE(window.currentDrive, 1); // the other drive is next
        QCOMPARE(window.form()->files_db->text(), QStringLiteral("3"));
    }

    void unlabelledDiskWithoutAnswerLeavesNothing()
    {
        ScriptedHost host;
        host.textAnswers.enqueue(QString());
        StandInDisk disk{QString()};
        fillDisk(disk.folder.path());
        EjectAfterIndexing = true;
        IndexWindow window(nullptr);
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 0u);
        QCOMPARE(fileRecordCount, 0u);
        QCOMPARE(subdirCount, 1u);
        QVERIFY(hasMessage(host.messages, QStringLiteral("Unlabelled Volume"),
                           QStringLiteral("Volume is unlabelled, enter label to use:")));
        QVERIFY(!indexingInProgress);
        QCOMPARE(window.currentDrive, 1);
        QCOMPARE(disk.volumes.ejected, QStringList{QDir::cleanPath(disk.folder.path())});
    }

    void stopReachesTheWalk()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Stopped"));
        fillDisk(disk.folder.path());
        IndexWindow window(nullptr);
        // As the Stop button would, from the event loop once the walk has begun.
        QTimer::singleShot(0, &window, [&] { window.stopRequested = true; });
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 1u);
        QVERIFY(realFileCount < 3);
        QCOMPARE(consistencyProblem(), QString());
        QVERIFY(!indexingInProgress);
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
        IndexWindow window(nullptr);
        QComboBox *combo = window.form()->comboBox_drive1;
        // The user picks another drive while the walk runs.
        QTimer::singleShot(0, combo, [&] { combo->setCurrentIndex(combo->findText(otherRoot)); });
        window.slot_indexButtonClicked(0);
        QCOMPARE(realFileCount, 3u);
        QCOMPARE(combo->currentText(), otherRoot);
        QCOMPARE(disk.volumes.ejected, QStringList{QDir::cleanPath(disk.folder.path())});
    }

    void relativeStartDirectory_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("relative") << true << QStringList{QStringLiteral("/2020")};
        QTest::newRow("full paths") << false << QStringList{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020")};
    }
    void relativeStartDirectory()
    {
        QFETCH(bool, relative);
        QFETCH(QStringList, paths);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        fillDisk(disk.folder.path());
        Store_relative_path = relative;
        indexStartDir = QStringLiteral("Photos");
        IndexWindow window(nullptr);
        window.slot_indexButtonClicked(0);
        QCOMPARE(window.form()->lineEdit_startdir->text(), QStringLiteral("/Photos/"));
        QStringList stored;
        for (quint32 i = 1; i < subdirCount; ++i)
            stored << subdirNames[i];
        QCOMPARE(stored, paths);
        QCOMPARE(realFileCount, 1u);
    }

    void missingStartDirectory()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        indexStartDir = QStringLiteral("nowhere");
        IndexWindow window(nullptr);
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 0u);
        QCOMPARE(host.messages.last().title, QStringLiteral("Error"));
        QVERIFY(host.messages.last().text.startsWith(QStringLiteral("Index starting directory doesn't exist on")));
        QVERIFY(!indexingInProgress);
    }

    void repeatedLabel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<quint32>("volumes");
        QTest::newRow("replace") << 0 << 1u;
        QTest::newRow("don't index") << 1 << 1u;
    }
    void repeatedLabel()
    {
        QFETCH(int, answer);
        QFETCH(quint32, volumes);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Same"));
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(nullptr);
        window.slot_indexButtonClicked(0);
        host.answers.enqueue(answer);
        window.slot_indexButtonClicked(1);
        QCOMPARE(volumeCount, volumes);
        QCOMPARE(realFileCount, 3u);
        QCOMPARE(volumeRecords[0].name, QStringLiteral("Same"));
    }

    void doubleReturnIndexesOneDiskAtATime()
    {
        ScriptedHost host;
        host.answers.enqueue(1); // the second disk repeats the label: don't index it
        StandInDisk disk(QStringLiteral("Once"));
        disk.chooseInBothLists();
        fillDisk(disk.folder.path());
        IndexWindow window(nullptr);
        window.show();
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(volumeCount, 1u);
        QTest::qWait(50);
        QCOMPARE(volumeCount, 1u);
        QCOMPARE(realFileCount, 3u);
    }

    void returnInsideTheFilterWarning()
    {
        // A host whose question lets another Return through, as a box's own event loop would.
        struct ReenteringHost : ScriptedHost
        {
            IndexWindow *window = nullptr;
            int ask(QObject *parent, Icon icon, const QString &title, const QString &text, const QStringList &buttons,
                    int defaultButton, int escapeButton) override
            {
                window->slot_indexButtonClicked(0);
                return ScriptedHost::ask(parent, icon, title, text, buttons, defaultButton, escapeButton);
            }
        } host;
        host.answers.enqueue(0); // go ahead and index
        StandInDisk disk(QStringLiteral("Filtered"));
        fillDisk(disk.folder.path());
        IndexTimeFiltering = true;
        IndexWindow window(nullptr);
        host.window = &window;
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 1u);
        QCOMPARE(realFileCount, 3u);
        QVERIFY(!indexingInProgress);
        // Cancelling the warning ends the attempt and clears the mark too.
        host.answers.enqueue(1);
        window.slot_indexButtonClicked(0);
        QCOMPARE(volumeCount, 1u);
        QVERIFY(!indexingInProgress);
        IndexTimeFiltering = false;
    }

    void closingRefusedWhileIndexing()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        IndexWindow window(nullptr);
        indexingInProgress = true;
        QCloseEvent refused;
        QCoreApplication::sendEvent(&window, &refused);
        QVERIFY(!refused.isAccepted());
        indexingInProgress = false;
        QCloseEvent accepted;
        QCoreApplication::sendEvent(&window, &accepted);
        QVERIFY(accepted.isAccepted());
    }

    void choicesLastForTheRun()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Disk"));
        {
            IndexWindow window(nullptr);
            window.form()->lineEdit_serString->setText(QStringLiteral("Disk %1"));
            window.form()->spinBox_serNum->setValue(7);
            window.form()->radioButton_serialLabel->setChecked(true);
            // The clear button fades in; Qt leaks its animation when the field goes first.
            QTest::qWait(300);
        }
        QCOMPARE(Serialization_format, QStringLiteral("Disk %1"));
        QCOMPARE(Next_serial_number, 7u);
        QCOMPARE(volumeLabelMode, 2);
        // Not stored unless a saving button was used.
        QVERIFY(!ScopedSettings(SettingsScope::Options).contains(QStringLiteral("Serialization_format")));
    }
};

QTEST_MAIN(IndexWindowTest)
#include "tst_indexWindow.moc"
