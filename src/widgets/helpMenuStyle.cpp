/*
 * Answers 1 for the menu-bar separator hint and passes every other hint to the wrapped style.
 */
#include "widgets/helpMenuStyle.h"

int helpMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_DrawMenuBarSeparator)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
