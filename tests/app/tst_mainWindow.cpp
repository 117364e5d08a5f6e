// The main window as it comes up: its form, status texts, the start-up steps
// that read the settings, and the resize debounce.

#include "../catalog/catalogBuilder.h"
#include "app/fileTableModel.h"
#include "app/guiHost.h"
#include "app/mainWindow.h"
#include "catalog/catalogHost.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "fileBytes.h"
#include "indexingWindows/indexTimeFilters.h"
#include "modalWatcher.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/askingWindow.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <map>

// Each private slot is one test, and one ending in _data supplies the rows its partner reads with
// QFETCH. There is no cleanup slot, so a test that fills the shared catalogue empties it itself.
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
    void statusTextsKeepWindowWidth_data();
    void statusTextsKeepWindowWidth();
    void firstStartShowsStatusTextsWhole_data();
    void firstStartShowsStatusTextsWhole();
    void firstShownAtItsWidth_data();
    void firstShownAtItsWidth();

    void welcomeNotStoredUntilShown_data();
    void welcomeNotStoredUntilShown();
    void startLoadsStoredSettings();
    void noCommandLineCatalogue();

    void resizeBurstRebalancesOnce();

    void messageFormats_data();
    void messageFormats();
    void questionBox_data();
    void questionBox();
    void questionBelongsToTheWindowInUse_data();
    void questionBelongsToTheWindowInUse();
    void documentKeepsItsWindowInStep();
};

// Runs once, before any window is made.
void tst_MainWindow::initTestCase()
{
    // Never touch the real settings of whoever runs the tests.
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
}

// Every test starts without stored settings. Each test makes its own window, some only after they
// have stored settings for it to read.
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

void tst_MainWindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);

    ScriptedHost host;
    StartedWindow window(catalogue);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrava Disk Cataloger"));
    const QObject *object = window.findChild<QObject *>(name);
    QVERIFY(object);
    // inherits() compares through the meta-object, so a subclass of the named class passes too.
    QVERIFY(object->inherits(className.toLatin1().constData()));

    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralWidget"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusBar"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menuBar"));
    QCOMPARE(window.statusBar()->font().pointSize(), 9);
    QCOMPARE(window.toolBarArea(window.findChild<QToolBar *>(QStringLiteral("toolBar"))), Qt::TopToolBarArea);
}

void tst_MainWindow::tableViewSettings()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    const auto *grid = window.findChild<QGridLayout *>(QStringLiteral("gridLayout_2"));
    const auto *table = window.findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(grid && table);
    // The table is the only widget at the grid's first cell.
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
    // Equal minimum and maximum pin the row header to a width of 5 pixels.
    QCOMPARE(table->verticalHeader()->minimumWidth(), 5);
    QCOMPARE(table->verticalHeader()->maximumWidth(), 5);
    // The row height follows the font: its line spacing plus 10 pixels.
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), window.fontMetrics().lineSpacing() + 10);
}

void tst_MainWindow::noCatalogueStatus()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    // Left to right in the status bar, the state first.
    const QList<QLabel *> labels{stateLabel(window), databaseNameLabel(window), databaseCountsLabel(window),
                                 selectionCountsLabel(window)};
    const QStringList texts{QStringLiteral("No database loaded"), QStringLiteral("Database name"),
                            QStringLiteral("Database item count"), QStringLiteral("Selected item count")};
    // Starting at -1 lets the first label sit at x 0. Each later label must lie strictly to the
    // right of the one before it.
    int previousX = -1;
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY(labels[i]);
        QCOMPARE(labels[i]->text(), texts[i]);
        QVERIFY(window.statusBar()->isAncestorOf(labels[i]));
        QVERIFY(labels[i]->x() > previousX);
        previousX = labels[i]->x();
    }

    // Showing the state with no database must override a modified state shown earlier.
    statusTexts(window).showModifiedState(true);
    statusTexts(window).showNoDatabaseStatus();
    QCOMPARE(stateLabel(window)->text(), texts[0]);
}

void tst_MainWindow::modifiedState_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("text");
    QTest::newRow("modified") << true << true << "Unsaved changes";
    QTest::newRow("saved") << true << false << "Ready";
    // A failed open empties the catalogue and clears the flag before it reports.
    QTest::newRow("emptied") << false << false << "No database loaded";
    QTest::newRow("emptied, modified") << false << true << "No database loaded";
}

