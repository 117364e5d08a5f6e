// The main window's menu bar and tool bar.

#include "app/mainWindow.h"

#include "ui_mainWindow.h"

#include "app/appSettings.h"
#include "app/appearanceCommands.h"
#include "app/catalogueTableView.h"
#include "app/commands.h"
#include "catalog/store/catalogStore.h"
#include "widgets/appearanceOptions.h"
#include "widgets/guiOptions.h"
#include "widgets/raise2.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QWidgetAction>


// An entry of a drop-down menu: a command, a pair of recent submenus (the
// menu bar's or the tool bar's of the pair), or a separator.
struct MenuItem
{
    // command is read only for Run items and recent only for Recent items. For Recent, recent
    // names the menu bar's copy of the pair.
    enum Kind { Run, Recent, Separator } kind;
    Command command;
    RecentMenus::Which recent;
};

namespace {

// Makes the check indicator 1px wide. It is applied to the File, Sort and Help drop-downs of the
// menu bar and to the tool bar's File and Sort buttons.
const char indicatorStyle[] = "QMenu::indicator {width: 1px;}";
// On the menu bar's Exit entry and on the tool bar's whole File menu.
const char settingsSavedTip[] = QT_TRANSLATE_NOOP("MainWindow", "<html><head/><body><p>Any settings changes made "
                                                                 "from top-level menus will be saved.</p></body></html>");

constexpr MenuItem run(Command command)
{
    return {MenuItem::Run, command, RecentMenus::FilesMenu};
}

constexpr MenuItem recentPair(RecentMenus::Which menuBarCopy)
{
    return {MenuItem::Recent, Command::Count, menuBarCopy};
}

constexpr MenuItem separator{MenuItem::Separator, Command::Count, RecentMenus::FilesMenu};

// Each drop-down's entries, shared by the menu bar's menu and the tool bar's split button.
const MenuItem fileItems[] = {run(Command::Open),
                              recentPair(RecentMenus::FilesMenu),
                              recentPair(RecentMenus::OpenDirMenu),
                              run(Command::Close),
                              run(Command::Save),
                              recentPair(RecentMenus::SaveDirMenu),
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

// N is deduced from the array, which keeps the count in step with the list.
template <size_t N>
constexpr std::pair<const MenuItem *, size_t> items(const MenuItem (&list)[N])
{
    return {list, N};
}

QString translated(const char *text)
{
    // Uses the "MainWindow" context, matching the QT_TRANSLATE_NOOP marks.
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// Runs the command now or, queued, once control is back in the event loop
// (after its menu has closed).
void MainWindow::runCommand(Command id, bool queued)
{
    // The entry's listed runs are carried out first, with the same queuing, and then its own
    // handler. An entry without a handler only runs its list.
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
    // Holds every QAction made for the command, meaning the menu bar copy and the tool bar copy,
    // so an enable or check change made through it reaches all copies.
    return commandActions[size_t(id)];
}

bool MainWindow::isCommandChecked(Command id) const
{
    // Only these four commands have a checked state. Every other command reports unchecked.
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

void MainWindow::showSwitches()
{
    // Refreshes the three style switches. HideVolSubdir is refreshed in updateActionStates and by
    // its option follower.
    for (Command id : {Command::AltColors, Command::DefaultSkin, Command::WindowsSkin}) {
        for (QAction *action : actionsOf(id))
            action->setChecked(isCommandChecked(id));
    }
}

// One copy of a command; the copy's text, queuing and image follow the table.
QAction *MainWindow::addCommand(QWidget *target, Command id, CommandCopy copy)
{
    const CommandEntry &entry = commandEntry(id);
    const bool onToolBar = copy == CommandCopy::ToolBar;
    // A tool bar copy takes the entry's tool bar text. A tooltip without the translate flag is
    // used as written.
    auto *action = new QAction(translated(onToolBar ? entry.toolBarText : entry.menuText), this);
    if (entry.toolTip)
        action->setToolTip(entry.toolTipTranslated ? translated(entry.toolTip) : QLatin1String(entry.toolTip));
    if (entry.statusTip)
        action->setStatusTip(translated(entry.statusTip));
    if (entry.checkable) {
        action->setCheckable(true);
        action->setChecked(isCommandChecked(id));
    }
    // Always-queued commands are always deferred. OnToolBar commands are deferred only when the
    // copy sits on the tool bar.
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
            // int(copy) is added to the menu bar's RecentMenus::Which to reach this target's
            // submenu. This ties the order of that enum to CommandCopy's values.
            recent->addSubmenu(menu, RecentMenus::Which(item.recent + int(copy)));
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

// The button's main part runs `id` with the given queuing. Its drop-down gets tool bar copies of
// the listed entries.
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
    // A non-native bar stays inside the window on every platform, so the styling and the separator
    // below apply.
    bar->setNativeMenuBar(false);
    if (!UseModernStyle)
        appearanceCommands->styleMenuBar();

    menuParts.file = bar->addMenu(tr("&File"));
    menuParts.file->setToolTipsVisible(true);
    menuParts.file->setStyleSheet(QLatin1String(indicatorStyle));
    addMenuItems(menuParts.file, items(fileItems), CommandCopy::MenuBar);
    // constFirst is the menu bar's Exit only because the menu bar is built before the tool bar
    // appends its own copies.
    actionsOf(Command::Exit).constFirst()->setToolTip(translated(settingsSavedTip));
    // These commands sit directly on the bar as top-level entries, without a drop-down.
    for (Command id : {Command::Settings, Command::TableDesigner, Command::Font})
        addCommand(bar, id, CommandCopy::MenuBar);
    menuParts.style = addMenu(tr("St&yle"), items(styleItems), false);
    menuParts.query = addMenu(tr("&Query"), items(queryItems), false);
    menuParts.query->setToolTipsVisible(true);
    menuParts.sort = addMenu(tr("&Sort"), items(sortItems), true);
    for (Command id : {Command::Index, Command::Volumes})
        addCommand(bar, id, CommandCopy::MenuBar);
    menuParts.helpSeparator = bar->addSeparator();
    // Visibility is kept in step with HelpMenuRight by its option follower.
    menuParts.helpSeparator->setVisible(HelpMenuRight);
    menuParts.help = addMenu(tr("&Help"), items(helpItems), true);
}

void MainWindow::buildToolBar()
{
    QToolBar *bar = ui->toolBar;
    bar->setStyleSheet(toolBarStyleSheet);
    bar->setMovable(false);

    // Opening from the main part is queued, so the file dialog starts only after the button's
    // click has finished.
    menuParts.fileButton = addSplitButton(":/Images/fileopen.png", tr("Open database"),
                                      tr("Open/close/save/export database, exit"), Command::Open, true,
                                      items(fileItems));
    QMenu *file = menuParts.fileButton->menu();
    file->setStyleSheet(QLatin1String(indicatorStyle));
    file->setToolTip(translated(settingsSavedTip));

    for (Command id : {Command::Settings, Command::TableDesigner, Command::Font})
        addToolBarAction(bar, id);
    menuParts.coloursButton =
        addSplitButton(":/Images/rowcolors.png", tr("Toggle use of alternate row colors"), tr("Colors and skins"),
                       Command::AltColors, false, items(styleItems));
    menuParts.queryButton = addSplitButton(":/Images/searchfind.png", tr("Simple database query"), tr("Query database"),
                                       Command::SimpleQuery, false, items(queryItems));
    menuParts.queryButton->menu()->setToolTipsVisible(true);
    menuParts.sortButton = addSplitButton(":/Images/mysort.png", tr("Simple sort options"), tr("Sort database"),
                                      Command::SimpleSorts, false, items(sortItems));
    menuParts.sortButton->menu()->setStyleSheet(QLatin1String(indicatorStyle));
    for (Command id : {Command::Index, Command::Volumes})
        addToolBarAction(bar, id);

    // These navigation actions belong to the table. Only their icons and their place on the bar
    // are set here.
    const struct
    {
        QAction *action;
        const char *icon;
    } navigationIcons[] = {{table->navigation().first, ":/Images/go-first.png"},
                           {table->navigation().previous, ":/Images/go-previous-24.png"},
                           {table->navigation().next, ":/Images/go-next-24.png"},
                           {table->navigation().last, ":/Images/go-last.png"},
                           {table->navigation().fitWidth, ":/Images/fitwidth.png"}};
    for (const auto &entry : navigationIcons) {
        entry.action->setIcon(QIcon(QLatin1String(entry.icon)));
        bar->addAction(entry.action);
    }

    // Spacers are disabled actions with a blank icon, so they take up room but never respond.
    const auto addSpacer = [bar, this] {
        auto *spacer = new QAction(QIcon(QStringLiteral(":/Images/blank.png")), QString(), this);
        spacer->setEnabled(false);
        bar->addAction(spacer);
    };
    addSpacer();
    auto *rowHeightAction = new QWidgetAction(this);
    rowHeightAction->setDefaultWidget(table->createRowHeightBox(this));
    bar->addAction(rowHeightAction);
    addSpacer();
    // This replaces the tool bar copy's own text with the longer explanation.
    addToolBarAction(bar, Command::Exit)
        ->setText(tr("<html><head/><body><p>Save any settings changes that were made from top-level menus, then "
                     "exit.</p></body></html>"));
}

// Called after each page or empty state is shown. With no file records, the Query and Sort menus
// and buttons are disabled as a whole, as is every command marked needsCatalogue.
void MainWindow::updateActionStates()
{
    const bool hasRecords = catalogueDocument.catalogue().fileRecordCount > 0;
    menuParts.query->menuAction()->setEnabled(hasRecords);
    menuParts.sort->menuAction()->setEnabled(hasRecords);
    menuParts.queryButton->setEnabled(hasRecords);
    menuParts.sortButton->setEnabled(hasRecords);
    for (size_t i = 0; i < size_t(Command::Count); ++i) {
        const auto id = Command(i);
        const bool enabled = hasRecords || !commandEntry(id).needsCatalogue;
        for (QAction *action : commandActions[i])
            action->setEnabled(enabled);
    }
    for (QAction *hide : actionsOf(Command::HideVolSubdir))
        hide->setChecked(settings.hidePlaceholders.isOn());
}
