#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/appearanceCommands.h"
#include "app/catalogueTableView.h"
#include "app/settingsLoader.h"
#include "app/statusTexts.h"
#include "app/versionCheck.h"
#include "app/windowDuringLoad.h"
#include "dialogs/searchHistory.h"
#include "widgets/volComboModel.h"
#include "volumes/volTableModel.h"
#include "catalog/store/catalogStore.h"
#include "widgets/backgroundGradient.h"
#include "widgets/windowGeometry.h"

#include <QApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QTimer>

#include <algorithm>

namespace {

// %1 is the background gradient.
const char toolBarSheet[] =
    "QToolBar{background: %1;margin-top: 2px; margin-bottom: 0px; padding: 0px;border-color: transparent;}"
    "QToolBar:separator{background: %1;width: 20px;}"
    "{background: %1;border-color: black;border-left-width: 1px; border-right-width: 1px; border-bottom-width: "
    "0px; border-top-width: 0px;padding: 1px; margin: 0px;}";

} // namespace

MainWindow::MainWindow(AppSettings &appSettings, QWidget *parent)
    : QMainWindow(parent)
    , settings(appSettings)
    , ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    setAcceptDrops(true);
    resizeTimer = new QTimer(this);
    // The About box's links of the internal scheme arrive here.
    QDesktopServices::setUrlHandler(QStringLiteral("slotcaller"), this, "slot_slotCaller");
    versionCheck = new VersionCheck(this);
    toolBarStyleSheet = QString::fromLatin1(toolBarSheet).arg(QLatin1String(backgroundGradient));
    table = new CatalogueTableView(catalogueDocument, settings, ui->tableView, this);
    table->setObjectName(QStringLiteral("fileTable"));
    connect(table, &CatalogueTableView::signal_pageShown, this, &MainWindow::showPageStatus);
    connect(table, &CatalogueTableView::signal_emptied, this, &MainWindow::showNothingShown);
    recent = new RecentMenus(this);
    connect(recent, &RecentMenus::signal_openFile, this, &MainWindow::openDatabasePath);
    connect(recent, &RecentMenus::signal_openFromDirectory, this, &MainWindow::openDatabaseDialog);
    connect(recent, &RecentMenus::signal_saveToDirectory, this,
            [this](const QString &directory) { saveDatabaseAs(directory); });

    appearanceCommands = new AppearanceCommands(this, *table, ui->tableView, ui->menuBar);
    connect(appearanceCommands, &AppearanceCommands::signal_switched, this, &MainWindow::showSwitches);
    appearanceCommands->applyAppearance();
    restoreWindowGeometry(this, QStringLiteral("MainGeometry"));
    appearanceCommands->applyStyle();

    status = new StatusTexts(ui->statusBar, catalogueDocument, this);
    status->showNoDatabaseStatus();

    buildMenuBar();
    buildToolBar();
    followOptionsShown();
    recent->rebuild();
    updateActionStates();

    // Before the window is first shown, so that the window manager places it at the width it keeps.
    if (!hasStoredSize(QStringLiteral("MainGeometry")))
        widenForStatusTexts();
    table->setHeaders(false);
    volComboModel = new VolComboModel(catalogueDocument, this);
    volComboModel->setParent(this);
    volTableModel = new VolTableModel(catalogueDocument, settings.dateFormat, this);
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

// The first start's width shows the status texts of a catalogue of millions
// of files whole at the status bar's font, as far as the screen allows.
void MainWindow::widenForStatusTexts()
{
    const int needed = status->widthForLargeCatalogue();
    const QMargins frame = expectedFrameMargins(this);
    const int room = screen()->availableGeometry().width() - frame.left() - frame.right();
    resize(std::max(width(), std::min(needed, room)), height());
}

void MainWindow::followDocument()
{
    const CatalogueDocument *document = &catalogueDocument;
    connect(document, &CatalogueDocument::modifiedChanged, status, &StatusTexts::showModifiedState);
    connect(document, &CatalogueDocument::nameChanged, this, [this] { storeLastDatabaseDir(); });
    connect(document, &CatalogueDocument::recordsReplaced, this, &MainWindow::showReplacedRecords);
    connect(document, &CatalogueDocument::editMarksCleared, this, [this] { slot_updateDisplay(false); });
    connect(document, &CatalogueDocument::busyChanged, this, [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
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
