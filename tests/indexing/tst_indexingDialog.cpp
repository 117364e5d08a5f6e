// The progress window of a disk: its drive pictures, Stop, forwarded keys and
// eject failures in the log, on folders standing in for disks.

#include "document/catalogueDocument.h"
#include "catalog/store/programCatalogue.h"
#include "fakeUDisks.h"
#include "fakeVolumes.h"
#include "indexingFixture.h"
#include "indexingWindows/indexWindow.h"
#include "indexingWindows/indexingDialog.h"
#include "indexingWindows/messageLogWindow.h"
#include "readers/describer/libraryDescriber.h"
#include "privateSettings.h"
#include "privateSystemBus.h"
#include "scriptedHost.h"
#include "ui_indexingDialog.h"
#include "ui_messageLogWindow.h"
#include "widgets/guiOptions.h"
#include "widgets/qSvgAspect.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Enough files in enough folders that the walk passes through the event loop
// before it ends.
void fillDisk(const QString &root)
{
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 10; ++file)
            writeFile(root + QStringLiteral("/folder%1/file%2.txt").arg(folder).arg(file), 1);
}

constexpr quint32 filesOnDisk = 200;

// Runs `act` on the progress window once it is up, from the event loop the walk passes through.
void onProgressWindow(IndexWindow &window, std::function<void(IndexingDialog *)> act)
{
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &window, act] {
        if (IndexingDialog *dialog = window.progressWindow()) {
            poll->stop();
            act(dialog);
        }
    });
    poll->start(0);
}

// Place markers as filled in, separated by spaces.
QStringList markers(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

QString logText(const IndexWindow &window)
{
    return window.messageLog()->form()->MessageLogPlainTextEdit->toPlainText();
}

// Empty when the log tells what the eject came to: nothing once the medium
// went, else the failure after the disk's root, once; otherwise the log.
QString ejectLogProblem(const IndexWindow &window, const QString &root, const QString &logged)
{
    const QString text = logText(window);
    const bool told = logged.isEmpty() ? !text.contains(QStringLiteral("ejected"))
                                       : text.count(QStringLiteral("ejected")) == 1
                                             && text.contains(root + QLatin1Char(' ') + logged);
    return told ? QString() : text;
}

} // namespace

class IndexingDialogTest : public QObject
{
    Q_OBJECT

    // Off, as at every start: closing a window selects placeholders too.
    FollowedSwitch placeholders;
    CatalogueDocument document;
    const Catalogue &shown = document.catalogue();

private slots:
    void initTestCase()
    {
        QVERIFY(settingsArePrivate());
        Q_INIT_RESOURCE(resources);
    }
    void init()
    {
        resetIndexing();
        document.close();
    }

