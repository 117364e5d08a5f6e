// The simple and custom sort windows, built alone: the sort programs they
// write, the key lists of the custom window, their keys and how they close;
// and how the main window opens them, runs their sorts and closes them.

#include "builtCatalogue.h"
#include "../catalog/catalogBuilder.h"
#include "aloneWindows.h"
#include "app/mainWindow.h"
#include "document/catalogueDocument.h"
#include "catalog/collation/collators.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/programCatalogue.h"
#include "dialogs/fullSortDialog.h"
#include "dialogs/simpleQueryDialog.h"
#include "dialogs/simpleSortDialog.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_fullSortDialog.h"
#include "ui_simpleSortDialog.h"

#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Four files over two days; all of them selected in record order.
void buildSample()
{
    using namespace catalogBuilder;
    start(32, 4, 2);
    beginVolume(QStringLiteral("Disk"));
    // The names are listed out of name order and share two days, so every sort visibly reorders
    // them and the timestamp sorts need the name keys to break ties.
    const struct
    {
        const char *name;
        int day;
    } files[] = {{"b.txt", 2}, {"a.txt", 3}, {"a.doc", 2}, {"c.doc", 3}};
    for (const auto &file : files) {
        const quint32 record = addFile(QString::fromLatin1(file.name));
        // The date is written straight into the file record. With time 0 for all four, files on
        // the same day differ only by name, e.g. ascending timestamp gives a.doc, b.txt (day 2)
        // before a.txt, c.doc (day 3).
        catalogue.fileRecords[record].date = QDate(2020, 1, file.day);
        catalogue.fileRecords[record].time = 0;
    }
    endVolume();
    catalogue.selectAllFiles();
}

// Builds the expected name lists for QCOMPARE from Latin-1 literals.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// Copies only the first keyCount entries, so unused slots beyond the program's keys never enter a
// comparison.
QList<int> programKeys(const SortProgram &program)
{
    return QList<int>(program.keys.begin(), program.keys.begin() + program.keyCount);
}

// Signs line up with programKeys; in the data rows 1 means ascending and -1 descending for the key
// at the same index.
QList<int> programSigns(const SortProgram &program)
{
    return QList<int>(program.signs.begin(), program.signs.begin() + program.keyCount);
}

// A program no dialog writes, to see whether one was written.
SortProgram sentinelProgram()
{
    // The cases check that lastSort still holds just ChosenVolumeFirstKey to prove that no sort
    // signal arrived.
    SortProgram program;
    program.append(ChosenVolumeFirstKey, -1);
    return program;
}

// Reads column 0 of the available table top to bottom, so the list also shows where removed keys
// were put back.
QStringList availableNames(FullSortDialog *dialog)
{
    QStringList names;
    const QTableWidget *table = dialog->form()->tableWidget_available_keys;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->item(row, 0)->text();
    return names;
}

// "name direction code" for every used row.
QStringList usedKeys(FullSortDialog *dialog)
{
    // The first arg fills the name and direction texts, and the second fills the code kept under
    // Qt::UserRole in column 0. The cases show that code turning negative for a descending key,
    // e.g. "Size Descending -5".
    QStringList rows;
    const QTableWidget *table = dialog->form()->tableWidget_use_keys;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(table->item(row, 0)->text(), table->item(row, 1)->text())
                    .arg(table->item(row, 0)->data(Qt::UserRole).toInt());
    return rows;
}

