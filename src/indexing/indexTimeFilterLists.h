#pragma once

#include <QStringList>

class QSettings;

// Index-time filter switches and lists, loaded at start-up and used for every
// disk while it is indexed. Directory entries are kept in "/" form.
extern bool IndexTimeFileExclude;
extern bool IndexTimeFileInclude;
extern bool IndexTimeDirExclude;
extern bool IndexTimeDirInclude;
extern QStringList ExcludeFileList;
extern QStringList IncludeFileList;
extern QStringList ExcludeDirList;
extern QStringList IncludeDirList;

// Reads the switches and lists from `settings`, opened on their group; each
// list comes back sorted and without duplicates.
void readIndexTimeFilterSettings(QSettings &settings);
// Writes them to `settings`, opened on their group, removing entries left
// over from longer lists.
void writeIndexTimeFilterSettings(QSettings &settings);
