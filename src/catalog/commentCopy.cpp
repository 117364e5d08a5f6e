#include "catalog/commentCopy.h"

#include "catalog/baseNameKeys.h"
#include "catalog/catalogStore.h"
#include "catalog/collationPrefix.h"
#include "catalog/collators.h"
#include "catalog/fileTypeTable.h"
#include "catalog/optionValues.h"
#include "catalog/plainNameForm.h"
#include "catalog/recordComparison.h"
#include "catalog/workerSlices.h"

#include <QCollator>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr quint16 textFlags = FileRecord::hasComment | FileRecord::hasCategory | FileRecord::hasExtraInfo;
constexpr quint32 noClass = 0xFFFFFFFFu;

// What the old records of a directory class hold.
enum : quint8 {
    hasOld = 1,
    hasRichOld = 2, // a name without a plain form
    needsKeys = 4,  // a new name in it is matched by collation keys
};

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// One old record with texts, by what its matches must share with it.
struct OldEntry
{
    quint32 directoryClass;
    quint64 keyHash;  // of the collation key or of the plain form
    quint32 position; // in the old records, which are in record order

    bool operator<(const OldEntry &other) const
    {
        if (directoryClass != other.directoryClass)
            return directoryClass < other.directoryClass;
        if (keyHash != other.keyHash)
            return keyHash < other.keyHash;
        return position < other.position;
    }
};

// Old entries sorted by directory class, with where each class's entries lie:
// a look-up searches the few entries of one directory only.
class OldEntries
{
public:
    OldEntries(std::vector<OldEntry> sorted, size_t classCount)
        : entries(std::move(sorted))
        , classStart(classCount + 1, 0)
    {
        for (const OldEntry &entry : entries)
            ++classStart[entry.directoryClass + 1];
        for (size_t c = 1; c < classStart.size(); ++c)
            classStart[c] += classStart[c - 1];
    }

    // The entries of this class and key hash, in record order.
    std::pair<const OldEntry *, const OldEntry *> find(quint32 directoryClass, quint64 keyHash) const
    {
        if (directoryClass + 1 >= classStart.size())
            return {nullptr, nullptr};
        const OldEntry *begin = entries.data() + classStart[directoryClass];
        const OldEntry *end = entries.data() + classStart[directoryClass + 1];
        const OldEntry probe{directoryClass, keyHash, 0};
        const OldEntry *first = std::lower_bound(begin, end, probe);
        const OldEntry *last = first;
        while (last != end && last->keyHash == keyHash)
            ++last;
        return {first, last};
    }

private:
    std::vector<OldEntry> entries;
    std::vector<quint32> classStart;
};

// Both sides are ordered by directory and base-name key: an old record can
// only match new records of equal keys, and only those are compared by the
// full rules. Old records keep their order within equal keys, so texts go to
// a new record in the order the old records come. Collation keys cost most:
// a new name of plain characters whose plain form no old name has gets none.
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
        , plain(sortCollator(), collation)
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
        std::vector<quint8> key;
        quint32 extension;
    };

    quint32 subdirKey(const FileRecord &record) const { return catalogue.archiveOrSelf(record).subdir; }
    std::string_view baseOf(quint32 record) const
    {
        return splitName(catalogue.texts.nameUtf8(catalogue.fileRecords[record])).base;
    }
    // Of the bytes from `start` on.
    static quint64 hashOf(const std::vector<quint8> &bytes, size_t start)
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char *>(bytes.data()) + start, bytes.size() - start));
    }
    quint32 directoryClass(quint32 subdir);
    quint32 extensionOf(const FileRecord &record);
    bool sameExtension(quint32 first, quint32 second);
    bool knownType(quint32 extension);
    const ArchiveFacts &archiveFacts(const FileRecord &member);
    bool othersMatch(const FileRecord &old, const FileRecord &record);
    bool copyInto(FileRecord &record, const std::vector<const FileRecord *> &matched);

    Catalogue &catalogue;
    const quint32 newFirst;
    const bool acrossSubdirs;
    const bool ignoreArchiveExtension;
    const CollationPrefix collation;
    const bool caseSensitive;
    const PlainNameForm plain;

    std::vector<quint32> classOfSubdir;
    std::unordered_map<std::string_view, quint32> exactClasses;
    std::unordered_map<std::u32string, quint32> foldedClasses;
    std::vector<quint8> classOlds;
    std::vector<ExtensionFacts> extensions;
    std::unordered_map<std::string_view, quint32> extensionIds;
    std::unordered_map<quint64, bool> extensionPairs;
    std::unordered_map<const FileRecord *, ArchiveFacts> archives;
};

