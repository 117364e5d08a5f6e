#pragma once

#include "catalog/store/catalogStore.h"
#include "catalog/sorts/recordComparison.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class CollationPrefix;

namespace commentCopy {

// The rules of a match besides base name and directory, which the keys
// settle: extensions, the archives of members, and size and time where a
// member meets a plain file. What is decided about an extension or an
// archive is kept.
class MatchRules
{
public:
    MatchRules(const Catalogue &catalogue, const CollationPrefix &collation, bool caseSensitive,
               bool ignoreArchiveExtension);

    // Whether the rules surely hold, without the caches of othersMatch(): a
    // plain file and the same extension. Unsure otherwise.
    std::optional<bool> quickMatch(const FileRecord &old, const FileRecord &record) const
    {
        if (old.isArchiveMember() || record.isArchiveMember())
            return std::nullopt;
        if (splitName(catalogue.texts.nameUtf8(old)).extension == splitName(catalogue.texts.nameUtf8(record)).extension)
            return true;
        return std::nullopt;
    }
    bool othersMatch(const FileRecord &old, const FileRecord &record);

private:
    struct ExtensionFacts
    {
        std::string_view text;
        qint8 known = -1; // not yet decided
    };
    struct ArchiveFacts
    {
        std::vector<quint8> key;
        quint32 extension;
    };

    quint32 extensionOf(const FileRecord &record);
    bool sameExtension(quint32 first, quint32 second);
    bool knownType(quint32 extension);
    const ArchiveFacts &archiveFacts(const FileRecord &member);

    const Catalogue &catalogue;
    const CollationPrefix &collation;
    const bool caseSensitive;
    const bool ignoreArchiveExtension;
    std::vector<ExtensionFacts> extensions;
    std::unordered_map<std::string_view, quint32> extensionIds;
    std::unordered_map<quint64, bool> extensionPairs;
    std::unordered_map<const FileRecord *, ArchiveFacts> archives;
};

} // namespace commentCopy
