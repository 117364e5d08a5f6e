// The simple query dialog built alone over a loaded catalogue: patterns,
// modes, keys, its Show all and hide controls; and in the main window, the
// file table it redisplays, the hide switch every open dialog follows and the
// search history all its query dialogs share.

#include "../catalog/catalogBuilder.h"
#include "app/fileTableModel.h"
#include "app/mainWindow.h"
#include "catalog/options/optionValues.h"
#include "catalog/queries/queryProgram.h"
#include "catalog/store/programCatalogue.h"
#include "catalog/text/pluralForms.h"
#include "dialogs/searchHistory.h"
#include "dialogs/simpleQueryDialog.h"
#include "options/tableDesign.h"
#include "privateSettings.h"
#include "queryWindowTest.h"
#include "scriptedHost.h"
#include "selectionModes.h"
#include "ui_simpleQueryDialog.h"

#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QStringListModel>
#include <QtTest>

#include <memory>

namespace {

// Record numbers by name; placeholders 0 (volume) and 1 (directory).
QHash<QString, quint32> buildCatalogue()
{
    using namespace catalogBuilder;
    // Filled from the record numbers that addFile returns, so the cases look records up by name
    // and never assume a number.
    QHash<QString, quint32> at;
    start(32, 4, 2);
    beginVolume(QStringLiteral("Vol"));
    const quint32 dir = addDirectory(QStringLiteral("/d"));
    // The names are chosen for the patterns: a1c and aXc differ from abc in one character, a12c
    // needs a star, abd.txt shares the .txt ending, and no name contains a bracket.
    for (const char *name : {"abc.txt", "xabcx.doc", "a1c", "aXc", "abd.txt", "zzz.bin", "readme", "a12c"})
        at[QString::fromLatin1(name)] = addFile(QString::fromLatin1(name), dir);
    endVolume();
    // zzz.bin's name has no abc, but its comment does, so only a search over any text finds it.
    FileRecord &commented = catalogue.fileRecords[at[QStringLiteral("zzz.bin")]];
    catalogue.texts.setText(commented, RecordText::comment, QStringLiteral("has abc inside"));
    commented.flags |= FileRecord::hasComment;
    // readme likewise matches only through its category and extra info, never through its name.
    FileRecord &categorised = catalogue.fileRecords[at[QStringLiteral("readme")]];
    catalogue.texts.setText(categorised, RecordText::category, QStringLiteral("ABC"));
    catalogue.texts.setText(categorised, RecordText::extraInfo, QStringLiteral("the abc"));
    // Each text is paired with its flag, as for the comment above.
    categorised.flags |= FileRecord::hasCategory | FileRecord::hasExtraInfo;
    // Every case starts from a full selection: 8 files plus the volume and directory placeholders,
    // 10 records in all.
    catalogue.selectAllRecords();
    return at;
}

// Selects the records whose names match `pattern`, as a new query by name does.
void selectNamed(CatalogueDocument &document, const QString &pattern)
{
    // Mode code 0 here, where modes() passes ExcludeFromSelectionCode in the same place, so the
    // result replaces the current selection.
    document.query(textSearchProgram(pattern, true, false, 0, false));
}

} // namespace

// Query dialog cases over the fixture's document, message host, settings and optional main window
// from QueryWindowTest. QtTest calls initTestCase once, init and cleanup around every case, and
// each _data method feeds its case one run per row.
class tst_SimpleQuery : public QueryWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void history_data();
    void history();

    void pattern_data();
    void pattern();
    void modes_data();
    void modes();
    void keys_data();
    void keys();
    void invalidPattern();
    void noCatalogue();
    void sharedHistory();
    void showAll_data();
    void showAll();
    void hideBoxes();
    void boxTips();
    void searchesTheWindowsCatalogue();

private:
    // Builds the sample and opens it in the case's document.
    void openSample();
    // Alone over the case's history; opened by the main window when it stands.
    SimpleQueryDialog *openDialog();
    // Goes through the dialog's own field, box and Search button, as a user would, so the dialog's
    // handlers choose the query.
    void search(SimpleQueryDialog *dialog, const QString &text, bool namesOnly);

    // Made fresh for each case; a dialog shown alone is handed pointers to its texts and
    // completer, so it must outlive that dialog.
    std::unique_ptr<SearchHistory> searches;
    // The sample's record numbers by name.
    QHash<QString, quint32> sample;
};

void tst_SimpleQuery::initTestCase()
{
    // A failure here stops the whole run before any case can write real settings.
    QVERIFY(settingsArePrivate());
    QVERIFY(installPluralForms());
}

