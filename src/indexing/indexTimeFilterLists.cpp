#include "indexing/indexTimeFilterLists.h"

#include <QSettings>

bool IndexTimeFileExclude = false;
bool IndexTimeFileInclude = false;
bool IndexTimeDirExclude = false;
bool IndexTimeDirInclude = false;
QStringList ExcludeFileList;
QStringList IncludeFileList;
QStringList ExcludeDirList;
QStringList IncludeDirList;

namespace {

// Settings hold at most this many entries of a list.
constexpr int entryLimit = 10000;

QString countKey(const QString &name)
{
    return name + QStringLiteral("Count");
}

QString entryKey(const QString &name, int index)
{
    return name + QStringLiteral("[%1]").arg(index);
}

// A stored count can be anything; the entries themselves end the list.
void readList(QSettings &settings, QStringList &list, const QString &name)
{
    const int count = settings.value(countKey(name), 0).toInt();
    list.clear();
    for (int i = 0; i < count; ++i) {
        const QString key = entryKey(name, i);
        if (!settings.contains(key))
            break;
        const QString entry = settings.value(key).toString();
        if (!entry.isEmpty())
            list.append(entry);
    }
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

void readIndexTimeFilterSettings(QSettings &settings)
{
    IndexTimeFileExclude = settings.value(QStringLiteral("IndexTimeFileExclude"), false).toBool();
    IndexTimeFileInclude = settings.value(QStringLiteral("IndexTimeFileInclude"), false).toBool();
    readList(settings, ExcludeFileList, excludeFiles);
    readList(settings, IncludeFileList, includeFiles);
    IndexTimeDirExclude = settings.value(QStringLiteral("IndexTimeDirExclude"), false).toBool();
    IndexTimeDirInclude = settings.value(QStringLiteral("IndexTimeDirInclude"), false).toBool();
    readList(settings, ExcludeDirList, excludeDirs);
    readList(settings, IncludeDirList, includeDirs);
}

void writeIndexTimeFilterSettings(QSettings &settings)
{
    settings.setValue(QStringLiteral("IndexTimeFileExclude"), IndexTimeFileExclude);
    settings.setValue(QStringLiteral("IndexTimeFileInclude"), IndexTimeFileInclude);
    settings.setValue(QStringLiteral("IndexTimeDirExclude"), IndexTimeDirExclude);
    settings.setValue(QStringLiteral("IndexTimeDirInclude"), IndexTimeDirInclude);
    writeList(settings, ExcludeFileList, excludeFiles);
    writeList(settings, IncludeFileList, includeFiles);
    removeStaleEntries(settings, ExcludeFileList, excludeFiles);
    removeStaleEntries(settings, IncludeFileList, includeFiles);
    writeList(settings, ExcludeDirList, excludeDirs);
    writeList(settings, IncludeDirList, includeDirs);
    removeStaleEntries(settings, ExcludeDirList, excludeDirs);
    removeStaleEntries(settings, IncludeDirList, includeDirs);
}
