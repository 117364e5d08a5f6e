// The recent-files and recent-directories lists: their order and pin rules,
// their stored form, and the menu rows that show them.

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "app/recentList.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "options/settingsDialog.h"
#include "privateSettings.h"
#include "recentFixtures.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "widgets/guiOptions.h"
#include "widgets/pinMenuItem.h"
#include "widgets/settingsStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Entries written as "path", or "*path" when pinned; loaded in that order.
RecentList makeList(const QStringList &entries, int maximum)
{
    // The cap given here limits every later load and add, so an entry list longer than maximum
    // comes back trimmed.
    RecentList list(maximum);
    for (const QString &entry : entries) {
        const bool pinned = entry.startsWith(QLatin1Char('*'));
        // The star is stripped before loading and passed as the pinned flag. load itself reorders:
        // pinned entries go ahead of the unpinned ones, and a repeated path is ignored, as
        // load_data shows.
        list.load(pinned ? entry.mid(1) : entry, pinned);
    }
    return list;
}

// Builds a catalogue with one volume holding one file and saves it at path. The returned string is
// what later tests add to the recent list and compare with the menu row text.
QString writeCatalogueFile(const QString &path, const QString &volume)
{
    using namespace catalogBuilder;
    start(16, 4, 2);
    beginVolume(volume);
    addFile(QStringLiteral("readme.txt"));
    endVolume();
    return saveAndClear(path);
}

// Expected tooltips of the pin label in a menu row: the first for a pinned entry, the second for
// an unpinned one.
const QString pinnedTip = QStringLiteral(
    "<html><head/><body><p>Locked to menu<br><br>Space toggles pin, Enter opens selection</p></body></html>");
const QString unpinnedTip = QStringLiteral("<html><head/><body><p>Will be removed if menu overflows<br><br>Space "
                                           "toggles pin, Enter opens selection</p></body></html>");

} // namespace

// Tests for RecentList order and pin rules, for the recent groups stored in settings, and for the
// menu and toolbar rows built from them. Most list checks go through entries(), whose form matches
// the star notation of the data tables.
class tst_RecentLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void add_data();
    void add();
    void togglePin_data();
    void togglePin();
    void load_data();
    void load();
    void setMaximum_data();
    void setMaximum();
    void outOfRange();

    void storedRoundTrip_data();
    void storedRoundTrip();
    void storedListRead_data();
    void storedListRead();

    void menuRowsFollowCounts();
    void menuRowKeys_data();
    void menuRowKeys();
    void trimmedListsAreStored();
};

