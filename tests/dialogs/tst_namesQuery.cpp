// The names query dialog, built alone over a small catalogue: each field's
// pattern, the selection modes, the volume picker, keys and history; and, in
// the main window, the picker following the catalogue, the hide option and
// how the window opens and closes it.

#include "../catalog/catalogBuilder.h"
#include "app/appStyle.h"
#include "app/mainWindow.h"
#include "widgets/volComboModel.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "dialogs/namesQueryDialog.h"
#include "dialogs/searchHistory.h"
#include "dialogs/simpleQueryDialog.h"
#include "privateSettings.h"
#include "queryWindowTest.h"
#include "scriptedHost.h"
#include "selectionModes.h"
#include "ui_namesQueryDialog.h"
#include "ui_simpleQueryDialog.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QAction>
#include <QCompleter>
#include <QGroupBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStringListModel>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <memory>

namespace {

// Which field a data row fills: Disk types into the editable volume list, while PickedDisk opens
// that list and chooses a row from it. The data columns hold these values as ints, and enter()
// switches on them.
enum Field { FileName, Subdir, Disk, PickedDisk, Comment, Category, Extra };

// Record numbers of the files by name.
QHash<QString, quint32> buildCatalogue()
{
    using namespace catalogBuilder;
    QHash<QString, quint32> at;
    // Stores each new file's record number under its name so rows can look it up later. A subdir
    // of 0 leaves the file at the volume's root, which is what the "subdir Root" row expects.
    const auto file = [&](const QString &name, quint32 subdir = 0) { at[name] = addFile(name, subdir); };
    start(40, 8, 8);
    beginVolume(QStringLiteral("Disk1"));
    // The names are chosen for wildcard rows: "a1c" and "a12c" differ in length, so ? and * tell
    // them apart, and "a[1].txt" holds literal brackets.
    for (const char *name : {"abc.txt", "a1c", "a12c", "a[1].txt"})
        file(QString::fromLatin1(name));
    file(utf8("Straße.doc"));
    // The Raw directory below sits inside this one, so the subdirectory rows can show that only
    // the whole path matches, not a prefix.
    const quint32 photos = addDirectory(QStringLiteral("/Photos/2020"));
    file(QStringLiteral("pic.jpg"), photos);
    file(utf8("Über.png"), photos);
    const quint32 raw = addDirectory(QStringLiteral("/Photos/2020/Raw"));
    file(QStringLiteral("raw.nef"), raw);
    endVolume();
    beginVolume(QStringLiteral("Disk2"));
    file(QStringLiteral("d2.bin"));
    endVolume();
    // A volume whose name contains a star, so picking it from the list acts as a pattern and also
    // finds Disk1 and Disk2.
    beginVolume(QStringLiteral("Disk*"));
    file(QStringLiteral("star.bin"));
    endVolume();
    // The bracketed name matches "Backup 2" as a pattern, since [2020] is a class that matches one
    // "2". Picking it still finds this volume's own file as well.
    beginVolume(QStringLiteral("Backup [2020]"));
    file(QStringLiteral("b.bin"));
    endVolume();
    beginVolume(QStringLiteral("Backup 2"));
    file(QStringLiteral("b2.bin"));
    endVolume();

    // Writing a text alone is not enough; the matching flag bit is ORed into the record as well,
    // alongside its text.
    const auto setText = [&](const QString &name, RecordText kind, quint8 flag, const QString &text) {
        FileRecord &record = catalogue.fileRecords[at[name]];
        catalogue.texts.setText(record, kind, text);
        record.flags |= flag;
    };
    setText(QStringLiteral("pic.jpg"), RecordText::comment, FileRecord::hasComment, QStringLiteral("Holiday"));
    setText(QStringLiteral("raw.nef"), RecordText::category, FileRecord::hasCategory, QStringLiteral("Raw"));
    setText(utf8("Straße.doc"), RecordText::category, FileRecord::hasCategory, utf8("Straße"));
    setText(QStringLiteral("d2.bin"), RecordText::extraInfo, FileRecord::hasExtraInfo, QStringLiteral("scan"));
    // The map is returned only after every record has been selected.
    catalogue.selectAllRecords();
    return at;
}

} // namespace

