#include "widgets/windowGeometry.h"

#include "platform/frameExtents.h"
#include "widgets/framePlacer.h"
#include "widgets/settingsStore.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <private/qwindow_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>

namespace {

QRect screenOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->geometry() : QGuiApplication::primaryScreen()->geometry();
}

int centeredCoordinate(int screenStart, int screenLength, int frameLength, int offset)
{
    int position = offset + (screenLength - frameLength) / 2 + screenStart;
    if (screenStart + screenLength < position + frameLength)
        position = screenStart + screenLength - frameLength;
    if (position < screenStart)
        position = screenStart;
    return position;
}

// Where the window's frame is, read from the platform as the window manager
// has it: its frame's place in the platform's pixels, converted once. Qt's
// pos() takes the frame's rounded margins off the client area's rounded
// place, under a fractional scale now and then a pixel more, and a window
// stored so came back lower each time.
QPoint framePosition(const QWidget *window)
{
    QWindow *handle = window->windowHandle();
    const QPlatformWindow *platform = handle ? handle->handle() : nullptr;
    if (!platform || !handle->isExposed())
        return window->pos();
    const QMargins frame = platform->frameMargins();
    QPoint nativeFrame = platform->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QHighDpiScaling::ScaleAndOrigin scaling = QHighDpiScaling::scaleAndOrigin(handle, &nativeFrame);
    return framePositionFromNative(platform->geometry(), frame, scaling.factor, scaling.origin);
}

// The screen a window is centred on: that of its owner's table, where the user looks.
QRect centringScreen(const QWidget *owner)
{
    const auto *mainWindow = qobject_cast<const QMainWindow *>(owner);
    const QWidget *central = mainWindow ? mainWindow->centralWidget() : nullptr;
    return screenOf(central ? central : owner);
}

// Where the frame of a window that can be maximised goes back to: where it
// was put, then wherever it last was while neither maximised nor minimised.
// Read from the platform as it moves, so that storing a maximised window
// converts nothing twice.
class NormalPlace : public QObject
{
    Q_OBJECT

public:
    NormalPlace(QWidget *window, std::optional<QPoint> placed)
        : QObject(window)
        , corner(placed)
    {
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        else
            window->installEventFilter(this);
    }

    std::optional<QPoint> place() const { return corner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *window = static_cast<const QWidget *>(parent());
        if (watched == window) {
            // Not made before it shows: its platform window exists from then on.
            if (event->type() == QEvent::Show) {
                watched->removeEventFilter(this);
                window->windowHandle()->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Expose) {
            const auto *handle = static_cast<const QWindow *>(watched);
            if (handle->isExposed() && handle->windowStates() == Qt::WindowNoState)
                corner = framePosition(window);
        }
        return false;
    }

private:
    std::optional<QPoint> corner;
};

// From now on the window's positions, its own and those other programs ask
// the window manager for, are its frame's, while the window manager still
// places it when it has no position. Only before the platform makes it: a
// move then is taken for the frame's; the mark of a chosen place is put back.
void positionsIncludeFrame(QWidget *window)
{
    if (window->testAttribute(Qt::WA_WState_Created))
        return;
    const bool placed = window->testAttribute(Qt::WA_Moved);
    window->move(window->pos());
    window->setAttribute(Qt::WA_Moved, placed);
}

// The frame the window manager puts around a window, in its pixels: its own
// once shown; else asked of the window manager ahead; else that of another
// window already shown, as one window manager frames them alike; else none.
QMargins expectedNativeFrameMargins(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (handle && handle->isExposed())
        return handle->handle()->frameMargins();
    if (handle && window->testAttribute(Qt::WA_WState_Created)) {
        if (const std::optional<QMargins> asked = frameExtentsBeforeShow(handle))
            return *asked;
    }
    // Not a maximised one: it is framed without borders.
    for (const QWindow *shown : QGuiApplication::topLevelWindows()) {
        if (shown != handle && shown->isExposed() && shown->windowStates() == Qt::WindowNoState
            && !shown->handle()->frameMargins().isNull())
            return shown->handle()->frameMargins();
    }
    return QMargins();
}

const QWidget *outermostOwner(const QWidget *window)
{
    const QWidget *owner = window->parentWidget();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    return owner;
}

} // namespace

QPoint framePositionFromNative(const QRect &nativeClient, const QMargins &nativeFrame, qreal scale,
                               QPoint screenOrigin)
{
    const QPoint frame = nativeClient.topLeft() - QPoint(nativeFrame.left(), nativeFrame.top());
    // Qt's own conversion, so that a position put back lands on the same pixel.
    return (frame - screenOrigin) * (1 / scale) + screenOrigin;
}

QPoint centeredPos(const QRect &screen, const QRect &frame, int dx, int dy)
{
    return QPoint(centeredCoordinate(screen.x(), screen.width(), frame.width(), dx),
                  centeredCoordinate(screen.y(), screen.height(), frame.height(), dy));
}

QPoint centeredDialogPos(const QWidget *owner, const QRect &frame, int dx, int dy)
{
    return centeredPos(centringScreen(owner), frame, dx, dy);
}

bool isReachableOnScreens(const QRect &window, const QList<QRect> &screens)
{
    for (const QRect &screen : screens) {
        if (window.left() <= screen.right() - 5 && window.right() >= screen.left() + 5
            && window.top() >= screen.top() - 5 && window.top() <= screen.bottom() - 5)
            return true;
    }
    return false;
}

