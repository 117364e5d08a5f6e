#pragma once

#include <QtGlobal>

// A volume sort. Type 0 is the duplicate purge's order, 1 to 9 a volume-list
// column + 1; the sign is +1 ascending, -1 descending, 0 unsorted, and is
// ignored by type 0.
struct VolumeOrder
{
    qint32 type = 0;
    qint32 sign = 0;
};
