#pragma once

#include <QStringList>

class QSettings;

// The index-time filter switches and lists. Directory entries are kept in "/"
// form.
struct IndexTimeFilterLists
{
    bool fileExclude = false;
    bool fileInclude = false;
    bool dirExclude = false;
    bool dirInclude = false;
    QStringList excludeFiles;
    QStringList includeFiles;
    QStringList excludeDirs;
    QStringList includeDirs;

    // Whether a switched-on exclude list has anything in it.
    bool canExclude() const;
};

// Reads the switches and lists from `settings`, opened on their group; each
// list comes back sorted and without duplicates.
IndexTimeFilterLists readIndexTimeFilterSettings(QSettings &settings);
// Writes them to `settings`, opened on their group, removing entries left
// over from longer lists.
void writeIndexTimeFilterSettings(QSettings &settings, const IndexTimeFilterLists &filters);
