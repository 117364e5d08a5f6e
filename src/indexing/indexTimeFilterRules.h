#pragma once

#include "catalog/queries/wildcardPattern.h"
#include "indexing/indexTimeFilterLists.h"

#include <QStringList>

#include <vector>

class DirectoryWalk;

// The index-time filters of one disk: the switches and lists as they stood
// when the disk started (the filter window may change them during the walk),
// with the wildcards compiled once. Wildcards are those of the
// query engine, letter case ignored, matched against the whole name or path.
class IndexTimeFilterRules
{
public:
    // `filtering`: the indexing window's master switch over all the lists.
    IndexTimeFilterRules(bool filtering, const IndexTimeFilterLists &filters);

    // True: leave the file out. Counts skipped files and those an include
    // pattern kept.
    bool indexTimeFileFilter(const QString &name);
    // For a drive-relative directory path with leading and trailing "/":
    // 0 leaves it and everything below it out, 1 walks it without recording
    // its files (an excluded directory above an included one), 2 walks it and
    // records its files. Counts the directories an include entry kept; the
    // walk counts those left out.
    int indexTimeDirFilter(const QString &path);

    // Hands the tests to the walk when filtering is on; the walk must not
    // run once these rules are gone. Returns whether the start directory's
    // own files are recorded.
    bool filterWalk(DirectoryWalk &walk);

    quint32 filesSkipped = 0;
    quint32 filesKeptByInclude = 0;
    quint32 dirsKeptByInclude = 0;

private:
    void fold(const QString &text);
    bool anyMatches(const std::vector<WildcardPattern> &patterns) const;

    bool filtering;
    bool fileExclude;
    bool fileInclude;
    bool dirExclude;
    bool dirInclude;
    std::vector<WildcardPattern> excludeFiles;
    std::vector<WildcardPattern> includeFiles;
    std::vector<WildcardPattern> excludeDirs;
    QStringList includeDirs;
    std::vector<char> folded; // the name or path being tested
};
