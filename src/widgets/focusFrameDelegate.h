#pragma once

#include <QStyledItemDelegate>

// Measures a cell as the larger of its plain and its current look. The style
// sheet frames the current cell inside its own rectangle, taking room from its
// text: a column fitted to plain cells would cut the current one short.
class FocusFrameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
