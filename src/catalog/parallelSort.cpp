#include "catalog/parallelSort.h"

#include "catalog/catalogHost.h"

#include <algorithm>

// Hook: the threaded sample sort replaces this single-threaded stable sort,
// which never fails: without a buffer it merges in place, only slower.
bool parallelSort(QObject *, quint32 *indices, quint32 count, IndexComparator compare, int)
{
    CatalogHost &host = catalogHost();
    host.setBusy(true);
    std::stable_sort(indices, indices + count, [compare](quint32 a, quint32 b) { return compare(a, b) < 0; });
    host.setBusy(false);
    return true;
}