quint32 CommentCopier::directoryClass(quint32 subdir)
{
    if (subdir < classOfSubdir.size() && classOfSubdir[subdir] != noClass)
        return classOfSubdir[subdir];
    const std::string_view name = catalogue.subdirPathUtf8(subdir);
    const quint32 next = quint32(classOlds.size());
    quint32 found;
    if (acrossSubdirs)
        found = foldedClasses.emplace(caseFoldKey(fromUtf8(name)), next).first->second;
    else
        found = exactClasses.emplace(name, next).first->second;
    if (found == next)
        classOlds.push_back(0);
    if (subdir < classOfSubdir.size())
        classOfSubdir[subdir] = found;
    return found;
}

// Extensions are told apart by their exact text, and what is decided about one is kept.
quint32 CommentCopier::extensionOf(const FileRecord &record)
{
    const std::string_view extension = splitName(catalogue.texts.nameUtf8(record)).extension;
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

const CommentCopier::ArchiveFacts &CommentCopier::archiveFacts(const FileRecord &member)
{
    const FileRecord &archive = catalogue.archiveOrSelf(member);
    const auto known = archives.find(&archive);
    if (known != archives.end())
        return known->second;
    ArchiveFacts facts{{}, extensionOf(archive)};
    appendBaseNameKey(collation, caseSensitive, splitName(catalogue.texts.nameUtf8(archive)).base, facts.key);
    return archives.emplace(&archive, std::move(facts)).first->second;
}

// The rules besides base name and directory, which the keys settled.
bool CommentCopier::othersMatch(const FileRecord &old, const FileRecord &record)
{
    const quint32 oldExtension = extensionOf(old);
    const quint32 newExtension = extensionOf(record);
    if (!sameExtension(oldExtension, newExtension)
        && !(ignoreArchiveExtension && knownType(oldExtension) && knownType(newExtension)))
        return false;
    if (old.isArchiveMember() && record.isArchiveMember()) {
        const ArchiveFacts &oldArchive = archiveFacts(old);
        const ArchiveFacts &newArchive = archiveFacts(record);
        if (oldArchive.key != newArchive.key)
            return false;
        if (!ignoreArchiveExtension && !sameExtension(oldArchive.extension, newArchive.extension))
            return false;
    }
    if (old.isArchiveMember() != record.isArchiveMember())
        return old.size == record.size && old.date == record.date && old.time == record.time;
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
    std::vector<quint32> oldRecords;
    std::vector<quint32> oldClasses;
    for (quint32 i = 0; i < newFirst; ++i) {
        const FileRecord &record = catalogue.fileRecords[i];
        if (record.volume != oldVolume || !(record.flags & textFlags))
            continue;
        const quint32 directory = directoryClass(subdirKey(record));
        classOlds[directory] |= hasOld;
        oldRecords.push_back(i);
        oldClasses.push_back(directory);
    }
    if (oldRecords.empty())
        return 0;

    // Plain forms of the old names, one after another.
    std::vector<OldEntry> plainOlds;
    std::vector<quint32> formStart(oldRecords.size() + 1, 0);
    std::vector<quint8> forms;
    for (quint32 k = 0; k < oldRecords.size(); ++k) {
        const size_t before = forms.size();
        if (plain.isUsable() && plain.append(baseOf(oldRecords[k]), forms))
            plainOlds.push_back({oldClasses[k], hashOf(forms, before), k});
        else
            classOlds[oldClasses[k]] |= hasRichOld;
        formStart[k + 1] = quint32(forms.size());
    }
    std::sort(plainOlds.begin(), plainOlds.end());
    const OldEntries oldsByForm(std::move(plainOlds), classOlds.size());
    const auto oldForm = [&](quint32 k) {
        return std::string_view(reinterpret_cast<const char *>(forms.data()) + formStart[k], formStart[k + 1] - formStart[k]);
    };

    // The new records that may match: without the switch, those of the first
    // directory of each name only, where the scan of directory groups looks.
    // A plain name whose form is exact is matched by it; the others need
    // collation keys, theirs and those of the old names of their directory.
    std::vector<std::pair<quint32, quint32>> searched; // new record, directory class
    std::vector<char> groupSeen;
    bool inGroup = false;
    quint32 groupSubdir = 0;
    quint32 directory = 0;
    bool groupSearched = false;
    for (quint32 i = newFirst; i < catalogue.fileRecordCount; ++i) {
        const quint32 subdir = subdirKey(catalogue.fileRecords[i]);
        if (!inGroup || subdir != groupSubdir) {
            inGroup = true;
            groupSubdir = subdir;
            directory = directoryClass(subdir);
            groupSearched = classOlds[directory] & hasOld;
            if (!acrossSubdirs) {
                groupSeen.resize(classOlds.size());
                groupSearched = groupSearched && !groupSeen[directory];
                groupSeen[directory] = 1;
            }
        }
        if (groupSearched)
            searched.emplace_back(i, directory);
    }

    struct FormMatch
    {
        quint32 record;
        std::pair<const OldEntry *, const OldEntry *> candidates;
    };
    struct SliceFindings
    {
        std::vector<FormMatch> formMatches;
        std::vector<std::pair<quint32, quint32>> probes; // new record, directory class
    };
    std::vector<SliceFindings> findings(sliceCount(searched.size(), 16384));
    std::atomic<bool> outOfMemory{false};
    runInSlices(searched.size(), 16384, [&](size_t slice, size_t begin, size_t end) {
        try {
            SliceFindings &found = findings[slice];
            std::vector<quint8> form;
            for (size_t s = begin; s < end; ++s) {
                const auto [record, recordClass] = searched[s];
                form.clear();
                if (plain.isUsable() && !(classOlds[recordClass] & hasRichOld) && plain.append(baseOf(record), form)) {
                    const auto candidates = oldsByForm.find(recordClass, hashOf(form, 0));
                    if (candidates.first == candidates.second)
                        continue;
                    if (plain.isExact()) {
                        found.formMatches.push_back({record, candidates});
                        continue;
                    }
                }
                found.probes.emplace_back(record, recordClass);
            }
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    std::vector<quint32> probes;
    std::vector<quint32> probeClasses;
    for (const SliceFindings &found : findings) {
        for (const auto &[record, recordClass] : found.probes) {
            classOlds[recordClass] |= needsKeys;
            probes.push_back(record);
            probeClasses.push_back(recordClass);
        }
    }

    quint32 copied = 0;
    std::vector<const FileRecord *> matched;
    std::vector<quint8> form;
    for (const SliceFindings &found : findings) {
        for (const FormMatch &match : found.formMatches) {
            matched.clear();
            form.clear();
            plain.append(baseOf(match.record), form);
            const std::string_view newForm(reinterpret_cast<const char *>(form.data()), form.size());
            FileRecord &target = catalogue.fileRecords[match.record];
            for (const OldEntry *old = match.candidates.first; old != match.candidates.second; ++old) {
                const FileRecord &oldRecord = catalogue.fileRecords[oldRecords[old->position]];
                if (oldForm(old->position) == newForm && othersMatch(oldRecord, target))
                    matched.push_back(&oldRecord);
            }
            if (!matched.empty() && copyInto(target, matched))
                ++copied;
        }
    }
    if (probes.empty())
        return copied;

    std::vector<quint32> keyedOlds; // positions in oldRecords
    std::vector<quint32> keyedRecords;
    for (quint32 k = 0; k < oldRecords.size(); ++k) {
        if (classOlds[oldClasses[k]] & needsKeys) {
            keyedOlds.push_back(k);
            keyedRecords.push_back(oldRecords[k]);
        }
    }
    const BaseNameKeys oldKeys(catalogue, collation, caseSensitive, keyedRecords);
    std::vector<OldEntry> olds(keyedOlds.size());
    for (quint32 j = 0; j < olds.size(); ++j)
        olds[j] = {oldClasses[keyedOlds[j]], oldKeys.hash(j), j};
    std::sort(olds.begin(), olds.end());
    const OldEntries oldsByKey(std::move(olds), classOlds.size());
    const BaseNameKeys newKeys(catalogue, collation, caseSensitive, probes);
    for (size_t p = 0; p < probes.size(); ++p) {
        matched.clear();
        FileRecord &record = catalogue.fileRecords[probes[p]];
        const auto candidates = oldsByKey.find(probeClasses[p], newKeys.hash(p));
        for (const OldEntry *old = candidates.first; old != candidates.second; ++old) {
            const FileRecord &oldRecord = catalogue.fileRecords[keyedRecords[old->position]];
            if (oldKeys.key(old->position) == newKeys.key(p) && othersMatch(oldRecord, record))
                matched.push_back(&oldRecord);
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
