// The archives and file-type query dialogs, built alone over a small
// catalogue: each choice's selection, the selection modes, Return and Esc, the
// Query button's state; and how the main window opens and closes them.

#include "../catalog/catalogBuilder.h"
#include "app/mainWindow.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "dialogs/archivesQueryDialog.h"
#include "dialogs/filetypeQueryDialog.h"
#include "dialogs/simpleQueryDialog.h"
#include "privateSettings.h"
#include "queryWindowTest.h"
#include "scriptedHost.h"
#include "selectionModes.h"
#include "ui_archivesQueryDialog.h"
#include "ui_filetypeQueryDialog.h"
#include "ui_simpleQueryDialog.h"

#include <QAction>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Records 0 and 1 are the first volume's placeholders, "" in selectedNames(document().catalogue()).
QHash<QString, quint32> buildCatalogue()
{
    using namespace catalogBuilder;
    // Maps each name to its record number so the cases can look records up by name.
    QHash<QString, quint32> at;
    // The assignment also returns the new record number, so a file can be kept as the parent of
    // its members.
    const auto file = [&](const char *name, quint32 dir) {
        return at[utf8(name)] = addFile(utf8(name), dir);
    };
    const auto member = [&](const char *name, quint32 archive) {
        return at[utf8(name)] = addMember(utf8(name), archive);
    };
    // The volume calls come in pairs: beginVolume, the volume's files and members, then endVolume,
    // one volume after another.
    start(64, 8, 4);
    beginVolume(QStringLiteral("Vol"));
    const quint32 dir = addDirectory(QStringLiteral("/d"));
    // This archive holds three members, one of them a ZIP, which the archive rows count as a
    // member.
    const quint32 backup = file("Backup1.zip", dir);
    member("notes.txt", backup);
    member("inner.zip", backup);
    member("song.mp3", backup);
    file("photos.ZIP", dir);
    file("backup", dir);
    // SETUP.EXE and lonely.exe differ only in whether they have members, which is what the
    // self-extracting rows tell apart.
    const quint32 setup = file("SETUP.EXE", dir);
    member("setup.ini", setup);
    member("readme.txt", setup);
    file("lonely.exe", dir);
    file("font.TTF", dir);
    file("type.pfb", dir);
    file("pic.jpeg", dir);
    file("scan.png", dir);
    file("movie.mkv", dir);
    file("tune.mp3", dir);
    file("sound.wav", dir);
    const quint32 cafe = file("Café.zip", dir);
    member("Ünï.txt", cafe);
    file("doc.txt", dir);
    endVolume();
    // A volume name with brackets; its files are added with directory 0.
    beginVolume(QStringLiteral("Backup [2020]"));
    // To match this name's leading bracket, a pattern needs the set [[].
    const quint32 old = file("[old].rar", 0);
    member("old.bmp", old);
    file("data.r01", 0);
    endVolume();
    catalogue.selectAllRecords();
    return at;
}

QStringList utf8Names(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << utf8(text);
    return list;
}

} // namespace

// The cases use document(), host, window and the selection helpers that QueryWindowTest provides.
class tst_ArchivesFiletypeQuery : public QueryWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void archiveChoices_data();
    void archiveChoices();
    void archiveModes_data();
    void archiveModes();
    void archiveNameCoupling();
    void invalidArchiveName();

    void fileTypes_data();
    void fileTypes();
    void fileTypeModes_data();
    void fileTypeModes();
    void queryButtonFollowsBoxes();
    void returnWithoutBoxes_data();
    void returnWithoutBoxes();

    void escapeCloses();
    void nothingWithoutCatalogue();
    void openedAndClosedByMainWindow();
    void closeButtonStoresGeometry();

