// The main window as it comes up: its form, status texts, the start-up steps
// that read the settings, and the resize debounce.

#include "catalog/catalogStore.h"
#include "catalog/optionValues.h"
#include "indexing/indexTimeFilters.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "shell/guiHost.h"
#include "shell/mainWindow.h"
#include "shell/settingsStore.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// Each test builds a ScriptedHost, then a MainWindow, and checks the window just after
// construction; host.messages and host.modifiedCalls hold what reached the host.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void formObjects_data();
    void formObjects();
    void tableViewSettings();
    void noCatalogueStatus();
    void modifiedState_data();
    void modifiedState();

    void welcomeShownOnce_data();
    void welcomeShownOnce();
    void startLoadsStoredSettings();
    void noCommandLineCatalogue();

    void resizeBurstRebalancesOnce();

    void messageFormats_data();
    void messageFormats();
};

void tst_MainWindow::initTestCase()
{
    // Never touch the real settings of whoever runs the tests.
    QVERIFY(settingsArePrivate());
}

// Every test starts with no settings file, so start-up reads only what the test stored.
void tst_MainWindow::init()
{
    removeSettingsFile();
}

void tst_MainWindow::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");

    QTest::newRow("central widget") << "centralWidget" << "QWidget";
    QTest::newRow("grid layout") << "gridLayout_2" << "QGridLayout";
    QTest::newRow("table view") << "tableView" << "QTableView";
    QTest::newRow("status bar") << "statusBar" << "QStatusBar";
    QTest::newRow("menu bar") << "menuBar" << "QMenuBar";
    QTest::newRow("tool bar") << "toolBar" << "QToolBar";
}

// The window must also register itself in the global mainWindow and give the central widget,
// status bar and menu bar their form names.
void tst_MainWindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);

    ScriptedHost host;
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrava Disk Cataloger"));
    QCOMPARE(mainWindow, &window);
    const QObject *object = window.findChild<QObject *>(name);
    QVERIFY(object);
    // inherits also accepts subclasses.
    QVERIFY(object->inherits(className.toLatin1().constData()));

    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralWidget"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusBar"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menuBar"));
    QCOMPARE(window.statusBar()->font().pointSize(), 9);
    QCOMPARE(window.toolBarArea(window.findChild<QToolBar *>(QStringLiteral("toolBar"))), Qt::TopToolBarArea);
}

// The table fills cell (0, 0) of the grid, drops are accepted by both the table and the window,
// and rows are selected whole although selection is off.
void tst_MainWindow::tableViewSettings()
{
    ScriptedHost host;
    MainWindow window;
    const auto *grid = window.findChild<QGridLayout *>(QStringLiteral("gridLayout_2"));
    const auto *table = window.findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(grid && table);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), table);
    QCOMPARE(grid->spacing(), 6);
    QCOMPARE(grid->contentsMargins(), QMargins(11, 11, 11, 11));

    QVERIFY(table->acceptDrops());
    QVERIFY(window.acceptDrops());
    QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    QVERIFY(!table->horizontalHeader()->isSortIndicatorShown());
    QVERIFY(table->horizontalHeader()->sectionsClickable());
    // The headers are built from the table design: only the last column stretches.
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(!table->verticalHeader()->stretchLastSection());
    // An equal minimum and maximum fix the row header at 5 pixels wide.
    QCOMPARE(table->verticalHeader()->minimumWidth(), 5);
    QCOMPARE(table->verticalHeader()->maximumWidth(), 5);
    // Row height follows the font: a line spacing of 15 pixels gives rows 25 high.
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), window.fontMetrics().lineSpacing() + 10);
}

// Without a catalogue the four labels show their placeholder texts, each placed right of the one
// before.
void tst_MainWindow::noCatalogueStatus()
{
    ScriptedHost host;
    MainWindow window;
    // Left to right in the status bar, the state first.
    const QList<QLabel *> labels{window.stateLabel(), window.databaseNameLabel(), window.databaseCountsLabel(),
                                 window.selectionCountsLabel()};
    const QStringList texts{QStringLiteral("No database loaded"), QStringLiteral("Database name"),
                            QStringLiteral("Database item count"), QStringLiteral("Selected item count")};
    int previousX = -1;
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY(labels[i]);
        QCOMPARE(labels[i]->text(), texts[i]);
        QVERIFY(window.statusBar()->isAncestorOf(labels[i]));
        QVERIFY(labels[i]->x() > previousX);
        previousX = labels[i]->x();
    }

    // showNoDatabaseStatus must replace an earlier modified text.
    window.showModifiedState(true);
    window.showNoDatabaseStatus();
    QCOMPARE(window.stateLabel()->text(), texts[0]);
}

void tst_MainWindow::modifiedState_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("text");
    QTest::newRow("modified") << true << "Unsaved changes";
    QTest::newRow("saved") << false << "Ready";
}

// The constructor clears databaseModified whatever it held. Both the label text and the host's
// record of setModified are then checked for each value.
void tst_MainWindow::modifiedState()
{
    QFETCH(bool, modified);
    QFETCH(QString, text);

    ScriptedHost host;
    databaseModified = true; // left over from an earlier window
    MainWindow window;
    QVERIFY(!databaseModified);
    window.showModifiedState(modified);
    QCOMPARE(window.stateLabel()->text(), text);

    // Every change of the flag reaches the host, which keeps the label in step.
    setModified(modified);
    QCOMPARE(databaseModified, modified);
    QCOMPARE(host.modifiedCalls, QList<bool>{modified});
    // Restores the global for later tests; this call also reaches the host, after the check.
    setModified(false);
}

