/*
 * Runs the window that indexes disks one after another, alternating between two drive boxes. An
 * index button goes to slot_indexButtonClicked, which checks the filters, reserves a volume,
 * resolves the start directory and the mounted volume, and settles the label. walkDisk then begins
 * the volume, runs a DirectoryWalk with extraction and filter rules, and ends or abandons the
 * volume. diskFinished logs the filter counts and may eject the medium. switchDrives moves to the
 * other drive and re-enables the controls. stopToken also serves as the "no walk running" mark: it
 * is requested between disks and reset only for a walk, while indexingInProgress blocks a second
 * start and closing.
 */
#include "indexing/indexWindow.h"

#include "ui_indexWindow.h"

#include "catalog/catalogHost.h"
#include "catalog/catalogStore.h"
#include "catalog/catalogueAppender.h"
#include "catalog/optionValues.h"
#include "indexing/indexTimeFilter.h"
#include "indexing/directoryWalk.h"
#include "indexing/driveComboBox.h"
#include "indexing/indexTimeFilterRules.h"
#include "indexing/indexTimeFilters.h"
#include "indexing/indexingDialog.h"
#include "indexing/messageLogWindow.h"
#include "indexing/startDirectory.h"
#include "indexing/walkExtraction.h"
#include "platform/mediumEjector.h"
#include "platform/volumeServices.h"
#include "widgets/comboBoxes.h"
#include "widgets/settingsStore.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {

// The four colours become gradient stops at 0, 0.5, 0.51 and 1.0, which gives the button a sharp
// step halfway down.
QString buttonStyle(const char *stops[4])
{
    return QStringLiteral("margin: 0px;border: 1px solid rgb(112,112,112);border-radius: 2px;padding: 3px;background: "
                          "qlineargradient(x1:0, y1:0, x2:0, y2:1,stop: 0.0 %1,stop: 0.5 %2,stop: 0.51 %3,stop: 1.0 %4);")
        .arg(QLatin1String(stops[0]), QLatin1String(stops[1]), QLatin1String(stops[2]), QLatin1String(stops[3]));
}

// Milliseconds between two passes through the event loop during the walk: short
// enough that Stop and the totals answer at once.
constexpr qint64 eventInterval = 5;

const char *greenStops[4] = {"rgb(0,255,0)", "rgb(0,244,0)", "rgb(0,238,0)", "rgb(0,231,0)"};
const char *orangeStops[4] = {"rgb(255,165,0)", "rgb(246,160,0)", "rgb(240,156,0)", "rgb(229,148,0)"};
const char *greyStops[4] = {"rgb(222,220,214)", "rgb(215,213,207)", "rgb(209,207,201)", "rgb(198,196,190)"};

// The picture of a kind of drive; small removable media are floppies.
int driveKindCode(const VolumeInfo &volume)
{
    // A removable drive under 2,000,000 bytes gets code 6, the Floppy picture; every other drive
    // uses its DriveKind value as the picture code.
    if (volume.kind == DriveKind::Removable && volume.totalBytes < 2000000)
        return 6;
    return int(volume.kind);
}

// A drive is a volume mounted now: a folder whose medium has gone must not
// pass for the volume that happens to hold it.
std::optional<VolumeInfo> mountedVolume(const QString &drive)
{
    // cleanPath drops a trailing "/", so "/media/usb/" matches a volume rooted at "/media/usb".
    // With no exact match, the drive is not treated as mounted.
    const QString root = QDir::cleanPath(drive);
    for (const VolumeInfo &volume : volumeServices().indexableVolumes()) {
        if (volume.rootPath == root)
            return volume;
    }
    return std::nullopt;
}