void tst_MainWindow::modifiedState()
{
    QFETCH(bool, loaded);
    QFETCH(bool, modified);
    QFETCH(QString, text);

    // Only the loaded rows put a volume of one file into the catalogue; the others leave it empty.
    if (loaded) {
        catalogBuilder::start();
        catalogBuilder::beginVolume(QStringLiteral("Disk"));
        catalogBuilder::addFile(QStringLiteral("a.txt"));
        catalogBuilder::endVolume();
    }
    ScriptedHost host;
    // Set before the window is made, so that the window has to clear it as it starts.
    catalogue.databaseModified = true; // left over from an earlier window
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // The window starts clean.
    QVERIFY(!shown.databaseModified);
    QVERIFY(!window.document().isModified());
    // A padded name set by hand. The unloaded rows must see it reset to the placeholder text.
    databaseNameLabel(window)->setText(QStringLiteral("  /disks/old.dir  "));
    statusTexts(window).showModifiedState(modified);
    QCOMPARE(stateLabel(window)->text(), text);
    QCOMPARE(databaseNameLabel(window)->text(),
             loaded ? QStringLiteral("  /disks/old.dir  ") : QStringLiteral("Database name"));

    // Every change of the flag reaches the document, which keeps the label in
    // step: an edit raises it, a save clears it, and a failed open empties the
    // catalogue and clears it.
    CatalogueDocument &document = window.document();
    QSignalSpy changes(&document, &CatalogueDocument::modifiedChanged);
    // Shows the opposite state first, so each branch below must bring the label back to the row's
    // text by itself.
    statusTexts(window).showModifiedState(!modified);
    const QTemporaryDir folder;
    if (loaded && modified) {
        // The edit raises the flag.
        QVERIFY(document.editText(1, commentText, QStringLiteral("changed")));
    } else if (loaded) {
        // Saving clears it.
        QVERIFY(document.save(nullptr, folder.filePath(QStringLiteral("saved.dir"))));
    } else {
        const QString bad = folder.filePath(QStringLiteral("bad.dir"));
        QVERIFY(writeFileBytes(bad, "not a catalogue\n"));
        // A file that is not a catalogue makes the open fail, which empties the catalogue and
        // clears the flag.
        QVERIFY(!document.open(nullptr, bad));
    }
    const bool flagged = loaded && modified;
    QCOMPARE(shown.databaseModified, flagged);
    QVERIFY(!changes.isEmpty());
    // The bool carried by the last modifiedChanged emission must match the flag the catalogue
    // ended with.
    QCOMPARE(changes.last().first().toBool(), flagged);
    QCOMPARE(stateLabel(window)->text(), text);
}

void tst_MainWindow::statusTextsKeepWindowWidth_data()
{
    // 1 is the name, 2 the catalogue counts, 3 the selection counts.
    QTest::addColumn<int>("label"); // left to right in the status bar
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortened");

    // Twelve repeats of a long folder name make the path far wider than the 745-pixel window.
    const QString longPath = QStringLiteral("  /home/ann/") + QStringLiteral("catalogues of the family/").repeated(12)
                             + QStringLiteral("disks.dir  ");
    QTest::newRow("long catalogue name") << 1 << longPath << true;
    QTest::newRow("long catalogue counts")
        << 2 << QStringLiteral("  1,234,567,890 files, 123,456,789 directories, 4,000,000 disks  ").repeated(3) << true;
    QTest::newRow("long selection counts")
        << 3 << QStringLiteral("  1,234,567,890 items selected, 1,000,000,001-1,000,100,000 displayed  ").repeated(3)
        << true;
    QTest::newRow("short catalogue name") << 1 << "  /disks.dir  " << false;
}

