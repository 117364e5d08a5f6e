/*
 * Decides the parts of a match that names do not: extensions, archive names and, between a member
 * and a plain file, size, date and time. Extensions get small ids on first sight, and each
 * decision is cached: pairs of ids, whether an id is a known type, and per-archive key and
 * extension. Because these caches grow, othersMatch() is not const and is called from one thread
 * in copyMatched().
 */
#include "catalog/commentCopy/matchRules.h"

#include "catalog/commentCopy/baseNameKeys.h"
#include "catalog/fileTypes/fileTypeTable.h"

#include <algorithm>

namespace commentCopy {

namespace {

QString fromUtf8(std::string_view text)
{
    // QString::fromUtf8 takes an int length, hence the cast.
    return QString::fromUtf8(text.data(), int(text.size()));
}

} // namespace

MatchRules::MatchRules(const Catalogue &store, const CollationPrefix &keys, bool caseMatters,
                       bool ignoreArchiveExtensions)
    : catalogue(store)
    , collation(keys)
    , caseSensitive(caseMatters)
    , ignoreArchiveExtension(ignoreArchiveExtensions)
{
}

// Extensions are told apart by their exact text.
quint32 MatchRules::extensionOf(const FileRecord &record)
{
    // The map keys are views into the catalogue's name text, so the catalogue must outlive these
    // caches.
    const std::string_view extension = splitName(catalogue.texts.nameUtf8(record)).extension;
    const auto [at, added] = extensionIds.emplace(extension, quint32(extensions.size()));
    if (added)
        extensions.push_back({extension});
    return at->second;
}

bool MatchRules::sameExtension(quint32 first, quint32 second)
{
    if (first == second)
        return true;
    // The smaller id goes in the high half, so either order gives one key. For example, ids 7 and
    // 3 give (3 << 32) | 7.
    const quint64 pair = (quint64(std::min(first, second)) << 32) | std::max(first, second);
    const auto known = extensionPairs.find(pair);
    if (known != extensionPairs.end())
        return known->second;
    // Differing text can still be the same extension up to case.
    const bool same = fromUtf8(extensions[first].text).compare(fromUtf8(extensions[second].text), Qt::CaseInsensitive) == 0;
    extensionPairs.emplace(pair, same);
    return same;
}

// A type the indexer knows that is not a self-extracting program.
bool MatchRules::knownType(quint32 extension)
{
    ExtensionFacts &facts = extensions[extension];
    if (facts.known < 0) {
        const QString upper = fromUtf8(facts.text).toUpper();
        // The upper-cased extension is tried against each known format's pattern; self-extracting
        // formats are left out.
        facts.known = std::any_of(std::begin(fileFormats), std::end(fileFormats), [&upper](const FileFormat &format) {
            return format.category != SelfExtractingCategory && fileTypePattern(int(format.id)).match(upper).hasMatch();
        });
    }
    return facts.known > 0;
}

const MatchRules::ArchiveFacts &MatchRules::archiveFacts(const FileRecord &member)
{
    // The cache is keyed by the archive record's address, so all members of one archive share one
    // entry.
    const FileRecord &archive = catalogue.archiveOrSelf(member);
    const auto known = archives.find(&archive);
    if (known != archives.end())
        return known->second;
    ArchiveFacts facts{{}, extensionOf(archive)};
    appendBaseNameKey(collation, caseSensitive, splitName(catalogue.texts.nameUtf8(archive)).base, facts.key);
    // Elements of an unordered_map keep their address through rehashing, so the first reference
    // stays valid when othersMatch() inserts a second archive.
    return archives.emplace(&archive, std::move(facts)).first->second;
}

bool MatchRules::othersMatch(const FileRecord &old, const FileRecord &record)
{
    const quint32 oldExtension = extensionOf(old);
    const quint32 newExtension = extensionOf(record);
    // Different extensions pass only when the switch is on and both are known types.
    if (!sameExtension(oldExtension, newExtension)
        && !(ignoreArchiveExtension && knownType(oldExtension) && knownType(newExtension)))
        return false;
    // Two members match only if their archives have equal base-name keys, and, without the switch,
    // the same extension.
    if (old.isArchiveMember() && record.isArchiveMember()) {
        const ArchiveFacts &oldArchive = archiveFacts(old);
        const ArchiveFacts &newArchive = archiveFacts(record);
        if (oldArchive.key != newArchive.key)
            return false;
        if (!ignoreArchiveExtension && !sameExtension(oldArchive.extension, newArchive.extension))
            return false;
    }
    // A member and a plain file must also agree on size, date and time.
    if (old.isArchiveMember() != record.isArchiveMember())
        return old.size == record.size && old.date == record.date && old.time == record.time;
    return true;
}

} // namespace commentCopy
