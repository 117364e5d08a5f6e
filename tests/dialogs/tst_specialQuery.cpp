// The special query dialog, built alone: duplicates, unique files and files
// not backed up over a small catalogue, its volume picker, keys and a sort out
// of memory; and, in the main window, the picker following the disk list and
// the menu command that opens it, whose queries reach the file table.

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "widgets/volComboModel.h"
#include "catalog/collation/collators.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "document/catalogueDocument.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/queries/specialQueries.h"
#include "dialogs/namesQueryDialog.h"
#include "dialogs/searchHistory.h"
#include "dialogs/specialQueryDialog.h"
#include "platform/availableMemory.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_namesQueryDialog.h"
#include "ui_specialQueryDialog.h"

#include <QAction>
#include <QCollator>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// One file as the builder writes it: its name, size and stamp, with the date and the time of day
// kept apart as a record keeps them.
struct Stamp
{
    const char *name;
    quint64 size;
    QDate date;
    qint32 time; // milliseconds since midnight
};

// Folds a clock time into milliseconds since midnight; at(10, 15, 30) is ((10*60+15)*60+30)*1000 =
// 36930000, and at(12, 0, 0, 400) is 43200400. Being constexpr, it can fill the tables below.
constexpr qint32 at(int hour, int minute, int second, int msec = 0)
{
    return ((hour * 60 + minute) * 60 + second) * 1000 + msec;
}

// Three volumes; names differ in case, timestamps by an hour, a second or milliseconds.
void buildCatalogue()
{
    using namespace catalogBuilder;
    // The pairs each case relies on: A.TXT and a.txt differ only in case; photo.jpg is 500, 600
    // and 500 bytes at 10:15:30, 11:15:30 and 10:15:31; late.txt crosses midnight by one hour;
    // note.md differs by 300 ms; the old.bin backup is one second older; report.pdf has sizes 1, 2
    // and 3, and its Backup copy is a month later.
    const QList<QPair<QString, QList<Stamp>>> volumes = {
        {QStringLiteral("Disk1"),
         {{"A.TXT", 100, QDate(2020, 3, 1), at(10, 15, 30)},
          {"photo.jpg", 500, QDate(2020, 3, 1), at(10, 15, 30)},
          {"only1.doc", 10, QDate(2020, 1, 1), at(0, 0, 0)},
          {"late.txt", 7, QDate(2020, 3, 1), at(23, 15, 30)},
          {"note.md", 1, QDate(2020, 5, 5), at(12, 0, 0, 400)},
          {"old.bin", 5, QDate(2020, 6, 1), at(12, 0, 0)},
          {"report.pdf", 1, QDate(2021, 1, 1), at(8, 0, 0)}}},
        {QStringLiteral("Backup [2020]"),
         {{"a.txt", 100, QDate(2020, 3, 1), at(10, 15, 30)},
          {"photo.jpg", 600, QDate(2020, 3, 1), at(11, 15, 30)},
          {"late.txt", 7, QDate(2020, 3, 2), at(0, 15, 30)},
          {"note.md", 1, QDate(2020, 5, 5), at(12, 0, 0, 100)},
          {"old.bin", 5, QDate(2020, 6, 1), at(11, 59, 59)},
          {"odd.txt", 3, QDate(2020, 1, 1), at(0, 0, 0)},
          {"report.pdf", 2, QDate(2021, 2, 1), at(8, 0, 0)}}},
        {QStringLiteral("Disk10"),
         {{"photo.jpg", 500, QDate(2020, 3, 1), at(10, 15, 31)},
          {"report.pdf", 3, QDate(2021, 1, 1), at(8, 0, 0)},
          {"a.zip", 9, QDate(2020, 1, 1), at(0, 0, 0)}}},
    };
    start(64, 8, 4);
    // Every volume gets the same single directory "/d", so copies on different volumes differ only
    // by volume, name, size and stamp.
    for (const auto &[volume, files] : volumes) {
        beginVolume(volume);
        const quint32 dir = addDirectory(QStringLiteral("/d"));
        for (const Stamp &file : files) {
            // addFile takes no stamp, so the record it returns by index is stamped afterwards
            // through a reference.
            FileRecord &record = catalogue.fileRecords[addFile(QString::fromLatin1(file.name), dir, file.size)];
            record.date = file.date;
            record.time = file.time;
        }
        endVolume();
    }
    // The built catalogue starts with every record selected, as the search helpers and queries
    // expect.
    catalogue.selectAllRecords();
}

