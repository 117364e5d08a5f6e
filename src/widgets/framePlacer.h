#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

// Puts a window's frame where it was meant to go, as the window manager takes
// it. As Qt shows a window it may hand it over placed by its client area, and
// a resize before the window manager has answered moves it by the place Qt
// knew last; each of these made a window come back a title bar higher. So the
// frame's corner is handed over in the platform's pixels just before the
// window is mapped, after all that; once the window manager has framed it, a
// frame other than the one assumed fits the window again, and a window that
// is not where it was put is put there again. Lives until then.
class FramePlacer : public QObject
{
    Q_OBJECT

public:
    // The frame, corner and size, the window takes with the frame's margins it really has.
    using Refit = std::function<QRect(const QMargins &)>;

    // Without a corner the window manager chooses the place; the window is only refitted.
    FramePlacer(QWidget *window, std::optional<QPoint> corner, const QMargins &assumedNativeFrame,
                bool wholeOnScreen, Refit refit = {});

    // The placer of a window that is not yet framed, if any.
    static FramePlacer *of(const QWidget *window);
    void moveTo(QPoint frameCorner) { corner = frameCorner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window() const;
    // The frame's rectangle the window manager is to be asked for, in its pixels.
    QRect nativeFrame(QWindow *handle) const;
    void handOver(QWindow *handle);
    void framed(QWindow *handle);

    std::optional<QPoint> corner;
    QMargins assumed;
    bool inside;
    Refit refit;
};

// The frame's rectangle in the platform's pixels for a frame whose corner is
// put at `corner` in the program's pixels, converted as Qt converts a
// window's position; moved wholly onto `available` on the sides it passes,
// when given.
QRect nativeFrameRequest(QPoint corner, const QSize &nativeClient, const QMargins &nativeFrame, qreal scale,
                         QPoint screenOrigin, std::optional<QRect> available);
