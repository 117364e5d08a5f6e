/*
 * Shows a cell's tool tip at a fixed point beside the cell instead of at the mouse pointer.
 */
#include "widgets/autoToolTipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

bool AutoToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &,
                                    const QModelIndex &index)
{
    // Returning false lets the view handle every other help event.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return false;
    const QRect cell = view->visualRect(index);
    // The cell's bottom-left corner is mapped to screen coordinates and moved 12 pixels right and
    // 12 down.
    const QPoint where = view->viewport()->mapToGlobal(cell.bottomLeft()) + QPoint(12, 12);
    QToolTip::showText(where, index.data(Qt::ToolTipRole).toString(), view);
    return true;
}
