// The main window's catalogue commands: opening (dialog, recent menu, drop),
// saving, Close database and Exit, the enabled states of menus and tool bar
// and which commands run only after control returns to the event loop.

#include "../catalog/catalogBuilder.h"
#include "app/commands.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "builtCatalogue.h"
#include "catalog/edits/recordEdits.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "dialogs/simpleSortDialog.h"
#include "fakeVolumes.h"
#include "fileDialogDriver.h"
#include "indexingWindows/indexWindow.h"
#include "privateSettings.h"
#include "recentFixtures.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "watchedFifo.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"
#include "widgets/pinMenuItem.h"
#include "widgets/raise2.h"
#include "widgets/settingsStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// One volume with a directory and some files; returns the path written.
QString writeCatalogueFile(const QString &path, const QString &volume, int files = 3)
{
    using namespace catalogBuilder;
    // The builder is restarted for each file, so files written one after another in a test share
    // no volumes; callers treat an empty returned path as a failed write and check for it.
    start(64, 8, 4);
    beginVolume(volume);
    // Every file goes under this one directory, so a file written with the default count holds
    // three files, one directory and one volume: the counts openPath reads back from the status
    // bar.
    const quint32 directory = addDirectory(QStringLiteral("/docs"));
    for (int i = 0; i < files; ++i)
        addFile(QStringLiteral("file%1.txt").arg(i), directory);
    endVolume();
    return saveAndClear(path);
}

// A catalogue in memory only, as if indexed.
void buildCatalogue(int files)
{
    using namespace catalogBuilder;
    // The first argument grows with the file count, e.g. 50016 for the 50000 files
    // windowAnswersDuringLoad builds, unlike the fixed value writeCatalogueFile passes.
    start(quint32(files) + 16, 8, 4);
    beginVolume(QStringLiteral("Built"));
    // Files are added without a directory here, unlike in writeCatalogueFile.
    for (int i = 0; i < files; ++i)
        addFile(QStringLiteral("f%1.txt").arg(i));
    endVolume();
    // Every record ends up selected, as after an open: the tests compare selectionCount with
    // fileRecordCount, and pagingActions expects seven selected records from six files.
    catalogue.selectAllRecords();
}

// Edits a comment as the user does in the table: the catalogue has unsaved changes then.
void editComment(CatalogueDocument &document)
{
    // The last file record is edited, so the edit lands on an existing record whatever the count.
    QVERIFY(document.editText(document.catalogue().fileRecordCount - 1, commentText, QStringLiteral("edited")));
}

// The action's whole text is compared, ampersand mnemonics and leading spaces included, so callers
// pass "&Close" and not "Close". Only the widget's own actions are searched, not its submenus, and
// null comes back when none matches.
QAction *actionNamed(const QWidget *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Whether the user can reach and run the action: it is enabled, and so is
// every menu, bar and button on the way to it.
bool reachable(const QAction *action, const MainWindow &window)
{
    // A disabled action can't be triggered however its containers stand, so nothing further is
    // looked at.
    if (!action->isEnabled())
        return false;
    // Tool buttons are gathered once, because a menu may be opened by a button's drop-down instead
    // of from a parent menu.
    const QList<QToolButton *> buttons = window.findChildren<QToolButton *>();
    // Every widget holding the action must be passable: an action placed in several containers
    // counts as reachable only if each of them lets the user through.
    for (QWidget *holder : action->associatedWidgets()) {
        const auto *menu = qobject_cast<QMenu *>(holder);
        // A holder that is no menu, such as a tool bar, counts by its own enabled flag alone.
        if (!menu) {
            if (!holder->isEnabled())
                return false;
            continue;
        }
        // A menu opens from its parent when its menu action is placed somewhere and is itself
        // reachable; the recursion climbs from an action in File up to the menu bar's File entry.
        // Without the emptiness check, a menu action placed nowhere would pass, since its loop
        // would be empty.
        bool opens = !menu->menuAction()->associatedWidgets().isEmpty() && reachable(menu->menuAction(), window);
        // An enabled tool button carrying this very menu is a second way in, as the split buttons
        // give.
        for (const QToolButton *button : buttons)
            opens = opens || (button->menu() == menu && button->isEnabled());
        // A menu with no way to open it hides all its actions, enabled or not.
        if (!opens)
            return false;
    }
    return true;
}

// Sends enter and drop straight to the window instead of running a real drag; enterAccepted
// receives whether the window took the enter event.
void sendDragAndDrop(MainWindow &window, QMimeData *data, bool *enterAccepted)
{
    // The enter event is delivered directly; its accepted flag is what dragAndDrop compares with
    // withUrls.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    *enterAccepted = enter.isAccepted();
    // Qt delivers the drop to whichever widget took the drag.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent whether or not the enter was accepted, so the tests also cover a drop that
    // follows a refused drag and must open nothing.
    QCoreApplication::sendEvent(&window, &drop);
}

// Records messages, with the state the status bar showed behind each.
class WindowHost : public ScriptedHost
{
public:
    // Chains to the scripted host first, so messages and answers are recorded as usual, then
    // samples the status-bar text at the moment the message is shown.
    void showMessage(QObject *parent, Icon icon, const QString &title, const QString &text) override
    {
        ScriptedHost::showMessage(parent, icon, title, text);
        // Appends one entry per call, an empty one before the window is known, so the list never
        // skips a message.
        statesBehindMessages.append(window ? stateLabel(*window)->text() : QString());
    }

    // Set by the test after the window is built; until then states are recorded as empty strings.
    MainWindow *window = nullptr; // once it stands
    // Read by failedOpenWithCatalogueLoaded, which requires each entry to equal the final state.
    QStringList statesBehindMessages;
};

// Runs a step of the test while the label of an unlabelled disk is asked for,
// in the middle of indexing it; the question is recorded after the step.
class LabelQuestionHost : public ScriptedHost
{
public:
    // Runs the hook before answering, so the test step happens while the indexing code waits on
    // the label question; the scripted answer is returned afterwards.
    std::optional<QString> askText(QObject *parent, const QString &title, const QString &label,
                                   const QString &initial) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedHost::askText(parent, title, label, initial);
    }

    // Empty by default, and then askText behaves as the scripted host does.
    std::function<void()> whileAsked;
};

// Messages are compared as exact strings, markup included, so a change in the window's wording or
// markup must be made here too.
const QString closeQuestion = QStringLiteral(
    "<html><head/><body><p>The database has been modified.<p>Do you want to save your changes before "
    "closing?</p></body></html>");
// Differs from closeQuestion only in its last word, which tells Exit and the frame close apart
// from Close database.
const QString exitQuestion = QStringLiteral(
    "<html><head/><body><p>The database has been modified.<p>Do you want to save your changes before "
    "exiting?</p></body></html>");

// Enumerator order gives the integers queued as host answers: Save 0, Discard 1, Cancel 2; the
// data tables use -1 where no question is expected.
enum Answer { SaveAnswer, DiscardAnswer, CancelAnswer };
// Answers to the question asked when opening while a catalogue is loaded, queued as ints in the
// same way.
enum MergeAnswer { MergeCatalogues, DiscardCurrent, CancelOpen };

} // namespace

// Each test gives its window the shared catalogue object; init and cleanup reset that object and
// its modified flag, so every test starts from an empty, unmodified catalogue and a fresh
// temporary folder.
class tst_CatalogueCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openPath_data();
    void openPath();
    void windowAnswersDuringLoad();
    void failedOpenWithCatalogueLoaded_data();
    void failedOpenWithCatalogueLoaded();
    void openDialog_data();
    void openDialog();
    void openFromRecentMenu();
    void dragAndDrop_data();
    void dragAndDrop();
    void nonRegularFileRefused_data();
    void nonRegularFileRefused();

    void saveEmptyCatalogue_data();
    void saveEmptyCatalogue();
    void saveThroughDialog_data();
    void saveThroughDialog();

    void closeDatabase_data();
    void closeDatabase();
    void closeWindow_data();
    void closeWindow();

    void enabledStates_data();
    void enabledStates();
    void commandCopies();
    void queuedCommandsRunAfterTheMenu();
    void pagingActions();
    void catalogueCommandsFollowTheCatalogue();
    void connectionTypes_data();
    void connectionTypes();

