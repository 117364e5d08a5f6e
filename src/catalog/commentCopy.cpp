#include "catalog/commentCopy.h"

#include "catalog/catalogStore.h"
#include "catalog/collationPrefix.h"
#include "catalog/collators.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"
#include "catalog/recordComparison.h"

#include <QCollator>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr quint16 textFlags = FileRecord::hasComment | FileRecord::hasCategory | FileRecord::hasExtraInfo;
constexpr quint32 noClass = 0xFFFFFFFFu;

using Key = std::vector<quint8>;

std::string_view viewOf(const Key &key)
{
    return {reinterpret_cast<const char *>(key.data()), key.size()};
}

// Equal exactly when QString::compare with letter case ignored finds the
// texts equal: that folds each UTF-16 unit, a low surrogate as its pair.
std::u32string caseFoldKey(QStringView text)
{
    std::u32string key(size_t(text.size()), U'\0');
    char32_t last = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i].unicode();
        char32_t point = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            point = QChar::surrogateToUcs4(char16_t(last), char16_t(unit));
        key[size_t(i)] = QChar::toCaseFolded(point);
        last = unit;
    }
    return key;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// One old record with texts, and what its matches must share with it.
struct OldEntry
{
    quint32 directoryClass;
    quint64 keyHash;
    quint32 record;
    quint32 keyStart; // in the copier's key bytes
    quint32 keyLength;
    quint32 extension;

    bool operator<(const OldEntry &other) const
    {
        if (directoryClass != other.directoryClass)
            return directoryClass < other.directoryClass;
        if (keyHash != other.keyHash)
            return keyHash < other.keyHash;
        return record < other.record;
    }
};

// Both sides are ordered by directory and base-name key: an old record can
// only match new records of equal keys, and only those are compared by the
// full rules. Old records keep their order within equal keys, so texts go to
// a new record in the order the old records come.
class CommentCopier
{
public:
    CommentCopier(Catalogue &store, quint32 firstNew)
        : catalogue(store)
        , newFirst(std::min(firstNew, store.fileRecordCount))
        , acrossSubdirs(Copy_across_subdirs)
        , ignoreArchiveExtension(Ignore_arc_ext)
        , collation(sortCollator())
        , caseSensitive(sortCollator().caseSensitivity() == Qt::CaseSensitive)
        , classOfSubdir(store.subdirCount, noClass)
    {
    }

    quint32 run(quint32 oldVolume);

private:
    struct ExtensionFacts
    {
        std::string_view text;
        qint8 known = -1; // not yet decided
    };
    struct ArchiveFacts
    {
        Key key;
        quint32 extension;
    };

    quint32 subdirKey(const FileRecord &record) const { return catalogue.archiveOrSelf(record).subdir; }
    quint32 directoryClass(quint32 subdir);
    quint32 extensionOf(std::string_view extension);
    bool sameExtension(quint32 first, quint32 second);
    bool knownType(quint32 extension);
    bool extensionsMatch(quint32 first, quint32 second);
    void baseKey(std::string_view base, Key &key) const;
    const ArchiveFacts &archiveFacts(const FileRecord &member);
    bool matches(const OldEntry &old, const Key &newKey, quint32 newExtension, const FileRecord &record);
    bool copyInto(FileRecord &record, const std::vector<const FileRecord *> &matched);

    Catalogue &catalogue;
    const quint32 newFirst;
    const bool acrossSubdirs;
    const bool ignoreArchiveExtension;
    const CollationPrefix collation;
    const bool caseSensitive;

    std::vector<quint32> classOfSubdir;
    std::unordered_map<std::string_view, quint32> exactClasses;
    std::unordered_map<std::u32string, quint32> foldedClasses;
    std::vector<char> classHasOld;
    std::vector<ExtensionFacts> extensions;
    std::unordered_map<std::string_view, quint32> extensionIds;
    std::unordered_map<quint64, bool> extensionPairs;
    std::unordered_map<const FileRecord *, ArchiveFacts> archives;
    std::vector<quint8> oldKeys;
};

