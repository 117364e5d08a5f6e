#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A most-recently-used list whose entries can be pinned. Pinned entries always
// come before unpinned ones; a path occurs at most once. Paths are compared
// exactly: on Linux two names that differ in case are two files.
class RecentList
{
public:
    explicit RecentList(int maximum);

    void add(const QString &path);
    bool moveToFront(const QString &path);
    void load(const QString &path, bool pinned);
    bool isPinned(int index) const;
    QString at(int index) const;
    void togglePin(int index);
    void pinnedFirst();
    void setMaximum(int maximum);

    int size() const { return int(paths.size()); }
    int maximum() const { return maximumEntries; }

private:
    int firstUnpinned() const;
    void insert(int place, const QString &path, bool pinned);
    void trimToMaximum();

    QStringList paths;
    std::vector<char> pins;
    int maximumEntries;
};


// The stored form of both lists, in the Recent group.
void loadRecentLists(RecentList &files, RecentList &dirs);
void storeRecentLists(const RecentList &files, const RecentList &dirs);
