// The main window's menu bar, tool bar and recent menus.

#include "shell/mainWindow.h"

#include "ui_mainWindow.h"

#include "catalog/catalogStore.h"
#include "catalog/optionValues.h"
#include "shell/appearanceOptions.h"
#include "shell/helpMenuStyle.h"
#include "shell/pinMenuItem.h"
#include "shell/raise2.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// A one-pixel indicator column keeps check marks from reserving their usual width in the menus
// that use this sheet.
const char indicatorStyle[] = "QMenu::indicator {width: 1px;}";

// The submenu each recent menu's entries belong to, and what their clicks run.
struct RecentMenuWiring
{
    // The slot run when an entry's text is clicked.
    const char *textSlot;
    // The slot run when an entry's pin is clicked.
    const char *pinSlot;
};

// Rows are looked up by RecentMenu value. rebuildRecentMenus treats even values as the menu bar's
// copy and odd values as the tool bar's. Both save-directory menus pin through the directory slot,
// like the open-directory ones.
const RecentMenuWiring recentWiring[MainWindow::RecentMenuCount] = {
    {SLOT(slot_openRecentFileClicked(int)), SLOT(slot_pinRecentFileClicked(int))},
    {SLOT(slot_openRecentFileClicked(int)), SLOT(slot_pinRecentFileClicked(int))},
    {SLOT(slot_openRecentDirClicked(int)), SLOT(slot_pinRecentDirClicked(int))},
    {SLOT(slot_openRecentDirClicked(int)), SLOT(slot_pinRecentDirClicked(int))},
    {SLOT(slot_saveRecentDirClicked(int)), SLOT(slot_pinRecentDirClicked(int))},
    {SLOT(slot_saveRecentDirClicked(int)), SLOT(slot_pinRecentDirClicked(int))},
};

} // namespace

// Connects a command to a slot of this window by signature. A command whose
// slot is not built yet stays disabled, whatever the catalogue's state.
void MainWindow::wireCommand(QAction *action, const char *slot, bool queued)
{
    // hasSlot is checked first because an old-style connect to a missing slot fails only with a
    // runtime warning. The "unwired" property marks the action so setCommandEnabled can keep it
    // off.
    if (!hasSlot(this, slot)) {
        action->setProperty("unwired", true);
        action->setEnabled(false);
        return;
    }
    // One action may be wired several times, once per slot, and then runs each slot in connection
    // order. A queued connection defers the slot until control returns to the event loop.
    connect(action, SIGNAL(triggered()), this, slot, queued ? Qt::QueuedConnection : Qt::AutoConnection);
}

void MainWindow::setCommandEnabled(QAction *action, bool enabled)
{
    // An unwired action stays disabled whatever `enabled` asks.
    action->setEnabled(enabled && !action->property("unwired").toBool());
}

// Returns the action even when it is unwired, so callers can still make it checkable or give it a
// tool tip.
QAction *MainWindow::addCommand(QMenu *menu, const QString &text, const char *slot, bool queued)
{
    QAction *action = menu->addAction(text);
    wireCommand(action, slot, queued);
    return action;
}

// The action is parented to the window, which owns it; the target only lists it.
QAction *MainWindow::addToolBarAction(QWidget *target, const QIcon &icon, const QString &text, const char *slot)
{
    auto *action = new QAction(icon, text, this);
    target->addAction(action);
    wireCommand(action, slot, false);
    return action;
}

// Starts with an empty entry list. The PinMenuItem entries are created later by
// rebuildRecentMenus, and openedSlot prepares them each time the submenu is about to show.
void MainWindow::addRecentSubmenu(QMenu *parent, RecentMenu which, const QString &text, const char *openedSlot)
{
    QMenu *submenu = parent->addMenu(text);
    recentMenus[which] = submenu;
    recentEntries[which].clear();
    connect(submenu, SIGNAL(aboutToShow()), this, openedSlot);
}

