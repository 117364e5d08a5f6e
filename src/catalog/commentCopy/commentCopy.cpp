/*
 * Builds the copier's parts from the sort collator and the options, then matches in two passes:
 * plain forms first, and collation keys only for the names the forms could not settle. Each pass
 * hands its matches to the text copier, and the two counts add up.
 */
#include "catalog/commentCopy/commentCopy.h"

#include "catalog/collation/collators.h"
#include "catalog/commentCopy/commentCopier.h"
#include "catalog/options/optionValues.h"

#include <QCollator>

#include <new>

namespace commentCopy {

CommentCopier::CommentCopier(Catalogue &store, quint32 firstNew)
    : catalogue(store)
    , newFirst(std::min(firstNew, store.fileRecordCount))
    , acrossSubdirs(Copy_across_subdirs)
    , collation(sortCollator())
    , caseSensitive(sortCollator().caseSensitivity() == Qt::CaseSensitive)
    , plain(sortCollator(), collation)
    , classes(store, acrossSubdirs)
    , rules(store, collation, caseSensitive, Ignore_arc_ext)
    , texts(store, rules)
{
}

quint32 CommentCopier::run(quint32 oldVolume)
{
    const OldRecords olds = oldRecordsOf(oldVolume);
    // When no old record carries any text, nothing can match, so no groups, forms or keys are
    // built.
    if (olds.records.empty())
        return 0;
    const OldEntries oldsByForm = oldsByPlainForm(olds);
    FormFindings byForm = matchByForm(olds, oldsByForm, searchedGroups());
    const quint32 copied = texts.copyMatched(byForm.matches);
    if (byForm.probes.empty())
        return copied;
    std::vector<Matches> byKey = matchByKey(olds, byForm.probes, byForm.probeClasses);
    return copied + texts.copyMatched(byKey);
}

} // namespace commentCopy

std::optional<quint32> copyComments(Catalogue &catalogue, quint32 oldVolume, quint32 newFirst)
{
    try {
        return commentCopy::CommentCopier(catalogue, newFirst).run(oldVolume);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}
