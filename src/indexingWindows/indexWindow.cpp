/*
 * Indexes disks into a catalogue document from a window with two drive slots. A click on a slot's
 * button gathers an IndexRequest from the controls and passes it with the shared DiskIndexer to
 * the document. The document calls back through the indexer's hooks to log, pump events, relabel
 * the button and open a progress dialog. While a disk runs, indexingInProgress blocks a second
 * start and refuses closing, and the controls that were enabled are disabled. Afterwards the
 * filter counts are logged, the medium may be ejected and the other slot becomes current. On
 * destruction the controls' values go back into the options.
 */
#include "indexingWindows/indexWindow.h"

#include "ui_indexWindow.h"

#include "document/catalogueDocument.h"
#include "catalog/store/catalogStore.h"
#include "catalog/options/optionValues.h"
#include "indexingWindows/driveComboBox.h"
#include "indexingWindows/indexTimeFilter.h"
#include "indexingWindows/indexingOptions.h"
#include "indexingWindows/indexingDialog.h"
#include "indexingWindows/messageLogWindow.h"
#include "indexing/startDirectory.h"
#include "platform/mediumEjector.h"
#include "widgets/comboBoxes.h"
#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

namespace {

QString buttonStyle(const char *stops[4])
{
    // The stops at 0.5 and 0.51 sit almost together, which gives the button a hard two-tone split
    // at mid-height instead of a smooth blend.
    return QStringLiteral("margin: 0px;border: 1px solid rgb(112,112,112);border-radius: 2px;padding: 3px;background: "
                          "qlineargradient(x1:0, y1:0, x2:0, y2:1,stop: 0.0 %1,stop: 0.5 %2,stop: 0.51 %3,stop: 1.0 %4);")
        .arg(QLatin1String(stops[0]), QLatin1String(stops[1]), QLatin1String(stops[2]), QLatin1String(stops[3]));
}

// setIndexButtonStyle uses green for the current slot when idle, orange for it while its disk is
// being indexed, and grey for the other slot.
const char *greenStops[4] = {"rgb(0,255,0)", "rgb(0,244,0)", "rgb(0,238,0)", "rgb(0,231,0)"};
const char *orangeStops[4] = {"rgb(255,165,0)", "rgb(246,160,0)", "rgb(240,156,0)", "rgb(229,148,0)"};
const char *greyStops[4] = {"rgb(222,220,214)", "rgb(215,213,207)", "rgb(209,207,201)", "rgb(198,196,190)"};

} // namespace

