#pragma once

#include "catalog/fileRecord.h"

#include <QtGlobal>

class QCollator;
class QObject;
struct Catalogue;

// The volume sort in force, shared by the volume list and the volume models:
// 0: the duplicate purge's order; 1 to 9: a volume-list column + 1.
extern qint32 volumeSortType;
// +1 ascending, -1 descending, 0 unsorted; ignored by type 0.
extern qint32 volumeSortSign;

// A volume sort: a type and a sign as above.
struct VolumeOrder
{
    qint32 type = 0;
    qint32 sign = 0;
};

// The volume sort in force, as a value.
VolumeOrder currentVolumeOrder();

// Orders volumes of a catalogue (volume numbers) by a volume sort.
class VolumeComparator
{
public:
    VolumeComparator(const Catalogue &records, VolumeOrder by, const QCollator &texts);

    int operator()(quint32 a, quint32 b) const;

private:
    int comparePurgeOrder(quint32 a, quint32 b) const;
    int comparePlaceholderTexts(quint32 a, quint32 b, quint16 flag, RecordText field) const;
    const FileRecord *placeholderOf(quint32 volume) const;

    const Catalogue &store;
    VolumeOrder order;
    const QCollator &collator;
};

// Sorts `count` volume numbers in `order` by `by`, after making sure the
// placeholder index it reads is current.
void sortVolumes(Catalogue &store, QObject *parent, quint32 *order, quint32 count, VolumeOrder by);