void tst_MainWindow::statusTextsKeepWindowWidth()
{
    QFETCH(int, label);
    QFETCH(QString, text);
    QFETCH(bool, shortened);

    ScriptedHost host;
    StartedWindow window(catalogue);
    window.resize(745, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel *shown = QList<QLabel *>{stateLabel(window), databaseNameLabel(window), databaseCountsLabel(window),
                                    selectionCountsLabel(window)}[label];
    shown->setText(text);
    // Posted layout requests are handled before anything is measured.
    QApplication::sendPostedEvents();
    QApplication::processEvents();

    // The window keeps the width it was given and still fits the screen.
    QCOMPARE(window.width(), 745);
    // Long texts must not raise the window's minimum width beyond the screen.
    QVERIFY(window.minimumSizeHint().width() <= window.screen()->availableGeometry().width());
    QCOMPARE(shown->text(), text);

    // A text cut short shows whole in the label's tool tip; one that fits has none.
    QCOMPARE(shown->width() < shown->fontMetrics().horizontalAdvance(text), shortened);
    const QPoint inside = shown->rect().center();
    // Sends the tool-tip request straight to the label, as hovering at its centre would.
    QHelpEvent help(QEvent::ToolTip, inside, shown->mapToGlobal(inside));
    QApplication::sendEvent(shown, &help);
    QCOMPARE(QToolTip::isVisible(), shortened);
    // The padding spaces of the text are left out of the tool tip.
    if (shortened)
        QCOMPARE(QToolTip::text(), text.trimmed());
    // Hidden again, so the next row starts without a visible tool tip.
    QToolTip::hideText();
}

void tst_MainWindow::firstStartShowsStatusTextsWhole_data()
{
    QTest::addColumn<int>("fontSize");
    // One row uses the option's default size and one a smaller 9-point font.
    QTest::newRow("default font") << int(StatusBarFontSize.value());
    QTest::newRow("small font") << 9;
}

// Without a stored size the window opens wide enough for its status texts,
// or as wide as the screen allows.
void tst_MainWindow::firstStartShowsStatusTextsWhole()
{
    QFETCH(int, fontSize);
    // Stored before the window is made, so it is read as the window starts.
    ScopedSettings(SettingsScope::Options).setValue(QStringLiteral("StatusBarFontSize"), fontSize);
    ScriptedHost host;
    // Three disks of 1152 files in one folder each, 3456 files in all, give count texts of some
    // length.
    catalogBuilder::start(4000, 200, 4);
    for (int disk = 0; disk < 3; ++disk) {
        catalogBuilder::beginVolume(QStringLiteral("Disk %1").arg(disk));
        const quint32 folder = catalogBuilder::addDirectory(QStringLiteral("/photos"));
        for (int file = 0; file < 1152; ++file)
            catalogBuilder::addFile(QStringLiteral("IMG_%1.JPG").arg(file), folder, 1000);
        catalogBuilder::endVolume();
    }
    StartedWindow window(catalogue);
    // A name of the length of a catalogue in the home folder.
    const QTemporaryDir folder;
    // Saving under a relative path from a temporary folder gives the catalogue a path of that
    // length. The working folder is restored right away, so later tests do not run inside a folder
    // that is about to be deleted.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("home/ann")));
    const QString working = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QVERIFY(window.document().save(nullptr, QStringLiteral("home/ann/disks.dir")));
    QDir::setCurrent(working);
    // Refreshes the status texts after the save has named the catalogue.
    window.slot_updateDisplay(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const int room = window.screen()->availableGeometry().width();
    bool whole = true;
    for (QLabel *label : {stateLabel(window), databaseNameLabel(window), databaseCountsLabel(window),
                          selectionCountsLabel(window)})
        whole = whole && label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text());
    // Either all four texts fit, or the window already spans the screen.
    QVERIFY2(whole || window.frameGeometry().width() >= room,
             qPrintable(QStringLiteral("width %1 of %2").arg(window.frameGeometry().width()).arg(room)));
    // As wide as the screen at most, frame and all.
    QTRY_VERIFY(window.frameGeometry().width() <= room);
    // At 9 points the texts must fit without needing the whole screen.
    if (fontSize < 10)
        QVERIFY(whole);
    // The catalogue is shared by all tests and there is no cleanup slot, so it is emptied here.
    clearDatabase(catalogue);
}

namespace {

// The width of the main window when it is first shown, whenever that is.
class FirstShowWidth : public QObject
{
public:
    // Stays -1 until the first Show event of the main window is seen.
    int width = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first Show counts: once the width is set, the width < 0 test ignores later
        // ones.
        if (event->type() == QEvent::Show && width < 0 && watched->objectName() == QLatin1String("MainWindow"))
            width = static_cast<QWidget *>(watched)->width();
        // Never consumes the event, so the window still receives it.
        return false;
    }
};

} // namespace

