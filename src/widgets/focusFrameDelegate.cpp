/*
 * Measures each cell twice, as given and with the focus state forced on, then returns the larger
 * width and height of the two.
 */
#include "widgets/focusFrameDelegate.h"

QSize FocusFrameDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem current = option;
    current.state |= QStyle::State_HasFocus;
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QStyledItemDelegate::sizeHint(current, index));
}