void tst_SimpleQuery::init()
{
    startAlone();
    searches = std::make_unique<SearchHistory>();
}

void tst_SimpleQuery::cleanup()
{
    // The window and its dialogs go first, so nothing still points into the history when it is
    // freed.
    closeWindow();
    searches.reset();
}

void tst_SimpleQuery::openSample()
{
    sample = buildCatalogue();
    QVERIFY(openBuilt(document(), catalogue));
}

SimpleQueryDialog *tst_SimpleQuery::openDialog()
{
    // With a main window, the dialog uses the window's history instead of the case's, which
    // sharedHistory relies on.
    if (window)
        return window->openSimpleQuery();
    return showAlone<SimpleQueryDialog>(document(), nullptr, testSettings().hidePlaceholders, &searches->texts,
                                        &searches->completer);
}

void tst_SimpleQuery::search(SimpleQueryDialog *dialog, const QString &text, bool namesOnly)
{
    Ui::SimpleQueryDialog *form = dialog->form();
    form->lineEdit_searchstring->setText(text);
    form->checkBox_filenames_only->setChecked(namesOnly);
    form->pushButton_search->click();
}

void tst_SimpleQuery::history_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("history");

    // The history lists the newest first. A repeat is moved to the top, not added again.
    QTest::newRow("repeat moves to top") << names({"abc", "def", "abc"}) << names({"abc", "def"});
    QTest::newRow("newest repeated") << names({"abc", "abc"}) << names({"abc"});
    QTest::newRow("case counts") << names({"abc", "Abc"}) << names({"Abc", "abc"});
    QTest::newRow("empty ignored") << names({"abc", ""}) << names({"abc"});
    // a, b, c, d are held as d, c, b, a; adding b lifts it out of the middle, giving b, d, c, a.
    QTest::newRow("from the middle") << names({"a", "b", "c", "d", "b"}) << names({"b", "d", "c", "a"});

    QStringList many;
    // q0 to q25: one more than the 25 entries the history keeps.
    for (int i = 0; i < 26; ++i)
        many << QStringLiteral("q%1").arg(i);
    QStringList kept;
    // Newest first, q25 down to q1; q0, the oldest, falls off.
    for (int i = 25; i >= 1; --i)
        kept << QStringLiteral("q%1").arg(i);
    QTest::newRow("26 searches keep 25") << many << kept;
    // The oldest entry repeated moves up instead of being dropped.
    const QStringList repeated = many.mid(0, 25) + names({"q0"});
    const QStringList moved = names({"q0"}) + kept.mid(1);
    QTest::newRow("full, oldest repeated") << repeated << moved;
}

void tst_SimpleQuery::history()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, history);

    // addSearchHistory works on any string list model, so no dialog is needed.
    QStringListModel model;
    for (const QString &text : added)
        addSearchHistory(model, text);
    QCOMPARE(model.stringList(), history);
}

void tst_SimpleQuery::pattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("namesOnly");
    QTest::addColumn<QStringList>("found");

    // Plain text finds names containing it, so abc matches xabcx.doc as well as abc.txt.
    QTest::newRow("abc, names") << "abc" << true << names({"abc.txt", "xabcx.doc"});
    QTest::newRow("abc, any text") << "abc" << false << names({"abc.txt", "xabcx.doc", "zzz.bin", "readme"});
    // A text holding a wildcard is not wrapped in stars: a?c must match the whole name, so abc.txt
    // and a12c are left out.
    QTest::newRow("a?c unchanged") << "a?c" << true << names({"a1c", "aXc"});
    QTest::newRow("a*c unchanged") << "a*c" << true << names({"a1c", "aXc", "a12c"});
    QTest::newRow("*.txt") << "*.txt" << true << names({"abc.txt", "abd.txt"});
    // A bracket range covers the first character only; the star takes the rest.
    QTest::newRow("range") << "[x-z]*" << true << names({"xabcx.doc", "zzz.bin"});
}

void tst_SimpleQuery::pattern()
{
    QFETCH(QString, text);
    QFETCH(bool, namesOnly);
    QFETCH(QStringList, found);

    openSample();
    SimpleQueryDialog *dialog = openDialog();
    // Set up after the sample opens, so only the search's own redisplay is counted.
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    search(dialog, text, namesOnly);

    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    QCOMPARE(selectedNames(document().catalogue()), found);
    QCOMPARE(redisplays.count(), 1);
    // Whole seconds, or at most six decimal places.
    QVERIFY(QRegularExpression(QStringLiteral("^Query time: \\d+(\\.\\d{1,6})? seconds$"))
                .match(dialog->form()->label_debug_time->text())
                .hasMatch());
    // The history holds the text as typed, not the starred form.
    QCOMPARE(searches->texts.stringList(), QStringList{text});
}