IndexWindow::IndexWindow(CatalogueDocument &indexed, QWidget *parent, const FollowedSwitch &hide,
                         const IndexTimeFilterLists &filterLists, const IndexWindowMemory &memory)
    : DialogFrame(parent, QStringLiteral("IndexGeometry"), QPoint(-200, 0),
                  {KeyAction::Ignore, KeyAction::Run, KeyAction::Run, false})
    , indexer(this, stopToken, &describer)
    , document(indexed)
    , catalogue(indexed.catalogue())
    , hidePlaceholders(hide)
    , ui(std::make_unique<Ui::IndexWindow>())
    , filters(filterLists)
{
    document.sizeForIndexing(this);
    ui->setupUi(this);
    // The window is modal to its parent window, so that window takes no input while this one is
    // open.
    setWindowModality(Qt::WindowModal);

    driveCombo[0] = ui->comboBox_drive1;
    driveCombo[1] = ui->comboBox_drive2;
    indexButton[0] = ui->pushButton_index1;
    indexButton[1] = ui->pushButton_index2;
    currentDrive = 0;
    for (int drive = 0; drive < 2; ++drive) {
        DriveComboBox *combo = driveCombo[drive];
        combo->showDrives(Indexing_drive[drive]);
        centerComboBox(combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &IndexWindow::slot_setIndexButtonLabels);
    }
    ui->lineEdit_startdir->setText(memory.startDirectory);
    ui->checkBox_useExclusions->setChecked(IndexTimeFiltering);
    // The labels are set once here, because currentIndexChanged fires only on later changes.
    slot_setIndexButtonLabels();

    // The ids 0 and 1 match the indices of indexButton and driveCombo, so idClicked passes the
    // slot index straight to slot_indexButtonClicked.
    indexButtonGroup = new QButtonGroup(this);
    indexButtonGroup->addButton(indexButton[0], 0);
    indexButtonGroup->addButton(indexButton[1], 1);
    connect(indexButtonGroup, &QButtonGroup::idClicked, this, &IndexWindow::slot_indexButtonClicked);
    // The ids 0 to 2 are cast to ExtractionMode in slot_extractionOptionChanged and
    // gatheredRequest, so they must follow that enum's order.
    extractButtonGroup = new QButtonGroup(this);
    extractButtonGroup->addButton(ui->radioButton_extract_none, 0);
    extractButtonGroup->addButton(ui->radioButton_extract_configured, 1);
    extractButtonGroup->addButton(ui->radioButton_extract_all, 2);
    connect(extractButtonGroup, &QButtonGroup::idClicked, this, &IndexWindow::slot_extractionOptionChanged);
    connect(ui->pushButton_browseDir, &QPushButton::clicked, this, &IndexWindow::slot_buttonBrowseClicked);
    connect(ui->lineEdit_startdir, &QLineEdit::editingFinished, this, &IndexWindow::slot_fixupStartingDir);
    connect(ui->pushButton_saveTheseSettings, &QPushButton::clicked, this,
            &IndexWindow::slot_buttonSaveTheseSettings);
    connect(ui->pushButton_done, &QPushButton::clicked, this, &IndexWindow::slot_buttonDoneClicked);
    connect(ui->pushButton_saveAndDone, &QPushButton::clicked, this, &IndexWindow::slot_buttonsaveAndDoneClicked);
    connect(ui->pushButton_configExclusions, &QPushButton::clicked, this, &IndexWindow::slot_configExcludeClicked);
    connect(ui->pushButton_extractConfigure, &QPushButton::clicked, this, &IndexWindow::signal_settingsClicked);

    filesAtDiskStart = catalogue.realFileCount;
    subdirsAtDiskStart = catalogue.subdirCount;
    // With the token requested, the slot_updateDbTotals call below fills the labels without
    // starting the timer; the timer runs only while a walk has the token cleared.
    stopToken.request();
    totalsTimer = new QTimer(this);
    // This is single-shot because slot_updateDbTotals restarts it on each tick; the ticks stop by
    // themselves once the stop token is requested.
    totalsTimer->setSingleShot(true);
    connect(totalsTimer, &QTimer::timeout, this, &IndexWindow::slot_updateDbTotals);
    slot_updateDbTotals();

    QRadioButton *labelButtons[] = {ui->radioButton_trueLabel, ui->radioButton_promptLabel,
                                    ui->radioButton_serialLabel};
    // The integer value of the policy indexes this array, so the enum must run true label, prompt,
    // serial from zero.
    labelButtons[int(memory.labelPolicy)]->setChecked(true);
    // button() returns null for an id not in the group, so a stored option outside 0 to 2 leaves
    // no button checked. Readers then fall back to 0 through std::max on checkedId's -1.
    if (QAbstractButton *mode = extractButtonGroup->button(Extract_opt))
        mode->setChecked(true);
    ui->lineEdit_serString->setText(Serialization_format);
    // A stored number above nine digits is shown as 999999999, which also keeps the cast to int
    // from overflowing.
    ui->spinBox_serNum->setValue(int(std::min<quint32>(Next_serial_number, 999999999)));

    indexer.log = [this](const QString &line) { log(line); };
    indexer.processEvents = [] { QCoreApplication::processEvents(); };
    // The per-disk bases are reset for each disk start that the indexer reports, and the slot's
    // button turns orange.
    indexer.diskStarts = [this](const QString &drive) {
        indexButton[currentDrive]->setText(QStringLiteral("  ") + tr("Indexing drive ") + drive + QStringLiteral("  "));
        setIndexButtonStyle(true);
        filesAtDiskStart = catalogue.realFileCount;
        subdirsAtDiskStart = catalogue.subdirCount;
    };
    // The totals are refreshed before the progress dialog opens for the volume being walked.
    indexer.walkStarts = [this](const VolumeRecord &volume, IndexedDriveKind kind) {
        slot_updateDbTotals();
        showIndexingDialog(volume, kind);
    };
    restoreFrameGeometry();
    // Opened after this window, the log is stacked above it, not under the main window.
    logWindow = new MessageLogWindow(this);
    // When the user closes the log, it is deleted and the logWindow QPointer becomes null, which
    // is what messageLog reports.
    logWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &IndexWindow::signal_logMessage, logWindow, &MessageLogWindow::slot_logMessage);
    connect(this, &IndexWindow::signal_closeLog, logWindow, &MessageLogWindow::slot_closeLog);
    placeLogWindow();
    logWindow->show();
    logWindow->raise();
}

