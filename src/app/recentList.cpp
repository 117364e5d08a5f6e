/*
 * Keeps paths in most-recently-used order, with a parallel vector of pin flags holding one char
 * per path at the same index. add and moveToFront put a path at the head of its block, and load
 * appends entries in the order they are read. togglePin flips a flag and then calls pinnedFirst to
 * put pinned entries back before unpinned ones. loadRecentLists and storeRecentLists map both
 * lists to indexed settings keys, files and folders under their own key names.
 */
#include "app/recentList.h"

#include "widgets/guiOptions.h"
#include "widgets/settingsStore.h"

#include <algorithm>

RecentList::RecentList(int maximum)
    : maximumEntries(maximum)
{
}

int RecentList::firstUnpinned() const
{
    // With pins ordered pinned-first, the first 0 marks the boundary; when every entry is pinned,
    // or the list is empty, the result is size().
    const auto it = std::find(pins.begin(), pins.end(), 0);
    return int(it - pins.begin());
}

void RecentList::insert(int place, const QString &path, bool pinned)
{
    paths.insert(place, path);
    // paths and pins must grow together so that the same index names the same entry.
    pins.insert(pins.begin() + place, pinned ? 1 : 0);
}

void RecentList::trimToMaximum()
{
    // A negative maximum counts as zero. Entries go from the end, so unpinned ones go first, but
    // pinned ones go too once they alone exceed the maximum.
    while (size() > std::max(maximumEntries, 0)) {
        paths.removeLast();
        pins.pop_back();
    }
}

void RecentList::add(const QString &path)
{
    if (moveToFront(path))
        return;
    // A new path goes first among the unpinned: in [A pinned, B, C], adding D gives [A, D, B, C].
    // When pinned entries already fill the maximum, the path is dropped.
    const int place = firstUnpinned();
    if (place >= maximumEntries)
        return;
    insert(place, path, false);
    trimToMaximum();
}

bool RecentList::moveToFront(const QString &path)
{
    const int found = paths.indexOf(path);
    if (found < 0)
        return false;
    const bool pinned = pins[found];
    paths.removeAt(found);
    pins.erase(pins.begin() + found);
    // A pinned path goes to the very front, an unpinned one to the front of the unpinned block:
    // moving C in [A pinned, B, C] gives [A, C, B].
    insert(pinned ? 0 : firstUnpinned(), path, pinned);
    return true;
}

void RecentList::load(const QString &path, bool pinned)
{
    if (paths.contains(path))
        return;
    // Entries arrive most recent first, so each pinned one goes after the pinned ones read before
    // it and each unpinned one goes to the end; duplicates are skipped.
    insert(pinned ? firstUnpinned() : size(), path, pinned);
    trimToMaximum();
}

bool RecentList::isPinned(int index) const
{
    // Out-of-range indexes read as unpinned, which lets storeList ask for rows past the end.
    return index >= 0 && index < size() && pins[index];
}

QString RecentList::at(int index) const
{
    // value gives an empty string for an index past the end.
    return paths.value(index);
}

void RecentList::togglePin(int index)
{
    if (index < 0 || index >= size())
        return;
    pins[index] = !pins[index];
    // Flipping a pin can leave it out of order, so the partition follows.
    pinnedFirst();
}

void RecentList::pinnedFirst()
{
    // A stable partition keeps the order within the pinned and the unpinned entries.
    std::vector<int> order(paths.size());
    for (int i = 0; i < size(); ++i)
        order[i] = i;
    std::stable_partition(order.begin(), order.end(), [this](int i) { return pins[i] != 0; });
    QStringList sortedPaths;
    std::vector<char> sortedPins;
    for (int i : order) {
        sortedPaths.append(paths[i]);
        sortedPins.push_back(pins[i]);
    }
    paths = sortedPaths;
    pins = sortedPins;
}

void RecentList::setMaximum(int maximum)
{
    maximumEntries = maximum;
    trimToMaximum();
}

namespace {

void loadList(ScopedSettings &settings, RecentList &list, int count, const QString &pathKey,
              const QString &pinKey)
{
    // The maximum is set first, so the list is already cut to the option's length before any
    // stored entry is added.
    list.setMaximum(count);
    // Without a first key the list stays as it was; reading stops at the first empty path, which
    // storeList writes for rows past the list's end.
    if (!settings.contains(pathKey.arg(0)))
        return;
    for (int i = 0; i < count; ++i) {
        const QString path = settings.value(pathKey.arg(i), QString()).toString();
        if (path.isEmpty())
            break;
        list.load(path, settings.value(pinKey.arg(i), false).toBool());
    }
}

void storeList(ScopedSettings &settings, const RecentList &list, int count, const QString &pathKey,
               const QString &pinKey)
{
    for (int i = 0; i < count; ++i) {
        settings.setValue(pathKey.arg(i), list.at(i));
        settings.setValue(pinKey.arg(i), list.isPinned(i));
    }
}

const QString filesKey = QStringLiteral("recent_files[%1]");
const QString filesPinKey = QStringLiteral("recent_files_pinned[%1]");
const QString dirsKey = QStringLiteral("recent_dirs[%1]");
const QString dirsPinKey = QStringLiteral("recent_dirs_pinned[%1]");

} // namespace

void loadRecentLists(RecentList &files, RecentList &dirs)
{
    ScopedSettings settings(SettingsScope::Recent);
    loadList(settings, files, NrecentFiles, filesKey, filesPinKey);
    loadList(settings, dirs, NrecentDirs, dirsKey, dirsPinKey);
}

void storeRecentLists(const RecentList &files, const RecentList &dirs)
{
    ScopedSettings settings(SettingsScope::Recent);
    settings.remove(QString());
    storeList(settings, files, NrecentFiles, filesKey, filesPinKey);
    storeList(settings, dirs, NrecentDirs, dirsKey, dirsPinKey);
}
