// Index-time filters: what a disk indexed through the indexing window holds
// under each list and switch, the filter window, and the stored lists.

#include "catalog/text/pluralForms.h"
#include "document/catalogueDocument.h"
#include "catalog/store/programCatalogue.h"
#include "indexingWindows/indexTimeFilter.h"
#include "fakeVolumes.h"
#include "indexingFixture.h"
#include "indexing/indexTimeFilterRules.h"
#include "indexingWindows/indexTimeFilters.h"
#include "indexingWindows/indexWindow.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "ui_indexTimeFilter.h"
#include "ui_indexWindow.h"
#include "widgets/guiOptions.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The switches and lists of one case; the master switch is the indexing window's check box.
struct FilterSetup : IndexTimeFilterLists
{
    // Indexes one shared temporary tree through IndexWindow under each FilterSetup and checks the
    // stored files and directories and the skip counts that are logged. Other tests cover
    // IndexTimeFilterRules on its own, the saving and loading of the lists, and the
    // IndexTimeFilter window's boxes, tool tips, sorting, accept, cancel and browse buttons.
    // initTestCase builds the tree once. Before each test, init resets indexing, closes the
    // document and turns the global IndexTimeFiltering off. This field is the indexing window's
    // master switch, copied into IndexTimeFiltering by filtersOnADisk.
    bool filtering = true;
};

// The file exclude switch is always on. The include switch defaults to on, so the include list
// takes part unless `includeOn` is false.
FilterSetup fileFilter(const QStringList &exclude, const QStringList &include = {}, bool includeOn = true)
{
    FilterSetup setup;
    setup.fileExclude = true;
    setup.fileInclude = includeOn;
    setup.excludeFiles = exclude;
    setup.includeFiles = include;
    return setup;
}

// The include switch is on only when an include list is given.
FilterSetup dirFilter(const QStringList &exclude, const QStringList &include = {})
{
    FilterSetup setup;
    setup.dirExclude = true;
    setup.dirInclude = !include.isEmpty();
    setup.excludeDirs = exclude;
    setup.includeDirs = include;
    return setup;
}

// /PhotosOld shares the /Photos prefix, and /docs/Temp differs from /temp only in case. Both are
// used to check that include prefixes and exclude patterns are matched as the rows expect.
const QStringList treeDirs{
    QStringLiteral("/Photos"),    QStringLiteral("/Photos/2020"), QStringLiteral("/Photos/2020/Raw"),
    QStringLiteral("/PhotosOld"), QStringLiteral("/docs"),        QStringLiteral("/docs/Temp"),
    QStringLiteral("/temp")};
// Twelve files, one of them with a backslash inside its name.
const QStringList treeFiles{QStringLiteral("/a.jpg"),
                            QStringLiteral("/b.JPG"),
                            QStringLiteral("/c.txt"),
                            QStringLiteral("/back\\slash.txt"),
                            QStringLiteral("/Photos/x.jpg"),
                            QStringLiteral("/Photos/y.txt"),
                            QStringLiteral("/Photos/2020/z.jpg"),
                            QStringLiteral("/Photos/2020/Raw/r.raw"),
                            QStringLiteral("/PhotosOld/o.jpg"),
                            QStringLiteral("/temp/t.txt"),
                            QStringLiteral("/docs/d.txt"),
                            QStringLiteral("/docs/Temp/u.txt")};
// Dot-named entries, indexed only when Index_hidden is set.
const QStringList hiddenDirs{QStringLiteral("/.cache")};
const QStringList hiddenFiles{QStringLiteral("/.hid.jpg"), QStringLiteral("/.cache/k.jpg")};

// Removes every occurrence of each entry. The list is taken by value, so the caller's list is left
// as it was.
QStringList without(QStringList list, const QStringList &gone)
{
    for (const QString &entry : gone)
        list.removeAll(entry);
    return list;
}

// Directories first, then one-byte files. A failed QVERIFY returns from makeTree only, but still
// marks the test as failed.
void makeTree(const QString &root)
{
    for (const QStringList *dirs : {&treeDirs, &hiddenDirs})
        for (const QString &dir : *dirs)
            QVERIFY(QDir().mkpath(root + dir));
    for (const QStringList *files : {&treeFiles, &hiddenFiles})
        for (const QString &path : *files)
            writeFile(root + path, 1);
}