bool giveFocus(QWidget *widget)
{
    // The window is made active first because a widget in an inactive window does not get focus.
    // qWaitFor keeps the event loop running until focus arrives or the wait times out, and it
    // returns false then so callers can QVERIFY the result.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

bool selectAndFocus(QTableWidget *table, int row)
{
    // The current cell is set before focus is given, so the dialog's commands act on this row.
    // commandsNeedFocus shows that the buttons do nothing while the table lacks focus.
    table->setCurrentCell(row, 0);
    return giveFocus(table);
}

bool addKey(FullSortDialog *dialog, const char *name)
{
    QTableWidget *table = dialog->form()->tableWidget_available_keys;
    // Requiring exactly one match makes the helper fail for a name that is already in the used
    // list or spelled wrong.
    const auto found = table->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    if (found.size() != 1 || !selectAndFocus(table, found.first()->row()))
        return false;
    // click() fires the button without taking focus from the table, so the add command still sees
    // the available table focused.
    dialog->form()->pushButton_add_key->click();
    return true;
}

bool removeKey(FullSortDialog *dialog, int row)
{
    if (!selectAndFocus(dialog->form()->tableWidget_use_keys, row))
        return false;
    dialog->form()->pushButton_remove_key->click();
    return true;
}

void toggle(FullSortDialog *dialog, int row)
{
    // The signal is emitted directly instead of simulating a mouse. Column 1 is the direction
    // column, and a double click there flips that key between ascending and descending;
    // doubleClickOnKeyRemovesIt shows column 0 removing the key instead.
    emit dialog->form()->tableWidget_use_keys->cellDoubleClicked(row, 1);
}

// Data columns store this as int, and the cases compare the int back against these values.
enum Kind { Simple, Custom };

} // namespace

class tst_SortDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void simpleSorts_data();
    void simpleSorts();
    void simpleSortsNeedASelection_data();
    void simpleSortsNeedASelection();
    void moreOptionsOpensCustomDialog();
    void sortsReachTheFileTable();

    void startsWithAllFields();
    void addFromRow_data();
    void addFromRow();
    void addingEveryKeyEmptiesTheList();
    void removedKeysGoToTheEnd();
    void removeThenAddIsAscending();
    void toggleTwiceRestores();
    void doubleClickOnKeyRemovesIt();
    void moveKeys_data();
    void moveKeys();
    void commandsNeedFocus_data();
    void commandsNeedFocus();

    void customSort();
    void customSortIgnored_data();
    void customSortIgnored();

    void keys_data();
    void keys();
    void closeButtonStoresGeometry_data();
    void closeButtonStoresGeometry();
    void closeSortsSignal();

private:
    SimpleSortDialog *openSimple();
    FullSortDialog *openCustom();
    void openWindow();
    // The catalogue the case's windows show, and its selection emptied.
    const Catalogue &shown() const { return window ? window->document().catalogue() : document->catalogue(); }
    void emptySelection();

    std::unique_ptr<ScriptedHost> host;
    // Only for the cases about the main window's wiring.
    std::unique_ptr<MainWindow> window;
    // What the dialogs built alone sort through.
    std::unique_ptr<CatalogueDocument> document;
    // Holds the parentless dialogs opened in a case so that cleanup can close them all.
    AloneWindows dialogs;
    SortProgram lastSort; // of the sorts the windows ran
};