void tst_RecentLists::initTestCase()
{
    // Stops the whole run before any test writes settings unless settingsArePrivate reports true.
    QVERIFY(settingsArePrivate());
    Q_INIT_RESOURCE(resources);
    // Without this, closing the last StartedWindow could make the application quit between test
    // functions.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_RecentLists::init()
{
    // Each test starts with no stored settings, so recent lists written by one test are not read
    // by the next.
    removeSettingsFile();
    catalogBuilder::resetWithSmallCapacities();
    setModified(catalogue, false);
}

void tst_RecentLists::cleanup()
{
    // Clears the shared catalogue and resets core options, because several tests assign globals
    // such as NrecentFiles.
    clearDatabase(catalogue);
    setModified(catalogue, false);
    setCoreOptionDefaults();
}

void tst_RecentLists::add_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");

    // Splits on spaces and drops empty parts, so "" gives an empty list. A leading star marks a
    // pinned entry.
    const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    QTest::newRow("empty list") << QStringList() << 4 << "/a" << list("/a");
    // The list is full at four, so adding /e puts it first and drops the last entry, /a.
    QTest::newRow("fifth of four drops the oldest") << list("/d /c /b /a") << 4 << "/e" << list("/e /d /c /b");
    // New unpinned paths go directly below the pinned block, not to index 0.
    QTest::newRow("new goes after the pinned") << list("*/p1 /u1 /u2") << 4 << "/n" << list("*/p1 /n /u1 /u2");
    QTest::newRow("new after the pinned, trimmed") << list("*/p1 /u1 /u2") << 3 << "/n" << list("*/p1 /n /u1");
    // A known unpinned path is not duplicated; it moves to the head of the unpinned part.
    QTest::newRow("known unpinned moves after the pinned") << list("*/p1 /u1 /u2") << 4 << "/u2"
                                                           << list("*/p1 /u2 /u1");
    // A known pinned path moves to the top of the pinned block and stays pinned.
    QTest::newRow("known pinned moves to the top") << list("*/p1 */p2 /u1") << 4 << "/p2" << list("*/p2 */p1 /u1");
    QTest::newRow("first entry again") << list("/a /b") << 4 << "/a" << list("/a /b");
    // When every slot is pinned and the list is full, a new path is not added at all.
    QTest::newRow("all pinned and full") << list("*/a */b") << 2 << "/c" << list("*/a */b");
    QTest::newRow("all pinned, room left") << list("*/a */b") << 3 << "/c" << list("*/a */b /c");
    // Pinned entries are never dropped to make room; the only unpinned entry, /c, gives way to /d.
    QTest::newRow("pinned full, unpinned dropped") << list("*/a */b /c") << 3 << "/d" << list("*/a */b /d");
    QTest::newRow("known in a full pinned list") << list("*/a */b") << 2 << "/b" << list("*/b */a");
    // Two names that differ in case are two files.
    QTest::newRow("other letter case") << list("/d/Disk.dir") << 4 << "/d/disk.dir" << list("/d/disk.dir /d/Disk.dir");
    QTest::newRow("brackets and dots") << list("/x/a(1)[2]+.dir /x/b.dir") << 4 << "/x/a(1)[2]+.dir"
                                       << list("/x/a(1)[2]+.dir /x/b.dir");
    // Paths are compared as literal strings, so "/x/a.*" matches neither /x/abc nor /x/a$ and is
    // added as new.
    QTest::newRow("pattern is no pattern") << list("/x/abc /x/a$") << 4 << "/x/a.*" << list("/x/a.* /x/abc /x/a$");
    QTest::newRow("backslashes and carets") << list("/x/^a\\b /x/c") << 4 << "/x/^a\\b" << list("/x/^a\\b /x/c");
    // With maximum 0 the list stays empty whatever is added.
    QTest::newRow("maximum 0") << QStringList() << 0 << "/a" << QStringList();
}

void tst_RecentLists::add()
{
    QFETCH(QStringList, before);
    QFETCH(int, maximum);
    QFETCH(QString, added);
    QFETCH(QStringList, after);

    RecentList list = makeList(before, maximum);
    QCOMPARE(entries(list), before);
    // A path counts as known in either its unpinned or its pinned form.
    const bool known = before.contains(added) || before.contains(QLatin1Char('*') + added);
    list.add(added);
    QCOMPARE(entries(list), after);
    // add never changes the cap, even when it drops or refuses an entry.
    QCOMPARE(list.maximum(), maximum);

    // Moving to the front finds exactly the known paths.
    RecentList again = makeList(before, maximum);
    // moveToFront reports true only for a path already in the list. For an unknown path the list
    // must stay exactly as loaded.
    QCOMPARE(again.moveToFront(added), known);
    if (!known)
        QCOMPARE(entries(again), before);
}

void tst_RecentLists::togglePin_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("after");

    // This split keeps empty parts, which is harmless because no row has doubled spaces.
    const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
    QTest::newRow("pin the first unpinned") << list("*/p1 /u1 /u2") << 1 << list("*/p1 */u1 /u2");
    // Pinning /u2 puts it at the end of the pinned block, below /p1, and /u1 stays first among the
    // unpinned.
    QTest::newRow("pin the last, pinned keep their order") << list("*/p1 /u1 /u2") << 2 << list("*/p1 */u2 /u1");
    // Unpinning /p1 moves it to the head of the unpinned part, below the remaining pinned /p2.
    QTest::newRow("unpin the first of two") << list("*/p1 */p2 /u1") << 0 << list("*/p2 /p1 /u1");
    QTest::newRow("unpin the only one") << list("*/p1 /u1") << 0 << list("/p1 /u1");
    QTest::newRow("pin the only one") << list("/a") << 0 << list("*/a");
    // Indexes outside 0..size-1, here 2 and -1, leave the list unchanged.
    QTest::newRow("index past the end") << list("*/p1 /u1") << 2 << list("*/p1 /u1");
    QTest::newRow("negative index") << list("*/p1 /u1") << -1 << list("*/p1 /u1");
}

