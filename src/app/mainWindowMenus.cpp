// The main window's menu bar, tool bar and recent menus.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/commands.h"
#include "app/versionCheck.h"
#include "catalog/store/catalogStore.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"
#include "widgets/helpMenuStyle.h"
#include "widgets/pinMenuItem.h"
#include "widgets/raise2.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QWidgetAction>


// An entry of a drop-down menu: a command, a pair of recent submenus (the
// menu bar's or the tool bar's of the pair), or a separator.
struct MenuItem
{
    enum Kind { Run, Recent, Separator } kind;
    Command command;
    MainWindow::RecentMenu recent;
};

namespace {

const char indicatorStyle[] = "QMenu::indicator {width: 1px;}";
// On the menu bar's Exit entry and on the tool bar's whole File menu.
const char settingsSavedTip[] = QT_TRANSLATE_NOOP("MainWindow", "<html><head/><body><p>Any settings changes made "
                                                                 "from top-level menus will be saved.</p></body></html>");

// The recent submenus' texts, menu bar first, and what prepares them.
const struct
{
    const char *text;
    void (MainWindow::*opened)();
} recentSubmenus[MainWindow::RecentMenuCount] = {
    {QT_TRANSLATE_NOOP("MainWindow", "    open a &recently used database"), &MainWindow::slot_recentFileMenuOpened},
    {QT_TRANSLATE_NOOP("MainWindow", "    open a recently used database"), &MainWindow::slot_recentFileTBOpened},
    {QT_TRANSLATE_NOOP("MainWindow", "    open &from recently used directory"), &MainWindow::slot_recentDirMenuOpened},
    {QT_TRANSLATE_NOOP("MainWindow", "    open from recently used directory"), &MainWindow::slot_recentDirTBOpened},
    {QT_TRANSLATE_NOOP("MainWindow", "    save &to recently used directory"),
     &MainWindow::slot_saveRecentDirMenuOpened},
    {QT_TRANSLATE_NOOP("MainWindow", "    save to recently used directory"), &MainWindow::slot_saveRecentDirTBOpened},
};

constexpr MenuItem run(Command command)
{
    return {MenuItem::Run, command, MainWindow::FilesMenu};
}

constexpr MenuItem recent(MainWindow::RecentMenu menuBarCopy)
{
    return {MenuItem::Recent, Command::Count, menuBarCopy};
}

constexpr MenuItem separator{MenuItem::Separator, Command::Count, MainWindow::FilesMenu};

// Each drop-down's entries, shared by the menu bar's menu and the tool bar's split button.
const MenuItem fileItems[] = {run(Command::Open),      recent(MainWindow::FilesMenu),  recent(MainWindow::OpenDirMenu),
                              run(Command::Close),     run(Command::Save),             recent(MainWindow::SaveDirMenu),
                              run(Command::CsvExport), run(Command::NamesToClipboard), separator,
                              run(Command::Exit)};
const MenuItem styleItems[] = {run(Command::AltColors),   run(Command::FirstRowColor), run(Command::AltRowColor),
                               run(Command::GridColor),   run(Command::DefaultSkin),   run(Command::WindowsSkin),
                               run(Command::PickSkin)};
const MenuItem queryItems[] = {run(Command::ShowAll),         run(Command::SimpleQuery),    run(Command::HideVolSubdir),
                               run(Command::Invert),          run(Command::ArchivesQueries),
                               run(Command::FiletypeQueries), run(Command::NamesQueries),   run(Command::RangeQueries),
                               run(Command::SpecialQueries),  run(Command::AllQueries),     run(Command::CloseQueries)};
const MenuItem sortItems[] = {run(Command::SimpleSorts), run(Command::CustomSorts), run(Command::AllSorts),
                              run(Command::CloseSorts)};
const MenuItem helpItems[] = {run(Command::About), run(Command::AboutQt), run(Command::Welcome),
                              run(Command::VersionCheck)};

template <size_t N>
constexpr std::pair<const MenuItem *, size_t> items(const MenuItem (&list)[N])
{
    return {list, N};
}

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// Runs the command now or, queued, once control is back in the event loop
// (after its menu has closed).
void MainWindow::runCommand(Command id, bool queued)
{
    const CommandEntry &entry = commandEntry(id);
    for (size_t i = 0; i < entry.runCount; ++i)
        runCommand(entry.runs[i], queued);
    if (!entry.handler)
        return;
    if (queued)
        QMetaObject::invokeMethod(this, [this, handler = entry.handler] { handler(*this); }, Qt::QueuedConnection);
    else
        entry.handler(*this);
}

QList<QAction *> MainWindow::actionsOf(Command id) const
{
    return commandActions[size_t(id)];
}

bool MainWindow::isCommandChecked(Command id) const
{
    switch (id) {
    case Command::AltColors:
        return FileUseAltColors;
    case Command::DefaultSkin:
        return !UseModernStyle;
    case Command::WindowsSkin:
        return UseModernStyle;
    case Command::HideVolSubdir:
        return settings.hidePlaceholders.isOn();
    default:
        return false;
    }
}

// One copy of a command; the copy's text, queuing and image follow the table.
QAction *MainWindow::addCommand(QWidget *target, Command id, CommandCopy copy)
{
    const CommandEntry &entry = commandEntry(id);
    const bool onToolBar = copy == CommandCopy::ToolBar;
    auto *action = new QAction(translated(onToolBar ? entry.toolBarText : entry.menuText), this);
    if (entry.toolTip)
        action->setToolTip(entry.toolTipTranslated ? translated(entry.toolTip) : QLatin1String(entry.toolTip));
    if (entry.statusTip)
        action->setStatusTip(translated(entry.statusTip));
    if (entry.checkable) {
        action->setCheckable(true);
        action->setChecked(isCommandChecked(id));
    }
    const bool queued = entry.queuing == Queued::Always || (onToolBar && entry.queuing == Queued::OnToolBar);
    connect(action, &QAction::triggered, this, [this, id, queued] { runCommand(id, queued); });
    target->addAction(action);
    commandActions[size_t(id)].append(action);
    return action;
}

QAction *MainWindow::addToolBarAction(QWidget *target, Command id)
{
    QAction *action = addCommand(target, id, CommandCopy::ToolBar);
    action->setIcon(QIcon(QLatin1String(commandEntry(id).image)));
    return action;
}

void MainWindow::addMenuItems(QMenu *menu, MenuItems list, CommandCopy copy)
{
    for (size_t i = 0; i < list.second; ++i) {
        const MenuItem &item = list.first[i];
        if (item.kind == MenuItem::Separator) {
            menu->addSeparator();
        } else if (item.kind == MenuItem::Run) {
            addCommand(menu, item.command, copy);
        } else {
            const auto which = RecentMenu(item.recent + int(copy));
            QMenu *submenu = menu->addMenu(translated(recentSubmenus[which].text));
            recentMenus[which] = submenu;
            recentEntries[which].clear();
            connect(submenu, &QMenu::aboutToShow, this, recentSubmenus[which].opened);
        }
    }
}

QMenu *MainWindow::addMenu(const QString &title, MenuItems list, bool indicator)
{
    QMenu *menu = ui->menuBar->addMenu(title);
    if (indicator)
        menu->setStyleSheet(QLatin1String(indicatorStyle));
    addMenuItems(menu, list, CommandCopy::MenuBar);
    return menu;
}

raise2 *MainWindow::addSplitButton(const char *image, const QString &mainToolTip, const QString &dropDownToolTip,
                                   Command id, bool queued, MenuItems list)
{
    auto *button = new raise2(this, ui->toolBar, QIcon(QLatin1String(image)), mainToolTip, dropDownToolTip,
                              [this, id, queued] { runCommand(id, queued); });
    addMenuItems(button->menu(), list, CommandCopy::ToolBar);
    return button;
}

void MainWindow::buildMenuBar()
{
    QMenuBar *bar = ui->menuBar;
    bar->setNativeMenuBar(false);
    if (!UseModernStyle)
        bar->setStyle(menuBarStyle);

    menus.file = bar->addMenu(tr("&File"));
    menus.file->setToolTipsVisible(true);
    menus.file->setStyleSheet(QLatin1String(indicatorStyle));
    addMenuItems(menus.file, items(fileItems), CommandCopy::MenuBar);
    actionsOf(Command::Exit).constFirst()->setToolTip(translated(settingsSavedTip));
    for (Command id : {Command::Settings, Command::TableDesigner, Command::Font})
        addCommand(bar, id, CommandCopy::MenuBar);
    menus.style = addMenu(tr("St&yle"), items(styleItems), false);
    menus.query = addMenu(tr("&Query"), items(queryItems), false);
    menus.query->setToolTipsVisible(true);
    menus.sort = addMenu(tr("&Sort"), items(sortItems), true);
    for (Command id : {Command::Index, Command::Volumes})
        addCommand(bar, id, CommandCopy::MenuBar);
    menus.helpSeparator = bar->addSeparator();
    menus.helpSeparator->setVisible(HelpMenuRight);
    menus.help = addMenu(tr("&Help"), items(helpItems), true);
}

void MainWindow::buildToolBar()
{
    QToolBar *bar = ui->toolBar;
    bar->setStyleSheet(toolBarStyleSheet);
    bar->setMovable(false);

    menus.fileButton = addSplitButton(":/Images/fileopen.png", tr("Open database"),
                                      tr("Open/close/save/export database, exit"), Command::Open, true,
                                      items(fileItems));
    QMenu *file = menus.fileButton->menu();
    file->setStyleSheet(QLatin1String(indicatorStyle));
    file->setToolTip(translated(settingsSavedTip));

    for (Command id : {Command::Settings, Command::TableDesigner, Command::Font})
        addToolBarAction(bar, id);
    menus.coloursButton =
        addSplitButton(":/Images/rowcolors.png", tr("Toggle use of alternate row colors"), tr("Colors and skins"),
                       Command::AltColors, false, items(styleItems));
    menus.queryButton = addSplitButton(":/Images/searchfind.png", tr("Simple database query"), tr("Query database"),
                                       Command::SimpleQuery, false, items(queryItems));
    menus.queryButton->menu()->setToolTipsVisible(true);
    menus.sortButton = addSplitButton(":/Images/mysort.png", tr("Simple sort options"), tr("Sort database"),
                                      Command::SimpleSorts, false, items(sortItems));
    menus.sortButton->menu()->setStyleSheet(QLatin1String(indicatorStyle));
    for (Command id : {Command::Index, Command::Volumes})
        addToolBarAction(bar, id);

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

    const auto addSpacer = [bar, this] {
        auto *spacer = new QAction(QIcon(QStringLiteral(":/Images/blank.png")), QString(), this);
        spacer->setEnabled(false);
        bar->addAction(spacer);
    };
    addSpacer();
    menus.rowHeight = new QSpinBox(this);
    menus.rowHeight->setRange(5, 99);
    menus.rowHeight->setValue(File_row_height);
    menus.rowHeight->setPrefix(tr("Row height: "));
    menus.rowHeight->setToolTip(tr("<html><head/><body><p>Row height (you can also drag at the left margin to "
                                   "adjust height of individual rows)</p></body></html>"));
    auto *rowHeightAction = new QWidgetAction(this);
    rowHeightAction->setDefaultWidget(menus.rowHeight);
    bar->addAction(rowHeightAction);
    connect(menus.rowHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MainWindow::slot_rowHeightSpinboxChanged);
    addSpacer();
    addToolBarAction(bar, Command::Exit)
        ->setText(tr("<html><head/><body><p>Save any settings changes that were made from top-level menus, then "
                     "exit.</p></body></html>"));
}

void MainWindow::updateActionStates()
{
    const bool hasRecords = catalogue.fileRecordCount > 0;
    menus.query->menuAction()->setEnabled(hasRecords);
    menus.sort->menuAction()->setEnabled(hasRecords);
    menus.queryButton->setEnabled(hasRecords);
    menus.sortButton->setEnabled(hasRecords);
    for (size_t i = 0; i < size_t(Command::Count); ++i) {
        const auto id = Command(i);
        const bool enabled = hasRecords || !commandEntry(id).needsCatalogue;
        for (QAction *action : commandActions[i])
            action->setEnabled(enabled);
    }
    for (QAction *hide : actionsOf(Command::HideVolSubdir))
        hide->setChecked(settings.hidePlaceholders.isOn());
}

void MainWindow::rebuildRecentMenus()
{
    for (int which = 0; which < RecentMenuCount; ++which) {
        const bool files = which == FilesMenu || which == FilesToolBar;
        const RecentList &list = files ? recentFiles : recentDirs;
        const int count = files ? NrecentFiles : NrecentDirs;
        QList<PinMenuItem *> &entries = recentEntries[which];
        QMenu *top = which % 2 == 0 ? menus.file : menus.fileButton->menu();
        // What a click on an entry's text runs; its pin keeps the entry in its list.
        const auto textClick = files                   ? &MainWindow::slot_openRecentFileClicked
                               : which < SaveDirMenu ? &MainWindow::slot_openRecentDirClicked
                                                     : &MainWindow::slot_saveRecentDirClicked;
        const auto pinClick = files ? &MainWindow::slot_pinRecentFileClicked : &MainWindow::slot_pinRecentDirClicked;
        for (int i = entries.size(); i < count; ++i) {
            auto *entry = new PinMenuItem(top, i, false, QString());
            recentMenus[which]->addAction(entry);
            connect(entry, &PinMenuItem::signal_textClicked, this, textClick);
            connect(entry, &PinMenuItem::signal_pinClicked, this, pinClick);
            entries.append(entry);
        }
        for (int i = 0; i < entries.size(); ++i) {
            PinMenuItem *entry = entries[i];
            const QString text = i < count ? QDir::toNativeSeparators(list.at(i)) : QString();
            entry->setText(text);
            entry->setVisible(!text.isEmpty());
            entry->setPinned(list.isPinned(i));
        }
    }
}

// Stored at once: a window closed by its frame must not lose what was opened or saved.
void MainWindow::recentListsChanged()
{
    rebuildRecentMenus();
    storeRecentLists(recentFiles, recentDirs);
}

void MainWindow::slot_pinRecentFileClicked(int index)
{
    recentFiles.togglePin(index);
    recentListsChanged();
}

void MainWindow::slot_pinRecentDirClicked(int index)
{
    recentDirs.togglePin(index);
    recentListsChanged();
}

// Rows 1 onward get the normal look; row 0 takes the keyboard focus and with it the hovered look.
void MainWindow::prepareRecentMenu(RecentMenu which)
{
    const QList<PinMenuItem *> &entries = recentEntries[which];
    if (entries.isEmpty())
        return;
    const bool files = which == FilesMenu || which == FilesToolBar;
    const int count = std::min<int>(files ? NrecentFiles : NrecentDirs, entries.size());
    for (int i = 1; i < count; ++i)
        entries[i]->slot_unhovered();
    entries[0]->container()->setFocus();
}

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

void MainWindow::slot_pushButtonVersioncheckClicked()
{
    versionCheck->start();
}