void tst_SortDialogs::initTestCase()
{
    // Refuses to run unless settings are private, since the cases write geometry keys.
    QVERIFY(settingsArePrivate());
    Q_INIT_RESOURCE(resources);
    // A dialog shown alone can be the last top-level window; closing it must not end the test run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_SortDialogs::init()
{
    // Each case starts from fresh settings, so closeButtonStoresGeometry sees only the keys its
    // own close wrote.
    removeSettingsFile();
    loadStartSettings(testSettings());
    catalogBuilder::resetWithSmallCapacities();
    host = std::make_unique<ScriptedHost>();
    buildSample();
    // The sentinel is set before the connection is made, so only a sort signal from this case can
    // replace it.
    lastSort = sentinelProgram();
    document = std::make_unique<BuiltDocument>(catalogue);
    // Every file, as the sample leaves it selected.
    document->showAll(true);
    host->messages.clear();
    // The lambda records the program of each sort the document runs. The connection goes away with
    // the document, which openWindow resets.
    connect(document.get(), &CatalogueDocument::selectionSorted, this,
            [this] { lastSort = document->sortProgram(); });
}

void tst_SortDialogs::cleanup()
{
    // The dialogs are closed first because they hold references to the document. The window and
    // document go before the host, and the shared catalogue is cleared last so the next init
    // builds into an empty one.
    dialogs.closeAll();
    window.reset();
    document.reset();
    host.reset();
    clearDatabase(catalogue);
}

void tst_SortDialogs::openWindow()
{
    // The document from init and its lastSort connection are dropped, so window cases read the
    // file table's program instead of lastSort.
    document.reset();
    buildSample();
    window = std::make_unique<StartedWindow>(catalogue);
    window->document().showAll(true);
    host->messages.clear();
}

void tst_SortDialogs::emptySelection()
{
    CatalogueDocument &shownDocument = window ? window->document() : *document;
    // The cleared count is checked here rather than assumed, so a case that depends on an empty
    // selection fails at this point if none results.
    shownDocument.showAll(false);
    shownDocument.invertSelection();
    QCOMPARE(shown().selectionCount, 0u);
}

SimpleSortDialog *tst_SortDialogs::openSimple()
{
    // A null parent makes the dialog its own window, tracked by dialogs. The cases QVERIFY the
    // returned pointer before using it.
    return dialogs.show(new SimpleSortDialog(*document, nullptr));
}

FullSortDialog *tst_SortDialogs::openCustom()
{
    // The custom dialog also takes the palette's highlight colour.
    return dialogs.show(new FullSortDialog(*document, nullptr, QApplication::palette().color(QPalette::Highlight)));
}

void tst_SortDialogs::simpleSorts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("signs");
    QTest::addColumn<QStringList>("order");

    // The data rows name their button by object name, and the case finds it with findChild.
    const QString fnExt = QStringLiteral("pushButton_sort_fn_ext");
    const QString extFn = QStringLiteral("pushButton_sort_ext_fn");
    const QString stamp = QStringLiteral("pushButton_sort_timestamp_fn_ext");
    const QList<int> nameKeys{BaseNameKey, ExtensionKey};
    const QList<int> extKeys{ExtensionKey, BaseNameKey};
    const QList<int> stampKeys{TimestampKey, BaseNameKey, ExtensionKey};
    QTest::newRow("name, extension") << fnExt << false << nameKeys << QList<int>{1, 1}
                                     << strings({"a.doc", "a.txt", "b.txt", "c.doc"});
    // Only the base name is reversed; extension stays ascending, so the two a files keep a.doc
    // before a.txt after c.doc and b.txt.
    QTest::newRow("name, extension reversed") << fnExt << true << nameKeys << QList<int>{-1, 1}
                                              << strings({"c.doc", "b.txt", "a.doc", "a.txt"});
    QTest::newRow("extension, name") << extFn << false << extKeys << QList<int>{1, 1}
                                     << strings({"a.doc", "c.doc", "a.txt", "b.txt"});
    // Extensions descend, so txt files come first, and names within each extension still ascend.
    QTest::newRow("extension, name reversed") << extFn << true << extKeys << QList<int>{-1, 1}
                                              << strings({"a.txt", "b.txt", "a.doc", "c.doc"});
    QTest::newRow("timestamp") << stamp << false << stampKeys << QList<int>{1, 1, 1}
                               << strings({"a.doc", "b.txt", "a.txt", "c.doc"});
    // Newest first, names within a day still ascending.
    QTest::newRow("timestamp reversed") << stamp << true << stampKeys << QList<int>{-1, 1, 1}
                                        << strings({"a.txt", "c.doc", "a.doc", "b.txt"});
}

void tst_SortDialogs::simpleSorts()
{
    QFETCH(QString, button);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, signs);
    QFETCH(QStringList, order);

    SimpleSortDialog *dialog = openSimple();
    QVERIFY(dialog);
    // The spy starts after the dialog opens, so it counts only the sort caused by the click.
    QSignalSpy sorts(document.get(), &CatalogueDocument::selectionSorted);
    // The reverse box is set before the click because the button reads it when pressed.
    dialog->form()->checkBox_reverse_sort->setChecked(reverse);
    dialog->findChild<QPushButton *>(button)->click();
    QCOMPARE(sorts.count(), 1);
    QCOMPARE(programKeys(lastSort), keys);
    QCOMPARE(programSigns(lastSort), signs);
    // The selected names are read back in their new order from the catalogue that was sorted.
    QCOMPARE(selectedNames(shown()), order);
}

