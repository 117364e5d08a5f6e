#pragma once

#include "app/recentList.h"

#include <QList>
#include <QObject>

class PinMenuItem;
class QMenu;

// The recent catalogues and folders, kept stored, and the six submenus that
// list them: files, open-from-directory and save-to-directory, each on the
// menu bar and in the tool bar's File menu. A click on an entry's text asks
// for its file or folder; its pin keeps the entry in its list.
class RecentMenus : public QObject
{
    Q_OBJECT

public:
    enum Which { FilesMenu, FilesToolBar, OpenDirMenu, OpenDirToolBar, SaveDirMenu, SaveDirToolBar, Count };

    // The lists as they were stored.
    explicit RecentMenus(QObject *parent);

    // Adds the submenu `which` to `menu`; its rows come with the next rebuild.
    void addSubmenu(QMenu *menu, Which which);
    // The rows show the lists as they are, as many as the options allow.
    void rebuild();
    // A catalogue opened or saved as `file`: it leads the recent files, the
    // folder that holds it the recent folders (a dialog's own folder may be
    // another when a whole path was typed).
    void remember(const QString &file);
    // The lists cut to the lengths the options now allow.
    void trimToOptions();
    void store() const;

    RecentList &files() { return recentFiles; }
    RecentList &directories() { return recentDirs; }
    const QList<PinMenuItem *> &rows(Which which) const { return entries[which]; }

signals:
    void signal_openFile(const QString &path);
    void signal_openFromDirectory(const QString &directory);
    void signal_saveToDirectory(const QString &directory);

private:
    // After any change of a list: the menus show it and the settings keep it.
    void listsChanged();
    void prepare(Which which);
    void textClicked(Which which, int index);

    RecentList recentFiles{10};
    RecentList recentDirs{10};
    QMenu *submenus[Count] = {};
    QMenu *topMenus[Count] = {};
    QList<PinMenuItem *> entries[Count];
};