// QtTest runs each private slot as a test function, in declaration order. It calls initTestCase
// once first and wraps every case in init and cleanup. A slot ending in _data supplies the rows
// for the slot of the same name.
class tst_NamesQuery : public QueryWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void titleShownWhole_data();
    void titleShownWhole();
    void fields_data();
    void fields();
    void placeholders_data();
    void placeholders();
    void modes_data();
    void modes();
    void keys_data();
    void keys();
    void pagingToTable();
    void closeButtonRemembersPlace();
    void invalidPattern_data();
    void invalidPattern();
    void noCatalogue();
    void fieldCoupling();
    void history();
    void volumeListFollowsCatalogue();
    void hideBoxes();
    void openedAndClosedByTheWindow();

private:
    // The sample built and opened in the case's document; its record numbers by name.
    QHash<QString, quint32> openCatalogue()
    {
        // The catalogue must be built before openBuiltRecords opens it in the document.
        const QHash<QString, quint32> at = buildCatalogue();
        openBuiltRecords();
        return at;
    }
    NamesQueryDialog *openDialog()
    {
        // Every dialog in a case gets the same history list, completer and volume model, so two
        // dialogs opened together share them. The placeholder checkbox starts from the
        // hidePlaceholders setting.
        return showAlone<NamesQueryDialog>(document(), nullptr, testSettings().hidePlaceholders, &searchTexts->texts,
                                           &searchTexts->completer, volumes.get());
    }
    void enter(NamesQueryDialog *dialog, int field, const QString &text);

    // What the dialog takes from its opener when it is built alone.
    std::unique_ptr<SearchHistory> searchTexts;
    // Built over document() in init, so startAlone has to run first.
    std::unique_ptr<VolComboModel> volumes;
};

void tst_NamesQuery::initTestCase()
{
    // If this fails, QtTest runs no case at all, so no case can write to settings that are not
    // private.
    QVERIFY(settingsArePrivate());
}

void tst_NamesQuery::init()
{
    startAlone();
    searchTexts = std::make_unique<SearchHistory>();
    // The volume model takes the document, so it is created after startAlone.
    volumes = std::make_unique<VolComboModel>(document(), nullptr);
}

void tst_NamesQuery::cleanup()
{
    // The window is closed before the models are freed, the reverse of init, because dialogs were
    // handed raw pointers to both models.
    closeWindow();
    volumes.reset();
    searchTexts.reset();
}

// Types the text into the field, or picks it from the volume list, and turns the field on.
void tst_NamesQuery::enter(NamesQueryDialog *dialog, int field, const QString &text)
{
    Ui::NamesQueryDialog *form = dialog->form();
    switch (field) {
    case FileName:
        form->lineEdit_filename->setText(text);
        form->radioButton_filename->setChecked(true);
        break;
    case Subdir:
        form->lineEdit_subdir->setText(text);
        form->radioButton_subdir->setChecked(true);
        break;
    case Disk:
        form->comboBox_vols->setEditText(text);
        form->radioButton_disk->setChecked(true);
        break;
    case PickedDisk: {
        // Opening and closing the popup fills the volume list, so findText can see the names.
        form->comboBox_vols->showPopup();
        form->comboBox_vols->hidePopup();
        const int row = form->comboBox_vols->findText(text);
        // On failure this returns from enter() only and prints the missing name; the calling case
        // goes on.
        QVERIFY2(row >= 0, qPrintable(text));
        form->comboBox_vols->setCurrentIndex(row);
        // Choosing a row turns the disk choice on by itself, unlike the typed fields, where
        // enter() checks the button directly.
        QVERIFY(form->radioButton_disk->isChecked());
        break;
    }
    case Comment:
        form->lineEdit_comment->setText(text);
        form->radioButton_comment->setChecked(true);
        break;
    case Category:
        form->lineEdit_category->setText(text);
        form->radioButton_category->setChecked(true);
        break;
    case Extra:
        form->lineEdit_extra->setText(text);
        form->radioButton_extra->setChecked(true);
        break;
    }
}