private:
    // The sample built and opened in the case's document; its record numbers by name.
    QHash<QString, quint32> openCatalogue()
    {
        // The catalogue is built before openBuiltRecords runs, and the map of names is handed back
        // for the record checks.
        const QHash<QString, quint32> at = buildCatalogue();
        openBuiltRecords();
        return at;
    }
    void runArchives(ArchivesQueryDialog *dialog, const QString &choice, const QString &pattern);
    void runFileTypes(FiletypeQueryDialog *dialog, const QStringList &kinds);
    ArchivesQueryDialog *openArchives()
    {
        return showAlone<ArchivesQueryDialog>(document(), nullptr, testSettings().hidePlaceholders);
    }
    FiletypeQueryDialog *openFileTypes()
    {
        return showAlone<FiletypeQueryDialog>(document(), nullptr, testSettings().hidePlaceholders);
    }
};

void tst_ArchivesFiletypeQuery::initTestCase()
{
    // The cases write geometry settings and the hide-placeholders option, so the run stops unless
    // those settings are private.
    QVERIFY(settingsArePrivate());
}

void tst_ArchivesFiletypeQuery::init()
{
    // Each case starts from a fresh setup, and cleanup() closes its window, so no state carries
    // over between cases.
    startAlone();
}

void tst_ArchivesFiletypeQuery::cleanup()
{
    closeWindow();
}

// `choice` is "files", "contents" or "name"; the pattern is typed only for "name".
void tst_ArchivesFiletypeQuery::runArchives(ArchivesQueryDialog *dialog, const QString &choice, const QString &pattern)
{
    Ui::ArchivesQueryDialog *form = dialog->form();
    // The text is set before the name choice is checked, because typing a name checks that choice
    // anyway. Any choice other than "name" or "contents" falls back to archive files.
    if (choice == QLatin1String("name")) {
        form->lineEdit_arcname->setText(pattern);
        form->radioButton_arc_by_name->setChecked(true);
    } else if (choice == QLatin1String("contents")) {
        form->radioButton_arc_and_contents->setChecked(true);
    } else {
        form->radioButton_arcfiles->setChecked(true);
    }
    form->pushButton_query->click();
}

// `kinds` holds "fonts", "self", "graphics", "sound" and "movies".
void tst_ArchivesFiletypeQuery::runFileTypes(FiletypeQueryDialog *dialog, const QStringList &kinds)
{
    Ui::FiletypeQueryDialog *form = dialog->form();
    // Every box is set either on or off, so a box left checked by an earlier run in the same
    // dialog is cleared.
    form->checkBox_fonts->setChecked(kinds.contains(QLatin1String("fonts")));
    form->checkBox_self_extracting->setChecked(kinds.contains(QLatin1String("self")));
    form->checkBox_graphics->setChecked(kinds.contains(QLatin1String("graphics")));
    form->checkBox_sound->setChecked(kinds.contains(QLatin1String("sound")));
    form->checkBox_movies->setChecked(kinds.contains(QLatin1String("movies")));
    form->pushButton_query->click();
}

void tst_ArchivesFiletypeQuery::archiveChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");

    // A ZIP stored inside another archive is a member, not an archive file.
    QTest::newRow("archive files") << "files" << ""
                                   << utf8Names({"Backup1.zip", "photos.ZIP", "Café.zip", "[old].rar", "data.r01"});
    // Members of the self-extracting SETUP.EXE are no archive contents.
    QTest::newRow("archives and contents")
        << "contents" << ""
        << utf8Names({"Backup1.zip", "notes.txt", "inner.zip", "song.mp3", "photos.ZIP", "Café.zip", "Ünï.txt",
                      "[old].rar", "old.bmp", "data.r01"});
    // The match ignores case, so it takes Backup1.zip and its members come with it. The plain file
    // backup is not an archive.
    QTest::newRow("backup*") << "name" << "backup*" << utf8Names({"Backup1.zip", "notes.txt", "inner.zip", "song.mp3"});
    // No star is added: only an archive named exactly "backup" would do, and that name is no archive's.
    QTest::newRow("backup, no star") << "name" << "backup" << QStringList();
    // The pattern and the name match after folding, and the archive's member comes with it.
    QTest::newRow("case and accent") << "name" << utf8("CAFÉ.*") << utf8Names({"Café.zip", "Ünï.txt"});
    // [[] is a set holding only [, so the rest of the pattern is matched literally, starting with
    // "old]".
    QTest::newRow("bracketed name") << "name" << "[[]old]*" << utf8Names({"[old].rar", "old.bmp"});
    QTest::newRow("question mark") << "name" << "?hotos.zip" << utf8Names({"photos.ZIP"});
    QTest::newRow("every archive by name")
        << "name" << "*"
        << utf8Names({"Backup1.zip", "notes.txt", "inner.zip", "song.mp3", "photos.ZIP", "Café.zip", "Ünï.txt",
                      "[old].rar", "old.bmp", "data.r01"});
    // The name is tried only against archive files, not against their members.
    QTest::newRow("a member's name is not its archive's") << "name" << "inner*" << QStringList();
}

