// A disk indexed again under a label the catalogue holds: the three answers,
// the texts carried to moved and renamed files, and a walk that was stopped.

#include "app/guiHost.h"
#include "builtCatalogue.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/threads/stopToken.h"
#include "document/catalogueDocument.h"
#include "fakeVolumes.h"
#include "indexingFixture.h"
#include "indexingWindows/indexWindow.h"
#include "modalWatcher.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "ui_indexWindow.h"
#include "widgets/guiOptions.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum Answer { Replace, ReplaceAndCopy, DontIndex };

// The number of the record of the file at this path on the disk, in volume `volume`.
std::optional<quint32> recordOf(const Catalogue &shown, quint32 volume, const QString &path)
{
    for (quint32 i = 0; i < shown.fileRecordCount; ++i) {
        const FileRecord &record = shown.fileRecords[i];
        if (record.volume != volume || record.isPlaceholder())
            continue;
        if (storedPath(shown, record) == path)
            return i;
    }
    return std::nullopt;
}

QString textsOf(const Catalogue &shown, quint32 volume, const QString &path)
{
    const std::optional<quint32> record = recordOf(shown, volume, path);
    return record ? recordTexts(shown, shown.fileRecords[*record]) : QStringLiteral("(missing)");
}

// Texts the user gave a file before the disk is indexed again, in the
// records built in the program's catalogue.
void giveTexts(quint32 volume, const QString &path, const QString &name)
{
    const std::optional<quint32> record = recordOf(catalogue, volume, path);
    QVERIFY(record);
    setRecordTexts(catalogue.fileRecords[*record], name + QLatin1String(" comment"), name + QLatin1String(" category"),
                   name + QLatin1String(" extra"));
}

// Indexes the disk at `root` into the program's catalogue, as the window does
// with the options at their defaults, for the records a test opens.
void indexBuilt(const QString &root)
{
    if (catalogue.fileCapacity() == 0)
        QVERIFY(initDatabase(catalogue, nullptr, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial));
    StopToken stop;
    DiskIndexer indexer(nullptr, stop, nullptr);
    IndexRequest request;
    request.root = QDir::cleanPath(root);
    QVERIFY(indexer.index(catalogue, request).volumeAdded);
}

// Opens the records built in the program's catalogue in `document`, as the
// user opens a catalogue; what saving their file told the user is forgotten.
void openBuiltRecords(CatalogueDocument &document, ScriptedHost &host)
{
    QVERIFY(openBuilt(document, catalogue));
    host.messages.clear();
}

// Tells when the volume lists heard of a removal and the tables let go of the
// arrays, as the catalogue's document says.
struct WatchedDocument
{
    WatchedDocument()
    {
        QObject::connect(&document, &CatalogueDocument::volumesChanged, &document,
                         [this] { recordsAtListChange.append(document.catalogue().fileRecordCount); });
        QObject::connect(&document, &CatalogueDocument::aboutToReplaceRecords, &document,
                         [this] { recordsAtDetach.append(document.catalogue().fileRecordCount); });
    }
    CatalogueDocument document;
    QList<quint32> recordsAtListChange;
    QList<quint32> recordsAtDetach;
};

// A folder standing in for a disk labelled "Same", in both drive lists, with
// a volume "First" indexed before it so that the replaced volume is not the last.
struct ReindexedDisk
{
    QTemporaryDir folder;
    QTemporaryDir other;
    FakeVolumes volumes;
    ReindexedDisk()
    {
        volumes.add(other.path(), QStringLiteral("First"));
        volumes.add(folder.path(), QStringLiteral("Same"));
        writeFile(other.path() + QStringLiteral("/other.txt"), 5);
        writeFile(folder.path() + QStringLiteral("/a.txt"), 10);
        writeFile(folder.path() + QStringLiteral("/b.jpg"), 20);
        writeFile(folder.path() + QStringLiteral("/Photos/2020/c.png"), 30);
        writeFile(folder.path() + QStringLiteral("/Docs/d.txt"), 40);
    }
    void index(IndexWindow &window, const QString &root)
    {
        Indexing_drive[0] = QDir::cleanPath(root);
        window.form()->comboBox_drive1->showDrives(Indexing_drive[0]);
        window.slot_indexButtonClicked(0);
    }
    // The disk changes: b.jpg becomes b.png, Photos becomes photos, d.txt moves to the top.
    void change()
    {
        const QString root = folder.path();
        QVERIFY(QFile::rename(root + QStringLiteral("/b.jpg"), root + QStringLiteral("/b.png")));
        QVERIFY(QDir(root).rename(QStringLiteral("Photos"), QStringLiteral("photos")));
        QVERIFY(QFile::rename(root + QStringLiteral("/Docs/d.txt"), root + QStringLiteral("/d.txt")));
    }
};

} // namespace