private:
    // Every file a test writes lives under the temporary folder made fresh by init.
    QString path(const QString &name) const { return dir->filePath(name); }

    // Recreated in init and dropped in cleanup, which removes the folder with all files written
    // into it.
    std::unique_ptr<QTemporaryDir> dir;
    // Relative-path rows change the process's working directory; cleanup restores it from this
    // value.
    QString savedWorkingDir;
};

void tst_CatalogueCommands::initTestCase()
{
    // Several tests store and read recent lists, remembered folders and options, so the run stops
    // here unless the settings are private.
    QVERIFY(settingsArePrivate());
    // The tests compare status-bar text with counted words such as "1 directory", so the plural
    // forms must be in place first.
    QVERIFY(installPluralForms());
    Q_INIT_RESOURCE(resources);
    // Closing a test window must not end the application's event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    // Saved once before any test, so every cleanup returns to the same directory.
    savedWorkingDir = QDir::currentPath();
}

void tst_CatalogueCommands::init()
{
    // Settings are removed before each test, so remembered folders and recent lists of earlier
    // tests don't leak into expectations such as openDialog's start at "/".
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    // The shared catalogue starts unmodified, so Close and Exit ask nothing unless the test itself
    // edits.
    setModified(catalogue, false);
    dir = std::make_unique<QTemporaryDir>();
    // Without a temporary folder the test ends here, before any path is built from it.
    QVERIFY(dir->isValid());
}

void tst_CatalogueCommands::cleanup()
{
    // Undoes the working-directory change of the relative openPath rows.
    QDir::setCurrent(savedWorkingDir);
    // The window and the tests share this catalogue object, so it is emptied here instead of being
    // left for the next test.
    clearDatabase(catalogue);
    setModified(catalogue, false);
    // Destroying the QTemporaryDir deletes the folder and every file the test wrote there.
    dir.reset();
}

// While a file loads the window takes its events: it is disabled but for its
// status bar, shows the progress there and refuses to close; after the load
// it is enabled again and shows the catalogue.
void tst_CatalogueCommands::windowAnswersDuringLoad()
{
    ScriptedHost host;
    // 50000 files make the load long enough for the zero-delay timer to fire while it is still
    // running, as the "Loading" state checked below shows.
    buildCatalogue(50000);
    const QString file = catalogBuilder::saveAndClear(path(QStringLiteral("large.dir")));
    QVERIFY(!file.isEmpty());
    // Messages from building and saving are dropped, so only those of the load are checked.
    host.messages.clear();
    StartedWindow window(catalogue);
    // A reference to the window's catalogue, read inside the timer while the load runs.
    const Catalogue &shown = window.document().catalogue();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Each default is the opposite of the expected value, so a timer that never fires fails every
    // check.
    struct Seen
    {
        bool eventsRan = false;
        bool menuEnabled = true;
        bool tableEnabled = true;
        bool statusEnabled = false;
        bool closed = true;
        QString state;
        quint32 records = 0;
    } seen;
    // The timer can only fire from inside openDatabasePath if the load processes events; otherwise
    // eventsRan stays false.
    QTimer::singleShot(0, &window, [&] {
        seen.eventsRan = true;
        seen.menuEnabled = window.menuBar()->isEnabled();
        seen.tableEnabled = window.centralWidget()->isEnabled();
        seen.statusEnabled = window.statusBar()->isEnabled();
        seen.state = stateLabel(window)->text();
        seen.records = shown.fileRecordCount;
        // close() returns false when the window refuses; during the load it must refuse.
        seen.closed = window.close();
    });
    // Returns only after the load; what the timer saw is checked afterwards.
    window.openDatabasePath(file);

    QVERIFY(seen.eventsRan);
    QVERIFY(!seen.menuEnabled);
    QVERIFY(!seen.tableEnabled);
    QVERIFY(seen.statusEnabled);
    QVERIFY2(seen.state.startsWith(QLatin1String("Loading")), qPrintable(seen.state));
    // The shown catalogue is still empty in the middle of the load; records appear only when it
    // ends.
    QCOMPARE(seen.records, 0u);
    QVERIFY(!seen.closed);

    // The load itself shows no message, though a close was refused during it.
    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    QVERIFY(window.isVisible());
    QVERIFY(window.menuBar()->isEnabled());
    QVERIFY(window.centralWidget()->isEnabled());
    QCOMPARE(stateLabel(window)->text(), QStringLiteral("Ready"));
    QCOMPARE(shown.realFileCount, 50000u);
    // After the load every record is selected, as after any open.
    QCOMPARE(shown.selectionCount, shown.fileRecordCount);
    QVERIFY(fileTable(window).model()->rowCount() > 0);
}

void tst_CatalogueCommands::openPath_data()
{
    // relative: the row passes the name alone, after making the temporary folder the working
    // directory.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");

    QTest::newRow("absolute") << "disks.dir" << false;
    QTest::newRow("relative") << "disks.dir" << true;
    // A relative path through a folder, so the remembered directory becomes "sub".
    QTest::newRow("relative in a folder") << "sub/disks.dir" << true;
    QTest::newRow("markup in the name") << "<b>bold</b>.dir" << false; // "b>.dir" in a folder "<b>bold<"
}

void tst_CatalogueCommands::openPath()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);

    // Both folders are made for every row; the markup row writes "b>.dir" inside "<b>bold<", since
    // the slash in the name splits it.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("<b>bold<")));
    ScriptedHost host;
    const QString file = writeCatalogueFile(path(name), QStringLiteral("Backup disk"), 3);
    QVERIFY(!file.isEmpty());
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // Counts volumesChanged, which one open must emit exactly once.
    QSignalSpy diskListChanges(&window.document(), &CatalogueDocument::volumesChanged);

    // Relative names are then resolved against the working directory, which cleanup restores.
    if (relative)
        QVERIFY(QDir::setCurrent(dir->path()));
    const QString given = relative ? name : file;
    window.openDatabasePath(given);

    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    // The document keeps the path as given, relative or not, while the recent lists hold absolute
    // paths.
    QCOMPARE(window.document().name(), given);
    QCOMPARE(shown.volumeCount, 1u);
    QCOMPARE(shown.realFileCount, 3u);
    QCOMPARE(shown.selectionCount, shown.fileRecordCount);
    QVERIFY(!shown.databaseModified);
    QCOMPARE(diskListChanges.count(), 1);
    // A fresh open starts at the top of the table.
    QCOMPARE(fileTable(window).displayOffset(), 0u);
    QCOMPARE(fileTable(window).model()->rowCount(), int(shown.fileRecordCount));

    QCOMPARE(stateLabel(window)->text(), QStringLiteral("Ready"));
    // Two spaces pad each side of the name in the label.
    QCOMPARE(databaseNameLabel(window)->text(), QStringLiteral("  %1  ").arg(given));
    // Plain text, so a name with markup shows literally; the markup row relies on it.
    QCOMPARE(databaseNameLabel(window)->textFormat(), Qt::PlainText);
    QCOMPARE(databaseCountsLabel(window)->text(), QStringLiteral("  3 files, 1 directory, 1 disk  "));
    QCOMPARE(selectionCountsLabel(window)->text(),
             QStringLiteral("  %1 items selected, 1-%1 displayed  ").arg(shown.fileRecordCount));

    // The recent lists hold absolute paths, whatever was given.
    const QString absolute = QFileInfo(file).absoluteFilePath();
    QCOMPARE(entries(window.recentMenus().files()), QStringList{absolute});
    // One directory entry feeds both the open and the save directory menus, menu bar and tool bar
    // alike, as the loop below checks.
    QCOMPARE(entries(window.recentMenus().directories()), QStringList{QFileInfo(file).absolutePath()});
    for (auto which : {RecentMenus::FilesMenu, RecentMenus::FilesToolBar})
        QCOMPARE(shownRows(window, which), QStringList{absolute});
    for (auto which : {RecentMenus::OpenDirMenu, RecentMenus::OpenDirToolBar, RecentMenus::SaveDirMenu,
                       RecentMenus::SaveDirToolBar})
        QCOMPARE(shownRows(window, which), QStringList{QFileInfo(file).absolutePath()});
    // The first row of the recent files menu holds a QLabel with the path, which must be plain
    // text too.
    const auto *rowLabel = window.recentMenus().rows(RecentMenus::FilesMenu)[0]->container()->findChild<QLabel *>();
    QVERIFY(rowLabel);
    QCOMPARE(rowLabel->text(), absolute);
    QCOMPARE(rowLabel->textFormat(), Qt::PlainText);

    // The directory is remembered only from a path that names one.
    const QString lastDir = ScopedSettings(SettingsScope::Application)
                                .value(QStringLiteral("LastDatabaseDir"))
                                .toString();
    // For "sub/disks.dir" the slash is at index 3, giving "sub"; for the bare "disks.dir" it is
    // -1, giving an empty value; absolute paths give their folder.
    const int slash = given.lastIndexOf(QLatin1Char('/'));
    QCOMPARE(lastDir, slash > 0 ? given.left(slash) : QString());
}

