// Opening the tool windows: each is new on every call, parented to the main
// window and deleted when closed; its intents are connected here, once.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/catalogueTableView.h"
#include "catalog/options/optionValues.h"
#include "dialogs/archivesQueryDialog.h"
#include "dialogs/filetypeQueryDialog.h"
#include "dialogs/fullSortDialog.h"
#include "dialogs/namesQueryDialog.h"
#include "dialogs/rangeQueryDialog.h"
#include "dialogs/searchHistory.h"
#include "dialogs/simpleQueryDialog.h"
#include "dialogs/simpleSortDialog.h"
#include "dialogs/sortBenchDialog.h"
#include "dialogs/specialQueryDialog.h"
#include "indexingWindows/indexWindow.h"
#include "options/settingsDialog.h"
#include "options/tableDesignDialog.h"
#include "volumes/vollistWindow.h"
#include "widgets/guiOptions.h"

#include <QAction>

namespace {

// The command behind each query button of the simple query dialog.
const std::pair<SimpleQueryDialog::OtherQuery, Command> otherQueryCommands[] = {
    {SimpleQueryDialog::OtherQuery::Filetype, Command::FiletypeQueries},
    {SimpleQueryDialog::OtherQuery::Special, Command::SpecialQueries},
    {SimpleQueryDialog::OtherQuery::Archives, Command::ArchivesQueries},
    {SimpleQueryDialog::OtherQuery::Names, Command::NamesQueries},
    {SimpleQueryDialog::OtherQuery::Range, Command::RangeQueries},
};

} // namespace

// Every tool window is deleted on close. Those in the query or sort group also close when the main
// window signals that group's close. DialogFrame windows pass keys, wheel turns and display
// updates on to the table and the main window.
void MainWindow::openToolWindow(QMainWindow *window, ToolGroup group)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (group == ToolGroup::Queries)
        connect(this, &MainWindow::signal_close_queries, window, &QWidget::close);
    else if (group == ToolGroup::Sorts)
        connect(this, &MainWindow::signal_close_sorts, window, &QWidget::close);
    if (auto *frame = qobject_cast<DialogFrame *>(window)) {
        connect(frame, &DialogFrame::signal_keyToTable, table, &CatalogueTableView::keyToTable);
        connect(frame, &DialogFrame::signal_wheelToTable, table, &CatalogueTableView::wheelToTable);
        connect(frame, &DialogFrame::signal_updateDisplay, this, &MainWindow::slot_updateDisplay);
    }
    window->show();
    // In front of the window it was opened from, whatever the window manager's habit.
    window->raise();
    window->activateWindow();
}

