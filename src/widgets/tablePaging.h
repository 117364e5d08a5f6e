#pragma once

#include "widgets/guiOptions.h"

#include <algorithm>

// The tables show Max_bunch rows a page.

// The first row of the page that ends just before `position`: the previous
// page from a page's first row, the last page from the row count.
inline quint32 pageStartBefore(quint32 position)
{
    return position > Max_bunch ? position - Max_bunch : 0;
}

// The first row of the page after the one from `offset`, kept on the last of
// `count` rows; `offset` as it is when there are none.
inline quint32 nextPageStart(quint32 offset, quint32 count)
{
    return count == 0 ? offset : quint32(std::min<quint64>(quint64(offset) + Max_bunch, count - 1));
}

// One past the last row of the page from `offset`, of `count` rows.
inline quint32 pageEnd(quint32 offset, quint32 count)
{
    return quint32(std::min<quint64>(quint64(offset) + Max_bunch, count));
}