void tst_CatalogueCommands::failedOpenWithCatalogueLoaded_data()
{
    QTest::addColumn<bool>("firstLoaded");
    QTest::addColumn<QString>("second"); // "missing", "broken" or "good"
    QTest::addColumn<int>("mergeAnswer"); // -1 = no question expected
    // firstStays: after the attempt, the first catalogue is still the one shown.
    QTest::addColumn<bool>("firstStays");

    // With nothing loaded no merge question comes, whatever the file.
    QTest::newRow("nothing loaded, missing file") << false << "missing" << -1 << false;
    QTest::newRow("nothing loaded, broken file") << false << "broken" << -1 << false;
    // A missing file fails before the current catalogue is dropped, so even Discard keeps it.
    QTest::newRow("missing file, discard current") << true << "missing" << int(DiscardCurrent) << true;
    QTest::newRow("missing file, merge") << true << "missing" << int(MergeCatalogues) << true;
    QTest::newRow("good file, cancelled") << true << "good" << int(CancelOpen) << true;
    // Merge keeps the current catalogue when the new file turns out unreadable.
    QTest::newRow("broken file, merge") << true << "broken" << int(MergeCatalogues) << true;
    // Discard with a broken file leaves nothing loaded: the current catalogue is gone by the time
    // the file fails.
    QTest::newRow("broken file, discard current") << true << "broken" << int(DiscardCurrent) << false;
}

void tst_CatalogueCommands::failedOpenWithCatalogueLoaded()
{
    QFETCH(bool, firstLoaded);
    QFETCH(QString, second);
    QFETCH(int, mergeAnswer);
    QFETCH(bool, firstStays);

    // WindowHost, so the status-bar text behind each message can be checked.
    WindowHost host;
    const QString first = writeCatalogueFile(path(QStringLiteral("first.dir")), QStringLiteral("First"));
    const QString good = writeCatalogueFile(path(QStringLiteral("good.dir")), QStringLiteral("Good"));
    const QString broken = path(QStringLiteral("broken.dir"));
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Readable bytes that are not a catalogue.
        file.write("not a catalogue at all");
    }
    // The row's "second" picks the target: the good file, the broken one, or a path never written.
    const QString target = second == QLatin1String("good")     ? good
                           : second == QLatin1String("broken") ? broken
                                                               : path(QStringLiteral("gone.dir"));
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // From here on each message records the status-bar text shown with it.
    host.window = &window;
    if (firstLoaded) {
        window.openDatabasePath(first);
        QCOMPARE(window.document().name(), first);
    }
    // Taken after the first open, so only changes made by the failing or cancelled open would
    // show.
    const QStringList recentFilesBefore = entries(window.recentMenus().files());
    const QStringList recentDirsBefore = entries(window.recentMenus().directories());

    if (mergeAnswer >= 0)
        host.answers.enqueue(mergeAnswer);
    window.openDatabasePath(target);

    QVERIFY(host.answers.isEmpty());
    // A failed or cancelled open leaves both recent lists as they were.
    QCOMPARE(entries(window.recentMenus().files()), recentFilesBefore);
    QCOMPARE(entries(window.recentMenus().directories()), recentDirsBefore);
    if (firstStays) {
        QCOMPARE(window.document().name(), first);
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("First"));
    } else {
        QVERIFY(window.document().name().isEmpty());
        QCOMPARE(shown.volumeCount, 0u);
    }
    // The merge question when a catalogue is loaded, then an error unless cancelled.
    const bool asked = mergeAnswer >= 0;
    const bool cancelled = mergeAnswer == CancelOpen;
    QVERIFY2(!host.messages.isEmpty(), "no message");
    // The first message is the question exactly when a catalogue was loaded.
    QCOMPARE(host.messages.first().icon == CatalogHost::Icon::Question, asked);
    // The error follows unless the open was cancelled: "good file, cancelled" has one message,
    // "broken file, merge" two, "nothing loaded, missing file" one.
    QCOMPARE(host.messages.size() > (asked ? 1 : 0), !cancelled);

    // Whatever is left loaded, the status bar says so, also behind the error.
    const QString state = firstStays ? QStringLiteral("Ready") : QStringLiteral("No database loaded");
    // The status bar must already show the final state whenever a message appears, with no loading
    // state left behind.
    for (const QString &behind : host.statesBehindMessages)
        QCOMPARE(behind, state);
    QCOMPARE(stateLabel(window)->text(), state);
    QCOMPARE(databaseNameLabel(window)->text(),
             firstStays ? QStringLiteral("  %1  ").arg(first) : QStringLiteral("Database name"));
}

void tst_CatalogueCommands::openDialog_data()
{
    QTest::addColumn<QString>("command"); // "open", "open from recent dir"
    QTest::addColumn<QString>("lastDir");  // "" = none stored, "temp" = the temporary folder
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("wholePath"); // typed into the name field where the dialog starts

    // With no remembered folder the dialog starts at the file-system root.
    QTest::newRow("no directory remembered") << "open" << "" << false << false;
    QTest::newRow("remembered directory") << "open" << "temp" << false << false;
    QTest::newRow("chosen file opens") << "open" << "temp" << true << false;
    // Row 0 of the directory menu is the "other" folder the test adds, which the dialog must start
    // in.
    QTest::newRow("from a recent directory") << "open from recent dir" << "" << true << false;
    QTest::newRow("whole path typed") << "open" << "" << true << true;
}

void tst_CatalogueCommands::openDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, lastDir);
    QFETCH(bool, accept);
    QFETCH(bool, wholePath);

    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("other")));
    ScriptedHost host;
    const QString file = writeCatalogueFile(path(QStringLiteral("picked.dir")), QStringLiteral("Picked"));
    const QString otherDir = path(QStringLiteral("other"));
    host.messages.clear();
    // Only whether lastDir is empty matters: a non-empty value stores the temporary folder as the
    // remembered directory.
    if (!lastDir.isEmpty())
        ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("LastDatabaseDir"), dir->path());
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // Makes "other" row 0 of the recent directories, the start the recent command must use.
    window.recentMenus().directories().add(otherDir);

    // The driver answers the next file dialog: reject it, type the whole path into the name field,
    // or choose the file.
    DialogDriver driver(!accept   ? DialogDriver::Answer(DialogDriver::reject)
                        : wholePath ? DialogDriver::typeWholePath(file)
                                    : DialogDriver::choose(file));
    if (command == QLatin1String("open"))
        QVERIFY(QMetaObject::invokeMethod(&window, "slot_openClicked"));
    else
        clickRecentRow(window, RecentMenus::OpenDirMenu, 0);

    // stuck counts dialogs the driver couldn't answer; none may remain.
    QCOMPARE(driver.stuck, 0);
    QCOMPARE(driver.seen.size(), 1);
    const SeenDialog &seen = driver.seen.first();
    QCOMPARE(seen.title, QStringLiteral("Open database"));
    QCOMPARE(seen.parent, &window);
    QCOMPARE(seen.nameFilters, (QStringList{QStringLiteral("Kestrava databases (*.dir)"),
                                            QStringLiteral("Database backups (*.bak)"),
                                            QStringLiteral("All files (*)")}));
    QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
    QVERIFY(seen.options & QFileDialog::DontUseNativeDialog);
    QCOMPARE(seen.viewMode, QFileDialog::Detail);
    QCOMPARE(seen.minimumWidth, 750);
    // The expected start is the chosen recent folder for the recent command, otherwise the
    // remembered folder, or "/" when none is stored.
    const QString expectedStart = command != QLatin1String("open") ? otherDir
                                  : lastDir.isEmpty()              ? QStringLiteral("/")
                                                                   : dir->path();
    QCOMPARE(seen.directory, expectedStart);

    if (!accept) {
        QVERIFY(window.document().name().isEmpty());
        QCOMPARE(shown.volumeCount, 0u);
        // A rejected dialog adds nothing to the recent files.
        QCOMPARE(window.recentMenus().files().size(), 0);
        return;
    }
    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    QCOMPARE(window.document().name(), file);
    QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("Picked"));
    QCOMPARE(entries(window.recentMenus().files()), QStringList{file});
    // The file's folder goes in front of the one the dialog started in.
    QCOMPARE(window.recentMenus().directories().at(0), dir->path());
    // The chosen file's folder becomes the remembered directory, also when the dialog started in
    // "other".
    QCOMPARE(ScopedSettings(SettingsScope::Application).value(QStringLiteral("LastDatabaseDir")).toString(),
             dir->path());
}