SimpleQueryDialog *MainWindow::openSimpleQuery()
{
    auto *dialog =
        new SimpleQueryDialog(catalogueDocument, this, settings.hidePlaceholders, &history->texts, &history->completer);
    // The button's query is looked up in otherQueryCommands and its command is run; a query
    // without an entry does nothing.
    connect(dialog, &SimpleQueryDialog::signal_otherQueryRequested, this, [this](SimpleQueryDialog::OtherQuery query) {
        for (const auto &[other, command] : otherQueryCommands) {
            if (other == query)
                runCommand(command, false);
        }
    });
    // The dialog's request moves the focus to the main window's table view.
    connect(dialog, &SimpleQueryDialog::signal_tableFocusWanted, this,
            [this] { ui->tableView->setFocus(Qt::OtherFocusReason); });
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

ArchivesQueryDialog *MainWindow::openArchivesQuery()
{
    auto *dialog = new ArchivesQueryDialog(catalogueDocument, this, settings.hidePlaceholders);
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

FiletypeQueryDialog *MainWindow::openFiletypeQuery()
{
    auto *dialog = new FiletypeQueryDialog(catalogueDocument, this, settings.hidePlaceholders);
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

NamesQueryDialog *MainWindow::openNamesQuery()
{
    // Shares the search texts and completer of history with the simple query dialog, and is given
    // the volume combo model.
    auto *dialog =
        new NamesQueryDialog(catalogueDocument, this, settings.hidePlaceholders, &history->texts, &history->completer,
                             volComboModel);
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

RangeQueryDialog *MainWindow::openRangeQuery()
{
    auto *dialog = new RangeQueryDialog(catalogueDocument, this, settings.hidePlaceholders);
    connect(dialog, &RangeQueryDialog::signal_tableFocusWanted, this,
            [this] { ui->tableView->setFocus(Qt::OtherFocusReason); });
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

SpecialQueryDialog *MainWindow::openSpecialQuery()
{
    auto *dialog = new SpecialQueryDialog(catalogueDocument, this, volComboModel);
    openToolWindow(dialog, ToolGroup::Queries);
    return dialog;
}

SimpleSortDialog *MainWindow::openSimpleSort()
{
    auto *dialog = new SimpleSortDialog(catalogueDocument, this);
    // The simple sort's request for custom sorts opens a new full sort dialog through
    // openFullSort.
    connect(dialog, &SimpleSortDialog::signal_customSortsRequested, this, &MainWindow::openFullSort);
    openToolWindow(dialog, ToolGroup::Sorts);
    return dialog;
}

FullSortDialog *MainWindow::openFullSort()
{
    // The full sort dialog is given the menu bar's highlight colour.
    auto *dialog = new FullSortDialog(catalogueDocument, this, ui->menuBar->palette().color(QPalette::Highlight));
    openToolWindow(dialog, ToolGroup::Sorts);
    return dialog;
}

IndexWindow *MainWindow::openIndexWindow()
{
    auto *window =
        new IndexWindow(catalogueDocument, this, settings.hidePlaceholders, settings.indexFilters, indexWindowMemory);
    // Filter edits go to settings.indexFilters at once, so the next index window starts with them.
    connect(window, &IndexWindow::signal_filtersChanged, this,
            [this](const IndexTimeFilterLists &filters) { settings.indexFilters = filters; });
    // Each index window is new, so its memory is kept here when it closes and handed to the next
    // one.
    connect(window, &IndexWindow::signal_closed, this,
            [this](const IndexWindowMemory &memory) { indexWindowMemory = memory; });
    connect(window, &IndexWindow::signal_settingsClicked, this, [this] { runCommand(Command::Settings, false); });
    openToolWindow(window, ToolGroup::None);
    return window;
}

sortBenchDialog *MainWindow::openSortBench(QWidget *opener)
{
    // Returns nullptr, and makes no window, when hasEnoughRecords fails for the catalogue.
    if (!sortBenchDialog::hasEnoughRecords(catalogueDocument.catalogue(), opener))
        return nullptr;
    // Parented to the opener, which may be the settings window rather than the main window.
    auto *bench = new sortBenchDialog(catalogueDocument, opener, idealThreadCount());
    // The table would show records the test keeps reordering.
    connect(bench, &sortBenchDialog::signal_testStarted, table, &CatalogueTableView::showNoRows);
    openToolWindow(bench, ToolGroup::None);
    return bench;
}

VollistWindow *MainWindow::openVollistWindow()
{
    auto *window = new VollistWindow(catalogueDocument, *volTableModel, toolBarStyleSheet, this);
    // Queued: the display is updated from the event loop after the emitting code has returned, not
    // inside it.
    connect(
        window, &VollistWindow::signal_volumesChanged, this, [this] { slot_updateDisplay(true); },
        Qt::QueuedConnection);
    openToolWindow(window, ToolGroup::None);
    return window;
}

TableDesignDialog *MainWindow::openTableDesigner()
{
    // The designer commands are off only while the designer is built and shown; show does not
    // wait, so they are enabled again before return and a later call makes another designer.
    const QList<QAction *> designActions = actionsOf(Command::TableDesigner);
    for (QAction *action : designActions)
        action->setEnabled(false);
    auto *designer = new TableDesignDialog(this, settings.tableDesign);
    openToolWindow(designer, ToolGroup::None);
    for (QAction *action : designActions)
        action->setEnabled(true);
    return designer;
}

settingsDialog *MainWindow::openSettings()
{
    // The settings window is made once and reused. It does not go through openToolWindow, so it
    // gets no delete-on-close, and its connections are made only on the first call.
    if (!settingsWindow) {
        settingsWindow = new settingsDialog(this, redisplayPending);
        connect(settingsWindow, &settingsDialog::signal_saveSettings, this, &MainWindow::slot_saveSettings);
        connect(settingsWindow, &DialogFrame::signal_updateDisplay, this, &MainWindow::slot_updateDisplay);
        // Shorter recent lists set in the settings cut both lists, rebuild the menus and store the
        // result.
        connect(settingsWindow, &settingsDialog::signal_trimRecentLists, recent, &RecentMenus::trimToOptions);
        // A sort bench opened from here has the settings window as its opener.
        connect(settingsWindow, &settingsDialog::signal_sortBenchRequested, this,
                [this] { openSortBench(settingsWindow); });
    }
    // Shown, raised and activated on every call, also when it is already open.
    settingsWindow->show();
    settingsWindow->raise();
    settingsWindow->activateWindow();
    return settingsWindow;
}

