/*
 * Copies texts from matched old records into new ones. settle() runs inside the matching slices
 * and turns records whose candidates are all sure into prepared writes. It keeps the others'
 * candidates for later. copyMatched() then runs othersMatch() on those unsure records one at a
 * time and copies their texts directly. Next it reserves text-store runs for all prepared writes
 * serially, and finally writes the blocks on worker threads.
 */
#include "catalog/commentCopy/textCopy.h"

#include "catalog/commentCopy/matchRules.h"
#include "catalog/commentCopy/newTexts.h"
#include "catalog/store/catalogStore.h"
#include "catalog/threads/threadBudget.h"

#include <algorithm>

namespace commentCopy {

TextCopy::TextCopy(Catalogue &store, MatchRules &matchRules)
    : catalogue(store)
    , rules(matchRules)
{
}

void TextCopy::settle(Matches &found, quint32 record, size_t firstCandidate) const
{
    const auto first = found.candidates.begin() + std::ptrdiff_t(firstCandidate);
    // No candidates from `firstCandidate` on: the record matched nothing.
    if (first == found.candidates.end())
        return;
    if (std::any_of(first, found.candidates.end(), [](const Candidate &old) { return old.unsure; })) {
        // candidateEnd is the end of this record's candidates, which stay in place for
        // copyMatched().
        found.unsure.push_back({record, quint32(found.candidates.size())});
        return;
    }
    const FileRecord &target = catalogue.fileRecords[record];
    NewTexts taken(target);
    for (auto old = first; old != found.candidates.end(); ++old)
        taken.add(catalogue.fileRecords[old->record]);
    // Sure candidates are erased, so the list holds only unsure records' candidates. This keeps
    // earlier candidateEnd values pointing at the right places.
    found.candidates.erase(first, found.candidates.end());
    if (!taken.takesAny())
        return;
    Write write{record, 0, {}, 0, nullptr, 0};
    write.present = taken.gather(catalogue.texts, write.values);
    // The block size is known before any store space is taken, so runs can be sized in
    // copyMatched().
    write.bytes = TextStore::blockBytes(catalogue.texts.nameUtf8(target).size(), write.values, write.present);
    found.writes.push_back(write);
}

quint32 TextCopy::copyMatched(std::vector<Matches> &slices)
{
    quint32 copied = 0;
    std::vector<const FileRecord *> matched;
    for (const Matches &found : slices) {
        // Carried across records: each record's candidates begin where the previous one's ended.
        quint32 candidate = 0;
        for (const Found &match : found.unsure) {
            matched.clear();
            FileRecord &target = catalogue.fileRecords[match.record];
            for (; candidate < match.candidateEnd; ++candidate) {
                const Candidate &old = found.candidates[candidate];
                const FileRecord &oldRecord = catalogue.fileRecords[old.record];
                // A sure candidate counts without othersMatch(), even in an unsure record's list.
                if (!old.unsure || rules.othersMatch(oldRecord, target))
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
            // Each run takes at least one write and then adds writes while the total stays within
            // runBytes. For example, writes of 200 MiB and 100 MiB make two runs.
            while (end < writes.size() && (end == first || bytes + writes[end].bytes <= runBytes))
                bytes += writes[end++].bytes;
            quint64 place = 0;
            char *at = catalogue.texts.appendRun(bytes, place);
            for (; first < end; ++first) {
                writes[first].at = at;
                writes[first].place = place;
                at += writes[first].bytes;
                place += writes[first].bytes;
                // Store bookkeeping stays on this thread, so the workers below only fill memory
                // they were given.
                catalogue.texts.release(catalogue.fileRecords[writes[first].record]);
            }
        }
    }
    // One slice per task: each writes only the places reserved for its own writes.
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

// The first old comment when the record has none; the last old category and
// extra information. Whether the record took any text.
bool TextCopy::copyInto(FileRecord &record, const std::vector<const FileRecord *> &matched)
{
    NewTexts taken(record);
    for (const FileRecord *old : matched)
        taken.add(*old);
    if (!taken.takesAny())
        return false;
    TextStore &texts = catalogue.texts;
    std::string_view values[3];
    const unsigned present = taken.gather(texts, values);
    // Flags are set for every text present, whether it is the record's own or one taken.
    record.flags |= NewTexts::flagsOf(present);
    // The old block stays readable while the new one is written: the views point into it.
    texts.release(record);
    texts.setAllUtf8(record, texts.nameUtf8(record), values, present);
    return true;
}

} // namespace commentCopy