void tst_SortDialogs::simpleSortsNeedASelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("name, extension") << QStringLiteral("pushButton_sort_fn_ext");
    QTest::newRow("extension, name") << QStringLiteral("pushButton_sort_ext_fn");
    QTest::newRow("timestamp") << QStringLiteral("pushButton_sort_timestamp_fn_ext");
}

void tst_SortDialogs::simpleSortsNeedASelection()
{
    QFETCH(QString, button);

    // The selection is emptied before the dialog opens; the buttons then must neither emit a
    // signal nor replace the sentinel.
    emptySelection();
    SimpleSortDialog *dialog = openSimple();
    QVERIFY(dialog);
    QSignalSpy sorts(document.get(), &CatalogueDocument::selectionSorted);
    dialog->findChild<QPushButton *>(button)->click();
    QCOMPARE(sorts.count(), 0);
    QCOMPARE(programKeys(lastSort), QList<int>{ChosenVolumeFirstKey});
}

void tst_SortDialogs::moreOptionsOpensCustomDialog()
{
    openWindow();
    SimpleSortDialog *dialog = window->openSimpleSort();
    QVERIFY(dialog);
    // This check shows that the single custom dialog found after the click was opened by the
    // button.
    QVERIFY(window->findChildren<FullSortDialog *>().isEmpty());
    dialog->form()->pushButton_sort_advanced->click();
    const auto custom = window->findChildren<FullSortDialog *>();
    QCOMPARE(custom.size(), 1);
    QVERIFY(custom.first()->isVisible());
    // The simple dialog stays open next to the custom one.
    QVERIFY(dialog->isVisible());
    // Its sorts reach the file table too.
    QVERIFY(addKey(custom.first(), "File name"));
    QVERIFY(addKey(custom.first(), "Extension"));
    // Row 0 is File name, so the program becomes File name descending, Extension ascending: c.doc,
    // b.txt, then a.doc before a.txt.
    toggle(custom.first(), 0);
    custom.first()->form()->pushButton_sort->click();
    // The braced lists sit in parentheses because their commas would otherwise split the macro
    // arguments.
    QCOMPARE(programKeys(fileTable(*window).sortProgram()), (QList<int>{BaseNameKey, ExtensionKey}));
    QCOMPARE(programSigns(fileTable(*window).sortProgram()), (QList<int>{-1, 1}));
    QCOMPARE(selectedNames(shown()), strings({"c.doc", "b.txt", "a.doc", "a.txt"}));
}

// The main window's file table runs the sort and keeps its program for the next.
void tst_SortDialogs::sortsReachTheFileTable()
{
    openWindow();
    SimpleSortDialog *dialog = window->openSimpleSort();
    QVERIFY(dialog);
    dialog->form()->checkBox_reverse_sort->setChecked(true);
    dialog->form()->pushButton_sort_timestamp_fn_ext->click();
    // The window path gives the same program and order as the document path in simpleSorts'
    // timestamp reversed row.
    QCOMPARE(programKeys(fileTable(*window).sortProgram()), (QList<int>{TimestampKey, BaseNameKey, ExtensionKey}));
    QCOMPARE(programSigns(fileTable(*window).sortProgram()), (QList<int>{-1, 1, 1}));
    QCOMPARE(selectedNames(shown()), strings({"a.txt", "c.doc", "a.doc", "b.txt"}));
}