void tst_ArchivesFiletypeQuery::archiveChoices()
{
    QFETCH(QString, choice);
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);

    openCatalogue();
    ArchivesQueryDialog *dialog = openArchives();
    // The spy starts before the query, so the count covers exactly one run.
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    runArchives(dialog, choice, pattern);

    // If any message appears, its text is shown in the failure.
    QVERIFY2(host->messages.isEmpty(), qPrintable(messageList(host->messages)));
    QCOMPARE(selectedNames(document().catalogue()), found);
    QCOMPARE(redisplays.count(), 1);
}

void tst_ArchivesFiletypeQuery::archiveModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("pattern");

    // Three archive choices for every selection mode.
    for (const QString &mode : selectionModes()) {
        QTest::addRow("%s, files", qPrintable(mode)) << mode << "files" << "";
        QTest::addRow("%s, contents", qPrintable(mode)) << mode << "contents" << "";
        QTest::addRow("%s, backup*", qPrintable(mode)) << mode << "name" << "backup*";
    }
}

// Each mode against what a new query (R) and the prior selection (S) predict.
void tst_ArchivesFiletypeQuery::archiveModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, choice);
    QFETCH(QString, pattern);

    const QHash<QString, quint32> at = openCatalogue();
    ArchivesQueryDialog *dialog = openArchives();
    runArchives(dialog, choice, pattern);
    // The first run, made as a new query, gives the result R.
    const QList<quint32> result = selection(document().catalogue());
    QVERIFY(!result.isEmpty());

    // Out of record order, with a placeholder, a match and a member.
    const QList<quint32> prior = selectAllButBackwards(QStringLiteral("*.txt"));
    QVERIFY(prior != inRecordOrder(prior));
    // These checks keep the test meaningful: if the catalogue changed and S lost these records,
    // the mode results would no longer cover them.
    QVERIFY(prior.contains(1) && prior.contains(at[utf8("Backup1.zip")]) && prior.contains(at[utf8("inner.zip")]));
    // The same query then runs again under the chosen mode, and combined() predicts its selection
    // from the mode, R and S.
    chooseMode(dialog->form(), mode);
    runArchives(dialog, choice, pattern);
    QCOMPARE(selection(document().catalogue()), combined(mode, result, prior));
}