void tst_CatalogueCommands::openFromRecentMenu()
{
    ScriptedHost host;
    QStringList files;
    // Each volume is named after the first letter of its file.
    for (const char *name : {"a.dir", "b.dir", "c.dir", "d.dir"})
        files.append(writeCatalogueFile(path(QLatin1String(name)), QLatin1String(name).left(1)));
    host.messages.clear();
    StartedWindow window(catalogue);
    for (const QString &file : files) {
        // One answer is queued per open, whether or not the merge question comes.
        host.answers.enqueue(DiscardCurrent);
        window.openDatabasePath(file);
    }
    const QString &a = files[0], &b = files[1], &c = files[2], &d = files[3];
    // Newest first: the file opened last heads the list.
    QCOMPARE(entries(window.recentMenus().files()), (QStringList{d, c, b, a}));

    // Pin c from its menu row: it moves up in both copies of the menu.
    QVERIFY(QMetaObject::invokeMethod(window.recentMenus().rows(RecentMenus::FilesMenu)[1], "slot_pinClicked"));
    const QStringList pinned{QLatin1Char('*') + c, d, b, a};
    QCOMPARE(entries(window.recentMenus().files()), pinned);
    QCOMPARE(shownRows(window, RecentMenus::FilesMenu), pinned);
    QCOMPARE(shownRows(window, RecentMenus::FilesToolBar), pinned);

    // Opening a goes to the front of the unpinned entries; c stays first.
    host.answers.enqueue(DiscardCurrent);
    // After the pin, row 3 holds a; clicking its text opens it.
    QVERIFY(QMetaObject::invokeMethod(window.recentMenus().rows(RecentMenus::FilesMenu)[3], "slot_textClicked"));
    QCOMPARE(window.document().name(), a);
    QCOMPARE(window.document().catalogue().volumeRecords[0].name, QStringLiteral("a"));
    // a goes ahead of d and b but stays behind the pinned c.
    const QStringList reordered{QLatin1Char('*') + c, a, d, b};
    QCOMPARE(entries(window.recentMenus().files()), reordered);
    QCOMPARE(shownRows(window, RecentMenus::FilesMenu), reordered);
    QCOMPARE(shownRows(window, RecentMenus::FilesToolBar), reordered);

    // Every row now opens the file it shows, in either copy.
    for (int row = 0; row < 4; ++row) {
        // The text is read before the click, since the open reorders the list and rebuilds the
        // rows.
        const QString shown = window.recentMenus().rows(RecentMenus::FilesToolBar)[row]->text();
        host.answers.enqueue(DiscardCurrent);
        PinMenuItem *entry = window.recentMenus().rows(RecentMenus::FilesToolBar)[row];
        QVERIFY(QMetaObject::invokeMethod(entry, "slot_textClicked"));
        // The tool-bar copy is used here, so each copy must open the file of its own row.
        QCOMPARE(window.document().name(), shown);
    }
    // Merge questions only, no errors.
    for (const ShownMessage &message : host.messages)
        QVERIFY2(message.icon == CatalogHost::Icon::Question, qPrintable(message.text));
    // After four more opens c is still first and pinned: opening leaves the pin alone.
    QCOMPARE(window.recentMenus().files().at(0), c);
    QVERIFY(window.recentMenus().files().isPinned(0));
}

void tst_CatalogueCommands::dragAndDrop_data()
{
    // The folder itself is "." because cleanPath reduces the joined path to the folder.
    QTest::addColumn<QStringList>("dropped"); // names in the temporary folder; "." is the folder itself
    QTest::addColumn<bool>("withUrls");
    QTest::addColumn<QString>("opened");     // "" = nothing

    QTest::newRow("one file") << QStringList{QStringLiteral("a.dir")} << true << "a.dir";
    // Only the first URL is opened; the later ones are ignored.
    QTest::newRow("two files, the first opens")
        << QStringList{QStringLiteral("b.dir"), QStringLiteral("a.dir")} << true << "b.dir";
    QTest::newRow("a directory") << QStringList{QStringLiteral(".")} << true << "";
    // The first URL decides: a directory first means nothing opens, even with a file after it.
    QTest::newRow("directory before a file") << QStringList{QStringLiteral("."), QStringLiteral("a.dir")} << true
                                             << "";
    QTest::newRow("missing file") << QStringList{QStringLiteral("gone.dir")} << true << "";
    // The enter is still expected to be accepted here, as withUrls is true, yet nothing opens.
    QTest::newRow("no urls") << QStringList() << true << "";
    // The path as text only: the window refuses the drag.
    QTest::newRow("plain text only") << QStringList{QStringLiteral("a.dir")} << false << "";
}

void tst_CatalogueCommands::dragAndDrop()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, withUrls);
    QFETCH(QString, opened);

    ScriptedHost host;
    QVERIFY(!writeCatalogueFile(path(QStringLiteral("a.dir")), QStringLiteral("A")).isEmpty());
    QVERIFY(!writeCatalogueFile(path(QStringLiteral("b.dir")), QStringLiteral("B")).isEmpty());
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();

    QList<QUrl> urls;
    for (const QString &name : dropped)
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(path(name))));
    QMimeData data;
    if (withUrls)
        data.setUrls(urls);
    else
        data.setText(urls.first().toLocalFile());

    bool enterAccepted = false;
    sendDragAndDrop(window, &data, &enterAccepted);

    QCOMPARE(enterAccepted, withUrls);
    // No row shows a message: refused drops, directories and missing files are passed over
    // silently.
    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    if (opened.isEmpty()) {
        QVERIFY(window.document().name().isEmpty());
        QCOMPARE(shown.volumeCount, 0u);
        QCOMPARE(window.recentMenus().files().size(), 0);
    } else {
        QCOMPARE(window.document().name(), path(opened));
        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(entries(window.recentMenus().files()), QStringList{path(opened)});
        // The dropped file's folder goes into the recent directories.
        QCOMPARE(entries(window.recentMenus().directories()), QStringList{dir->path()});
    }
}

void tst_CatalogueCommands::nonRegularFileRefused_data()
{
    QTest::addColumn<QString>("way");    // "path" (command line), "drop", "recent file", "dialog"
    QTest::addColumn<QString>("target"); // "fifo", "link to fifo", or an absolute path
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("loaded");    // a catalogue is loaded already: it stays, unasked

    // The reason follows "Can't open input file <path>: " in the expected error text.
    const QString fifo = QStringLiteral("it is a named pipe (FIFO), not a regular file");
    QTest::newRow("FIFO on the command line") << "path" << "fifo" << fifo << false;
    QTest::newRow("FIFO dropped") << "drop" << "fifo" << fifo << true;
    QTest::newRow("link to a FIFO dropped") << "drop" << "link to fifo" << fifo << false;
    QTest::newRow("FIFO in the recent files") << "recent file" << "fifo" << fifo << true;
    QTest::newRow("FIFO chosen in the dialog") << "dialog" << "fifo" << fifo << false;
    // A device path is given as is, unlike the names resolved in the temporary folder.
    QTest::newRow("device on the command line") << "path" << "/dev/null" << "it is a device, not a regular file"
                                                << true;
}