void tst_SortDialogs::startsWithAllFields()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    const QStringList names = strings({"File name", "Extension", "Volume label", "Numeric label", "Subdirectory",
                                        "Size", "Timestamp", "Category", "Comment", "Extra info", "Archive name",
                                        "Archive extension"});
    QCOMPARE(availableNames(dialog), names);
    QList<int> codes;
    const QTableWidget *table = dialog->form()->tableWidget_available_keys;
    for (int row = 0; row < table->rowCount(); ++row)
        codes << table->item(row, 0)->data(Qt::UserRole).toInt();
    // The stored codes follow the table's rows and are not ascending by row: the value at row 3 is
    // 13. Later expectations use these codes as they stand.
    QCOMPARE(codes, (QList<int>{1, 2, 3, 13, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Row 0 starts current, which lets addingEveryKeyEmptiesTheList add without selecting a row
    // first.
    QCOMPARE(table->currentRow(), 0);
    QCOMPARE(dialog->form()->tableWidget_use_keys->rowCount(), 0);
    // The sort time label stays empty until a sort has run.
    QVERIFY(dialog->form()->label_sort_time->text().isEmpty());
}

void tst_SortDialogs::addFromRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("currentName");

    QTest::newRow("first") << 0 << QStringLiteral("File name Ascending 1") << 0 << QStringLiteral("Extension");
    QTest::newRow("middle") << 5 << QStringLiteral("Size Ascending 5") << 5 << QStringLiteral("Timestamp");
    // Taking the last of 12 rows leaves 11, so the current row moves up to the new last row, 10;
    // in the other rows it stays at the index that was taken.
    QTest::newRow("last") << 11 << QStringLiteral("Archive extension Ascending 11") << 10 << QStringLiteral("Archive name");
}

void tst_SortDialogs::addFromRow()
{
    QFETCH(int, row);
    QFETCH(QString, added);
    QFETCH(int, currentRow);
    QFETCH(QString, currentName);

    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QTableWidget *available = dialog->form()->tableWidget_available_keys;
    QVERIFY(selectAndFocus(available, row));
    dialog->form()->pushButton_add_key->click();
    QCOMPARE(usedKeys(dialog), QStringList{added});
    QCOMPARE(available->rowCount(), 11);
    QCOMPARE(available->currentRow(), currentRow);
    QCOMPARE(available->currentItem()->text(), currentName);
    // Focus stays on the available table, so repeated add clicks keep working without refocusing.
    QVERIFY(available->hasFocus());
}

void tst_SortDialogs::addingEveryKeyEmptiesTheList()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QTableWidget *available = dialog->form()->tableWidget_available_keys;
    QVERIFY(giveFocus(available));
    // Each click takes the current row 0, so the keys are used in table order, from File name (1)
    // to Archive extension (11).
    for (int i = 0; i < 12; ++i)
        dialog->form()->pushButton_add_key->click();
    QCOMPARE(available->rowCount(), 0);
    QCOMPARE(usedKeys(dialog).size(), 12);
    QCOMPARE(usedKeys(dialog).first(), QStringLiteral("File name Ascending 1"));
    QCOMPARE(usedKeys(dialog).last(), QStringLiteral("Archive extension Ascending 11"));

    // A thirteenth click with the list empty must leave the used keys unchanged.
    QVERIFY(giveFocus(available));
    dialog->form()->pushButton_add_key->click();
    QCOMPARE(usedKeys(dialog).size(), 12);
}

void tst_SortDialogs::removedKeysGoToTheEnd()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QVERIFY(addKey(dialog, "File name"));
    QVERIFY(addKey(dialog, "Size"));
    QVERIFY(addKey(dialog, "Comment"));
    // Size is taken out of the middle of the three. The current row stays at 1, now Comment, and
    // focus stays on the used table for the next remove.
    QVERIFY(removeKey(dialog, 1));
    QTableWidget *used = dialog->form()->tableWidget_use_keys;
    QCOMPARE(used->currentRow(), 1);
    QVERIFY(used->hasFocus());
    QVERIFY(removeKey(dialog, 0));
    QCOMPARE(usedKeys(dialog), strings({"Comment Ascending 8"}));
    // The removed keys are appended in removal order, so Size and File name come after the nine
    // keys never used, i.e. at indices 9 and 10.
    QCOMPARE(availableNames(dialog).mid(7), (strings({"Archive name", "Archive extension", "Size", "File name"})));
    QVERIFY(removeKey(dialog, 0));
    QCOMPARE(used->rowCount(), 0);
    // Once every key is removed, all 12 are available again.
    QCOMPARE(availableNames(dialog).size(), 12);
}

