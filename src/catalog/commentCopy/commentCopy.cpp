#include "catalog/commentCopy/commentCopy.h"

#include "catalog/collation/collationPrefix.h"
#include "catalog/collation/collators.h"
#include "catalog/collation/plainNameForm.h"
#include "catalog/commentCopy/baseNameKeys.h"
#include "catalog/fileTypes/fileTypeTable.h"
#include "catalog/options/optionValues.h"
#include "catalog/sorts/recordComparison.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <QCollator>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <optional>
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
    // Throws std::bad_alloc when the memory is not there.
    OldEntries(const std::vector<OldEntry> &unsorted, size_t classCount)
        : entries(unsorted.size())
        , classStart(classCount + 1, 0)
    {
        for (const OldEntry &entry : unsorted)
            ++classStart[entry.directoryClass + 1];
        for (size_t c = 1; c < classStart.size(); ++c)
            classStart[c] += classStart[c - 1];
        // Placed by class in the order they come, then each class sorted on its own.
        std::vector<quint32> next(classStart.begin(), classStart.end() - 1);
        size_t bits = 64;
        while (bits < unsorted.size() * 16)
            bits *= 2;
        bucketMask = bits - 1;
        buckets.assign(bits / 64, 0);
        for (const OldEntry &entry : unsorted) {
            entries[next[entry.directoryClass]++] = entry;
            const size_t bit = bucketOf(entry.directoryClass, entry.keyHash);
            buckets[bit / 64] |= quint64(1) << (bit % 64);
        }
        runInSlices(classCount, 64, [this](size_t, size_t begin, size_t end) {
            std::sort(entries.begin() + classStart[begin], entries.begin() + classStart[end]);
        });
    }

    // The entries of this class and key hash, in record order.
    std::pair<const OldEntry *, const OldEntry *> find(quint32 directoryClass, quint64 keyHash) const
    {
        if (directoryClass + 1 >= classStart.size() || !mayHold(directoryClass, keyHash))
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
    size_t bucketOf(quint32 directoryClass, quint64 keyHash) const
    {
        return size_t((keyHash >> 1) ^ (quint64(directoryClass) * 0x9E3779B97F4A7C15u)) & bucketMask;
    }
    bool mayHold(quint32 directoryClass, quint64 keyHash) const
    {
        const size_t bit = bucketOf(directoryClass, keyHash);
        return (buckets[bit / 64] >> (bit % 64)) & 1;
    }

    std::vector<OldEntry> entries;
    std::vector<quint32> classStart;
    // A bit per bucket of class and key hash: most names that no old name
    // equals are turned away by one probe instead of a search.
    std::vector<quint64> buckets;
    size_t bucketMask = 0;
};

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

    // New records [begin, end) of one directory, of class `directory`.
    struct Group
    {
        quint32 begin;
        quint32 end;
        quint32 directory;
    };
    struct OldRecords
    {
        std::vector<quint32> records;
        std::vector<quint32> subdirs; // their directories, as subdirKey() gives them
    };
    OldRecords oldRecordsOf(quint32 oldVolume) const;
    std::vector<Group> searchedGroups();
    std::optional<bool> quickMatch(const FileRecord &old, const FileRecord &record) const;

    // The texts a new record takes, gathered on a worker thread; `at` and
    // `place` say where its block goes.
    struct Write
    {
        quint32 record;
        unsigned present;
        std::string_view values[3];
        quint64 bytes;
        char *at;
        quint64 place;
    };
    // An old record whose name equals a new one's, surely matching it or left
    // to othersMatch().
    struct Candidate
    {
        quint32 record;
        bool unsure;
    };
    struct Found
    {
        quint32 record;
        quint32 candidateEnd; // its candidates end here, the last one's began
    };
    // What a worker slice found: new records whose matches are all sure, as
    // texts to write, and the others with their candidates.
    struct Matches
    {
        std::vector<Write> writes;
        std::vector<Found> unsure;
        std::vector<Candidate> candidates;
    };
    void settle(Matches &found, quint32 record, size_t firstCandidate) const;
    quint32 copyMatched(std::vector<Matches> &slices);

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
        facts.known = std::any_of(std::begin(fileFormats), std::end(fileFormats), [&upper](const FileFormat &format) {
            return format.category != SelfExtractingCategory && fileTypePattern(int(format.id)).match(upper).hasMatch();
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
    NewTexts taken(record);
    for (const FileRecord *old : matched)
        taken.add(*old);
    if (!taken.takesAny())
        return false;
    TextStore &texts = catalogue.texts;
    std::string_view values[3];
    const unsigned present = taken.gather(texts, values);
    record.flags |= NewTexts::flagsOf(present);
    // The old block stays readable while the new one is written: the views point into it.
    texts.release(record);
    texts.setAllUtf8(record, texts.nameUtf8(record), values, present);
    return true;
}

// Runs work(slice, begin, end) over slices of [0, count) on worker threads,
// each filling its own T; bad_alloc in any of them is thrown here.
template <typename T, typename Work>
std::vector<T> inSlices(size_t count, size_t minimum, const Work &work)
{
    std::vector<T> results(sliceCount(count, minimum));
    std::atomic<bool> outOfMemory{false};
    runInSlices(count, minimum, [&](size_t slice, size_t begin, size_t end) {
        try {
            work(results[slice], begin, end);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    return results;
}

CommentCopier::OldRecords CommentCopier::oldRecordsOf(quint32 oldVolume) const
{
    const auto slices = inSlices<OldRecords>(newFirst, 65536, [&](OldRecords &found, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const FileRecord &record = catalogue.fileRecords[quint32(i)];
            if (record.volume == oldVolume && (record.flags & textFlags)) {
                found.records.push_back(quint32(i));
                found.subdirs.push_back(subdirKey(record));
            }
        }
    });
    OldRecords olds;
    for (const OldRecords &found : slices) {
        olds.records.insert(olds.records.end(), found.records.begin(), found.records.end());
        olds.subdirs.insert(olds.subdirs.end(), found.subdirs.begin(), found.subdirs.end());
    }
    return olds;
}

std::vector<CommentCopier::Group> CommentCopier::searchedGroups()
{
    // Runs of equal directories, found in slices and joined where a slice
    // boundary cuts one.
    const quint32 count = catalogue.fileRecordCount - newFirst;
    using Run = std::pair<quint32, quint32>; // first record, subdirectory
    const auto slices = inSlices<std::vector<Run>>(count, 65536, [&](std::vector<Run> &runs, size_t begin, size_t end) {
        for (size_t i = newFirst + begin; i < newFirst + end; ++i) {
            const quint32 subdir = subdirKey(catalogue.fileRecords[quint32(i)]);
            if (runs.empty() || runs.back().second != subdir)
                runs.emplace_back(quint32(i), subdir);
        }
    });
    std::vector<Run> runs;
    for (const std::vector<Run> &found : slices) {
        for (const Run &run : found) {
            if (runs.empty() || runs.back().second != run.second)
                runs.push_back(run);
        }
    }
    // Without the switch, only the first directory of each name is searched.
    std::vector<Group> searched;
    std::vector<char> groupSeen;
    for (size_t r = 0; r < runs.size(); ++r) {
        const quint32 end = r + 1 < runs.size() ? runs[r + 1].first : catalogue.fileRecordCount;
        const quint32 directory = directoryClass(runs[r].second);
        bool groupSearched = classOlds[directory] & hasOld;
        if (!acrossSubdirs) {
            groupSeen.resize(classOlds.size());
            groupSearched = groupSearched && !groupSeen[directory];
            groupSeen[directory] = 1;
        }
        if (groupSearched)
            searched.push_back({runs[r].first, end, directory});
    }
    return searched;
}

// Whether the rules besides base name and directory surely hold, without the
// caches of othersMatch(): a plain file and the same extension. Unsure otherwise.
std::optional<bool> CommentCopier::quickMatch(const FileRecord &old, const FileRecord &record) const
{
    if (old.isArchiveMember() || record.isArchiveMember())
        return std::nullopt;
    if (splitName(catalogue.texts.nameUtf8(old)).extension == splitName(catalogue.texts.nameUtf8(record)).extension)
        return true;
    return std::nullopt;
}

// Takes the candidates of a new record from `firstCandidate` on: when they
// are all sure, they are gone and the record's texts are gathered for writing.
void CommentCopier::settle(Matches &found, quint32 record, size_t firstCandidate) const
{
    const auto first = found.candidates.begin() + std::ptrdiff_t(firstCandidate);
    if (first == found.candidates.end())
        return;
    if (std::any_of(first, found.candidates.end(), [](const Candidate &old) { return old.unsure; })) {
        found.unsure.push_back({record, quint32(found.candidates.size())});
        return;
    }
    const FileRecord &target = catalogue.fileRecords[record];
    NewTexts taken(target);
    for (auto old = first; old != found.candidates.end(); ++old)
        taken.add(catalogue.fileRecords[old->record]);
    found.candidates.erase(first, found.candidates.end());
    if (!taken.takesAny())
        return;
    Write write{record, 0, {}, 0, nullptr, 0};
    write.present = taken.gather(catalogue.texts, write.values);
    write.bytes = TextStore::blockBytes(catalogue.texts.nameUtf8(target).size(), write.values, write.present);
    found.writes.push_back(write);
}

// Records with unsure matches go through othersMatch() here; the texts of
// the others are written on worker threads, each slice's into runs of the
// text store made for it. How many records took texts.
quint32 CommentCopier::copyMatched(std::vector<Matches> &slices)
{
    quint32 copied = 0;
    std::vector<const FileRecord *> matched;
    for (const Matches &found : slices) {
        quint32 candidate = 0;
        for (const Found &match : found.unsure) {
            matched.clear();
            FileRecord &target = catalogue.fileRecords[match.record];
            for (; candidate < match.candidateEnd; ++candidate) {
                const Candidate &old = found.candidates[candidate];
                const FileRecord &oldRecord = catalogue.fileRecords[old.record];
                if (!old.unsure || othersMatch(oldRecord, target))
                    matched.push_back(&oldRecord);
            }
            if (!matched.empty() && copyInto(target, matched))
                ++copied;
        }
    }
    // Runs of at most runBytes, or of one larger block.
    constexpr quint64 runBytes = quint64(1) << 28;
    for (Matches &found : slices) {
        std::vector<Write> &writes = found.writes;
        for (size_t first = 0; first < writes.size();) {
            size_t end = first;
            quint64 bytes = 0;
            while (end < writes.size() && (end == first || bytes + writes[end].bytes <= runBytes))
                bytes += writes[end++].bytes;
            quint64 place = 0;
            char *at = catalogue.texts.appendRun(bytes, place);
            for (; first < end; ++first) {
                writes[first].at = at;
                writes[first].place = place;
                at += writes[first].bytes;
                place += writes[first].bytes;
                catalogue.texts.release(catalogue.fileRecords[writes[first].record]);
            }
        }
    }
    runInSlices(slices.size(), 1, [&](size_t, size_t begin, size_t end) {
        for (size_t slice = begin; slice < end; ++slice) {
            for (const Write &write : slices[slice].writes) {
                FileRecord &record = catalogue.fileRecords[write.record];
                // The old block stays readable while the new one is written: the views point into it.
                record.texts = TextStore::writeBlockAt(write.at, write.place, catalogue.texts.nameUtf8(record),
                                                       write.values, write.present);
                record.flags |= NewTexts::flagsOf(write.present);
            }
        }
    });
    for (const Matches &found : slices)
        copied += quint32(found.writes.size());
    return copied;
}

quint32 CommentCopier::run(quint32 oldVolume)
{
    // The old volume is found by the records' own volume numbers.
    OldRecords withTexts = oldRecordsOf(oldVolume);
    const std::vector<quint32> &oldRecords = withTexts.records;
    if (oldRecords.empty())
        return 0;
    std::vector<quint32> &oldClasses = withTexts.subdirs;
    for (quint32 &directory : oldClasses) {
        directory = directoryClass(directory);
        classOlds[directory] |= hasOld;
    }

    // The hashes of the old names' plain forms; names without one are rich.
    constexpr quint64 richName = 0;
    std::vector<quint64> formHashes(oldRecords.size(), richName);
    if (plain.isUsable()) {
        inSlices<char>(oldRecords.size(), 16384, [&](char &, size_t begin, size_t end) {
            std::vector<quint8> form;
            for (size_t k = begin; k < end; ++k) {
                form.clear();
                if (plain.append(baseOf(oldRecords[k]), form))
                    formHashes[k] = hashOf(form, 0) | 1;
            }
        });
    }
    std::vector<OldEntry> plainOlds;
    plainOlds.reserve(oldRecords.size());
    for (quint32 k = 0; k < oldRecords.size(); ++k) {
        if (formHashes[k] != richName)
            plainOlds.push_back({oldClasses[k], formHashes[k], k});
        else
            classOlds[oldClasses[k]] |= hasRichOld;
    }
    const OldEntries oldsByForm(plainOlds, classOlds.size());
    plainOlds = {};

    // The new records that may match, in runs of one directory. A plain name
    // whose form is exact is matched by it; the others need collation keys,
    // theirs and those of the old names of their directory.
    const std::vector<Group> searched = searchedGroups();
    std::vector<quint32> searchedBefore(searched.size() + 1, 0);
    for (size_t g = 0; g < searched.size(); ++g)
        searchedBefore[g + 1] = searchedBefore[g] + (searched[g].end - searched[g].begin);

    struct SliceFindings
    {
        Matches matches;
        std::vector<std::pair<quint32, quint32>> probes; // new record, directory class
    };
    auto findings = inSlices<SliceFindings>(searchedBefore.back(), 16384, [&](SliceFindings &found, size_t begin, size_t end) {
        std::vector<quint8> form;
        std::vector<quint8> oldForm;
        size_t g = size_t(std::upper_bound(searchedBefore.begin(), searchedBefore.end(), quint32(begin)) - searchedBefore.begin()) - 1;
        for (size_t s = begin; s < end; ++s) {
            while (s >= searchedBefore[g + 1])
                ++g;
            const quint32 record = searched[g].begin + quint32(s - searchedBefore[g]);
            const quint32 recordClass = searched[g].directory;
            form.clear();
            if (plain.isUsable() && !(classOlds[recordClass] & hasRichOld) && plain.append(baseOf(record), form)) {
                const auto [first, last] = oldsByForm.find(recordClass, hashOf(form, 0) | 1);
                if (first == last)
                    continue;
                if (plain.isExact()) {
                    const FileRecord &target = catalogue.fileRecords[record];
                    const size_t before = found.matches.candidates.size();
                    for (const OldEntry *old = first; old != last; ++old) {
                        const quint32 oldRecord = oldRecords[old->position];
                        oldForm.clear();
                        plain.append(baseOf(oldRecord), oldForm);
                        if (oldForm != form)
                            continue;
                        const std::optional<bool> sure = quickMatch(catalogue.fileRecords[oldRecord], target);
                        if (!sure || *sure)
                            found.matches.candidates.push_back({oldRecord, !sure});
                    }
                    settle(found.matches, record, before);
                    continue;
                }
            }
            found.probes.emplace_back(record, recordClass);
        }
    });
    std::vector<quint32> probes;
    std::vector<quint32> probeClasses;
    std::vector<Matches> byForm;
    for (SliceFindings &found : findings) {
        for (const auto &[record, recordClass] : found.probes) {
            classOlds[recordClass] |= needsKeys;
            probes.push_back(record);
            probeClasses.push_back(recordClass);
        }
        byForm.push_back(std::move(found.matches));
    }
    quint32 copied = copyMatched(byForm);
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
    const OldEntries oldsByKey(olds, classOlds.size());
    const BaseNameKeys newKeys(catalogue, collation, caseSensitive, probes);
    auto byKey = inSlices<Matches>(probes.size(), 4096, [&](Matches &found, size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const FileRecord &record = catalogue.fileRecords[probes[p]];
            const auto [first, last] = oldsByKey.find(probeClasses[p], newKeys.hash(p));
            const size_t before = found.candidates.size();
            for (const OldEntry *old = first; old != last; ++old) {
                if (oldKeys.key(old->position) != newKeys.key(p))
                    continue;
                const quint32 oldRecord = keyedRecords[old->position];
                const std::optional<bool> sure = quickMatch(catalogue.fileRecords[oldRecord], record);
                if (!sure || *sure)
                    found.candidates.push_back({oldRecord, !sure});
            }
            settle(found, probes[p], before);
        }
    });
    return copied + copyMatched(byKey);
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
