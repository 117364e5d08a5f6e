#pragma once

#include "app/commandIds.h"
#include "app/recentList.h"
#include "catalog/document/catalogueDocument.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/options/followedValue.h"
#include "indexingWindows/indexWindowMemory.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class AutoToolTipDelegate;
struct CommandEntry;
class ArchivesQueryDialog;
class FileTableModel;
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
class TableDesignDialog;
class sortBenchDialog;
class VollistWindow;
class QAction;
class QCompleter;
class PinMenuItem;
class QLabel;
class QMenu;
class QSpinBox;
class raise2;
class VolComboModel;
class WindowDuringLoad;
class VolTableModel;
class balanceColumns;
class QStringListModel;
class QStyle;
class QTimer;
class helpMenuStyle;
struct AppSettings;
struct Catalogue;
struct MenuItem;
template <class T>
class Option;
class QColor;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The window shows, edits and indexes into `catalogue` as `settings` say
    // (dates in their date format); both outlive it.
    MainWindow(Catalogue &catalogue, AppSettings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The welcome text, unless it has been shown before.
    void showWelcomeOnFirstStart();
    void showNoDatabaseStatus();
    void showModifiedState(bool modified);

    // Gives the file table its font and grid colour from the appearance options.
    void applyAppearance();
    void applyGridColor();
    // Installs the chosen style and the application style sheet.
    void applyStyle();

    // The catalogue shown, as a document: opened, saved and closed there.
    CatalogueDocument &document() { return catalogueDocument; }

    Ui::MainWindow *form() const { return ui.get(); }
    QLabel *stateLabel() const { return stateText; }
    QLabel *databaseNameLabel() const { return databaseNameText; }
    QLabel *databaseCountsLabel() const { return databaseCountsText; }
    QLabel *selectionCountsLabel() const { return selectionCountsText; }

    RecentList recentFiles{10};
    RecentList recentDirs{10};
    std::unique_ptr<QStringListModel> searchHistoryModel;
    std::unique_ptr<QCompleter> searchCompleter;

    QString appStyleSheetTemplate;
    bool redisplayPending = false;
    quint32 displayOffset = 0; // position in the selection of the first record shown
    SortProgram sortProgram; // the last sort, shown by the header's indicator

    FileTableModel *fileTableModel = nullptr;
    VolTableModel *volTableModel = nullptr;
    std::unique_ptr<VolComboModel> volComboModel;
    std::unique_ptr<balanceColumns> columnBalancer;

    // The tool bar's paging and fitting commands, enabled by each redisplay.
    struct NavigationActions
    {
        QAction *first;
        QAction *previous;
        QAction *next;
        QAction *last;
        QAction *fitWidth;

        std::array<QAction *, 5> all() const { return {first, previous, next, last, fitWidth}; }
    } navigation{};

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
        QSpinBox *rowHeight;
    } menus{};

    // The six recent submenus: files, open-from-directory and save-to-directory,
    // each on the menu bar and in the tool bar's File menu.
    enum RecentMenu { FilesMenu, FilesToolBar, OpenDirMenu, OpenDirToolBar, SaveDirMenu, SaveDirToolBar, RecentMenuCount };
    QList<PinMenuItem *> recentEntries[RecentMenuCount];

    bool openDatabase(const QString &path);
    void openDatabaseDialog(const QString &directory);
    void openDatabasePath(const QString &path);
    bool saveDatabaseAs(const QString &directory);
    // The CSV export's target, ".csv" added to a new name without it; empty when cancelled.
    QString askCsvExportFile();

    // Removes the placeholder records from the selection when `on`; no redisplay.
    void hideVolSubdirInSelection(bool on);
    // Removes the special queries' group separators from the selection and redisplays.
    void removeSeparatorEntries();

    void buildMenuBar();
    void buildToolBar();
    void updateActionStates();
    void rebuildRecentMenus();
    // After any change of a recent list: the menus show it and the settings keep it.
    void recentListsChanged();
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
    settingsDialog *settingsWindow = nullptr;

signals:
    void signal_diskListChanged();
    void signal_close_queries();
    void signal_close_sorts();