// The directory of the drive where the walk starts (its root without a start
// path): absolute, ending in "/".
QString walkPath(const QString &drive, const QString &startPath)
{
    // Drive "/media/usb" with start "/photos/" gives "/media/usb/photos/"; drive "/" with no start
    // path gives "/".
    const QString path = QDir::cleanPath(drive + startPath);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

IndexWindow::IndexWindow(Catalogue &indexed, QWidget *parent, bool settingsAvailable)
    : DialogFrame(parent, QStringLiteral("IndexGeometry"), QPoint(-200, 0),
                  {KeyAction::Ignore, KeyAction::Run, KeyAction::Run, false})
    , extraction(indexed, this)
    , catalogue(indexed)
    , ui(std::make_unique<Ui::IndexWindow>())
{
    // A catalogue without file capacity is first sized from the initial maxima.
    if (catalogue.fileCapacity() == 0) {
        // Sizes it could not take have been reported; the catalogue keeps those it got.
        [[maybe_unused]] const bool sized =
            initDatabase(catalogue, this, Maxfiles_initial, Maxsubs_initial, Maxdisks_initial);
    }
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);

    driveCombo[0] = ui->comboBox_drive1;
    driveCombo[1] = ui->comboBox_drive2;
    indexButton[0] = ui->pushButton_index1;
    indexButton[1] = ui->pushButton_index2;
    currentDrive = 0;
    // Both boxes list the drives with their saved choices, and a change of choice relabels the
    // buttons.
    for (int drive = 0; drive < 2; ++drive) {
        DriveComboBox *combo = driveCombo[drive];
        combo->showDrives(Indexing_drive[drive]);
        centerComboBox(combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &IndexWindow::slot_setIndexButtonLabels);
    }
    ui->lineEdit_startdir->setText(indexStartDir);
    ui->checkBox_useExclusions->setChecked(IndexTimeFiltering);
    slot_setIndexButtonLabels();

    indexButtonGroup = new QButtonGroup(this);
    indexButtonGroup->addButton(indexButton[0], 0);
    indexButtonGroup->addButton(indexButton[1], 1);
    connect(indexButtonGroup, &QButtonGroup::idClicked, this, &IndexWindow::slot_indexButtonClicked);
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
    ui->pushButton_extractConfigure->setEnabled(settingsAvailable);
    connect(ui->pushButton_extractConfigure, &QPushButton::clicked, this, &IndexWindow::signal_settingsClicked);

    // These baselines make the "current disk" totals start at zero.
    filesAtDiskStart = catalogue.realFileCount;
    subdirsAtDiskStart = catalogue.subdirCount;
    // Requesting stop here marks that no walk is running, which keeps slot_updateDbTotals from
    // restarting its timer.
    stopToken.request();
    totalsTimer = new QTimer(this);
    totalsTimer->setSingleShot(true);
    connect(totalsTimer, &QTimer::timeout, this, &IndexWindow::slot_updateDbTotals);
    slot_updateDbTotals();

    QRadioButton *labelButtons[] = {ui->radioButton_trueLabel, ui->radioButton_promptLabel,
                                    ui->radioButton_serialLabel};
    // A saved label mode outside 0 to 2 leaves the buttons as the form set them.
    if (volumeLabelMode >= 0 && volumeLabelMode <= 2)
        labelButtons[volumeLabelMode]->setChecked(true);
    if (QAbstractButton *mode = extractButtonGroup->button(Extract_opt))
        mode->setChecked(true);
    ui->lineEdit_serString->setText(Serialization_format);
    // The stored serial number is capped at 999999999 so that the conversion to int cannot
    // overflow.
    ui->spinBox_serNum->setValue(int(std::min<quint32>(Next_serial_number, 999999999)));

    // The extraction context shares this window's stop token and log. Its processEvents is not
    // throttled, unlike the walk's.
    extraction.stopToken = &stopToken;
    extraction.describer = &describer;
    extraction.log = [this](const QString &line) { log(line); };
    extraction.processEvents = [] { QCoreApplication::processEvents(); };
    restoreFrameGeometry();
    // Opened after this window, the log is stacked above it, not under the main window.
    logWindow = new MessageLogWindow(this);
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
    // The button row's geometry is relative to the group box, so it is mapped to screen
    // coordinates before the log window is placed beside it.
    const QRect row = ui->horizontalLayout_buttons->geometry();
    logWindow->placeBeside(this, QRect(ui->groupBox->mapToGlobal(row.topLeft()), row.size()));
}

IndexWindow::~IndexWindow()
{
    // The log window is closed first. The controls' states then go back into the option values for
    // the next time the window opens.
    emit signal_closeLog();
    Indexing_drive[0] = driveCombo[0]->currentText();
    Indexing_drive[1] = driveCombo[1]->currentText();
    indexStartDir = ui->lineEdit_startdir->text();
    IndexTimeFiltering = ui->checkBox_useExclusions->isChecked();
    // With no extraction button checked, checkedId is -1, which is stored as 0.
    Extract_opt = std::max(extractButtonGroup->checkedId(), 0);
    // The prompt button gives 1 and the serial button gives 2; the true-label button, or none,
    // gives 0.
    volumeLabelMode = ui->radioButton_promptLabel->isChecked() ? 1 : ui->radioButton_serialLabel->isChecked() ? 2 : 0;
    Next_serial_number = quint32(ui->spinBox_serNum->value());
    Serialization_format = ui->lineEdit_serString->text();
    // Only a catalogue that was actually sized has its shown selection reset.
    if (catalogue.fileCapacity() > 0)
        catalogue.selectAllShown(hideVolSubdirRecords);
    emit signal_updateDisplay(true);
}