// Gives the "volume:name" form that on() builds for the expected lists, so the two can be compared
// as strings.
QString described(const Catalogue &shown, quint32 record)
{
    const FileRecord &file = shown.fileRecords[record];
    return shown.volumeNameOf(file.volume) + QLatin1Char(':') + shown.texts.name(file);
}

// "volume:name" of each selected record, sorted.
QStringList selectedFiles(const Catalogue &shown)
{
    QStringList files;
    for (quint32 i = 0; i < shown.selectionCount; ++i)
        files.append(described(shown, shown.selectionList[i]));
    // Sorting removes the order the query's own sort left, so a case compares only which files
    // were found.
    files.sort();
    return files;
}

// Runs the searches a user would to select what a case shows, each "mode
// field pattern": mode "new", "add" or "exclude"; field "name", "disk" or
// "files" (a volume's records without its placeholders).
void search(CatalogueDocument &document, const QStringList &steps)
{
    // A step's pattern is everything from its third space-separated field on, so "exclude disk
    // Backup [2020]" keeps the pattern "Backup [2020]", space included.
    for (const QString &step : steps) {
        const QString mode = step.section(QLatin1Char(' '), 0, 0);
        const QString field = step.section(QLatin1Char(' '), 1, 1);
        const QString pattern = step.section(QLatin1Char(' '), 2);
        QueryProgram program;
        program.hidePlaceholders = field == QLatin1String("files");
        if (field == QLatin1String("name")) {
            program.fileNamePattern = pattern;
            program.append(FileNameCode);
        } else {
            program.diskPattern = pattern;
            program.append(DiskNameCode);
        }
        // A "new" step appends no selection code and runs the bare search.
        if (mode == QLatin1String("add"))
            program.append(AddToSelectionCode);
        else if (mode == QLatin1String("exclude"))
            program.append(ExcludeFromSelectionCode);
        // Each step runs at once, so it acts on the selection the previous step left.
        document.query(program);
    }
}

// Takes its list by value, so a row's expected data is sorted as a copy and stays unchanged.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// "volume:name" for each of the files.
QStringList on(const char *volume, std::initializer_list<const char *> files)
{
    // Builds the same "volume:name" form as described(), from Latin-1 literals.
    QStringList described;
    for (const char *file : files)
        described.append(QString::fromLatin1(volume) + QLatin1Char(':') + QString::fromLatin1(file));
    return described;
}

QStringList disk1(std::initializer_list<const char *> files)
{
    return on("Disk1", files);
}

QStringList backup(std::initializer_list<const char *> files)
{
    return on("Backup [2020]", files);
}

QStringList disk10(std::initializer_list<const char *> files)
{
    return on("Disk10", files);
}

// Chooses which of the dialog's three query buttons run() clicks.
enum class Query { Duplicates, Unique, NotBackedUp };

} // namespace

// Lets Query be a data column in QTest::addColumn and be read back by QFETCH.
Q_DECLARE_METATYPE(Query)

class tst_SpecialQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queries_data();
    void queries();
    void onlyDisplayed_data();
    void onlyDisplayed();
    void sameTimeWithinHour_data();
    void sameTimeWithinHour();
    void sortPrograms();
    void keepsTheSortCollator();
    void sortOutOfMemory_data();
    void sortOutOfMemory();
    void keys_data();
    void keys();
    void volumePickerAfterDiskListChange();
    void volumePickerKeepsItsVolume_data();
    void volumePickerKeepsItsVolume();
    void noCatalogue();
    void openedFromTheMenu();

private:
    // Returns a dialog that is already shown.
    SpecialQueryDialog *openDialog();
    // The document the case's dialogs work through; alone, it is opened with
    // the records built at its first use.
    CatalogueDocument &shownDocument();
    // Builds the document on first use, so buildCatalogue must run before this is called.
    const Catalogue &shownRecords() { return shownDocument().catalogue(); }
    void chooseVolume(SpecialQueryDialog *dialog, const QString &name);
    // Clicks the query's button; the query finishes before the click returns.
    void run(SpecialQueryDialog *dialog, Query query);

    // Alone, volumes exists only once shownDocument has built the document, so this is used only
    // after openDialog.
    VolComboModel &picker() { return window ? volumePicker(*window) : *volumes; }

    // Collects the messages the code under test raises; cases check that it stays empty, or that
    // it holds exactly one message.
    std::unique_ptr<ScriptedHost> host;
    // Only for the cases about the main window's wiring.
    std::unique_ptr<MainWindow> window;
    // What a dialog built alone takes from its opener.
    std::unique_ptr<CatalogueDocument> document;
    // The picker model that every dialog built alone shares.
    std::unique_ptr<VolComboModel> volumes;
    // Tracks the dialogs shown alone so that cleanup can close them.
    AloneWindows dialogs;
};