// The Style menu's entries; copy 0 is the menu bar's, 1 the tool bar's.
void MainWindow::addStyleEntries(QMenu *menu, int copy, const QStringList &texts)
{
    // Both copies start from the same globals: the checked states come from FileUseAltColors and
    // UseModernStyle at build time, and `copy` picks the array slot that keeps each checkable
    // action.
    menus.altColors[copy] = addCommand(menu, texts[0], SLOT(slot_altColorsToggled()), false);
    menus.altColors[copy]->setCheckable(true);
    menus.altColors[copy]->setChecked(FileUseAltColors);
    addCommand(menu, texts[1], SLOT(slot_evenColorClicked()), false);
    addCommand(menu, texts[2], SLOT(slot_oddColorClicked()), false);
    addCommand(menu, texts[3], SLOT(slot_GridColorClicked()), false);
    // Default skin and Windows skin both run slot_skinToggled and start checked as opposites of
    // each other.
    menus.defaultSkin[copy] = addCommand(menu, texts[4], SLOT(slot_skinToggled()), false);
    menus.defaultSkin[copy]->setCheckable(true);
    menus.defaultSkin[copy]->setChecked(!UseModernStyle);
    menus.windowsSkin[copy] = addCommand(menu, texts[5], SLOT(slot_skinToggled()), false);
    menus.windowsSkin[copy]->setCheckable(true);
    menus.windowsSkin[copy]->setChecked(UseModernStyle);
    addCommand(menu, texts[6], SLOT(slot_pickSkin()), false);
}

void MainWindow::addQueryEntries(QMenu *menu, int copy, const QStringList &texts, bool queuedClose)
{
    // Menus show tool tips only when this is switched on, so the query entries need it for their
    // explanations.
    menu->setToolTipsVisible(true);
    addCommand(menu, texts[0], SLOT(slot_showallClicked()), true)
        ->setToolTip(tr("<html><head/><body><p>The Hide vol/subdir records checkbox affects what records are "
                        "displayed.</p></body></html>"));
    addCommand(menu, texts[1], SLOT(slot_pushButtonQueryClicked()), true);
    // The hide entry is checkable and mirrors hideVolSubdirRecords; updateActionStates resets both
    // copies from that flag.
    QAction *hide = addCommand(menu, texts[2], SLOT(slot_pushButtonKillIdClicked()), true);
    hide->setCheckable(true);
    hide->setChecked(hideVolSubdirRecords);
    hide->setToolTip(QStringLiteral("<html><head/><body><p>Checking Hide vol/subdir records takes effect "
                                    "immediately, unchecking affects the next query.</p></body></html>"));
    menus.hideVolSubdir[copy] = hide;
    addCommand(menu, texts[3], SLOT(slot_pushButtonInvertClicked()), true);
    addCommand(menu, texts[4], SLOT(slot_pushButtonArchivesClicked()), true);
    addCommand(menu, texts[5], SLOT(slot_pushButtonFiletypeClicked()), true);
    addCommand(menu, texts[6], SLOT(slot_pushButtonNamesClicked()), true);
    addCommand(menu, texts[7], SLOT(slot_pushButtonRangeClicked()), true);
    addCommand(menu, texts[8], SLOT(slot_pushButtonSpecialClicked()), true);
    // All Queries ends up wired to six slots, all queued: the simple query from addCommand, then
    // the five below, running in that order.
    QAction *all = addCommand(menu, texts[9], SLOT(slot_pushButtonQueryClicked()), true);
    for (const char *slot : {SLOT(slot_pushButtonArchivesClicked()), SLOT(slot_pushButtonFiletypeClicked()),
                             SLOT(slot_pushButtonNamesClicked()), SLOT(slot_pushButtonRangeClicked()),
                             SLOT(slot_pushButtonSpecialClicked())})
        wireCommand(all, slot, true);
    // Only the close entry's connection type is chosen by the caller: the menu bar passes false
    // and the tool bar passes true.
    addCommand(menu, texts[10], SLOT(slot_closeQueries()), queuedClose)->setStatusTip(tr("Dialog positions not saved"));
}

