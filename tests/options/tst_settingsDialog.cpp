// The options window, built alone: what Apply, Save & Apply and Cancel do to
// the options in memory and in the settings file, the ranges its controls
// share with the settings loader, and the extraction tabs built from the
// file-type table; and how the main window keeps it and follows its changes.

#include "../catalog/catalogBuilder.h"
#include "app/appStyle.h"
#include "app/mainWindow.h"
#include "app/settingsLoader.h"
#include "app/startUp.h"
#include "options/extractionSettings.h"
#include "catalog/store/catalogStore.h"
#include "catalog/collation/collators.h"
#include "catalog/fileTypes/extractionFlags.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "dialogs/sortBenchDialog.h"
#include "options/settingsDialog.h"
#include "platform/availableMemory.h"
#include "privateSettings.h"
#include "scriptedHost.h"
#include "startedWindow.h"
#include "ui_settingsDialog.h"
#include "ui_sortBenchDialog.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

using ValueMap = QMap<QString, QVariant>;

// Every key of a scope, subgroups included.
ValueMap storedValues(SettingsScope scope)
{
    // allKeys takes in keys of nested groups as well, in the form group/key, so two maps taken
    // from the same scope compare equal only when every stored value matches, the subgroups
    // included. applyChangesMemoryOnly relies on this to show that Apply wrote nothing.
    ScopedSettings settings(scope);
    ValueMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// A linear search of storedOptions by key. A key that matches no row stops the whole run through
// qFatal, so a mistyped key in controlKeys or in a data row fails at once. No reference to a
// missing row is ever returned.
OptionRow &optionRow(const QString &key)
{
    for (OptionRow &row : storedOptions) {
        if (row.key() == key)
            return row;
    }
    qFatal("no option %s", qPrintable(key));
}

// The row is found by key and then cast to the requested type. A null cast means that the row
// stores another type, and that stops the run. For example, comboItemsAreTheOptionsValues asks for
// qint32 rows for the four combo keys before it reads their lowest and highest.
template <class T>
Option<T> &typedOption(const QString &key)
{
    auto *option = dynamic_cast<Option<T> *>(&optionRow(key));
    if (!option)
        qFatal("option %s has another type", qPrintable(key));
    return *option;
}

// What a control shows, as the number its option stores.
qlonglong shownNumber(QWidget *control)
{
    // A spin box gives its value and a combo box its index. A check box gives 1 or 0, so every
    // kind compares directly with optionNumber. The case-sensitive box still has to be inverted by
    // the caller.
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return spin->value();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    return qobject_cast<QCheckBox *>(control)->isChecked();
}

// Changes a control to another value it allows.
void changeControl(QWidget *control)
{
    // Each branch moves the control to a value it accepts. A spin box steps down unless it sits at
    // its minimum, where it steps up: at 5 it goes to 4, and at a minimum of 0 it goes from 0 to
    // 1. A combo box wraps, so with three items index 2 becomes 0. A spin box whose minimum equals
    // its maximum could not move at all, which is why everyControlBoundAndListed widens the thread
    // count first.
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(spin->value() > spin->minimum() ? spin->value() - 1 : spin->value() + 1);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(line->text() + QLatin1Char('x'));
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setChecked(!group->isChecked());
    else
        qobject_cast<QAbstractButton *>(control)->toggle();
}

// A widget whose value the user sets and the window keeps: a check box, radio
// or other checkable button, a spin box, a combo box, a line or text edit, a
// slider or a checkable group. Plain buttons act and hold nothing (Apply, Save
// & Apply, Cancel, the sort benchmark's button, the extraction tabs' Toggle
// buttons); the editors inside a spin or combo box and scroll bars are parts of
// other widgets.
bool holdsValue(const QWidget *widget)
{
    // A checkable button counts, and a plain one does not. A line edit counts only when its parent
    // is not a spin or combo box, because those editors belong to the box around them. A slider
    // counts unless it is a scroll bar.
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isCheckable();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->isCheckable();
    if (qobject_cast<const QLineEdit *>(widget))
        return !qobject_cast<QAbstractSpinBox *>(widget->parent()) && !qobject_cast<QComboBox *>(widget->parent());
    if (qobject_cast<const QAbstractSlider *>(widget))
        return !qobject_cast<const QScrollBar *>(widget);
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// Every option of every set, as a settings file would hold it.
ValueMap optionValues()
{
    // The three option sets are written to an ini file in a temporary folder and read back, so
    // values compare in the form a settings file holds them. The settings object is declared after
    // the folder, so it is destroyed first, while the folder still exists.
    const QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
    for (const OptionSet *set : {&storedOptions, &fileTableAppearance, &windowOptions})
        set->write(settings);
    ValueMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

int rowsOf(int category)
{
    // Counts the rows of the file-type table in one category. This gives the number of rows each
    // extraction tab shows.
    return int(std::count_if(std::begin(fileFormats), std::end(fileFormats),
                             [category](const FileFormat &format) { return format.category == category; }));
}

int firstRowOf(int category, const QString &label)
{
    // The category is part of the match because the same label can appear in two categories. ARC
    // and LHA, for example, are looked up both as archives and as self-extracting types. The first
    // row that matches both wins.
    for (int i = 0; i < fileTypeCount; ++i) {
        if (fileFormats[i].category == category && fileTypeLabel(i) == label)
            return i;
    }
    qFatal("no row %s", qPrintable(label));
}

QStringList texts(std::initializer_list<const char *> list)
{
    // Builds the expected combo item lists from plain literals.
    QStringList result;
    for (const char *text : list)
        result << QString::fromLatin1(text);
    return result;
}

QList<bool> repeated(int count, bool value)
{
    // Builds a list of `count` copies of `value`, which is compared with the state of a whole
    // column of check boxes.
    QList<bool> list;
    for (int i = 0; i < count; ++i)
        list << value;
    return list;
}

} // namespace

// init removes the settings file and loads the start settings. cleanup discards both windows, the
// catalogue, the memory and thread overrides, the option values and the extraction flags. Each
// case therefore starts from defaults, whatever the previous case changed.
class tst_SettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsCommandKeepsOneWindow();
    void labelsLeadToTheirControls();
    void geometryComesBack();
    void applyChangesMemoryOnly();
    void saveWritesWhatTheControlsShow();
    void cancelRestores();
    void rangesAreTheLoadersRanges_data();
    void rangesAreTheLoadersRanges();
    void comboItemsAreTheOptionsValues();
    void incrementsBelowOneRefused();
    void initialCountsCheckedAgainstMemory();
    void maxThreadsRangeBeforeValue_data();
    void maxThreadsRangeBeforeValue();
    void caseAndNaturalSortReachTheCollator();
    void helpMenuSideFollows();
    void fittedColumnWidthsStay_data();
    void fittedColumnWidthsStay();
    void redisplayOnlyForShownOptions();
    void fontSizesReachTheStyleSheet();
    void recentListsTrimmedOnlyBySave();
    void extractionTabsFollowTheTable();
    void extractionRoundTrip();
    void storedExtractionMaskedBySupport_data();
    void storedExtractionMaskedBySupport();
    void memberCommentsNeedMembers();
    void toggleButtons();
    void everyControlBoundAndListed();

private:
    settingsDialog *openDialog();
    settingsDialog *showAlone();
    void openWindow();

    // A new scripted host for each case. Its list of messages is what
    // initialCountsCheckedAgainstMemory counts.
    std::unique_ptr<ScriptedHost> host;
    // Only for the cases about the main window's response.
    std::unique_ptr<MainWindow> window;
    // Kept between showings, as the main window keeps it.
    std::unique_ptr<settingsDialog> aloneDialog;
    // Handed to the alone dialog when it is constructed.
    bool redisplayPending = false;
};

void tst_SettingsDialog::initTestCase()
{
    // Checked before any case writes settings.
    QVERIFY(settingsArePrivate());
    Q_INIT_RESOURCE(resources);
    // Cancel, Apply and Save hide the options window, which is often the only window shown. This
    // keeps that from ending the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_SettingsDialog::init()
{
    // The file is removed before the start settings load, so every option loads from its default.
    // The extraction flags are set back to their defaults as well.
    removeSettingsFile();
    userExtractionFlags() = defaultExtractionFlags();
    host = std::make_unique<ScriptedHost>();
    loadStartSettings(testSettings());
}

void tst_SettingsDialog::cleanup()
{
    // The alone dialog is discarded each time, so the next case builds a new one from that case's
    // options.
    aloneDialog.reset();
    window.reset();
    host.reset();
    // Empties the program's catalogue that fittedColumnWidthsStay fills through catalogBuilder.
    clearDatabase(catalogue);
    setAvailableMemoryOverride(std::nullopt);
    setIdealThreadCountOverride(std::nullopt);
    setOptionDefaults();
    userExtractionFlags() = defaultExtractionFlags();
}

void tst_SettingsDialog::openWindow()
{
    // Once window is set, openDialog goes through the main window's settings command for the rest
    // of the case.
    window = std::make_unique<StartedWindow>(catalogue);
}

// Opened by the main window where a case has one; otherwise alone.
settingsDialog *tst_SettingsDialog::openDialog()
{
    // A window that is never exposed only produces a warning, so the checks that follow still run.
    settingsDialog *dialog = window ? window->openSettings() : showAlone();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("options window not exposed");
    return dialog;
}

// Built once and shown again as the main window shows it; on Save the options
// are stored as the main window stores them.
settingsDialog *tst_SettingsDialog::showAlone()
{
    // The dialog is built on the first call and reused after that. Later calls show the same
    // hidden object again, so the tab and the controls it was left with come back. The connection
    // stores the options exactly as the main window's Save would.
    if (!aloneDialog) {
        aloneDialog = std::make_unique<settingsDialog>(nullptr, redisplayPending);
        connect(aloneDialog.get(), &settingsDialog::signal_saveSettings, this, [] { saveOptionValues(); });
    }
    aloneDialog->show();
    aloneDialog->raise();
    aloneDialog->activateWindow();
    return aloneDialog.get();
}

// Every control of the three option tabs with its option's key.
const QList<std::pair<const char *, const char *>> controlKeys{
    {"spinBox_comment_length", "Max_comment_length"},
    {"spinBox_category_length", "Max_category_length"},
    {"spinBox_extra_length", "Max_extra_length"},
    {"checkBox_IndexHidden", "Index_hidden"},
    {"checkBox_eject", "EjectAfterIndexing"},
    {"checkBox_skip_junctions", "Skip_NTFS_mounted"},
    {"checkBox_relative_paths", "Store_relative_path"},
    {"checkBox_archive_paths", "Store_arc_path"},
    {"comboBox_archive_member_case", "Case_option_indexing"},
    {"comboBox_fileid_diz_comments", "Extract_diz"},
    {"checkBox_always_diz", "Always_diz_contents"},
    {"checkBox_ask_extract", "Query_extract"},
    {"checkBox_IgnoreArcExtension", "Ignore_arc_ext"},
    {"checkBox_allow_subdir_change", "Copy_across_subdirs"},
    {"checkBox_systemScale", "UseSystemScale"},
    {"checkBox_dateonly", "DateOnly"},
    {"spinBox_arc_indent", "Indent_members"},
    {"comboBox_FilesizeUnits", "Filesize_unit"},
    {"comboBox_DisksizeUnits", "disksize_unit"},
    {"spinBox_fadeout", "Fade_time"},
    {"spinBox_toolTipFontSize", "ToolTipFontSize"},
    {"spinBox_statusBarFontSize", "StatusBarFontSize"},
    {"checkBox_caseSensitive", "Ignore_case_sort"},
    {"checkBox_natural_sort", "NaturalSort"},
    {"checkBox_makebackup", "Makebak"},
    {"checkBox_helpmenu_right", "HelpMenuRight"},
    {"spinBox_max_recent_files", "NrecentFiles"},
    {"spinBox_max_recent_dirs", "NrecentDirs"},
    {"spinBox_max_files_at_once", "Max_bunch"},
    {"spinBox_MaxThreads", "Max_threads"},
    {"spinBox_init_files", "Maxfiles_initial"},
    {"spinBox_init_subs", "Maxsubs_initial"},
    {"spinBox_init_disks", "Maxdisks_initial"},
    {"spinBox_incr_files", "Maxfiles_increment"},
    {"spinBox_incr_subs", "Maxsubs_increment"},
    {"spinBox_incr_disks", "Maxdisks_increment"},
};

// The option as the number a control shows (the case-sensitive box is inverted).
qlonglong optionNumber(const QString &key)
{
    // The cast tries bool, then qint32, then quint32. The last cast is to a reference, so a row of
    // any other type throws std::bad_cast instead of returning a number. A bool option gives 0 or
    // 1, which matches what shownNumber reads from a check box.
    OptionRow &row = optionRow(key);
    if (auto *flag = dynamic_cast<Option<bool> *>(&row))
        return flag->value();
    if (auto *number = dynamic_cast<Option<qint32> *>(&row))
        return number->value();
    return dynamic_cast<Option<quint32> &>(row).value();
}

void tst_SettingsDialog::fittedColumnWidthsStay_data()
{
    // The two routes by which Apply could disturb the columns. The first changes the style sheet;
    // the second follows a benchmark run.
    QTest::addColumn<bool>("restyled");
    QTest::addColumn<bool>("benchmarked");
    QTest::newRow("style sheet changed") << true << false;
    QTest::newRow("after the sort benchmark") << false << true;
}

// Apply keeps the file table's fitted columns, also when it restyles the
// program or follows a run of the sort benchmark.
void tst_SettingsDialog::fittedColumnWidthsStay()
{
    QFETCH(bool, restyled);
    QFETCH(bool, benchmarked);
    // A thousand files with long names fill one volume, so the table fits its columns to real
    // content.
    catalogBuilder::start(1100, 4, 2);
    catalogBuilder::beginVolume(QStringLiteral("Disk"));
    for (int file = 0; file < 1000; ++file)
        catalogBuilder::addFile(QStringLiteral("a rather long file name %1.txt").arg(file));
    catalogBuilder::endVolume();
    openWindow();
    window->resize(700, 400);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Fills the table before the widths are taken.
    window->slot_updateDisplay(true);
    // Past the resize debounce, whose balancing would hide lost widths.
    QTRY_VERIFY(columnsSettled(*window));
    // The columns are read from the table's horizontal header.
    QHeaderView *header = window->findChild<QTableView *>(QStringLiteral("tableView"))->horizontalHeader();
    const auto widths = [header] {
        QList<int> sizes;
        for (int column = 0; column < header->count(); ++column)
            sizes << header->sectionSize(column);
        return sizes;
    };
    // The widths taken before the options window opens are the standard that Apply must keep.
    const QList<int> fitted = widths();
    settingsDialog *dialog = openDialog();
    if (benchmarked) {
        // The benchmark is opened with the options window as its parent. It is run and closed
        // before Apply, as a user would do from the thread settings.
        sortBenchDialog *bench = window->openSortBench(dialog);
        bench->form()->toolButton_start->click();
        bench->form()->toolButton_close->click();
    }
    // One point more on the status bar makes Apply rebuild the program's style sheet.
    // fontSizesReachTheStyleSheet shows that the sheet carries that size.
    if (restyled)
        dialog->form()->spinBox_statusBarFontSize->setValue(dialog->form()->spinBox_statusBarFontSize->value() + 1);
    dialog->form()->pushButton_apply->click();
    // Lets any relayout that Apply queued happen before the widths are compared.
    QApplication::processEvents();
    QCOMPARE(widths(), fitted);
}

void tst_SettingsDialog::settingsCommandKeepsOneWindow()
{
    openWindow();
    settingsDialog *dialog = openDialog();
    // A second settings command returns the same object instead of building a new window.
    QCOMPARE(window->openSettings(), dialog);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kestrava File Information Extraction Options"));
    QCOMPARE(dialog->form()->settingsDialogWidget->currentWidget(), dialog->form()->tab_general);
    QCOMPARE(dialog->form()->settingsDialogWidget->count(), 9);
    QSignalSpy benches(dialog, &settingsDialog::signal_sortBenchRequested);
    // The benchmark button only emits its signal. Opening the benchmark is left to whoever
    // listens.
    dialog->form()->toolButton_threadBench->click();
    QCOMPARE(benches.count(), 1);
    // A tab other than the first is chosen before Cancel, so the next check can tell whether the
    // tab is kept.
    dialog->form()->settingsDialogWidget->setCurrentWidget(dialog->form()->tab_sounds);
    dialog->form()->pushButton_cancel->click();
    QVERIFY(!dialog->isVisible());
    // Hidden, not deleted: the same window comes back on the tab it was left on.
    QCOMPARE(openDialog(), dialog);
    QCOMPARE(dialog->form()->settingsDialogWidget->currentWidget(), dialog->form()->tab_sounds);
}

void tst_SettingsDialog::labelsLeadToTheirControls()
{
    // For each control, the label whose buddy it is must carry a mnemonic. Pressing that mnemonic
    // must put the focus on the control.
    settingsDialog *dialog = openDialog();
    QTabWidget *tabs = dialog->form()->settingsDialogWidget;
    for (const auto &[name, key] : controlKeys) {
        auto *control = dialog->findChild<QWidget *>(QLatin1String(name));
        QLabel *label = nullptr;
        // If several labels name the same buddy, the last one found is used.
        for (QLabel *candidate : dialog->findChildren<QLabel *>()) {
            if (candidate->buddy() == control)
                label = candidate;
        }
        QVERIFY2(label, name);
        const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
        QVERIFY2(!mnemonic.isEmpty(), name);
        // The mnemonic moves the focus to the control.
        tabs->setCurrentWidget(tabs->widget(0));
        // The control's own tab is made current, because a mnemonic does not reach a control on a
        // hidden tab.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(control))
                tabs->setCurrentIndex(i);
        }
        QTest::keySequence(dialog, mnemonic);
        // A combo box can pass the focus to its own editor, so focus on a child of the control
        // also counts.
        QVERIFY2(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()), name);
        // A check box carries no text of its own: its label holds the words, and the right-to-left
        // layout places the box itself on the other side.
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            QVERIFY(box->text().isEmpty());
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        }
    }
}

