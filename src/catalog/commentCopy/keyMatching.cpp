/*
 * Matches the probes left by matchByForm() using collation keys of base names. Only old records in
 * classes marked needsKeys are keyed, which keeps key building to the directories that need it.
 * The old keys are indexed by class and hash, and the probes are keyed once and compared in worker
 * slices.
 */
#include "catalog/commentCopy/commentCopier.h"

#include "catalog/commentCopy/baseNameKeys.h"
#include "catalog/threads/slicedResults.h"

namespace commentCopy {

// The new records the plain forms left, matched by the collation keys of
// their base names against those of the old names of directories that need them.
std::vector<Matches> CommentCopier::matchByKey(const OldRecords &olds, const std::vector<quint32> &probes,
                                               const std::vector<quint32> &probeClasses)
{
    std::vector<quint32> keyedOlds; // positions in olds
    std::vector<quint32> keyedRecords;
    for (quint32 k = 0; k < olds.records.size(); ++k) {
        if (classes.has(olds.classes[k], needsKeys)) {
            keyedOlds.push_back(k);
            keyedRecords.push_back(olds.records[k]);
        }
    }
    const BaseNameKeys oldKeys(catalogue, collation, caseSensitive, keyedRecords);
    std::vector<OldEntry> keyed(keyedOlds.size());
    // Here the position counts into keyedOlds and keyedRecords, not olds, so oldKeys.key() and
    // keyedRecords[] below take the same index.
    for (quint32 j = 0; j < keyed.size(); ++j)
        keyed[j] = {olds.classes[keyedOlds[j]], oldKeys.hash(j), j};
    const OldEntries oldsByKey(keyed, classes.count());
    const BaseNameKeys newKeys(catalogue, collation, caseSensitive, probes);
    return inSlices<Matches>(probes.size(), 4096, [&](Matches &found, size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const FileRecord &record = catalogue.fileRecords[probes[p]];
            // probes and probeClasses are parallel, both filled by matchByForm().
            const auto [first, last] = oldsByKey.find(probeClasses[p], newKeys.hash(p));
            const size_t before = found.candidates.size();
            for (const OldEntry *old = first; old != last; ++old) {
                // Equal hashes still need equal keys.
                if (oldKeys.key(old->position) != newKeys.key(p))
                    continue;
                const quint32 oldRecord = keyedRecords[old->position];
                const std::optional<bool> sure = rules.quickMatch(catalogue.fileRecords[oldRecord], record);
                if (!sure || *sure)
                    found.candidates.push_back({oldRecord, !sure});
            }
            // Called even with no candidates; settle() then leaves the record alone.
            texts.settle(found, probes[p], before);
        }
    });
}

} // namespace commentCopy