void tst_ArchivesFiletypeQuery::archiveNameCoupling()
{
    openCatalogue();
    ArchivesQueryDialog *dialog = openArchives();
    Ui::ArchivesQueryDialog *form = dialog->form();
    // A freshly opened dialog starts on archive files, a new query, and Query as the default
    // button.
    QVERIFY(form->radioButton_arcfiles->isChecked());
    QVERIFY(form->radioButton_new_query->isChecked());
    QVERIFY(form->pushButton_query->isDefault());

    // Switching the name choice on moves the focus to the name.
    form->radioButton_arc_and_contents->setFocus();
    form->radioButton_arc_by_name->setChecked(true);
    QCOMPARE(dialog->focusWidget(), form->lineEdit_arcname);

    // Typing a name switches the name choice on; clearing it leaves the choice.
    form->radioButton_arcfiles->setChecked(true);
    // Emptying the name leaves archive files checked.
    form->lineEdit_arcname->setText(QString());
    QVERIFY(form->radioButton_arcfiles->isChecked());
    form->lineEdit_arcname->setText(QStringLiteral("b"));
    QVERIFY(form->radioButton_arc_by_name->isChecked());
    form->lineEdit_arcname->clear();
    QVERIFY(form->radioButton_arc_by_name->isChecked());

    // A name typed while another choice is on is not used by it.
    form->radioButton_arc_and_contents->setChecked(true);
    // Signals are blocked so the typed text does not switch the name choice on. The query then
    // runs on archives and contents and ignores the name.
    form->lineEdit_arcname->blockSignals(true);
    form->lineEdit_arcname->setText(QStringLiteral("nothing*"));
    form->lineEdit_arcname->blockSignals(false);
    form->pushButton_query->click();
    // Ten is the count from the archives-and-contents row: five archives and their five members.
    QCOMPARE(document().catalogue().selectionCount, 10u);
}

void tst_ArchivesFiletypeQuery::invalidArchiveName()
{
    openCatalogue();
    // Selects names that begin with b or n in any case, which is only part of the catalogue, so a
    // changed selection would show.
    selectMatching(QStringLiteral("[bn]*"));
    const QList<quint32> before = selection(document().catalogue());
    QVERIFY(!before.isEmpty() && before.size() < int(document().catalogue().fileRecordCount));
    ArchivesQueryDialog *dialog = openArchives();
    // "[backup" is an unclosed set. The result must be one warning titled "Invalid archive name",
    // with the selection unchanged.
    runArchives(dialog, QStringLiteral("name"), QStringLiteral("[backup"));
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(host->messages.first().title, QStringLiteral("Invalid archive name"));
    QCOMPARE(host->messages.first().icon, CatalogHost::Icon::Warning);
    QCOMPARE(selection(document().catalogue()), before);
}

void tst_ArchivesFiletypeQuery::fileTypes_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("fonts") << names({"fonts"}) << utf8Names({"font.TTF", "type.pfb"});
    // With its members; an .exe without members is no self-extractor.
    QTest::newRow("self-extracting") << names({"self"}) << utf8Names({"SETUP.EXE", "setup.ini", "readme.txt"});
    // By each file's own extension, archive members too.
    QTest::newRow("graphics") << names({"graphics"}) << utf8Names({"pic.jpeg", "scan.png", "old.bmp"});
    QTest::newRow("sound") << names({"sound"}) << utf8Names({"song.mp3", "tune.mp3", "sound.wav"});
    QTest::newRow("movies") << names({"movies"}) << utf8Names({"movie.mkv"});
    // The names come in record order, so the member song.mp3 comes before font.TTF.
    QTest::newRow("fonts and sounds")
        << names({"fonts", "sound"}) << utf8Names({"song.mp3", "font.TTF", "type.pfb", "tune.mp3", "sound.wav"});
    QTest::newRow("all five")
        << names({"fonts", "self", "graphics", "sound", "movies"})
        << utf8Names({"song.mp3", "SETUP.EXE", "setup.ini", "readme.txt", "font.TTF", "type.pfb", "pic.jpeg",
                      "scan.png", "movie.mkv", "tune.mp3", "sound.wav", "old.bmp"});
}

void tst_ArchivesFiletypeQuery::fileTypes()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, found);

    openCatalogue();
    FiletypeQueryDialog *dialog = openFileTypes();
    // The spy starts before the query, so the count covers exactly one run.
    QSignalSpy redisplays(&document(), &CatalogueDocument::selectionChanged);
    runFileTypes(dialog, kinds);

    QCOMPARE(selectedNames(document().catalogue()), found);
    QCOMPARE(redisplays.count(), 1);
}

