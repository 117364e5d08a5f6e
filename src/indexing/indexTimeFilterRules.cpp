#include "indexing/indexTimeFilterRules.h"

#include "indexing/directoryWalk.h"

namespace {

std::vector<WildcardPattern> compiled(const QStringList &patterns)
{
    std::vector<WildcardPattern> out;
    out.reserve(size_t(patterns.size()));
    for (const QString &pattern : patterns)
        out.emplace_back(pattern);
    return out;
}

} // namespace

IndexTimeFilterRules::IndexTimeFilterRules(bool filteringOn, const IndexTimeFilterLists &filters)
    : filtering(filteringOn)
    , fileExclude(filters.fileExclude)
    , fileInclude(filters.fileInclude)
    , dirExclude(filters.dirExclude)
    , dirInclude(filters.dirInclude)
    , excludeFiles(compiled(filters.excludeFiles))
    , includeFiles(compiled(filters.includeFiles))
    , excludeDirs(compiled(filters.excludeDirs))
    , includeDirs(filters.includeDirs)
{
}

// Names and paths are matched as folded UTF-8, folded once for all
// patterns: a pattern such as "*.tmp" then compares its literal tail once
// instead of at every place of the name.
void IndexTimeFilterRules::fold(const QString &text)
{
    folded.clear();
    appendFoldedUtf8(text, folded);
}

bool IndexTimeFilterRules::anyMatches(const std::vector<WildcardPattern> &patterns) const
{
    for (const WildcardPattern &pattern : patterns) {
        if (pattern.matchesFoldedUtf8(folded.data(), int(folded.size())))
            return true;
    }
    return false;
}

bool IndexTimeFilterRules::indexTimeFileFilter(const QString &name)
{
    if (!filtering || !fileExclude)
        return false;
    fold(name);
    if (!anyMatches(excludeFiles))
        return false;
    if (fileInclude && anyMatches(includeFiles)) {
        ++filesKeptByInclude;
        return false;
    }
    ++filesSkipped;
    return true;
}

int IndexTimeFilterRules::indexTimeDirFilter(const QString &path)
{
    if (!filtering || !dirExclude)
        return 2;
    fold(path);
    bool ancestor = false;
    if (dirInclude) {
        bool admitted = includeDirs.contains(path);
        for (int i = 0; !admitted && !ancestor && i < includeDirs.size(); ++i) {
            const QString &entry = includeDirs[i];
            if (path.startsWith(entry, Qt::CaseInsensitive))
                admitted = true;
            else
                ancestor = entry.startsWith(path, Qt::CaseInsensitive);
        }
        if (admitted) {
            if (anyMatches(excludeDirs))
                ++dirsKeptByInclude;
            return 2;
        }
    }
    if (!anyMatches(excludeDirs))
        return 2;
    if (!ancestor)
        return 0;
    // An excluded directory on the way to an included one is walked, its own
    // files left out. The root is walked in any case and is not counted.
    if (path.size() > 1)
        ++dirsKeptByInclude;
    return 1;
}

bool IndexTimeFilterRules::filterWalk(DirectoryWalk &walk)
{
    if (!filtering)
        return true;
    if (fileExclude && !excludeFiles.empty())
        walk.skipFile = [this](const QString &name) { return indexTimeFileFilter(name); };
    if (dirExclude)
        walk.directoryFilter = [this](const QString &path) { return indexTimeDirFilter(path); };
    return indexTimeDirFilter(QStringLiteral("/")) == 2;
}