// Position and size are written under the geometry scope before the window opens, and the window
// must start from them.
void tst_SettingsDialog::geometryComesBack()
{
    {
        ScopedSettings geometry(SettingsScope::Geometry);
        geometry.setValue(QStringLiteral("SettingsDialogPos"), QPoint(40, 30));
        geometry.setValue(QStringLiteral("SettingsDialogSize"), QSize(640, 500));
    }
    settingsDialog *dialog = openDialog();
    QCOMPARE(dialog->pos(), QPoint(40, 30));
    QCOMPARE(dialog->size().width(), 640);
    dialog->move(60, 50);
    // Cancel leaves the stored position as it was, even though the window was moved.
    dialog->form()->pushButton_cancel->click();
    QCOMPARE(ScopedSettings(SettingsScope::Geometry).value(QStringLiteral("SettingsDialogPos")).toPoint(),
             QPoint(40, 30));
    openDialog();
    dialog->move(60, 50);
    // Apply stores the position the window has now.
    dialog->form()->pushButton_apply->click();
    QCOMPARE(ScopedSettings(SettingsScope::Geometry).value(QStringLiteral("SettingsDialogPos")).toPoint(),
             QPoint(60, 50));
}

void tst_SettingsDialog::applyChangesMemoryOnly()
{
    // The current options are stored first, so the comparison after Apply has values to compare
    // against.
    saveOptionValues();
    saveExtractionOptions();
    const ValueMap options = storedValues(SettingsScope::Options);
    const ValueMap extraction = storedValues(SettingsScope::ExtractOpts);
    settingsDialog *dialog = openDialog();
    QMap<QString, qlonglong> shown;
    // Each control is changed, and the number it shows afterwards is what its option must hold
    // once Apply runs.
    for (const auto &[name, key] : controlKeys) {
        auto *control = dialog->findChild<QWidget *>(QLatin1String(name));
        changeControl(control);
        shown.insert(QLatin1String(key), shownNumber(control));
    }
    const int zip = firstRowOf(ArchiveCategory, QStringLiteral("ZIP"));
    // Clears the comment box of the ZIP row only.
    dialog->commentBoxes[zip]->setChecked(false);

    dialog->form()->pushButton_apply->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(storedValues(SettingsScope::Options), options);
    QCOMPARE(storedValues(SettingsScope::ExtractOpts), extraction);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // The case-sensitive box is checked when case is not ignored, so Ignore_case_sort must be
        // the opposite of what the box shows.
        const qlonglong expected = it.key() == QLatin1String("Ignore_case_sort") ? !it.value() : it.value();
        QVERIFY2(optionNumber(it.key()) == expected, qPrintable(it.key()));
    }
    // ZIP starts at 7, all three bits. Clearing the comment box drops bit 2, which leaves the
    // members and member comments bits, 1 and 4.
    QCOMPARE(userExtractionFlags()[zip], ExtractMembers | ExtractMemberComments);
}