// A FIFO would hold the window waiting for a writer, a device would never
// end: both are refused with a message before anything is asked or opened.
void tst_CatalogueCommands::nonRegularFileRefused()
{
    QFETCH(QString, way);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, loaded);

    WindowHost host;
    // readerCame() is required to stay false at the end, however the path was given.
    const WatchedFifo fifo(path(QStringLiteral("pipe.dir")));
    QVERIFY(fifo.made());
    // A symbolic link to the pipe: the refusal must see through it, while the message still names
    // the link.
    QVERIFY(QFile::link(path(QStringLiteral("pipe.dir")), path(QStringLiteral("link.dir"))));
    const QString first = writeCatalogueFile(path(QStringLiteral("first.dir")), QStringLiteral("First"));
    const QString named = target == QLatin1String("fifo")           ? path(QStringLiteral("pipe.dir"))
                          : target == QLatin1String("link to fifo") ? path(QStringLiteral("link.dir"))
                                                                    : target;
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // A loaded catalogue must stay loaded, and no merge question may come before the refusal.
    if (loaded)
        window.openDatabasePath(first);
    if (way == QLatin1String("recent file")) {
        // Put into the recent files and the menus rebuilt, so row 0 of the files menu names the
        // target.
        window.recentMenus().files().add(named);
        window.recentMenus().rebuild();
    }
    const QStringList recentFilesBefore = entries(window.recentMenus().files());
    const QStringList recentDirsBefore = entries(window.recentMenus().directories());
    // Cleared after the first open, so only the refusal's message is counted.
    host.messages.clear();

    if (way == QLatin1String("path")) {
        window.openDatabasePath(named);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(named)});
        bool enterAccepted = false;
        sendDragAndDrop(window, &data, &enterAccepted);
    } else if (way == QLatin1String("recent file")) {
        // Row 0 is the entry just added, the newest.
        clickRecentRow(window, RecentMenus::FilesMenu, 0);
    } else {
        DialogDriver driver(DialogDriver::choose(named));
        QVERIFY(QMetaObject::invokeMethod(&window, "slot_openClicked"));
        QCOMPARE(driver.stuck, 0);
    }

    QVERIFY(!fifo.readerCame());
    // Exactly one message: the error, with no merge question before it even when a catalogue is
    // loaded.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.first().icon, CatalogHost::Icon::Critical);
    QCOMPARE(host.messages.first().title, QStringLiteral("Error"));
    QCOMPARE(host.messages.first().text, QStringLiteral("Can't open input file %1: %2").arg(named, reason));
    // Refused paths go into neither recent list.
    QCOMPARE(entries(window.recentMenus().files()), recentFilesBefore);
    QCOMPARE(entries(window.recentMenus().directories()), recentDirsBefore);
    QCOMPARE(window.document().name(), loaded ? first : QString());
    QCOMPARE(shown.volumeCount, loaded ? 1u : 0u);
    QVERIFY(!shown.databaseModified);
}

void tst_CatalogueCommands::saveEmptyCatalogue_data()
{
    QTest::addColumn<bool>("toRecentDir");
    QTest::newRow("save") << false;
    QTest::newRow("save to a recent directory") << true;
}

void tst_CatalogueCommands::saveEmptyCatalogue()
{
    QFETCH(bool, toRecentDir);

    ScriptedHost host;
    StartedWindow window(catalogue);
    // A recent directory exists, so the save-to-directory row can be clicked.
    window.recentMenus().directories().add(dir->path());
    // A driver with no answer; the test requires that no dialog opens at all.
    DialogDriver driver;
    bool saved = true;
    // The recent-directory click returns nothing, so saved is set false by hand to share the check
    // below.
    if (toRecentDir) {
        clickRecentRow(window, RecentMenus::SaveDirMenu, 0);
        saved = false;
    } else {
        QVERIFY(QMetaObject::invokeMethod(&window, "slot_saveClicked", Q_RETURN_ARG(bool, saved)));
    }
    // A short wait gives a dialog or save posted to the event loop the chance to appear before the
    // checks.
    QTest::qWait(60);

    QVERIFY(!saved);
    QVERIFY(driver.seen.isEmpty());
    QCOMPARE(driver.stuck, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].title, QStringLiteral("Nothing to save"));
    QCOMPARE(host.messages[0].text, QStringLiteral("Sorry, an empty database cannot be saved."));
    // Nothing was written to the folder.
    QVERIFY(QDir(dir->path()).isEmpty());
}

void tst_CatalogueCommands::saveThroughDialog_data()
{
    QTest::addColumn<QString>("start"); // "last folder", "last folder elsewhere", "recent dir"
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<bool>("wholePath"); // typed into the name field where the dialog starts

    QTest::newRow("save") << "last folder" << "copy.dir" << "copy.dir" << false;
    // A name without extension is written with .dir added.
    QTest::newRow("save, extension added") << "last folder" << "copy" << "copy.dir" << false;
    // The remembered folder is the saves folder itself, so the dialog starts there.
    QTest::newRow("save, last folder elsewhere") << "last folder elsewhere" << "copy.dir" << "copy.dir" << false;
    QTest::newRow("save to a recent directory") << "recent dir" << "copy.dir" << "copy.dir" << false;
    QTest::newRow("save, whole path typed") << "last folder" << "copy.dir" << "copy.dir" << true;
    QTest::newRow("save, whole path typed, extension added") << "last folder" << "copy" << "copy.dir" << true;
}

void tst_CatalogueCommands::saveThroughDialog()
{
    QFETCH(QString, start);
    QFETCH(QString, chosenName);
    QFETCH(QString, writtenName);
    QFETCH(bool, wholePath);

    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("saves")));
    const QString saveDir = path(QStringLiteral("saves"));
    WindowHost host;
    const QString original = writeCatalogueFile(path(QStringLiteral("original.dir")), QStringLiteral("Orig"));
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // Opening from the temporary folder makes it the remembered folder the "last folder" rows
    // start in.
    window.openDatabasePath(original);
    // Row 0 of the save-directory menu is now the saves folder.
    window.recentMenus().directories().add(saveDir);
    if (start == QLatin1String("last folder elsewhere"))
        ScopedSettings(SettingsScope::Application).setValue(QStringLiteral("LastDatabaseDir"), saveDir);
    // The edit marks the catalogue modified, which the save must clear.
    editComment(window.document());
    const bool toRecentDir = start == QLatin1String("recent dir");
    // The dialog starts in the remembered folder, or in the recent directory chosen.
    const QString startDir = start == QLatin1String("last folder") ? dir->path() : saveDir;

    const QString chosen = saveDir + QLatin1Char('/') + chosenName;
    DialogDriver driver(wholePath ? DialogDriver::typeWholePath(chosen) : DialogDriver::choose(chosen));
    bool saved = false;
    if (toRecentDir) {
        clickRecentRow(window, RecentMenus::SaveDirMenu, 0);
        // The recent-directory click returns nothing, so saved is set by hand; the written file
        // checked below shows the save happened.
        saved = true;
    } else {
        QVERIFY(QMetaObject::invokeMethod(&window, "slot_saveClicked", Q_RETURN_ARG(bool, saved)));
    }

    QCOMPARE(driver.stuck, 0);
    QCOMPARE(driver.seen.size(), 1);
    const SeenDialog &seen = driver.seen.first();
    QCOMPARE(seen.title, QStringLiteral("Save database"));
    QCOMPARE(seen.parent, &window);
    QCOMPARE(seen.directory, startDir);
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
    QCOMPARE(seen.modality, Qt::WindowModal);
    QCOMPARE(seen.viewMode, QFileDialog::Detail);
    QCOMPARE(seen.minimumWidth, 750);
    QCOMPARE(seen.acceptLabel, QStringLiteral("Save"));
    QVERIFY(seen.options & QFileDialog::DontUseNativeDialog);
    QVERIFY(seen.options & QFileDialog::DontConfirmOverwrite);
    QCOMPARE(seen.nameFilters,
             (QStringList{QStringLiteral("Kestrava database (*.dir)"), QStringLiteral("All files (*)")}));
    // The catalogue's own name is preselected.
    QCOMPARE(seen.selectedFiles.size(), 1);
    // Only the file name is compared, not the folder of the preselection.
    QCOMPARE(QFileInfo(seen.selectedFiles.first()).fileName(), QStringLiteral("original.dir"));

    const QString written = saveDir + QLatin1Char('/') + writtenName;
    QVERIFY(saved);
    QVERIFY(QFileInfo(written).isFile());
    QCOMPARE(window.document().name(), written);
    QCOMPARE(databaseNameLabel(window)->text(), QStringLiteral("  %1  ").arg(written));
    QCOMPARE(stateLabel(window)->text(), QStringLiteral("Ready"));
    QVERIFY(!shown.databaseModified);
    // The saved copy goes in front of the original in the recent files.
    QCOMPARE(window.recentMenus().files().at(0), written);
    QCOMPARE(window.recentMenus().files().at(1), original);
    // The save folder heads the recent directories and becomes the remembered folder.
    QCOMPARE(window.recentMenus().directories().at(0), saveDir);
    QCOMPARE(ScopedSettings(SettingsScope::Application).value(QStringLiteral("LastDatabaseDir")).toString(),
             saveDir);
    QCOMPARE(shownRows(window, RecentMenus::FilesToolBar).first(), written);
    // The last message confirms the save with the path written, extension included.
    QCOMPARE(host.messages.last().text, QStringLiteral("Save of %1 completed").arg(written));
}