void MainWindow::buildMenuBar()
{
    QMenuBar *bar = ui->menuBar;
    // Keeps the menu bar inside the window rather than handing it to the platform.
    bar->setNativeMenuBar(false);
    // The proxy menu style is used only with the default skin; with UseModernStyle the bar keeps
    // the application style.
    if (!UseModernStyle)
        bar->setStyle(menuBarStyle);

    QMenu *file = bar->addMenu(tr("&File"));
    menus.file = file;
    file->setStyleSheet(QLatin1String(indicatorStyle));
    file->setToolTipsVisible(true);
    addCommand(file, tr("&Open"), SLOT(slot_openClicked()), false);
    // Each recent submenu starts empty; its entries appear only after rebuildRecentMenus runs.
    addRecentSubmenu(file, FilesMenu, tr("    open a &recently used database"), SLOT(slot_recentFileMenuOpened()));
    addRecentSubmenu(file, OpenDirMenu, tr("    open &from recently used directory"),
                     SLOT(slot_recentDirMenuOpened()));
    addCommand(file, tr("&Close"), SLOT(slot_closeDbClicked()), false);
    addCommand(file, tr("&Save"), SLOT(slot_saveClicked()), false);
    addRecentSubmenu(file, SaveDirMenu, tr("    save &to recently used directory"),
                     SLOT(slot_saveRecentDirMenuOpened()));
    addCommand(file, tr("Cs&v export"), SLOT(slot_csvExportClicked()), false);
    // The clipboard command is the only queued entry in this File menu.
    addCommand(file, tr("File names (possibly unicode) to clip&board"), SLOT(slot_filenameClipboardClicked()), true);
    file->addSeparator();
    addCommand(file, tr("E&xit"), SLOT(slot_closeClicked()), false)
        ->setToolTip(tr("<html><head/><body><p>Any settings changes made from top-level menus will be "
                        "saved.</p></body></html>"));

    // Settings, Table design, Font, Index and Volumes are plain actions on the bar itself, so a
    // click runs them without opening a menu.
    wireCommand(bar->addAction(tr("S&ettings")), SLOT(slot_settingsClicked()), false);
    // tableDesign[0] is the menu bar's copy; the tool bar stores its button in slot 1.
    menus.tableDesign[0] = bar->addAction(tr("Table &design"));
    wireCommand(menus.tableDesign[0], SLOT(slot_pushButtonDesignClicked()), false);
    wireCommand(bar->addAction(tr("F&ont")), SLOT(slot_pickFont()), false);

    menus.style = bar->addMenu(tr("St&yle"));
    addStyleEntries(menus.style, 0,
                    {tr("&Use alternate row colors"), tr("&First row color"), tr("&Alternate row color"),
                     tr("&Gridcolor"), tr("&Default skin"), tr("&Windows skin"), tr("&Pick skin")});

    menus.query = bar->addMenu(tr("&Query"));
    addQueryEntries(menus.query, 0,
                    {tr("Show a&ll"), tr("&Simple Query (^F or ^S)"), tr("&Hide vol/subdir records"),
                     tr("&Invert selection"), tr("&Archives Queries"), tr("&Filetype Queries"), tr("&Names Queries"),
                     tr("&Range Queries"), tr("S&pecial Queries"), tr("All &Queries"),
                     tr("Close all query &windows")},
                    false);

    menus.sort = bar->addMenu(tr("&Sort"));
    menus.sort->setStyleSheet(QLatin1String(indicatorStyle));
    addCommand(menus.sort, tr("&Simple sorts"), SLOT(slot_pushButtonSortClicked()), true);
    addCommand(menus.sort, tr("&Custom sorts"), SLOT(slot_pushButtonFullSortClicked()), true);
    // All Sort options runs the simple sort slot, then the custom sort slot, both queued.
    QAction *allSorts = addCommand(menus.sort, tr("&All Sort options"), SLOT(slot_pushButtonSortClicked()), true);
    wireCommand(allSorts, SLOT(slot_pushButtonFullSortClicked()), true);
    // Closing sorts is direct from the menu bar but queued from the tool bar.
    addCommand(menus.sort, tr("Close all sort &windows"), SLOT(slot_closeSorts()), false)
        ->setStatusTip(tr("Dialog positions not saved"));

    wireCommand(bar->addAction(tr("&Index")), SLOT(slot_openIndex()), false);
    menus.volumes = bar->addAction(tr("&Volumes"));
    wireCommand(menus.volumes, SLOT(slot_openVolumes()), false);
    // Visible only when HelpMenuRight is set; the Help menu follows it.
    menus.helpSeparator = bar->addSeparator();
    menus.helpSeparator->setVisible(HelpMenuRight);

    menus.help = bar->addMenu(tr("&Help"));
    menus.help->setStyleSheet(QLatin1String(indicatorStyle));
    addCommand(menus.help, tr("&About"), SLOT(slot_about()), false);
    // About Qt is connected straight to the application's aboutQt rather than through wireCommand,
    // so it is never marked unwired.
    connect(menus.help->addAction(tr("About &Qt")), &QAction::triggered, qApp, &QApplication::aboutQt);
    addCommand(menus.help, tr("&Welcome and tips"), SLOT(slot_welcome()), false);
    // Queued, like the query and sort commands, so the slot runs only after the code that
    // triggered it has returned.
    addCommand(menus.help, tr("&Check for new version"), SLOT(slot_pushButtonVersioncheckClicked()), true);
}