void IndexWindow::log(const QString &message)
{
    emit signal_logMessage(message);
}

void IndexWindow::slot_setIndexButtonLabels()
{
    indexButton[0]->setText(QStringLiteral("  ") + tr("&Index next disk from drive ") + driveCombo[0]->currentText()
                            + QStringLiteral("  "));
    indexButton[1]->setText(QStringLiteral("  ") + tr("Index &next disk from drive ") + driveCombo[1]->currentText()
                            + QStringLiteral("  "));
    setIndexButtonStyle(false);
}

void IndexWindow::setIndexButtonStyle(bool active)
{
    // The current drive's button is green when idle and orange while indexing; the other drive's
    // button is grey.
    indexButton[currentDrive]->setStyleSheet(buttonStyle(active ? orangeStops : greenStops));
    indexButton[1 - currentDrive]->setStyleSheet(buttonStyle(greyStops));
}

void IndexWindow::slot_configExcludeClicked()
{
    // The filter window is not modal and deletes itself on close. It offers folders of the drive
    // that is current when it opens.
    auto *filters = new IndexTimeFilter(this, driveCombo[currentDrive]->currentText());
    filters->setAttribute(Qt::WA_DeleteOnClose);
    filters->show();
}

void IndexWindow::slot_extractionOptionChanged(int id)
{
    // Both the saved option and the live mode change, so a walk in progress switches mode at its
    // next file.
    Extract_opt = id;
    // From the next file on, also in the middle of a disk.
    extraction.mode = id;
}