quint32 CommentCopier::directoryClass(quint32 subdir)
{
    if (subdir < classOfSubdir.size() && classOfSubdir[subdir] != noClass)
        return classOfSubdir[subdir];
    const std::string_view name = catalogue.subdirPathUtf8(subdir);
    const quint32 next = quint32(classHasOld.size());
    quint32 found;
    if (acrossSubdirs)
        found = foldedClasses.emplace(caseFoldKey(fromUtf8(name)), next).first->second;
    else
        found = exactClasses.emplace(name, next).first->second;
    if (found == next)
        classHasOld.push_back(0);
    if (subdir < classOfSubdir.size())
        classOfSubdir[subdir] = found;
    return found;
}

quint32 CommentCopier::extensionOf(std::string_view extension)
{
    const auto [at, added] = extensionIds.emplace(extension, quint32(extensions.size()));
    if (added)
        extensions.push_back({extension});
    return at->second;
}

bool CommentCopier::sameExtension(quint32 first, quint32 second)
{
    if (first == second)
        return true;
    const quint64 pair = (quint64(std::min(first, second)) << 32) | std::max(first, second);
    const auto known = extensionPairs.find(pair);
    if (known != extensionPairs.end())
        return known->second;
    const bool same = fromUtf8(extensions[first].text).compare(fromUtf8(extensions[second].text), Qt::CaseInsensitive) == 0;
    extensionPairs.emplace(pair, same);
    return same;
}

// A type the indexer knows that is not a self-extracting program.
bool CommentCopier::knownType(quint32 extension)
{
    ExtensionFacts &facts = extensions[extension];
    if (facts.known < 0) {
        const QString upper = fromUtf8(facts.text).toUpper();
        facts.known = std::any_of(fileTypeTable.cbegin(), fileTypeTable.cend(), [&upper](const FileTypeEntry &entry) {
            return entry.category != SelfExtractingCategory && entry.extensionRegExp.match(upper).hasMatch();
        });
    }
    return facts.known > 0;
}

bool CommentCopier::extensionsMatch(quint32 first, quint32 second)
{
    return sameExtension(first, second) || (ignoreArchiveExtension && knownType(first) && knownType(second));
}

// Equal exactly when the sort collator finds the base names equal; an empty
// name is equal to no other.
void CommentCopier::baseKey(std::string_view base, Key &key) const
{
    key.clear();
    if (base.empty())
        return;
    key.push_back(1);
    if (collation.appendWhole(TextPiece::of(base), key))
        return;
    // Without ICU the collator compares code units.
    key.resize(1);
    const QString text = fromUtf8(base);
    if (caseSensitive) {
        const auto *units = reinterpret_cast<const quint8 *>(text.utf16());
        key.insert(key.end(), units, units + text.size() * 2);
    } else {
        const std::u32string folded = caseFoldKey(text);
        const auto *points = reinterpret_cast<const quint8 *>(folded.data());
        key.insert(key.end(), points, points + folded.size() * sizeof(char32_t));
    }
}

const CommentCopier::ArchiveFacts &CommentCopier::archiveFacts(const FileRecord &member)
{
    const FileRecord &archive = catalogue.archiveOrSelf(member);
    const auto known = archives.find(&archive);
    if (known != archives.end())
        return known->second;
    const NameParts parts = splitName(catalogue.texts.nameUtf8(archive));
    ArchiveFacts facts{{}, extensionOf(parts.extension)};
    baseKey(parts.base, facts.key);
    return archives.emplace(&archive, std::move(facts)).first->second;
}

bool CommentCopier::matches(const OldEntry &old, const Key &newKey, quint32 newExtension, const FileRecord &record)
{
    if (old.keyLength != newKey.size()
        || std::memcmp(oldKeys.data() + old.keyStart, newKey.data(), newKey.size()) != 0)
        return false;
    if (!extensionsMatch(old.extension, newExtension))
        return false;
    const FileRecord &oldRecord = catalogue.fileRecords[old.record];
    if (oldRecord.isArchiveMember() && record.isArchiveMember()) {
        const ArchiveFacts &oldArchive = archiveFacts(oldRecord);
        const ArchiveFacts &newArchive = archiveFacts(record);
        if (oldArchive.key != newArchive.key)
            return false;
        if (!ignoreArchiveExtension && !sameExtension(oldArchive.extension, newArchive.extension))
            return false;
    }
    if (oldRecord.isArchiveMember() != record.isArchiveMember())
        return oldRecord.size == record.size && oldRecord.date == record.date && oldRecord.time == record.time;
    return true;
}

