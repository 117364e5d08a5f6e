#include "widgets/qSvgAspect.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

QSvgAspect::QSvgAspect(QWidget *parent)
    : QSvgWidget(parent)
{
}

void QSvgAspect::setAspectRatio(double ratio)
{
    aspectRatio = ratio;
}

QRect QSvgAspect::viewportFor(QSize widget, double ratio)
{
    // Zero, negative or non-finite ratios have no sensible picture: draw it square.
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1.0;
    const int w = widget.width();
    const int h = widget.height();
    // Compared as doubles: a tiny ratio makes w / r too large for an int.
    const double heightForWidth = std::trunc(w / ratio);
    if (heightForWidth <= h) {
        const int hw = int(heightForWidth);
        return QRect(0, (h - hw) / 2, w, hw);
    }
    const int wh = int(h * ratio);
    return QRect(int((w - wh) * 0.5), 0, wh, h);
}

void QSvgAspect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setViewport(viewportFor(size(), aspectRatio));
    renderer()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
}
