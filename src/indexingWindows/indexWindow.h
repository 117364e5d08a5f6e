#pragma once

#include "catalog/options/followedValue.h"
#include "catalog/store/volumeRecord.h"
#include "catalog/threads/stopToken.h"
#include "indexing/diskIndexer.h"
#include "indexingWindows/indexWindowMemory.h"
#include "readers/describer/libraryDescriber.h"
#include "widgets/askingWindow.h"
#include "widgets/dialogFrame.h"

#include <QPointer>

#include <memory>

class DriveComboBox;
class IndexingDialog;
class MessageLogWindow;
class QButtonGroup;
class QPushButton;
class QTimer;
class CatalogueDocument;
struct Catalogue;

namespace Ui {
class IndexWindow;
}

// Indexes disks into the catalogue, one disk per click: gathers the disk's
// request from its controls for the indexer and shows the progress.
class IndexWindow : public DialogFrame, public AskingWindow
{
    Q_OBJECT

public:
    // The extraction options open from here through the main window's settings
    // command. Selections made when it closes leave out placeholders while
    // `hidePlaceholders` is on.
    IndexWindow(CatalogueDocument &document, QWidget *parent, const FollowedSwitch &hidePlaceholders,
                const IndexTimeFilterLists &filters = {}, const IndexWindowMemory &memory = {});
    ~IndexWindow() override;

    Ui::IndexWindow *form() const { return ui.get(); }
    // Null once the user closed it.
    MessageLogWindow *messageLog() const;
    // The progress window of the disk being indexed; null once it has closed.
    IndexingDialog *progressWindow() const;
    // The progress window while it is up: a question of the walk keeps it in front.
    QWidget *windowForQuestions() override;

    // A disk is being indexed: the window and the program stay open.
    bool isIndexing() const { return indexingInProgress; }

    StopToken stopToken; // shared by the walk and the readers
    int currentDrive = 0;
    // One worker for every disk this window indexes.
    LibraryDescriber describer;
    // Indexes the disks into the document, one per click.
    DiskIndexer indexer;

signals:
    void signal_logMessage(const QString &message);
    void signal_closeLog();
    void signal_settingsClicked();
    void signal_indexIsDone();
    // The filter window's lists were accepted; they hold from the next disk on.
    void signal_filtersChanged(const IndexTimeFilterLists &filters);
    void signal_closed(const IndexWindowMemory &memory);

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
    void disableControls();
    void enableControls();
    void placeLogWindow();
    void setIndexButtonStyle(bool active);
    IndexRequest gatheredRequest();
    LabelPolicy labelPolicy() const;
    void showIndexingDialog(const VolumeRecord &volume, IndexedDriveKind kind);
    void diskFinished();
    void switchDrives();
    void indexingFinished();
    void log(const QString &message);

    CatalogueDocument &document;
    const Catalogue &catalogue;
    const FollowedSwitch &hidePlaceholders;
    std::unique_ptr<Ui::IndexWindow> ui;
    IndexTimeFilterLists filters;
    QPointer<MessageLogWindow> logWindow;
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
    FilterCounts filterCounts; // of the last disk
    bool indexingInProgress = false;
    QTimer *totalsTimer = nullptr;
    QButtonGroup *indexButtonGroup = nullptr;
    QButtonGroup *extractButtonGroup = nullptr;
};
