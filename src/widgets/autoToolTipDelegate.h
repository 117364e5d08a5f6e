#pragma once

#include <QStyledItemDelegate>

// Shows a cell's tool tip just below and right of the cell, not at the mouse.
class AutoToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