void tst_SpecialQuery::initTestCase()
{
    // Stops the run before any case can write to settings that are not private.
    QVERIFY(settingsArePrivate());
}

void tst_SpecialQuery::init()
{
    // Clears the settings file before loading the start settings, so nothing written by an earlier
    // case survives.
    removeSettingsFile();
    host = std::make_unique<ScriptedHost>();
    loadStartSettings(testSettings());
    // Gives every case a fresh, empty builder catalogue to fill.
    catalogBuilder::resetWithSmallCapacities();
}

CatalogueDocument &tst_SpecialQuery::shownDocument()
{
    if (window)
        return window->document();
    if (!document) {
        // Only messages raised after this count, so the erase below drops just those that opening
        // the document raised.
        const int before = host->messages.size();
        // Wraps the builder's current catalogue, so the records built before this call are the
        // ones shown.
        document = std::make_unique<BuiltDocument>(catalogue);
        // Writing the built records is not the case's.
        host->messages.erase(host->messages.begin() + before, host->messages.end());
        // The model refers to the document, so it is made after it and reset before it in cleanup.
        volumes = std::make_unique<VolComboModel>(*document, nullptr);
    }
    return *document;
}

void tst_SpecialQuery::cleanup()
{
    // Dialogs go first because they use the picker and the document, and the picker goes before
    // the document it refers to.
    dialogs.closeAll();
    volumes.reset();
    window.reset();
    document.reset();
    host.reset();
    // Removes a zero-memory override that sortOutOfMemory sets, so it cannot reach the next case.
    setAvailableMemoryOverride(std::nullopt);
    clearDatabase(catalogue);
    setCoreOptionDefaults();
    // Rebuilds the collators after the option defaults are restored, undoing the Ignore_case_sort
    // and NaturalSort changes that cases make.
    setUpCollators();
}

// Opened by the main window where a case has one; otherwise alone, shown as
// its opener shows it.
SpecialQueryDialog *tst_SpecialQuery::openDialog()
{
    if (window)
        return window->openSpecialQuery();
    CatalogueDocument &opened = shownDocument();
    // Passing volumes makes this dialog share its picker list with any other dialog built alone.
    return dialogs.show(new SpecialQueryDialog(opened, nullptr, volumes.get()));
}

void tst_SpecialQuery::chooseVolume(SpecialQueryDialog *dialog, const QString &name)
{
    // The list is refreshed first so it holds the current volumes; if the name is missing,
    // findText returns -1 and the picker is left with no choice.
    picker().rebuildList();
    dialog->form()->comboBox_vols->setCurrentIndex(dialog->form()->comboBox_vols->findText(name));
}

void tst_SpecialQuery::run(SpecialQueryDialog *dialog, Query query)
{
    Ui::SpecialQueryDialog *form = dialog->form();
    // Duplicates and Unique have their own buttons; any other value clicks the backup button.
    QPushButton *button = query == Query::Duplicates ? form->pushButton_query_dup
        : query == Query::Unique                     ? form->pushButton_query_uniq
                                                     : form->pushButton_query_backup;
    button->click();
}