void tst_RecentLists::togglePin()
{
    QFETCH(QStringList, before);
    QFETCH(int, index);
    QFETCH(QStringList, after);

    RecentList list = makeList(before, 10);
    list.togglePin(index);
    QCOMPARE(entries(list), after);
}

void tst_RecentLists::load_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QStringList>("after");

    const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
    QTest::newRow("in order") << list("/a /b /c") << 4 << list("/a /b /c");
    QTest::newRow("pinned after unpinned goes up") << list("/a /b */c") << 4 << list("*/c /a /b");
    QTest::newRow("pinned keep their order") << list("*/p1 /a */p2") << 4 << list("*/p1 */p2 /a");
    // The first form of a path wins: the later pinned /a is ignored, not merged.
    QTest::newRow("repeated path ignored") << list("/a */a /b") << 4 << list("/a /b");
    QTest::newRow("over the maximum") << list("/a /b /c") << 2 << list("/a /b");
    QTest::newRow("pinned over the maximum") << list("/a /b */c") << 2 << list("*/c /a");
}

void tst_RecentLists::load()
{
    QFETCH(QStringList, loaded);
    QFETCH(int, maximum);
    QFETCH(QStringList, after);

    QCOMPARE(entries(makeList(loaded, maximum)), after);
}

void tst_RecentLists::setMaximum_data()
{
    QTest::addColumn<int>("lowered");
    QTest::addColumn<QStringList>("after");

    const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    QTest::newRow("6 to 3") << 3 << list("*/p /a /b");
    QTest::newRow("6 to 1") << 1 << list("*/p");
    QTest::newRow("6 to 0") << 0 << QStringList();
    QTest::newRow("unchanged") << 6 << list("*/p /a /b /c /d /e");
}

void tst_RecentLists::setMaximum()
{
    QFETCH(int, lowered);
    QFETCH(QStringList, after);

    // Starts from six entries, one pinned, at a cap of six.
    RecentList list = makeList(QString::fromUtf8("*/p /a /b /c /d /e").split(QLatin1Char(' ')), 6);
    list.setMaximum(lowered);
    QCOMPARE(entries(list), after);
    QCOMPARE(list.maximum(), lowered);
    // Raising it again brings nothing back; new paths fill the room.
    list.setMaximum(6);
    QCOMPARE(entries(list), after);
    list.add(QStringLiteral("/new"));
    QCOMPARE(list.size(), std::min(after.size() + 1, 6));
    // /new lands below the pinned entry if one is left. In the "6 to 0" row the list is empty,
    // isPinned(0) is false, and /new is at index 0.
    QCOMPARE(list.at(list.isPinned(0) ? 1 : 0), QStringLiteral("/new"));
}

void tst_RecentLists::outOfRange()
{
    const RecentList list = makeList({QStringLiteral("*/p"), QStringLiteral("/a")}, 4);
    // Out-of-range reads return an empty string and false rather than failing.
    QCOMPARE(list.at(2), QString());
    QCOMPARE(list.at(-1), QString());
    QVERIFY(!list.isPinned(2));
    QVERIFY(!list.isPinned(-1));
    QVERIFY(list.isPinned(0));
    QCOMPARE(RecentList(10).size(), 0);
    QCOMPARE(RecentList(10).maximum(), 10);
}

void tst_RecentLists::storedRoundTrip_data()
{
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("dirCount");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dirs");

    // Fewer entries than slots: the unused slots are still written as keys.
    QTest::newRow("two of four") << 4 << 4 << QStringList{QStringLiteral("/d/b.dir"), QStringLiteral("/d/a.dir")}
                                 << QStringList{QStringLiteral("/d")};
    QTest::newRow("full, with pins") << 3 << 2
                                     << QStringList{QStringLiteral("*/d/p.dir"), QStringLiteral("/d/b.dir"),
                                                    QStringLiteral("/d/a.dir")}
                                     << QStringList{QStringLiteral("*/e"), QStringLiteral("*/d")};
    // Even empty lists write a key pair for every slot.
    QTest::newRow("empty lists") << 4 << 4 << QStringList() << QStringList();
    // Brackets, equals, semicolon, comma, backslash, accented letters and "%1" must all come back
    // unchanged from the stored form.
    QTest::newRow("odd characters")
        << 2 << 1 << QStringList{QStringLiteral("/d/[x]=y;z.dir"), QStringLiteral("/d/\u00e9t\u00e9 \\ %1.dir")}
        << QStringList{QStringLiteral("/d/a,b")};
}

