#include "widgets/windowGeometry.h"

#include "widgets/settingsStore.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>
#include <private/qwindow_p.h>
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

// Where a frame goes so that its title bar can be reached: never above the screen.
QPoint titleBarOnScreen(QPoint frameTopLeft, const QRect &screen)
{
    return QPoint(frameTopLeft.x(), std::max(frameTopLeft.y(), screen.top()));
}

// Where the window is, read the way it was put there. Put by its frame (as a
// window is that the window manager decorates only once it is shown): its
// frame's place in the platform's pixels, converted once. Qt's pos() takes the
// frame's rounded margins off the client area's rounded place, under a
// fractional scale now and then a pixel more, and a window stored so came back
// lower each time. Put by its client area (where the frame is known before the
// window shows): Qt's own reading.
QPoint framePosition(const QWidget *window)
{
    QWindow *handle = window->windowHandle();
    const QPlatformWindow *platform = handle ? handle->handle() : nullptr;
    if (!platform || qt_window_private(handle)->positionPolicy != QWindowPrivate::WindowFrameInclusive)
        return window->pos();
    const QMargins frame = platform->frameMargins();
    QPoint nativeFrame = platform->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QHighDpiScaling::ScaleAndOrigin scaling = QHighDpiScaling::scaleAndOrigin(handle, &nativeFrame);
    return framePositionFromNative(platform->geometry(), frame, scaling.factor, scaling.origin);
}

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
    const auto *mainWindow = qobject_cast<const QMainWindow *>(owner);
    const QWidget *central = mainWindow ? mainWindow->centralWidget() : nullptr;
    return centeredPos(screenOf(central ? central : owner), frame, dx, dy);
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
    window->move(topLeft);
    // A window the platform already made (showing a child window makes its
    // parent) but not yet decorated would take that point for its client
    // area and come up a title bar higher each time it is opened.
    if (QWindow *handle = window->windowHandle(); handle && window->testAttribute(Qt::WA_WState_Created))
        handle->setFramePosition(topLeft);
}

void keepOnScreen(QWidget *window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    if (!isReachableOnScreens(window->frameGeometry(), screens))
        moveFrame(window, QPoint(100, 100));
    const bool madeBefore = window->testAttribute(Qt::WA_WState_Created);
    const QPoint place = window->pos();
    window->show();
    // Showing a window the platform made before puts it back by its client
    // area, placed before the window manager decorated it: the frame goes there.
    if (madeBefore)
        window->windowHandle()->setFramePosition(place);
}

QRect fittedToScreen(const QRect &window, const QRect &screen)
{
    QRect fitted(window.topLeft(), window.size().boundedTo(screen.size()));
    if (window.width() > screen.width())
        fitted.moveLeft(screen.left());
    if (window.height() > screen.height())
        fitted.moveTop(screen.top());
    return fitted;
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
    if (centred) {
        // Made now, the window knows its frame where the platform tells that
        // early, and its layout gives it the size it will show with.
        window->winId();
        if (QLayout *layout = window->layout())
            layout->activate();
    }
    // The position is the frame's, title bar included; the size the client area's.
    QRect stored(hasPos ? settings.value(posKey).toPoint() : window->pos(),
                 hasSize ? settings.value(sizeKey).toSize() : window->size());
    if (centred)
        stored.moveTopLeft(centeredDialogPos(owner, window->frameGeometry(), defaultOffset->x(), defaultOffset->y()));
    // Stored on a larger screen, or grown too wide before: it must fit the screen it comes back on.
    const QScreen *screen = QGuiApplication::screenAt(stored.topLeft());
    const QRect available = (screen ? screen : window->screen())->availableGeometry();
    const QRect fitted = fittedToScreen(stored, available);
    if (hasSize || fitted.size() != stored.size())
        window->resize(fitted.size());
    if (hasPos || centred) {
        moveFrame(window, titleBarOnScreen(fitted.topLeft(), available));
        keepOnScreen(window);
    }
}

void storeWindowGeometry(const QWidget *window, const QString &stem)
{
    ScopedSettings settings(SettingsScope::Geometry);
    settings.setValue(stem + QStringLiteral("Pos"), framePosition(window));
    settings.setValue(stem + QStringLiteral("Size"), window->size());
}

bool hasStoredSize(const QString &stem)
{
    return ScopedSettings(SettingsScope::Geometry).contains(stem + QStringLiteral("Size"));
}
