/*
 * Holds the recent file and folder lists and keeps six submenus showing them: the two file
 * submenus read one list, the four folder submenus the other. addSubmenu must be called for every
 * submenu before rebuild fills it, since rebuild uses its menu pointers unchecked. Each list
 * change, from remember, trimToOptions or a pin click, goes through listsChanged, which rebuilds
 * all rows and writes both lists to the settings.
 */
#include "app/recentMenus.h"

#include "widgets/guiOptions.h"
#include "widgets/pinMenuItem.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

bool listsFiles(RecentMenus::Which which)
{
    return which == RecentMenus::FilesMenu || which == RecentMenus::FilesToolBar;
}

} // namespace

RecentMenus::RecentMenus(QObject *parent)
    : QObject(parent)
{
    loadRecentLists(recentFiles, recentDirs);
}

void RecentMenus::addSubmenu(QMenu *menu, Which which)
{
    // Indexed by Which, so the order must match the enum; QT_TR_NOOP only marks the texts, and tr
    // translates them when the submenu is added.
    static const char *const titles[Count] = {
        QT_TR_NOOP("    open a &recently used database"),     QT_TR_NOOP("    open a recently used database"),
        QT_TR_NOOP("    open &from recently used directory"), QT_TR_NOOP("    open from recently used directory"),
        QT_TR_NOOP("    save &to recently used directory"),   QT_TR_NOOP("    save to recently used directory"),
    };
    submenus[which] = menu->addMenu(tr(titles[which]));
    topMenus[which] = menu;
    // Rows of an earlier submenu are forgotten; rebuild makes new ones for the new submenu.
    entries[which].clear();
    connect(submenus[which], &QMenu::aboutToShow, this, [this, which] { prepare(which); });
}

void RecentMenus::rebuild()
{
    for (int menu = 0; menu < Count; ++menu) {
        const auto which = Which(menu);
        const bool files = listsFiles(which);
        const RecentList &list = files ? recentFiles : recentDirs;
        const int count = files ? NrecentFiles : NrecentDirs;
        QList<PinMenuItem *> &rows = entries[which];
        // Rows are only ever added, up to the option's count, never removed, and each row keeps
        // its index for good.
        for (int i = rows.size(); i < count; ++i) {
            auto *entry = new PinMenuItem(topMenus[which], i, false, QString());
            submenus[which]->addAction(entry);
            connect(entry, &PinMenuItem::signal_textClicked, this,
                    [this, which](int index) { textClicked(which, index); });
            // The pin toggles the entry at this row index in the shared list; listsChanged then
            // rebuilds every menu and stores both lists.
            connect(entry, &PinMenuItem::signal_pinClicked, this, [this, files](int index) {
                (files ? recentFiles : recentDirs).togglePin(index);
                listsChanged();
            });
            rows.append(entry);
        }
        for (int i = 0; i < rows.size(); ++i) {
            PinMenuItem *entry = rows[i];
            // Rows past the count, or past the list's end where at returns an empty string, get
            // empty text and are hidden.
            const QString text = i < count ? QDir::toNativeSeparators(list.at(i)) : QString();
            entry->setText(text);
            entry->setVisible(!text.isEmpty());
            entry->setPinned(list.isPinned(i));
        }
    }
}

void RecentMenus::textClicked(Which which, int index)
{
    if (listsFiles(which))
        emit signal_openFile(recentFiles.at(index));
    else if (which == OpenDirMenu || which == OpenDirToolBar)
        emit signal_openFromDirectory(recentDirs.at(index));
    else
        emit signal_saveToDirectory(recentDirs.at(index));
}

void RecentMenus::remember(const QString &file)
{
    // Separators are turned forward first so that QFileInfo reads the path; absolutePath is the
    // folder that holds the file.
    const QFileInfo remembered(QDir::fromNativeSeparators(file));
    recentFiles.add(remembered.absoluteFilePath());
    recentDirs.add(remembered.absolutePath());
    listsChanged();
}

void RecentMenus::trimToOptions()
{
    recentFiles.setMaximum(NrecentFiles);
    recentDirs.setMaximum(NrecentDirs);
    listsChanged();
}

void RecentMenus::store() const
{
    storeRecentLists(recentFiles, recentDirs);
}

// Stored at once: a window closed by its frame must not lose what was opened or saved.
void RecentMenus::listsChanged()
{
    rebuild();
    store();
}

// Rows 1 onward get the normal look; row 0 takes the keyboard focus and with it the hovered look.
void RecentMenus::prepare(Which which)
{
    const QList<PinMenuItem *> &rows = entries[which];
    if (rows.isEmpty())
        return;
    // Rows past the option's count can remain from a larger earlier setting; they are left as they
    // are.
    const int count = std::min<int>(listsFiles(which) ? NrecentFiles : NrecentDirs, rows.size());
    for (int i = 1; i < count; ++i)
        rows[i]->slot_unhovered();
    rows[0]->container()->setFocus();
}