void tst_SettingsDialog::saveWritesWhatTheControlsShow()
{
    settingsDialog *dialog = openDialog();
    for (const auto &[name, key] : controlKeys)
        changeControl(dialog->findChild<QWidget *>(QLatin1String(name)));
    // The box is set to a known state, so the stored Ignore_case_sort can be checked as false
    // whichever way changeControl moved it.
    dialog->form()->checkBox_caseSensitive->setChecked(true);
    QSignalSpy saves(dialog, &settingsDialog::signal_saveSettings);

    dialog->form()->pushButton_save->click();
    QCOMPARE(saves.count(), 1);
    QVERIFY(!dialog->isVisible());
    ScopedSettings stored(SettingsScope::Options);
    for (const auto &[name, key] : controlKeys) {
        const QString storedKey = QLatin1String(key);
        // Save writes every option of the three tabs, not only the ones that changed.
        QVERIFY2(stored.contains(storedKey), key);
        const qlonglong shown = shownNumber(dialog->findChild<QWidget *>(QLatin1String(name)));
        QCOMPARE(stored.value(storedKey).toLongLong(), storedKey == QLatin1String("Ignore_case_sort") ? !shown : shown);
    }
    QCOMPARE(stored.value(QStringLiteral("Ignore_case_sort")).toBool(), false);
    // Save stores the window's geometry, as Apply does.
    QCOMPARE(ScopedSettings(SettingsScope::Geometry).contains(QStringLiteral("SettingsDialogPos")), true);
}

