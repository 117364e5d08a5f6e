#pragma once

#include <QtGlobal>

// 0: the duplicate purge's order; 1 to 9: a volume-list column + 1.
extern qint32 volumeSortType;
// +1 ascending, -1 descending, 0 unsorted; ignored by type 0.
extern qint32 volumeSortSign;

// Orders volumes a and b (volume numbers) by volumeSortType and volumeSortSign.
int compareVolumes(quint32 a, quint32 b);

class QObject;

// Sorts `count` volume numbers in `order` with compareVolumes, after making
// sure the placeholder index it reads is current.
void sortVolumes(QObject *parent, quint32 *order, quint32 count);
