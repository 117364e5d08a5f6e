#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Catalogue;

namespace commentCopy {

// What the old records of a directory class hold.
enum : quint8 {
    hasOld = 1,
    hasRichOld = 2, // a name without a plain form
    needsKeys = 4,  // a new name in it is matched by collation keys
};

// Directories whose records may match each other share a class: those of
// one name, exactly, or letter case ignored when matches may change
// directory. Each class carries marks of what its old records hold.
class DirectoryClasses
{
public:
    DirectoryClasses(const Catalogue &catalogue, bool acrossSubdirs);

    quint32 classOf(quint32 subdir);
    size_t count() const { return marks.size(); }
    void mark(quint32 directoryClass, quint8 what) { marks[directoryClass] |= what; }
    bool has(quint32 directoryClass, quint8 what) const { return marks[directoryClass] & what; }

private:
    const Catalogue &catalogue;
    const bool acrossSubdirs;
    std::vector<quint32> classOfSubdir;
    std::unordered_map<std::string_view, quint32> exactClasses;
    std::unordered_map<std::u32string, quint32> foldedClasses;
    std::vector<quint8> marks;
};

} // namespace commentCopy