void tst_SpecialQuery::queries_data()
{
    // size and time tick the check boxes of the query's own group, hour ticks the one-hour box,
    // and an empty volume leaves the picker unset.
    QTest::addColumn<Query>("query");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("hour");
    QTest::addColumn<bool>("caseSensitiveSort");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QStringList>("found");

    // Every name held by at least two volumes when case is ignored; only1.doc, odd.txt and a.zip
    // each appear once.
    const QStringList anyName = disk1({"A.TXT", "photo.jpg", "late.txt", "note.md", "old.bin", "report.pdf"})
        + backup({"a.txt", "photo.jpg", "late.txt", "note.md", "old.bin", "report.pdf"})
        + disk10({"photo.jpg", "report.pdf"});
    // The 600-byte photo.jpg on Backup drops out, and so does every report.pdf, since its sizes 1,
    // 2 and 3 all differ.
    const QStringList nameAndSize = disk1({"A.TXT", "photo.jpg", "late.txt", "note.md", "old.bin"})
        + backup({"a.txt", "late.txt", "note.md", "old.bin"}) + disk10({"photo.jpg"});
    // A.TXT/a.txt share 10:15:30, note.md differs only in milliseconds, and report.pdf on Disk1
    // and Disk10 shares 2021-01-01 08:00; photo.jpg, late.txt and old.bin differ by a second or an
    // hour.
    const QStringList nameAndTime =
        disk1({"A.TXT", "note.md", "report.pdf"}) + backup({"a.txt", "note.md"}) + disk10({"report.pdf"});
    const QStringList uniqueName = disk1({"only1.doc"}) + backup({"odd.txt"}) + disk10({"a.zip"});
    const QString none;

    QTest::newRow("duplicates by name") << Query::Duplicates << false << false << false << false << none << anyName;
    // A name sort that tells case apart must not split A.TXT and a.txt with a.zip between them.
    QTest::newRow("duplicates by name, case-sensitive sort")
        << Query::Duplicates << false << false << false << true << none << anyName;
    QTest::newRow("duplicates by name and size")
        << Query::Duplicates << true << false << false << false << none << nameAndSize;
    // The report.pdf copies of equal time have sizes 1 and 3 with size 2 between them.
    QTest::newRow("duplicates by name and time")
        << Query::Duplicates << false << true << false << false << none << nameAndTime;
    // Adds the late.txt pair, 23:15:30 and 00:15:30 the next day. photo.jpg is not added: its
    // Disk10 copy, one second off, lies between the two copies that are an hour apart.
    QTest::newRow("duplicates by name and time within an hour")
        << Query::Duplicates << false << true << true << false << none
        << nameAndTime + disk1({"late.txt"}) + backup({"late.txt"});
    // Only the pairs equal in both size and time remain: A.TXT/a.txt at 100 bytes and note.md at 1
    // byte. photo.jpg has equal sizes but is a second apart.
    QTest::newRow("duplicates by name, size and time")
        << Query::Duplicates << true << true << false << false << none
        << disk1({"A.TXT", "note.md"}) + backup({"a.txt", "note.md"});
    // Exactly the names no other volume holds, whatever the case.
    QTest::newRow("unique by name") << Query::Unique << false << false << false << false << none << uniqueName;
    QTest::newRow("unique by name, case-sensitive sort")
        << Query::Unique << false << false << false << true << none << uniqueName;
    // Adds each report.pdf, whose sizes 1, 2 and 3 differ, and Backup's 600-byte photo.jpg.
    QTest::newRow("unique by name and size")
        << Query::Unique << true << false << false << false << none
        << uniqueName + disk1({"report.pdf"}) + backup({"photo.jpg", "report.pdf"}) + disk10({"report.pdf"});
    // Adds every photo.jpg, late.txt and old.bin, whose times differ, and only the Backup
    // report.pdf, since the Disk1 and Disk10 copies share a time.
    QTest::newRow("unique by name and time")
        << Query::Unique << false << true << false << false << none
        << uniqueName + disk1({"photo.jpg", "late.txt", "old.bin"})
            + backup({"photo.jpg", "late.txt", "old.bin", "report.pdf"}) + disk10({"photo.jpg"});
    // A copy one second older does not count; equal seconds do, whatever the milliseconds.
    QTest::newRow("not backed up, Disk1") << Query::NotBackedUp << false << false << false << false
                                          << QStringLiteral("Disk1") << disk1({"only1.doc", "old.bin"});
    // photo.jpg, late.txt and report.pdf on Backup are newer than their other copies. a.txt and
    // note.md match in whole seconds, and old.bin at 11:59:59 has a newer copy at 12:00:00. The
    // name's brackets and space must still be found by findText.
    QTest::newRow("not backed up, volume with brackets")
        << Query::NotBackedUp << false << false << false << false << QStringLiteral("Backup [2020]")
        << backup({"photo.jpg", "late.txt", "odd.txt", "report.pdf"});
    // photo.jpg at 10:15:31 has the newer Backup copy at 11:15:30, report.pdf matches Disk1's
    // time, and a.zip has no copy at all.
    QTest::newRow("not backed up, Disk10") << Query::NotBackedUp << false << false << false << false
                                           << QStringLiteral("Disk10") << disk10({"a.zip"});
    // Names are compared as the sort compared them: told apart by case here.
    QTest::newRow("not backed up, case-sensitive sort")
        << Query::NotBackedUp << false << false << false << true << QStringLiteral("Disk1")
        << disk1({"A.TXT", "only1.doc", "old.bin"});
}