void tst_SettingsDialog::cancelRestores()
{
    settingsDialog *dialog = openDialog();
    QMap<QString, qlonglong> before;
    for (const auto &[name, key] : controlKeys) {
        // Each option's value is recorded before its control is changed, and Cancel must bring
        // that value back.
        before.insert(QLatin1String(key), optionNumber(QLatin1String(key)));
        changeControl(dialog->findChild<QWidget *>(QLatin1String(name)));
    }
    const int zip = firstRowOf(ArchiveCategory, QStringLiteral("ZIP"));
    dialog->membersBoxes[zip]->setChecked(false);
    dialog->form()->pushButton_cancel->click();
    QVERIFY(!dialog->isVisible());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(optionNumber(it.key()) == it.value(), qPrintable(it.key()));
    // ZIP keeps its starting 7, even though the members box was cleared.
    QCOMPARE(userExtractionFlags()[zip], 7);
    // init removed the settings file, so a stored Makebak could only have come from this Cancel.
    QVERIFY(!ScopedSettings(SettingsScope::Options).contains(QStringLiteral("Makebak")));

    // Unapplied edits are gone when the window comes back.
    openDialog();
    for (const auto &[name, key] : controlKeys) {
        const qlonglong shown = shownNumber(dialog->findChild<QWidget *>(QLatin1String(name)));
        const qlonglong option = optionNumber(QLatin1String(key));
        QVERIFY2(shown == (QLatin1String(key) == QLatin1String("Ignore_case_sort") ? !option : option), key);
    }
    // The members box that was cleared is checked again.
    QVERIFY(dialog->membersBoxes[zip]->isChecked());
}

void tst_SettingsDialog::rangesAreTheLoadersRanges_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    // The largest value an int spin box can hold, used as the top for the initial counts and
    // increments.
    const int all = 2147483647;
    // The thread box's top is the thread count that this machine reports.
    const int ideal = idealThreadCount();
    const struct
    {
        const char *control;
        const char *key;
        int lowest;
        int highest;
    } rows[] = {
        {"spinBox_comment_length", "Max_comment_length", 0, 99},
        {"spinBox_category_length", "Max_category_length", 0, 99},
        {"spinBox_extra_length", "Max_extra_length", 0, 99},
        {"spinBox_arc_indent", "Indent_members", 0, 99},
        {"spinBox_fadeout", "Fade_time", 0, 99},
        {"spinBox_toolTipFontSize", "ToolTipFontSize", 3, 99},
        {"spinBox_statusBarFontSize", "StatusBarFontSize", 3, 99},
        {"spinBox_max_recent_files", "NrecentFiles", 0, 10},
        {"spinBox_max_recent_dirs", "NrecentDirs", 0, 10},
        {"spinBox_max_files_at_once", "Max_bunch", 1000, 1000000},
        {"spinBox_MaxThreads", "Max_threads", 1, ideal},
        {"spinBox_init_files", "Maxfiles_initial", 0, all},
        {"spinBox_init_subs", "Maxsubs_initial", 0, all},
        {"spinBox_init_disks", "Maxdisks_initial", 0, all},
        // Growth by nothing would never make room: the loader and the window both start at 1.
        {"spinBox_incr_files", "Maxfiles_increment", 1, all},
        {"spinBox_incr_subs", "Maxsubs_increment", 1, all},
        {"spinBox_incr_disks", "Maxdisks_increment", 1, all},
    };
    for (const auto &row : rows)
        QTest::newRow(row.control) << row.control << row.key << row.lowest << row.highest;
}