    // Each kind of drive fills its picture's place markers tick by tick,
    // turning at the ends of the back-and-forth movements.
    void animationTicks_data()
    {
        QTest::addColumn<int>("driveKind");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<double>("ratio");
        const double diskRatio = 62.0 / 43.0;
        QTest::newRow("USB key, first tick") << int(IndexedDriveKind::Removable) << 1 << markers("rgb(255,255,254)") << 2.575;
        QTest::newRow("USB key dims") << int(IndexedDriveKind::Removable) << 2 << markers("rgb(255,250,244)") << 2.575;
        QTest::newRow("USB key at its darkest") << int(IndexedDriveKind::Removable) << 27 << markers("rgb(255,128,0)") << 2.575;
        QTest::newRow("USB key brightens") << int(IndexedDriveKind::Removable) << 28 << markers("rgb(255,133,10)") << 2.575;
        QTest::newRow("network moves") << int(IndexedDriveKind::Network) << 1 << markers("\"green\" \"blue\" \"red\"") << 1.0;
        QTest::newRow("network rests") << int(IndexedDriveKind::Network) << 2 << markers("\"green\" \"blue\" \"red\"") << 1.0;
        QTest::newRow("network moves again") << int(IndexedDriveKind::Network) << 3 << markers("\"blue\" \"red\" \"green\"") << 1.0;
        QTest::newRow("network round") << int(IndexedDriveKind::Network) << 5 << markers("\"red\" \"green\" \"blue\"") << 1.0;
        QTest::newRow("optical") << int(IndexedDriveKind::Optical) << 1 << markers("rotate(10,0,0)") << 1.0;
        QTest::newRow("optical full turn") << int(IndexedDriveKind::Optical) << 36 << markers("rotate(0,0,0)") << 1.0;
        QTest::newRow("floppy") << int(IndexedDriveKind::Floppy) << 1 << markers("translate(5,0)") << 570.0 / 590.0;
        QTest::newRow("floppy at its end") << int(IndexedDriveKind::Floppy) << 15 << markers("translate(73,0)") << 570.0 / 590.0;
        QTest::newRow("floppy back") << int(IndexedDriveKind::Floppy) << 16 << markers("translate(68,0)") << 570.0 / 590.0;
        QTest::newRow("hard disk") << int(IndexedDriveKind::Fixed) << 1 << markers("rotate(-5,15,25) rotate(10,38,21.5)") << diskRatio;
        QTest::newRow("platter turn") << int(IndexedDriveKind::Fixed) << 6 << markers("rotate(0,15,25) rotate(0,38,21.5)") << diskRatio;
        QTest::newRow("arm at its end") << int(IndexedDriveKind::Fixed) << 26 << markers("rotate(20,15,25) rotate(20,38,21.5)") << diskRatio;
        QTest::newRow("arm back") << int(IndexedDriveKind::Fixed) << 27 << markers("rotate(19,15,25) rotate(30,38,21.5)") << diskRatio;
        QTest::newRow("RAM disk") << int(IndexedDriveKind::Ram) << 1 << markers("rotate(-5,15,25)") << diskRatio;
        QTest::newRow("start directory") << int(IndexedDriveKind::StartDirectory) << 1 << markers("rotate(-5,15,25)") << diskRatio;
    }
    void animationTicks()
    {
        QFETCH(int, driveKind);
        QFETCH(int, ticks);
        QFETCH(QStringList, filled);
        QFETCH(double, ratio);
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        VolumeRecord volume;
        volume.name = QStringLiteral("Holiday");
        IndexingDialog dialog(&window, window.stopToken, nullptr, volume, IndexedDriveKind(driveKind));
        QCOMPARE(dialog.form()->label_current_vol->text(), QStringLiteral("Label = Holiday"));
        QCOMPARE(dialog.pictureText(), QString()); // blank until the first tick
        for (int tick = 0; tick < ticks; ++tick)
            dialog.advanceAnimation();
        for (const QString &marker : filled)
            QVERIFY2(dialog.pictureText().contains(marker), qPrintable(marker));
        QVERIFY(!dialog.pictureText().contains(QLatin1Char('%')));
        QVERIFY(dialog.picture()->renderer()->isValid());
        // Drawn at the shape it is shown in, so the picture is never stretched.
        const QSize drawn = dialog.picture()->renderer()->defaultSize();
        QVERIFY(qAbs(drawn.width() / double(drawn.height()) - ratio) < 1e-9);
    }

    void unknownKindsStayBlank()
    {
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        IndexingDialog dialog(&window, window.stopToken, nullptr, VolumeRecord(), IndexedDriveKind(7));
        dialog.advanceAnimation();
        QCOMPARE(dialog.pictureText(), QString());
    }

    // The timer drives the picture from the event loop.
    void timerTicks()
    {
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        IndexingDialog dialog(&window, window.stopToken, nullptr, VolumeRecord(), IndexedDriveKind::Optical);
        QVERIFY(QTest::qWaitFor([&] { return !dialog.pictureText().isEmpty(); }));
        QVERIFY(dialog.pictureText().contains(QStringLiteral("rotate(")));
    }

