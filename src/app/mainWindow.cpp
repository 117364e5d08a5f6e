#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/appStyle.h"
#include "app/catalogueTableView.h"
#include "app/settingsLoader.h"
#include "app/versionCheck.h"
#include "app/windowDuringLoad.h"
#include "dialogs/searchHistory.h"
#include "widgets/volComboModel.h"
#include "volumes/volTableModel.h"
#include "catalog/store/catalogStore.h"
#include "platform/platformStyle.h"
#include "widgets/appearanceOptions.h"
#include "widgets/backgroundGradient.h"
#include "widgets/elidedLabel.h"
#include "widgets/helpMenuStyle.h"
#include "widgets/windowGeometry.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QDesktopServices>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// %1 is the background gradient.
const char toolBarSheet[] =
    "QToolBar{background: %1;margin-top: 2px; margin-bottom: 0px; padding: 0px;border-color: transparent;}"
    "QToolBar:separator{background: %1;width: 20px;}"
    "{background: %1;border-color: black;border-left-width: 1px; border-right-width: 1px; border-bottom-width: "
    "0px; border-top-width: 0px;padding: 1px; margin: 0px;}";

} // namespace

MainWindow::MainWindow(Catalogue &shown, AppSettings &appSettings, QWidget *parent)
    : QMainWindow(parent)
    , catalogue(shown)
    , settings(appSettings)
    , catalogueDocument(shown)
    , ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    setAcceptDrops(true);
    resizeTimer = new QTimer(this);
    // The About box's links of the internal scheme arrive here.
    QDesktopServices::setUrlHandler(QStringLiteral("slotcaller"), this, "slot_slotCaller");
    versionCheck = new VersionCheck(this);
    toolBarStyleSheet = QString::fromLatin1(toolBarSheet).arg(QLatin1String(backgroundGradient));
    table = new CatalogueTableView(catalogue, settings, ui->tableView, this);
    connect(table, &CatalogueTableView::signal_pageShown, this, &MainWindow::showPageStatus);
    connect(table, &CatalogueTableView::signal_emptied, this, &MainWindow::showNothingShown);
    recent = new RecentMenus(this);
    connect(recent, &RecentMenus::signal_openFile, this, &MainWindow::openDatabasePath);
    connect(recent, &RecentMenus::signal_openFromDirectory, this, &MainWindow::openDatabaseDialog);
    connect(recent, &RecentMenus::signal_saveToDirectory, this,
            [this](const QString &directory) { saveDatabaseAs(directory); });

    applyAppearance();
    restoreWindowGeometry(this, QStringLiteral("MainGeometry"));

    vistaStyle = createPlatformStyle(QStringLiteral("WindowsVista"));
    windowsStyle = createPlatformStyle(QStringLiteral("Windows"));
    menuBarStyle = new helpMenuStyle;
    for (QStyle *style : {vistaStyle, windowsStyle, static_cast<QStyle *>(menuBarStyle)})
        style->setParent(this);
    applyStyle();

    setModified(catalogue, false);
    catalogue.volumeGrowth = catalogue.fileGrowth = catalogue.subdirGrowth = 1;

    createStatusLabels();
    showNoDatabaseStatus();

    buildMenuBar();
    buildToolBar();
    followOptionsShown();
    recent->rebuild();
    updateActionStates();

    // Before the window is first shown, so that the window manager places it at the width it keeps.
    if (!hasStoredSize(QStringLiteral("MainGeometry")))
        widenForStatusTexts();
    table->setHeaders(false);
    volComboModel = std::make_unique<VolComboModel>(catalogue, this);
    // Opening, merging, renaming and indexing all change the list the pickers sort.
    connect(this, &MainWindow::signal_diskListChanged, this, [this] { volComboModel->invalidate(); });
    volTableModel = new VolTableModel(catalogue, settings.dateFormat, this);
    followDocument();
    connect(resizeTimer, &QTimer::timeout, this, &MainWindow::slot_resizeTimeout);
    history = std::make_unique<SearchHistory>();
}

MainWindow::~MainWindow()
{
    // Tool windows tell the main window things as they close: they go while
    // it is still whole, not after its parts are gone.
    qDeleteAll(findChildren<QMainWindow *>(QString(), Qt::FindDirectChildrenOnly));
    QDesktopServices::unsetUrlHandler(QStringLiteral("slotcaller"));
}