void MainWindow::buildToolBar()
{
    QToolBar *bar = ui->toolBar;
    // The style sheet string is copied now, so changing toolBarStyleSheet later does not restyle
    // the bar.
    bar->setStyleSheet(toolBarStyleSheet);
    bar->setMovable(false);

    menus.fileButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/fileopen.png")), tr("Open database"),
                                  tr("Open/close/save/export database, exit"), SLOT(slot_openClicked()), true);
    QMenu *file = menus.fileButton->menu();
    file->setStyleSheet(QLatin1String(indicatorStyle));
    file->setToolTip(
        tr("<html><head/><body><p>Any settings changes made from top-level menus will be saved.</p></body></html>"));
    // Unlike the menu bar's File menu, every command in this copy except Exit is queued.
    addCommand(file, tr("Open database"), SLOT(slot_openClicked()), true);
    addRecentSubmenu(file, FilesToolBar, tr("    open a recently used database"), SLOT(slot_recentFileTBOpened()));
    addRecentSubmenu(file, OpenDirToolBar, tr("    open from recently used directory"),
                     SLOT(slot_recentDirTBOpened()));
    addCommand(file, tr("Close database"), SLOT(slot_closeDbClicked()), true);
    addCommand(file, tr("Save database"), SLOT(slot_saveClicked()), true);
    addRecentSubmenu(file, SaveDirToolBar, tr("    save to recently used directory"),
                     SLOT(slot_saveRecentDirTBOpened()));
    addCommand(file, tr("Csv export"), SLOT(slot_csvExportClicked()), true);
    addCommand(file, tr("File names (possibly unicode) to clipboard"), SLOT(slot_filenameClipboardClicked()), true);
    file->addSeparator();
    addCommand(file, tr("Exit"), SLOT(slot_closeClicked()), false);

    // Plain tool bar buttons; each action is owned by the window.
    addToolBarAction(bar, QIcon(QStringLiteral(":/Images/settings.png")), tr("Settings"), SLOT(slot_settingsClicked()));
    menus.tableDesign[1] = addToolBarAction(bar, QIcon(QStringLiteral(":/Images/picnictable.png")), tr("Table design"),
                                            SLOT(slot_pushButtonDesignClicked()));
    addToolBarAction(bar, QIcon(QStringLiteral(":/Images/fontcombobox.png")), tr("Select font"), SLOT(slot_pickFont()));

    menus.coloursButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/rowcolors.png")),
                                     tr("Toggle use of alternate row colors"), tr("Colors and skins"),
                                     SLOT(slot_altColorsToggled()), false);
    addStyleEntries(menus.coloursButton->menu(), 1,
                    {tr("Use alternate row colors"), tr("First row color"), tr("Alternate row color"),
                     tr("&Gridcolor"), tr("Default skin"), tr("Windows skin"), tr("Pick skin")});

    menus.queryButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/searchfind.png")),
                                   tr("Simple database query"), tr("Query database"),
                                   SLOT(slot_pushButtonQueryClicked()), false);
    addQueryEntries(menus.queryButton->menu(), 1,
                    {tr("Show a&ll"), tr("Simple Query (^F or ^S)"), tr("Hide vol/subdir records"),
                     tr("Invert selection"), tr("Archives Queries"), tr("Filetype Queries"), tr("Names Queries"),
                     tr("Range Queries"), tr("Special Queries"), tr("All Queries"), tr("Close all query windows")},
                    true);

    menus.sortButton = new raise2(this, bar, QIcon(QStringLiteral(":/Images/mysort.png")), tr("Simple sort options"),
                                  tr("Sort database"), SLOT(slot_pushButtonSortClicked()), false);
    QMenu *sort = menus.sortButton->menu();
    sort->setStyleSheet(QLatin1String(indicatorStyle));
    addCommand(sort, tr("Simple Sorts"), SLOT(slot_pushButtonSortClicked()), true);
    addCommand(sort, tr("Custom Sorts"), SLOT(slot_pushButtonFullSortClicked()), true);
    QAction *allSorts = addCommand(sort, tr("All Sort options"), SLOT(slot_pushButtonSortClicked()), true);
    wireCommand(allSorts, SLOT(slot_pushButtonFullSortClicked()), true);
    addCommand(sort, tr("Close all sort windows"), SLOT(slot_closeSorts()), true)
        ->setStatusTip(tr("Dialog positions not saved"));

    addToolBarAction(bar, QIcon(QStringLiteral(":/Images/index.png")), tr("Index disks"), SLOT(slot_openIndex()));
    menus.listVolumes = addToolBarAction(bar, QIcon(QStringLiteral(":/Images/icon_48x48_disks.png")),
                                         tr("List volumes"), SLOT(slot_openVolumes()));
    // The navigation actions must already be created, since each one is dereferenced here to set
    // its icon. They are added to the bar in paging order.
    const struct
    {
        QAction *action;
        const char *icon;
    } navigationIcons[] = {{navigation.first, ":/Images/go-first.png"},
                           {navigation.previous, ":/Images/go-previous-24.png"},
                           {navigation.next, ":/Images/go-next-24.png"},
                           {navigation.last, ":/Images/go-last.png"},
                           {navigation.fitWidth, ":/Images/fitwidth.png"}};
    for (const auto &entry : navigationIcons) {
        entry.action->setIcon(QIcon(QLatin1String(entry.icon)));
        bar->addAction(entry.action);
    }

    // Spacers are disabled actions with a blank icon, so they take up a button's width but never
    // react.
    const auto addSpacer = [bar, this] {
        auto *spacer = new QAction(QIcon(QStringLiteral(":/Images/blank.png")), QString(), this);
        spacer->setEnabled(false);
        bar->addAction(spacer);
    };
    addSpacer();
    menus.rowHeight = new QSpinBox(this);
    // The value is set before the connect below, so this initial value triggers no slot. A stored
    // height outside 5 to 99 is clamped by the spin box; for example, 120 shows as 99.
    menus.rowHeight->setRange(5, 99);
    menus.rowHeight->setValue(File_row_height);
    menus.rowHeight->setPrefix(tr("Row height: "));
    menus.rowHeight->setToolTip(tr("<html><head/><body><p>Row height (you can also drag at the left margin to "
                                   "adjust height of individual rows)</p></body></html>"));
    // A QWidgetAction lets the spin box sit among the bar's actions.
    auto *rowHeightAction = new QWidgetAction(this);
    rowHeightAction->setDefaultWidget(menus.rowHeight);
    bar->addAction(rowHeightAction);
    connect(menus.rowHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MainWindow::slot_rowHeightSpinboxChanged);
    addSpacer();
    addToolBarAction(bar, QIcon(QStringLiteral(":/Images/exit.png")),
                     tr("<html><head/><body><p>Save any settings changes that were made from top-level menus, then "
                        "exit.</p></body></html>"),
                     SLOT(slot_closeClicked()));
}

