/*
 * Finds duplicate files, and files on a chosen volume that lack an equally new copy on another
 * volume. Both queries gather candidate records and sort them with a key program that puts related
 * records next to each other. They then copy the sorted list into the selection, scan it, and
 * overwrite each rejected entry with fileRecordCount. dropRemovedEntries compacts the selection by
 * removing those marks, keeping the order of the rest.
 */
#include "catalog/queries/specialQueries.h"

#include "catalog/collation/collators.h"
#include "catalog/sorts/keyedRecordSort.h"
#include "catalog/sorts/parallelSort.h"
#include "catalog/store/catalogStore.h"

#include <QCollator>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The records the query looks at, in selection or record order; empty with
// the user told when even this list cannot be had.
bool collectCandidates(const Catalogue &catalogue, QObject *parent, bool onlyDisplayed,
                       std::vector<quint32> &candidates)
{
    try {
        candidates.reserve(onlyDisplayed ? catalogue.selectionCount : catalogue.fileRecordCount);
    } catch (const std::bad_alloc &) {
        sortSteps::reportOutOfMemory(parent);
        return false;
    }
    const auto take = [&](quint32 record) {
        // Record numbers past the catalogue's end and placeholders are skipped, so fewer entries
        // than reserved may be taken.
        if (record < catalogue.fileRecordCount && !catalogue.fileRecords[record].isPlaceholder())
            candidates.push_back(record);
    };
    if (onlyDisplayed) {
        for (quint32 i = 0; i < catalogue.selectionCount; ++i)
            take(catalogue.selectionList[i]);
    } else {
        for (quint32 record = 0; record < catalogue.fileRecordCount; ++record)
            take(record);
    }
    return true;
}

// Sorts the candidates and, only when that worked, makes them the selection.
bool sortIntoSelection(Catalogue &catalogue, QObject *parent, const SortProgram &program, const QCollator &collator,
                       std::vector<quint32> &candidates, int threads)
{
    const quint32 count = quint32(candidates.size());
    // sortRecords sorts candidates in place; when it fails, the selection is left as it was.
    if (!sortRecords(parent, catalogue, program, collator, candidates.data(), count, threads))
        return false;
    std::copy(candidates.begin(), candidates.end(), catalogue.selectionList.begin());
    catalogue.selectionCount = count;
    noteSelectionQueried(catalogue);
    return true;
}

QString fullName(const Catalogue &catalogue, const FileRecord &record)
{
    const std::string_view name = catalogue.texts.nameUtf8(record);
    return QString::fromUtf8(name.data(), int(name.size()));
}

class DuplicateMatcher
{
public:
    DuplicateMatcher(const Catalogue &records, const DuplicateQuery &asked, const QCollator &names)
        : catalogue(records)
        , query(asked)
        , collator(names)
    {
    }

    bool operator()(const FileRecord &a, const FileRecord &b) const
    {
        if (query.requireSize && a.size != b.size)
            return false;
        if (query.requireTime && !sameTimeWithinHour(a.date, a.time, b.date, b.time, query.allowHour))
            return false;
        const std::string_view nameA = catalogue.texts.nameUtf8(a);
        const std::string_view nameB = catalogue.texts.nameUtf8(b);
        // Byte-equal names skip the collator. Otherwise both names are decoded and compared with
        // the duplicate collator, so names it treats as equal also count as duplicates.
        return nameA == nameB || collator.compare(fullName(catalogue, a), fullName(catalogue, b)) == 0;
    }

private:
    const Catalogue &catalogue;
    const DuplicateQuery &query;
    const QCollator &collator;
};

// Names as the sort collator groups them; equal bytes need no collating.
bool sameName(const Catalogue &catalogue, const FileRecord &a, const FileRecord &b)
{
    return catalogue.texts.nameUtf8(a) == catalogue.texts.nameUtf8(b) || compareNameParts(catalogue, a, b, 1, 2) == 0;
}

// Whole seconds: milliseconds never decide.
bool atLeastAsNew(const FileRecord &copy, const FileRecord &original)
{
    if (copy.date != original.date)
        return copy.date > original.date;
    // Example: 10:00:00.900 and 10:00:00.100 fall in the same second, so the copy counts as at
    // least as new.
    return copy.time / 1000 >= original.time / 1000;
}

} // namespace

SortProgram duplicateSortProgram(bool requireSize, bool requireTime)
{
    SortProgram program;
    program.append(BaseNameKey, 1);
    program.append(ExtensionKey, 1);
    // The neighbour scan only sees adjacent records, so likely duplicates must sort together. With
    // only time required, records of one name and time are grouped before size; otherwise size
    // comes first. Volume and subdirectory then order ties.
    if (requireTime && !requireSize) {
        program.append(TimestampKey, 1);
        program.append(SizeKey, 1);
    } else {
        program.append(SizeKey, 1);
        program.append(TimestampKey, 1);
    }
    program.append(VolumeNameKey, 1);
    program.append(SubdirKey, 1);
    return program;
}