void tst_SettingsDialog::rangesAreTheLoadersRanges()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(int, lowest);
    QFETCH(int, highest);

    settingsDialog *dialog = openDialog();
    // The dialog is reused between showings, so this pointer stays valid across the reloads below.
    auto *box = dialog->findChild<QSpinBox *>(control);
    QVERIFY(box);
    QCOMPARE(box->minimum(), lowest);
    QCOMPARE(box->maximum(), highest);
    dialog->close();

    // A stored value beyond either end loads as the end the window shows.
    for (const qlonglong stored : {qlonglong(lowest) - 1, qlonglong(highest) + 1, qlonglong(highest) + 5000}) {
        // A value below 0 cannot be stored in an unsigned option, so that case is tried only for
        // signed ones.
        if (stored < 0 && dynamic_cast<Option<quint32> *>(&optionRow(key)))
            continue;
        // A value beyond the window's range is written straight into the settings and loaded
        // again. It must arrive clamped to the same ends the box shows. For example, Max_bunch
        // stored as 999 loads as 1000, and NrecentFiles stored as 15 loads as 10.
        ScopedSettings(SettingsScope::Options).setValue(key, stored);
        loadOptionValues();
        const qlonglong loaded = optionNumber(key);
        QCOMPARE(loaded, std::clamp<qlonglong>(stored, lowest, highest));
        openDialog();
        QCOMPARE(qlonglong(box->value()), loaded);
        // Setting the value the box already holds and then applying must leave the loaded option
        // unchanged.
        box->setValue(box->value());
        dialog->form()->pushButton_apply->click();
        QCOMPARE(optionNumber(key), loaded);
    }
    QVERIFY(box->alignment() & Qt::AlignRight);
    // Max_bunch steps by 1000. Every other number steps by 1.
    QCOMPARE(box->singleStep(), key == QLatin1String("Max_bunch") ? 1000 : 1);
}

void tst_SettingsDialog::comboItemsAreTheOptionsValues()
{
    settingsDialog *dialog = openDialog();
    const struct
    {
        QComboBox *box;
        const char *key;
        QStringList items;
    } combos[] = {
        {dialog->form()->comboBox_archive_member_case, "Case_option_indexing",
         texts({"Preserve", "Force uppercase", "Force lowercase"})},
        {dialog->form()->comboBox_fileid_diz_comments, "Extract_diz",
         texts({"Don't use", "Apply to File_id.diz", "Apply to zip file"})},
        {dialog->form()->comboBox_FilesizeUnits, "Filesize_unit", texts({"bytes", "K/M/G/TB (dec)", "K/M/G/TB (bin)"})},
        {dialog->form()->comboBox_DisksizeUnits, "disksize_unit", texts({"bytes", "K/M/G/TB (dec)", "K/M/G/TB (bin)"})},
    };
    for (const auto &combo : combos) {
        Option<qint32> &option = typedOption<qint32>(QLatin1String(combo.key));
        QStringList items;
        for (int i = 0; i < combo.box->count(); ++i)
            items << combo.box->itemText(i);
        QCOMPARE(items, combo.items);
        // The combo offers one item for each value in the option's range, from lowest to highest.
        QCOMPARE(option.highest() - option.lowest() + 1, combo.box->count());
        // lineEdit is null for a combo box that is not editable. The box must be editable, but its
        // text must be read-only.
        QVERIFY(combo.box->lineEdit() && combo.box->lineEdit()->isReadOnly());
    }
}

void tst_SettingsDialog::incrementsBelowOneRefused()
{
    settingsDialog *dialog = openDialog();
    for (QSpinBox *box : {dialog->form()->spinBox_incr_files, dialog->form()->spinBox_incr_subs,
                          dialog->form()->spinBox_incr_disks}) {
        // The box is moved away from 1 first, so the setValue(0) that follows really has to be
        // clamped back to 1.
        box->setValue(5);
        box->setValue(0);
        QCOMPARE(box->value(), 1);
        box->selectAll();
        // Zero typed over the selection is text the box does not accept. Interpreting it leaves
        // the last accepted value, 1.
        QTest::keyClicks(box, QStringLiteral("0"));
        QVERIFY(!box->hasAcceptableInput());
        box->interpretText();
        QCOMPARE(box->value(), 1);
    }
    dialog->form()->pushButton_apply->click();
    QCOMPARE(Maxfiles_increment.value(), 1u);
    QCOMPARE(Maxsubs_increment.value(), 1u);
    QCOMPARE(Maxdisks_increment.value(), 1u);
}

void tst_SettingsDialog::initialCountsCheckedAgainstMemory()
{
    const quint32 files = Maxfiles_initial;
    // The memory reported is 1000 bytes more than the current initial counts need. Four times the
    // initial file count cannot fit, while the current count still can.
    setAvailableMemoryOverride(capacityBytes(files, Maxsubs_initial, Maxdisks_initial) + 1000);
    settingsDialog *dialog = openDialog();
    dialog->form()->spinBox_init_files->setValue(int(files) * 4);
    // An unrelated change is also made, to show that a refusal applies none of the edits.
    dialog->form()->checkBox_makebackup->toggle();
    const bool backup = Makebak;

    for (QPushButton *button : {dialog->form()->pushButton_apply, dialog->form()->pushButton_save}) {
        host->messages.clear();
        button->click();
        QCOMPARE(host->messages.size(), 1);
        QCOMPARE(host->messages[0].icon, CatalogHost::Icon::Warning);
        // The warning gives a size in MB.
        QVERIFY(host->messages[0].text.contains(QLatin1String("MB")));
        // Nothing applied, nothing stored, and the window stays on the counts.
        QVERIFY(dialog->isVisible());
        // The window switches to the tab that holds the initial counts.
        QCOMPARE(dialog->form()->settingsDialogWidget->currentWidget(), dialog->form()->tab);
        QCOMPARE(Maxfiles_initial.value(), files);
        QCOMPARE(bool(Makebak), backup);
        QVERIFY(!ScopedSettings(SettingsScope::Options).contains(QStringLiteral("Maxfiles_initial")));
    }

    // Lowering needs no memory; raising within what is there is applied.
    dialog->form()->spinBox_init_files->setValue(int(files) / 2);
    dialog->form()->pushButton_apply->click();
    // The message list still holds the one warning from Save. Lowering the count adds no message
    // and closes the window.
    QVERIFY(host->messages.size() == 1 && !dialog->isVisible());
    QCOMPARE(Maxfiles_initial.value(), files / 2);
    openDialog();
    // Raising the count back to its first value fits in the memory reported, so it is applied
    // without a warning.
    dialog->form()->spinBox_init_files->setValue(int(files));
    dialog->form()->pushButton_apply->click();
    QCOMPARE(host->messages.size(), 1);
    QCOMPARE(Maxfiles_initial.value(), files);
}