void tst_CatalogueCommands::closeDatabase_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");         // -1 = no question expected
    QTest::addColumn<bool>("dialogAccepts"); // for Save: the save dialog's outcome
    QTest::addColumn<bool>("closes");

    QTest::newRow("unmodified") << false << -1 << false << true;
    QTest::newRow("modified, cancel") << true << int(CancelAnswer) << false << false;
    QTest::newRow("modified, discard") << true << int(DiscardAnswer) << false << true;
    // Save answered but the dialog rejected: the close is abandoned and the edit stays.
    QTest::newRow("modified, save cancelled") << true << int(SaveAnswer) << false << false;
    // Saved to kept.dir through the dialog, then closed.
    QTest::newRow("modified, saved") << true << int(SaveAnswer) << true << true;
}

void tst_CatalogueCommands::closeDatabase()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, dialogAccepts);
    QFETCH(bool, closes);

    ScriptedHost host;
    const QString file = writeCatalogueFile(path(QStringLiteral("open.dir")), QStringLiteral("Open"));
    // Target of the Save answer's dialog; it exists afterwards only if the dialog accepted.
    const QString savedCopy = path(QStringLiteral("kept.dir"));
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    window.openDatabasePath(file);
    if (modified)
        editComment(window.document());
    // Made after the open and edit, so only the close's volumesChanged is counted.
    QSignalSpy diskListChanges(&window.document(), &CatalogueDocument::volumesChanged);
    if (answer >= 0)
        host.answers.enqueue(answer);

    // The dialog rejects unless the row accepts; with no Save answer it must not appear at all.
    DialogDriver driver(dialogAccepts ? DialogDriver::choose(savedCopy) : DialogDriver::Answer(DialogDriver::reject));
    QVERIFY(QMetaObject::invokeMethod(&window, "slot_closeDbClicked"));

    QCOMPARE(driver.stuck, 0);
    // The save dialog shows only for the Save answer, e.g. once for "modified, save cancelled".
    QCOMPARE(driver.seen.size(), answer == SaveAnswer ? 1 : 0);
    if (answer >= 0) {
        QVERIFY(host.answers.isEmpty());
        QCOMPARE(host.messages.first().icon, CatalogHost::Icon::Question);
        QCOMPARE(host.messages.first().text, closeQuestion);
    } else {
        QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    }
    QCOMPARE(QFileInfo::exists(savedCopy), dialogAccepts);
    if (closes) {
        QVERIFY(window.document().name().isEmpty());
        QCOMPARE(shown.volumeCount, 0u);
        QCOMPARE(shown.fileRecordCount, 0u);
        QVERIFY(!shown.databaseModified);
        // Closing empties the volumes with one signal.
        QCOMPARE(diskListChanges.count(), 1);
        QCOMPARE(fileTable(window).model()->rowCount(), 0);
        QCOMPARE(stateLabel(window)->text(), QStringLiteral("No database loaded"));
        QCOMPARE(databaseNameLabel(window)->text(), QStringLiteral("Database name"));
        // The Query menu goes out of reach once nothing is loaded.
        QVERIFY(!window.menus().query->menuAction()->isEnabled());
    } else {
        QCOMPARE(window.document().name(), file);
        QCOMPARE(shown.volumeCount, 1u);
        QVERIFY(shown.databaseModified);
        QCOMPARE(diskListChanges.count(), 0);
        QVERIFY(fileTable(window).model()->rowCount() > 0);
        // A kept, edited catalogue shows "Unsaved changes" instead of "Ready".
        QCOMPARE(stateLabel(window)->text(), QStringLiteral("Unsaved changes"));
    }
}

void tst_CatalogueCommands::closeWindow_data()
{
    QTest::addColumn<bool>("exitCommand"); // false: closed by its frame
    QTest::addColumn<bool>("indexing");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer"); // -1 = no question expected
    QTest::addColumn<QString>("savedAs"); // the save dialog's answer; empty: cancelled
    QTest::addColumn<bool>("closes");

    QTest::newRow("exit") << true << false << false << -1 << "" << true;
    QTest::newRow("exit, modified, cancel") << true << false << true << int(CancelAnswer) << "" << false;
    QTest::newRow("exit, modified, discard") << true << false << true << int(DiscardAnswer) << "" << true;
    QTest::newRow("exit, modified, save cancelled") << true << false << true << int(SaveAnswer) << "" << false;
    QTest::newRow("exit, modified, saved") << true << false << true << int(SaveAnswer) << "saved.dir" << true;
    // While indexing the window refuses to close and asks nothing, modified or not.
    QTest::newRow("exit while indexing") << true << true << false << -1 << "" << false;
    QTest::newRow("exit while indexing, modified") << true << true << true << -1 << "" << false;
    QTest::newRow("frame") << false << false << false << -1 << "" << true;
    QTest::newRow("frame, modified, cancel") << false << false << true << int(CancelAnswer) << "" << false;
    // A frame close asks and saves just as Exit does.
    QTest::newRow("frame, modified, saved") << false << false << true << int(SaveAnswer) << "saved.dir" << true;
    QTest::newRow("frame while indexing, modified") << false << true << true << -1 << "" << false;
}