void MainWindow::updateActionStates()
{
    // Query, sort and volume commands need at least one file record; with an empty catalogue they
    // are disabled in both the menu bar and the tool bar.
    const bool hasRecords = catalogue.fileRecordCount > 0;
    menus.query->menuAction()->setEnabled(hasRecords);
    menus.sort->menuAction()->setEnabled(hasRecords);
    // setCommandEnabled keeps an unwired Volumes command disabled even when records exist; the
    // query and sort menus and buttons are enabled directly, with no such check.
    setCommandEnabled(menus.volumes, hasRecords);
    setCommandEnabled(menus.listVolumes, hasRecords);
    menus.queryButton->setEnabled(hasRecords);
    menus.sortButton->setEnabled(hasRecords);
    // Both copies of the hide entry follow hideVolSubdirRecords.
    for (QAction *hide : menus.hideVolSubdir)
        hide->setChecked(hideVolSubdirRecords);
}

void MainWindow::rebuildRecentMenus()
{
    // Entries are only ever added, never removed: if the allowed count shrinks, the extra entries
    // stay and are hidden by giving them empty text.
    for (int which = 0; which < RecentMenuCount; ++which) {
        const bool files = which == FilesMenu || which == FilesToolBar;
        const RecentList &list = files ? recentFiles : recentDirs;
        const int count = files ? NrecentFiles : NrecentDirs;
        QList<PinMenuItem *> &entries = recentEntries[which];
        // Even menu values belong to the menu bar's File menu and odd ones to the tool bar's file
        // button menu. Each entry's parent is that top menu, not the submenu it is added to.
        QMenu *top = which % 2 == 0 ? menus.file : menus.fileButton->menu();
        for (int i = entries.size(); i < count; ++i) {
            // New entries start with empty text and unpinned; the loop below fills them in.
            auto *entry = new PinMenuItem(top, i, false, QString());
            recentMenus[which]->addAction(entry);
            connect(entry, SIGNAL(signal_textClicked(int)), this, recentWiring[which].textSlot);
            connect(entry, SIGNAL(signal_pinClicked(int)), this, recentWiring[which].pinSlot);
            entries.append(entry);
        }
        for (int i = 0; i < entries.size(); ++i) {
            PinMenuItem *entry = entries[i];
            // For example, with a count of 10 and 12 entries, entries 10 and 11 get empty text and
            // are hidden. Any entry whose path is empty is hidden too.
            const QString text = i < count ? QDir::toNativeSeparators(list.at(i)) : QString();
            entry->setText(text);
            entry->setVisible(!text.isEmpty());
            entry->setPinned(list.isPinned(i));
        }
    }
}