void tst_SpecialQuery::queries()
{
    QFETCH(Query, query);
    QFETCH(bool, size);
    QFETCH(bool, time);
    QFETCH(bool, hour);
    QFETCH(bool, caseSensitiveSort);
    QFETCH(QString, volume);
    QFETCH(QStringList, found);

    // Set before setUpCollators, so the collators are built with this row's case setting.
    Ignore_case_sort = !caseSensitiveSort;
    setUpCollators();
    buildCatalogue();
    SpecialQueryDialog *dialog = openDialog();
    Ui::SpecialQueryDialog *form = dialog->form();
    // Every box starts unticked, so only the row's values decide the query.
    for (QCheckBox *box : {form->checkBox_dup_size, form->checkBox_dup_time, form->checkBox_uniq_size,
                           form->checkBox_uniq_time, form->checkBox_only_displayed, form->checkBox_ignoreOneHour})
        QVERIFY(!box->isChecked());
    (query == Query::Unique ? form->checkBox_uniq_size : form->checkBox_dup_size)->setChecked(size);
    (query == Query::Unique ? form->checkBox_uniq_time : form->checkBox_dup_time)->setChecked(time);
    form->checkBox_ignoreOneHour->setChecked(hour);
    // An empty volume leaves the picker unset; the backup rows always name one.
    if (!volume.isEmpty())
        chooseVolume(dialog, volume);
    run(dialog, query);
    QCOMPARE(selectedFiles(shownRecords()), sorted(found));
    QVERIFY(host->messages.isEmpty());
    // The document keeps the order the query left, for the table to show and sort by next.
    const SortProgram used = query == Query::NotBackedUp ? notBackedUpSortProgram(0) : duplicateSortProgram(size, time);
    // Reads the member document directly, which these cases have because no window is made.
    const SortProgram &usedSort = document->sortProgram();
    QCOMPARE(usedSort.keys, used.keys);
    QCOMPARE(usedSort.signs, used.signs);
    QCOMPARE(usedSort.keyCount, used.keyCount);
}

void tst_SpecialQuery::onlyDisplayed_data()
{
    QTest::addColumn<Query>("query");
    // An empty shown list stands for the placeholder records alone.
    QTest::addColumn<QStringList>("searches"); // that select what is shown
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("found");

    const QStringList volumeFiles =
        disk1({"A.TXT", "photo.jpg", "only1.doc", "late.txt", "note.md", "old.bin", "report.pdf"});
    // With only Disk1 shown, no other volume's copy is considered, so every Disk1 file counts as
    // not backed up.
    QTest::newRow("not backed up, only the volume's files shown")
        << Query::NotBackedUp << QStringList{QStringLiteral("new files Disk1")} << volumeFiles << volumeFiles;
    // old.bin is selected on Disk1 and Backup, the Backup copy is excluded, and then A.TXT and
    // a.txt are added, since the name search ignores case by default.
    const QStringList someFiles{QStringLiteral("new name old.bin"), QStringLiteral("exclude disk Backup [2020]"),
                                QStringLiteral("add name a.txt")};
    QTest::newRow("duplicates among the shown")
        << Query::Duplicates << someFiles << disk1({"A.TXT", "old.bin"}) + backup({"a.txt"})
        << disk1({"A.TXT"}) + backup({"a.txt"});
    QTest::newRow("unique among the shown")
        << Query::Unique << someFiles << disk1({"A.TXT", "old.bin"}) + backup({"a.txt"}) << disk1({"old.bin"});
    QTest::newRow("unique among placeholders only")
        << Query::Unique << QStringList{QStringLiteral("new name *"), QStringLiteral("exclude name ?*")}
        << QStringList() << QStringList();
    QTest::newRow("nothing shown") << Query::Duplicates << QStringList{QStringLiteral("new name -")}
                                   << QStringList{QStringLiteral("-")} << QStringList();
}

void tst_SpecialQuery::onlyDisplayed()
{
    QFETCH(Query, query);
    QFETCH(QStringList, searches);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, found);

    buildCatalogue();
    CatalogueDocument &opened = shownDocument();
    const Catalogue &records = opened.catalogue();
    QList<quint32> entries;
    // The expected entries are collected in record order, and selection() must return them in that
    // same order.
    for (quint32 record = 0; record < records.fileRecordCount; ++record) {
        if (shown.isEmpty() ? records.fileRecords[record].isPlaceholder() : shown.contains(described(records, record)))
            entries.append(record);
    }
    search(opened, searches);
    QCOMPARE(selection(records), entries);
    SpecialQueryDialog *dialog = openDialog();
    dialog->form()->checkBox_only_displayed->setChecked(true);
    // The backup rows need a volume; picking Disk1 in every row keeps the steps the same.
    chooseVolume(dialog, QStringLiteral("Disk1"));
    run(dialog, query);
    QCOMPARE(selectedFiles(shownRecords()), sorted(found));
}