void tst_SettingsDialog::maxThreadsRangeBeforeValue_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");

    // Each row gives a reported thread count, a stored Max_threads and the value the box must
    // show. The box's top is the larger of 1 and the reported count, and the value is clamped to
    // it. So 8 threads with 32 stored shows 8, and a report of 0 threads still allows and shows 1.
    QTest::newRow("many cores") << 128 << 120 << 120;
    QTest::newRow("at the top") << 256 << 256 << 256;
    QTest::newRow("more than the cores") << 8 << 32 << 8;
    QTest::newRow("one core") << 1 << 4 << 1;
    QTest::newRow("no count reported") << 0 << 4 << 1;
}

void tst_SettingsDialog::maxThreadsRangeBeforeValue()
{
    QFETCH(int, threads);
    QFETCH(int, stored);
    QFETCH(int, shown);

    // The override is set before the window opens, so the box takes its range from it. If the
    // value were set before the range, a stored 120 would be clamped by whatever maximum the box
    // had at that moment.
    setIdealThreadCountOverride(threads);
    Max_threads = stored;
    settingsDialog *dialog = openDialog();
    QSpinBox *box = dialog->form()->spinBox_MaxThreads;
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), std::max(1, threads));
    QCOMPARE(box->value(), shown);
    // Apply stores the clamped value that the box shows, not the value that was stored.
    dialog->form()->pushButton_apply->click();
    QCOMPARE(Max_threads.value(), shown);
}

void tst_SettingsDialog::caseAndNaturalSortReachTheCollator()
{
    // Sorting starts case-insensitive and not natural, and the collator is built from those
    // options.
    Ignore_case_sort = true;
    NaturalSort = false;
    setUpCollators();
    settingsDialog *dialog = openDialog();
    QVERIFY(!dialog->form()->checkBox_caseSensitive->isChecked());
    dialog->form()->checkBox_caseSensitive->setChecked(true);
    dialog->form()->checkBox_natural_sort->setChecked(true);
    QSignalSpy redisplays(dialog, &DialogFrame::signal_updateDisplay);
    dialog->form()->pushButton_apply->click();
    QVERIFY(!Ignore_case_sort);
    QVERIFY(NaturalSort);
    // Apply rebuilds the collator from the new options: case-sensitive and numeric.
    QCOMPARE(sortCollator().caseSensitivity(), Qt::CaseSensitive);
    QVERIFY(sortCollator().numericMode());
    // Neither option is one the tables show, so Apply asks for no redisplay.
    QCOMPARE(redisplays.count(), 0);
}

void tst_SettingsDialog::helpMenuSideFollows()
{
    openWindow();
    // Both sides are tried in turn, so the separator is seen to appear and to disappear.
    for (const bool right : {true, false}) {
        settingsDialog *dialog = openDialog();
        dialog->form()->checkBox_helpmenu_right->setChecked(right);
        dialog->form()->pushButton_apply->click();
        QCOMPARE(bool(HelpMenuRight), right);
        QCOMPARE(window->menus().helpSeparator->isVisible(), right);
    }
}

void tst_SettingsDialog::redisplayOnlyForShownOptions()
{
    openWindow();
    // Only these controls change what the tables show, and each of them must cause exactly one
    // redisplay on Apply.
    const QList<const char *> shownInTables{"checkBox_dateonly", "spinBox_arc_indent", "comboBox_FilesizeUnits",
                                            "comboBox_DisksizeUnits", "spinBox_max_files_at_once"};
    for (const auto &[name, key] : controlKeys) {
        settingsDialog *dialog = openDialog();
        QSignalSpy redisplays(dialog, &DialogFrame::signal_updateDisplay);
        changeControl(dialog->findChild<QWidget *>(QLatin1String(name)));
        dialog->form()->pushButton_apply->click();
        const bool redisplayed = shownInTables.contains(name);
        QVERIFY2(redisplays.count() == (redisplayed ? 1 : 0), name);
        // After Apply the redisplay is no longer pending.
        QVERIFY(!dialog->isRedisplayPending());
        // Cancel after a redisplay has nothing left to redisplay.
        openDialog();
        // Cancel after that Apply must not emit a second redisplay.
        dialog->form()->pushButton_cancel->click();
        QVERIFY2(redisplays.count() == (redisplayed ? 1 : 0), name);
    }
}

void tst_SettingsDialog::fontSizesReachTheStyleSheet()
{
    openWindow();
    settingsDialog *dialog = openDialog();
    dialog->form()->spinBox_toolTipFontSize->setValue(41);
    dialog->form()->spinBox_statusBarFontSize->setValue(37);
    dialog->form()->pushButton_apply->click();
    // The template takes the colour first, then the tool-tip size, then the status bar size.
    QCOMPARE(qApp->styleSheet(), appStyleSheetTemplate().arg(QStringLiteral("#999999")).arg(41).arg(37));
}

void tst_SettingsDialog::recentListsTrimmedOnlyBySave()
{
    openWindow();
    // Four recent files, more than the limit that follows.
    for (int i = 0; i < 4; ++i)
        window->recentMenus().files().add(QStringLiteral("/d/%1.dir").arg(i));
    settingsDialog *dialog = openDialog();
    dialog->form()->spinBox_max_recent_files->setValue(0);
    dialog->form()->pushButton_apply->click();
    QCOMPARE(NrecentFiles.value(), 0);
    // Apply lowers the limit in memory but leaves the menu's entries alone.
    QCOMPARE(window->recentMenus().files().size(), 4);
    openDialog();
    dialog->form()->pushButton_save->click();
    // Save trims the list to the new limit of 0.
    QCOMPARE(window->recentMenus().files().size(), 0);
    // The main window stores the options the Save asks it to.
    QCOMPARE(ScopedSettings(SettingsScope::Options).value(QStringLiteral("NrecentFiles")).toInt(), 0);
}