void tst_NamesQuery::construction()
{
    openCatalogue();
    // Set before the dialog is built; the checked checkBox_no_dot_id below shows the dialog reads
    // it at construction.
    testSettings().hidePlaceholders.set(true);
    NamesQueryDialog *dialog = openDialog();
    Ui::NamesQueryDialog *form = dialog->form();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kestrava Names queries"));
    // The form's size, or more where the fonts need it: nothing is cut off.
    QVERIFY(dialog->width() >= 442 && dialog->height() >= 429);
    // Checks against the hint too, since larger fonts can need more room than the fixed numbers
    // above.
    QVERIFY(dialog->width() >= dialog->minimumSizeHint().width());
    QVERIFY(dialog->height() >= dialog->minimumSizeHint().height());
    QVERIFY(form->radioButton_filename->isChecked());
    QCOMPARE(dialog->focusWidget(), form->lineEdit_filename);
    QVERIFY(form->pushButton_query->isDefault());
    QVERIFY(form->radioButton_new_query->isChecked());
    QVERIFY(form->checkBox_no_dot_id->isChecked());
    QVERIFY(!form->checkBox_ignore_diacritical->isChecked());
    QCOMPARE(form->groupBox->title(),
             QStringLiteral("Query values (all but File name require complete names or wildcards)"));
    QVERIFY(form->checkBox_ignore_diacritical->toolTip().contains(QLatin1String("Diacritical marks (accents)")));
    QVERIFY(form->comboBox_vols->isEditable());
    // No volume is chosen at first. The model reports itself not valid until the list has been
    // opened.
    QCOMPARE(form->comboBox_vols->currentIndex(), -1);
    QCOMPARE(form->comboBox_vols->model(), volumes.get());
    QVERIFY(!volumes->isValid());
    QCOMPARE(form->lineEdit_filename->completer(), &searchTexts->completer);
    // Keeps the line edits from growing taller than 22 pixels.
    QVERIFY(form->lineEdit_subdir->maximumHeight() <= 22);
}

// The first group's title is the widest text of the window: it shows whole,
// closing ")" and all, at the window's least width, also with the program's
// style sheet, which moves titles inwards.
void tst_NamesQuery::titleShownWhole_data()
{
    QTest::addColumn<bool>("styled");
    QTest::newRow("plain") << false;
    QTest::newRow("program's style sheet") << true;
}

void tst_NamesQuery::titleShownWhole()
{
    QFETCH(bool, styled);
    if (styled)
        qApp->setStyleSheet(appStyleSheetTemplate().arg(QStringLiteral("#BBBBBB")).arg(ToolTipFontSize).arg(StatusBarFontSize));
    // Restores the empty style sheet when the case ends, even after a failed check, so later cases
    // run unstyled.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    NamesQueryDialog *dialog = openDialog();
    // The resize may not reach the minimum, so the next line checks that the window really got
    // that small.
    dialog->resize(dialog->minimumSize());
    QCOMPARE(dialog->size(), dialog->minimumSize());
    const QGroupBox *box = dialog->form()->groupBox;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    // Builds the same option the style paints from, so the label rect is where the title would
    // actually be drawn.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QVERIFY2(box->rect().contains(title), qPrintable(QStringLiteral("title ends at %1 in a box %2 wide")
                                                         .arg(title.right() + 1)
                                                         .arg(box->width())));
}

