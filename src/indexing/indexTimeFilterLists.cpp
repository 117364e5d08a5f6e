/*
 * Stores the four index-time filter lists and their switches in QSettings. Each list is written as
 * a count key plus indexed entry keys, for example "ExcludeFileListCount" and
 * "ExcludeFileList[0]". Reading trusts the entries themselves over the count. Writing stores the
 * new count and entries, then deletes the keys left over when a list has shrunk. The caller opens
 * the settings on the group these keys live in.
 */
#include "indexing/indexTimeFilterLists.h"

#include <QSettings>

namespace {

// Settings hold at most this many entries of a list.
constexpr int entryLimit = 10000;

// "IncludeDirList" becomes "IncludeDirListCount".
QString countKey(const QString &name)
{
    return name + QStringLiteral("Count");
}

QString entryKey(const QString &name, int index)
{
    // With index 3, "ExcludeDirList" becomes "ExcludeDirList[3]".
    return name + QStringLiteral("[%1]").arg(index);
}

// A stored count can be anything; the entries themselves end the list.
void readList(QSettings &settings, QStringList &list, const QString &name)
{
    const int count = settings.value(countKey(name), 0).toInt();
    list.clear();
    for (int i = 0; i < count; ++i) {
        const QString key = entryKey(name, i);
        // Reading stops at the first missing index, so a count larger than the stored entries does
        // no harm.
        if (!settings.contains(key))
            break;
        const QString entry = settings.value(key).toString();
        // Empty entries are dropped, so an empty line in a box never becomes a pattern.
        if (!entry.isEmpty())
            list.append(entry);
    }
    // Duplicates are removed only after a case-sensitive sort, so entries that differ only in case
    // are both kept.
    list.sort(Qt::CaseSensitive);
    list.removeDuplicates();
}

void writeList(QSettings &settings, const QStringList &list, const QString &name)
{
    // A box holding one empty line is no list at all.
    const int count = list.size() == 1 && list[0].isEmpty() ? 0 : list.size();
    settings.setValue(countKey(name), count);
    for (int i = 0; i < count; ++i)
        settings.setValue(entryKey(name, i), list[i]);
}

void removeStaleEntries(QSettings &settings, const QStringList &list, const QString &name)
{
    // Starts at the first index past the new list and removes keys until one is missing or 10000
    // is reached. For example, when a list shrinks from 5 entries to 2, keys [2], [3] and [4] go
    // and the loop stops at [5].
    for (int i = list.size() == 1 && list[0].isEmpty() ? 0 : list.size(); i < entryLimit; ++i) {
        const QString key = entryKey(name, i);
        if (!settings.contains(key))
            break;
        settings.remove(key);
    }
}

const QString excludeFiles = QStringLiteral("ExcludeFileList");
const QString includeFiles = QStringLiteral("IncludeFileList");
const QString excludeDirs = QStringLiteral("ExcludeDirList");
const QString includeDirs = QStringLiteral("IncludeDirList");

} // namespace

bool IndexTimeFilterLists::canExclude() const
{
    // Inside this member, excludeFiles and excludeDirs name the struct's own lists rather than the
    // key names above, because class members are found first.
    return (fileExclude && !excludeFiles.isEmpty()) || (dirExclude && !excludeDirs.isEmpty());
}

IndexTimeFilterLists readIndexTimeFilterSettings(QSettings &settings)
{
    IndexTimeFilterLists filters;
    // A switch missing from the settings reads as off.
    filters.fileExclude = settings.value(QStringLiteral("IndexTimeFileExclude"), false).toBool();
    filters.fileInclude = settings.value(QStringLiteral("IndexTimeFileInclude"), false).toBool();
    readList(settings, filters.excludeFiles, excludeFiles);
    readList(settings, filters.includeFiles, includeFiles);
    filters.dirExclude = settings.value(QStringLiteral("IndexTimeDirExclude"), false).toBool();
    filters.dirInclude = settings.value(QStringLiteral("IndexTimeDirInclude"), false).toBool();
    readList(settings, filters.excludeDirs, excludeDirs);
    readList(settings, filters.includeDirs, includeDirs);
    return filters;
}

void writeIndexTimeFilterSettings(QSettings &settings, const IndexTimeFilterLists &filters)
{
    settings.setValue(QStringLiteral("IndexTimeFileExclude"), filters.fileExclude);
    settings.setValue(QStringLiteral("IndexTimeFileInclude"), filters.fileInclude);
    settings.setValue(QStringLiteral("IndexTimeDirExclude"), filters.dirExclude);
    settings.setValue(QStringLiteral("IndexTimeDirInclude"), filters.dirInclude);
    writeList(settings, filters.excludeFiles, excludeFiles);
    writeList(settings, filters.includeFiles, includeFiles);
    removeStaleEntries(settings, filters.excludeFiles, excludeFiles);
    removeStaleEntries(settings, filters.includeFiles, includeFiles);
    writeList(settings, filters.excludeDirs, excludeDirs);
    writeList(settings, filters.includeDirs, includeDirs);
    removeStaleEntries(settings, filters.excludeDirs, excludeDirs);
    removeStaleEntries(settings, filters.includeDirs, includeDirs);
}