void tst_CatalogueCommands::closeWindow()
{
    QFETCH(bool, exitCommand);
    QFETCH(bool, indexing);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, savedAs);
    QFETCH(bool, closes);

    // LabelQuestionHost, so the close can be tried while indexing waits on the label question.
    LabelQuestionHost host;
    const QString file = writeCatalogueFile(path(QStringLiteral("open.dir")), QStringLiteral("Open"));
    // The saved copy lives in the temporary folder; empty when the dialog is to reject.
    const QString saved = savedAs.isEmpty() ? QString() : path(savedAs);
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    window.openDatabasePath(file);
    if (modified)
        editComment(window.document());
    // Shown, so that a close hides a visible window and isVisible tells whether it closed.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A known position and size, compared with the stored geometry after Exit.
    window.move(40, 50);
    window.resize(640, 420);
    // The global option is flipped and restored at the end, so a stored value equal to the live
    // one shows that Exit stored it.
    const bool altColors = FileUseAltColors;
    FileUseAltColors = !altColors; // an appearance change not stored yet
    if (answer >= 0)
        host.answers.enqueue(answer);

    DialogDriver driver(saved.isEmpty() ? DialogDriver::Answer(DialogDriver::reject) : DialogDriver::choose(saved));
    // Exit goes through its slot; the frame close goes through close(), which sends the window a
    // close event.
    const auto closeWindow = [&] {
        if (exitCommand)
            QVERIFY(QMetaObject::invokeMethod(&window, "slot_closeClicked"));
        else
            window.close();
    };
    if (indexing) {
        FakeVolumes volumes;
        // A fake volume at the temporary folder with an empty label, so indexing asks for one.
        volumes.add(dir->path(), QString());
        Indexing_drive[0] = dir->path();
        QPointer<IndexWindow> indexWindow = window.openIndexWindow();
        // The close is tried from inside askText, while indexing is still under way.
        host.whileAsked = closeWindow;
        indexWindow->slot_indexButtonClicked(0);
        // The label question is taken off the messages, leaving only those the close caused.
        QCOMPARE(host.messages.takeFirst().title, QStringLiteral("Unlabelled Volume"));
        // Deleting through the QPointer does nothing if the index window is gone already.
        delete indexWindow;
    } else {
        closeWindow();
    }

    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(driver.seen.size(), answer == SaveAnswer ? 1 : 0);
    if (answer >= 0) {
        QVERIFY(host.answers.isEmpty());
        // One message for the question, plus the completion message when saved.
        QCOMPARE(host.messages.size(), saved.isEmpty() ? 1 : 2);
        QCOMPARE(host.messages.first().text, exitQuestion);
        if (!saved.isEmpty())
            QCOMPARE(host.messages.last().text, QStringLiteral("Save of %1 completed").arg(saved));
    } else {
        QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    }
    // The catalogue stays modified unless a save happened.
    QCOMPARE(shown.databaseModified, modified && saved.isEmpty());
    QCOMPARE(QFileInfo::exists(saved), !saved.isEmpty());

    // Exit stores these first, whatever becomes of the close; the frame stores none.
    ScopedSettings geometry(SettingsScope::Geometry);
    ScopedSettings options(SettingsScope::Options);
    if (exitCommand) {
        // Compared with the position and size the test set before closing.
        QCOMPARE(geometry.value(QStringLiteral("MainGeometryPos")).toPoint(), window.pos());
        QCOMPARE(geometry.value(QStringLiteral("MainGeometrySize")).toSize(), window.size());
        QCOMPARE(options.value(QStringLiteral("FileUseAltColors")).toBool(), FileUseAltColors);
    } else {
        QVERIFY(!geometry.contains(QStringLiteral("MainGeometryPos")));
        QVERIFY(!geometry.contains(QStringLiteral("MainGeometrySize")));
        QVERIFY(!options.contains(QStringLiteral("FileUseAltColors")));
    }
    // The recent lists are stored as they change, however the window closes:
    // a catalogue saved on the way out is first.
    ScopedSettings recent(SettingsScope::Recent);
    QCOMPARE(recent.value(QStringLiteral("recent_files[0]")).toString(), saved.isEmpty() ? file : saved);
    // Index 1 is empty when nothing was saved, since only one file was ever opened.
    QCOMPARE(recent.value(QStringLiteral("recent_files[1]")).toString(), saved.isEmpty() ? QString() : file);
    QCOMPARE(recent.value(QStringLiteral("recent_dirs[0]")).toString(), dir->path());
    // Restores the global so later tests see the original option.
    FileUseAltColors = altColors;
}

void tst_CatalogueCommands::enabledStates_data()
{
    QTest::addColumn<QString>("state"); // "none", "loaded", "closed again"
    // hide sets hidePlaceholders, which the HideVolSubdir actions must show as their checked
    // state.
    QTest::addColumn<bool>("hide");

    QTest::newRow("no catalogue") << "none" << false;
    QTest::newRow("catalogue") << "loaded" << true;
    QTest::newRow("catalogue closed again") << "closed again" << false;
}

void tst_CatalogueCommands::enabledStates()
{
    QFETCH(QString, state);
    QFETCH(bool, hide);

    ScriptedHost host;
    // Filled before the window is made, so the window starts with the catalogue.
    if (state != QLatin1String("none"))
        buildCatalogue(4);
    StartedWindow window(catalogue);
    if (state == QLatin1String("closed again"))
        QVERIFY(QMetaObject::invokeMethod(&window, "slot_closeDbClicked"));
    testSettings().hidePlaceholders.set(hide);
    // Called by hand after the setting changes, so the checked states follow it.
    window.updateActionStates();
    const bool loaded = state == QLatin1String("loaded");

    QCOMPARE(window.menus().query->menuAction()->isEnabled(), loaded);
    QCOMPARE(window.menus().sort->menuAction()->isEnabled(), loaded);
    // The volume list needs a catalogue.
    QCOMPARE(window.actionsOf(Command::Volumes).at(0)->isEnabled(), loaded);
    QCOMPARE(window.actionsOf(Command::Volumes).at(1)->isEnabled(), loaded);
    // A split button's command works only with a catalogue.
    for (raise2 *button : {window.menus().queryButton, window.menus().sortButton}) {
        QCOMPARE(button->mainButton()->isEnabled(), loaded);
        QCOMPARE(button->dropDownButton()->isEnabled(), loaded);
    }
    // The File commands stay available with or without a catalogue.
    QVERIFY(window.menus().fileButton->mainButton()->isEnabled());
    QVERIFY(window.menus().fileButton->dropDownButton()->isEnabled());
    QVERIFY(window.menus().file->menuAction()->isEnabled());
    // Menu-bar texts with their mnemonics and the leading spaces of the indented recent entries,
    // as actionNamed needs them exactly.
    for (const char *text : {"&Open", "    open a &recently used database", "    open &from recently used directory",
                             "&Close", "&Save", "    save &to recently used directory", "E&xit"}) {
        QAction *action = actionNamed(window.menus().file, QLatin1String(text));
        QVERIFY2(action && action->isEnabled(), text);
    }
    // The tool-bar menu uses other texts for the same commands.
    for (const char *text : {"Open database", "    open a recently used database",
                             "    open from recently used directory", "Close database", "Save database",
                             "    save to recently used directory", "Exit"}) {
        QAction *action = actionNamed(window.menus().fileButton->menu(), QLatin1String(text));
        QVERIFY2(action && action->isEnabled(), text);
    }
    for (QAction *action : window.actionsOf(Command::HideVolSubdir)) {
        QVERIFY(action->isCheckable());
        QCOMPARE(action->isChecked(), hide);
    }
    // Reset so the setting doesn't carry into later tests.
    testSettings().hidePlaceholders.set(false);
}

// Every command has its menu-bar copy first and its tool-bar copies after it,
// all of them shown and, with a catalogue, enabled: a row of the command table
// that no menu lists fails here (catalogueCommandsFollowTheCatalogue checks
// that each copy is within reach).
void tst_CatalogueCommands::commandCopies()
{
    ScriptedHost host;
    buildCatalogue(4);
    StartedWindow window(catalogue);
    for (int i = 0; i < int(Command::Count); ++i) {
        const CommandEntry &entry = commandEntry(Command(i));
        const QList<QAction *> copies = window.actionsOf(Command(i));
        // Exit has two tool-bar copies, other commands with tool-bar text one, those without none;
        // Exit, with tool-bar text, must thus have three copies in all.
        const int toolBarCopies = !entry.toolBarText ? 0 : Command(i) == Command::Exit ? 2 : 1;
        QVERIFY2(!copies.isEmpty(), qPrintable(QStringLiteral("%1 is in no menu and not on the tool bar")
                                                   .arg(QLatin1String(entry.menuText))));
        QCOMPARE(copies.size(), 1 + toolBarCopies);
        // The first copy is the menu-bar one, translated in the MainWindow context.
        QCOMPARE(copies.first()->text(), QCoreApplication::translate("MainWindow", entry.menuText));
        if (toolBarCopies > 0)
            QCOMPARE(copies.at(1)->text(), QCoreApplication::translate("MainWindow", entry.toolBarText));
        for (QAction *copy : copies) {
            // Every copy must be visible and, with the built catalogue, enabled.
            QVERIFY(copy->isVisible());
            QVERIFY(copy->isEnabled());
        }
    }
}

// "Simple sorts" on the menu bar runs once the menu has closed; the Sort
// split button's main button runs at once.
void tst_CatalogueCommands::queuedCommandsRunAfterTheMenu()
{
    ScriptedHost host;
    buildCatalogue(4);
    StartedWindow window(catalogue);
    // Triggering the menu-bar copy posts the dialog instead of opening it.
    window.actionsOf(Command::SimpleSorts).constFirst()->trigger();
    QVERIFY(window.findChildren<SimpleSortDialog *>().isEmpty());
    // One pass of the event loop runs the queued command.
    QCoreApplication::processEvents();
    QCOMPARE(window.findChildren<SimpleSortDialog *>().size(), 1);
    // The split button's main button opens a second dialog at once, with no event processing in
    // between.
    window.menus().sortButton->mainButton()->click();
    QCOMPARE(window.findChildren<SimpleSortDialog *>().size(), 2);
    QVERIFY(QMetaObject::invokeMethod(&window, "slot_closeSorts"));
    // The dialogs go away through the event loop, so the check is retried until none is left.
    QTRY_VERIFY(window.findChildren<SimpleSortDialog *>().isEmpty());
}