void MainWindow::slot_pinRecentFileClicked(int index)
{
    // The list is toggled first; then every recent menu, in both copies, is refilled so the pins
    // agree.
    recentFiles.togglePin(index);
    rebuildRecentMenus();
}

// Directory pins are shared by the open and save directory menus, since both read recentDirs.
void MainWindow::slot_pinRecentDirClicked(int index)
{
    recentDirs.togglePin(index);
    rebuildRecentMenus();
}

// Rows 1 onward get the normal look; row 0 takes the keyboard focus and with it the hovered look.
void MainWindow::prepareRecentMenu(RecentMenu which)
{
    const QList<PinMenuItem *> &entries = recentEntries[which];
    // There is nothing to prepare before rebuildRecentMenus has created entries.
    if (entries.isEmpty())
        return;
    const bool files = which == FilesMenu || which == FilesToolBar;
    // count is capped at the number of entries created, so a setting larger than the menu holds
    // cannot index past the list.
    const int count = std::min<int>(files ? NrecentFiles : NrecentDirs, entries.size());
    for (int i = 1; i < count; ++i)
        entries[i]->slot_unhovered();
    // Focus goes to the first entry's container. This runs on aboutToShow, before the submenu
    // appears.
    entries[0]->container()->setFocus();
}

// Each of these aboutToShow slots only names which of the recent menus is opening.
void MainWindow::slot_recentFileMenuOpened()
{
    prepareRecentMenu(FilesMenu);
}

void MainWindow::slot_recentFileTBOpened()
{
    prepareRecentMenu(FilesToolBar);
}

void MainWindow::slot_recentDirMenuOpened()
{
    prepareRecentMenu(OpenDirMenu);
}

void MainWindow::slot_recentDirTBOpened()
{
    prepareRecentMenu(OpenDirToolBar);
}

void MainWindow::slot_saveRecentDirMenuOpened()
{
    prepareRecentMenu(SaveDirMenu);
}

void MainWindow::slot_saveRecentDirTBOpened()
{
    prepareRecentMenu(SaveDirToolBar);
}
