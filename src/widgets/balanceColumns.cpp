#include "widgets/balanceColumns.h"

#include <QHeaderView>
#include <QTableView>

balanceColumns::balanceColumns(QTableView *tableView)
    : view(tableView)
{
}

void balanceColumns::slot_balanceColumnsWorker()
{
    QHeaderView *header = view->horizontalHeader();
    const int count = header->count();
    // Without rows (a table detached while the catalogue loads) there is
    // nothing to fit: the columns wait, unbalanced, for the next display.
    if (count == 0 || view->model()->rowCount() == 0)
        return;
    const int last = count - 1;

    header->setStretchLastSection(false);
    view->resizeColumnsToContents();
    const int lastContentWidth = header->sectionSize(last);

    // Stretched again, the last column also holds the free width of the view.
    header->setStretchLastSection(true);
    view->resizeColumnToContents(last);
    const int share = (header->sectionSize(last) - lastContentWidth) / count;
    if (share > 0) {
        for (int i = 0; i < last; ++i)
            header->resizeSection(i, header->sectionSize(i) + share);
    }
    balanced = true;
}

void balanceColumnsLater(balanceColumns *balancer)
{
    QMetaObject::invokeMethod(balancer, &balanceColumns::slot_balanceColumnsWorker, Qt::QueuedConnection);
}