void tst_NamesQuery::fields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<QStringList>("found");

    // Every file in build order, which is also record order: Disk1's eight files, then one file
    // for each of the other volumes.
    const QStringList everyFile = names({"abc.txt", "a1c", "a12c", "a[1].txt"}) + QStringList{utf8("Straße.doc")} +
                                  names({"pic.jpg"}) + QStringList{utf8("Über.png")} +
                                  names({"raw.nef", "d2.bin", "star.bin", "b.bin", "b2.bin"});
    QStringList uncommented = everyFile;
    uncommented.removeAll(QStringLiteral("pic.jpg"));

    // A name with no star gets one at each end: "abc" runs as *abc*. "a?c" becomes *a?c*, which
    // matches abc.txt and a1c but not a12c.
    QTest::newRow("name abc runs *abc*") << int(FileName) << "abc" << false << names({"abc.txt"});
    QTest::newRow("name a?c is starred") << int(FileName) << "a?c" << false << names({"abc.txt", "a1c"});
    QTest::newRow("name *.txt unchanged") << int(FileName) << "*.txt" << false << names({"abc.txt", "a[1].txt"});
    // A name that already has a star is left as it is: "a*c" must start with a and end with c, so
    // abc.txt no longer matches.
    QTest::newRow("name a* anchored") << int(FileName) << "a*c" << false << names({"a1c", "a12c"});
    // "[[]" is a class holding just "[", so *[[]1]* matches the literal text "[1]".
    QTest::newRow("name, bracketed bracket") << int(FileName) << "[[]1]" << false << names({"a[1].txt"});
    QTest::newRow("name uber") << int(FileName) << "uber" << false << QStringList();
    // With the diacritics box on, the plain "uber" finds "Über.png".
    QTest::newRow("name uber, folded") << int(FileName) << "uber" << true << QStringList{utf8("Über.png")};
    QTest::newRow("subdir with backslashes") << int(Subdir) << "\\photos\\2020" << false
                                             << QStringList{QStringLiteral("pic.jpg"), utf8("Über.png")};
    // "\\photos" alone finds nothing, because the whole directory path has to match.
    QTest::newRow("subdir needs the whole path") << int(Subdir) << "\\photos" << false << QStringList();
    QTest::newRow("subdir with a wildcard") << int(Subdir) << "*raw" << false << names({"raw.nef"});
    QTest::newRow("subdir Root") << int(Subdir) << "Root" << false
                                 << names({"abc.txt", "a1c", "a12c", "a[1].txt"}) + QStringList{utf8("Straße.doc")} +
                                        names({"d2.bin", "star.bin", "b.bin", "b2.bin"});
    QTest::newRow("disk typed, any case") << int(Disk) << "disk2" << false << names({"d2.bin"});
    QTest::newRow("disk typed pattern") << int(Disk) << "disk[2*]" << false << names({"d2.bin", "star.bin"});
    QTest::newRow("disk picked, star is a pattern")
        << int(PickedDisk) << "Disk*" << false << everyFile.mid(0, 8) + names({"d2.bin", "star.bin"});
    QTest::newRow("disk picked, brackets find itself") << int(PickedDisk) << "Backup [2020]" << false
                                                       << names({"b.bin", "b2.bin"});
    QTest::newRow("disk picked, brackets, folded") << int(PickedDisk) << "Backup [2020]" << true
                                                   << names({"b.bin", "b2.bin"});
    // A typed disk name with an unclosed bracket finds nothing, and fields() also checks that no
    // message is shown.
    QTest::newRow("disk typed, unclosed bracket") << int(Disk) << "Backup [2020" << false << QStringList();
    QTest::newRow("comment star: any comment") << int(Comment) << "*" << false << names({"pic.jpg"});
    // An empty comment pattern selects each file that has no comment, so every file except
    // pic.jpg.
    QTest::newRow("comment empty: no comment") << int(Comment) << "" << false << uncommented;
    QTest::newRow("comment needs the whole text") << int(Comment) << "holi" << false << QStringList();
    QTest::newRow("comment, any case") << int(Comment) << "holiday" << false << names({"pic.jpg"});
    QTest::newRow("category") << int(Category) << "raw" << false << names({"raw.nef"});
    QTest::newRow("category sharp s") << int(Category) << utf8("straße") << false
                                      << QStringList{utf8("Straße.doc")};
    // With folding on, "strasse" matches the category "Straße".
    QTest::newRow("category sharp s, folded") << int(Category) << "strasse" << true
                                              << QStringList{utf8("Straße.doc")};
    QTest::newRow("extra") << int(Extra) << "SCAN" << false << names({"d2.bin"});
    QTest::newRow("extra star") << int(Extra) << "s*" << false << names({"d2.bin"});
}