void tst_SettingsDialog::extractionTabsFollowTheTable()
{
    settingsDialog *dialog = openDialog();
    const struct
    {
        QWidget *tab;
        int category;
        const char *title;
    } tabs[] = {
        {dialog->form()->tab_archives, ArchiveCategory, "Options for extracting information from archive files"},
        {dialog->form()->tab_graphics, GraphicsCategory, "Options for extracting information from graphics files"},
        {dialog->form()->tab_fonts, FontCategory, "Options for extracting information from font files"},
        {dialog->form()->tab_self_extracting, SelfExtractingCategory,
         "Options for extracting information from self-extracting files"},
        {dialog->form()->tab_sounds, SoundCategory, "Options for extracting information from sound files"},
        {dialog->form()->tab_video, VideoCategory, "Options for extracting information from video files"},
    };
    for (const auto &tab : tabs) {
        auto *group = tab.tab->findChild<QGroupBox *>();
        QVERIFY(group);
        QCOMPARE(group->title(), QLatin1String(tab.title));
        // Archive and self-extracting rows each have three boxes: members, comment and member
        // comments. Every other category has one box per row. The tab has the same number of
        // Toggle buttons, three or one.
        const bool threeBoxes = tab.category == ArchiveCategory || tab.category == SelfExtractingCategory;
        const int boxes = int(tab.tab->findChildren<QCheckBox *>().size());
        QCOMPARE(boxes, rowsOf(tab.category) * (threeBoxes ? 3 : 1));
        QCOMPARE(int(tab.tab->findChildren<QPushButton *>().size()), threeBoxes ? 3 : 1);
    }
    for (int i = 0; i < fileTypeCount; ++i) {
        const FileFormat &format = fileFormats[i];
        // The archives tab is the fallback. Every category in the table has a tab in the list.
        QWidget *tab = tabs[0].tab;
        for (const auto &candidate : tabs) {
            if (candidate.category == format.category)
                tab = candidate.tab;
        }
        QVERIFY(tab->isAncestorOf(dialog->membersBoxes[i]));
        QVERIFY(dialog->membersBoxes[i]->isEnabled());
        if (format.category == ArchiveCategory || format.category == SelfExtractingCategory) {
            // A comment box is enabled only when the type offers that kind of extraction. Its
            // members box is always enabled.
            QCOMPARE(dialog->commentBoxes[i]->isEnabled(), bool(format.supported & ExtractComment));
            QCOMPARE(dialog->memberCommentsBoxes[i]->isEnabled(), bool(format.supported & ExtractMemberComments));
        } else {
            // One-box categories have no comment boxes at all. Those entries are null, and the
            // loops over them skip nulls.
            QVERIFY(!dialog->commentBoxes[i] && !dialog->memberCommentsBoxes[i]);
        }
    }
}

void tst_SettingsDialog::extractionRoundTrip()
{
    settingsDialog *dialog = openDialog();
    // Flip every enabled box, then store.
    for (auto *boxes : {&dialog->membersBoxes, &dialog->commentBoxes, &dialog->memberCommentsBoxes}) {
        for (QCheckBox *box : *boxes) {
            if (box && box->isEnabled())
                box->toggle();
        }
    }
    std::array<int, fileTypeCount> shown{};
    for (int i = 0; i < fileTypeCount; ++i) {
        // Bits 1, 2 and 4 stand for members, comment and member comments, the same layout as the
        // stored flags.
        shown[i] = dialog->membersBoxes[i]->isChecked() ? 1 : 0;
        if (dialog->commentBoxes[i]) {
            shown[i] |= dialog->commentBoxes[i]->isChecked() ? 2 : 0;
            shown[i] |= dialog->memberCommentsBoxes[i]->isChecked() ? 4 : 0;
        }
    }
    dialog->form()->pushButton_save->click();

    ScopedSettings stored(SettingsScope::ExtractOpts);
    // Save writes one key for every row of the table, in the form category-group/label.
    QCOMPARE(int(stored.allKeys().size()), fileTypeCount);
    for (int i = 0; i < fileTypeCount; ++i) {
        QCOMPARE(userExtractionFlags()[i], shown[i]);
        QCOMPARE(stored.value(fileTypeCategoryGroup(fileFormats[i].category) + QLatin1Char('/') + fileTypeLabel(i)).toInt(),
                 shown[i]);
    }

    // Loaded over the defaults, the boxes come back as they were.
    userExtractionFlags() = defaultExtractionFlags();
    loadExtractionOptions();
    openDialog();
    for (int i = 0; i < fileTypeCount; ++i) {
        QCOMPARE(userExtractionFlags()[i], shown[i]);
        QCOMPARE(dialog->membersBoxes[i]->isChecked(), bool(shown[i] & 1));
        if (dialog->commentBoxes[i]) {
            QCOMPARE(dialog->commentBoxes[i]->isChecked(), bool(shown[i] & 2));
            QCOMPARE(dialog->memberCommentsBoxes[i]->isChecked(), bool(shown[i] & 4));
        }
    }
}

void tst_SettingsDialog::storedExtractionMaskedBySupport_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("loaded");

    // The stored value is masked by the type's supported bits. ARC as an archive drops member
    // comments, 7 becomes 3. CAB keeps neither comment bit, 6 becomes 0. LHA as self-extracting
    // keeps only members, 7 becomes 1. A value out of range or not a number is ignored, which
    // leaves the default 7.
    QTest::newRow("archive without member comments") << "Archives" << "ARC" << QVariant(7) << 3;
    QTest::newRow("archive without comments") << "Archives" << "CAB" << QVariant(6) << 0;
    QTest::newRow("self-extracting, members only") << "Selfextracting" << "LHA" << QVariant(7) << 1;
    QTest::newRow("all offered") << "Archives" << "ZIP" << QVariant(5) << 5;
    QTest::newRow("out of range ignored") << "Archives" << "ZIP" << QVariant(8) << 7;
    QTest::newRow("not a number ignored") << "Archives" << "ZIP" << QVariant(QStringLiteral("x")) << 7;
}

void tst_SettingsDialog::storedExtractionMaskedBySupport()
{
    QFETCH(QString, group);
    QFETCH(QString, label);
    QFETCH(QVariant, stored);
    QFETCH(int, loaded);

    // The value is written raw under the group and label, as a settings file written by hand would
    // hold it.
    ScopedSettings(SettingsScope::ExtractOpts).setValue(group + QLatin1Char('/') + label, stored);
    loadExtractionOptions();
    const int category = group == QLatin1String("Archives") ? ArchiveCategory : SelfExtractingCategory;
    const int row = firstRowOf(category, label);
    QCOMPARE(userExtractionFlags()[row], loaded);
    // The window shows the masked value, and disabled boxes stay off.
    settingsDialog *dialog = openDialog();
    QCOMPARE(dialog->commentBoxes[row]->isChecked(), bool(loaded & ExtractComment));
    QCOMPARE(dialog->memberCommentsBoxes[row]->isChecked(), bool(loaded & ExtractMemberComments));
}

void tst_SettingsDialog::memberCommentsNeedMembers()
{
    const int zip = firstRowOf(ArchiveCategory, QStringLiteral("ZIP"));
    // Member comments without members: loading keeps the 4 as stored.
    ScopedSettings(SettingsScope::ExtractOpts).setValue(QStringLiteral("Archives/ZIP"), 4);
    loadExtractionOptions();
    QCOMPARE(userExtractionFlags()[zip], 4);
    settingsDialog *dialog = openDialog();
    // The window shows the box off, because members are off.
    QVERIFY(!dialog->memberCommentsBoxes[zip]->isChecked());
    dialog->memberCommentsBoxes[zip]->setChecked(true);
    // Checking it while members are off is refused.
    QVERIFY(!dialog->memberCommentsBoxes[zip]->isChecked());
    dialog->membersBoxes[zip]->setChecked(true);
    dialog->memberCommentsBoxes[zip]->setChecked(true);
    // Clearing members takes member comments off with them.
    dialog->membersBoxes[zip]->setChecked(false);
    QVERIFY(!dialog->memberCommentsBoxes[zip]->isChecked());
    dialog->form()->pushButton_save->click();
    // Save stores what the window shows, so ZIP goes from 4 to 0.
    QCOMPARE(ScopedSettings(SettingsScope::ExtractOpts).value(QStringLiteral("Archives/ZIP")).toInt(), 0);
}