void tst_SpecialQuery::sameTimeWithinHour_data()
{
    QTest::addColumn<QDate>("dayA");
    // A time of -1 stands for a record with no time.
    QTest::addColumn<int>("timeA");
    QTest::addColumn<QDate>("dayB");
    QTest::addColumn<int>("timeB");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("withinHour");

    const QDate day(2020, 3, 1);
    QTest::newRow("same") << day << at(10, 15, 30) << day << at(10, 15, 30) << true << true;
    QTest::newRow("milliseconds apart") << day << at(10, 15, 30, 999) << day << at(10, 15, 30) << true << true;
    QTest::newRow("one hour") << day << at(10, 15, 30) << day << at(11, 15, 30) << false << true;
    QTest::newRow("two hours") << day << at(10, 15, 30) << day << at(12, 15, 30) << false << false;
    QTest::newRow("one second") << day << at(10, 15, 30) << day << at(10, 15, 31) << false << false;
    QTest::newRow("over midnight") << day << at(23, 15, 30) << day.addDays(1) << at(0, 15, 30) << false << true;
    // 2020-02-29 is a leap day, so the next day is 1 March and the two stamps are one hour apart.
    QTest::newRow("over a month end") << QDate(2020, 2, 29) << at(23, 0, 0) << day << at(0, 0, 0) << false << true;
    QTest::newRow("a day apart") << day << at(10, 15, 30) << day.addDays(1) << at(10, 15, 30) << false << false;
    QTest::newRow("no times") << day << -1 << day << -1 << true << true;
    QTest::newRow("one time missing") << day << -1 << day << at(0, 0, 0) << false << false;
}

void tst_SpecialQuery::sameTimeWithinHour()
{
    QFETCH(QDate, dayA);
    QFETCH(int, timeA);
    QFETCH(QDate, dayB);
    QFETCH(int, timeB);
    QFETCH(bool, equal);
    QFETCH(bool, withinHour);

    // Without the hour allowance, only whole seconds count: "milliseconds apart" is equal, but
    // "one hour" is not.
    QCOMPARE(::sameTimeWithinHour(dayA, timeA, dayB, timeB, false), equal);
    QCOMPARE(::sameTimeWithinHour(dayA, timeA, dayB, timeB, true), withinHour);
    // The arguments are swapped to check that the hour allowance does not depend on which stamp
    // comes first.
    QCOMPARE(::sameTimeWithinHour(dayB, timeB, dayA, timeA, true), withinHour);
}

void tst_SpecialQuery::sortPrograms()
{
    const auto keysOf = [](const SortProgram &program) {
        QList<int> keys;
        for (int i = 0; i < program.keyCount; ++i)
            keys.append(program.keys[size_t(i)] * program.signs[size_t(i)]);
        return keys;
    };
    // Size sorts before the timestamp in every case except time without size.
    const QList<int> sizeFirst = {BaseNameKey, ExtensionKey, SizeKey, TimestampKey, VolumeNameKey, SubdirKey};
    QCOMPARE(keysOf(duplicateSortProgram(false, false)), sizeFirst);
    QCOMPARE(keysOf(duplicateSortProgram(true, false)), sizeFirst);
    QCOMPARE(keysOf(duplicateSortProgram(true, true)), sizeFirst);
    QCOMPARE(keysOf(duplicateSortProgram(false, true)),
             (QList<int>{BaseNameKey, ExtensionKey, TimestampKey, SizeKey, VolumeNameKey, SubdirKey}));
    const SortProgram backup = notBackedUpSortProgram(2);
    // Copies of one name are grouped with the chosen volume first, then the newest copy first.
    QCOMPARE(keysOf(backup), (QList<int>{BaseNameKey, ExtensionKey, ChosenVolumeFirstKey, -TimestampKey}));
    QCOMPARE(backup.backupVolume, 2u);
}