// Placeholders are hidden, so the names stand for the whole selection.
void tst_NamesQuery::fields()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, folded);
    QFETCH(QStringList, found);

    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    // Counts redisplays; each query should signal exactly once.
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    // Hides placeholders so that only file names appear in the result.
    dialog->form()->checkBox_no_dot_id->setChecked(true);
    dialog->form()->checkBox_ignore_diacritical->setChecked(folded);
    enter(dialog, field, text);
    dialog->form()->pushButton_query->click();

    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    QCOMPARE(selectedNames(document().catalogue()), found);
    QCOMPARE(redisplays.count(), 1);
}

void tst_NamesQuery::placeholders_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<int>("kept");

    // Disk2: its volume placeholder and its one file.
    QTest::newRow("with placeholders") << false << 2;
    QTest::newRow("files only") << true << 1;
}

void tst_NamesQuery::placeholders()
{
    QFETCH(bool, hide);
    QFETCH(int, kept);

    const QHash<QString, quint32> at = openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    dialog->form()->checkBox_no_dot_id->setChecked(hide);
    enter(dialog, PickedDisk, QStringLiteral("Disk2"));
    dialog->form()->pushButton_query->click();
    QCOMPARE(int(document().catalogue().selectionCount), kept);
    // The file comes last in the selection, after the volume placeholder when that is kept.
    QCOMPARE(selection(document().catalogue()).last(), at[QStringLiteral("d2.bin")]);
    // The dialog's checkbox writes through to the shared setting.
    QCOMPARE(testSettings().hidePlaceholders.isOn(), hide);
}

void tst_NamesQuery::modes_data()
{
    QTest::addColumn<QString>("mode");
    // One row per selection mode, named after the mode.
    for (const QString &mode : selectionModes())
        QTest::newRow(qPrintable(mode)) << mode;
}

// Each mode against what a new query (R) and the prior selection (S) predict.
void tst_NamesQuery::modes()
{
    QFETCH(QString, mode);

    const QHash<QString, quint32> at = openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    Ui::NamesQueryDialog *form = dialog->form();
    enter(dialog, FileName, QStringLiteral("a*c"));
    // This first query gives R, the new-query result the modes are compared against.
    form->pushButton_query->click();
    const QList<quint32> result = selection(document().catalogue());
    QCOMPARE(result, (QList<quint32>{at[QStringLiteral("a1c")], at[QStringLiteral("a12c")]}));

    // Out of record order, with a placeholder and a match.
    const QList<quint32> prior = selectAllButBackwards(QStringLiteral("a1c"));
    // The prior selection runs backwards and leaves out a1c, so a mode that ignores order, or
    // loses the placeholder at record 0, would show up.
    QVERIFY(prior != inRecordOrder(prior));
    QVERIFY(prior.contains(0) && prior.contains(at[QStringLiteral("a12c")]));
    if (mode == QLatin1String("pick"))
        QCOMPARE(combined(mode, result, prior), QList<quint32>{at[QStringLiteral("a12c")]});
    chooseMode(form, mode);
    form->pushButton_query->click();
    QCOMPARE(selection(document().catalogue()), combined(mode, result, prior));
}

void tst_NamesQuery::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    // Return and Enter must both run the query.
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

