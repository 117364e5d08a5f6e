#include "indexing/indexTimeFilters.h"

#include "widgets/settingsStore.h"

bool IndexTimeFileExclude = false;
bool IndexTimeFileInclude = false;
bool IndexTimeDirExclude = false;
bool IndexTimeDirInclude = false;
QStringList ExcludeFileList;
QStringList IncludeFileList;
QStringList ExcludeDirList;
QStringList IncludeDirList;

namespace {

// A stored count can be anything; the entries themselves end the list.
void loadList(ScopedSettings &settings, QStringList &list, const QString &countKey, const QString &itemKey)
{
    const int count = settings.value(countKey, 0).toInt();
    list.clear();
    for (int i = 0; i < count; ++i) {
        const QString key = itemKey.arg(i);
        if (!settings.contains(key))
            break;
        const QString entry = settings.value(key).toString();
        if (!entry.isEmpty())
            list.append(entry);
    }
    list.sort(Qt::CaseSensitive);
    list.removeDuplicates();
}

} // namespace

void loadIndexTimeFilterSettings()
{
    ScopedSettings settings(SettingsScope::IndexTimeFilters);
    IndexTimeFileExclude = settings.value(QStringLiteral("IndexTimeFileExclude"), false).toBool();
    IndexTimeFileInclude = settings.value(QStringLiteral("IndexTimeFileInclude"), false).toBool();
    loadList(settings, ExcludeFileList, QStringLiteral("ExcludeFileListCount"), QStringLiteral("ExcludeFileList[%1]"));
    loadList(settings, IncludeFileList, QStringLiteral("IncludeFileListCount"), QStringLiteral("IncludeFileList[%1]"));
    IndexTimeDirExclude = settings.value(QStringLiteral("IndexTimeDirExclude"), false).toBool();
    IndexTimeDirInclude = settings.value(QStringLiteral("IndexTimeDirInclude"), false).toBool();
    loadList(settings, ExcludeDirList, QStringLiteral("ExcludeDirListCount"), QStringLiteral("ExcludeDirList[%1]"));
    loadList(settings, IncludeDirList, QStringLiteral("IncludeDirListCount"), QStringLiteral("IncludeDirList[%1]"));
}