void tst_MainWindow::welcomeShownOnce_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("never stored") << QVariant();
    QTest::newRow("stored false") << QVariant(false);
}

// Both a missing key and a stored false end with welcomeShown true and no message through the
// host.
void tst_MainWindow::welcomeShownOnce()
{
    QFETCH(QVariant, stored);

    if (stored.isValid())
        ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("welcomeShown"), stored);
    ScriptedHost host;
    MainWindow window;
    ScopedSettings settings(SettingsScope::Application);
    QVERIFY(settings.value(QStringLiteral("welcomeShown")).toBool());
    // The application level holds it, not an option group.
    QVERIFY(settings.childKeys().contains(QStringLiteral("welcomeShown")));
    QCOMPARE(host.messages.size(), 0);
}

// Stores options, three recent files, geometry and one excluded directory, then checks what the
// window read. The inner block ends the settings objects before the window is built.
void tst_MainWindow::startLoadsStoredSettings()
{
    {
        ScopedSettings options(SettingsScope::Options);
        options.setValue(QStringLiteral("NrecentFiles"), 2);
        options.setValue(QStringLiteral("Max_threads"), 0);
        ScopedSettings recent(SettingsScope::Recent);
        for (int i = 0; i < 3; ++i)
            recent.setValue(QStringLiteral("recent_files[%1]").arg(i), QStringLiteral("/disks/%1.kcat").arg(i));
        ScopedSettings geometry(SettingsScope::Geometry);
        geometry.setValue(QStringLiteral("MainGeometrySize"), QSize(500, 300));
        geometry.setValue(QStringLiteral("MainGeometryPos"), QPoint(40, 30));
        ScopedSettings filters(SettingsScope::IndexTimeFilters);
        filters.setValue(QStringLiteral("ExcludeDirListCount"), 1);
        filters.setValue(QStringLiteral("ExcludeDirList[0]"), QStringLiteral("/proc"));
    }
    // Run-time state starts afresh, whatever an earlier window left.
    indexingInProgress = true;
    fileGrowth = 4;
    ScriptedHost host;
    MainWindow window;

    // The options are read before the recent lists, whose length they set.
    QCOMPARE(window.recentFiles.maximum(), 2);
    // Three files were stored but NrecentFiles is 2, so two load. recentDirs keeps the default
    // maximum of 4.
    QCOMPARE(window.recentFiles.size(), 2);
    QCOMPARE(window.recentDirs.maximum(), 4);
    // The stored 0 threads is raised to the minimum of 1.
    QCOMPARE(Max_threads, 1);
    QCOMPARE(window.size(), QSize(500, 300));
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(ExcludeDirList, QStringList{QStringLiteral("/proc")});
    // Globals set before construction are reset: indexing off and fileGrowth back to 1.
    QVERIFY(!indexingInProgress);
    QCOMPARE(fileGrowth, quint64(1));
    QCOMPARE(host.messages.size(), 0);
}

void tst_MainWindow::noCommandLineCatalogue()
{
    // The test runs with its program path only, so nothing is to be opened.
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    ScriptedHost host;
    MainWindow window;
    // With no file argument, no database opens: the name is empty and there are no volumes.
    QVERIFY(window.databaseName.isEmpty());
    QCOMPARE(volumeCount, 0u);
}

// A burst of resizes must restart one 100 ms timer, so it fires once after the burst and not
// again.
void tst_MainWindow::resizeBurstRebalancesOnce()
{
    ScriptedHost host;
    MainWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only direct children are searched, so timers inside child widgets are not counted.
    const QList<QTimer *> timers = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer *timer = timers.first();
    // Showing the window resized it; let that debounce run out first.
    QTRY_VERIFY(!timer->isActive());

    QSignalSpy timeouts(timer, &QTimer::timeout);
    // Widths 600 to 640 in steps of 10, each event delivered synchronously.
    for (int width = 600; width < 650; width += 10) {
        QResizeEvent event(QSize(width, 400), window.size());
        QApplication::sendEvent(&window, &event);
    }
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QTRY_COMPARE(timeouts.count(), 1);
    // The timer stops after firing, and the 150 ms wait, longer than its interval, shows no second
    // timeout.
    QVERIFY(!timer->isActive());
    QTest::qWait(150);
    QCOMPARE(timeouts.count(), 1);
}

// Only text wrapped in the program's html markup counts as rich; a tag around a name inside a
// message stays plain.
void tst_MainWindow::messageFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    QTest::newRow("the program's markup") << "<html><p>Volume label already exists</p></html>" << true;
    QTest::newRow("a name in brackets") << "<b>draft</b>.dir is not a KESTRAVA database!" << false;
    QTest::newRow("a name") << "/home/ann/disks.dir is not a KESTRAVA database!" << false;
}

void tst_MainWindow::messageFormats()
{
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QCOMPARE(messageFormat(text), rich ? Qt::RichText : Qt::PlainText);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainWindow.moc"