void tst_NamesQuery::keys()
{
    QFETCH(int, key);

    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    dialog->form()->checkBox_no_dot_id->setChecked(true);
    enter(dialog, Category, QStringLiteral("raw"));
    QTest::keyClick(dialog, Qt::Key(key));
    QCOMPARE(selectedNames(document().catalogue()), names({"raw.nef"}));

    // From inside the volume list too.
    enter(dialog, Disk, QStringLiteral("Disk2"));
    // The key, pressed inside the editable volume list, still runs the query.
    QTest::keyClick(dialog->form()->comboBox_vols, Qt::Key(key));
    QCOMPARE(selectedNames(document().catalogue()), names({"d2.bin"}));

    // QPointer goes null once the dialog is destroyed. QTRY_VERIFY polls the event loop, so a
    // deferred deletion is seen too.
    QPointer<NamesQueryDialog> guard(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
}

void tst_NamesQuery::pagingToTable()
{
    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    QSignalSpy keys(dialog, &DialogFrame::signal_keyToTable);
    QTest::keyClick(dialog, Qt::Key_PageDown);
    QTest::keyClick(dialog, Qt::Key_Home);
    QTest::keyClick(dialog, Qt::Key_End, Qt::ControlModifier);
    // Only PageDown and Ctrl+End reach the table; a plain Home stays in the dialog.
    QCOMPARE(keys.count(), 2);
    QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_PageDown));
    // Only the key is passed on; Ctrl+End arrives as Key_End.
    QCOMPARE(keys.at(1).at(0).toInt(), int(Qt::Key_End));
}

// Close stores the place and size under the dialog's own keys; Esc stores nothing.
void tst_NamesQuery::closeButtonRemembersPlace()
{
    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    dialog->move(60, 70);
    // Read back after the move, since the window system may place the dialog a little differently
    // from the request.
    const QPoint place = dialog->pos();
    const QSize size = dialog->size();
    QPointer<NamesQueryDialog> closed(dialog);
    dialog->form()->pushButton_close->click();
    {
        // The braces end this settings object before the case waits for the dialog to close.
        ScopedSettings geometry(SettingsScope::Geometry);
        QCOMPARE(geometry.value(QStringLiteral("NamesQueryPos")).toPoint(), place);
        QCOMPARE(geometry.value(QStringLiteral("NamesQuerySize")).toSize(), size);
    }
    QTRY_VERIFY(closed.isNull());

    dialog = openDialog();
    QCOMPARE(dialog->pos(), place);
    // A new place that Esc must not store.
    dialog->move(200, 90);
    closed = dialog;
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(closed.isNull());
    // The dialog reopens where Close left it, not at (200, 90).
    QCOMPARE(openDialog()->pos(), place);
}

void tst_NamesQuery::invalidPattern_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Each pattern has a "[" without its "]". The typed disk field is left out, because there such
    // text simply finds nothing.
    QTest::newRow("name") << int(FileName) << "[abc";
    QTest::newRow("subdirectory") << int(Subdir) << "\\[photos";
    QTest::newRow("comment") << int(Comment) << "[";
    QTest::newRow("category") << int(Category) << "a[b";
    QTest::newRow("extra") << int(Extra) << "*[";
}

void tst_NamesQuery::invalidPattern()
{
    QFETCH(int, field);
    QFETCH(QString, text);

    openCatalogue();
    // The selection is narrowed first, so a query that ran anyway would be seen to change it.
    selectMatching(QStringLiteral("a*"));
    const QList<quint32> before = selection(document().catalogue());
    // The selection must be partial: neither empty nor everything, so any change is visible.
    QVERIFY(!before.isEmpty() && before.size() < int(document().catalogue().fileRecordCount));
    NamesQueryDialog *dialog = openDialog();
    enter(dialog, field, text);
    dialog->form()->pushButton_query->click();
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages.first().title, QStringLiteral("Invalid search string"));
    QCOMPARE(host->messages.first().text,
             QStringLiteral("The search string has a \"[\" without its closing \"]\"; nothing was searched."));
    QCOMPARE(host->messages.first().icon, CatalogHost::Icon::Warning);
    // Nothing was searched, so the earlier selection is still there.
    QCOMPARE(selection(document().catalogue()), before);
}