void tst_SortDialogs::removeThenAddIsAscending()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QVERIFY(addKey(dialog, "Size"));
    // The key is made descending first, so re-adding it shows that a returned key comes back
    // ascending whatever direction it left with.
    toggle(dialog, 0);
    QCOMPARE(usedKeys(dialog), strings({"Size Descending -5"}));
    QVERIFY(removeKey(dialog, 0));
    QVERIFY(addKey(dialog, "Size"));
    QCOMPARE(usedKeys(dialog), strings({"Size Ascending 5"}));
    dialog->form()->pushButton_sort->click();
    // The sort program takes its sign from the row's state, which is ascending here.
    QCOMPARE(programSigns(lastSort), QList<int>{1});
}

void tst_SortDialogs::toggleTwiceRestores()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QVERIFY(addKey(dialog, "Extension"));
    QVERIFY(addKey(dialog, "Timestamp"));
    toggle(dialog, 1);
    QCOMPARE(usedKeys(dialog), (strings({"Extension Ascending 2", "Timestamp Descending -6"})));
    toggle(dialog, 1);
    QCOMPARE(usedKeys(dialog), (strings({"Extension Ascending 2", "Timestamp Ascending 6"})));
}

void tst_SortDialogs::doubleClickOnKeyRemovesIt()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QVERIFY(addKey(dialog, "Extension"));
    QVERIFY(addKey(dialog, "Category"));
    QVERIFY(giveFocus(dialog->form()->tableWidget_use_keys));
    emit dialog->form()->tableWidget_use_keys->cellDoubleClicked(0, 0);
    // Double-clicking the name column of row 0 removes Extension and appends it to the available
    // list.
    QCOMPARE(usedKeys(dialog), strings({"Category Ascending 7"}));
    QCOMPARE(availableNames(dialog).last(), QStringLiteral("Extension"));
}

void tst_SortDialogs::moveKeys_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("currentRow");

    QTest::newRow("up from the middle") << true << 1 << strings({"Extension", "File name", "Size"}) << 0;
    QTest::newRow("up from the last") << true << 2 << strings({"File name", "Size", "Extension"}) << 1;
    QTest::newRow("up from the first") << true << 0 << strings({"File name", "Extension", "Size"}) << 0;
    QTest::newRow("down from the first") << false << 0 << strings({"Extension", "File name", "Size"}) << 1;
    QTest::newRow("down from the middle") << false << 1 << strings({"File name", "Size", "Extension"}) << 2;
    // Moving the first row up or the last row down leaves the order and the current row as they
    // were.
    QTest::newRow("down from the last") << false << 2 << strings({"File name", "Extension", "Size"}) << 2;
}

void tst_SortDialogs::moveKeys()
{
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(QStringList, names);
    QFETCH(int, currentRow);

    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    for (const char *name : {"File name", "Extension", "Size"})
        QVERIFY(addKey(dialog, name));
    toggle(dialog, 1); // Extension descending: the direction must travel with its key
    QTableWidget *used = dialog->form()->tableWidget_use_keys;
    QVERIFY(selectAndFocus(used, row));
    (up ? dialog->form()->pushButton_move_key_up : dialog->form()->pushButton_move_key_down)->click();
    QStringList expected;
    for (const QString &name : names) {
        const bool descending = name == QLatin1String("Extension");
        // File name and Size keep their positive codes, while Extension carries -2 because it was
        // toggled descending. The expected rows thus check that the direction moved with its key.
        const int code = name == QLatin1String("File name") ? 1 : name == QLatin1String("Size") ? 5 : -2;
        expected << QStringLiteral("%1 %2 %3").arg(name, QLatin1String(descending ? "Descending" : "Ascending")).arg(code);
    }
    QCOMPARE(usedKeys(dialog), expected);
    QCOMPARE(used->currentRow(), currentRow);
    QVERIFY(used->hasFocus());
}