public slots:
    void slot_saveSettings();
    void slot_keyToTable(int key, int modifiers);
    void slot_wheelToTable(QPoint position, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                           Qt::Orientation orientation);
    void slot_sortdatabase(const SortProgram &program);
    // The selection is in `program`'s order already: only shown and kept for the next sort.
    void slot_sortProgramUsed(const SortProgram &program);
    void slot_sortforcedatabase(int threads);
    void slot_pushButtonInvertClicked();
    void slot_diskListChanged();
    void slot_relayDisknameChange();
    void slot_pushButtonQueryClicked();
    void slot_pushButtonSpecialClicked();
    void slot_openIndex();
    void slot_openVolumes();
    void slot_pushButtonSortClicked();
    void slot_pushButtonFullSortClicked();
    void slot_recentFileMenuOpened();
    void slot_recentDirMenuOpened();
    void slot_recentFileTBOpened();
    void slot_recentDirTBOpened();
    void slot_saveRecentDirMenuOpened();
    void slot_saveRecentDirTBOpened();
    void slot_setTableHeaders(bool redisplay);
    void slot_updateDisplay(bool goToStart);

private slots:
    void slot_resizeTimeout();
    void slot_pushButtonFirstClicked();
    void slot_pushButtonPreviousClicked();
    void slot_pushButtonNextClicked();
    void slot_pushButtonLastClicked();
    void slot_pushButtonFitWidthClicked();
    void slot_rowHeightSpinboxChanged(int height);
    void slot_rowTracker(int row);
    void slot_cellEdited(const QModelIndex &index, const QString &text);
    void slot_pinRecentFileClicked(int index);
    void slot_pinRecentDirClicked(int index);
    void slot_openClicked();
    void slot_openRecentFileClicked(int index);
    void slot_openRecentDirClicked(int index);
    bool slot_saveClicked();
    void slot_saveRecentDirClicked(int index);
    void slot_closeDbClicked();
    void slot_csvExportClicked();
    void slot_filenameClipboardClicked();
    void slot_pushButtonVersioncheckClicked();
    void slot_about();
    void slot_welcome();
    // The internal links of the About box and the texts it opens.
    void slot_slotCaller(const QUrl &url);
    void slot_closeClicked();
    void slot_tableClicked(int column);
    void slot_showallClicked();
    void slot_pushButtonKillIdClicked();
    void slot_closeQueries();
    void slot_closeSorts();
    void slot_skinToggled();
    void slot_pickSkin();
    void slot_GridColorClicked();
    void slot_evenColorClicked();
    void slot_oddColorClicked();
    void slot_altColorsToggled();
    void slot_pickFont();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createStatusLabels();
    // The window shows what its document says happened to the catalogue.
    void followDocument();
    // The tables show nothing while the catalogue's arrays change under them.
    void detachModels();
    void showReplacedRecords(bool newCatalogue);
    // The spans of the design's multi-cell fields on the rows in sight.
    void showSpans();
    // The tables, the style and the menus follow the settings they show.
    void followOptionsShown();
    void createNavigationActions();
    void setUpTableView();
    void showPageStatus(quint32 end);
    void showDatabaseName();
    QString countsStatusText(quint64 files, quint64 directories, quint64 disks) const;
    QString selectionStatusText(quint64 selected, quint64 first, quint64 last) const;
    void widenForStatusTexts();
    friend const CommandEntry &commandEntry(Command id);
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
    void prepareRecentMenu(RecentMenu which);
    void rememberOpened(const QString &file, const QString &directory);
    void storeLastDatabaseDir();
    // Save, Discard or Cancel for unsaved changes; true when closing may go on.
    bool unsavedChangesAllowClosing(const QString &question);
    void copyDown();
    void showSortIndicator();
    void warnIfTransparent(const QColor &colour);
    void pickColor(Option<QColor> &option, const QString &title);

    Catalogue &catalogue;
    AppSettings &settings;
    CatalogueDocument catalogueDocument;
    // The greyed window while a catalogue loads; null otherwise.
    WindowDuringLoad *loadShown = nullptr;
    QString toolBarStyleSheet;
    qint32 firstVisibleRow = 0;
    std::array<qint32, 10> headerSortDirection{};
    QMenu *recentMenus[RecentMenuCount] = {};
    std::unique_ptr<Ui::MainWindow> ui;
    std::vector<ChangeFollower> optionFollowers;
    std::array<QList<QAction *>, size_t(Command::Count)> commandActions;
    QTimer *resizeTimer = nullptr;
    VersionCheck *versionCheck = nullptr;
    QLabel *stateText = nullptr;
    QLabel *databaseNameText = nullptr;
    QLabel *databaseCountsText = nullptr;
    QLabel *selectionCountsText = nullptr;
    IndexWindowMemory indexWindowMemory; // what the last indexing window left
    // Platform styles the modern style hands on to, and the menu bar's proxy style.
    QStyle *vistaStyle = nullptr;
    QStyle *windowsStyle = nullptr;
    helpMenuStyle *menuBarStyle = nullptr;
};