    // Stop by button or key ends the walk after the current entry, the disk
    // still ending as usual, and remembers where the window was; closing it by
    // its frame stops too but remembers nothing.
    void stopEndsTheWalk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("geometryStored");
        QTest::newRow("Stop button") << "button" << true;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("frame") << "frame" << false;
    }
    void stopEndsTheWalk()
    {
        QFETCH(QString, how);
        QFETCH(bool, geometryStored);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Stopped"));
        fillDisk(disk.folder.path());
        IndexWindow window(document, nullptr, placeholders);
        bool acted = false;
        onProgressWindow(window, [&](IndexingDialog *dialog) {
            acted = true;
            if (how == QLatin1String("button"))
                dialog->form()->pushButton_stop->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("return"))
                QTest::keyClick(dialog, Qt::Key_Return);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(dialog, Qt::Key_Enter, Qt::KeypadModifier);
            else
                dialog->close();
        });
        window.slot_indexButtonClicked(0);
        QVERIFY(acted);
        QCOMPARE(shown.volumeCount, 1u);
        QVERIFY(shown.realFileCount < filesOnDisk);
        QCOMPARE(consistencyProblem(shown), QString());
        QVERIFY(!window.isIndexing());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window.progressWindow());
        ScopedSettings geometry(SettingsScope::Geometry);
        QCOMPARE(geometry.contains(QStringLiteral("IndexMsgGeometryPos")), geometryStored);
        QCOMPARE(geometry.contains(QStringLiteral("IndexMsgGeometrySize")), geometryStored);
    }

    // A file on which the describing worker hangs: Stop ends the wait at once,
    // and the file keeps its plain record without a word in the log.
    void stopEndsTheWaitForAHangingFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("escape") << "escape";
    }
    void stopEndsTheWaitForAHangingFile()
    {
        QFETCH(QString, how);
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Hanging"));
        writeFile(disk.folder.path() + QStringLiteral("/hang.mkv"), 5000);
        Extract_opt = 2;
        IndexWindow window(document, nullptr, placeholders);
        LibraryDescriber hanging(QStringLiteral(KESTRAVA_MISBEHAVING_DESCRIBER), 600);
        window.indexer.describer = &hanging;
        bool stopped = false;
        onProgressWindow(window, [&](IndexingDialog *dialog) {
            // Once the file is recorded: its description is next.
            auto *poll = new QTimer(dialog);
            QObject::connect(poll, &QTimer::timeout, dialog, [this, &stopped, poll, dialog, how] {
                if (shown.realFileCount == 0)
                    return;
                poll->stop();
                stopped = true;
                if (how == QLatin1String("button"))
                    dialog->form()->pushButton_stop->click();
                else
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
            poll->start(10);
        });
        window.slot_indexButtonClicked(0);
        QVERIFY(stopped);
        QCOMPARE(shown.realFileCount, 1u);
        // Ended by Stop, not by the limit, which no test waits out: that would be in the log.
        QVERIFY(!logText(window).contains(QLatin1String("could not be described")));
        QVERIFY(!window.isIndexing());
    }

    // A disk that ends by itself closes its progress window, which is then
    // gone for the indexing window even while its deletion is pending.
    void diskEndClosesTheProgressWindow()
    {
        ScriptedHost host;
        StandInDisk disk(QStringLiteral("Whole"));
        fillDisk(disk.folder.path());
        auto *window = new IndexWindow(document, nullptr, placeholders);
        QPointer<IndexingDialog> seen;
        onProgressWindow(*window, [&](IndexingDialog *dialog) { seen = dialog; });
        window->slot_indexButtonClicked(0);
        QVERIFY(seen);
        QVERIFY(!seen->isVisible());
        QCOMPARE(shown.realFileCount, filesOnDisk);
        QVERIFY(ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("IndexMsgGeometryPos")));
        // The indexing window goes before the closed progress window's deletion runs.
        delete window;
        QVERIFY(!seen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A stored place is used again by the next disk's window.
    void geometryIsRestored()
    {
        ScriptedHost host;
        {
            ScopedSettings geometry(SettingsScope::Geometry);
            geometry.setValue(QStringLiteral("IndexMsgGeometryPos"), QPoint(120, 90));
            geometry.setValue(QStringLiteral("IndexMsgGeometrySize"), QSize(400, 260));
        }
        IndexWindow window(document, nullptr, placeholders);
        IndexingDialog dialog(&window, window.stopToken, nullptr, VolumeRecord(), IndexedDriveKind::Removable);
        QCOMPARE(dialog.size(), QSize(400, 260));
        QCOMPARE(dialog.pos(), QPoint(120, 90));
    }

    // Tab goes back to the indexing window.
    void tabRaisesTheIndexWindow()
    {
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        window.show();
        IndexingDialog dialog(&window, window.stopToken, nullptr, VolumeRecord(), IndexedDriveKind::Removable);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        QVERIFY(dialog.isVisible());
    }

    // Page keys, Control with Home or End, and wheel turns scroll the log while
    // it exists; other keys and a missing log leave it where it was.
    void pagingScrollsTheLog_data()
    {
        QTest::addColumn<int>("key"); // 0: a wheel turn down
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withLog");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << true << true;
        QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << true << true;
        QTest::newRow("Control+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << true << true;
        QTest::newRow("End alone") << int(Qt::Key_End) << int(Qt::NoModifier) << true << false;
        QTest::newRow("Down arrow") << int(Qt::Key_Down) << int(Qt::NoModifier) << true << false;
        QTest::newRow("wheel") << 0 << int(Qt::NoModifier) << true << true;
        QTest::newRow("Page Down, log closed") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << false << false;
        QTest::newRow("wheel, log closed") << 0 << int(Qt::NoModifier) << false << false;
    }
    void pagingScrollsTheLog()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, withLog);
        QFETCH(bool, scrolls);
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        MessageLogWindow *log = window.messageLog();
        QVERIFY(QTest::qWaitForWindowExposed(log));
        for (int i = 0; i < 300; ++i)
            log->slot_logMessage(QStringLiteral("line %1").arg(i));
        QPlainTextEdit *view = log->form()->MessageLogPlainTextEdit;
        view->moveCursor(QTextCursor::Start);
        QScrollBar *bar = view->verticalScrollBar();
        const int before = bar->value();
        IndexingDialog dialog(&window, window.stopToken, withLog ? log : nullptr, VolumeRecord(), IndexedDriveKind::Fixed);
        dialog.show();
        if (key == 0) {
            QWheelEvent wheel(QPointF(10, 10), QPointF(dialog.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&dialog, &wheel);
        } else {
            QTest::keyClick(&dialog, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(bar->value() > before, scrolls);
        QVERIFY(dialog.isVisible());
    }

    // A failed unmount keeps the medium in its drive and says so in the log;
    // the commands get their own argument lists.
    void ejectFailureIsLogged_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("commands");
        QTest::addColumn<QString>("logged");
        QTest::newRow("ejected") << "" << 2 << "";
        QTest::newRow("busy") << "umount" << 1 << "was not ejected: unmounting failed: umount: device is busy";
        QTest::newRow("tray stuck") << "eject" << 2 << "was unmounted but not ejected: eject: device is busy";
    }
    void ejectFailureIsLogged()
    {
        QFETCH(QString, failing);
        QFETCH(int, commands);
        QFETCH(QString, logged);
        ScriptedHost host;
        StandInCard card;
        card.volumes.tools.failing << failing;
        IndexWindow window(document, nullptr, placeholders);
        window.slot_indexButtonClicked(0);
        QCOMPARE(shown.volumeCount, 1u);
        const QList<QStringList> run{{QStringLiteral("umount"), card.root},
                                     {QStringLiteral("eject"), QStringLiteral("/dev/sdc1")}};
        QCOMPARE(card.volumes.tools.commands, run.mid(0, commands));
        QCOMPARE(ejectLogProblem(window, card.root, logged), QString());
    }

    // Through UDisks2, as an ordinary user's desktop ejects: the key is
    // unmounted and powered off. A drive that never answers is given up at the
    // limit, the window answering all the while, and the log says so once.
    void ejectThroughUDisks_data()
    {
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("logged");
        using namespace recordedCall;
        QTest::newRow("powered off") << "" << QStringList{lookUp, unmount, powerOff} << "";
        QTest::newRow("no answer") << "Unmount" << QStringList{lookUp, unmount}
                                   << "was not ejected: unmounting failed: UDisks2 gave no answer within 10 s";
    }
    void ejectThroughUDisks()
    {
        QFETCH(QString, unanswered);
        QFETCH(QStringList, calls);
        QFETCH(QString, logged);
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon is not installed");
        ScriptedHost host;
        StandInCard card;
        FakeUDisks service(card.root, QStringLiteral("CanPowerOff"));
        service.unanswered << unanswered;
        // The program's own limit: the lookup before the silence and the ticks
        // during it come in time however slow or busy the machine.
        LinuxEjector ejector(EjectChannels{udisksBus, card.volumes.tools.runner(), ejectTimeLimit});
        setMediumEjector(&ejector);
        IndexWindow window(document, nullptr, placeholders);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        window.slot_indexButtonClicked(0);
        // The disk is indexed; the window waits for the medium in its event loop.
        QCOMPARE(shown.volumeCount, 1u);
        QVERIFY(window.isIndexing());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isIndexing(), 20000);
        QCOMPARE(service.calls, calls);
        QCOMPARE(card.volumes.tools.commands, QList<QStringList>());
        QCOMPARE(window.currentDrive, 1);
        QCOMPARE(ejectLogProblem(window, card.root, logged), QString());
        if (!unanswered.isEmpty())
            QVERIFY2(ticks > 2, qPrintable(QString::number(ticks)));
    }

private:
    // A folder standing in for a disk under the label, chosen in the first drive list.
    struct StandInDisk
    {
        QTemporaryDir folder;
        FakeVolumes volumes;
        explicit StandInDisk(const QString &label)
        {
            volumes.add(folder.path(), label);
            Indexing_drive[0] = QDir::cleanPath(folder.path());
        }
    };

    // A removable card on /dev/sdc1, chosen in the first drive list and
    // ejected after indexing.
    struct StandInCard
    {
        QTemporaryDir folder;
        FakeVolumes volumes;
        const QString root = QDir::cleanPath(folder.path());
        StandInCard()
        {
            volumes.add(root, QStringLiteral("Card"), DriveKind::Removable, 1000000000, 250000000,
                        QStringLiteral("/dev/sdc1"));
            Indexing_drive[0] = root;
            EjectAfterIndexing = true;
        }
    };

    PrivateSystemBus bus;
};

QTEST_MAIN(IndexingDialogTest)
#include "tst_indexingDialog.moc"
