#pragma once

#include <QStringList>

// Index-time filter switches and lists, loaded at start-up and used for every
// disk while it is indexed.
extern bool IndexTimeFileExclude;
extern bool IndexTimeFileInclude;
extern bool IndexTimeDirExclude;
extern bool IndexTimeDirInclude;
extern QStringList ExcludeFileList;
extern QStringList IncludeFileList;
extern QStringList ExcludeDirList;
extern QStringList IncludeDirList;

// Reads the switches and lists from their settings group; each list comes back
// sorted and without duplicates.
void loadIndexTimeFilterSettings();
