#pragma once

#include "app/mainWindow.h"
#include "app/recentList.h"
#include "widgets/pinMenuItem.h"

#include <QStringList>

// A recent list's paths, pinned ones marked with a leading "*".
inline QStringList entries(const RecentList &list)
{
    QStringList paths;
    for (int i = 0; i < list.size(); ++i)
        paths.append(list.isPinned(i) ? QLatin1Char('*') + list.at(i) : list.at(i));
    return paths;
}

// A click on the text of a recent submenu's row, with the menus showing the lists as they are.
inline void clickRecentRow(const MainWindow &window, RecentMenus::Which which, int row)
{
    window.recentMenus().rebuild();
    QMetaObject::invokeMethod(window.recentMenus().rows(which).at(row), "slot_textClicked");
}

// The texts of the visible rows of one recent submenu, pinned ones marked likewise.
inline QStringList shownRows(const MainWindow &window, RecentMenus::Which which)
{
    QStringList rows;
    for (const PinMenuItem *entry : window.recentMenus().rows(which))
        if (entry->isVisible())
            rows.append(entry->isPinned() ? QLatin1Char('*') + entry->text() : entry->text());
    return rows;
}