void tst_RecentLists::storedRoundTrip()
{
    QFETCH(int, fileCount);
    QFETCH(int, dirCount);
    QFETCH(QStringList, files);
    QFETCH(QStringList, dirs);

    // storeRecentLists and loadRecentLists use these globals as the slot counts.
    NrecentFiles = fileCount;
    NrecentDirs = dirCount;
    {
        // Left over from a longer list: the group is written afresh.
        ScopedSettings recent(SettingsScope::Recent);
        // These keys must be gone after storing, since the key set is compared exactly below.
        recent.setValue(QStringLiteral("recent_files[9]"), QStringLiteral("/old.dir"));
        recent.setValue(QStringLiteral("stray"), 1);
    }
    // Writes a value key and a pinned key per slot, from 0 to count-1, in list order.
    storeRecentLists(makeList(files, fileCount), makeList(dirs, dirCount));

    ScopedSettings recent(SettingsScope::Recent);
    QStringList expectedKeys;
    for (int i = 0; i < fileCount; ++i)
        expectedKeys << QStringLiteral("recent_files[%1]").arg(i) << QStringLiteral("recent_files_pinned[%1]").arg(i);
    for (int i = 0; i < dirCount; ++i)
        expectedKeys << QStringLiteral("recent_dirs[%1]").arg(i) << QStringLiteral("recent_dirs_pinned[%1]").arg(i);
    QStringList keys = recent.childKeys();
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
    for (int i = 0; i < fileCount; ++i) {
        // value(i) gives an empty string past the end, so empty slots are expected as an empty
        // path, unpinned.
        const QString entry = files.value(i);
        QCOMPARE(recent.value(QStringLiteral("recent_files[%1]").arg(i)).toString(),
                 entry.startsWith(QLatin1Char('*')) ? entry.mid(1) : entry);
        QCOMPARE(recent.value(QStringLiteral("recent_files_pinned[%1]").arg(i)).toBool(),
                 entry.startsWith(QLatin1Char('*')));
    }

    // The cap of 10 is a placeholder; loadRecentLists must replace it with the stored counts, as
    // checked below.
    RecentList readFiles(10);
    RecentList readDirs(10);
    loadRecentLists(readFiles, readDirs);
    QCOMPARE(entries(readFiles), files);
    QCOMPARE(entries(readDirs), dirs);
    QCOMPARE(readFiles.maximum(), fileCount);
    QCOMPARE(readDirs.maximum(), dirCount);
}

void tst_RecentLists::storedListRead_data()
{
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<QStringList>("stored"); // index i holds key i; "-" = key absent
    QTest::addColumn<QStringList>("read");

    const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    // Stored order /a then pinned /b reads back with /b raised above /a.
    QTest::newRow("pinned after unpinned") << 4 << list("/a */b") << list("*/b /a");
    // Only NrecentFiles slots are read; keys 2 and 3 are ignored.
    QTest::newRow("more stored than shown") << 2 << list("/a /b /c /d") << list("/a /b");
    // With key 0 absent nothing is read, although keys 1 and 2 exist.
    QTest::newRow("no first key") << 4 << list("- /b /c") << QStringList();
    QTest::newRow("repeated path") << 4 << list("/a /a /b") << list("/a /b");
    // Paths differing only in letter case are both kept.
    QTest::newRow("names differing in case") << 4 << list("/A /a") << list("/A /a");
}

void tst_RecentLists::storedListRead()
{
    QFETCH(int, fileCount);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, read);

    NrecentFiles = fileCount;
    {
        ScopedSettings recent(SettingsScope::Recent);
        for (int i = 0; i < stored.size(); ++i) {
            const QString entry = stored[i];
            // A "-" writes neither key for that index, leaving a gap.
            if (entry == QLatin1String("-"))
                continue;
            const bool pinned = entry.startsWith(QLatin1Char('*'));
            recent.setValue(QStringLiteral("recent_files[%1]").arg(i), pinned ? entry.mid(1) : entry);
            recent.setValue(QStringLiteral("recent_files_pinned[%1]").arg(i), pinned);
        }
    }
    RecentList files(10);
    RecentList dirs(10);
    loadRecentLists(files, dirs);
    QCOMPARE(entries(files), read);
    // No directory keys were written, so the directory list reads empty.
    QCOMPARE(dirs.size(), 0);
}