void tst_CatalogueCommands::pagingActions()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    // Turns the five navigation actions into 1s and 0s in the order all() gives: below, the first
    // two are on only off the first page, the next two only before the last page, and the fifth
    // whenever records are shown.
    const auto states = [&window] {
        QString on;
        for (QAction *action : fileTable(window).navigation().all())
            on += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    };
    // No catalogue: nothing is on.
    QCOMPARE(states(), QStringLiteral("00000"));

    const quint32 savedBunch = Max_bunch;
    // Pages of three records; the global is restored at the end.
    Max_bunch = 3;
    buildCatalogue(6); // seven records with the volume placeholder
    QVERIFY(openBuilt(window.document(), catalogue));
    QCOMPARE(shown.selectionCount, 7u);
    // Page one of seven records: back off, forward on.
    QCOMPARE(states(), QStringLiteral("00111"));
    fileTable(window).navigation().next->trigger();
    // Next moves one page: offset 0 becomes 3.
    QCOMPARE(fileTable(window).displayOffset(), 3u);
    QCOMPARE(states(), QStringLiteral("11111"));
    fileTable(window).navigation().last->trigger();
    // Last shows the final three of seven records, offset 7 - 3 = 4 rather than 6, so the last
    // page is full.
    QCOMPARE(fileTable(window).displayOffset(), 4u);
    QCOMPARE(states(), QStringLiteral("11001"));
    fileTable(window).navigation().previous->trigger();
    // Previous moves back a page from 4 to 1.
    QCOMPARE(fileTable(window).displayOffset(), 1u);
    QCOMPARE(states(), QStringLiteral("11111"));
    fileTable(window).navigation().first->trigger();
    QCOMPARE(fileTable(window).displayOffset(), 0u);
    QCOMPARE(states(), QStringLiteral("00111"));

    // A selection that fits one page: no paging at all.
    window.document().query(textSearchProgram(QStringLiteral("f[01].txt"), true, false, 0, false));
    QCOMPARE(shown.selectionCount, 2u);
    // Only the fifth action stays on.
    QCOMPARE(states(), QStringLiteral("00001"));

    QVERIFY(QMetaObject::invokeMethod(&window, "slot_closeDbClicked"));
    // After the close everything is off again.
    QCOMPARE(states(), QStringLiteral("00000"));
    Max_bunch = savedBunch;
}

// Every copy of each command that needs a catalogue, and the tool bar's paging
// and fitting, is out of reach without one and back once one is loaded or
// indexed; the other commands stay within reach throughout.
void tst_CatalogueCommands::catalogueCommandsFollowTheCatalogue()
{
    ScriptedHost host;
    const QString file = writeCatalogueFile(path(QStringLiteral("disks.dir")), QStringLiteral("Disks"), 3);
    // Three empty files for the index step to find.
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        QFile indexed(path(QLatin1String(name)));
        QVERIFY(indexed.open(QIODevice::WriteOnly));
    }
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    FakeVolumes volumes;
    // The indexed volume has a label, so no label question comes.
    volumes.add(dir->path(), QStringLiteral("Indexed"));
    Indexing_drive[0] = dir->path();
    const quint32 savedBunch = Max_bunch;
    Max_bunch = 2; // pages of two records: each step's catalogue has several

    const auto load = [&] { window.openDatabasePath(file); };
    const auto index = [&] {
        QPointer<IndexWindow> indexing = window.openIndexWindow();
        indexing->slot_indexButtonClicked(0);
        delete indexing;
    };
    const auto close = [&] {
        host.answers.enqueue(DiscardAnswer); // an indexed catalogue was never saved
        // Goes through the menu-bar action, as the user would.
        actionNamed(window.menus().file, QStringLiteral("&Close"))->trigger();
        // Cleared afterwards, so an answer left unused after closing a loaded catalogue doesn't
        // reach a later step.
        host.answers.clear();
    };
    const struct
    {
        const char *name;
        std::function<void()> run;
        bool loaded;
    } steps[] = {{"at start", [] {}, false}, {"loaded", load, true},    {"closed", close, false},
                 {"indexed", index, true},   {"closed again", close, false}, {"loaded again", load, true}};
    for (const auto &step : steps) {
        step.run();
        // Confirms each step really loaded or emptied the catalogue before reachability is
        // checked.
        QCOMPARE(shown.fileRecordCount > 0, step.loaded);
        for (int i = 0; i < int(Command::Count); ++i) {
            // A command is expected within reach exactly when it needs no catalogue or one is
            // loaded.
            const bool available = step.loaded || !commandEntry(Command(i)).needsCatalogue;
            for (const QAction *copy : window.actionsOf(Command(i)))
                QVERIFY2(reachable(copy, window) == available,
                         qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(step.name), copy->text())));
        }
        // On the first page of several: forward and fitting only.
        const bool paging[] = {false, false, step.loaded, step.loaded, step.loaded};
        // With two records per page and more records than that in each catalogue, forward and
        // fitting are on while back is off.
        const std::array<QAction *, 5> navigation = fileTable(window).navigation().all();
        for (size_t i = 0; i < navigation.size(); ++i)
            QVERIFY2(reachable(navigation[i], window) == paging[i],
                     qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(step.name), navigation[i]->text())));
    }
    // Asked once: closing the indexed catalogue, never the loaded one.
    const auto asked = std::count_if(host.messages.cbegin(), host.messages.cend(),
                                     [](const ShownMessage &message) { return message.text == closeQuestion; });
    // Exactly one close question: loaded catalogues close unasked, the indexed one is asked once.
    QVERIFY2(asked == 1, qPrintable(messageList(host.messages)));
    Max_bunch = savedBunch;
}

void tst_CatalogueCommands::connectionTypes_data()
{
    QTest::addColumn<QString>("where"); // "menu bar", "tool bar menu", "file button"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("effect"); // "close database", "open dialog", "exit"
    QTest::addColumn<bool>("queued");

    // Menu-bar copies run at once.
    QTest::newRow("menu bar Open") << "menu bar" << "&Open" << "open dialog" << false;
    QTest::newRow("menu bar Close") << "menu bar" << "&Close" << "close database" << false;
    QTest::newRow("menu bar Exit") << "menu bar" << "E&xit" << "exit" << false;
    // The tool-bar menu's Open and Close are queued, while its Exit runs at once.
    QTest::newRow("tool bar Open database") << "tool bar menu" << "Open database" << "open dialog" << true;
    QTest::newRow("tool bar Close database") << "tool bar menu" << "Close database" << "close database" << true;
    QTest::newRow("tool bar Exit") << "tool bar menu" << "Exit" << "exit" << false;
    // The File button's main button opens the dialog, queued.
    QTest::newRow("File button") << "file button" << "" << "open dialog" << true;
}

void tst_CatalogueCommands::connectionTypes()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, effect);
    QFETCH(bool, queued);

    ScriptedHost host;
    StartedWindow window(catalogue);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Set to "Ready" so "No database loaded" can only come from the close command.
    stateLabel(window)->setText(QStringLiteral("Ready"));
    // Default driver; the open command's dialog is recorded in seen.
    DialogDriver driver;

    // Whether the command has run: each leaves its own trace.
    const auto ran = [&] {
        // Each effect leaves its own sign: the state label for close, visibility for exit, a
        // recorded dialog for open.
        if (effect == QLatin1String("close database"))
            return stateLabel(window)->text() == QLatin1String("No database loaded");
        if (effect == QLatin1String("exit"))
            return !window.isVisible();
        return !driver.seen.isEmpty();
    };

    if (where == QLatin1String("file button")) {
        window.menus().fileButton->mainButton()->click();
    } else {
        QMenu *menu = where == QLatin1String("menu bar") ? window.menus().file : window.menus().fileButton->menu();
        QAction *action = actionNamed(menu, text);
        QVERIFY(action);
        action->trigger();
    }
    // Right after the trigger, a direct command has already run and a queued one has not.
    QCOMPARE(ran(), !queued);
    // QTRY_VERIFY processes events until the queued command has run.
    QTRY_VERIFY(ran());
    QCOMPARE(driver.stuck, 0);
    if (effect == QLatin1String("open dialog"))
        QCOMPARE(driver.seen.first().title, QStringLiteral("Open database"));
}

QTEST_MAIN(tst_CatalogueCommands)
#include "tst_catalogueCommands.moc"
