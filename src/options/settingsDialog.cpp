/*
 * Fills the options window's controls from the option values each time it is shown, and copies
 * them back when Apply or Save is pressed. forEachControl pairs every control with its option, so
 * showing and applying walk the same list. The extraction tabs are built once in the constructor
 * and are shown and applied by their own methods. Both apply paths first check that raised initial
 * counts fit in memory, and they leave everything unchanged when they do not. Apply, Save and
 * Cancel each send a redisplay when the owner's pending flag is set, then close the window.
 */
#include "options/settingsDialog.h"

#include "ui_settingsDialog.h"

#include "catalog/catalogHost.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/catalogStore.h"
#include "options/extractionSettings.h"
#include "options/optionControls.h"
#include "platform/availableMemory.h"
#include "widgets/backgroundGradient.h"
#include "widgets/comboBoxes.h"
#include "widgets/guiOptions.h"
#include "widgets/windowGeometry.h"

#include <QPixmap>

namespace {

// Passed to both DialogFrame and restoreWindowGeometry, so restoring and storing use the same
// stored geometry.
const QString geometryStem = QStringLiteral("SettingsDialog");

// Every control with its option, in the order applying copies them.
template <class Visit>
void forEachControl(const Ui::settingsDialog &ui, Visit visit)
{
    // The visitor receives each control with its own type, so a generic lambda picks the matching
    // showOption or applyOption overload for check boxes, spin boxes and combo boxes. Only the
    // case-sensitive box is passed wrapped in InvertedBox.
    visit(ui.checkBox_systemScale, UseSystemScale);
    visit(ui.checkBox_dateonly, DateOnly);
    visit(InvertedBox{ui.checkBox_caseSensitive}, Ignore_case_sort);
    visit(ui.checkBox_natural_sort, NaturalSort);
    visit(ui.spinBox_arc_indent, Indent_members);
    visit(ui.comboBox_FilesizeUnits, Filesize_unit);
    visit(ui.comboBox_DisksizeUnits, disksize_unit);
    visit(ui.spinBox_fadeout, Fade_time);
    visit(ui.spinBox_toolTipFontSize, ToolTipFontSize);
    visit(ui.spinBox_statusBarFontSize, StatusBarFontSize);
    visit(ui.spinBox_MaxThreads, Max_threads);
    visit(ui.checkBox_makebackup, Makebak);
    visit(ui.checkBox_helpmenu_right, HelpMenuRight);
    visit(ui.spinBox_max_files_at_once, Max_bunch);
    visit(ui.spinBox_max_recent_files, NrecentFiles);
    visit(ui.spinBox_max_recent_dirs, NrecentDirs);
    visit(ui.spinBox_incr_files, Maxfiles_increment);
    visit(ui.spinBox_incr_subs, Maxsubs_increment);
    visit(ui.spinBox_incr_disks, Maxdisks_increment);
    visit(ui.spinBox_init_files, Maxfiles_initial);
    visit(ui.spinBox_init_subs, Maxsubs_initial);
    visit(ui.spinBox_init_disks, Maxdisks_initial);
    visit(ui.spinBox_category_length, Max_category_length);
    visit(ui.spinBox_comment_length, Max_comment_length);
    visit(ui.spinBox_extra_length, Max_extra_length);
    visit(ui.checkBox_IndexHidden, Index_hidden);
    visit(ui.checkBox_eject, EjectAfterIndexing);
    visit(ui.checkBox_skip_junctions, Skip_NTFS_mounted);
    visit(ui.checkBox_relative_paths, Store_relative_path);
    visit(ui.checkBox_archive_paths, Store_arc_path);
    visit(ui.comboBox_archive_member_case, Case_option_indexing);
    visit(ui.comboBox_fileid_diz_comments, Extract_diz);
    visit(ui.checkBox_always_diz, Always_diz_contents);
    visit(ui.checkBox_ask_extract, Query_extract);
    visit(ui.checkBox_IgnoreArcExtension, Ignore_arc_ext);
    visit(ui.checkBox_allow_subdir_change, Copy_across_subdirs);
}

// Rounds up to whole mebibytes, so a small shortfall never shows as 0 MB: 1 byte gives 1, 1048576
// gives 1, and 1048577 gives 2.
quint64 megabytes(quint64 bytes)
{
    return (bytes + (1 << 20) - 1) >> 20;
}

} // namespace

