/*
 * Orders volume numbers for a volume sort. VolumeComparator switches on the order's type: 0 is a
 * fixed purge order that ignores the direction, 1 to 6 compare a field of the volume record with
 * the order's sign, and 7 to 9 compare a text of the volume's placeholder file record. sortVolumes
 * keeps the catalogue busy and refreshes the placeholder index before handing the comparator to
 * parallelSort, because the placeholder lookups read that index.
 */
#include "catalog/sorts/volumeComparison.h"

#include "catalog/collation/collators.h"
#include "catalog/sorts/parallelSort.h"
#include "catalog/store/catalogStore.h"

#include <QCollator>

namespace {

// With first 5, second 3 and direction -1 this returns -1, so larger values come first when
// descending.
template <typename T>
int compareValues(const T &first, const T &second, int direction)
{
    if (first == second)
        return 0;
    return first > second ? direction : -direction;
}

} // namespace

VolumeComparator::VolumeComparator(const Catalogue &records, VolumeOrder by, const QCollator &texts)
    : store(records)
    , order(by)
    , collator(texts)
{
}

// Same name, then the latest index date, then most files, then the lowest number.
int VolumeComparator::comparePurgeOrder(quint32 a, quint32 b) const
{
    const VolumeRecord &first = store.volumeRecords[a];
    const VolumeRecord &second = store.volumeRecords[b];
    if (const int byName = collator.compare(first.name, second.name))
        return byName;
    if (first.dateIndexed != second.dateIndexed)
        return first.dateIndexed > second.dateIndexed ? -1 : 1;
    if (first.files != second.files)
        return first.files > second.files ? -1 : 1;
    // Two different volume numbers never tie, so volumes sharing a name and date and file count
    // still get a strict order.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The volume placeholder's text of a field, when the volume has a placeholder.
const FileRecord *VolumeComparator::placeholderOf(quint32 volume) const
{
    // A volume beyond the index, or whose entry is not a record below fileRecordCount, has no
    // placeholder.
    if (volume >= store.volumePlaceholderIndex.size())
        return nullptr;
    const quint32 record = store.volumePlaceholderIndex[volume];
    return record < store.fileRecordCount ? &store.fileRecords[record] : nullptr;
}

int VolumeComparator::comparePlaceholderTexts(quint32 a, quint32 b, quint16 flag, RecordText field) const
{
    const int direction = order.sign;
    const FileRecord *first = placeholderOf(a);
    const FileRecord *second = placeholderOf(b);
    if (!first && !second)
        return 0;
    // A volume without a placeholder ties with one whose placeholder lacks the flag, and sorts
    // after one that has it when ascending.
    if (!first)
        return (second->flags & flag) ? direction : 0;
    if (!second)
        return (first->flags & flag) ? -direction : 0;
    const QString firstText = store.texts.text(*first, field);
    const QString secondText = store.texts.text(*second, field);
    // Between two placeholders, empty texts sort first ascending and two empty texts tie, whatever
    // the flags say.
    if (firstText.isEmpty() || secondText.isEmpty())
        return firstText.isEmpty() == secondText.isEmpty() ? 0 : (firstText.isEmpty() ? -direction : direction);
    return collator.compare(firstText, secondText) * direction;
}

int VolumeComparator::operator()(quint32 a, quint32 b) const
{
    const VolumeRecord &first = store.volumeRecords[a];
    const VolumeRecord &second = store.volumeRecords[b];
    const int s = order.sign;
    switch (order.type) {
    // The purge order ignores order.sign.
    case 0:
        return comparePurgeOrder(a, b);
    case 1:
        return collator.compare(first.name, second.name) * s;
    case 2:
        return compareValues(first.diskSize, second.diskSize, s);
    case 3:
        return compareValues(first.bytesFree, second.bytesFree, s);
    case 4:
        return compareValues(first.files, second.files, s);
    case 5:
        return compareValues(first.subdirs, second.subdirs, s);
    case 6:
        return compareValues(first.dateIndexed.toJulianDay(), second.dateIndexed.toJulianDay(), s);
    case 7:
        return comparePlaceholderTexts(a, b, FileRecord::hasCategory, RecordText::category);
    case 8:
        return comparePlaceholderTexts(a, b, FileRecord::hasComment, RecordText::comment);
    case 9:
        return comparePlaceholderTexts(a, b, FileRecord::hasExtraInfo, RecordText::extraInfo);
    default:
        return 0;
    }
}

void sortVolumes(Catalogue &store, QObject *parent, quint32 *order, quint32 count, VolumeOrder by)
{
    // busy stays alive until the sort returns, covering both the refresh and every comparison.
    const BusyCatalogue busy(store);
    store.refreshVolumePlaceholderIndex();
    // The result is dropped; when memory is short parallelSort reports it itself and leaves a
    // permutation of the volumes.
    parallelSort(parent, order, count, VolumeComparator(store, by, sortCollator()));
}