void tst_MainWindow::firstShownAtItsWidth_data()
{
    QTest::addColumn<QVariant>("storedSize");
    // One row has no stored size and one stores 500 by 300.
    QTest::newRow("first start") << QVariant();
    QTest::newRow("stored size") << QVariant(QSize(500, 300));
}

// The window manager places the window when it is first shown: it must have
// the width it keeps by then, or it is centred for another width.
void tst_MainWindow::firstShownAtItsWidth()
{
    QFETCH(QVariant, storedSize);
    if (storedSize.isValid())
        ScopedSettings(SettingsScope::Geometry).setValue(QStringLiteral("MainGeometrySize"), storedSize);
    ScriptedHost host;
    FirstShowWidth firstShow;
    // The filter is installed on the application around the construction, because StartedWindow
    // shows the window before its constructor returns.
    qApp->installEventFilter(&firstShow);
    StartedWindow window(catalogue);
    qApp->removeEventFilter(&firstShow);
    QVERIFY(window.isVisible());
    // The width at the first show must equal the width now, so no resize followed the show.
    QCOMPARE(firstShow.width, window.width());
    if (storedSize.isValid())
        QCOMPARE(window.width(), storedSize.toSize().width());
}

void tst_MainWindow::welcomeNotStoredUntilShown_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("never stored") << QVariant();
    QTest::newRow("stored false") << QVariant(false);
    QTest::newRow("stored true") << QVariant(true);
}

void tst_MainWindow::welcomeNotStoredUntilShown()
{
    QFETCH(QVariant, stored);

    if (stored.isValid())
        ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("welcomeShown"), stored);
    ScriptedHost host;
    StartedWindow window(catalogue);
    // Making the window shows no welcome text (the program asks for it once the
    // window is shown): the flag stays as it was, and the command is there.
    ScopedSettings settings(SettingsScope::Application);
    // Unchanged: an invalid QVariant stands for a flag that was never stored.
    QCOMPARE(settings.value(QStringLiteral("welcomeShown")), stored);
    const QList<QAction *> helpActions = window.menus().help->actions();
    // The action is found by its text, mnemonic ampersand included.
    const auto welcome = std::find_if(helpActions.begin(), helpActions.end(), [](const QAction *action) {
        return action->text() == QLatin1String("&Welcome and tips");
    });
    QVERIFY(welcome != helpActions.end());
    QVERIFY((*welcome)->isEnabled());
    QVERIFY(window.findChildren<QMainWindow *>().isEmpty());
    // No message was sent to the host while the window was made.
    QCOMPARE(host.messages.size(), 0);
}

void tst_MainWindow::startLoadsStoredSettings()
{
    {
        ScopedSettings options(SettingsScope::Options);
        options.setValue(QStringLiteral("NrecentFiles"), 2);
        // Zero threads is stored, and the check below expects the window to raise it to 1.
        options.setValue(QStringLiteral("Max_threads"), 0);
        ScopedSettings recent(SettingsScope::Recent);
        // Three recent files are stored, but the maximum of 2 read from the options limits the
        // list to two.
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
    catalogue.fileGrowth = 4;
    ScriptedHost host;
    StartedWindow window(catalogue);

    // The options are read before the recent lists, whose length they set.
    QCOMPARE(window.recentMenus().files().maximum(), 2);
    QCOMPARE(window.recentMenus().files().size(), 2);
    // The directory list keeps a maximum of 4, unaffected by the file list's option.
    QCOMPARE(window.recentMenus().directories().maximum(), 4);
    QCOMPARE(Max_threads, 1);
    QCOMPARE(window.size(), QSize(500, 300));
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(testSettings().indexFilters.excludeDirs, QStringList{QStringLiteral("/proc")});
    QCOMPARE(window.document().catalogue().fileGrowth, quint64(1));
    QCOMPARE(host.messages.size(), 0);
}

void tst_MainWindow::noCommandLineCatalogue()
{
    // The test runs with its program path only, so nothing is to be opened.
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    ScriptedHost host;
    StartedWindow window(catalogue);
    QVERIFY(window.document().name().isEmpty());
    QCOMPARE(window.document().catalogue().volumeCount, 0u);
}

void tst_MainWindow::resizeBurstRebalancesOnce()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window must have exactly one direct child timer, the resize debounce checked below.
    const QList<QTimer *> timers = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer *timer = timers.first();
    // Showing the window resized it; let that debounce run out first.
    QTRY_VERIFY(!timer->isActive());

    QSignalSpy timeouts(timer, &QTimer::timeout);
    // Five resize events, 600 to 640 pixels wide, are sent synchronously within the debounce
    // interval.
    for (int width = 600; width < 650; width += 10) {
        QResizeEvent event(QSize(width, 400), window.size());
        QApplication::sendEvent(&window, &event);
    }
    // Each resize restarts the 100 ms timer, so the burst yields a single timeout.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QTRY_COMPARE(timeouts.count(), 1);
    QVERIFY(!timer->isActive());
    // Waiting past the interval must bring no second timeout: the timer does not repeat.
    QTest::qWait(150);
    QCOMPARE(timeouts.count(), 1);
}

