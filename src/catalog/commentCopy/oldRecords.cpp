/*
 * Gathers the old volume's records that hold any text, with their directory classes, and marks
 * those classes as having old records. oldsByPlainForm() then indexes these records by the hash of
 * their plain base-name form. Any class with an old name lacking such a form is marked rich, which
 * sends its new records to key matching.
 */
#include "catalog/commentCopy/commentCopier.h"

#include "catalog/threads/slicedResults.h"

namespace commentCopy {

namespace {
constexpr quint16 textFlags = FileRecord::hasComment | FileRecord::hasCategory | FileRecord::hasExtraInfo;
}

// The old volume is found by the records' own volume numbers.
CommentCopier::OldRecords CommentCopier::oldRecordsOf(quint32 oldVolume)
{
    const auto slices = inSlices<OldRecords>(newFirst, 65536, [&](OldRecords &found, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const FileRecord &record = catalogue.fileRecords[quint32(i)];
            // Only records before newFirst are scanned, and only those with some text, since
            // others have nothing to give.
            if (record.volume == oldVolume && (record.flags & textFlags)) {
                found.records.push_back(quint32(i));
                found.classes.push_back(subdirKey(record));
            }
        }
    });
    OldRecords olds;
    // Slices are joined in order, so records stay ascending. OldEntry positions and find()'s
    // record order depend on this.
    for (const OldRecords &found : slices) {
        olds.records.insert(olds.records.end(), found.records.begin(), found.records.end());
        olds.classes.insert(olds.classes.end(), found.classes.begin(), found.classes.end());
    }
    // Gathered as directories, kept as their classes.
    for (quint32 &directory : olds.classes) {
        // The class is marked hasOld, which searchedGroups() uses to pick the new groups worth
        // searching.
        directory = classes.classOf(directory);
        classes.mark(directory, hasOld);
    }
    return olds;
}

// The old names with a plain form, by the hash of it; the classes of those
// without one are marked rich.
OldEntries CommentCopier::oldsByPlainForm(const OldRecords &olds)
{
    // Zero can stand for a rich name because every stored hash has its low bit set.
    constexpr quint64 richName = 0;
    std::vector<quint64> formHashes(olds.records.size(), richName);
    // When plain forms cannot be used, every old name stays rich and every class with old records
    // is marked hasRichOld.
    if (plain.isUsable()) {
        // The slices write disjoint ranges of formHashes; the char result is unused.
        inSlices<char>(olds.records.size(), 16384, [&](char &, size_t begin, size_t end) {
            std::vector<quint8> form;
            for (size_t k = begin; k < end; ++k) {
                form.clear();
                if (plain.append(baseOf(olds.records[k]), form))
                    formHashes[k] = hashOf(form) | 1;
            }
        });
    }
    std::vector<OldEntry> plainOlds;
    plainOlds.reserve(olds.records.size());
    for (quint32 k = 0; k < olds.records.size(); ++k) {
        if (formHashes[k] != richName)
            plainOlds.push_back({olds.classes[k], formHashes[k], k});
        else
            classes.mark(olds.classes[k], hasRichOld);
    }
    return OldEntries(plainOlds, classes.count());
}

} // namespace commentCopy
