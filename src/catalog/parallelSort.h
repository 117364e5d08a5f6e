#pragma once

#include <QtGlobal>

class QObject;

// Negative: the first index sorts first; positive: the second; 0: equal.
using IndexComparator = int (*)(quint32, quint32);

// Sorts entries 0 .. count-1 of indices in place, stably. forcedThreads 0
// lets the thread count follow the options. Returns true when sorted; when the
// working memory is missing it says so once and leaves a permutation of the input.
bool parallelSort(QObject *parent, quint32 *indices, quint32 count, IndexComparator compare, int forcedThreads = 0);
