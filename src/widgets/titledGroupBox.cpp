/*
 * Widens QGroupBox's minimum size hint to the title rectangle that the style reports for a box of
 * that size.
 */
#include "widgets/titledGroupBox.h"

#include <QStyleOptionGroupBox>

QSize TitledGroupBox::minimumSizeHint() const
{
    QSize size = QGroupBox::minimumSizeHint();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(), size);
    const QRect title = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // As much room after the title as before it.
    size.setWidth(std::max(size.width(), title.right() + 1 + title.left()));
    return size;
}
