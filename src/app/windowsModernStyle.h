#pragma once

#include "app/modernStyleColours.h"
#include "platform/visualStyle.h"

#include <QPointer>
#include <QProxyStyle>

// The platform styles that answer what the modern style does not paint itself.
struct DelegateStyles
{
    QStyle *vista = nullptr;
    QStyle *windows = nullptr;
};

// Paints menus, the menu bar, tool bars, main-window tabs, dock titles and
// tool boxes with flat gradients in the colours of the platform's visual
// theme. Everything else goes to a delegate: the platform's Vista style where
// there is one, else its Windows style; once those are gone, the base style.
class WindowsModernStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit WindowsModernStyle(const VisualStyleQueries &queries = visualStyleQueries(),
                                DelegateStyles delegates = {});

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    void polish(QPalette &palette) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption *option = nullptr,
                      const QWidget *widget = nullptr) const override;

    // The colour set chosen by the last palette polish.
    ModernTheme theme() const { return currentTheme; }
    const ModernColours &colours() const { return colour; }

private:
    QStyle *delegate() const;
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawTabShape(const QStyleOption *option, QPainter *painter) const;
    void drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawWidgetBackground(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;

    VisualStyleQueries queries;
    QPointer<QStyle> vistaDelegate;
    QPointer<QStyle> windowsDelegate;
    ModernTheme currentTheme = ModernTheme::FromPalette;
    ModernColours colour;
};
