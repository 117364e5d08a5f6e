#include "widgets/framePlacer.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <private/qwindow_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

namespace {

// The shift that brings a frame wholly inside an area.
QPoint shiftInside(const QRect &frame, const QRect &area)
{
    QPoint shift;
    if (frame.right() > area.right())
        shift.setX(area.right() - frame.right());
    if (frame.left() + shift.x() < area.left())
        shift.setX(area.left() - frame.left());
    if (frame.bottom() > area.bottom())
        shift.setY(area.bottom() - frame.bottom());
    if (frame.top() + shift.y() < area.top())
        shift.setY(area.top() - frame.top());
    return shift;
}

QPoint nativeCorner(const QRect &nativeClient, const QMargins &nativeFrame)
{
    return nativeClient.topLeft() - QPoint(nativeFrame.left(), nativeFrame.top());
}

} // namespace

QRect nativeFrameRequest(QPoint corner, const QSize &nativeClient, const QMargins &nativeFrame, qreal scale,
                         QPoint screenOrigin, std::optional<QRect> available)
{
    // Qt's own conversion, so that the frame's place read back is the corner given.
    QRect frame((corner - screenOrigin) * scale + screenOrigin, nativeClient.grownBy(nativeFrame));
    if (available)
        frame.translate(shiftInside(frame, *available));
    return frame;
}

FramePlacer::FramePlacer(QWidget *window, std::optional<QPoint> frameCorner, const QMargins &assumedNativeFrame,
                         bool wholeOnScreen, Refit refitting)
    : QObject(window)
    , corner(frameCorner)
    , assumed(assumedNativeFrame)
    , inside(wholeOnScreen)
    , refit(std::move(refitting))
{
    if (QWindow *handle = window->windowHandle())
        handle->installEventFilter(this);
    else
        window->installEventFilter(this);
}

FramePlacer *FramePlacer::of(const QWidget *window)
{
    return window->findChild<FramePlacer *>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget *FramePlacer::window() const
{
    return static_cast<QWidget *>(parent());
}

bool FramePlacer::eventFilter(QObject *watched, QEvent *event)
{
    // Not made before it shows: its platform window exists from then on.
    if (watched == parent()) {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            window()->windowHandle()->installEventFilter(this);
        }
        return false;
    }
    auto *handle = static_cast<QWindow *>(watched);
    if (event->type() == QEvent::Show) {
        handOver(handle);
    } else if (event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        framed(handle);
        deleteLater();
    }
    return false;
}

QRect FramePlacer::nativeFrame(QWindow *handle) const
{
    const QHighDpiScaling::ScaleAndOrigin scaling = QHighDpiScaling::scaleAndOrigin(handle);
    const std::optional<QRect> available =
        inside ? std::optional<QRect>(handle->screen()->handle()->availableGeometry()) : std::nullopt;
    return nativeFrameRequest(*corner, handle->handle()->geometry().size(), assumed, scaling.factor, scaling.origin,
                              available);
}

// From now on the window manager takes the window's positions for its
// frame's, this one too; the window goes where it is put, not where the
// window manager would have it.
static void putFrameAt(QWindow *handle, QPoint nativeFrameCorner)
{
    QWindowPrivate *window = qt_window_private(handle);
    window->positionPolicy = QWindowPrivate::WindowFrameInclusive;
    window->positionAutomatic = false;
    QPlatformWindow *platform = handle->handle();
    platform->setGeometry(QRect(nativeFrameCorner, platform->geometry().size()));
}

// Just before the window is mapped, after Qt has handed over what it knows.
void FramePlacer::handOver(QWindow *handle)
{
    if (!corner || !handle->handle())
        return;
    const QRect frame = nativeFrame(handle);
    if (handle->windowStates() == Qt::WindowNoState || assumed.isNull()) {
        putFrameAt(handle, frame.topLeft());
        return;
    }
    // Mapped maximised, the window is given the place it goes back to by its
    // client area: a window manager may keep that, not the frame's, for it.
    QWindowPrivate *window = qt_window_private(handle);
    window->positionPolicy = QWindowPrivate::WindowFrameExclusive;
    window->positionAutomatic = false;
    handle->handle()->setGeometry(frame.marginsRemoved(assumed));
}

void FramePlacer::framed(QWindow *handle)
{
    // A maximised window is placed by the window manager; where it goes back
    // to is where it was put.
    if (handle->windowStates() != Qt::WindowNoState)
        return;
    const QPlatformWindow *platform = handle->handle();
    const QMargins frame = platform->frameMargins();
    if (frame != assumed) {
        assumed = frame;
        if (refit) {
            const QMargins margins = QHighDpi::fromNativePixels(frame, handle);
            const QRect fitted = refit(margins);
            const QSize client = fitted.size().shrunkBy(margins);
            if (client != window()->size())
                window()->resize(client);
            if (corner)
                corner = fitted.topLeft();
        }
    }
    if (!corner)
        return;
    const QPoint wanted = nativeFrame(handle).topLeft();
    if (nativeCorner(platform->geometry(), frame) != wanted)
        putFrameAt(handle, wanted);
}