void tst_MainWindow::messageFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    // Text in the program's html markup is shown as rich text.
    QTest::newRow("the program's markup") << "<html><p>Volume label already exists</p></html>" << true;
    // Tags inside a file name do not make the message rich, so the name is shown as typed.
    QTest::newRow("a name in brackets") << "<b>draft</b>.dir is not a KESTRAVA database!" << false;
    QTest::newRow("a name") << "/home/ann/disks.dir is not a KESTRAVA database!" << false;
}

void tst_MainWindow::messageFormats()
{
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QCOMPARE(messageFormat(text), rich ? Qt::RichText : Qt::PlainText);
}

void tst_MainWindow::questionBox_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("informativeText");
    QTest::addColumn<QString>("shownTitle");
    QTest::newRow("with a note") << "" << "<b>The current database has changes which have not been saved.</b>"
                                 << "Kestrava";
    // An empty title is shown as the program's own name; a title that is given is kept.
    QTest::newRow("without") << "" << "" << "Kestrava";
    QTest::newRow("a title of its own") << "Info" << "" << "Info";
}

void tst_MainWindow::questionBox()
{
    QFETCH(QString, title);
    QFETCH(QString, informativeText);
    QFETCH(QString, shownTitle);
    // A host with no main window of its own.
    GuiHost host(nullptr);
    QString shownText;
    QString shownInformativeText;
    QString shownWindowTitle;
    // ask blocks in the modal box, so a 10 ms timer polls for it. Once found, the timer stops, the
    // texts are copied out and the button at index 1 of the box's list is clicked.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerer.stop();
        shownText = box->text();
        shownInformativeText = box->informativeText();
        shownWindowTitle = box->windowTitle();
        box->buttons().at(1)->click();
    });
    answerer.start(10);
    const QStringList buttons{QStringLiteral("Merge databases"), QStringLiteral("Discard current database"),
                              QStringLiteral("Cancel")};
    const int answer = host.ask(nullptr, CatalogHost::Icon::Question, title,
                                QStringLiteral("Merge with in-memory database?"), informativeText, buttons, 0, 2);
    QCOMPARE(shownText, QStringLiteral("Merge with in-memory database?"));
    QCOMPARE(shownInformativeText, informativeText);
    QCOMPARE(shownWindowTitle, shownTitle);
    // Clicking that button must make ask return 1.
    QCOMPARE(answer, 1);
}

// A box of no window of its own belongs to the window in use; one asked by a
// window whose questions belong to another (the indexing window while its
// progress is shown) stacks with that other window, so that it cannot push it
// behind the asking one. A box opens over the window that asked.
void tst_MainWindow::questionBelongsToTheWindowInUse_data()
{
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("boxOwner");
    QTest::addColumn<QString>("openedOver");
    // With no asking window the box belongs to the active window. The owner's questions go to its
    // progress window, while the box still opens over the owner.
    QTest::newRow("no window") << "" << "in use" << "in use";
    QTest::newRow("its questions belong to another") << "owner" << "progress" << "owner";
    QTest::newRow("a window of its own") << "other" << "other" << "other";
}