void tst_SortDialogs::commandsNeedFocus_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << QStringLiteral("pushButton_add_key");
    QTest::newRow("remove") << QStringLiteral("pushButton_remove_key");
    QTest::newRow("up") << QStringLiteral("pushButton_move_key_up");
    QTest::newRow("down") << QStringLiteral("pushButton_move_key_down");
}

void tst_SortDialogs::commandsNeedFocus()
{
    QFETCH(QString, button);

    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    for (const char *name : {"File name", "Extension", "Size"})
        QVERIFY(addKey(dialog, name));
    QTableWidget *used = dialog->form()->tableWidget_use_keys;
    // The current cell is set while focus goes to the Sort button, so each command runs without
    // the tables focused.
    used->setCurrentCell(1, 0);
    QVERIFY(giveFocus(dialog->form()->pushButton_sort));
    const QStringList keysBefore = usedKeys(dialog);
    const QStringList availableBefore = availableNames(dialog);
    dialog->findChild<QPushButton *>(button)->click();
    // Neither list may change, which shows that each command requires its table to hold focus.
    QCOMPARE(usedKeys(dialog), keysBefore);
    QCOMPARE(availableNames(dialog), availableBefore);
}

void tst_SortDialogs::customSort()
{
    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QSignalSpy sorts(document.get(), &CatalogueDocument::selectionSorted);
    for (const char *name : {"Timestamp", "Extension", "File name"})
        QVERIFY(addKey(dialog, name));
    // Timestamp descending puts day 3 first, and Extension then orders c.doc before a.txt. Day 2
    // follows with a.doc and b.txt.
    toggle(dialog, 0);
    QVERIFY(dialog->form()->label_sort_time->text().isEmpty());
    dialog->form()->pushButton_sort->click();
    QCOMPARE(sorts.count(), 1);
    QCOMPARE(programKeys(lastSort), (QList<int>{TimestampKey, ExtensionKey, BaseNameKey}));
    QCOMPARE(programSigns(lastSort), (QList<int>{-1, 1, 1}));
    QCOMPARE(selectedNames(shown()), (strings({"c.doc", "a.txt", "a.doc", "b.txt"})));
    const QString label = dialog->form()->label_sort_time->text();
    // The pattern accepts a plain decimal or an exponent form for the measured time.
    QVERIFY2(QRegularExpression(QStringLiteral("^Sort time: [0-9.e+-]+ seconds$")).match(label).hasMatch(),
             qPrintable(label));
}

void tst_SortDialogs::customSortIgnored_data()
{
    QTest::addColumn<bool>("emptySelection");
    QTest::addColumn<bool>("withKey");
    // One row has a key but an empty selection, and the other has a full selection but no key;
    // neither may sort.
    QTest::newRow("empty selection") << true << true;
    QTest::newRow("no keys") << false << false;
}

void tst_SortDialogs::customSortIgnored()
{
    QFETCH(bool, emptySelection);
    QFETCH(bool, withKey);

    FullSortDialog *dialog = openCustom();
    QVERIFY(dialog);
    QSignalSpy sorts(document.get(), &CatalogueDocument::selectionSorted);
    if (withKey)
        QVERIFY(addKey(dialog, "Size"));
    // this-> is needed because the fetched bool shadows the member function's name.
    if (emptySelection)
        this->emptySelection();
    // An ignored sort must leave the label empty as well as send no signal.
    dialog->form()->pushButton_sort->click();
    QCOMPARE(sorts.count(), 0);
    QCOMPARE(programKeys(lastSort), QList<int>{ChosenVolumeFirstKey});
    QVERIFY(dialog->form()->label_sort_time->text().isEmpty());
}