void tst_ArchivesFiletypeQuery::fileTypeModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("kinds");

    for (const QString &mode : selectionModes()) {
        QTest::addRow("%s, sound", qPrintable(mode)) << mode << names({"sound"});
        QTest::addRow("%s, fonts and self-extracting", qPrintable(mode)) << mode << names({"fonts", "self"});
    }
}

void tst_ArchivesFiletypeQuery::fileTypeModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, kinds);

    const QHash<QString, quint32> at = openCatalogue();
    FiletypeQueryDialog *dialog = openFileTypes();
    runFileTypes(dialog, kinds);
    const QList<quint32> result = selection(document().catalogue());
    QVERIFY(!result.isEmpty());

    // Out of record order, with a placeholder, members and files of each kind.
    const QList<quint32> prior = selectAllButBackwards(QStringLiteral("*.zip"));
    QVERIFY(prior != inRecordOrder(prior));
    QVERIFY(prior.contains(0) && prior.contains(at[utf8("setup.ini")]) && prior.contains(at[utf8("font.TTF")]));
    chooseMode(dialog->form(), mode);
    runFileTypes(dialog, kinds);
    QCOMPARE(selection(document().catalogue()), combined(mode, result, prior));
}

void tst_ArchivesFiletypeQuery::queryButtonFollowsBoxes()
{
    FiletypeQueryDialog *dialog = openFileTypes();
    Ui::FiletypeQueryDialog *form = dialog->form();
    // The exact tooltip the Query button shows while no box is checked.
    const QString hint = QStringLiteral(
        "<html><head/><body><p>Check at least one file type to enable this query button.</p></body></html>");
    const QList<QCheckBox *> boxes{form->checkBox_fonts, form->checkBox_self_extracting, form->checkBox_graphics,
                                   form->checkBox_sound, form->checkBox_movies};
    QVERIFY(dialog->testAttribute(Qt::WA_AlwaysShowToolTips));
    QVERIFY(form->pushButton_query->isDefault());
    QVERIFY(form->radioButton_new_query->isChecked());
    QVERIFY(std::none_of(boxes.begin(), boxes.end(), [](QCheckBox *box) { return box->isChecked(); }));
    QVERIFY(!form->pushButton_query->isEnabled());
    QCOMPARE(form->pushButton_query->toolTip(), hint);

    // Checking any single box enables the button and clears the tooltip; unchecking it disables
    // the button and brings the hint back.
    for (QCheckBox *box : boxes) {
        box->setChecked(true);
        QVERIFY2(form->pushButton_query->isEnabled(), qPrintable(box->objectName()));
        QVERIFY(form->pushButton_query->toolTip().isEmpty());
        box->setChecked(false);
        QVERIFY(!form->pushButton_query->isEnabled());
        QCOMPARE(form->pushButton_query->toolTip(), hint);
    }
    // Movies is still checked, so unchecking sound leaves the button enabled: it follows whether
    // any box is checked, not the last change.
    form->checkBox_sound->setChecked(true);
    form->checkBox_movies->setChecked(true);
    form->checkBox_sound->setChecked(false);
    QVERIFY(form->pushButton_query->isEnabled());
}

void tst_ArchivesFiletypeQuery::returnWithoutBoxes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("found");

    // Every named record in record order.
    const QStringList files =
        utf8Names({"Backup1.zip", "notes.txt", "inner.zip", "song.mp3", "photos.ZIP", "backup", "SETUP.EXE",
                   "setup.ini", "readme.txt", "lonely.exe", "font.TTF", "type.pfb", "pic.jpeg", "scan.png",
                   "movie.mkv", "tune.mp3", "sound.wav", "Café.zip", "Ünï.txt", "doc.txt"});
    const QStringList secondVolume = utf8Names({"[old].rar", "old.bmp", "data.r01"});
    // Placeholders have no name.
    QTest::newRow("return, new") << int(Qt::Key_Return) << "new" << false
                                 << names({"", ""}) + files + names({""}) + secondVolume;
    // With placeholders hidden, the empty names drop out of the result.
    QTest::newRow("enter, new, placeholders hidden") << int(Qt::Key_Enter) << "new" << true << files + secondVolume;
    QTest::newRow("return, exclude") << int(Qt::Key_Return) << "exclude" << false << QStringList();
    QTest::newRow("enter, pick") << int(Qt::Key_Enter) << "pick" << false << utf8Names({"backup", "doc.txt"});
}