void tst_SimpleQuery::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("namesOnly");

    // Each selection mode is run once over names only and once over any text.
    for (const QString &mode : selectionModes()) {
        QTest::addRow("%s, names", qPrintable(mode)) << mode << true;
        QTest::addRow("%s, any text", qPrintable(mode)) << mode << false;
    }
}

// Each mode against what a new query (R) and the prior selection (S) predict.
void tst_SimpleQuery::modes()
{
    QFETCH(QString, mode);
    QFETCH(bool, namesOnly);

    openSample();
    const QHash<QString, quint32> &at = sample;
    SimpleQueryDialog *dialog = openDialog();
    Ui::SimpleQueryDialog *form = dialog->form();
    // Run against the full selection in the default new-query mode, so this is R, the plain
    // result.
    search(dialog, QStringLiteral("abc"), namesOnly);
    const QList<quint32> result = selection(document().catalogue());
    QVERIFY(!result.isEmpty());

    // Out of record order, with placeholders, a match and records the query
    // does not find: everything but readme and xabcx.doc, by name backwards.
    document().showAll(false);
    // Selects all 10 records, then removes readme and xabcx.doc, the two names starting with r or
    // x, leaving 8.
    document().query(textSearchProgram(QStringLiteral("[rx]*"), true, false, ExcludeFromSelectionCode, false));
    SortProgram backwards;
    // Descending base name puts the prior selection out of record order, which is checked below.
    backwards.append(BaseNameKey, -1);
    document().sort(nullptr, backwards);
    const QList<quint32> prior = selection(document().catalogue());
    QCOMPARE(prior.size(), 8);
    // Record 1, the directory placeholder, and abc.txt, a record the search also finds.
    QVERIFY(prior.contains(1) && prior.contains(at[QStringLiteral("abc.txt")]));
    QVERIFY(prior != inRecordOrder(prior));
    chooseMode(form, mode);
    search(dialog, QStringLiteral("abc"), namesOnly);
    // A QList compare, so the order of the combined selection counts as well as its members.
    QCOMPARE(selection(document().catalogue()), combined(mode, result, prior));
}

void tst_SimpleQuery::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("found");

    // The files in record order, after the placeholders 0 and 1.
    const QStringList files = names({"abc.txt", "xabcx.doc", "a1c", "aXc", "abd.txt", "zzz.bin", "readme", "a12c"});
    QTest::newRow("return") << "a?c" << int(Qt::Key_Return) << false << names({"a1c", "aXc"});
    QTest::newRow("enter") << "a?c" << int(Qt::Key_Enter) << false << names({"a1c", "aXc"});
    // An empty field runs "**": every record (the two placeholders have no name), or every file
    // when placeholders are hidden.
    QTest::newRow("return, empty field") << "" << int(Qt::Key_Return) << false << names({"", ""}) + files;
    QTest::newRow("enter, empty field, files only") << "" << int(Qt::Key_Enter) << true << files;
}

void tst_SimpleQuery::keys()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, hide);
    QFETCH(QStringList, found);

    openSample();
    selectNamed(document(), QStringLiteral("abc.txt"));
    // abc.txt is record 2, after the two placeholders. Each row's result must replace this
    // one-record selection.
    QCOMPARE(selection(document().catalogue()), QList<quint32>{2});
    SimpleQueryDialog *dialog = openDialog();
    Ui::SimpleQueryDialog *form = dialog->form();
    // With the field empty the button is disabled but still default, so Return and Enter reach the
    // dialog's search.
    QVERIFY(!form->pushButton_search->isEnabled());
    QVERIFY(form->pushButton_search->isDefault());
    QVERIFY(form->radioButton_new_query->isChecked());
    form->lineEdit_searchstring->setText(text);
    // The button follows the field: enabled only when text is present.
    QCOMPARE(form->pushButton_search->isEnabled(), !text.isEmpty());
    form->checkBox_filenames_only->setChecked(true);
    form->checkBox_no_dot_id->setChecked(hide);

    // Sent to the dialog, not the button; the empty-field rows show that the key searches even
    // while the button is disabled.
    QTest::keyClick(dialog, Qt::Key(key));
    QCOMPARE(selectedNames(document().catalogue()), found);
    // Only a typed text goes into the history.
    QCOMPARE(searches->texts.rowCount(), text.isEmpty() ? 0 : 1);
    QVERIFY(!form->label_debug_time->text().isEmpty());

    // Esc closes the dialog, and hands the focus back to the file table.
    QSignalSpy focusWanted(dialog, &SimpleQueryDialog::signal_tableFocusWanted);
    // QPointer clears itself when the dialog is deleted; QTRY_VERIFY polls the event loop, so a
    // deferred delete still passes.
    QPointer<SimpleQueryDialog> guard(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(focusWanted.count(), 1);
}

