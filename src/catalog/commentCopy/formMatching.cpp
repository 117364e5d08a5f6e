/*
 * Finds old matches for new records by the plain form of their base names, working on worker
 * threads over the searched groups as one flat range. Each new record in a class with no rich old
 * name and a plain form is looked up by form hash. When forms are exact, the byte forms are
 * compared and the record is settled at once. Otherwise the record becomes a probe, and its class
 * is marked as needing collation keys. That mark is what matchByKey() later reads, so this must
 * run first.
 */
#include "catalog/commentCopy/commentCopier.h"

#include "catalog/threads/slicedResults.h"

namespace commentCopy {

// A plain name whose form is exact is matched by it; the others need
// collation keys, theirs and those of the old names of their directory.
CommentCopier::FormFindings CommentCopier::matchByForm(const OldRecords &olds, const OldEntries &oldsByForm,
                                                       const std::vector<Group> &searched)
{
    // Prefix sums of the group sizes: searchedBefore[g] counts the records in groups before g. For
    // example, groups of 3 and 5 records give {0, 3, 8}, whose last entry is the size of the flat
    // range.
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
        // Finds the group that holds flat index `begin`. With {0, 3, 8} and begin 3, upper_bound
        // points at index 2, so g is 1.
        size_t g = size_t(std::upper_bound(searchedBefore.begin(), searchedBefore.end(), quint32(begin)) - searchedBefore.begin()) - 1;
        for (size_t s = begin; s < end; ++s) {
            // A while rather than an if, so that empty groups are passed over.
            while (s >= searchedBefore[g + 1])
                ++g;
            const quint32 record = searched[g].begin + quint32(s - searchedBefore[g]);
            const quint32 recordClass = searched[g].directory;
            form.clear();
            if (plain.isUsable() && !classes.has(recordClass, hasRichOld) && plain.append(baseOf(record), form)) {
                // The `| 1` matches oldsByPlainForm(), which stores its hashes the same way and
                // keeps 0 for rich names. When no old entry has this hash in the class, the record
                // can match nothing and is not probed either.
                const auto [first, last] = oldsByForm.find(recordClass, hashOf(form) | 1);
                if (first == last)
                    continue;
                if (plain.isExact()) {
                    const FileRecord &target = catalogue.fileRecords[record];
                    const size_t before = found.matches.candidates.size();
                    for (const OldEntry *old = first; old != last; ++old) {
                        const quint32 oldRecord = olds.records[old->position];
                        oldForm.clear();
                        plain.append(baseOf(oldRecord), oldForm);
                        // Equal hashes can come from different forms, so the bytes decide.
                        if (oldForm != form)
                            continue;
                        // No value means unsure: the candidate is kept for othersMatch(). A false
                        // result drops it.
                        const std::optional<bool> sure = rules.quickMatch(catalogue.fileRecords[oldRecord], target);
                        if (!sure || *sure)
                            found.matches.candidates.push_back({oldRecord, !sure});
                    }
                    texts.settle(found.matches, record, before);
                    continue;
                }
            }
            // Records with no plain form, or whose forms are not exact, go on to key matching.
            found.probes.emplace_back(record, recordClass);
        }
    });
    FormFindings byForm;
    // Slices are joined in order, so the probes keep flat order and each slice adds one Matches.
    for (SliceFindings &found : findings) {
        for (const auto &[record, recordClass] : found.probes) {
            classes.mark(recordClass, needsKeys);
            byForm.probes.push_back(record);
            byForm.probeClasses.push_back(recordClass);
        }
        byForm.matches.push_back(std::move(found.matches));
    }
    return byForm;
}

} // namespace commentCopy
