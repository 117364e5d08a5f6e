#pragma once

#include <QProxyStyle>

// Draws the menu bar's separator, so the Help menu after it can sit at the
// right end of the bar. Follows whatever the application style is.
class helpMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
