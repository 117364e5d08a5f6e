#pragma once

#include "app/commandIds.h"
#include "app/recentMenus.h"
#include "document/catalogueDocument.h"
#include "catalog/options/followedValue.h"
#include "indexingWindows/indexWindowMemory.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class AppearanceCommands;
class CatalogueTableView;
class ArchivesQueryDialog;
class FiletypeQueryDialog;
class FullSortDialog;
class IndexWindow;
class NamesQueryDialog;
class RangeQueryDialog;
class SimpleQueryDialog;
class SimpleSortDialog;
class settingsDialog;
class VersionCheck;
class SpecialQueryDialog;
class StatusTexts;
class TableDesignDialog;
class sortBenchDialog;
class VollistWindow;
class QAction;
class QMenu;
class raise2;
struct SearchHistory;
class VolComboModel;
class WindowDuringLoad;
class VolTableModel;
class QTimer;
struct AppSettings;
struct Catalogue;
struct MenuItem;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The window shows, edits and indexes into the catalogue its document
    // holds, as `settings` say (dates in their date format); they outlive it.
    explicit MainWindow(AppSettings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The welcome text, unless it has been shown before.
    void showWelcomeOnFirstStart();

    // The catalogue shown, as a document: opened, saved and closed there.
    CatalogueDocument &document() { return catalogueDocument; }
    // The Style menu's commands and the font command.
    AppearanceCommands &appearance() const { return *appearanceCommands; }

    // Menus kept for their enabled states.
    struct Menus
    {
        QMenu *file;
        QMenu *style;
        QMenu *query;
        QMenu *sort;
        QMenu *help;
        QAction *helpSeparator;
        raise2 *fileButton;
        raise2 *coloursButton;
        raise2 *queryButton;
        raise2 *sortButton;
    };
    const Menus &menus() const { return menuParts; }
    RecentMenus &recentMenus() const { return *recent; }
    SearchHistory &searchHistory() const { return *history; }

    bool openDatabase(const QString &path);
    void openDatabaseDialog(const QString &directory);
    void openDatabasePath(const QString &path);
    bool saveDatabaseAs(const QString &directory);
    // The CSV export's target, ".csv" added to a new name without it; empty when cancelled.
    QString askCsvExportFile();

    void buildMenuBar();
    void buildToolBar();
    void updateActionStates();
    // The copies of a command, in the order they were built (menu bar first).
    QList<QAction *> actionsOf(Command id) const;

    // The tool windows' openers, shown and wired to this window.
    SimpleQueryDialog *openSimpleQuery();
    ArchivesQueryDialog *openArchivesQuery();
    FiletypeQueryDialog *openFiletypeQuery();
    NamesQueryDialog *openNamesQuery();
    RangeQueryDialog *openRangeQuery();
    SpecialQueryDialog *openSpecialQuery();
    SimpleSortDialog *openSimpleSort();
    FullSortDialog *openFullSort();
    IndexWindow *openIndexWindow();
    // The sort benchmark over `opener` (the options dialog); null when the
    // catalogue is too small to time.
    sortBenchDialog *openSortBench(QWidget *opener);
    VollistWindow *openVollistWindow();
    // The table designer with its preview; the options dialog opens it too.
    TableDesignDialog *openTableDesigner();
    // The options window: made once, kept, shown again with fresh values.
    settingsDialog *openSettings();
    // Asks the maker's server for the latest version; the answer is shown when it comes.
    void checkForNewVersion();

signals:
    void signal_close_queries();
    void signal_close_sorts();

public slots:
    void slot_saveSettings();
    void slot_pushButtonInvertClicked();
    void slot_updateDisplay(bool goToStart);
    void slot_openClicked();
    bool slot_saveClicked();
    void slot_closeDbClicked();
    void slot_csvExportClicked();
    void slot_filenameClipboardClicked();
    void slot_about();
    void slot_welcome();
    void slot_closeClicked();
    void slot_showallClicked();
    void slot_pushButtonKillIdClicked();
    void slot_closeQueries();
    void slot_closeSorts();

private slots:
    void slot_resizeTimeout();
    // The internal links of the About box and the texts it opens.
    void slot_slotCaller(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The window shows what its document says happened to the catalogue.
    void followDocument();
    void showReplacedRecords(bool newCatalogue);
    // The tables, the style and the menus follow the settings they show.
    void followOptionsShown();
    void showPageStatus(quint32 first, quint32 end);
    void showNothingShown();
    void widenForStatusTexts();
    // The check marks of the switches among the commands, as the options stand.
    void showSwitches();
    // The tool windows "Close all ... windows" closes together.
    enum class ToolGroup { None, Queries, Sorts };
    void openToolWindow(QMainWindow *window, ToolGroup group);
    enum class CommandCopy { MenuBar, ToolBar };
    using MenuItems = std::pair<const MenuItem *, size_t>;
    void runCommand(Command id, bool queued);
    bool isCommandChecked(Command id) const;
    QAction *addCommand(QWidget *target, Command id, CommandCopy copy);
    QAction *addToolBarAction(QWidget *target, Command id);
    void addMenuItems(QMenu *menu, MenuItems items, CommandCopy copy);
    QMenu *addMenu(const QString &title, MenuItems items, bool indicator);
    raise2 *addSplitButton(const char *image, const QString &mainToolTip, const QString &dropDownToolTip, Command id,
                           bool queued, MenuItems items);
    void storeLastDatabaseDir();
    // Save, Discard or Cancel for unsaved changes; true when closing may go on.
    bool unsavedChangesAllowClosing(const QString &question);

    AppSettings &settings;
    CatalogueDocument catalogueDocument;
    // The greyed window while a catalogue loads; null otherwise.
    WindowDuringLoad *loadShown = nullptr;
    QString toolBarStyleSheet;
    std::unique_ptr<Ui::MainWindow> ui;
    CatalogueTableView *table = nullptr;
    StatusTexts *status = nullptr;
    AppearanceCommands *appearanceCommands = nullptr;
    RecentMenus *recent = nullptr;
    std::unique_ptr<SearchHistory> history;
    VolTableModel *volTableModel = nullptr;
    VolComboModel *volComboModel = nullptr;
    Menus menuParts{};
    settingsDialog *settingsWindow = nullptr;
    bool redisplayPending = false;
    std::vector<ChangeFollower> optionFollowers;
    std::array<QList<QAction *>, size_t(Command::Count)> commandActions;
    QTimer *resizeTimer = nullptr;
    VersionCheck *versionCheck = nullptr;
    IndexWindowMemory indexWindowMemory; // what the last indexing window left
};