class VolumeReplacementTest : public QObject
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
        Copy_across_subdirs = false;
        Ignore_arc_ext = false;
    }

    void reindexing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("ignoreExtension");
        QTest::addColumn<QStringList>("texts"); // of /a.txt, /b.png, /photos/2020/c.png, /d.txt

        const QString none = QStringLiteral("||");
        const auto of = [](const char *name) {
            return QStringLiteral("%1 comment|%1 category|%1 extra").arg(QLatin1String(name));
        };
        QTest::newRow("replace") << int(Replace) << false << false << QStringList{none, none, none, none};
        QTest::newRow("copy") << int(ReplaceAndCopy) << false << false << QStringList{of("a"), none, none, none};
        QTest::newRow("copy, known types alike") << int(ReplaceAndCopy) << false << true << QStringList{of("a"), of("b"), none, none};
        QTest::newRow("copy across folders") << int(ReplaceAndCopy) << true << false << QStringList{of("a"), none, of("c"), none};
    }
    void reindexing()
    {
        QFETCH(int, answer);
        QFETCH(bool, across);
        QFETCH(bool, ignoreExtension);
        QFETCH(QStringList, texts);
        ScriptedHost host;
        WatchedDocument watched;
        ReindexedDisk disk;
        indexBuilt(disk.other.path());
        indexBuilt(disk.folder.path());
        QCOMPARE(catalogue.volumeCount, 2u);
        giveTexts(1, QStringLiteral("/a.txt"), QStringLiteral("a"));
        giveTexts(1, QStringLiteral("/b.jpg"), QStringLiteral("b"));
        giveTexts(1, QStringLiteral("/Photos/2020/c.png"), QStringLiteral("c"));
        giveTexts(1, QStringLiteral("/Docs/d.txt"), QStringLiteral("d"));
        // A count that went stale must not decide how many files went.
        catalogue.volumeRecords[1].files = 999;
        openBuiltRecords(watched.document, host);
        // What the views hear from here on is of the disk indexed again.
        watched.recordsAtListChange.clear();
        watched.recordsAtDetach.clear();
        const Catalogue &indexed = watched.document.catalogue();
        QCOMPARE(indexed.volumeRecords[1].files, 999u);
        IndexWindow window(watched.document, nullptr, placeholders);
        disk.change();
        Copy_across_subdirs = across;
        Ignore_arc_ext = ignoreExtension;
        const quint32 recordsBefore = indexed.fileRecordCount;

        host.answers.enqueue(answer);
        disk.index(window, disk.folder.path());

        QCOMPARE(host.messages.first().text,
                 QStringLiteral("<html><head/><body><p>Volume label already exists in database.<p>Label is Same</p></body></html>"));
        QCOMPARE(indexed.volumeCount, 2u);
        QCOMPARE(indexed.volumeRecords[0].name, QStringLiteral("First"));
        QCOMPARE(indexed.volumeRecords[1].name, QStringLiteral("Same"));
        QCOMPARE(indexed.realFileCount, 5u);
        QCOMPARE(consistencyProblem(indexed), QString());
        QVERIFY(recordOf(indexed, 0, QStringLiteral("/other.txt")));
        // The current disk's totals: the new volume's files and folders (Docs stays, empty), as before the replacement.
        QCOMPARE(window.form()->files_current->text(), QStringLiteral("4"));
        QCOMPARE(window.form()->subdirs_current->text(), QStringLiteral("3"));
        QCOMPARE(window.form()->files_db->text(), QStringLiteral("5"));
        // The tables let go before the records moved; the disk lists heard of
        // the new volume, then of the old one gone once its records had gone.
        QCOMPARE(watched.recordsAtListChange,
                 (QList<quint32>{recordsBefore + 1 + 4 + 3, indexed.fileRecordCount}));
        QVERIFY(!watched.recordsAtDetach.isEmpty());
        QCOMPARE(watched.recordsAtDetach.last(), recordsBefore + 1 + 4 + 3);
        const QStringList paths{QStringLiteral("/a.txt"), QStringLiteral("/b.png"), QStringLiteral("/photos/2020/c.png"),
                                QStringLiteral("/d.txt")};
        QStringList found;
        for (const QString &path : paths)
            found << textsOf(indexed, 1, path);
        QCOMPARE(found, texts);
    }

    void dontIndexKeepsTheOldVolume()
    {
        ScriptedHost host;
        ReindexedDisk disk;
        indexBuilt(disk.folder.path());
        giveTexts(0, QStringLiteral("/a.txt"), QStringLiteral("a"));
        openBuiltRecords(document, host);
        IndexWindow window(document, nullptr, placeholders);
        disk.change();
        host.answers.enqueue(DontIndex);
        disk.index(window, disk.folder.path());
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(textsOf(shown, 0, QStringLiteral("/a.txt")), QStringLiteral("a comment|a category|a extra"));
        QVERIFY(recordOf(shown, 0, QStringLiteral("/b.jpg")));
        QCOMPARE(consistencyProblem(shown), QString());
    }

    // A stopped walk read part of the disk: the complete old volume goes only
    // when the user says so; by default the partial one is dropped.
    void stoppedWalk_data()
    {
        QTest::addColumn<int>("labelAnswer");
        QTest::addColumn<QList<int>>("stopAnswers");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replace, default") << int(Replace) << QList<int>{} << false;
        QTest::newRow("copy, keep") << int(ReplaceAndCopy) << QList<int>{0} << false;
        QTest::newRow("replace, replace it") << int(Replace) << QList<int>{1} << true;
        QTest::newRow("copy, replace it") << int(ReplaceAndCopy) << QList<int>{1} << true;
    }
    void stoppedWalk()
    {
        QFETCH(int, labelAnswer);
        QFETCH(QList<int>, stopAnswers);
        QFETCH(bool, replaced);
        ScriptedHost host;
        ReindexedDisk disk;
        indexBuilt(disk.folder.path());
        giveTexts(0, QStringLiteral("/a.txt"), QStringLiteral("a"));
        openBuiltRecords(document, host);
        IndexWindow window(document, nullptr, placeholders);
        host.answers.enqueue(labelAnswer);
        for (int answer : stopAnswers)
            host.answers.enqueue(answer);
        // As the Stop button would, from the event loop once the walk has begun.
        QTimer::singleShot(0, &window, [&] { window.stopToken.request(); });
        disk.index(window, disk.folder.path());
        QCOMPARE(host.messages.size(), 2);
        QVERIFY(host.messages.last().text.contains(QLatin1String("Indexing was stopped")));
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(consistencyProblem(shown), QString());
        QCOMPARE(shown.realFileCount < 4, replaced);
        QCOMPARE(recordOf(shown, 0, QStringLiteral("/a.txt")).has_value(), !replaced);
        if (!replaced)
            QCOMPARE(textsOf(shown, 0, QStringLiteral("/a.txt")), QStringLiteral("a comment|a category|a extra"));
        QCOMPARE(window.form()->files_current->text(), QString::number(shown.realFileCount - (replaced ? 0 : 4)));
        QVERIFY(!window.isIndexing());
    }

    // The real box: the label as text, not markup, and the middle button's tool tip.
    void labelBox()
    {
        GuiHost gui(nullptr);
        setCatalogHost(&gui);
        const auto restore = qScopeGuard([] { setCatalogHost(nullptr); });
        FakeVolumes volumes;
        QTemporaryDir folder;
        const QString label = QStringLiteral("<b>Mine</b>");
        volumes.add(folder.path(), label);
        writeFile(folder.path() + QStringLiteral("/a.txt"), 10);
        IndexWindow window(document, nullptr, placeholders);
        Indexing_drive[0] = QDir::cleanPath(folder.path());
        window.form()->comboBox_drive1->showDrives(Indexing_drive[0]);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);

        QString shownText;
        QString toolTip;
        ModalWatcher watcher([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shownText = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QLatin1String("Replace and copy comments")) {
                    toolTip = button->toolTip();
                    button->click();
                }
            }
        });
        window.slot_indexButtonClicked(0);
        QVERIFY(shownText.contains(QLatin1String("Label is &lt;b&gt;Mine&lt;/b&gt;")));
        QCOMPARE(toolTip, QStringLiteral("Could be slow if this disk holds a large number of files"));
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(shown.volumeRecords[0].name, label);
    }
};

QTEST_MAIN(VolumeReplacementTest)
#include "tst_volumeReplacement.moc"