settingsDialog::settingsDialog(QWidget *parent, bool &redisplay)
    : DialogFrame(parent, geometryStem, QPoint(), {KeyAction::Ignore, KeyAction::Ignore, KeyAction::Ignore, false})
    , redisplayPending(redisplay)
    , ui(std::make_unique<Ui::settingsDialog>())
    , unitTexts{tr("bytes"), tr("K/M/G/TB (dec)"), tr("K/M/G/TB (bin)")}
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    buildExtractionTabs();
    // Raised only after buildExtractionTabs returns, so boxesReady is false for the whole of the
    // tab building.
    boxesReady = true;
    // Runs after the extraction tabs are built, so any spin boxes they add are right-aligned too.
    for (QSpinBox *box : findChildren<QSpinBox *>())
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->comboBox_archive_member_case->addItems({tr("Preserve"), tr("Force uppercase"), tr("Force lowercase")});
    ui->comboBox_fileid_diz_comments->addItems(
        {tr("Don't use"), tr("Apply to File_id.diz"), tr("Apply to zip file")});
    // Both unit combos get the same three items, each carrying its index 0, 1 or 2 as item data,
    // in the order of unitTexts.
    for (QComboBox *units : {ui->comboBox_FilesizeUnits, ui->comboBox_DisksizeUnits}) {
        for (int unit = 0; unit < unitTexts.size(); ++unit)
            units->addItem(unitTexts[unit], unit);
    }
    // Centred only after the items are added.
    for (QComboBox *box : {ui->comboBox_archive_member_case, ui->comboBox_fileid_diz_comments,
                           ui->comboBox_FilesizeUnits, ui->comboBox_DisksizeUnits})
        centerComboBox(box);
    ui->label_memory_opt->setWordWrap(true);
    ui->label_memory_opt->setText(
        tr("Memory for the database is allocated to allow the above size limits, then expanded as needed.  During the "
           "expansion, memory usage is higher because two copies of the data exist at the same time.  Every time a "
           "reallocation is required, the corresponding increment is doubled (but you won't see any change here).  "
           "If memory runs short while a database grows, it may help to make the initial allocations larger so "
           "reallocation is not needed, otherwise defaults here should be ok."));
    connect(ui->toolButton_threadBench, &QToolButton::clicked, this, &settingsDialog::slot_sortBenchClicked);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &settingsDialog::slot_cancelClicked);
    connect(ui->pushButton_apply, &QPushButton::clicked, this, &settingsDialog::slot_applyClicked);
    connect(ui->pushButton_save, &QPushButton::clicked, this, &settingsDialog::slot_saveClicked);
}

settingsDialog::~settingsDialog() = default;

void settingsDialog::showEvent(QShowEvent *event)
{
    // Geometry and values are reloaded on each show rather than in the constructor. A window
    // reopened after Cancel therefore shows the options in force, not the edits it was closed
    // with.
    restoreWindowGeometry(this, geometryStem);
    showOptions();
    showExtractionOptions();
    // Runs after the values are filled in, so the grab in styleTabPane renders the window as it is
    // about to appear.
    styleTabPane();
    DialogFrame::showEvent(event);
}

void settingsDialog::showOptions()
{
    // Each spin box takes its option's range before its value, so nothing is cut to a range set earlier.
    forEachControl(*ui, [](auto control, const auto &option) { showOption(control, option); });
}

void settingsDialog::styleTabPane()
{
    const QImage shown = grab().toImage();
    // Samples the colour one pixel down at the central widget's right edge. std::max keeps x at 0
    // when the width is 0. The pane gets backgroundGradient, and the tab bar's tool buttons get
    // this sampled colour.
    const QColor background = shown.pixelColor(std::max(centralWidget()->width() - 1, 0), 1);
    const QString sheet =
        QStringLiteral("QTabWidget::pane {background: %1;} QTabBar QToolButton {background-color: %2; margin-top: 1px; "
                       "margin-bottom: 0px; border: none;}")
            .arg(QLatin1String(backgroundGradient), background.name());
    // Setting a sheet repolishes every control of every tab: only when it differs.
    if (ui->settingsDialogWidget->styleSheet() != sheet)
        ui->settingsDialogWidget->setStyleSheet(sheet);
}

bool settingsDialog::initialCountsFit()
{
    // Capacity needed for the initial counts as entered, compared with the capacity for the counts
    // the program uses now.
    const quint64 wanted = capacityBytes(quint32(ui->spinBox_init_files->value()),
                                         quint32(ui->spinBox_init_subs->value()),
                                         quint32(ui->spinBox_init_disks->value()));
    // Lowering never needs more; a value the program already uses was checked when it was set.
    if (wanted <= capacityBytes(Maxfiles_initial, Maxsubs_initial, Maxdisks_initial) || memoryAvailableFor(wanted))
        return true;
    // Brings ui->tab forward before the warning. The caller then returns without applying or
    // closing, so the edits stay in the window.
    ui->settingsDialogWidget->setCurrentWidget(ui->tab);
    catalogHost().showMessage(this, CatalogHost::Icon::Warning, tr("Not enough memory"),
                              tr("The initial count limits need %L1 MB of memory, but only %L2 MB are available. "
                                 "Nothing was applied.")
                                  .arg(megabytes(wanted))
                                  .arg(megabytes(availableMemoryBytes())));
    return false;
}

void settingsDialog::applySettings()
{
    // What follows the options (the collator, the style, the table) follows once.
    const ChangeBatch changes;
    // Same order as showOptions. The extraction options are applied while changes is still alive,
    // so they join the same single notification.
    forEachControl(*ui, [](auto control, auto &option) { applyOption(option, control); });
    applyExtractionOptions();
}

void settingsDialog::slot_applyClicked()
{
    // Checked before anything is copied, so a refusal leaves every option unchanged and the window
    // open.
    if (!initialCountsFit())
        return;
    applySettings();
    storeFrameGeometry();
    // The owner's flag, not anything changed here, decides whether a redisplay is sent.
    if (redisplayPending)
        emit signal_updateDisplay(true);
    close();
}

void settingsDialog::slot_cancelClicked()
{
    // Cancel applies nothing and stores no geometry, yet still sends the redisplay the owner has
    // pending.
    if (redisplayPending)
        emit signal_updateDisplay(true);
    close();
}

void settingsDialog::slot_saveClicked()
{
    if (!initialCountsFit())
        return;
    applySettings();
    // signal_saveSettings is emitted last, after the options, the trim request, the extraction
    // options and the geometry have been handled.
    emit signal_trimRecentLists();
    saveExtractionOptions();
    storeFrameGeometry();
    emit signal_saveSettings();
    if (redisplayPending)
        emit signal_updateDisplay(true);
    close();
}

void settingsDialog::slot_sortBenchClicked()
{
    // The dialog only relays the request; whatever is connected to the signal runs the benchmark.
    emit signal_sortBenchRequested();
}