void tst_SpecialQuery::keepsTheSortCollator()
{
    Ignore_case_sort = false;
    NaturalSort = true;
    setUpCollators();
    buildCatalogue();
    SpecialQueryDialog *dialog = openDialog();
    run(dialog, Query::Duplicates);
    run(dialog, Query::Unique);
    // Running both queries leaves the sort collator as the options built it: case-sensitive and
    // numeric.
    QCOMPARE(sortCollator().caseSensitivity(), Qt::CaseSensitive);
    QVERIFY(sortCollator().numericMode());
    // The duplicate collator ignores case and numeric order, even though the sort collator uses
    // both here.
    QCOMPARE(duplicateCollator().caseSensitivity(), Qt::CaseInsensitive);
    QVERIFY(!duplicateCollator().numericMode());
}

void tst_SpecialQuery::sortOutOfMemory_data()
{
    QTest::addColumn<Query>("query");
    QTest::newRow("duplicates") << Query::Duplicates;
    QTest::newRow("unique") << Query::Unique;
    QTest::newRow("not backed up") << Query::NotBackedUp;
}

// The query stops with the sort's message; the table keeps what it showed.
void tst_SpecialQuery::sortOutOfMemory()
{
    QFETCH(Query, query);

    buildCatalogue();
    // Not every record: the query's own selection would be another.
    shownDocument().query(textSearchProgram(QStringLiteral("*o*"), true, false, 0, false));
    const QList<quint32> before = selection(shownRecords());
    QVERIFY(!before.isEmpty() && before.size() < int(shownRecords().fileRecordCount));
    SpecialQueryDialog *dialog = openDialog();
    // A volume is chosen so the not-backed-up query reaches its sort instead of stopping for lack
    // of a volume.
    chooseVolume(dialog, QStringLiteral("Disk1"));
    // With available memory reported as zero, the sort cannot start; cleanup removes the override.
    setAvailableMemoryOverride(0);
    run(dialog, query);
    QCOMPARE(selection(shownRecords()), before);
    // Exactly one message: the sort's error, and no other.
    QCOMPARE(host->messages.size(), 1);
    QVERIFY(hasMessage(host->messages, QStringLiteral("Error"),
                       QStringLiteral("Insufficient memory to sort database")));
}

void tst_SpecialQuery::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // Only Escape closes the dialog; Return and Enter neither close it nor run a query.
    QTest::newRow("escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("return") << int(Qt::Key_Return) << false;
    QTest::newRow("enter") << int(Qt::Key_Enter) << false;
}

void tst_SpecialQuery::keys()
{
    QFETCH(int, key);
    QFETCH(bool, closes);

    buildCatalogue();
    // Matches note.md on Disk1 and on Backup, hence the two records checked below.
    shownDocument().query(textSearchProgram(QStringLiteral("*.md"), true, false, 0, false));
    const QList<quint32> before = selection(shownRecords());
    QCOMPARE(before.size(), 2);
    // The QPointer becomes null once the dialog is deleted, so the check below shows whether the
    // key closed it.
    QPointer<SpecialQueryDialog> dialog = openDialog();
    QTest::keyClick(dialog.data(), Qt::Key(key));
    // Delivers the pending deferred delete, so a closed dialog is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dialog.isNull(), closes);
    // Neither key ran a query: the selection is unchanged.
    QCOMPARE(selection(shownRecords()), before);
}

void tst_SpecialQuery::volumePickerAfterDiskListChange()
{
    buildCatalogue();
    // This window is built from the catalogue filled above; the builder is then reset so that the
    // window's copy is the one in use.
    window = std::make_unique<StartedWindow>(catalogue);
    catalogBuilder::resetWithSmallCapacities();
    SpecialQueryDialog *dialog = openDialog();
    QComboBox *box = dialog->form()->comboBox_vols;
    // A picker that no one has set shows no volume and is not valid.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!volumePicker(*window).isValid());
    chooseVolume(dialog, QStringLiteral("Backup [2020]"));
    QCOMPARE(box->currentText(), QStringLiteral("Backup [2020]"));
    // The catalogue opened again.
    window->document().close();
    buildCatalogue();
    QVERIFY(openBuilt(window->document(), catalogue));
    // Reopening the catalogue clears the earlier choice.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(!volumePicker(*window).isValid());
    // No volume chosen: the query leaves the selection alone.
    shownDocument().query(textSearchProgram(QStringLiteral("*.md"), true, false, 0, false));
    const QList<quint32> before = selection(shownRecords());
    QCOMPARE(before.size(), 2);
    // With no volume chosen, the not-backed-up query returns without touching the selection.
    run(dialog, Query::NotBackedUp);
    QCOMPARE(selection(shownRecords()), before);
    // The list is name-sorted again when it opens.
    box->showPopup();
    // Sorted by name: "Backup" comes before "Disk", and Disk1, being a prefix of Disk10, comes
    // before it.
    QCOMPARE(box->itemText(0), QStringLiteral("Backup [2020]"));
    QCOMPARE(box->itemText(1), QStringLiteral("Disk1"));
    QCOMPARE(box->itemText(2), QStringLiteral("Disk10"));
    box->hidePopup();
}