// The log opens beside this window, or at least leaves the index buttons in view.
void IndexWindow::placeLogWindow()
{
    // A window not shown yet has not laid out its buttons.
    layout()->activate();
    // This geometry is relative to the group box that holds the layout, so it is mapped through
    // groupBox to screen coordinates.
    const QRect row = ui->horizontalLayout_buttons->geometry();
    logWindow->placeBeside(this, QRect(ui->groupBox->mapToGlobal(row.topLeft()), row.size()));
}

IndexWindow::~IndexWindow()
{
    // The log is told to close before the options are written back.
    emit signal_closeLog();
    Indexing_drive[0] = driveCombo[0]->currentText();
    Indexing_drive[1] = driveCombo[1]->currentText();
    IndexTimeFiltering = ui->checkBox_useExclusions->isChecked();
    // checkedId is -1 when no radio button is checked; that is stored as 0.
    Extract_opt = std::max(extractButtonGroup->checkedId(), 0);
    // The start directory and label policy are handed on for the next window opened in this run.
    emit signal_closed({ui->lineEdit_startdir->text(), labelPolicy()});
    Next_serial_number = quint32(ui->spinBox_serNum->value());
    Serialization_format = ui->lineEdit_serString->text();
    // Every record of what was indexed is shown; with no volume at all the
    // table is shown empty all the same.
    if (catalogue.fileCapacity() > 0 && catalogue.volumeCount > 0)
        document.showAll(hidePlaceholders.isOn());
    else
        emit signal_updateDisplay(true);
}

void IndexWindow::log(const QString &message)
{
    emit signal_logMessage(message);
}

void IndexWindow::slot_setIndexButtonLabels()
{
    // "&I" and "&n" give the two buttons different Alt mnemonics.
    indexButton[0]->setText(QStringLiteral("  ") + tr("&Index next disk from drive ") + driveCombo[0]->currentText()
                            + QStringLiteral("  "));
    indexButton[1]->setText(QStringLiteral("  ") + tr("Index &next disk from drive ") + driveCombo[1]->currentText()
                            + QStringLiteral("  "));
    setIndexButtonStyle(false);
}

void IndexWindow::setIndexButtonStyle(bool active)
{
    // For example, with currentDrive 1 and a disk running, button 1 turns orange and button 0
    // turns grey.
    indexButton[currentDrive]->setStyleSheet(buttonStyle(active ? orangeStops : greenStops));
    indexButton[1 - currentDrive]->setStyleSheet(buttonStyle(greyStops));
}

void IndexWindow::slot_configExcludeClicked()
{
    // The editor gets a copy of the current lists and browses the current slot's drive. It is not
    // modal and deletes itself on close.
    auto *editor = new IndexTimeFilter(this, driveCombo[currentDrive]->currentText(), filters);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The disk being indexed keeps the filters it started with.
    connect(editor, &IndexTimeFilter::signal_filtersAccepted, this, [this](const IndexTimeFilterLists &accepted) {
        filters = accepted;
        emit signal_filtersChanged(filters);
    });
    editor->show();
}

void IndexWindow::slot_extractionOptionChanged(int id)
{
    // The option changes for the run at once; slot_buttonSaveTheseSettings writes it as it stands.
    Extract_opt = id;
    // From the next file on, also in the middle of a disk.
    indexer.setExtractionMode(ExtractionMode(id));
}