// The first old comment when the record has none; the last old category and
// extra information. Whether the record took any text.
bool CommentCopier::copyInto(FileRecord &record, const std::vector<const FileRecord *> &matched)
{
    const FileRecord *from[3] = {};
    for (const FileRecord *old : matched) {
        if ((old->flags & FileRecord::hasComment) && !(record.flags & FileRecord::hasComment) && !from[0])
            from[0] = old;
        if (old->flags & FileRecord::hasCategory)
            from[1] = old;
        if (old->flags & FileRecord::hasExtraInfo)
            from[2] = old;
    }
    if (!from[0] && !from[1] && !from[2])
        return false;
    constexpr quint16 flagOf[3] = {FileRecord::hasComment, FileRecord::hasCategory, FileRecord::hasExtraInfo};
    TextStore &texts = catalogue.texts;
    std::string_view values[3];
    unsigned present = 0;
    for (int i = 0; i < 3; ++i) {
        const FileRecord *source = from[i] ? from[i] : (record.flags & flagOf[i]) ? &record : nullptr;
        if (!source)
            continue;
        values[i] = texts.textUtf8(*source, RecordText(i));
        present |= 1u << i;
        record.flags |= flagOf[i];
    }
    // The old block stays readable while the new one is written: the views point into it.
    texts.release(record);
    texts.setAllUtf8(record, texts.nameUtf8(record), values, present);
    return true;
}

quint32 CommentCopier::run(quint32 oldVolume)
{
    // The old volume is found by the records' own volume numbers.
    std::vector<OldEntry> olds;
    Key key;
    for (quint32 i = 0; i < newFirst; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (record.volume != oldVolume || !(record.flags & textFlags))
            continue;
        const NameParts parts = splitName(catalogue.texts.nameUtf8(record));
        baseKey(parts.base, key);
        const quint32 directory = directoryClass(subdirKey(record));
        classHasOld[directory] = 1;
        olds.push_back({directory, std::hash<std::string_view>()(viewOf(key)), i, quint32(oldKeys.size()),
                        quint32(key.size()), extensionOf(parts.extension)});
        oldKeys.insert(oldKeys.end(), key.begin(), key.end());
    }
    if (olds.empty())
        return 0;
    std::sort(olds.begin(), olds.end());

    quint32 copied = 0;
    std::vector<char> groupSeen;
    std::vector<const FileRecord *> matched;
    bool inGroup = false;
    quint32 groupSubdir = 0;
    quint32 directory = 0;
    bool searched = false;
    for (quint32 i = newFirst; i < catalogue.fileRecordCount; ++i) {
        FileRecord &record = catalogue.fileRecords[i];
        const quint32 subdir = subdirKey(record);
        if (!inGroup || subdir != groupSubdir) {
            inGroup = true;
            groupSubdir = subdir;
            directory = directoryClass(subdir);
            // Without the switch a directory is searched where its name first comes.
            searched = classHasOld[directory];
            if (!acrossSubdirs) {
                groupSeen.resize(classHasOld.size());
                searched = searched && !groupSeen[directory];
                groupSeen[directory] = 1;
            }
        }
        if (!searched)
            continue;
        const NameParts parts = splitName(catalogue.texts.nameUtf8(record));
        baseKey(parts.base, key);
        const OldEntry probe{directory, std::hash<std::string_view>()(viewOf(key)), 0, 0, 0, 0};
        auto candidate = std::lower_bound(olds.cbegin(), olds.cend(), probe);
        matched.clear();
        quint32 extension = noClass;
        for (; candidate != olds.cend() && candidate->directoryClass == directory && candidate->keyHash == probe.keyHash;
             ++candidate) {
            if (extension == noClass)
                extension = extensionOf(parts.extension);
            if (matches(*candidate, key, extension, record))
                matched.push_back(&catalogue.fileRecords[candidate->record]);
        }
        if (!matched.empty() && copyInto(record, matched))
            ++copied;
    }
    return copied;
}

} // namespace

std::optional<quint32> copyComments(Catalogue &catalogue, quint32 oldVolume, quint32 newFirst)
{
    try {
        return CommentCopier(catalogue, newFirst).run(oldVolume);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}