// Return and Enter run the query although the Query button is disabled: the mode code alone.
void tst_ArchivesFiletypeQuery::returnWithoutBoxes()
{
    QFETCH(int, key);
    QFETCH(QString, mode);
    QFETCH(bool, hide);
    QFETCH(QStringList, found);

    const QHash<QString, quint32> at = openCatalogue();
    // The option is set before the query runs, so that run sees it.
    testSettings().hidePlaceholders.set(hide);
    selectMatching(QStringLiteral("backup"));
    selectMatching(QStringLiteral("doc.txt"), AddToSelectionCode);
    // The prior selection, in record order.
    QCOMPARE(selection(document().catalogue()), (QList<quint32>{at[QStringLiteral("backup")], at[QStringLiteral("doc.txt")]}));
    FiletypeQueryDialog *dialog = openFileTypes();
    chooseMode(dialog->form(), mode);
    QVERIFY(!dialog->form()->pushButton_query->isEnabled());
    // The key goes to the dialog, not to the disabled button.
    QTest::keyClick(dialog, Qt::Key(key));
    QCOMPARE(selectedNames(document().catalogue()), found);
}

void tst_ArchivesFiletypeQuery::escapeCloses()
{
    const QHash<QString, quint32> at = openCatalogue();
    selectMatching(QStringLiteral("doc.txt"));

    ArchivesQueryDialog *archives = openArchives();
    // Return runs the default choice, archive files, as a new query.
    QTest::keyClick(archives, Qt::Key_Return);
    QCOMPARE(selectedNames(document().catalogue()), utf8Names({"Backup1.zip", "photos.ZIP", "Café.zip", "[old].rar", "data.r01"}));

    // doc.txt is selected again so the check after Escape can show the checked movies query did
    // not run.
    selectMatching(QStringLiteral("doc.txt"));
    FiletypeQueryDialog *fileTypes = openFileTypes();
    fileTypes->form()->checkBox_movies->setChecked(true);
    for (QMainWindow *dialog : std::initializer_list<QMainWindow *>{archives, fileTypes}) {
        // The QPointer becomes null once the dialog is deleted; QTRY_VERIFY keeps the event loop
        // running until then.
        QPointer<QMainWindow> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
    }
    // Escape closes the dialogs without running a query and without storing their positions.
    QCOMPARE(selectedNames(document().catalogue()), names({"doc.txt"}));
    QVERIFY(!ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("ArchivesQueryPos")));
    QVERIFY(!ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("FiletypeQueryPos")));
}

void tst_ArchivesFiletypeQuery::nothingWithoutCatalogue()
{
    // No catalogue is opened in this case, so every query, even the invalid [x, must leave no
    // signal, no selection and no message.
    ArchivesQueryDialog *archives = openArchives();
    QSignalSpy archiveRedisplays(&document(), &CatalogueDocument::selectionChanged);
    runArchives(archives, QStringLiteral("name"), QStringLiteral("[x"));
    QTest::keyClick(archives, Qt::Key_Return);
    FiletypeQueryDialog *fileTypes = openFileTypes();
    QSignalSpy typeRedisplays(&document(), &CatalogueDocument::selectionChanged);
    runFileTypes(fileTypes, names({"fonts"}));
    QTest::keyClick(fileTypes, Qt::Key_Enter);

    QCOMPARE(archiveRedisplays.count(), 0);
    QCOMPARE(typeRedisplays.count(), 0);
    QCOMPARE(document().catalogue().selectionCount, 0u);
    QVERIFY(host->messages.isEmpty());
}

