#pragma once

#include "catalog/store/fileRecord.h"
#include "catalog/store/volumeOrder.h"

#include <QtGlobal>

class QCollator;
class QObject;
struct Catalogue;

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