SortProgram notBackedUpSortProgram(quint32 volume)
{
    SortProgram program;
    program.append(BaseNameKey, 1);
    program.append(ExtensionKey, 1);
    program.append(ChosenVolumeFirstKey, 1);
    // -1 puts the newest timestamp first within a name.
    program.append(TimestampKey, -1);
    program.backupVolume = volume;
    return program;
}

bool sameTimeWithinHour(const QDate &dayA, qint32 timeA, const QDate &dayB, qint32 timeB, bool allowHour)
{
    // A negative time means none. Two such records match on the same day, and a record with a time
    // never matches one without.
    if (timeA < 0 || timeB < 0)
        return timeA < 0 && timeB < 0 && dayA == dayB;
    const qint64 secondsA = timeA / 1000;
    const qint64 secondsB = timeB / 1000;
    // Minutes and seconds within the hour must agree exactly, leaving only whole-hour shifts to
    // check.
    if (secondsA % 3600 != secondsB % 3600)
        return false;
    const qint64 hourA = dayA.toJulianDay() * 24 + secondsA / 3600;
    const qint64 hourB = dayB.toJulianDay() * 24 + secondsB / 3600;
    // Example: 23:15:30 on day D and 00:15:30 on D+1 give hours D·24+23 and D·24+24, one apart, so
    // they pass only with allowHour.
    if (allowHour)
        return hourA - hourB >= -1 && hourA - hourB <= 1;
    return hourA == hourB;
}

bool queryDuplicates(Catalogue &catalogue, QObject *parent, const DuplicateQuery &query, int threads)
{
    std::vector<quint32> candidates;
    if (!collectCandidates(catalogue, parent, query.onlyDisplayed, candidates))
        return false;
    const QCollator &collator = duplicateCollator();
    if (!sortIntoSelection(catalogue, parent, duplicateSortProgram(query.requireSize, query.requireTime), collator,
                           candidates, threads))
        return false;
    const DuplicateMatcher matches(catalogue, query, collator);
    quint32 *entries = catalogue.selectionList.data();
    const quint32 count = catalogue.selectionCount;
    // Each neighbour pair is compared once; an entry is marked only after
    // its record took part in its last comparison.
    bool matchedPrevious = false;
    for (quint32 i = 0; i < count; ++i) {
        const bool matchesNext = i + 1 < count
            && matches(catalogue.fileRecords[entries[i]], catalogue.fileRecords[entries[i + 1]]);
        // With keepMatches, entries matching neither neighbour are marked; without it, those
        // matching either neighbour are. Example: names a, a, b keep the two a entries when
        // keepMatches is set.
        if ((matchesNext || matchedPrevious) != query.keepMatches)
            entries[i] = catalogue.fileRecordCount;
        matchedPrevious = matchesNext;
    }
    return true;
}

bool queryNotBackedUp(Catalogue &catalogue, QObject *parent, quint32 volume, bool onlyDisplayed, int threads)
{
    std::vector<quint32> candidates;
    if (!collectCandidates(catalogue, parent, onlyDisplayed, candidates))
        return false;
    if (!sortIntoSelection(catalogue, parent, notBackedUpSortProgram(volume), sortCollator(), candidates, threads))
        return false;
    quint32 *entries = catalogue.selectionList.data();
    const quint32 count = catalogue.selectionCount;
    const auto record = [&](quint32 i) -> const FileRecord & { return catalogue.fileRecords[entries[i]]; };
    // Records of one name are neighbours: each group is read twice, once for
    // its newest copy on another volume, once to decide its members.
    quint32 first = 0;
    while (first < count) {
        quint32 end = first + 1;
        // Each record is compared with the group's first, so a group ends at the first record of
        // another name.
        while (end < count && sameName(catalogue, record(first), record(end)))
            ++end;
        const FileRecord *newestCopy = nullptr;
        for (quint32 i = first; i < end; ++i) {
            const FileRecord &copy = record(i);
            // Ties keep the earlier copy: a later one replaces it only when strictly newer.
            if (copy.volume != volume && (!newestCopy || !atLeastAsNew(*newestCopy, copy)))
                newestCopy = &copy;
        }
        for (quint32 i = first; i < end; ++i) {
            const FileRecord &original = record(i);
            // Only records on the chosen volume survive, and only if they have no copy elsewhere
            // or only older ones. Example: a day-10 file on the chosen volume whose newest other
            // copy is from day 9 stays.
            if (original.volume != volume || (newestCopy && atLeastAsNew(*newestCopy, original)))
                entries[i] = catalogue.fileRecordCount;
        }
        first = end;
    }
    return true;
}

void dropRemovedEntries(Catalogue &catalogue)
{
    quint32 *entries = catalogue.selectionList.data();
    // std::remove keeps the surviving entries in their order.
    quint32 *kept = std::remove(entries, entries + catalogue.selectionCount, catalogue.fileRecordCount);
    catalogue.selectionCount = quint32(kept - entries);
}