void tst_SpecialQuery::volumePickerKeepsItsVolume_data()
{
    QTest::addColumn<bool>("otherListOpened");
    QTest::newRow("another picker opens") << false;
    QTest::newRow("another picker shows its list") << true;
}

// Other volume pickers share the list: the chosen row still names the chosen volume.
void tst_SpecialQuery::volumePickerKeepsItsVolume()
{
    QFETCH(bool, otherListOpened);
    buildCatalogue();
    SpecialQueryDialog *dialog = openDialog();
    chooseVolume(dialog, QStringLiteral("Disk1"));
    // Supplies the search texts and completer that the names dialog takes.
    SearchHistory history;
    // Passing the same volumes model makes the two dialogs' pickers share one list.
    NamesQueryDialog names(shownDocument(), nullptr, testSettings().hidePlaceholders, &history.texts, &history.completer,
                           volumes.get());
    names.show();
    if (otherListOpened) {
        names.form()->comboBox_vols->showPopup();
        names.form()->comboBox_vols->hidePopup();
    }
    QCOMPARE(dialog->form()->comboBox_vols->currentText(), QStringLiteral("Disk1"));
    run(dialog, Query::NotBackedUp);
    // The Disk1 result shows the query used the volume chosen before the other picker opened.
    QCOMPARE(selectedFiles(shownRecords()), sorted(disk1({"only1.doc", "old.bin"})));
}

void tst_SpecialQuery::noCatalogue()
{
    // The builder was reset in init, so the document holds no records and the picker has no volume
    // to offer.
    SpecialQueryDialog *dialog = openDialog();
    for (Query query : {Query::Duplicates, Query::Unique, Query::NotBackedUp})
        run(dialog, query);
    // No query selects anything or raises a message.
    QCOMPARE(shownRecords().selectionCount, 0u);
    QVERIFY(host->messages.isEmpty());
}

void tst_SpecialQuery::openedFromTheMenu()
{
    // The Query commands are there for a catalogue shown.
    buildCatalogue();
    window = std::make_unique<StartedWindow>(catalogue);
    catalogBuilder::resetWithSmallCapacities();
    // Refreshes the display so the commands for a shown catalogue become enabled.
    window->slot_updateDisplay(true);
    const QList<QAction *> actions = window->actionsOf(Command::SpecialQueries);
    QVERIFY(!actions.isEmpty());
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
    actions.first()->trigger();
    // Lets the triggered action finish opening the dialog before it is looked for.
    QCoreApplication::processEvents();
    // The dialog is found as a child of the window.
    auto *dialog = window->findChild<SpecialQueryDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kestrava Special Queries"));
    // The table keeps the query's order for the next sort and shows the found files without separators.
    dialog->form()->checkBox_dup_time->setChecked(true);
    run(dialog, Query::Duplicates);
    // An index equal to fileRecordCount names no record, and none may appear in the selection.
    QVERIFY(!selection(shownRecords()).contains(shownRecords().fileRecordCount));
    QCOMPARE(selectedFiles(shownRecords()),
             sorted(disk1({"A.TXT", "note.md", "report.pdf"}) + backup({"a.txt", "note.md"}) + disk10({"report.pdf"})));
    const SortProgram used = duplicateSortProgram(false, true);
    QCOMPARE(fileTable(*window).sortProgram().keys, used.keys);
    QCOMPARE(fileTable(*window).sortProgram().signs, used.signs);
    QCOMPARE(fileTable(*window).sortProgram().keyCount, used.keyCount);
    // One table row for each selected record.
    QCOMPARE(fileTable(*window).model()->rowCount(), int(shownRecords().selectionCount));
    emit window->signal_close_queries();
    // The close signal schedules the dialog's deletion, which is delivered here before the search
    // for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->findChild<SpecialQueryDialog *>());
}

// QTEST_MAIN builds the application and runs the slots in order; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(tst_SpecialQuery)
#include "tst_specialQuery.moc"