void IndexWindow::slot_buttonBrowseClicked()
{
    const QString directory = QFileDialog::getExistingDirectory(
        this, tr("Indexing path"), QStringLiteral("/"), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty result means the dialog was cancelled.
    if (directory.isEmpty())
        return;
    // Relative to the current drive, as the start directory is; a folder
    // elsewhere stays as it is, and indexing will say it is not on the drive.
    const QString drive = driveCombo[currentDrive]->currentText();
    // When pathOnDrive finds no path on the drive, the full path is kept as it is.
    ui->lineEdit_startdir->setText(QDir::toNativeSeparators(pathOnDrive(drive, directory).value_or(directory)));
}

// A start directory is relative to its drive: a drive typed in front goes.
void IndexWindow::slot_fixupStartingDir()
{
    const QString drive = driveCombo[currentDrive]->currentText();
    const QString text = ui->lineEdit_startdir->text();
    // For example, drive "/media/usb" with text "/media/usb/photos" leaves "/photos". Drive "/" is
    // skipped, since every absolute path starts with it.
    if (drive != QLatin1String("/") && text.startsWith(drive + QLatin1Char('/')))
        ui->lineEdit_startdir->setText(text.mid(drive.size()));
}

void IndexWindow::slot_buttonSaveTheseSettings()
{
    // Only the drives, the serial format and number, the filter switch and the extraction option
    // are written here. The start directory and the label mode reach the options only when the
    // window is destroyed.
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
    slot_buttonSaveTheseSettings();
    slot_buttonDoneClicked();
}

void IndexWindow::slot_updateDbTotals()
{
    const auto show = [this](QLabel *label, qint64 value) { label->setText(tr("%L1").arg(value)); };
    show(ui->files_db, catalogue.realFileCount);
    // The database's subdirectory total leaves one subdirectory record out.
    show(ui->subdirs_db, qint64(catalogue.subdirCount) - 1);
    show(ui->disks_db, catalogue.volumeCount);
    show(ui->files_current, qint64(catalogue.realFileCount) - filesAtDiskStart);
    show(ui->subdirs_current, qint64(catalogue.subdirCount) - subdirsAtDiskStart);
    // While a walk runs, the timer rearms itself so the totals refresh every 200 ms. processEvents
    // makes the new text show at once, even in the middle of a walk.
    if (!stopToken.requested() && !totalsTimer->isActive())
        totalsTimer->start(200);
    QCoreApplication::processEvents();
}

bool IndexWindow::filtersCanExclude() const
{
    // Makes the same test as IndexTimeFilterLists::canExclude, but on the global option values.
    return (IndexTimeFileExclude && !ExcludeFileList.isEmpty()) || (IndexTimeDirExclude && !ExcludeDirList.isEmpty());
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
        // Only controls that are enabled now are disabled and remembered, so enableControls
        // restores exactly those. A control that was already off, such as extract configure
        // without settings, stays off.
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

std::optional<QString> IndexWindow::settleLabel(const QString &trueLabel)
{
    CatalogHost &host = catalogHost();
    std::optional<QString> label;
    if (ui->radioButton_promptLabel->isChecked()) {
        // The user may accept the true label offered or type another one.
        label = host.askText(this, tr("Prompt for volume requested"), tr("Enter label to use (default is the true label):"),
                             trueLabel);
    } else if (ui->radioButton_serialLabel->isChecked()) {
        // The format's "%1" takes the spin box value, which then steps up. For example, "Disk %1"
        // with 7 gives "Disk 7" and leaves 8 in the box, even if the disk is later not indexed.
        label = ui->lineEdit_serString->text().arg(ui->spinBox_serNum->value());
        ui->spinBox_serNum->stepUp();
    } else {
        label = trueLabel;
        if (trueLabel.isEmpty())
            label = host.askText(this, tr("Unlabelled Volume"), tr("Volume is unlabelled, enter label to use:"),
                                 QString());
    }
    // A cancelled or empty answer gives nothing, and the caller ends the disk.
    if (!label || label->isEmpty())
        return std::nullopt;
    return label;
}


void IndexWindow::slot_indexButtonClicked(int button)
{
    if (indexingInProgress)
        return;
    // Marked before any box can run an event loop of its own: a Return that
    // arrives inside one must not start a second disk on the same volume slot.
    indexingInProgress = true;
    currentDrive = button;
    // The stored paths follow the option unless the start directory is the drive's root or a mount
    // point, which forces relative paths.
    bool relative = Store_relative_path;
    // Filtering is switched on, but nothing can be excluded: the user chooses between going ahead
    // and cancelling the disk.
    if (ui->checkBox_useExclusions->isChecked() && !filtersCanExclude()) {
        const int answer = catalogHost().ask(
            this, CatalogHost::Icon::Question, QString(),
            tr("<html><head/><body><p>Index-time editing is checked, but the current settings will not exclude any "
               "files.<p>If you continue, the result will be the same as if this checkbox was not "
               "checked.</p></body></html>"),
            QString(), {tr("Go ahead and index"), tr("Cancel")}, 0, 1);
        if (answer != 0) {
            indexingFinished();
            return;
        }
    }
    IndexTimeFiltering = ui->checkBox_useExclusions->isChecked();
    disableControls();
    // The filter counts are per disk, so they restart at zero.
    dirsSkipped = dirsKeptByInclude = filesSkipped = filesKeptByInclude = 0;
    // When no volume can be reserved, the disk ends before anything else changes.
    if (!CatalogueAppender(catalogue, this).reserveVolume()) {
        indexingFinished();
        return;
    }
    const QString drive = driveCombo[button]->currentText();
    QString mountedStart; // a volume mounted on the start directory, indexed as itself
    QString startPath;
    QString startDirectory = ui->lineEdit_startdir->text();
    if (!startDirectory.isEmpty()) {
        // "photos" becomes "/photos/" with native separators, and the box shows the normalised
        // form.
        if (!startDirectory.startsWith(QLatin1Char('/')) && !startDirectory.startsWith(QLatin1Char('\\')))
            startDirectory.prepend(QLatin1Char('/'));
        if (!startDirectory.endsWith(QLatin1Char('/')) && !startDirectory.endsWith(QLatin1Char('\\')))
            startDirectory.append(QLatin1Char('/'));
        startDirectory = QDir::toNativeSeparators(startDirectory);
        ui->lineEdit_startdir->setText(startDirectory);
        startPath = cleanStartDirectory(startDirectory);
        const QString full = QDir::cleanPath(drive + startPath);
        // A start directory that does not exist on the drive ends the disk with an error.
        if (!QFileInfo(full).isDir()) {
            catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                      tr("Index starting directory doesn't exist on %1:").arg(drive));
            indexingFinished();
            return;
        }
        // The drive's own root is where its volume is mounted.
        const bool isRoot = startPath == QLatin1String("/");
        if (isRoot || volumeServices().isMountPoint(full)) {
            relative = true;
            const std::optional<VolumeInfo> mounted = volumeServices().volumeOf(full);
            // A network mount is only logged. mountedStart stays empty, so the drive's own volume
            // supplies the label and space.
            if (mounted && mounted->kind == DriveKind::Network) {
                log(tr("Starting directory points to a mounted disk on a remote volume.  Label and space information "
                       "are not accessible."));
            } else {
                log(tr("Starting directory points to a mounted disk.  This disk will be indexed as itself, not as a "
                       "subdirectory of %1.")
                        .arg(drive));
                // Below the root, a local mount point supplies the volume's information and the
                // folder to eject.
                if (!isRoot)
                    mountedStart = full;
            }
        }
    }
    indexButton[button]->setText(QStringLiteral("  ") + tr("Indexing drive ") + drive + QStringLiteral("  "));
    setIndexButtonStyle(true);
    filesAtDiskStart = catalogue.realFileCount;
    subdirsAtDiskStart = catalogue.subdirCount;

    VolumeRecord volume;
    // Nothing is ejected for a drive that is not there: its folder lies on another volume.
    diskRoot.clear();
    // The drive must be mounted right now. A mounted start directory replaces its information with
    // its own volume's, and a failed lookup there also ends the disk.
    std::optional<VolumeInfo> info = mountedVolume(drive);
    if (info && !mountedStart.isEmpty())
        info = volumeServices().volumeOf(mountedStart);
    if (!info) {
        catalogHost().showMessage(this, CatalogHost::Icon::Critical, tr("Error"),
                                  tr("Unable to read drive %1").arg(drive));
        diskFinished();
        return;
    }
    // This is the folder ejected after the disk; it stays empty on every failure above.
    diskRoot = mountedStart.isEmpty() ? drive : mountedStart;
    volume.diskSize = info->totalBytes;
    volume.bytesFree = info->freeBytes;
    const std::optional<QString> label = settleLabel(info->label);
    if (!label) {
        diskFinished();
        return;
    }
    volume.name = *label;
    // The new volume's first record is noted before the label question, which may change the
    // catalogue's state.
    newVolumeFirstRecord = catalogue.fileRecordCount;
    labelAnswer = labelExistsDialog(*label);
    // Answer 3 ends the disk without indexing; any other answer goes on to the walk.
    if (labelAnswer == 3) {
        diskFinished();
        return;
    }
    log(tr("Indexing %1").arg(*label));
    volume.dateIndexed = QDate::currentDate();
    driveKind = driveKindCode(*info);
    walkDisk(volume, drive, startPath, relative);
}

// `startPath` is the cleaned start directory ("/" for the drive's root), or
// empty without one.
void IndexWindow::walkDisk(const VolumeRecord &volume, const QString &drive, const QString &startPath, bool relative)
{
    CatalogueAppender appender(catalogue, this);
    // The catalogue is marked modified before the volume begins; a failed begin ends the disk.
    setModified(catalogue, true);
    if (!appender.beginVolume(volume)) {
        diskFinished();
        return;
    }
    // Resetting the token only now starts the totals timer in the update that follows, and lets
    // Stop end the walk.
    stopToken.reset();
    slot_updateDbTotals();
    // The number of characters of the drive prefix cut from absolute paths: 10 for "/media/usb",
    // and none for "/".
    const int rootLength = drive == QLatin1String("/") ? 0 : drive.size();
    DirectoryWalk walk(catalogue, this, stopToken, rootLength);
    walk.log = extraction.log;
    // A pass through the event loop costs about half as much as indexing a file, a clock
    // read a fortieth of that: events are processed at most every few milliseconds.
    QElapsedTimer sinceEvents;
    // The first call always processes events, because the timer is not started yet; after that,
    // events run at most once every 5 ms.
    walk.processEvents = [&sinceEvents] {
        if (sinceEvents.isValid() && sinceEvents.elapsed() < eventInterval)
            return;
        QCoreApplication::processEvents();
        sinceEvents.start();
    };
    // The mode comes from the checked button; with none checked, -1 becomes 0, no extraction.
    extractDuringWalk(walk, extraction, std::max(extractButtonGroup->checkedId(), 0));
    IndexTimeFilterRules filters;
    // False means the start directory's own files are not recorded, because the directory filter
    // did not answer 2 for "/".
    const bool rootFilesIndexed = filters.filterWalk(walk);
    if (!startPath.isEmpty()) {
        if (relative) {
            // From the drive's root the stored paths are already relative to it.
            walk.pathCutLength = startPath == QLatin1String("/") ? 0 : startPath.size();
            log(tr("Indexing starts from %1 but only path relative to starting directory will be stored.").arg(startPath));
        } else {
            // Without relative paths, the start directory becomes a subdirectory record and the
            // walk files everything under it. If it cannot be added, the volume is abandoned.
            const std::optional<quint32> number = appender.appendSubdir(startPath);
            if (!number) {
                appender.abandonVolume();
                diskFinished();
                return;
            }
            walk.currentSubdir = *number;
            log(tr("Indexing starts from %1").arg(startPath));
            // 5 is the StartDirectory picture for the progress window.
            driveKind = 5;
        }
    }
    showIndexingDialog(volume);
    walk.walk(walkPath(drive, startPath), rootFilesIndexed);
    // The walk's skipped directories are added to the disk's count, while the other three counts
    // are copied from the filter rules.
    dirsSkipped += walk.dirsSkipped;
    filesSkipped = filters.filesSkipped;
    filesKeptByInclude = filters.filesKeptByInclude;
    dirsKeptByInclude = filters.dirsKeptByInclude;
    // Whether Stop was pressed is read before request() marks the walk as over.
    const bool stopped = stopToken.requested();
    stopToken.request();
    // A stopped walk that would replace an existing volume is abandoned unless
    // partialVolumeReplaces agrees, which keeps the old volume intact.
    if (stopped && labelAnswer != 0 && !partialVolumeReplaces()) {
        appender.abandonVolume();
        diskFinished();
        return;
    }
    // After the volume is closed, answer 1 removes the replaced volume and answer 2 copies its
    // comments into the new one.
    appender.endVolume();
    emit signal_diskListChanged();
    if (labelAnswer == 1)
        removeReplacedVolume(replacedVolume);
    else if (labelAnswer == 2)
        copyCommentsFromReplacedVolume(replacedVolume);
    diskFinished();
}

IndexingDialog *IndexWindow::progressWindow() const
{
    return indexingDialog;
}

void IndexWindow::showIndexingDialog(const VolumeRecord &volume)
{
    // The progress window is given the log window only while messageLogOpen is set.
    indexingDialog = new IndexingDialog(this, messageLogOpen ? logWindow : nullptr, volume, driveKind);
    indexingDialog->setAttribute(Qt::WA_DeleteOnClose);
    indexingDialog->show();
}

void IndexWindow::diskFinished()
{
    emit signal_indexIsDone();
    // Requesting stop before the last update keeps the totals timer from starting again.
    stopToken.request();
    totalsTimer->stop();
    slot_updateDbTotals();
    // The four counts are logged only when filtering was on for this disk.
    if (IndexTimeFiltering) {
        log(tr("%n files were skipped by index-time filtering", nullptr, int(filesSkipped)));
        log(tr("%n files would have been skipped if not explicitly included", nullptr, int(filesKeptByInclude)));
        log(tr("%n directories (and contents) were skipped by index-time filtering", nullptr, int(dirsSkipped)));
        log(tr("%n directories would have been skipped if not explicitly included", nullptr, int(dirsKeptByInclude)));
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
    // The next disk defaults to the other drive, so two drives alternate.
    currentDrive = 1 - currentDrive;
    indexingFinished();
}

void IndexWindow::indexingFinished()
{
    enableControls();
    indexingInProgress = false;
    // Focus goes to the next button, so Return indexes the next disk.
    indexButton[currentDrive]->setFocus();
    slot_setIndexButtonLabels();
}

void IndexWindow::runRequested()
{
    // The call is queued, so indexing starts after the current event returns; the request is
    // ignored while a disk is in progress.
    if (!indexingInProgress)
        QMetaObject::invokeMethod(this, "slot_indexButtonClicked", Qt::QueuedConnection, Q_ARG(int, currentDrive));
}

void IndexWindow::closeEvent(QCloseEvent *event)
{
    // The window cannot close while a disk is being indexed.
    if (indexingInProgress)
        event->ignore();
    else
        event->accept();
}
