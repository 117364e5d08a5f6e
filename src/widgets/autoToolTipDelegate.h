#pragma once

#include "widgets/focusFrameDelegate.h"

// Shows a cell's tool tip just below and right of the cell, not at the mouse.
class AutoToolTipDelegate : public FocusFrameDelegate
{
    Q_OBJECT

public:
    using FocusFrameDelegate::FocusFrameDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
