/*
 * Settles which page of rows a paged table view shows, and enables the paging actions to match,
 * using the page helpers from the header.
 */
#include "widgets/tablePaging.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

TablePage settlePage(QTableView *view, quint32 offset, quint32 count, bool goToStart, int rowHeight)
{
    if (goToStart) {
        offset = 0;
        view->horizontalHeader()->setSortIndicatorShown(false);
    }
    // An offset at or past the count falls back to the last page; with no rows, the page is empty,
    // from 0 to 0.
    if (offset >= count)
        offset = pageStartBefore(count);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    return {offset, pageEnd(offset, count)};
}

void enablePaging(const std::array<QAction *, 4> &commands, TablePage page, quint32 count)
{
    const auto &[first, previous, next, last] = commands;
    // First and previous are enabled off the first page, and next and last while rows remain past
    // the page's end.
    first->setEnabled(page.first != 0);
    previous->setEnabled(page.first != 0);
    next->setEnabled(page.end < count);
    last->setEnabled(page.end < count);
}
