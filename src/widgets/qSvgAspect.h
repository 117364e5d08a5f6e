#pragma once

#include <QSvgWidget>

// Draws its SVG centred at a fixed width-to-height ratio, leaving empty bands
// on two sides instead of stretching the picture.
class QSvgAspect : public QSvgWidget
{
    Q_OBJECT

public:
    explicit QSvgAspect(QWidget *parent = nullptr);

    void setAspectRatio(double ratio);

    // The centred rectangle of the given ratio inside a widget of the given size.
    static QRect viewportFor(QSize widget, double ratio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double aspectRatio = 1.0;
};