void tst_SimpleQuery::invalidPattern()
{
    openSample();
    selectNamed(document(), QStringLiteral("*abc*"));
    // *abc* matches abc.txt (2) and xabcx.doc (3).
    QCOMPARE(selection(document().catalogue()), (QList<quint32>{2, 3}));
    SimpleQueryDialog *dialog = openDialog();
    // An unclosed bracket: the search warns once and leaves the selection and the history as they
    // were.
    search(dialog, QStringLiteral("[abc"), false);
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages.first().title, QStringLiteral("Invalid search string"));
    QCOMPARE(host->messages.first().icon, CatalogHost::Icon::Warning);
    QCOMPARE(selection(document().catalogue()), (QList<quint32>{2, 3}));
    QCOMPARE(searches->texts.rowCount(), 0);

    // A bracketed bracket is a valid pattern.
    host->messages.clear();
    // [[] matches a literal bracket. No name has one, so this valid search empties the selection
    // instead of warning.
    search(dialog, QStringLiteral("[[]"), true);
    QVERIFY(host->messages.isEmpty());
    QCOMPARE(document().catalogue().selectionCount, 0u);
}

void tst_SimpleQuery::noCatalogue()
{
    SimpleQueryDialog *dialog = openDialog();
    // Checking the box switches the shared hidePlaceholders setting on, as is checked below.
    dialog->form()->checkBox_no_dot_id->setChecked(true);
    // With no catalogue open the search does nothing at all: no selection, no history, no time and
    // no message.
    search(dialog, QStringLiteral("abc"), false);
    QCOMPARE(document().catalogue().selectionCount, 0u);
    QVERIFY(searches->texts.stringList().isEmpty());
    QVERIFY(dialog->form()->label_debug_time->text().isEmpty());
    QVERIFY(host->messages.isEmpty());

    // Show all only takes the box's state.
    dialog->form()->checkBox_no_dot_id->blockSignals(true);
    dialog->form()->checkBox_no_dot_id->setChecked(false);
    dialog->form()->checkBox_no_dot_id->blockSignals(false);
    QVERIFY(testSettings().hidePlaceholders.isOn());
    dialog->form()->pushButton_showall->click();
    QVERIFY(!testSettings().hidePlaceholders.isOn());
    QCOMPARE(document().catalogue().selectionCount, 0u);
}

// Every dialog the main window opens completes from, and adds to, the window's history.
void tst_SimpleQuery::sharedHistory()
{
    openWindow();
    openSample();
    SimpleQueryDialog *first = openDialog();
    SimpleQueryDialog *second = openDialog();
    for (SimpleQueryDialog *dialog : {first, second}) {
        QCompleter *completer = dialog->form()->lineEdit_searchstring->completer();
        QVERIFY(completer);
        // The window hands both dialogs the same model, so both complete from the same list.
        QCOMPARE(completer->model(), &window->searchHistory().texts);
    }
    search(first, QStringLiteral("abc"), true);
    search(second, QStringLiteral("a?c"), true);
    // abc is already held, so it moves back above a?c instead of being listed twice.
    search(first, QStringLiteral("abc"), true);
    QCOMPARE(window->searchHistory().texts.stringList(), (names({"abc", "a?c"})));
}

void tst_SimpleQuery::showAll_data()
{
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<quint32>("selected");

    // 10 is the 8 files plus the volume and directory placeholders; hiding them leaves the 8
    // files.
    QTest::newRow("with placeholders") << false << 10u;
    QTest::newRow("files only") << true << 8u;
}