void IndexWindow::slot_buttonBrowseClicked()
{
    const QString directory = QFileDialog::getExistingDirectory(
        this, tr("Indexing path"), QStringLiteral("/"), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (directory.isEmpty())
        return;
    // Relative to the current drive, as the start directory is; a folder
    // elsewhere stays as it is, and indexing will say it is not on the drive.
    const QString drive = driveCombo[currentDrive]->currentText();
    ui->lineEdit_startdir->setText(QDir::toNativeSeparators(pathOnDrive(drive, directory).value_or(directory)));
}

// A start directory is relative to its drive: a drive typed in front goes.
void IndexWindow::slot_fixupStartingDir()
{
    const QString drive = driveCombo[currentDrive]->currentText();
    const QString text = ui->lineEdit_startdir->text();
    // For example, with drive "/media/usb", "/media/usb/photos" becomes "/photos". With drive "/",
    // nothing is cut.
    if (drive != QLatin1String("/") && text.startsWith(drive + QLatin1Char('/')))
        ui->lineEdit_startdir->setText(text.mid(drive.size()));
}

void IndexWindow::slot_buttonSaveTheseSettings()
{
    // Only these values are written; the filter lists are saved from their own window.
    ScopedSettings settings(SettingsScope::Options);
    for (int drive = 0; drive < 2; ++drive)
        Indexing_drive[drive].write(settings, driveCombo[drive]->currentText());
    Serialization_format.write(settings, ui->lineEdit_serString->text());
    Next_serial_number.write(settings, quint32(ui->spinBox_serNum->value()));
    IndexTimeFiltering.write(settings, ui->checkBox_useExclusions->isChecked());
    Extract_opt.write(settings);
}

void IndexWindow::slot_buttonDoneClicked()
{
    slot_pushButtonCloseClicked();
}

void IndexWindow::slot_buttonsaveAndDoneClicked()
{
    // The settings are saved before the window closes, while the controls still exist.
    slot_buttonSaveTheseSettings();
    slot_buttonDoneClicked();
}

void IndexWindow::slot_updateDbTotals()
{
    // %L1 shows the number with the locale's digit grouping.
    const auto show = [this](QLabel *label, qint64 value) { label->setText(tr("%L1").arg(value)); };
    show(ui->files_db, catalogue.realFileCount);
    show(ui->subdirs_db, qint64(catalogue.subdirCount) - 1);
    show(ui->disks_db, catalogue.volumeCount);
    // The difference is taken in qint64, so a count below its base shows as a negative number
    // instead of wrapping as quint32 would.
    show(ui->files_current, qint64(catalogue.realFileCount) - filesAtDiskStart);
    show(ui->subdirs_current, qint64(catalogue.subdirCount) - subdirsAtDiskStart);
    // Events are processed so the new texts paint even when this is called from inside a walk
    // running on this thread.
    if (!stopToken.requested() && !totalsTimer->isActive())
        totalsTimer->start(200);
    QCoreApplication::processEvents();
}

// Nothing that changes the options or starts another disk may run mid-walk.
void IndexWindow::disableControls()
{
    for (QWidget *control : {static_cast<QWidget *>(ui->pushButton_saveTheseSettings),
                             static_cast<QWidget *>(ui->pushButton_browseDir),
                             static_cast<QWidget *>(ui->pushButton_configExclusions),
                             static_cast<QWidget *>(ui->pushButton_extractConfigure),
                             static_cast<QWidget *>(indexButton[0]), static_cast<QWidget *>(indexButton[1]),
                             static_cast<QWidget *>(ui->pushButton_done)}) {
        // Only controls that were enabled are recorded, so enableControls does not enable a
        // control that something else disabled.
        if (control->isEnabled()) {
            disabledForDisk.append(control);
            control->setEnabled(false);
        }
    }
}

void IndexWindow::enableControls()
{
    for (QWidget *control : std::as_const(disabledForDisk))
        control->setEnabled(true);
    disabledForDisk.clear();
}

// The disk as the controls stand; the start directory is shown as it will be read.
IndexRequest IndexWindow::gatheredRequest()
{
    IndexRequest request;
    request.root = driveCombo[currentDrive]->currentText();
    QString startDirectory = ui->lineEdit_startdir->text();
    // An empty start directory stays empty. Otherwise "photos" becomes "/photos/", is shown with
    // native separators, and is written back into the box.
    if (!startDirectory.isEmpty()) {
        if (!startDirectory.startsWith(QLatin1Char('/')) && !startDirectory.startsWith(QLatin1Char('\\')))
            startDirectory.prepend(QLatin1Char('/'));
        if (!startDirectory.endsWith(QLatin1Char('/')) && !startDirectory.endsWith(QLatin1Char('\\')))
            startDirectory.append(QLatin1Char('/'));
        startDirectory = QDir::toNativeSeparators(startDirectory);
        ui->lineEdit_startdir->setText(startDirectory);
    }
    request.startDirectory = startDirectory;
    request.relativePaths = Store_relative_path;
    // If no radio button is checked, checkedId gives -1, which falls back to mode 0.
    request.extraction = ExtractionMode(std::max(extractButtonGroup->checkedId(), 0));
    request.walk = walkSettingsInForce();
    request.readers = extractionSettingsInForce();
    request.filtering = ui->checkBox_useExclusions->isChecked();
    // This is a copy: filters accepted in the editor during the walk change the member but not
    // this disk's request.
    request.filters = filters;
    request.labelPolicy = labelPolicy();
    request.serialFormat = ui->lineEdit_serString->text();
    request.serialNumber = quint32(ui->spinBox_serNum->value());
    return request;
}

LabelPolicy IndexWindow::labelPolicy() const
{
    if (ui->radioButton_promptLabel->isChecked())
        return LabelPolicy::Prompt;
    if (ui->radioButton_serialLabel->isChecked())
        return LabelPolicy::Generate;
    return LabelPolicy::TrueLabel;
}

void IndexWindow::slot_indexButtonClicked(int button)
{
    if (indexingInProgress)
        return;
    // Marked before any box can run an event loop of its own: a Return that
    // arrives inside one must not start a second disk on the same volume slot.
    indexingInProgress = true;
    // currentDrive is set before gatheredRequest, which reads the drive from it.
    currentDrive = button;
    disableControls();
    const IndexRequest request = gatheredRequest();
    // diskFinished reads this to decide whether to log the filter counts.
    IndexTimeFiltering = request.filtering;
    // The counts and root are cleared so that a disk that is never reached keeps nothing from the
    // previous one.
    filterCounts = {};
    diskRoot.clear();
    const IndexOutcome outcome = document.indexDisk(indexer, request);
    if (outcome.serialNumberUsed)
        ui->spinBox_serNum->stepUp();
    if (outcome.newCommentsWin)
        Always_diz_contents = true;
    // If no disk was reached, the controls come back but the slot does not switch, so the same
    // drive is offered again.
    if (!outcome.diskReached) {
        indexingFinished();
        return;
    }
    // The current disk's totals stay as they were.
    filesAtDiskStart -= outcome.replacedFiles;
    subdirsAtDiskStart -= outcome.replacedSubdirs;
    filterCounts = outcome.counts;
    diskRoot = outcome.ejectRoot;
    diskFinished();
}

MessageLogWindow *IndexWindow::messageLog() const
{
    return logWindow;
}

IndexingDialog *IndexWindow::progressWindow() const
{
    return indexingDialog;
}

QWidget *IndexWindow::windowForQuestions()
{
    if (indexingDialog && indexingDialog->isVisible())
        return indexingDialog;
    return this;
}

void IndexWindow::showIndexingDialog(const VolumeRecord &volume, IndexedDriveKind kind)
{
    // Each disk gets its own dialog, deleted when it closes, which turns indexingDialog null.
    indexingDialog = new IndexingDialog(this, stopToken, logWindow, volume, kind);
    connect(this, &IndexWindow::signal_indexIsDone, indexingDialog, &IndexingDialog::slot_indexIsDone);
    indexingDialog->setAttribute(Qt::WA_DeleteOnClose);
    indexingDialog->show();
}

void IndexWindow::diskFinished()
{
    // The dialog is closed before the token is requested.
    emit signal_indexIsDone();
    stopToken.request();
    totalsTimer->stop();
    slot_updateDbTotals();
    if (IndexTimeFiltering) {
        // %n chooses the plural form from the count, which is passed as int.
        log(tr("%n files were skipped by index-time editing", nullptr, int(filterCounts.filesSkipped)));
        log(tr("%n files would have been skipped if not explicitly included", nullptr,
               int(filterCounts.filesKeptByInclude)));
        log(tr("%n directories (and contents) were skipped by index-time editing", nullptr,
               int(filterCounts.dirsSkipped)));
        log(tr("%n directories would have been skipped if not explicitly included", nullptr,
               int(filterCounts.dirsKeptByInclude)));
    }
    if (EjectAfterIndexing && !diskRoot.isEmpty()) {
        // The window stays live while the medium goes; the next disk waits for it.
        mediumEjector().ejectVolume(diskRoot, this, [this](const EjectResult &eject) {
            if (!eject.failure.isEmpty())
                log(eject.failure);
            switchDrives();
        });
        return;
    }
    switchDrives();
}

void IndexWindow::switchDrives()
{
    // The next medium may be mounted under a new folder.
    for (DriveComboBox *combo : driveCombo)
        combo->refreshDrives();
    // The slots alternate: a disk from drive 0 makes drive 1 current, and back.
    currentDrive = 1 - currentDrive;
    indexingFinished();
}

void IndexWindow::indexingFinished()
{
    enableControls();
    indexingInProgress = false;
    // The focus goes to the new current slot's button, which is also the slot that runRequested
    // starts.
    indexButton[currentDrive]->setFocus();
    slot_setIndexButtonLabels();
}

void IndexWindow::runRequested()
{
    // The call is queued, so indexing starts after the key event has returned, not inside its
    // handler.
    if (!indexingInProgress)
        QMetaObject::invokeMethod(this, "slot_indexButtonClicked", Qt::QueuedConnection, Q_ARG(int, currentDrive));
}

void IndexWindow::closeEvent(QCloseEvent *event)
{
    if (indexingInProgress)
        event->ignore();
    else
        event->accept();
}
