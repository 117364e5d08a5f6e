/*
 * Collects the strings a widget draws by rendering it onto a paint device whose engine records
 * text items and ignores every other drawing call. The device answers size and resolution queries
 * from the widget itself, so fonts measure and text elides as they would on screen. The collected
 * list is read off the device's engine after render returns.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

// The texts a widget paints in `area` of itself, as they are drawn: an elided
// text comes out shortened, with its ellipsis.
inline QStringList paintedTexts(QWidget *widget, const QRect &area)
{
    // Keeps the text of every text item; everything else is dropped.
    class TextEngine : public QPaintEngine
    {
    public:
        TextEngine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        // Texts are appended in the order the widget's paint code draws them.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };

    // A device the widget's size and resolution, painted through the engine.
    class TextDevice : public QPaintDevice
    {
    public:
        explicit TextDevice(const QWidget *shown)
            : source(shown)
        {
        }
        // The same mutable engine is returned each time, so the painter inside render() and the
        // caller afterwards share one list.
        QPaintEngine *paintEngine() const override { return &engine; }

        mutable TextEngine engine;

    protected:
        int metric(PaintDeviceMetric which) const override
        {
            switch (which) {
            case PdmWidth:
                return source->width();
            case PdmHeight:
                return source->height();
            case PdmWidthMM:
                return source->widthMM();
            case PdmHeightMM:
                return source->heightMM();
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return source->logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return source->logicalDpiY();
            case PdmDepth:
                return 32;
            // A pixel ratio of 1 keeps device pixels equal to the widget's logical pixels.
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
            }
        }

    private:
        const QWidget *source;
    };

    TextDevice device(widget);
    // Only the given rectangle is rendered. With no render flags, neither the background nor child
    // widgets are drawn, so texts painted by children are not collected.
    widget->render(&device, QPoint(), QRegion(area), QWidget::RenderFlags());
    return device.engine.texts;
}