void tst_NamesQuery::noCatalogue()
{
    // No catalogue was opened in this case.
    NamesQueryDialog *dialog = openDialog();
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    enter(dialog, FileName, QStringLiteral("abc"));
    dialog->form()->pushButton_query->click();
    // Return must do nothing either.
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(document().catalogue().selectionCount, 0u);
    QCOMPARE(redisplays.count(), 0);
    // A query that does not run adds no text to the history.
    QVERIFY(searchTexts->texts.stringList().isEmpty());
    QVERIFY(host->messages.isEmpty());
}

void tst_NamesQuery::fieldCoupling()
{
    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    Ui::NamesQueryDialog *form = dialog->form();
    const std::pair<QRadioButton *, QLineEdit *> fields[] = {{form->radioButton_subdir, form->lineEdit_subdir},
                                                             {form->radioButton_comment, form->lineEdit_comment},
                                                             {form->radioButton_category, form->lineEdit_category},
                                                             {form->radioButton_extra, form->lineEdit_extra},
                                                             {form->radioButton_filename, form->lineEdit_filename}};
    // Choosing a field's button moves the focus into its field.
    for (const auto &[radio, field] : fields) {
        radio->setChecked(true);
        QCOMPARE(dialog->focusWidget(), field);
    }
    form->radioButton_disk->setChecked(true);
    // The volume list is editable, so the focus may land on its inner line edit.
    QVERIFY(dialog->focusWidget() == form->comboBox_vols || dialog->focusWidget() == form->comboBox_vols->lineEdit());

    for (const auto &[radio, field] : fields) {
        form->radioButton_disk->setChecked(true);
        // Typing into a field turns that field's choice on.
        field->setText(QStringLiteral("x"));
        QVERIFY(radio->isChecked());
        // Emptying a field leaves the choice alone.
        form->radioButton_disk->setChecked(true);
        field->clear();
        QVERIFY(form->radioButton_disk->isChecked());
    }
    form->comboBox_vols->showPopup();
    form->comboBox_vols->hidePopup();
    // Picking a row from the volume list turns the disk choice on.
    form->comboBox_vols->setCurrentIndex(1);
    QVERIFY(form->radioButton_disk->isChecked());
}

void tst_NamesQuery::history()
{
    openCatalogue();
    NamesQueryDialog *dialog = openDialog();
    auto *simple = showAlone<SimpleQueryDialog>(document(), nullptr, testSettings().hidePlaceholders,
                                                &searchTexts->texts, &searchTexts->completer);
    // Both dialogs use the one completer that openDialog shares.
    QCOMPARE(dialog->form()->lineEdit_filename->completer(), simple->form()->lineEdit_searchstring->completer());

    enter(dialog, FileName, QStringLiteral("abc"));
    dialog->form()->pushButton_query->click();
    // The name field's text is remembered whichever field was queried.
    enter(dialog, FileName, QStringLiteral("zz"));
    enter(dialog, Category, QStringLiteral("raw"));
    dialog->form()->pushButton_query->click();
    QCOMPARE(selectedNames(document().catalogue()), names({"raw.nef"}));
    simple->form()->lineEdit_searchstring->setText(QStringLiteral("abc"));
    simple->form()->pushButton_search->click();
    // The simple dialog's "abc" is already in the list, so it is not added again, and the list
    // keeps its order.
    QCOMPARE(searchTexts->texts.stringList(), names({"abc", "zz"}));

    // An empty name field adds nothing.
    dialog->form()->lineEdit_filename->clear();
    enter(dialog, Category, QStringLiteral("raw"));
    dialog->form()->pushButton_query->click();
    QCOMPARE(searchTexts->texts.stringList(), names({"abc", "zz"}));
}

