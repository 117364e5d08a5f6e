/*
 * Orders volume numbers for the volume list and the duplicate purge. sortVolumes refreshes the
 * volume placeholder index, which the category, comment and extra-info orders read, then sorts
 * with compareVolumes. compareVolumes reads the global type and sign on every comparison, so set
 * both before sorting and leave them unchanged while it runs.
 */
#include "catalog/volumeComparison.h"

#include "catalog/collators.h"
#include "catalog/parallelSort.h"
#include "catalog/programCatalogue.h"

// Same meanings as VolumeOrder's type and sign.
qint32 volumeSortType = 0;
qint32 volumeSortSign = 0;

namespace {

// Same name, then the latest index date, then most files, then the lowest number.
int comparePurgeOrder(quint32 a, quint32 b)
{
    const VolumeRecord &first = catalogue.volumeRecords[a];
    const VolumeRecord &second = catalogue.volumeRecords[b];
    if (const int byName = collatorCompare(first.name, second.name))
        return byName;
    // A later index date comes first, then more files, so among volumes of one name the most
    // recent and largest leads; the volume number breaks ties.
    if (first.dateIndexed != second.dateIndexed)
        return first.dateIndexed > second.dateIndexed ? -1 : 1;
    if (first.files != second.files)
        return first.files > second.files ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

template <typename T>
int compareValues(const T &first, const T &second, int direction)
{
    // Returns direction when first is larger, so a sign of 0 makes every pair equal.
    if (first == second)
        return 0;
    return first > second ? direction : -direction;
}

// The volume placeholder's text of a field, when the volume has a placeholder.
const FileRecord *placeholderOf(quint32 volume)
{
    if (volume >= catalogue.volumePlaceholderIndex.size())
        return nullptr;
    const quint32 record = catalogue.volumePlaceholderIndex[volume];
    return record < catalogue.fileRecordCount ? &catalogue.fileRecords[record] : nullptr;
}

int comparePlaceholderTexts(quint32 a, quint32 b, quint16 flag, QString FileRecord::*field, int direction)
{
    const FileRecord *first = placeholderOf(a);
    const FileRecord *second = placeholderOf(b);
    if (!first && !second)
        return 0;
    // When ascending, a volume with no placeholder sorts after one whose placeholder has the flag,
    // and ties with one whose placeholder lacks it.
    if (!first)
        return (second->flags & flag) ? direction : 0;
    if (!second)
        return (first->flags & flag) ? -direction : 0;
    const QString &firstText = first->*field;
    const QString &secondText = second->*field;
    // When ascending, an empty text sorts before any non-empty one; two empty texts tie.
    if (firstText.isEmpty() || secondText.isEmpty())
        return firstText.isEmpty() == secondText.isEmpty() ? 0 : (firstText.isEmpty() ? -direction : direction);
    return collatorCompare(firstText, secondText) * direction;
}

} // namespace

int compareVolumes(quint32 a, quint32 b)
{
    const VolumeRecord &first = catalogue.volumeRecords[a];
    const VolumeRecord &second = catalogue.volumeRecords[b];
    const int s = volumeSortSign;
    switch (volumeSortType) {
    case 0:
        return comparePurgeOrder(a, b);
    case 1:
        return collatorCompare(first.name, second.name) * s;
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
        return comparePlaceholderTexts(a, b, FileRecord::hasCategory, &FileRecord::category, s);
    case 8:
        return comparePlaceholderTexts(a, b, FileRecord::hasComment, &FileRecord::comment, s);
    case 9:
        return comparePlaceholderTexts(a, b, FileRecord::hasExtraInfo, &FileRecord::extraInfo, s);
    default:
        return 0;
    }
}

void sortVolumes(QObject *parent, quint32 *order, quint32 count)
{
    // Refreshed first, because the comparisons read the index.
    catalogue.refreshVolumePlaceholderIndex();
    parallelSort(parent, order, count, compareVolumes);
}