void MainWindow::createStatusLabels()
{
    // They shorten their texts rather than widen the window.
    stateText = new ElidedLabel;
    databaseNameText = new ElidedLabel;
    databaseCountsText = new ElidedLabel;
    selectionCountsText = new ElidedLabel;
    // Paths are shown as they are, never read as rich text.
    for (QLabel *label : {stateText, databaseNameText, databaseCountsText, selectionCountsText})
        label->setTextFormat(Qt::PlainText);
    // The catalogue's name takes the width the counts leave, however long the name is.
    QSizePolicy freeWidth(QSizePolicy::Ignored, QSizePolicy::Preferred);
    freeWidth.setHorizontalStretch(1);
    databaseNameText->setSizePolicy(freeWidth);
    ui->statusBar->insertWidget(0, stateText, 0);
    ui->statusBar->insertPermanentWidget(1, databaseNameText, 0);
    ui->statusBar->insertPermanentWidget(2, databaseCountsText, 0);
    ui->statusBar->insertPermanentWidget(3, selectionCountsText, 0);
}

// The first start's width shows the status texts of a catalogue of millions
// of files whole at the status bar's font, as far as the screen allows.
void MainWindow::widenForStatusTexts()
{
    QLabel *const labels[] = {stateText, databaseNameText, databaseCountsText, selectionCountsText};
    const QString samples[] = {tr("Unsaved changes"), tr("  %L1  ").arg(QString(30, QLatin1Char('x'))),
                               countsStatusText(1'234'567, 12'345, 123),
                               selectionStatusText(1'234'567, 1, 100'000)};
    // The status bar lays out nothing before it is shown: the labels are measured one by one.
    const QStyle *style = ui->statusBar->style();
    const int spacing = std::max(style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 0);
    int needed = style->pixelMetric(QStyle::PM_SizeGripSize);
    for (size_t i = 0; i < std::size(labels); ++i) {
        const QString shown = labels[i]->text();
        labels[i]->ensurePolished();
        labels[i]->setText(samples[i]);
        needed += labels[i]->sizeHint().width() + spacing;
        labels[i]->setText(shown);
    }
    const QMargins frame = expectedFrameMargins(this);
    const int room = screen()->availableGeometry().width() - frame.left() - frame.right();
    resize(std::max(width(), std::min(needed, room)), height());
}

void MainWindow::showNoDatabaseStatus()
{
    stateText->setText(tr("No database loaded"));
    databaseNameText->setText(tr("Database name"));
    databaseCountsText->setText(tr("Database item count"));
    selectionCountsText->setText(tr("Selected item count"));
}

void MainWindow::showModifiedState(bool modified)
{
    // Emptying the catalogue clears the flag too, and no catalogue is not "Ready".
    if (catalogue.fileRecordCount == 0)
        showNoDatabaseStatus();
    else
        stateText->setText(modified ? tr("Unsaved changes") : tr("Ready"));
}

void MainWindow::applyAppearance()
{
    ui->tableView->setFont(fileListFont);
    table->applyGridColor();
    ui->tableView->horizontalHeader()->setFont(fileListFont);
}

void MainWindow::applyStyle()
{
    installAppStyle({vistaStyle, windowsStyle});
}

void MainWindow::followDocument()
{
    const CatalogueDocument *document = &catalogueDocument;
    connect(document, &CatalogueDocument::modifiedChanged, this, &MainWindow::showModifiedState);
    connect(document, &CatalogueDocument::nameChanged, this, [this] { storeLastDatabaseDir(); });
    connect(document, &CatalogueDocument::aboutToReplaceRecords, this, &MainWindow::detachModels);
    connect(document, &CatalogueDocument::recordsReplaced, this, &MainWindow::showReplacedRecords);
    connect(document, &CatalogueDocument::editMarksCleared, this, [this] { slot_updateDisplay(false); });
    connect(document, &CatalogueDocument::volumesChanged, this, &MainWindow::signal_diskListChanged);
    connect(document, &CatalogueDocument::selectionQueried, table, &CatalogueTableView::columnsNeedBalancing);
    connect(document, &CatalogueDocument::busyChanged, this, [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void MainWindow::detachModels()
{
    table->detach();
    volTableModel->setHasData(false);
}

void MainWindow::showReplacedRecords(bool newCatalogue)
{
    // The load is over once its records are in: the window comes back before it shows them.
    if (loadShown)
        loadShown->ended();
    if (newCatalogue)
        table->columnsNeedBalancing();
    slot_updateDisplay(true);
}

void MainWindow::slot_saveSettings()
{
    saveOptionValues();
}

void MainWindow::resizeEvent(QResizeEvent *)
{
    resizeTimer->stop();
    resizeTimer->start(100);
}

void MainWindow::slot_resizeTimeout()
{
    resizeTimer->stop();
    table->rebalance();
}