void tst_MainWindow::questionBelongsToTheWindowInUse()
{
    QFETCH(QString, asker);
    QFETCH(QString, boxOwner);
    QFETCH(QString, openedOver);
    // The indexing window and its progress, as a box sees them.
    class Owner : public QWidget, public AskingWindow
    {
    public:
        using QWidget::QWidget;
        // Routes the owner's questions to the window set in progress.
        QWidget *windowForQuestions() override { return progress; }
        QWidget *progress = nullptr;
    };
    QWidget main;
    GuiHost host(&main);
    main.show();
    // Qt::Window makes each child a separate top-level window that still belongs to main.
    Owner owner(&main, Qt::Window);
    QWidget progress(&owner, Qt::Window);
    owner.progress = &progress;
    QWidget other(&main, Qt::Window);
    QWidget inUse(&main, Qt::Window);
    const std::map<QString, QWidget *> windows{{QStringLiteral("owner"), &owner},
                                               {QStringLiteral("progress"), &progress},
                                               {QStringLiteral("other"), &other},
                                               {QStringLiteral("in use"), &inUse}};
    // The windows lie apart, so each box centre points to exactly one of them.
    owner.setGeometry(20, 300, 400, 250);
    progress.setGeometry(450, 300, 200, 150);
    other.setGeometry(150, 20, 300, 200);
    inUse.setGeometry(450, 100, 200, 150);
    for (QWidget *window : {static_cast<QWidget *>(&owner), &progress, &other, &inUse})
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&inUse));
    // The window in use must actually be active before the box is asked for.
    QApplication::setActiveWindow(&inUse);
    QTRY_COMPARE(QApplication::activeWindow(), &inUse);
    QWidget *shownOwner = nullptr;
    QPoint shownCentre;
    ModalWatcher watcher([&](QWidget *box) {
        shownOwner = box->parentWidget();
        shownCentre = box->geometry().center();
    });
    // An empty asker in the row means no asking window.
    host.ask(asker.isEmpty() ? nullptr : windows.at(asker), CatalogHost::Icon::Question, QString(),
             QStringLiteral("There are two possible comments for a.zip"), QString(),
             {QStringLiteral("Use 1"), QStringLiteral("Use 2")}, 0, 0);
    QCOMPARE(shownOwner, windows.at(boxOwner));
    // The box centre may lie up to 2 pixels, in Manhattan distance, from the centre of the window
    // it opens over.
    QVERIFY2((shownCentre - windows.at(openedOver)->geometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2").arg(shownCentre.x()).arg(shownCentre.y())));
}

// The window follows what its document says happened to the catalogue: an
// edit, a renamed volume, and records replaced by a merge, during which the
// table shows none; the catalogue the test built follows no window.
void tst_MainWindow::documentKeepsItsWindowInStep()
{
    // Each call starts a new built catalogue of one volume holding one file.
    const auto buildDisk = [](const QString &name) {
        catalogBuilder::start();
        catalogBuilder::beginVolume(name);
        catalogBuilder::addFile(QStringLiteral("a.txt"));
        catalogBuilder::endVolume();
    };
    buildDisk(QStringLiteral("Disk"));
    ScriptedHost scripted;
    {
        StartedWindow window(catalogue);
        CatalogueDocument &document = window.document();
        const int rows = fileTable(window).model()->rowCount();
        QVERIFY(rows > 0);
        QSignalSpy diskLists(&document, &CatalogueDocument::volumesChanged);

        QVERIFY(document.editText(1, commentText, QStringLiteral("changed")));
        QCOMPARE(stateLabel(window)->text(), QStringLiteral("Unsaved changes"));
        QVERIFY(document.renameVolume(0, QStringLiteral("Renamed")));
        // The rename is reported once in the volume list. The comment edit before it reported
        // nothing there.
        QCOMPARE(diskLists.count(), 1);

        int rowsWhileReplaced = -1;
        // Records the table's row count at the moment the document announces the replacement.
        QObject::connect(&document, &CatalogueDocument::aboutToReplaceRecords, &document,
                         [&] { rowsWhileReplaced = fileTable(window).model()->rowCount(); });
        buildDisk(QStringLiteral("Second"));
        // The scripted answer 0 merges the new disk into the catalogue shown.
        scripted.answers.enqueue(0); // merge with the catalogue shown
        QVERIFY(openBuilt(document, catalogue));
        // The table shows no rows while the records are being replaced.
        QCOMPARE(rowsWhileReplaced, 0);
        // After the merge the table has more rows than before.
        QVERIFY(fileTable(window).model()->rowCount() > rows);
    }
    // Once the window is destroyed, the global catalogue has no follower left.
    QVERIFY(!catalogue.follower.get());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainWindow.moc"