// The menu entries, and the simple query dialog's buttons, open the dialogs;
// Close-queries closes them.
void tst_ArchivesFiletypeQuery::openedAndClosedByMainWindow()
{
    buildCatalogue();
    openWindow();
    window->slot_updateDisplay(true);
    // Every action of both commands is triggered, so the dialog counts must reach the action
    // counts.
    for (Command command : {Command::ArchivesQueries, Command::FiletypeQueries}) {
        const QList<QAction *> actions = window->actionsOf(command);
        QVERIFY(!actions.isEmpty());
        for (QAction *action : actions) {
            QVERIFY(action->isEnabled());
            action->trigger();
        }
    }
    QTRY_COMPARE(window->findChildren<ArchivesQueryDialog *>().size(),
                 window->actionsOf(Command::ArchivesQueries).size());
    QTRY_COMPARE(window->findChildren<FiletypeQueryDialog *>().size(),
                 window->actionsOf(Command::FiletypeQueries).size());

    SimpleQueryDialog *simple = window->openSimpleQuery();
    QVERIFY(simple->form()->pushButton_archives->isEnabled());
    QVERIFY(simple->form()->pushButton_filetype->isEnabled());
    // Counted before the buttons are clicked, so each button must add exactly one dialog.
    const int archivesOpen = window->findChildren<ArchivesQueryDialog *>().size();
    const int fileTypesOpen = window->findChildren<FiletypeQueryDialog *>().size();
    simple->form()->pushButton_archives->click();
    simple->form()->pushButton_filetype->click();
    QTRY_COMPARE(window->findChildren<ArchivesQueryDialog *>().size(), archivesOpen + 1);
    QTRY_COMPARE(window->findChildren<FiletypeQueryDialog *>().size(), fileTypesOpen + 1);
    // Every open dialog frame must delete itself when closed.
    for (QWidget *dialog : window->findChildren<DialogFrame *>())
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));

    // A query's redisplay reaches the main window.
    window->findChildren<FiletypeQueryDialog *>().first()->form()->checkBox_movies->setChecked(true);
    window->findChildren<FiletypeQueryDialog *>().first()->form()->pushButton_query->click();
    QCOMPARE(selectedNames(document().catalogue()), names({"movie.mkv"}));

    // Calls the slot by name through the meta-object; true means the slot was found and called.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_closeQueries"));
    QTRY_COMPARE(window->findChildren<ArchivesQueryDialog *>().size(), 0);
    QTRY_COMPARE(window->findChildren<FiletypeQueryDialog *>().size(), 0);
}

void tst_ArchivesFiletypeQuery::closeButtonStoresGeometry()
{
    ArchivesQueryDialog *archives = openArchives();
    FiletypeQueryDialog *fileTypes = openFileTypes();
    QCOMPARE(archives->windowTitle(), QStringLiteral("Kestrava Archive File Selection"));
    QCOMPARE(fileTypes->windowTitle(), QStringLiteral("Kestrava Filetype Selection"));
    // Unlike Escape, the Close button stores each dialog's position and size under its own stem.
    archives->form()->pushButton_close->click();
    fileTypes->form()->pushButton_close->click();
    ScopedSettings geometry(SettingsScope::Geometry);
    for (const char *stem : {"ArchivesQuery", "FiletypeQuery"}) {
        QVERIFY(geometry.contains(QLatin1String(stem) + QLatin1String("Pos")));
        QVERIFY(geometry.contains(QLatin1String(stem) + QLatin1String("Size")));
    }
}

// The dialogs are widgets, so the test needs a full GUI application.
QTEST_MAIN(tst_ArchivesFiletypeQuery)
#include "tst_archivesFiletypeQuery.moc"
