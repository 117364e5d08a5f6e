#pragma once

#include "catalog/stopToken.h"
#include "catalog/volumeRecord.h"
#include "readers/describer/libraryDescriber.h"
#include "readers/readerContract.h"
#include "widgets/dialogFrame.h"

#include <QPointer>

#include <memory>
#include <optional>

class DriveComboBox;
class IndexingDialog;
class MessageLogWindow;
class QButtonGroup;
class QPushButton;
class QTimer;
struct Catalogue;

namespace Ui {
class IndexWindow;
}

// Indexes disks into the catalogue, one disk per click: a drive (a mounted
// volume), the label settled, the tree walked, the volume counted.
class IndexWindow : public DialogFrame
{
    Q_OBJECT

public:
    // The extraction options open from here through the main window's settings
    // command, when that exists.
    IndexWindow(Catalogue &catalogue, QWidget *parent, bool settingsAvailable);
    ~IndexWindow() override;

    Ui::IndexWindow *form() const { return ui.get(); }
    MessageLogWindow *messageLog() const { return logWindow; }
    // The progress window of the disk being indexed; null once it has closed.
    IndexingDialog *progressWindow() const;

    int driveKind = 0;
    StopToken stopToken; // shared by the walk and the readers
    int currentDrive = 0;
    ExtractionContext extraction;
    // One worker for every disk this window indexes.
    LibraryDescriber describer;

signals:
    void signal_logMessage(const QString &message);
    void signal_closeLog();
    void signal_diskListChanged();
    void signal_settingsClicked();
    void signal_indexIsDone();

public slots:
    void slot_indexButtonClicked(int button);

private slots:
    void slot_setIndexButtonLabels();
    void slot_configExcludeClicked();
    void slot_extractionOptionChanged(int id);
    void slot_buttonBrowseClicked();
    void slot_fixupStartingDir();
    void slot_buttonSaveTheseSettings();
    void slot_buttonDoneClicked();
    void slot_buttonsaveAndDoneClicked();
    void slot_updateDbTotals();

protected:
    // Return and Enter index the current drive, once no disk is being indexed.
    void runRequested() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool filtersCanExclude() const;
    void disableControls();
    void enableControls();
    void placeLogWindow();
    void setIndexButtonStyle(bool active);
    std::optional<QString> settleLabel(const QString &trueLabel);
    int labelExistsDialog(const QString &label);
    void showIndexingDialog(const VolumeRecord &volume);
    void copyCommentsFromReplacedVolume(quint32 volume);
    void removeReplacedVolume(quint32 volume);
    bool partialVolumeReplaces();
    void walkDisk(const VolumeRecord &volume, const QString &drive, const QString &startPath, bool relative);
    void diskFinished();
    void switchDrives();
    void indexingFinished();
    void log(const QString &message);

    Catalogue &catalogue;
    std::unique_ptr<Ui::IndexWindow> ui;
    MessageLogWindow *logWindow = nullptr;
    // It may close itself and go at any event, the last tick of a disk included.
    QPointer<IndexingDialog> indexingDialog;
    DriveComboBox *driveCombo[2] = {};
    QPushButton *indexButton[2] = {};
    // The controls a disk disabled; those disabled for other reasons stay so after it.
    QList<QWidget *> disabledForDisk;
    // The disk being indexed; the user may change the drive lists meanwhile.
    QString diskRoot;
    quint32 filesAtDiskStart = 0;
    quint32 subdirsAtDiskStart = 0;
    quint32 replacedVolume = 0;
    int labelAnswer = 0;
    quint32 newVolumeFirstRecord = 0;
    quint32 dirsSkipped = 0;
    quint32 dirsKeptByInclude = 0;
    quint32 filesSkipped = 0;
    quint32 filesKeptByInclude = 0;
    QTimer *totalsTimer = nullptr;
    QButtonGroup *indexButtonGroup = nullptr;
    QButtonGroup *extractButtonGroup = nullptr;
};
