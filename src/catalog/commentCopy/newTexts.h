#pragma once

#include "catalog/store/textStore.h"

#include <string_view>

namespace commentCopy {

// The texts a new record takes from the old records it matches, in their
// order: the first old comment when the record has none, the last old
// category and extra information; its own texts otherwise.
class NewTexts
{
public:
    explicit NewTexts(const FileRecord &target)
        : record(target)
    {
    }

    void add(const FileRecord &old)
    {
        if ((old.flags & FileRecord::hasComment) && !(record.flags & FileRecord::hasComment) && !from[0])
            from[0] = &old;
        if (old.flags & FileRecord::hasCategory)
            from[1] = &old;
        if (old.flags & FileRecord::hasExtraInfo)
            from[2] = &old;
    }
    bool takesAny() const { return from[0] || from[1] || from[2]; }
    // The texts the record will hold, and which of them are there.
    unsigned gather(const TextStore &texts, std::string_view *values) const
    {
        unsigned present = 0;
        for (int i = 0; i < 3; ++i) {
            const FileRecord *source = from[i] ? from[i] : (record.flags & flagOf[i]) ? &record : nullptr;
            if (!source)
                continue;
            values[i] = texts.textUtf8(*source, RecordText(i));
            present |= 1u << i;
        }
        return present;
    }
    static quint16 flagsOf(unsigned present)
    {
        quint16 flags = 0;
        for (int i = 0; i < 3; ++i) {
            if (present & (1u << i))
                flags |= flagOf[i];
        }
        return flags;
    }

private:
    static constexpr quint16 flagOf[3] = {FileRecord::hasComment, FileRecord::hasCategory, FileRecord::hasExtraInfo};
    const FileRecord &record;
    const FileRecord *from[3] = {};
};

} // namespace commentCopy
