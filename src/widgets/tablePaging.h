#pragma once

#include "widgets/guiOptions.h"

#include <algorithm>
#include <array>

class QAction;
class QTableView;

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

// The rows from `first` to `end` (not included) of a table's `count`.
struct TablePage
{
    quint32 first;
    quint32 end;
};

// Readies `view` for the page of `count` rows from `offset`: the first page when
// `goToStart` (the header's sort indicator then hidden), the last page when
// `offset` lies past the end (the rows shrank since); rows `rowHeight` high.
TablePage settlePage(QTableView *view, quint32 offset, quint32 count, bool goToStart, int rowHeight);

// The first, previous, next and last page commands, enabled where `page` of
// `count` rows leaves somewhere to go.
void enablePaging(const std::array<QAction *, 4> &commands, TablePage page, quint32 count);