void tst_RecentLists::menuRowsFollowCounts()
{
    ScriptedHost host;
    NrecentFiles = 6;
    {
        ScopedSettings options(SettingsScope::Options);
        // The Options group holds the same count of 6 as the global.
        options.setValue(QStringLiteral("NrecentFiles"), 6);
        ScopedSettings recent(SettingsScope::Recent);
        for (int i = 0; i < 6; ++i)
            recent.setValue(QStringLiteral("recent_files[%1]").arg(i), QStringLiteral("/d/%1.dir").arg(i));
        // Only slot 4 is pinned, so the window shows /d/4.dir first, as the expected list below
        // has it.
        recent.setValue(QStringLiteral("recent_files_pinned[4]"), true);
    }
    StartedWindow window(catalogue);
    const QStringList all{QStringLiteral("*/d/4.dir"), QStringLiteral("/d/0.dir"), QStringLiteral("/d/1.dir"),
                          QStringLiteral("/d/2.dir"), QStringLiteral("/d/3.dir"), QStringLiteral("/d/5.dir")};
    // The File menu and its toolbar copy must show the same rows.
    for (auto which : {RecentMenus::FilesMenu, RecentMenus::FilesToolBar}) {
        QCOMPARE(window.recentMenus().rows(which).size(), 6);
        QCOMPARE(shownRows(window, which), all);
    }
    // Directory menus have their own count and nothing to show yet.
    for (auto which : {RecentMenus::OpenDirMenu, RecentMenus::OpenDirToolBar, RecentMenus::SaveDirMenu,
                       RecentMenus::SaveDirToolBar}) {
        // Directory menus get NrecentDirs rows, none of them showing a path.
        QCOMPARE(window.recentMenus().rows(which).size(), NrecentDirs);
        QCOMPARE(shownRows(window, which), QStringList());
    }

    // Lowering the count drops entries and hides rows; raising it shows nothing more.
    NrecentFiles = 3;
    window.recentMenus().files().setMaximum(3);
    window.recentMenus().rebuild();
    for (auto which : {RecentMenus::FilesMenu, RecentMenus::FilesToolBar})
        QCOMPARE(shownRows(window, which), all.mid(0, 3));
    NrecentFiles = 6;
    window.recentMenus().files().setMaximum(6);
    window.recentMenus().rebuild();
    for (auto which : {RecentMenus::FilesMenu, RecentMenus::FilesToolBar}) {
        QCOMPARE(window.recentMenus().rows(which).size(), 6);
        // The row count returns to 6 but only the three kept entries are shown.
        QCOMPARE(shownRows(window, which), all.mid(0, 3));
    }
    window.recentMenus().files().add(QStringLiteral("/d/new.dir"));
    window.recentMenus().rebuild();
    QCOMPARE(shownRows(window, RecentMenus::FilesToolBar),
             (QStringList{all[0], QStringLiteral("/d/new.dir"), all[1], all[2]}));

    // Paths are shown as they are, never as markup.
    window.recentMenus().files().add(QStringLiteral("/tmp/<b>x</b>.dir"));
    window.recentMenus().rebuild();
    // The first QLabel in the row container holds the path text.
    const QLabel *label = window.recentMenus().rows(RecentMenus::FilesMenu)[1]->container()->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("/tmp/<b>x</b>.dir"));
    // Plain-text format keeps the angle brackets from being rendered as bold markup.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void tst_RecentLists::menuRowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pins");
    QTest::addColumn<bool>("opens");

    // Only an unmodified Space pins, and only Return or keypad Enter opens. Any modifier other
    // than the keypad one makes the key do nothing.
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << false;
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("shift+space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("ctrl+space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("alt+return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false << false;
    QTest::newRow("other key") << int(Qt::Key_A) << int(Qt::NoModifier) << false << false;
}

void tst_RecentLists::menuRowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pins);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedHost host;
    const QString older = writeCatalogueFile(dir.filePath(QStringLiteral("older.dir")), QStringLiteral("Older"));
    const QString newer = writeCatalogueFile(dir.filePath(QStringLiteral("newer.dir")), QStringLiteral("Newer"));
    // Messages from writing the two files are cleared, so the check at the end sees only those
    // from the window.
    host.messages.clear();
    StartedWindow window(catalogue);
    const Catalogue &shown = window.document().catalogue();
    window.recentMenus().files().add(older);
    // Adding newer last puts it first, so row 1 holds older.
    window.recentMenus().files().add(newer);
    window.recentMenus().rebuild();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu *menu = window.menus().file;
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());

    PinMenuItem *row = window.recentMenus().rows(RecentMenus::FilesMenu)[1];
    QCOMPARE(row->text(), older);
    // The second QLabel in the row is the pin label. value(1) gives null if the row has fewer
    // labels, and the QVERIFY catches that.
    const QLabel *pin = row->container()->findChildren<QLabel *>().value(1);
    QVERIFY(pin);
    QCOMPARE(pin->toolTip(), unpinnedTip);
    // The key goes straight to the row container, not to the menu, so the row's own key handling
    // decides the outcome.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(row->container(), &press);

    // Opening an entry closes the menu; pinning or ignoring a key leaves it open.
    QCOMPARE(menu->isVisible(), !opens);
    QCOMPARE(window.document().name(), opens ? older : QString());
    if (pins) {
        // The pinned entry moves up, in both copies of the menu.
        const QStringList moved{QLatin1Char('*') + older, newer};
        QCOMPARE(entries(window.recentMenus().files()), moved);
        QCOMPARE(shownRows(window, RecentMenus::FilesMenu), moved);
        QCOMPARE(shownRows(window, RecentMenus::FilesToolBar), moved);
        const QWidget *topRow = window.recentMenus().rows(RecentMenus::FilesMenu)[0]->container();
        const QLabel *topPin = topRow->findChildren<QLabel *>().value(1);
        QCOMPARE(topPin->toolTip(), pinnedTip);
    } else if (opens) {
        // Opening older moves it to the front of the list.
        QCOMPARE(entries(window.recentMenus().files()), (QStringList{older, newer}));
        // Checks that the catalogue loaded from older.dir is the one now shown.
        QCOMPARE(shown.volumeRecords[0].name, QStringLiteral("Older"));
    } else {
        // An ignored key leaves the order and the unpinned tooltip as they were.
        QCOMPARE(entries(window.recentMenus().files()), (QStringList{newer, older}));
        QCOMPARE(shownRows(window, RecentMenus::FilesMenu), (QStringList{newer, older}));
        QCOMPARE(pin->toolTip(), unpinnedTip);
    }
    // What the menu changed is stored at once, not only by Exit.
    RecentList storedFiles(10);
    RecentList storedDirs(10);
    loadRecentLists(storedFiles, storedDirs);
    // init removed the settings file, so nothing is stored unless pinning or opening wrote the
    // list.
    QCOMPARE(entries(storedFiles), pins || opens ? entries(window.recentMenus().files()) : QStringList());
    QVERIFY2(host.messages.isEmpty(), qPrintable(messageList(host.messages)));
    menu->hide();
}

void tst_RecentLists::trimmedListsAreStored()
{
    ScriptedHost host;
    StartedWindow window(catalogue);
    // Adding a, b, c in turn leaves c first and a last.
    for (const char *file : {"/d/a.dir", "/d/b.dir", "/d/c.dir"})
        window.recentMenus().files().add(QString::fromLatin1(file));
    window.recentMenus().rebuild();
    settingsDialog *settings = window.openSettings();
    NrecentFiles = 2;
    // Lowering the count and emitting the trim signal must trim the list, rebuild the rows and
    // store the result, keeping c and b.
    emit settings->signal_trimRecentLists();

    const QStringList kept{QStringLiteral("/d/c.dir"), QStringLiteral("/d/b.dir")};
    QCOMPARE(entries(window.recentMenus().files()), kept);
    QCOMPARE(shownRows(window, RecentMenus::FilesMenu), kept);
    RecentList storedFiles(10);
    RecentList storedDirs(10);
    loadRecentLists(storedFiles, storedDirs);
    QCOMPARE(entries(storedFiles), kept);
    settings->close();
}

// QTEST_MAIN creates the QApplication that the window and menu tests need before running the test
// slots.
QTEST_MAIN(tst_RecentLists)
#include "tst_recentLists.moc"