// The count line in the form its number takes: one thing is singular.
QString countLine(quint32 count, const char *one, const char *many)
{
    // Only a count of exactly 1 takes the singular, so 0 reads "0 files were skipped".
    return QString::fromLatin1(count == 1 ? one : many).arg(count);
}

// The four count lines in the order the indexing window logs them: files skipped, files kept by an
// include, directories skipped, directories kept by an include.
QStringList countLines(quint32 filesSkipped, quint32 filesKept, quint32 dirsSkipped, quint32 dirsKept)
{
    return {countLine(filesSkipped, "%1 file was skipped by index-time editing",
                      "%1 files were skipped by index-time editing"),
            countLine(filesKept, "%1 file would have been skipped if not explicitly included",
                      "%1 files would have been skipped if not explicitly included"),
            countLine(dirsSkipped, "%1 directory (and contents) was skipped by index-time editing",
                      "%1 directories (and contents) were skipped by index-time editing"),
            countLine(dirsKept, "%1 directory would have been skipped if not explicitly included",
                      "%1 directories would have been skipped if not explicitly included")};
}

// Splits on '\n'. An empty box gives a list with one empty string.
QStringList linesOf(const QPlainTextEdit *box)
{
    return box->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// Lets FilterSetup be used as a test data column.
Q_DECLARE_METATYPE(FilterSetup)

class IndexTimeFiltersTest : public QObject
{
    Q_OBJECT

    // Off, as at every start: closing a window selects placeholders too.
    FollowedSwitch placeholders;
    // Shared by every test. `shown` is declared after it, so the reference is bound to a document
    // that already exists.
    CatalogueDocument document;
    const Catalogue &shown = document.catalogue();

    QTemporaryDir disk;

private slots:
    void initTestCase()
    {
        // Checked before any test here writes settings.
        QVERIFY(settingsArePrivate());
        QVERIFY(installPluralForms());
        QVERIFY(disk.isValid());
        makeTree(disk.path());
    }

    void init()
    {
        resetIndexing();
        document.close();
        IndexTimeFiltering = false;
    }

    void filtersOnADisk_data()
    {
        QTest::addColumn<FilterSetup>("setup");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QList<quint32>>("counts");

        const QStringList txt{QStringLiteral("/c.txt"),        QStringLiteral("/back\\slash.txt"),
                              QStringLiteral("/Photos/y.txt"), QStringLiteral("/temp/t.txt"),
                              QStringLiteral("/docs/d.txt"),   QStringLiteral("/docs/Temp/u.txt")};
        const QStringList jpg{QStringLiteral("/a.jpg"), QStringLiteral("/b.JPG"), QStringLiteral("/Photos/x.jpg"),
                              QStringLiteral("/Photos/2020/z.jpg"), QStringLiteral("/PhotosOld/o.jpg")};
        const QStringList photos{QStringLiteral("/Photos"), QStringLiteral("/Photos/2020"),
                                 QStringLiteral("/Photos/2020/Raw")};
        const QStringList photoFiles{QStringLiteral("/Photos/x.jpg"), QStringLiteral("/Photos/y.txt"),
                                     QStringLiteral("/Photos/2020/z.jpg"), QStringLiteral("/Photos/2020/Raw/r.raw")};
        const QStringList none;
        FilterSetup off = fileFilter({QStringLiteral("*")});
        off.filtering = false;
        FilterSetup excludeSwitchOff = fileFilter({QStringLiteral("*")});
        excludeSwitchOff.fileExclude = false;
        FilterSetup dirSwitchOff = dirFilter({QStringLiteral("*")});
        dirSwitchOff.dirExclude = false;

        QTest::newRow("filtering off") << off << false << treeFiles << treeDirs << QList<quint32>{};
        // Six .txt files skipped and no directories touched.
        QTest::newRow("file exclude") << fileFilter({QStringLiteral("*.txt")}) << false << without(treeFiles, txt)
                                      << treeDirs << QList<quint32>{6, 0, 0, 0};
        // With the exclude switch off, nothing is skipped, but the four count lines are still
        // logged, all at zero.
        QTest::newRow("file exclude switch off")
            << excludeSwitchOff << false << treeFiles << treeDirs << QList<quint32>{0, 0, 0, 0};
        // Exclude all, include *.jpg: 7 of 12 files skipped. The 5 that were kept by the include,
        // b.JPG among them, are counted as kept.
        QTest::newRow("include over exclude") << fileFilter({QStringLiteral("*")}, {QStringLiteral("*.jpg")}) << false
                                              << jpg << treeDirs << QList<quint32>{7, 5, 0, 0};
        // With the include switch off, the include list is ignored and all 12 files are skipped.
        QTest::newRow("include switch off") << fileFilter({QStringLiteral("*")}, {QStringLiteral("*.jpg")}, false)
                                            << false << none << treeDirs << QList<quint32>{12, 0, 0, 0};
        // A .jpg that no exclude matches is not counted as kept by the include.
        QTest::newRow("include without an exclude match")
            << fileFilter({QStringLiteral("*.txt")}, {QStringLiteral("*.jpg")}) << false << without(treeFiles, txt)
            << treeDirs << QList<quint32>{6, 0, 0, 0};
        // The backslash is taken literally, not as an escape, and the upper-case part still
        // matches.
        QTest::newRow("backslash in a file name")
            << fileFilter({QStringLiteral("BACK\\slash.txt")}) << false
            << without(treeFiles, {QStringLiteral("/back\\slash.txt")}) << treeDirs << QList<quint32>{1, 0, 0, 0};
        // "?.jpg" matches all five one-letter .jpg names, and "[xy].*" adds y.txt. x.jpg matches
        // both patterns but is counted once, giving 6.
        QTest::newRow("one character and sets")
            << fileFilter({QStringLiteral("?.jpg"), QStringLiteral("[xy].*")}) << false
            << without(treeFiles, jpg + QStringList{QStringLiteral("/Photos/y.txt")}) << treeDirs
            << QList<quint32>{6, 0, 0, 0};
        // A pattern that can't be parsed matches nothing.
        QTest::newRow("invalid pattern") << fileFilter({QStringLiteral("[abc")}) << false << treeFiles << treeDirs
                                         << QList<quint32>{0, 0, 0, 0};
        // The exclude matches /temp and /docs/Temp, and both go with their files.
        QTest::newRow("directory exclude at any depth, any case")
            << dirFilter({QStringLiteral("*/temp/")}) << false
            << without(treeFiles, {QStringLiteral("/temp/t.txt"), QStringLiteral("/docs/Temp/u.txt")})
            << without(treeDirs, {QStringLiteral("/temp"), QStringLiteral("/docs/Temp")}) << QList<quint32>{0, 0, 2, 0};
        QTest::newRow("directory switch off")
            << dirSwitchOff << false << treeFiles << treeDirs << QList<quint32>{0, 0, 0, 0};
        // Exclude all, include /Photos/: /PhotosOld, /docs and /temp are skipped, and the three
        // Photos directories are kept. The root's own files are not stored either.
        QTest::newRow("directory include over exclude")
            << dirFilter({QStringLiteral("*")}, {QStringLiteral("/Photos/")}) << false << photoFiles << photos
            << QList<quint32>{0, 0, 3, 3};
        // /photos/2020/ covers /Photos/2020/Raw despite the case, so Raw is kept and counted as
        // kept.
        QTest::newRow("directory include prefix ignores case")
            << dirFilter({QStringLiteral("*/raw/")}, {QStringLiteral("/photos/2020/")}) << false << treeFiles
            << treeDirs << QList<quint32>{0, 0, 0, 1};
        QTest::newRow("directory exclude without include")
            << dirFilter({QStringLiteral("*/raw/")}) << false
            << without(treeFiles, {QStringLiteral("/Photos/2020/Raw/r.raw")})
            << without(treeDirs, {QStringLiteral("/Photos/2020/Raw")}) << QList<quint32>{0, 0, 1, 0};
        // Excluded folders on the way to an included one are walked, their own files left out.
        QTest::newRow("ancestor of an included directory")
            << dirFilter({QStringLiteral("*")}, {QStringLiteral("/Photos/2020/")}) << false
            << QStringList{QStringLiteral("/Photos/2020/z.jpg"), QStringLiteral("/Photos/2020/Raw/r.raw")} << photos
            << QList<quint32>{0, 0, 3, 3};
        // /Photos/2020 is walked to reach Raw, so it stays in the directory list, but its own file
        // is left out.
        QTest::newRow("ancestor the excludes leave alone")
            << dirFilter({QStringLiteral("*/2020/")}, {QStringLiteral("/Photos/2020/Raw/")}) << false
            << without(treeFiles, {QStringLiteral("/Photos/2020/z.jpg")}) << treeDirs << QList<quint32>{0, 0, 0, 1};
        // "/Photo*" is taken literally and matches nothing. All four top-level directories are
        // skipped, and nothing is stored.
        QTest::newRow("include entries are no wildcards")
            << dirFilter({QStringLiteral("*")}, {QStringLiteral("/Photo*")}) << false << none << none
            << QList<quint32>{0, 0, 4, 0};
        // With hidden entries, .hid.jpg and .cache/k.jpg add two to the 5 skipped.
        QTest::newRow("hidden entries indexed")
            << fileFilter({QStringLiteral("*.jpg")}) << true << without(treeFiles, jpg) << sorted(treeDirs + hiddenDirs)
            << QList<quint32>{7, 0, 0, 0};
        QTest::newRow("hidden entries not seen") << fileFilter({QStringLiteral("*.jpg")}) << false
                                                 << without(treeFiles, jpg) << treeDirs << QList<quint32>{5, 0, 0, 0};
    }

    void filtersOnADisk()
    {
        QFETCH(FilterSetup, setup);
        QFETCH(bool, hidden);
        QFETCH(QStringList, files);
        QFETCH(QStringList, dirs);
        QFETCH(QList<quint32>, counts);
        ScriptedHost host; // the warning of filters that exclude nothing: go ahead
        FakeVolumes volumes;
        volumes.add(disk.path(), QStringLiteral("Filtered"));
        // Drive slot 0 is the tree's root. The indexing window reads it along with the two globals
        // set next.
        Indexing_drive[0] = QDir::cleanPath(disk.path());
        IndexTimeFiltering = setup.filtering;
        Index_hidden = hidden;
        // The setup is passed as the window's filter lists.
        IndexWindow window(document, nullptr, placeholders, setup);
        QSignalSpy logged(&window, &IndexWindow::signal_logMessage);
        // Indexes drive slot 0 directly, without a click.
        window.slot_indexButtonClicked(0);

        QCOMPARE(shown.volumeCount, 1u);
        QCOMPARE(sorted(storedFiles(shown)), sorted(files));
        QCOMPARE(sorted(storedDirs(shown)), sorted(dirs));
        QStringList countsLogged;
        // Keeps only the four count lines from everything the window logged.
        for (const QList<QVariant> &line : logged) {
            const QString text = line[0].toString();
            if (text.contains(QLatin1String("index-time editing")) ||
                text.contains(QLatin1String("explicitly included")))
                countsLogged << text;
        }
        // An empty counts row means no count line may be logged, as when filtering is off.
        QCOMPARE(countsLogged,
                 counts.isEmpty() ? QStringList() : countLines(counts[0], counts[1], counts[2], counts[3]));
    }

    // The filter window may change the lists while a disk is walked.
    void rulesKeepTheListsTheyStartedWith()
    {
        IndexTimeFilterLists lists = fileFilter({QStringLiteral("*.txt")});
        // The rules work from the lists as they were at construction. The changes made afterwards
        // have no effect: a.TXT is still skipped, and a.jpg is still kept.
        IndexTimeFilterRules rules(true, lists);
        lists.excludeFiles = QStringList{QStringLiteral("*.jpg")};
        lists.fileExclude = false;
        QVERIFY(rules.indexTimeFileFilter(QStringLiteral("a.TXT")));
        QVERIFY(!rules.indexTimeFileFilter(QStringLiteral("a.jpg")));
        QCOMPARE(rules.filesSkipped, 1u);
    }

    void listsStoredAndReloaded()
    {
        FilterSetup setup =
            fileFilter({QStringLiteral("*.o"), QStringLiteral("back\\slash")}, {QStringLiteral("keep.o")});
        // The directory include switch stays off even with an include list. The switch comes back
        // false, while the list is still stored.
        setup.dirExclude = true;
        setup.excludeDirs = QStringList{QStringLiteral("*/build/"), QStringLiteral("/tmp/")};
        setup.includeDirs = QStringList{QStringLiteral("/tmp/keep/")};
        saveIndexTimeFilterSettings(setup);
        IndexTimeFilterLists loaded = loadIndexTimeFilterSettings();
        QCOMPARE(loaded.fileExclude, true);
        QCOMPARE(loaded.fileInclude, true);
        QCOMPARE(loaded.dirExclude, true);
        QCOMPARE(loaded.dirInclude, false);
        QCOMPARE(loaded.excludeFiles, setup.excludeFiles);
        QCOMPARE(loaded.includeFiles, setup.includeFiles);
        QCOMPARE(loaded.excludeDirs, setup.excludeDirs);
        QCOMPARE(loaded.includeDirs, setup.includeDirs);

        // Shorter lists leave no old entries behind; a single empty entry is no list.
        loaded.excludeFiles = QStringList{QStringLiteral("*.a")};
        // A list holding a single empty entry is saved with a count of 0.
        loaded.includeFiles = QStringList{QString()};
        loaded.excludeDirs.clear();
        saveIndexTimeFilterSettings(loaded);
        // Reads the raw keys: a count for each list plus entries named as "List[i]".
        ScopedSettings stored(SettingsScope::IndexTimeFilters);
        QCOMPARE(stored.value(QStringLiteral("ExcludeFileListCount")).toInt(), 1);
        QVERIFY(!stored.contains(QStringLiteral("ExcludeFileList[1]")));
        QCOMPARE(stored.value(QStringLiteral("IncludeFileListCount")).toInt(), 0);
        QVERIFY(!stored.contains(QStringLiteral("IncludeFileList[0]")));
        QCOMPARE(stored.value(QStringLiteral("ExcludeDirListCount")).toInt(), 0);
        QVERIFY(!stored.contains(QStringLiteral("ExcludeDirList[0]")));
        QVERIFY(!stored.contains(QStringLiteral("ExcludeDirList[1]")));
        // The directory include list was not changed, so its entry is still stored.
        QCOMPARE(stored.value(QStringLiteral("IncludeDirList[0]")).toString(), QStringLiteral("/tmp/keep/"));
    }

    void windowShowsTheLists()
    {
        FilterSetup setup = fileFilter({QStringLiteral("*.o")}, {QStringLiteral("keep.o")}, false);
        setup.dirInclude = true;
        setup.excludeDirs = QStringList{QStringLiteral("/tmp/")};
        setup.includeDirs = QStringList{QStringLiteral("/tmp/keep/"), QStringLiteral("/var/")};
        // The directory exclude list is filled, but its switch is off, because fileFilter never
        // sets it.
        IndexTimeFilter window(nullptr, QStringLiteral("/"), setup);
        window.show();
        Ui::IndexTimeFilter *form = window.form();
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestrava Index-time Filtering Options"));
        QVERIFY(form->checkBox_exclude_file->isChecked());
        QVERIFY(!form->checkBox_include_file->isChecked());
        QVERIFY(!form->checkBox_exclude_dir->isChecked());
        QVERIFY(form->checkBox_include_dir->isChecked());
        QCOMPARE(form->plainTextEdit_file_exclude->toPlainText(), QStringLiteral("*.o"));
        QCOMPARE(form->plainTextEdit_file_include->toPlainText(), QStringLiteral("keep.o"));
        // Directory boxes show native separators. File boxes show patterns exactly as given.
        QCOMPARE(form->plainTextEdit_dir_exclude->toPlainText(), QDir::toNativeSeparators(QStringLiteral("/tmp/")));
        QCOMPARE(linesOf(form->plainTextEdit_dir_include),
                 (QStringList{QDir::toNativeSeparators(QStringLiteral("/tmp/keep/")),
                              QDir::toNativeSeparators(QStringLiteral("/var/"))}));
        QCOMPARE(form->plainTextEdit_file_exclude->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(window.focusWidget(), form->plainTextEdit_file_exclude);
        QVERIFY(!window.isModal());
    }

    // The tool tips in the window's own words; paths are written with "/" here.
    void toolTipsInTheWindowsWords_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("toolTip");
        // Each row is named after the widget's object name, and the expected text is wrapped in
        // the same html frame.
        const auto row = [](const char *widget, const QString &body) {
            QTest::newRow(widget) << QString::fromLatin1(widget)
                                  << QStringLiteral("<html><head/><body>%1</body></html>").arg(body);
        };
        // The text shared by both directory tool tips, appended after each one's own part.
        const QString directoryUse = QStringLiteral(
            "<p>Directory filters are <span style=\" font-weight:600;\">not</span> applied inside archive files that "
            "support directory information.</p><p>Two suggested ways of using the directory filter: </p><p>(1) "
            "Exclude uninteresting directories such as /Windows/</p><p>(2) Exclude everything (*), then include "
            "directories you want to see. </p>");
        row("groupBox_3",
            QStringLiteral("<p>The include filename list overrides excludes.  <span style=\" font-weight:600;\">If "
                           "there are no exclusions, every file is indexed.</span>  So to index only specific file "
                           "types, use * as the exclude filter and *.xxx as the include filter.</p><p>If a file "
                           "matches both an exclude and an include wildcard, it is included in the index.</p><p>"
                           "Filename filters are <span style=\" font-weight:600;\">not</span> applied inside archive "
                           "files.</p>"));
        row("plainTextEdit_dir_exclude",
            QStringLiteral("<p>Directory entries here should include both leading and trailing / (or a wildcard). "
                           "If a directory matches an include entry, everything under that directory is "
                           "indexed. Directories above an included directory are indexed, but contents may not be. "
                           "If a directory matches both an include and an exclude entry, it is indexed.</p>")
                + directoryUse);
        row("plainTextEdit_dir_include",
            QStringLiteral("<p><span style=\" font-weight:600;\">Wildcards do not work here.</span></p><p>Directory "
                           "entries here should include a leading / (trailing / is optional). If a directory matches "
                           "an include entry, everything under that directory is indexed. Directories above "
                           "an included directory are indexed as needed to get to the specified directory, but "
                           "contents may not be. If a directory matches both an include and an exclude entry, it is "
                           "indexed.</p>")
                + directoryUse);
        row("pushButton_sortall", QStringLiteral("<p>Blank and duplicate entries will be deleted from the sorted "
                                                 "list.  Leading and trailing / will be added if missing.</p>"));
        row("pushButton_saveAndAccept", QStringLiteral("<p>Use these settings and save them as defaults.</p>"));
        row("pushButton_accept", QStringLiteral("<p>Use these settings for this run only.</p>"));
    }
    void toolTipsInTheWindowsWords()
    {
        QFETCH(QString, widget);
        QFETCH(QString, toolTip);
        IndexTimeFilter window(nullptr, QStringLiteral("/"), {});
        // The widget is found by its object name.
        const QWidget *control = window.findChild<QWidget *>(widget);
        QVERIFY(control);
        QCOMPARE(control->toolTip(), toolTip);
    }

    void sortAllTidiesTheBoxes()
    {
        IndexTimeFilter window(nullptr, QStringLiteral("/"), {});
        Ui::IndexTimeFilter *form = window.form();
        // "Photos\\Raw" and "/Photos/Raw/" become the same entry, and one is dropped. "a\\\\b"
        // becomes /a/b/, and "x*" gets only a leading slash. Blank lines go, and the upper-case
        // entry sorts first.
        form->plainTextEdit_dir_exclude->setPlainText(QStringLiteral("Photos\\Raw\n\na\\\\b\nx*\n/Photos/Raw/\n"));
        form->plainTextEdit_dir_include->setPlainText(QStringLiteral("keep"));
        // The duplicate b.txt and the blank line are dropped. The rest are sorted with "A/b" ahead
        // of the lower-case names.
        form->plainTextEdit_file_exclude->setPlainText(QStringLiteral("b.txt\na\\b.txt\n\nb.txt\nA/b"));
        QVERIFY(form->pushButton_sortall->toolTip().contains(QLatin1String("Leading and trailing / will be added")));
        form->pushButton_sortall->click();
        const auto native = [](const char *path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); };
        QCOMPARE(linesOf(form->plainTextEdit_dir_exclude),
                 (QStringList{native("/Photos/Raw/"), native("/a/b/"), native("/x*")}));
        QCOMPARE(linesOf(form->plainTextEdit_dir_include), QStringList{native("/keep/")});
        // File patterns keep their backslashes and slashes as typed.
        QCOMPARE(linesOf(form->plainTextEdit_file_exclude),
                 (QStringList{QStringLiteral("A/b"), QStringLiteral("a\\b.txt"), QStringLiteral("b.txt")}));
    }

    void acceptAppliesForTheRun_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("accept") << false;
        QTest::newRow("accept and save") << true;
    }

    void acceptAppliesForTheRun()
    {
        QFETCH(bool, save);
        // Three stored exclude entries and one include, so the settings show whether saving
        // replaced them.
        const IndexTimeFilterLists old =
            fileFilter({QStringLiteral("old"), QStringLiteral("older"), QStringLiteral("oldest")}, {QStringLiteral("in")});
        saveIndexTimeFilterSettings(old);
        auto *window = new IndexTimeFilter(nullptr, QStringLiteral("/"), old);
        // The window deletes itself when closed. `alive` becomes null once it has gone, and
        // QTRY_VERIFY waits for that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<IndexTimeFilter> alive(window);
        IndexTimeFilterLists accepted;
        connect(window, &IndexTimeFilter::signal_filtersAccepted, this,
                [&accepted](const IndexTimeFilterLists &filters) { accepted = filters; });
        window->show();
        Ui::IndexTimeFilter *form = window->form();
        form->checkBox_include_file->setChecked(false);
        form->checkBox_exclude_dir->setChecked(true);
        form->checkBox_include_dir->setChecked(true);
        form->plainTextEdit_file_exclude->setPlainText(QStringLiteral("*.tmp\nname\\with backslash"));
        form->pushButton_clear_file_include->click();
        // On accept, backslashes become slashes, and leading and trailing ones are added:
        // /Windows/ and /Windows/Fonts/. The file entry keeps its backslash.
        form->plainTextEdit_dir_exclude->setPlainText(QStringLiteral("Windows\\"));
        form->plainTextEdit_dir_include->setPlainText(QStringLiteral("\\Windows\\Fonts"));
        (save ? form->pushButton_saveAndAccept : form->pushButton_accept)->click();
        QTRY_VERIFY(!alive);

        const QStringList excludeFiles{QStringLiteral("*.tmp"), QStringLiteral("name\\with backslash")};
        const auto verifyApplied = [&](const IndexTimeFilterLists &filters) {
            QVERIFY(filters.fileExclude);
            QVERIFY(!filters.fileInclude);
            QVERIFY(filters.dirExclude);
            QVERIFY(filters.dirInclude);
            QCOMPARE(filters.excludeFiles, excludeFiles);
            QCOMPARE(filters.includeFiles, QStringList());
            QCOMPARE(filters.excludeDirs, QStringList{QStringLiteral("/Windows/")});
            QCOMPARE(filters.includeDirs, QStringList{QStringLiteral("/Windows/Fonts/")});
        };
        verifyApplied(accepted);
        ScopedSettings geometry(SettingsScope::Geometry);
        // The window's position and size are stored only by the saving button.
        QCOMPARE(geometry.contains(QStringLiteral("IndexFilterGeometryPos")), save);
        QCOMPARE(geometry.contains(QStringLiteral("IndexFilterGeometrySize")), save);
        ScopedSettings stored(SettingsScope::IndexTimeFilters);
        // After saving, the include count is 0 and the old third exclude entry is gone. Without
        // saving, the old lists stay as stored.
        QCOMPARE(stored.value(QStringLiteral("IncludeFileListCount")).toInt(), save ? 0 : 1);
        QCOMPARE(stored.contains(QStringLiteral("ExcludeFileList[2]")), !save);
        const IndexTimeFilterLists loaded = loadIndexTimeFilterSettings();
        if (save) {
            verifyApplied(loaded);
        } else {
            QCOMPARE(loaded.excludeFiles,
                     (QStringList{QStringLiteral("old"), QStringLiteral("older"), QStringLiteral("oldest")}));
            QVERIFY(loaded.fileInclude);
        }
    }

    void cancelLeavesTheLists_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closed by its frame") << true;
    }

    void cancelLeavesTheLists()
    {
        QFETCH(bool, byFrame);
        auto *window = new IndexTimeFilter(nullptr, QStringLiteral("/"), fileFilter({QStringLiteral("*.o")}));
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<IndexTimeFilter> alive(window);
        int accepted = 0;
        connect(window, &IndexTimeFilter::signal_filtersAccepted, this, [&accepted] { ++accepted; });
        window->show();
        // Edits that Cancel or closing by the frame must throw away: no accepted signal and no
        // geometry stored.
        window->form()->checkBox_exclude_file->setChecked(false);
        window->form()->pushButton_clear_file_exclude->click();
        QVERIFY(window->form()->plainTextEdit_file_exclude->toPlainText().isEmpty());
        window->form()->plainTextEdit_dir_exclude->setPlainText(QStringLiteral("*"));
        if (byFrame)
            window->close();
        else
            window->form()->pushButton_cancel->click();
        QTRY_VERIFY(!alive);
        QCOMPARE(accepted, 0);
        QVERIFY(!ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("IndexFilterGeometryPos")));
    }

    void browseAddsAPathOnTheDrive_data()
    {
        QTest::addColumn<bool>("include");
        QTest::newRow("exclude") << false;
        QTest::newRow("include") << true;
    }

    void browseAddsAPathOnTheDrive()
    {
        QFETCH(bool, include);
        IndexTimeFilter window(nullptr, disk.path(), {});
        window.show();
        Ui::IndexTimeFilter *form = window.form();
        QPlainTextEdit *box = include ? form->plainTextEdit_dir_include : form->plainTextEdit_dir_exclude;
        // An existing entry, to show where the browsed path lands.
        box->setPlainText(QStringLiteral("/temp/"));
        // Answers the folder chooser with a folder on the drive. It is added relative to the
        // drive's root, with a trailing slash, and the list comes out sorted.
        answerFolderChooser(&window, disk.path() + QStringLiteral("/Photos/2020"));
        (include ? form->pushButton_browse_dir_include : form->pushButton_browse_dir_exclude)->click();
        QCOMPARE(linesOf(box), (QStringList{QDir::toNativeSeparators(QStringLiteral("/Photos/2020/")),
                                            QDir::toNativeSeparators(QStringLiteral("/temp/"))}));
    }

    void openedFromTheIndexingWindow()
    {
        ScriptedHost host;
        IndexWindow window(document, nullptr, placeholders);
        window.show();
        // The button opens the filter window as a non-modal child that deletes itself when closed.
        QPushButton *configure = window.form()->pushButton_configExclusions;
        QVERIFY(configure->isEnabled());
        configure->click();
        auto *filters = window.findChild<IndexTimeFilter *>();
        QVERIFY(filters);
        QVERIFY(filters->isVisible());
        QVERIFY(!filters->isModal());
        QVERIFY(filters->testAttribute(Qt::WA_DeleteOnClose));
        QPointer<IndexTimeFilter> alive(filters);
        filters->form()->pushButton_cancel->click();
        QTRY_VERIFY(!alive);
    }

    // Accepted filters hold for the window's next disk and go to its opener.
    void acceptedFiltersHoldForTheNextDisk()
    {
        ScriptedHost host;
        FakeVolumes volumes;
        volumes.add(disk.path(), QStringLiteral("Filtered"));
        Indexing_drive[0] = QDir::cleanPath(disk.path());
        IndexTimeFiltering = true;
        // The window starts with *.txt excluded. The accepted *.jpg list replaces it, is announced
        // once through signal_filtersChanged, and governs the next disk.
        IndexWindow window(document, nullptr, placeholders, fileFilter({QStringLiteral("*.txt")}));
        QList<IndexTimeFilterLists> changed;
        connect(&window, &IndexWindow::signal_filtersChanged, this,
                [&changed](const IndexTimeFilterLists &filters) { changed << filters; });
        window.form()->pushButton_configExclusions->click();
        auto *filters = window.findChild<IndexTimeFilter *>();
        QVERIFY(filters);
        filters->form()->plainTextEdit_file_exclude->setPlainText(QStringLiteral("*.jpg"));
        filters->form()->pushButton_accept->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0].excludeFiles, QStringList{QStringLiteral("*.jpg")});
        window.slot_indexButtonClicked(0);
        const QStringList jpg{QStringLiteral("/a.jpg"), QStringLiteral("/b.JPG"), QStringLiteral("/Photos/x.jpg"),
                              QStringLiteral("/Photos/2020/z.jpg"), QStringLiteral("/PhotosOld/o.jpg")};
        // The .jpg files are gone, and the .txt files from the first list are stored.
        QCOMPARE(sorted(storedFiles(shown)), sorted(without(treeFiles, jpg)));
    }
};

// A full application object, since these tests create and show windows.
QTEST_MAIN(IndexTimeFiltersTest)
#include "tst_indexTimeFilters.moc"
