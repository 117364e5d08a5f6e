/*
 * Gives each subdirectory a class number, shared by paths of equal text, or of equal case-folded
 * text when matching across subdirectories. Numbers are handed out from zero as new paths appear.
 */
#include "catalog/commentCopy/directoryClasses.h"

#include "catalog/commentCopy/baseNameKeys.h"
#include "catalog/store/catalogStore.h"

namespace commentCopy {

namespace {
constexpr quint32 noClass = 0xFFFFFFFFu;
}

DirectoryClasses::DirectoryClasses(const Catalogue &store, bool acrossNames)
    : catalogue(store)
    , acrossSubdirs(acrossNames)
    , classOfSubdir(store.subdirCount, noClass)
{
}

quint32 DirectoryClasses::classOf(quint32 subdir)
{
    if (subdir < classOfSubdir.size() && classOfSubdir[subdir] != noClass)
        return classOfSubdir[subdir];
    const std::string_view name = catalogue.subdirPathUtf8(subdir);
    const quint32 next = quint32(marks.size());
    quint32 found;
    if (acrossSubdirs)
        found = foldedClasses.emplace(caseFoldKey(QString::fromUtf8(name.data(), int(name.size()))), next).first->second;
    else
        found = exactClasses.emplace(name, next).first->second;
    // emplace keeps the number of a path already seen, so only a new path adds a marks entry and
    // grows count().
    if (found == next)
        marks.push_back(0);
    if (subdir < classOfSubdir.size())
        classOfSubdir[subdir] = found;
    return found;
}

} // namespace commentCopy