void tst_SimpleQuery::showAll()
{
    QFETCH(bool, exclude);
    QFETCH(quint32, selected);

    openWindow();
    openSample();
    selectNamed(document(), QStringLiteral("xabcx.doc"));
    // xabcx.doc is record 3. Show all must replace this selection either way.
    QCOMPARE(selection(document().catalogue()), QList<quint32>{3});
    SimpleQueryDialog *dialog = openDialog();
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    // Set after the spy, so this is part of what one redisplay must cover.
    dialog->form()->checkBox_no_dot_id->setChecked(exclude);
    dialog->form()->pushButton_showall->click();
    QCOMPARE(document().catalogue().selectionCount, selected);
    QCOMPARE(testSettings().hidePlaceholders.isOn(), exclude);
    QCOMPARE(redisplays.count(), 1);
    // The window's file table shows exactly the selected records.
    QCOMPARE(fileTable(*window).model()->rowCount(), int(selected));
}

void tst_SimpleQuery::boxTips()
{
    // No window is opened here, so this dialog stands alone.
    const Ui::SimpleQueryDialog *form = openDialog()->form();
    QVERIFY(form->checkBox_ignore_diacritical->toolTip().contains(QLatin1String("Diacritical marks (accents)")));
    QVERIFY(form->checkBox_no_dot_id->toolTip().contains(QLatin1String("do not look at subdirectory and volume names")));
}

void tst_SimpleQuery::hideBoxes()
{
    openWindow();
    openSample();
    SimpleQueryDialog *first = openDialog();
    SimpleQueryDialog *second = openDialog();
    QCheckBox *firstBox = first->form()->checkBox_no_dot_id;
    QCheckBox *secondBox = second->form()->checkBox_no_dot_id;
    // Unchecked at the start, since the setting begins off in each case.
    QVERIFY(!firstBox->isChecked());

    firstBox->setChecked(true);
    QVERIFY(testSettings().hidePlaceholders.isOn());
    for (QAction *hide : window->actionsOf(Command::HideVolSubdir))
        QVERIFY(hide->isChecked());
    QVERIFY(secondBox->isChecked()); // every open dialog's box follows the switch
    // Still the 10 records from buildCatalogue: ticking the box alone re-runs nothing.
    QCOMPARE(document().catalogue().selectionCount, 10u); // the box alone runs no query

    // A new dialog starts from the flag.
    SimpleQueryDialog *third = openDialog();
    QVERIFY(third->form()->checkBox_no_dot_id->isChecked());

    // The window's command switches every open dialog's box.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonKillIdClicked"));
    QVERIFY(!testSettings().hidePlaceholders.isOn());
    for (SimpleQueryDialog *dialog : {first, second, third})
        QVERIFY(!dialog->form()->checkBox_no_dot_id->isChecked());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonKillIdClicked"));
    QVERIFY(testSettings().hidePlaceholders.isOn());
    for (SimpleQueryDialog *dialog : {first, second, third})
        QVERIFY(dialog->form()->checkBox_no_dot_id->isChecked());
    for (QAction *hide : window->actionsOf(Command::HideVolSubdir))
        QVERIFY(hide->isChecked());
    // Unlike the box, the window's command redisplays: the two placeholders drop out of the
    // selection.
    QCOMPARE(document().catalogue().selectionCount, 8u);

    // Close-queries closes them all.
    QPointer<SimpleQueryDialog> guard(first);
    // The guard covers one dialog, and the child count covers the rest, since the deletes may wait
    // for the event loop.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeQueries"));
    QTRY_VERIFY(guard.isNull());
    QTRY_COMPARE(window->findChildren<SimpleQueryDialog *>().size(), 0);
}

// A window shows the catalogue its document holds, and its query dialog
// searches that one; the catalogue the test built is left as the window's
// open left it, empty.
void tst_SimpleQuery::searchesTheWindowsCatalogue()
{
    // Built into the fixture's catalogue, which the window then takes.
    const QHash<QString, quint32> at = buildCatalogue();
    StartedWindow ownWindow(catalogue);
    search(ownWindow.openSimpleQuery(), QStringLiteral("abc"), true);

    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    // Read from the window's own document, not from the built catalogue.
    QCOMPARE(selection(ownWindow.document().catalogue()),
             (QList<quint32>{at[QStringLiteral("abc.txt")], at[QStringLiteral("xabcx.doc")]}));
    // The two placeholders are counted as the 1 directory and the 1 disk.
    QCOMPARE(databaseCountsLabel(ownWindow)->text(), QStringLiteral("  8 files, 1 directory, 1 disk  "));
    QCOMPARE(catalogue.volumeCount, 0u);
    QCOMPARE(catalogue.selectionCount, 0u);
}

// QTEST_MAIN makes the application and runs the slots; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(tst_SimpleQuery)
#include "tst_simpleQuery.moc"