void tst_SortDialogs::keys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    QTest::newRow("simple Esc") << int(Simple) << int(Qt::Key_Escape) << true;
    QTest::newRow("simple Return") << int(Simple) << int(Qt::Key_Return) << false;
    QTest::newRow("simple Enter") << int(Simple) << int(Qt::Key_Enter) << false;
    QTest::newRow("custom Esc") << int(Custom) << int(Qt::Key_Escape) << true;
    // Esc closes both dialogs, Return closes only the custom one, and Enter closes neither.
    QTest::newRow("custom Return") << int(Custom) << int(Qt::Key_Return) << true;
    QTest::newRow("custom Enter") << int(Custom) << int(Qt::Key_Enter) << false;
}

void tst_SortDialogs::keys()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(bool, closes);

    // QPointer clears when the dialog is deleted, so closing is detected by the pointer becoming
    // null.
    QPointer<QWidget> dialog = kind == Simple ? static_cast<QWidget *>(openSimple()) : openCustom();
    QVERIFY(dialog);
    // The custom dialog gets a key, so a Return or Enter that ran a sort would show up in
    // lastSort.
    if (kind == Custom)
        QVERIFY(addKey(static_cast<FullSortDialog *>(dialog.data()), "Size"));
    QTest::keyClick(dialog.data(), Qt::Key(key));
    // No key may start a sort, whether or not it closes the dialog.
    QCOMPARE(programKeys(lastSort), QList<int>{ChosenVolumeFirstKey});
    if (closes) {
        // QTRY_VERIFY keeps the event loop running until the pointer clears.
        QTRY_VERIFY(dialog.isNull());
    } else {
        QVERIFY(dialog->isVisible());
    }
}

void tst_SortDialogs::closeButtonStoresGeometry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("button");
    // The stem is the settings key prefix, which gets Pos and Size appended.
    QTest::addColumn<QString>("stem");

    QTest::newRow("simple, button") << int(Simple) << true << QStringLiteral("SimpleSort");
    QTest::newRow("simple, Esc") << int(Simple) << false << QStringLiteral("SimpleSort");
    QTest::newRow("custom, button") << int(Custom) << true << QStringLiteral("FullSort");
    QTest::newRow("custom, Esc") << int(Custom) << false << QStringLiteral("FullSort");
}

void tst_SortDialogs::closeButtonStoresGeometry()
{
    QFETCH(int, kind);
    QFETCH(bool, button);
    QFETCH(QString, stem);

    QPointer<QWidget> dialog;
    QPushButton *close = nullptr;
    if (kind == Simple) {
        SimpleSortDialog *simple = openSimple();
        dialog = simple;
        close = simple ? simple->form()->pushButton_sort_close : nullptr;
    } else {
        FullSortDialog *custom = openCustom();
        dialog = custom;
        close = custom ? custom->form()->pushButton_close : nullptr;
    }
    QVERIFY(dialog && close);
    if (button)
        close->click();
    else
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
    // The geometry scope is read after the dialog is gone, so only what its close wrote can
    // appear.
    ScopedSettings geometry(SettingsScope::Geometry);
    // The close button stores position and size, while Esc closes without storing either.
    QCOMPARE(geometry.contains(stem + QLatin1String("Pos")), button);
    QCOMPARE(geometry.contains(stem + QLatin1String("Size")), button);
}

void tst_SortDialogs::closeSortsSignal()
{
    openWindow();
    QPointer<SimpleSortDialog> first = window->openSimpleSort();
    // A second request opens a separate simple dialog, which the first != second check confirms.
    QPointer<SimpleSortDialog> second = window->openSimpleSort();
    QPointer<FullSortDialog> custom = window->openFullSort();
    window->openSimpleQuery();
    // The query dialog is found by type because the call that opens it is not used for a result
    // here.
    QPointer<SimpleQueryDialog> query = window->findChild<SimpleQueryDialog *>();
    QVERIFY(first && second && first != second && custom && query);
    emit window->signal_close_sorts();
    QTRY_VERIFY(first.isNull() && second.isNull() && custom.isNull());
    // The signal closes only the sort dialogs; the query dialog stays open and visible.
    QVERIFY(query);
    QVERIFY(query->isVisible());
}

// QTEST_MAIN creates the application object for these widget cases, and the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_SortDialogs)
#include "tst_sortDialogs.moc"