void tst_NamesQuery::volumeListFollowsCatalogue()
{
    buildCatalogue();
    openWindow();
    // Shows the catalogue in the window before opening the dialog from it.
    window->slot_updateDisplay(true);
    NamesQueryDialog *dialog = window->openNamesQuery();
    Ui::NamesQueryDialog *form = dialog->form();
    DiskBox *box = form->comboBox_vols;
    // The list is filled when opened; the popup is closed again at once.
    box->showPopup();
    box->hidePopup();
    QStringList listed;
    for (int row = 0; row < box->count(); ++row)
        listed << box->itemText(row);
    // Sorted by character: "*" comes before "1", so "Disk*" precedes "Disk1".
    QCOMPARE(listed, (names({"Backup [2020]", "Backup 2", "Disk*", "Disk1", "Disk2"})));
    box->setCurrentIndex(box->findText(QStringLiteral("Disk2")));
    // Moves the choice away from the disk, so the switch back to it after the merge can be seen.
    form->radioButton_filename->setChecked(true);

    // A new volume, merged in: the choice goes, the disk field is on, and the
    // list shows it when opened.
    catalogBuilder::start();
    catalogBuilder::beginVolume(QStringLiteral("Archive"));
    catalogBuilder::addFile(QStringLiteral("new.txt"));
    catalogBuilder::endVolume();
    // Merges a second catalogue, named "archive", into the open document.
    QVERIFY(openBuilt(window->document(), catalogue, QStringLiteral("archive")));
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(form->radioButton_disk->isChecked());
    // The picker is invalid again until the list is next opened.
    QVERIFY(!volumePicker(*window).isValid());
    box->showPopup();
    box->hidePopup();
    // "Archive" sorts ahead of both "Backup" names and the "Disk" names.
    QCOMPARE(box->itemText(0), QStringLiteral("Archive"));
    // Five names from before, plus the new one.
    QCOMPARE(box->count(), 6);

    box->setCurrentIndex(0);
    form->checkBox_no_dot_id->setChecked(true);
    // Picking the new volume with placeholders hidden selects only its one file.
    form->pushButton_query->click();
    QCOMPARE(selectedNames(document().catalogue()), names({"new.txt"}));
}

void tst_NamesQuery::hideBoxes()
{
    buildCatalogue();
    openWindow();
    window->slot_updateDisplay(true);
    NamesQueryDialog *first = window->openNamesQuery();
    // Two dialogs from the same window, so that both can be checked.
    NamesQueryDialog *second = window->openNamesQuery();
    // Ticking one dialog's box turns the setting on and checks every action for the command.
    first->form()->checkBox_no_dot_id->setChecked(true);
    QVERIFY(testSettings().hidePlaceholders.isOn());
    for (QAction *hide : window->actionsOf(Command::HideVolSubdir))
        QVERIFY(hide->isChecked());
    // Every open dialog's box follows the switch.
    QVERIFY(second->form()->checkBox_no_dot_id->isChecked());

    // The slot is invoked by its name, and invokeMethod returns false if no such slot exists.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pushButtonKillIdClicked"));
    QVERIFY(!testSettings().hidePlaceholders.isOn());
    for (NamesQueryDialog *dialog : {first, second})
        QVERIFY(!dialog->form()->checkBox_no_dot_id->isChecked());
}

void tst_NamesQuery::openedAndClosedByTheWindow()
{
    buildCatalogue();
    openWindow();
    window->slot_updateDisplay(true);
    SimpleQueryDialog *simple = window->openSimpleQuery();
    QVERIFY(simple->form()->pushButton_names->isEnabled());
    // The names button on the simple dialog opens a names dialog from the window.
    simple->form()->pushButton_names->click();
    // Waits, since the dialog may appear only after the event loop runs.
    QTRY_COMPARE(window->findChildren<NamesQueryDialog *>().size(), 1);
    window->openNamesQuery();
    // Opening again from the window adds a second dialog rather than reusing the first.
    QCOMPARE(window->findChildren<NamesQueryDialog *>().size(), 2);

    // This slot closes every names dialog the window has open.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeQueries"));
    QTRY_COMPARE(window->findChildren<NamesQueryDialog *>().size(), 0);
}

// QTEST_MAIN supplies main(): it builds the application and runs every test slot. The .moc include
// is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_NamesQuery)
#include "tst_namesQuery.moc"