void moveFrame(QWidget *window, QPoint topLeft)
{
    // Read back at once, before the window manager has answered.
    window->move(topLeft);
    FramePlacer *placer = FramePlacer::of(window);
    if (placer)
        placer->moveTo(topLeft);
    if (QWindow *handle = window->windowHandle(); handle && handle->isVisible())
        handle->setFramePosition(topLeft);
    else if (!placer)
        new FramePlacer(window, topLeft, expectedNativeFrameMargins(window), false);
}

void keepOnScreen(QWidget *window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    if (!isReachableOnScreens(window->frameGeometry(), screens))
        moveFrame(window, QPoint(100, 100));
    window->show();
}

QRect placedFrame(const FramePlacement &placement, const QMargins &margins, const QRect &screen,
                  const QRect &available)
{
    const QSize whole = placement.clientSize.grownBy(margins);
    const QSize size = whole.boundedTo(available.size());
    if (placement.storedCorner) {
        QRect frame(*placement.storedCorner, size);
        if (whole.width() > available.width())
            frame.moveLeft(available.left());
        if (whole.height() > available.height())
            frame.moveTop(available.top());
        // A title bar above the screen could not be grabbed to move the window back.
        frame.moveTop(std::max(frame.top(), available.top()));
        return frame;
    }
    if (placement.centringOffset) {
        QRect frame(centeredPos(screen, QRect(QPoint(), size), placement.centringOffset->x(),
                                placement.centringOffset->y()),
                    size);
        frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - size.width()));
        frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height()));
        return frame;
    }
    return QRect(QPoint(), size);
}

QMargins expectedFrameMargins(QWidget *window)
{
    const QMargins native = expectedNativeFrameMargins(window);
    if (const QWindow *handle = window->windowHandle())
        return QHighDpi::fromNativePixels(native, handle);
    return QHighDpi::fromNativePixels(native, window->screen());
}

void restoreWindowGeometry(QWidget *window, const QString &stem, std::optional<QPoint> defaultOffset)
{
    positionsIncludeFrame(window);
    ScopedSettings settings(SettingsScope::Geometry);
    const QString sizeKey = stem + QStringLiteral("Size");
    const QString posKey = stem + QStringLiteral("Pos");
    const bool hasSize = settings.contains(sizeKey);
    const bool hasPos = settings.contains(posKey);
    const QWidget *owner = outermostOwner(window);
    const bool centred = !hasPos && defaultOffset && owner;
    // Made now, a window can be told its frame before it shows: a centred one
    // is centred by it, and its layout gives it the size it will show with;
    // the program's own window fits the screen by it. Other windows go by the
    // frame of the window they were opened from.
    if (centred || !owner) {
        window->winId();
        if (QLayout *layout = window->layout())
            layout->activate();
    }
    // The position is the frame's, title bar included; the size the client area's.
    FramePlacement placement{hasSize ? settings.value(sizeKey).toSize() : window->size(), std::nullopt, std::nullopt};
    if (hasPos)
        placement.storedCorner = settings.value(posKey).toPoint();
    else if (centred)
        placement.centringOffset = defaultOffset;
    // Stored on a larger screen, or grown too large before: it must fit the screen it comes back on.
    const QScreen *screen = hasPos ? QGuiApplication::screenAt(*placement.storedCorner) : nullptr;
    const QRect available = (screen ? screen : window->screen())->availableGeometry();
    const QRect centredOn = centred ? centringScreen(owner) : available;
    const auto fit = [window, placement, available, centredOn, hasSize](const QMargins &margins) {
        FramePlacement now = placement;
        // Without a stored size, the size it has by then: what its layout or its owner gave it.
        if (!hasSize)
            now.clientSize = window->size();
        return placedFrame(now, margins, centredOn, available);
    };
    const QMargins nativeMargins = expectedNativeFrameMargins(window);
    const QMargins margins = expectedFrameMargins(window);
    const QRect frame = fit(margins);
    const QSize client = frame.size().shrunkBy(margins);
    if (hasSize || client != window->size())
        window->resize(client);
    std::optional<QPoint> corner;
    if (hasPos || centred) {
        corner = frame.topLeft();
        window->move(*corner);
    }
    delete FramePlacer::of(window);
    new FramePlacer(window, corner, nativeMargins, centred, fit);
    if (window->windowFlags() & Qt::WindowMaximizeButtonHint) {
        delete window->findChild<NormalPlace *>(QString(), Qt::FindDirectChildrenOnly);
        new NormalPlace(window, corner);
        if (settings.value(stem + QStringLiteral("Maximized")).toBool())
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    if (corner)
        keepOnScreen(window);
}

void storeWindowGeometry(const QWidget *window, const QString &stem)
{
    ScopedSettings settings(SettingsScope::Geometry);
    const bool maximized = window->isMaximized();
    if (maximized) {
        // The place and size it goes back to when no longer maximised.
        const QRect normal = window->normalGeometry();
        const auto *normalPlace = window->findChild<const NormalPlace *>(QString(), Qt::FindDirectChildrenOnly);
        const std::optional<QPoint> corner = normalPlace ? normalPlace->place() : std::nullopt;
        settings.setValue(stem + QStringLiteral("Pos"), corner.value_or(normal.topLeft()));
        settings.setValue(stem + QStringLiteral("Size"), normal.size());
    } else {
        settings.setValue(stem + QStringLiteral("Pos"), framePosition(window));
        settings.setValue(stem + QStringLiteral("Size"), window->size());
    }
    if (window->windowFlags() & Qt::WindowMaximizeButtonHint)
        settings.setValue(stem + QStringLiteral("Maximized"), maximized);
}

bool hasStoredSize(const QString &stem)
{
    return ScopedSettings(SettingsScope::Geometry).contains(stem + QStringLiteral("Size"));
}

#include "windowGeometry.moc"