void tst_SettingsDialog::toggleButtons()
{
    settingsDialog *dialog = openDialog();
    const auto states = [dialog](int category, const settingsDialog::TypeBoxes &boxes) {
        QList<bool> checked;
        for (int i = 0; i < fileTypeCount; ++i) {
            if (fileFormats[i].category == category)
                checked << boxes[i]->isChecked();
        }
        return checked;
    };
    // The three buttons on a tab differ only in where the mnemonic sits in "Toggle", so a button
    // is found by its exact text.
    const auto button = [](QWidget *tab, const QString &text) {
        for (QPushButton *candidate : tab->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        qFatal("no button %s", qPrintable(text));
    };
    QWidget *archives = dialog->form()->tab_archives;
    const int rows = rowsOf(ArchiveCategory);

    // The first archive row is on: every members box goes off, and with it every member comment.
    button(archives, QStringLiteral("&Toggle"))->click();
    QCOMPARE(states(ArchiveCategory, dialog->membersBoxes), repeated(rows, false));
    QCOMPARE(states(ArchiveCategory, dialog->memberCommentsBoxes), repeated(rows, false));
    button(archives, QStringLiteral("&Toggle"))->click();
    QCOMPARE(states(ArchiveCategory, dialog->membersBoxes), repeated(rows, true));

    // Member comments come on only where the type offers them.
    button(archives, QStringLiteral("To&ggle"))->click();
    for (int i = 0; i < fileTypeCount; ++i) {
        if (fileFormats[i].category == ArchiveCategory)
            QCOMPARE(dialog->memberCommentsBoxes[i]->isChecked(), bool(fileFormats[i].supported & 4));
    }
    // ... and only where members are on.
    const int zoo = firstRowOf(ArchiveCategory, QStringLiteral("ZOO"));
    dialog->membersBoxes[zoo]->setChecked(false);
    // The first click takes member comments off everywhere, and the second brings them back. ZOO
    // stays off because its members are off.
    button(archives, QStringLiteral("To&ggle"))->click();
    button(archives, QStringLiteral("To&ggle"))->click();
    QVERIFY(dialog->memberCommentsBoxes[firstRowOf(ArchiveCategory, QStringLiteral("ZIP"))]->isChecked());
    QVERIFY(!dialog->memberCommentsBoxes[zoo]->isChecked());

    // Self-extracting: the LHA row offers no comments, so the comment toggles pass it by.
    QWidget *programs = dialog->form()->tab_self_extracting;
    const int lha = firstRowOf(SelfExtractingCategory, QStringLiteral("LHA"));
    // The comment toggle passes LHA by, so its comment box stays off while ARC's comes on.
    button(programs, QStringLiteral("T&oggle"))->click();
    QVERIFY(!dialog->commentBoxes[lha]->isChecked());
    QVERIFY(dialog->commentBoxes[firstRowOf(SelfExtractingCategory, QStringLiteral("ARC"))]->isChecked());
    button(programs, QStringLiteral("&Toggle"))->click();
    QCOMPARE(states(SelfExtractingCategory, dialog->membersBoxes),
             repeated(rowsOf(SelfExtractingCategory), true));

    // One-box tabs flip their whole column.
    for (QWidget *tab : {dialog->form()->tab_graphics, dialog->form()->tab_fonts, dialog->form()->tab_sounds,
                         dialog->form()->tab_video}) {
        const int category = tab == dialog->form()->tab_graphics ? GraphicsCategory
            : tab == dialog->form()->tab_fonts                   ? FontCategory
            : tab == dialog->form()->tab_sounds                  ? SoundCategory
                                                                 : VideoCategory;
        button(tab, QStringLiteral("&Toggle"))->click();
        QCOMPARE(states(category, dialog->membersBoxes), repeated(rowsOf(category), false));
    }
}

// Changing a control and applying changes exactly the option of its row in
// controlKeys: a control in the form that no visit line binds, or a bound
// control without its row, fails here. The extraction tabs' boxes are bound
// per file-type row, as extractionRoundTrip checks.
void tst_SettingsDialog::everyControlBoundAndListed()
{
    // Room for the threads box to change, whatever this machine has.
    setIdealThreadCountOverride(8);
    settingsDialog *dialog = openDialog();
    // A value shown clamped is applied first, so each change below stands alone.
    dialog->form()->pushButton_apply->click();
    // The extraction boxes are bound per row and checked elsewhere, so they are left out here.
    QSet<QWidget *> extractionBoxes;
    for (const auto *boxes : {&dialog->membersBoxes, &dialog->commentBoxes, &dialog->memberCommentsBoxes})
        extractionBoxes.unite(QSet<QWidget *>(boxes->cbegin(), boxes->cend()));
    QMap<QString, QString> rows;
    for (const auto &[name, key] : controlKeys)
        rows.insert(QLatin1String(name), QLatin1String(key));

    QStringList bound;
    // The child list is taken once. The same dialog is shown again for every control, so the
    // pointers stay valid.
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        if (!holdsValue(control) || extractionBoxes.contains(control))
            continue;
        const QString name = control->objectName();
        openDialog();
        // All options are snapshotted before and after the change, and the keys whose value
        // differs must be exactly the control's own key.
        const ValueMap before = optionValues();
        changeControl(control);
        dialog->form()->pushButton_apply->click();
        const ValueMap after = optionValues();
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                changed << it.key();
        }
        QVERIFY2(!changed.isEmpty(), qPrintable(QStringLiteral("%1 (%2) is bound to no option: give it a visit line")
                                                     .arg(name, QLatin1String(control->metaObject()->className()))));
        QVERIFY2(rows.contains(name), qPrintable(QStringLiteral("%1 has no row in controlKeys").arg(name)));
        QCOMPARE(changed, QStringList{rows.value(name)});
        bound << name;
    }
    // And every row is a bound control of the window.
    bound.sort();
    // QMap keys come out sorted, so the sorted list of bound names must match them exactly. A
    // listed name that no control bound is therefore caught here.
    QCOMPARE(bound, rows.keys());
}

QTEST_MAIN(tst_SettingsDialog)
#include "tst_settingsDialog.moc"
